#pragma once

#include "board/store/board_database.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

// The words of every polygon of a region record's group.
inline std::string RegionWordsText(const REGION_RECORD& record) {
    std::string text;
    for (const lPOLY* poly = record.group.polys; poly != nullptr; poly = poly->next) {
        text += "[";
        for (std::int32_t i = 0; i < poly->used; ++i) {
            text += FormatString(i == 0 ? "%d" : ",%d", poly->words[i]);
        }
        text += "]";
    }
    return text;
}

// The straight draws of the layer in one bank as "x,y x,y", sorted.
inline std::vector<std::string> StraightDrawLines(std::uint32_t bank, int layer) {
    std::vector<std::string> draws;
    const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            for (const ELEMENT_RECORD* r = region->kind == kStraight ? region->records : nullptr;
                 r != nullptr; r = r->next) {
                const END_PTS& e = static_cast<const STRAIGHT_RECORD*>(r)->segment;
                draws.push_back(
                    FormatString("%d,%d %d,%d", e.start.x, e.start.y, e.end.x, e.end.y));
            }
        }
    }
    std::sort(draws.begin(), draws.end());
    return draws;
}

// One line per element of banks 0 and 1 (blocks entered once), made by
// line(dbp, position, D-code number), sorted.
template <typename LINE>
std::vector<std::string> SortedElementLines(LINE line) {
    std::vector<std::string> lines;
    SET_OF_SMALL_INTS all([](int) { return true; }, 0);
    VisitAllRecordsWhile(all, [&] {
        const DBP& dbp = Board().currentDbp;
        const REGION& region = *dbp.region;
        const std::uint32_t number =
            region.kind <= kArc ? BoardDCodes().Record(region.dcode).number : region.dcode;
        lines.push_back(line(dbp, GetRegionPosition(&region), number));
        return true;
    });
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Every element (with the grid of the outermost step-and-repeat block) as
// lines of kind, D-code number, geometry, net, properties, layer and
// sub-layer; the bank is left out so that a selection change does not show.
inline std::vector<std::string> DumpBoard() {
    return SortedElementLines([](const DBP& dbp, POSITION position, std::uint32_t number) {
        const REGION& region = *dbp.region;
        std::string geometry;
        switch (region.kind) {
        case kFlash: {
            const lPOINT p = static_cast<const FLASH_RECORD&>(*dbp.element).point;
            geometry = FormatString("%d,%d", p.x, p.y);
            break;
        }
        case kStraight: {
            const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(*dbp.element).segment;
            geometry = FormatString("%d,%d-%d,%d", s.start.x, s.start.y, s.end.x, s.end.y);
            break;
        }
        case kArc: {
            const lARC& a = static_cast<const ARC_RECORD&>(*dbp.element).arc;
            geometry = FormatString("%d,%d r%d %d,%d %d,%d", a.centre.x, a.centre.y, a.radius,
                                    a.start.x, a.start.y, a.end.x, a.end.y);
            break;
        }
        case kRegionKind:
            geometry = RegionWordsText(static_cast<const REGION_RECORD&>(*dbp.element));
            break;
        default:
            break;
        }
        if (const NODE* node = GetOutermostStepRepeatNode(&region)) {
            const auto& grid = static_cast<const SR_NODE&>(*node);
            geometry +=
                FormatString(" grid %dx%d %d,%d", grid.xCount, grid.yCount, grid.xStep, grid.yStep);
        }
        std::int32_t* net = GetRecordNetWord(region.kind, dbp.element);
        std::string props;
        if (const EL_PROP_LIST* list = GetRecordPropertyList(region.kind, dbp.element)) {
            for (const EL_PROP& prop : *list) {
                props += prop.ToText(false) + ";";
            }
        }
        return FormatString("k%d D%u %s n%d p{%s} L%d/%d", region.kind, number, geometry.c_str(),
                            net != nullptr ? *net : 0, props.c_str(), position.layer,
                            position.sublayer);
    });
}

// The element counters: per layer and kind, then per D-code.
inline std::vector<std::uint32_t> CounterWords() {
    std::vector<std::uint32_t> words;
    for (const auto& kinds : Board().layerKindCounts) {
        words.insert(words.end(), kinds.begin(), kinds.end());
    }
    BoardDCodes().ForEachDCode([&](DIX_DESC& record) {
        words.insert(words.end(),
                     {record.number, record.flashCount, record.straightCount, record.arcCount});
    });
    return words;
}

// Uncounting every element takes each counter to 0 and counting them again
// gives the counters back.
inline void ExpectCountersMatchRecount() {
    const std::vector<std::uint32_t> counted = CounterWords();
    for (std::uint32_t bank = kUnselectedBank; bank < kBankCount; ++bank) {
        RecountBank(bank, true);
    }
    for (const auto& kinds : Board().layerKindCounts) {
        for (const std::uint32_t n : kinds) {
            ASSERT_EQ(n, 0u);
        }
    }
    BoardDCodes().ForEachDCode([](DIX_DESC& record) { ASSERT_FALSE(record.IsUsed()); });
    for (std::uint32_t bank = kUnselectedBank; bank < kBankCount; ++bank) {
        RecountBank(bank, false);
    }
    EXPECT_EQ(CounterWords(), counted);
}

} // namespace kv
