/*
 * Holds the elements found by one search, sorted by start point, and finds which D-codes have
 * elements in a layer. Records are added in walk order and then sorted; the range lookup relies on
 * that sort, while the lookup by element builds its index on the first call and drops it whenever
 * the array changes. The collecting functions read banks and active layers from the shared board,
 * so the current layer must be set before they run.
 */
#include "edit/pads/edge_records.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/errors.hpp"

#include <algorithm>
#include <map>

namespace kv {

void EDGE_RECORD_ARRAY::Clear() {
    records_.clear();
    byElement_.clear();
}

void EDGE_RECORD_ARRAY::Add(EDGE_RECORD record) {
    // The place is the count before the append, so a record added after a sort still ranks behind
    // the earlier ones at its point.
    record.order = static_cast<std::uint32_t>(records_.size());
    records_.push_back(record);
    byElement_.clear();
}

void EDGE_RECORD_ARRAY::Sort() {
    std::sort(records_.begin(), records_.end(), [](const EDGE_RECORD& a, const EDGE_RECORD& b) {
        if (a.start.x != b.start.x) {
            return a.start.x < b.start.x;
        }
        if (a.start.y != b.start.y) {
            return a.start.y < b.start.y;
        }
        // Without this last key, records at equal points could come out in any order, as std::sort
        // is not stable.
        return a.order < b.order;
    });
    byElement_.clear();
}

std::span<EDGE_RECORD> EDGE_RECORD_ARRAY::InXRange(std::int64_t x1, std::int64_t x2) {
    const auto first = std::partition_point(records_.begin(), records_.end(),
                                            [x1](const EDGE_RECORD& r) { return r.start.x < x1; });
    // Starting at first also settles x2 < x1: no record from there on is <= x2, so the span is
    // empty.
    const auto last = std::partition_point(first, records_.end(),
                                           [x2](const EDGE_RECORD& r) { return r.start.x <= x2; });
    return {first, last};
}

EDGE_RECORD* EDGE_RECORD_ARRAY::OfElement(const ELEMENT_RECORD* element) {
    if (byElement_.empty() && !records_.empty()) {
        byElement_.reserve(records_.size());
        for (std::size_t i = 0; i < records_.size(); ++i) {
            // emplace keeps the first index of an element that has several records, so the lookup
            // gives the earliest one in the current order.
            byElement_.emplace(records_[i].element, i);
        }
    }
    const auto at = byElement_.find(element);
    return at == byElement_.end() ? nullptr : &records_[at->second];
}

bool CollectFlashesOfSearchDCode(EDGE_RECORD_ARRAY& records, std::uint32_t dcodeIndex,
                                 std::uint32_t banks, bool areaFilter) {
    records.Clear();
    const ActionRegionFilterScope filter([dcodeIndex](REGION* region) {
        return region->kind == kFlash && region->dcode == dcodeIndex;
    });
    KIND_ACTION_TABLE table{};
    table[kFlash] = [&records] {
        const DBP& flash = Board().currentDbp;
        const lPOINT at = static_cast<const FLASH_RECORD*>(flash.element)->point;
        records.Add({.start = at, .end = at, .element = flash.element});
        return ACT_KEEP;
    };
    if (!ForEachActiveLayer(table, {.areaFilter = areaFilter, .banks = banks})) {
        AbortOperation();
    }
    records.Sort();
    return !records.Empty();
}

const DC_SHAPE& ShapeOfDCode(std::uint32_t index) {
    return BoardDCodes().Record(index).shape;
}

std::vector<REGION*> FlashDCodesOfLayer(std::uint32_t banks, std::uint32_t only) {
    return DCodeRegionsOfLayer(banks, only, kFlash);
}

std::vector<REGION*> DCodeRegionsOfLayer(std::uint32_t banks, std::uint32_t only,
                                         std::uint8_t kind) {
    std::map<std::int32_t, REGION*> found;
    const auto layer = static_cast<std::size_t>(Board().action.firstActiveLayer);
    // The unselected bank goes first and emplace keeps what is already there, so its REGION stands
    // for a D-code that both banks hold.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        if ((banks & BankBit(bank)) == 0) {
            continue;
        }
        for (const SUBLAYER* s = Board().banks[bank].entries[layer].first; s != nullptr;
             s = s->next) {
            for (REGION* region = s->chain; region != nullptr; region = region->next) {
                // The index is checked before Record uses it; a REGION without elements does not
                // count.
                if (region->kind == kind && region->dcode < kMaxDCodes &&
                    region->records != nullptr && (only == kNoDCode || region->dcode == only)) {
                    found.emplace(BoardDCodes().Record(region->dcode).number, region);
                }
            }
        }
    }
    std::vector<REGION*> regions;
    for (const auto& [number, region] : found) {
        // The map runs by number, so of several undefined shapes the lowest number is the one
        // reported.
        if (ShapeOfDCode(region->dcode).VisibleKind() == kShapeEmpty) {
            ReportError(kErrUndefinedShape, static_cast<int>(number));
            AbortOperation();
        }
        regions.push_back(region);
    }
    return regions;
}

} // namespace kv
