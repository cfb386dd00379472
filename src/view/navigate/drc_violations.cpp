/*
 * Stores a violation list in an archive as a count and fixed-size records and loads it back, the
 * writer and reader walking the fields in one shared order on which kViolationArchiveBytes also
 * depends.
 */
#include "view/navigate/drc_violations.hpp"

#include <utility>

namespace kv::view {

namespace {

// The flag's word: the bool in its low byte, the rest padding.
constexpr std::uint32_t kFlagByteMask = 0xFF;

void WriteViolation(ARCHIVE_WRITER& archive, const CDRCViolation& v) {
    for (const std::int32_t word :
         {v.x1, v.y1, v.x2, v.y2, v.distance, v.x3, v.y3, v.x4, v.y4, v.boardLayer}) {
        archive.WriteI32(word);
    }
    archive.WriteU32(v.hasSecondMark ? 1 : 0);
    archive.WriteI32(v.code);
}

CDRCViolation ReadViolation(ARCHIVE_READER& archive) {
    CDRCViolation v;
    for (std::int32_t* word :
         {&v.x1, &v.y1, &v.x2, &v.y2, &v.distance, &v.x3, &v.y3, &v.x4, &v.y4, &v.boardLayer}) {
        *word = archive.ReadI32();
    }
    // Only the low byte counts: a word of 0x00000100 reads as false, 0xCDCDCD01 as true.
    v.hasSecondMark = (archive.ReadU32() & kFlagByteMask) != 0;
    v.code = archive.ReadI32();
    return v;
}

} // namespace

void WriteDrcViolations(ARCHIVE_WRITER& archive, const DRC_VIOLATION_ARRAY& violations) {
    archive.WriteCount(violations.records.size());
    for (const CDRCViolation& violation : violations.records) {
        WriteViolation(archive, violation);
    }
}

void ReadDrcViolations(ARCHIVE_READER& archive, DRC_VIOLATION_ARRAY& violations) {
    // The count is checked against the bytes left before the vector is sized. Filling a local
    // vector keeps the caller's records intact if a later read throws.
    std::vector<CDRCViolation> records(archive.ReadCountOf(kViolationArchiveBytes));
    for (CDRCViolation& violation : records) {
        violation = ReadViolation(archive);
    }
    violations.records = std::move(records);
}

} // namespace kv::view
