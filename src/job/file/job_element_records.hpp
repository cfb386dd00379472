#pragma once

#include <cstddef>
#include <cstdint>

namespace kv {

class BYTE_WRITER;
struct JOB_FILE;
struct lPOLY;
struct lPOINT;
struct SET_OF_SMALL_INTS;

// Group headers carry the polarity level from this version on.
inline constexpr int kFirstJobVersionWithLevels = 10;
// Words of an arc entry of a stored polygon.
inline constexpr std::size_t kJobArcEntryWords = 7;

// The group header of the element section.
struct JOB_GROUP_HEADER {
    std::uint32_t count = 0;
    // D-code number (flash, straight, arc), tool number (routing path).
    std::uint32_t code = 0;
    std::uint32_t kind = 0;
    std::uint32_t bank = 0;
    std::uint32_t layer = 0;
    // 1-based sub-layer level; 0 files into the first paint level.
    std::uint32_t level = 0;
};

// A polygon as the job file and the polygons file keep it: u32 vertex
// words, u32 vertices, u32 flags (arcs, open), then the words, moved by
// the offset.
// `markFlags` are added to the stored flags: bits of the caller's own file.
void WritePolygonRecord(BYTE_WRITER& out, const lPOLY& poly, lPOINT offset,
                        std::uint32_t markFlags = 0);

// 24 bytes from version 10, else 12 (without the level).
void WriteJobGroupHeader(JOB_FILE& job, const JOB_GROUP_HEADER& header);
// The element section after the end record: every group of the layers, each
// element followed by its net id with writer option 0x01.
void WriteJobElements(JOB_FILE& job, const SET_OF_SMALL_INTS& layers);
// The element section on load (the job's D-codes and tools) or import (the
// import's transcoding, layer offset and offset). Elements read before a
// failure stay.
void ReadJobElements(JOB_FILE& job);

} // namespace kv
