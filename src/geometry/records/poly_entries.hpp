#pragma once

#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// One vertex of a polygon as a value: a plain point or an arc entry.
struct POLY_ENTRY {
    bool arc;
    lPOINT centre;
    std::int32_t radius;
    std::int32_t arcFlags;
    lPOINT point;

    static POLY_ENTRY Plain(lPOINT p) { return {false, ORIGIN, 0, 0, p}; }
    bool SameCentre(const POLY_ENTRY& other) const { return centre == other.centre; }
};

std::vector<POLY_ENTRY> ReadEntries(const lPOLY& poly);
// Replaces the polygon's words and recounts; the box is left to the caller.
void WriteEntries(lPOLY& poly, const std::vector<POLY_ENTRY>& entries);
std::int32_t EntryWords(const std::vector<POLY_ENTRY>& entries);

} // namespace kv
