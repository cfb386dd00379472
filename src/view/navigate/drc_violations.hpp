#pragma once

#include "foundation/containers/counted_archive.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv::view {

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

// The violations of the last check, in order.
struct DRC_VIOLATION_ARRAY {
    std::vector<CDRCViolation> records;
};

// The count, then each record field by field.
void WriteDrcViolations(ARCHIVE_WRITER& archive, const DRC_VIOLATION_ARRAY& violations);
// Replaces the records. A count the bytes left cannot hold, or an archive
// that ends early, throws ARCHIVE_END_ERROR before the array changes.
void ReadDrcViolations(ARCHIVE_READER& archive, DRC_VIOLATION_ARRAY& violations);

} // namespace kv::view
