/*
 * Looks up violation codes in one table, filters a list of violations by category and layer
 * visibility, and moves the list to and from an archive. The count and the walk without a mask
 * argument both end in the walk that takes a mask, so they agree on what is shown. The archive
 * holds no field names, so the writer and the reader of a record must change together.
 */
#include "board/store/drc_violations.hpp"

#include "board/tables/layer_descriptors.hpp"

#include <array>
#include <utility>

namespace kv {

namespace {

// The row number is the code, so rows cannot be reordered or dropped. Categories may be shared:
// codes 10, 11 and 12 all fall in category 3, and one filter bit shows or hides the three
// together.
constexpr std::array<DRC_CODE_INFO, kDrcCodeCount> kCodes{{
    {"", 0, 0},
    {"Trace to trace gap", 0, 0},
    {"Pad to pad gap", 2, 2},
    {"Trace to pad gap", 1, 1},
    {"Silkscreen to pad", 5, 6},
    {"Annular ring (outer)", 6, 4},
    {"Annular ring", 10, 4},
    {"Annular ring (plane)", 7, 4},
    {"Annular ring (thermal)", 8, 4},
    {"Annular ring (no pad)", 9, 4},
    {"Soldermask to pad", 3, 3},
    {"Soldermask to trace", 3, 3},
    {"Soldermask", 3, 3},
    {"Outline", 4, 5},
    {"Pad to pad contact", 11, 7},
    {"Unterminated trace", 13, 9},
    {"Intersecting trace", 14, 10},
    {"Centerline disconnect", 12, 8},
    {"", 0, 0},
}};

// The flag's word: the bool in its low byte, the rest padding.
constexpr std::uint32_t kFlagByteMask = 0xFF;
// The growth step an emptied list is given.
constexpr std::size_t kEmptiedCapacity = 300;

// Ten words of geometry and layer, then the flag, then the code: 12 words of 4 bytes make the 48
// of kViolationArchiveBytes, which the reader uses to check the count.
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
    // Padding bits must not turn the flag on: a word of 0x00000100 reads as false, 0x00000101 as
    // true.
    v.hasSecondMark = (archive.ReadU32() & kFlagByteMask) != 0;
    v.code = archive.ReadI32();
    return v;
}

} // namespace

const DRC_CODE_INFO& DrcCodeInfo(std::int32_t code) {
    return kCodes[code >= 0 && code < kDrcCodeCount ? static_cast<std::size_t>(code) : 0];
}

void ClearDrcViolations(DRC_VIOLATION_ARRAY& violations) {
    // The swap gives the old buffer back, which clear() would keep, before the smaller reserve.
    std::vector<CDRCViolation>().swap(violations.records);
    violations.records.reserve(kEmptiedCapacity);
}

bool ForEachShownViolation(const DRC_VIOLATION_ARRAY& violations,
                           const std::function<bool(const CDRCViolation&)>& visit) {
    return ForEachShownViolation(violations, violations.categoryMask, visit);
}

bool ForEachShownViolation(const DRC_VIOLATION_ARRAY& violations, std::uint16_t categoryMask,
                           const std::function<bool(const CDRCViolation&)>& visit) {
    // Runs of one board layer are common: its answer is asked once per run.
    std::int32_t lastLayer = -1;
    // Goes with the -1 above: records on layer -1 that come before any other layer count as hidden
    // without a question.
    bool layerVisible = false;
    for (const CDRCViolation& violation : violations.records) {
        const int category = DrcCodeInfo(violation.code).category;
        // The cheap mask test comes first, so a layer whose records are all filtered out is never
        // asked about. Category 3 needs mask bit 0x0008.
        if ((categoryMask & (1u << category)) == 0) {
            continue;
        }
        if (violation.boardLayer != lastLayer) {
            lastLayer = violation.boardLayer;
            layerVisible = IsBoardLayerVisible(lastLayer);
        }
        if (layerVisible && visit(violation)) {
            return true;
        }
    }
    return false;
}

int CountShownViolations(DRC_VIOLATION_ARRAY& violations) {
    int count = 0;
    ForEachShownViolation(violations, [&count](const CDRCViolation&) {
        ++count;
        // Answering false keeps the walk going to the last record.
        return false;
    });
    violations.shownCount = count;
    return count;
}

void WriteDrcViolations(ARCHIVE_WRITER& archive, const DRC_VIOLATION_ARRAY& violations) {
    archive.WriteCount(violations.records.size());
    for (const CDRCViolation& violation : violations.records) {
        WriteViolation(archive, violation);
    }
}

void ReadDrcViolations(ARCHIVE_READER& archive, DRC_VIOLATION_ARRAY& violations) {
    // Records are read into a local vector, so a throw halfway leaves the caller's list as it was.
    std::vector<CDRCViolation> records(archive.ReadCountOf(kViolationArchiveBytes));
    for (CDRCViolation& violation : records) {
        violation = ReadViolation(archive);
    }
    violations.records = std::move(records);
}

} // namespace kv
