#pragma once

#include "foundation/containers/counted_archive.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace kv {

// One violation a design-rule check found: two marks (segments) that the view
// draws, the first point of the first being where the view is centred.
struct CDRCViolation {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    // Equal to the first point for a single location.
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    // Measured in database units; 0 when the check measures none.
    std::int32_t distance = 0;
    // The second mark, valid only with hasSecondMark.
    std::int32_t x3 = 0;
    std::int32_t y3 = 0;
    std::int32_t x4 = 0;
    std::int32_t y4 = 0;
    std::int32_t boardLayer = 0;
    bool hasSecondMark = false;
    std::int32_t code = 0;

    friend bool operator==(const CDRCViolation&, const CDRCViolation&) = default;
};

// Bytes of one record in the archive: twelve little-endian 32-bit words, the
// flag in the low byte of its word.
inline constexpr std::size_t kViolationArchiveBytes = 48;

// Violation codes run 0..18; each falls in a category (the browser's filter
// bit) and a colour group (an entry of the settings' violation colours).
inline constexpr int kDrcCodeCount = 19;
inline constexpr int kDrcCategoryCount = 15;
inline constexpr int kDrcColourGroupCount = 11;
inline constexpr std::int32_t kDrcNoPadRingCode = 9;

struct DRC_CODE_INFO {
    // Empty for codes 0 and 18.
    std::string_view typeName;
    int category = 0;
    int colourGroup = 0;
};

// Codes outside 0..18 answer as code 0.
const DRC_CODE_INFO& DrcCodeInfo(std::int32_t code);

// Where the current violations came from.
enum DrcViolationSource : std::int32_t {
    kDrcSourceNone = 0,
    kDrcSourceVectorEngine = 1,
    kDrcSourceContourEngine = 2,
    kDrcSourceRasterEngine = 3,
};

inline constexpr std::uint16_t kAllDrcCategories = 0xFFFF;

// The violations of the last check or the last errors file, in order, with
// the browser's place in them.
struct DRC_VIOLATION_ARRAY {
    std::vector<CDRCViolation> records;
    // The browser's current violation among the shown ones, 1-based.
    int position = 1;
    // How many pass the filter, as last counted.
    int shownCount = 0;
    std::int32_t source = kDrcSourceNone;
    // Bit i shows category i; not kept in the settings.
    std::uint16_t categoryMask = kAllDrcCategories;
};

// Empties the records; the position, source and mask stay.
void ClearDrcViolations(DRC_VIOLATION_ARRAY& violations);

// Shown: some visible layer carries its board layer and the mask has its
// category. The board layer's answer is kept while consecutive records share
// it. Visits the shown ones in order until visit answers true, and then
// answers true. The layers are the current job's.
bool ForEachShownViolation(const DRC_VIOLATION_ARRAY& violations,
                           const std::function<bool(const CDRCViolation&)>& visit);
// The same walk with another category mask.
bool ForEachShownViolation(const DRC_VIOLATION_ARRAY& violations, std::uint16_t categoryMask,
                           const std::function<bool(const CDRCViolation&)>& visit);
// Recounts the shown violations into shownCount and answers it.
int CountShownViolations(DRC_VIOLATION_ARRAY& violations);

// The count, then each record field by field.
void WriteDrcViolations(ARCHIVE_WRITER& archive, const DRC_VIOLATION_ARRAY& violations);
// Replaces the records. A count the bytes left cannot hold, or an archive
// that ends early, throws ARCHIVE_END_ERROR before the array changes.
void ReadDrcViolations(ARCHIVE_READER& archive, DRC_VIOLATION_ARRAY& violations);

} // namespace kv
