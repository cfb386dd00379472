/*
 * Describes the selection as text, in two forms. SelectionPropertiesText walks the selected bank
 * once, gathering counts, box, nets, step-and-repeat grids and whether something was hidden, and
 * then builds the lines from that result and from the board's current element.
 * GetInfoForSelectedPolygons makes its own walk over the shown layers and returns a list of
 * polygon figures for scripts. The first walk enters a block once, the second visits each copy.
 * Both make the given job current first, because the helpers read the board through Board().
 */
#include "app/document/selection_properties.hpp"

#include "app/document/layer_order.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/elements/selection_summary.hpp"
#include "board/job.hpp"
#include "board/reports/element_counts_text.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/region_visitors.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/macro_args.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/records/poly_group.hpp"
#include "view/selection/selection_criteria.hpp"
#include "view/texts/element_texts.hpp"
#include "view/texts/point_texts.hpp"

#include <optional>

namespace kv {

namespace {

// A marker and not a real D-code: it must be tested for before the number is used to look up a
// record.
constexpr std::int32_t kSeveralDCodes = 10000;
constexpr const char* kSeveral = "<Several>";

// The first grid met and whether a later one differed from it. The pointer refers to the board's
// own block, so it is good only while the board stays unchanged.
struct STEP_REPEAT_SEEN {
    const SR_NODE* grid = nullptr;
    bool mixed = false;
};

// What one walk over the selection collects. An unset net means that no element has been seen yet,
// which differs from a net word of 0.
struct PROPERTIES_WALK {
    SELECTION_SUMMARY summary;
    lRECT box = kEmptyRect;
    std::optional<std::int32_t> net;
    bool netsDiffer = false;
    bool hidden = false;
    STEP_REPEAT_SEEN stepRepeat;
};

bool IsLayerSwitchedOn(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
}

void NoteGrid(const SR_NODE& grid, STEP_REPEAT_SEEN& seen) {
    if (seen.grid == nullptr) {
        // Comparing with the first grid is enough: if all later grids equal it, they equal each
        // other. Two blocks of 3 by 2 with different steps count as mixed.
        seen.grid = &grid;
    } else if (seen.grid->xCount != grid.xCount || seen.grid->yCount != grid.yCount ||
               seen.grid->xStep != grid.xStep || seen.grid->yStep != grid.yStep) {
        seen.mixed = true;
    }
}

// Keeps the first element's net word and flags the first one that differs; the flag is never
// reset, so regions can be visited in turn.
void NoteNets(REGION& region, PROPERTIES_WALK& walk) {
    for (ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        const std::int32_t net = view::ElementNetWord({&region, record});
        if (!walk.net) {
            walk.net = net;
        } else if (*walk.net != net) {
            walk.netsDiffer = true;
        }
    }
}

// Blocks are entered once; the counts multiply by the copies around a
// REGION.
void WalkSelectedChain(REGION* chain, PROPERTIES_WALK& walk, bool topLevel) {
    for (REGION* region = chain; region != nullptr; region = region->next) {
        if (region->kind == kStepRepeat || region->kind == kTextBlock) {
            // The cast below fits only the contents of a step-and-repeat block. A text block, or a
            // block without contents, goes to the summary instead.
            if (region->kind == kStepRepeat && region->contents) {
                NoteGrid(static_cast<const SR_NODE&>(*region->contents), walk.stepRepeat);
            } else {
                SummariseSelectedRegion(*region, walk.summary);
            }
            if (AnyRegionHidden(region->contents ? region->contents->chain : nullptr)) {
                walk.hidden = true;
            }
            // The extent of a top-level block stands for what it contains. Adding the parts during
            // the recursion would bring in positions inside the block, so the nested call passes
            // false.
            if (topLevel) {
                walk.box.Include(GetRegionExtent(region, true, true));
            }
            if (region->contents) {
                WalkSelectedChain(region->contents->chain, walk, false);
            }
            continue;
        }
        // A hidden region adds nothing to the counts, nets or box; it only makes the text speak of
        // the visible part.
        if (!IsRegionShown(region)) {
            walk.hidden = true;
            continue;
        }
        SummariseSelectedRegion(*region, walk.summary);
        NoteNets(*region, walk);
        if (topLevel) {
            walk.box.Include(GetRegionExtent(region, true, true));
        }
    }
}

PROPERTIES_WALK WalkSelection() {
    PROPERTIES_WALK walk;
    walk.hidden = !IsBankShown(kSelectedBank);
    ELEMENT_BANK& bank = Board().banks[kSelectedBank];
    for (int layer = 1; layer <= bank.highestUsedLayer; ++layer) {
        LAYER_ENTRY& entry = bank.entries[static_cast<std::size_t>(layer)];
        // Empty layers are passed over before the visibility test, so a switched-off layer that
        // holds nothing selected does not mark the selection as partly hidden.
        if (entry.first == nullptr) {
            continue;
        }
        if (!IsLayerSwitchedOn(layer)) {
            walk.hidden = true;
            continue;
        }
        for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
            WalkSelectedChain(sublayer->chain, walk, true);
        }
    }
    return walk;
}

std::string LayerLine(const ELEMENT_REC& shared) {
    // Layer 0 stands for elements on more than one layer; it must not reach LayerDesc, as real
    // layers start at 1.
    if (shared.layer == 0) {
        return kSeveral;
    }
    return FormatString("%d Board layer: %d", shared.layer, LayerDesc(shared.layer).cfg.bnum);
}

std::string DCodeLine(const ELEMENT_REC& shared) {
    if (shared.dcode == kSeveralDCodes) {
        return kSeveral;
    }
    const DIX_DESC& record = Board().dcodes->Record(shared.dcode);
    return FormatString("%u   ( %s )", record.number, DescribeDCode(record.shape));
}

std::string SizeText(const lRECT& box) {
    // The conversion to double comes before the subtraction, so a very wide box cannot overflow
    // the integer range.
    return FormatLengthDouble(double(box.maxx) - box.minx) + " by " +
           FormatLengthDouble(double(box.maxy) - box.miny);
}

std::string LengthLine(const char* what, double length) {
    return FormatString("\nSum of all %s lengths: %s %s", what, FormatLengthDouble(length),
                        std::string(CurrentUnitsName()));
}

} // namespace

std::string SelectionPropertiesText(Job& job) {
    const CurrentJobScope current(job);
    const CBusyScope busy(1);
    const PROPERTIES_WALK walk = WalkSelection();
    const SELECTION_SUMMARY& summary = walk.summary;
    const ELEMENT_REC& shared = Board().currentElement;
    const std::uint32_t total = SumSixCounts(summary.counts);
    const int count = static_cast<int>(total);

    std::string text =
        FormatString("%selection contains %s", walk.hidden ? "Visible part of s" : "S",
                     CountTextLower(count, "element", false, false));
    // The breakdown by kind is added only for two or more elements; a single one gets its own
    // description further down.
    if (total > 1) {
        text += "\n" + Parenthesize(FormatElementCounts(summary.counts));
    }
    text += "\n\nLayer: " + LayerLine(shared);
    // A range test on the element kinds: it relies on the order of the enumeration, so a kind
    // inserted between these two would lose its D-code line as well.
    const bool oneWithoutDCode =
        total == 1 && shared.kind >= kRegionKind && shared.kind <= kStepRepeat;
    if (!oneWithoutDCode) {
        text += "\nD Code: " + DCodeLine(shared);
    }
    text += "\nNet: " +
            (walk.netsDiffer || !walk.net ? std::string(kSeveral) : FormatNetWord(*walk.net));
    if (total == 1) {
        text += "\n\n" + view::DescribeElement(shared, false);
    }
    text += "\n\nLimits: " +
            view::FormatBox({{walk.box.minx, walk.box.miny}, {walk.box.maxx, walk.box.maxy}});
    text += "\nSize: " + SizeText(walk.box);
    // A font name that is empty or starts with '?' is not shown; the text then falls back to the
    // length sums, and those appear only for two or more elements and only when not zero.
    if (!summary.fontName.empty() && !summary.fontName.starts_with('?')) {
        text += "\nFont: " + summary.fontName;
    } else if (total > 1) {
        if (summary.drawLength != 0) {
            text += LengthLine("trace", summary.drawLength);
        }
        if (summary.pathLength != 0) {
            text += LengthLine("routing path", summary.pathLength);
        }
    }
    if (walk.stepRepeat.grid != nullptr) {
        const SR_NODE& grid = *walk.stepRepeat.grid;
        text += "\n\nStep and Repeat: ";
        // A single common grid is written out, for example "3 X 2. Step: " and the two distances;
        // differing grids have no common numbers to show.
        text += walk.stepRepeat.mixed ? std::string("mixed")
                                      : FormatString("%d X %d. Step: %s", grid.xCount, grid.yCount,
                                                     FormatXYText(grid.xStep, grid.yStep));
    }
    return text;
}

namespace {

// Running totals over the polygon groups; 64-bit counts leave room for large step-and-repeat
// arrays, whose copies are added one by one.
struct POLYGON_INFO {
    std::int64_t groups = 0;
    std::int64_t holes = 0;
    std::int64_t vertices = 0;
    double perimeter = 0;
    double area = 0;
    lRECT box = kEmptyRect;
};

void AddPolygonGroup(const lPOLYGROUP& group, POLYGON_INFO& info) {
    // The first polygon of a group is its outline and the ones linked after it are holes.
    // Vertices, perimeter and box come from the outline alone, while the area is worked out for
    // the whole group. A four-cornered outline with one hole adds 1 group, 1 hole and 4 vertices.
    const lPOLY* outline = group.polys;
    if (outline == nullptr) {
        return;
    }
    ++info.groups;
    for (const lPOLY* hole = outline->next; hole != nullptr; hole = hole->next) {
        ++info.holes;
    }
    info.vertices += outline->count;
    info.perimeter += outline->Perimeter();
    info.area += PolyGroupArea(&group);
    // The stored box is shifted by the offset of the step copy being visited, so the limits cover
    // the whole array and not just its first copy.
    info.box.Include(outline->box.Translated(StepCopyOffset));
}

} // namespace

std::string GetInfoForSelectedPolygons(Job& job) {
    const CurrentJobScope current(job);
    POLYGON_INFO info;
    ELEMENT_BANK& bank = Board().banks[kSelectedBank];
    for (int layer = 1; layer <= bank.highestUsedLayer; ++layer) {
        // Polygons on layers that are not shown are left out of every figure.
        if (!IsLayerShown(layer)) {
            continue;
        }
        for (SUBLAYER* sublayer = bank.entries[static_cast<std::size_t>(layer)].first;
             sublayer != nullptr; sublayer = sublayer->next) {
            VisitRegionChain(
                sublayer->chain, true, true, kEnterStepRepeat | kEachStepCopy,
                [&info](REGION* region) {
                    // This test must come before the cast to REGION_RECORD, since other kinds of
                    // region hold other records.
                    if (region->kind == kRegionKind) {
                        for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                            AddPolygonGroup(static_cast<REGION_RECORD*>(r)->group, info);
                        }
                    }
                    return true;
                });
        }
    }
    MACRO_ARGS list;
    // std::int64_t may be a plain long on some platforms, so the cast makes the argument match
    // "%lld".
    list.AddFormat("%lld", static_cast<long long>(info.groups));
    list.AddFormat("%lld", static_cast<long long>(info.holes));
    list.AddFormat("%lld", static_cast<long long>(info.vertices));
    list.AddLength(info.perimeter);
    list.AddText(FormatArea(info.area, true, -1));
    // Without a group the box is still the empty start value, so the list ends after the area; a
    // script must expect the shorter form.
    if (info.groups > 0) {
        list.AddRect(info.box.minx, info.box.miny, info.box.maxx, info.box.maxy);
    }
    return list.text;
}

} // namespace kv
