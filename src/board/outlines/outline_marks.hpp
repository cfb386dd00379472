#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

struct lPOLYGROUP;

// Bits of the outline-mode word (the operation option word, which
// OperationScope resets to 1) beside kOutlineConsume.
// Each polygon added is tagged with the element it came from.
inline constexpr std::uint32_t kOutlineTagElements = 0x04;
// Only the selected elements (bank 1) instead of banks 0 and 1.
inline constexpr std::uint32_t kOutlineSelectedOnly = 0x08;

// The outline passes read the selected elements only while it lives.
class SelectedOutlinesScope {
public:
    SelectedOutlinesScope() : saved_(OperationOptions()) {
        SetOperationOptions(saved_ | kOutlineSelectedOnly);
    }
    ~SelectedOutlinesScope() { SetOperationOptions(saved_); }
    SelectedOutlinesScope(const SelectedOutlinesScope&) = delete;
    SelectedOutlinesScope& operator=(const SelectedOutlinesScope&) = delete;

private:
    std::uint32_t saved_;
};

// Where an element sits in the store: its REGION by place, kind and D-code,
// and the record's index in that REGION when it was outlined. Records carry
// no id and their addresses change from run to run, so this is what a tag
// names.
struct ELEMENT_PLACE {
    POSITION position;
    std::uint8_t kind = kNoKind;
    std::uint32_t dcode = 0;
    std::uint32_t recordIndex = 0;

    friend bool operator==(const ELEMENT_PLACE&, const ELEMENT_PLACE&) = default;
};

ELEMENT_PLACE ElementPlaceOf(const DBP& pair);

// A value ORed into the flags of every polygon an outline pass adds.
using PolygonFlagProvider = std::function<std::uint32_t()>;

// How an outline pass marks the polygons it adds.
struct OUTLINE_MARKS {
    PolygonFlagProvider flagProvider;
    // With kOutlineTagElements in the mode word: the places of the tagged
    // elements. A tagged outline's id is -(index + 1) into this table, so
    // tags never meet the serial ids, which count up from 0.
    std::vector<ELEMENT_PLACE>* places = nullptr;
};

// The tag of an outline's id: the index into the places, or -1 when the id
// is a serial id.
std::int32_t OutlineTagIndex(std::int32_t id);

// The treatment of the groups of one element added to an outline set: bit
// 0x40 of each outline's flags cleared, the provider's value ORed in, and
// with kOutlineTagElements each outline tagged with the current element
// (Board().currentDbp), whose place joins the table once.
void MarkOutlineGroups(lPOLYGROUP* groups, const OUTLINE_MARKS& marks);

} // namespace kv
