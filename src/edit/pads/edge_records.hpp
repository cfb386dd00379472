#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace kv {

struct DC_SHAPE;
struct REGION;

struct ELEMENT_RECORD;

enum EdgeRecordState : std::uint8_t {
    kEdgeRecordFree = 0,
    // A trace centre line reaches this pad.
    kEdgeRecordReached = 8,
};

enum EdgeRecordType : std::int8_t {
    kEdgeRecordFlash = 0,
    kEdgeRecordStraight = 1,
    kEdgeRecordArc = 2,
};

// A flash (start = end = its position), draw or polygon edge of the searched
// layer. `order` is the place in the walk that collected it, so that records
// at one point keep the store's order.
struct EDGE_RECORD {
    lPOINT start{0, 0};
    lPOINT end{0, 0};
    lPOINT centre{0, 0};
    ELEMENT_RECORD* element = nullptr;
    std::int32_t dcode = 0;
    std::uint8_t state = kEdgeRecordFree;
    std::int8_t type = kEdgeRecordFlash;
    std::uint32_t order = 0;
};

// The records of one search, sorted by start point (x, then y) and then by
// their collection order, so that a band of x is found by binary search.
class EDGE_RECORD_ARRAY {
public:
    void Clear();
    void Add(EDGE_RECORD record);
    void Sort();
    bool Empty() const { return records_.empty(); }
    std::size_t Count() const { return records_.size(); }
    std::span<EDGE_RECORD> Records() { return records_; }
    // The records whose start x lies in [x1, x2]; the array must be sorted.
    std::span<EDGE_RECORD> InXRange(std::int64_t x1, std::int64_t x2);
    // The record of the element, or none; the array must not change between
    // the first call and the last.
    EDGE_RECORD* OfElement(const ELEMENT_RECORD* element);

private:
    std::vector<EDGE_RECORD> records_;
    std::unordered_map<const ELEMENT_RECORD*, std::size_t> byElement_;
};

// Empties the array and files every flash of the D-code index in the active
// layers of the banks; sorted. False when none was found. A failed walk ends
// the operation at the error guard.
bool CollectFlashesOfSearchDCode(EDGE_RECORD_ARRAY& records, std::uint32_t dcodeIndex,
                                 std::uint32_t banks, bool areaFilter);

// The shape of the D-code of the record index.
const DC_SHAPE& ShapeOfDCode(std::uint32_t index);

// A flash REGION of each D-code that has flashes in the current layer of the
// banks, by D-code number; only the D-code index `only` unless it is
// kNoDCode. A D-code whose shape is undefined ends the operation at the error
// guard with error 50.
std::vector<REGION*> FlashDCodesOfLayer(std::uint32_t banks, std::uint32_t only);
// The same for the REGIONs of any element kind.
std::vector<REGION*> DCodeRegionsOfLayer(std::uint32_t banks, std::uint32_t only,
                                         std::uint8_t kind);

} // namespace kv
