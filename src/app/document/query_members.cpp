/*
 * Answers script queries about the board: the extents of layers and selections, element counts,
 * and D-code lists, shapes and free numbers. BindQueryMembers registers the handlers in a dispatch
 * table through five helpers, and the handlers run later, when a script calls them. A handler
 * typically converts its arguments, checks them, asks the board database or D-code table and
 * formats the result as text, with "?" for a refused argument. Board state is read at call time,
 * so answers follow the current data. The calls are not all pure reads: the D-code shape members
 * can also write a shape, and GetBoardLayerDimensions sets the current board layer.
 */
#include "app/document/query_members.hpp"

#include "automation/coordinate_texts.hpp"
#include "automation/dcode_shape_texts.hpp"
#include "automation/script_arguments.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/selection_summary.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/board_layer_order.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/primitives/range_checks.hpp"
#include "geometry/records/poly_group.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/selection/point_selection.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace kv {

namespace {

const ScriptVariant kUnknown{std::string("?")};
constexpr int kLastLayer = 255;
constexpr std::int32_t kHighestDCodeNumber = 99999;

// Kind counts as "traces, arcs, pads, polygons" (traces take the arcs in),
// then ", paths, components" for the extended form; empty when all are 0.
std::string CountsText(const KindCounts& counts, bool extended) {
    if (SumSixCounts(counts) == 0) {
        return {};
    }
    std::string text = FormatString("%u, %u, %u, %u", counts[kStraight] + counts[kArc],
                                    counts[kArc], counts[kFlash], counts[kRegionKind]);
    if (extended) {
        text += FormatString(", %u, %u", counts[kRoutingPath], counts[kComponent]);
    }
    return text;
}

// Lets a single layer number be given to the functions that work on a set of layers. It does no
// range check, so callers test the number first.
SET_OF_SMALL_INTS OneLayer(int layer) {
    SET_OF_SMALL_INTS set;
    set.Set(layer, true);
    return set;
}

// The box comes by value because ValidateRectOrClear works on it in place; the caller's rectangle
// stays as it was.
std::string BoxText(lRECT box) {
    ValidateRectOrClear(box);
    return FormatBoxText(box);
}

void BindExtents(DispatchTable& table) {
    table.BindMember("GetVisibleDataDimensions", [](ScriptObjectFields&,
                                                    DispatchArguments arguments) {
        // The script flag is turned round: 0 asks for the extent with aperture widths, another
        // number for the one at zero width. The other extent members read their width flag the
        // same way.
        return ScriptVariant(BoxText(GetBoardExtent(arguments[0].ToLong() == 0, true, true, 0)));
    });
    table.BindMember(
        "GetSelectionDimensions", [](ScriptObjectFields&, DispatchArguments arguments) {
            // The second flag is not inverted, unlike the first: nonzero passes true. The null
            // pointer stands where GetBoardLayerDimensions gives its set of layers, so no such set
            // is given here.
            return ScriptVariant(BoxText(GetBankExtent(kSelectedBank, arguments[0].ToLong() == 0,
                                                       arguments[1].ToLong() != 0, true, nullptr)));
        });
    table.BindMember("GetLayerDimensions", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::int32_t layer = arguments[0].ToLong();
        if (!IsValidLayerNumber(layer)) {
            return kUnknown;
        }
        return ScriptVariant(
            BoxText(GetLayerSetExtent(OneLayer(layer), arguments[1].ToLong() == 0, true)));
    });
    table.BindMember(
        "GetBoardLayerDimensions", [](ScriptObjectFields&, DispatchArguments arguments) {
            // The cast to unsigned lets one comparison refuse both ends: -1 turns into 4294967295,
            // which is above 255. Board layer 0 is accepted.
            const auto boardLayer = static_cast<std::uint32_t>(arguments[0].ToLong());
            if (boardLayer > kLastLayer) {
                return kUnknown;
            }
            // Has to come before the set is built, because IsVisibleOnCurrentBoardLayer gets only
            // a layer number and depends on which board layer is current.
            SetCurrentBoardLayer(static_cast<int>(boardLayer));
            const bool withAperture = arguments[1].ToLong() == 0;
            const SET_OF_SMALL_INTS layers(IsVisibleOnCurrentBoardLayer, 0);
            // Starts empty and grows by each shown bank; with both banks hidden the empty box
            // itself goes to BoxText.
            lRECT box = kEmptyRect;
            for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
                if (IsBankShown(bank)) {
                    box.Include(GetBankExtent(bank, withAperture, true, true, &layers));
                }
            }
            return ScriptVariant(BoxText(box));
        });
}

// The position of a key gives its bit: VisibleOnly is key 2, and 1u << 2 is 0x04, kVisibleOnly.
// The keys and the four masks below must therefore keep the same order.
constexpr std::array<std::string_view, 4> kExtentKeys = {"CopperArea", "ScratchAlso", "VisibleOnly",
                                                         "AtZeroWidth"};
constexpr std::uint8_t kCopperArea = 0x01;
constexpr std::uint8_t kScratchAlso = 0x02;
constexpr std::uint8_t kVisibleOnly = 0x04;
constexpr std::uint8_t kAtZeroWidth = 0x08;

// Tells whether the real copper can differ from the plain extent of the elements. Both banks are
// looked at, since selected scratch belongs to the layer as much as unselected scratch does.
bool LayerHasScratchOrIsNegative(int layer) {
    const auto index = static_cast<std::size_t>(layer);
    return (LayerDesc(layer).cfg.state & kLayerNegative) != 0 ||
           LayerEntryHasScratch(Board().banks[kUnselectedBank].entries[index]) ||
           LayerEntryHasScratch(Board().banks[kSelectedBank].entries[index]);
}

// The box of the area the layer really covers: paint united, scratch cut.
lRECT CopperAreaBox(int layer, bool visibleOnly) {
    OUTLINE_SET_OPTIONS options;
    options.onlyVisible = visibleOnly;
    const GroupListPtr outlines = CollectLayerOutlines(OneLayer(layer), options);
    lRECT box = kEmptyRect;
    // Each group is measured into a fresh box and then joined to the total. A layer without
    // outline groups keeps kEmptyRect. The raw pointers lead into the list held by outlines, which
    // has to outlive the loop.
    for (const lPOLYGROUP* group = outlines.get(); group != nullptr; group = group->next) {
        lRECT groupBox = kEmptyRect;
        PolyChainBBoxAndCount(group->polys, groupBox);
        box.Include(groupBox);
    }
    return box;
}

void BindLayerDimensionsEx(DispatchTable& table) {
    table.BindMember(
        "GetLayerDimensionsEx", [](ScriptObjectFields& object, DispatchArguments arguments) {
            const std::int32_t layer = arguments[0].ToLong();
            // Scratch is included unless the option text switches it off; the other three options
            // start off. An invalid layer ends the condition before the text is parsed.
            std::uint8_t options = kScratchAlso;
            if (!IsValidLayerNumber(layer) ||
                !ParseScriptOptions(
                    object.csvSeparator, arguments[1].ToText(), kExtentKeys,
                    [&options](const std::string& item, int key) {
                        std::string field = item;
                        return ParseBoolValue(field, options, static_cast<std::uint8_t>(1u << key));
                    },
                    false)) {
                return kUnknown;
            }
            const bool visibleOnly = (options & kVisibleOnly) != 0;
            // The costlier outline path is taken only where it can matter; a positive layer
            // without scratch uses the plain extent even when CopperArea is asked for. On the
            // outline path VisibleOnly still counts, but AtZeroWidth and ScratchAlso are not
            // consulted.
            if ((options & kCopperArea) != 0 && LayerHasScratchOrIsNegative(layer)) {
                return ScriptVariant(BoxText(CopperAreaBox(layer, visibleOnly)));
            }
            return ScriptVariant(BoxText(GetBoardExtent((options & kAtZeroWidth) == 0, visibleOnly,
                                                        (options & kScratchAlso) != 0, layer)));
        });
}

void BindCounts(DispatchTable& table) {
    table.BindMember("GetSelectionElementCounts", [](ScriptObjectFields&, DispatchArguments) {
        KindCounts counts{};
        CountSelectedByKind(counts);
        return ScriptVariant(CountsText(counts, false));
    });
    table.BindMember("GetLayerElementCounts", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::int32_t layer = arguments[0].ToLong();
        if (!IsValidLayerNumber(layer)) {
            return kUnknown;
        }
        return ScriptVariant(CountsText(GetLayerKindCounts(layer, false), false));
    });
    table.BindMember("GetLayerElementCountsEx",
                     [](ScriptObjectFields&, DispatchArguments arguments) {
                         const std::int32_t layer = arguments[0].ToLong();
                         if (!IsValidLayerNumber(layer)) {
                             return kUnknown;
                         }
                         return ScriptVariant(CountsText(GetLayerKindCounts(layer, false), true));
                     });
    table.BindMember("GetDCodeElementCounts", [](ScriptObjectFields&, DispatchArguments arguments) {
        // Three answers are kept apart: "?" for a number that is not in the table, an empty text
        // for a D-code that exists but is unused, and counts otherwise. With 4 straights, 1 arc
        // and 6 flashes the text is "5, 1, 6".
        const DIX_DESC* record = BoardDCodes().FindDCode(arguments[0].ToLong());
        if (record == nullptr) {
            return kUnknown;
        }
        if (!record->IsUsed()) {
            return ScriptVariant(std::string());
        }
        return ScriptVariant(FormatString("%u, %u, %u", record->straightCount + record->arcCount,
                                          record->arcCount, record->flashCount));
    });
    // Counted from the layer's groups, each copy of a step-and-repeat block
    // once: the D-code counters hold every layer together.
    table.BindMember(
        "GetDCodesElementCountsForLayer", [](ScriptObjectFields&, DispatchArguments arguments) {
            const std::int32_t layer = arguments[0].ToLong();
            if (layer < 1 || layer > kLastLayer) {
                return kUnknown;
            }
            // Keyed by D-code number, so several groups with the same D-code add up in one entry
            // and the lines come out in ascending order. A new entry starts with zero counts.
            std::map<std::uint32_t, KindCounts> byDCode;
            ForEachRegionInLayers(OneLayer(layer), [&byDCode](REGION* region) {
                // Groups without a D-code must be dropped before Record() is called with their
                // dcode below. Kinds above kArc are not counted in this list.
                if (region->kind > kArc || region->dcode >= kNoDCode) {
                    return;
                }
                // Counts are multiplied by the repeats around the group: 3 straights in a block
                // placed 4 times count as 12.
                const std::uint32_t copies = CopiesAroundRegion(region);
                KindCounts counts = CountRegionElements(*region);
                for (std::uint32_t& c : counts) {
                    c *= copies;
                }
                AddElementCounts(byDCode[BoardDCodes().Record(region->dcode).number], counts);
            });
            std::string text;
            for (const auto& [number, counts] : byDCode) {
                // The line break goes in front of each line but the first, so the text has no
                // trailing break; a layer with nothing to count gives an empty text.
                text += (text.empty() ? "" : "\n") + FormatString("%u, %u, %u, %u", number,
                                                                  counts[kStraight] + counts[kArc],
                                                                  counts[kArc], counts[kFlash]);
            }
            return ScriptVariant(text);
        });
    table.BindMember("GetSelectedElementsCenters", [](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(view::ListSelectedElementCenters());
    });
}

// What a ListDCodes call takes: every group, the selected bank's only, or the
// groups whose D-code has one shape kind.
struct DCODE_FILTER {
    bool selectedOnly = false;
    // -1 means no limit by shape; ListDCodes compares shapes only when the value is 0 or more.
    int shapeKind = -1;
};

bool ParseDCodeFilter(std::string_view which, DCODE_FILTER& filter) {
    // The two words are tested before the shape letters, because the last step looks at the first
    // character alone and would take "Any" for the letter A.
    if (IsPrefixNoCase("Selected", which)) {
        filter.selectedOnly = true;
        return true;
    }
    if (IsPrefixNoCase("Any", which)) {
        return true;
    }
    // An empty text is mapped to kShapeUndefined, so it fails the test below just as an unknown
    // shape does, and ListDCodes answers "?".
    filter.shapeKind = which.empty() ? kShapeUndefined : ShapeKindFromLetter(which.front());
    return filter.shapeKind < kShapeUndefined;
}

void BindDCodeLists(DispatchTable& table) {
    table.BindMember("ListDCodes", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::int32_t layer = arguments[1].ToLong();
        DCODE_FILTER filter;
        if (layer < 0 || layer > kLastLayer || !ParseDCodeFilter(arguments[0].ToText(), filter)) {
            return kUnknown;
        }
        // Layer 0 stands for all layers here, through a test that accepts each number; 1 to 255
        // pick a single one.
        const SET_OF_SMALL_INTS layers =
            layer == 0 ? SET_OF_SMALL_INTS([](int) { return true; }, 0) : OneLayer(layer);
        // The set drops repeats and sorts: D-code 12 met in both banks and 10 met once give "10,
        // 12".
        std::set<std::int32_t> numbers;
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            if (filter.selectedOnly && bank != kSelectedBank) {
                continue;
            }
            // Next moves l on to the following layer of the set and ends the loop by returning
            // false, which is why the loop has no step of its own.
            for (int l = 0; layers.Next(l);) {
                LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(l)];
                for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                    // Step-and-repeat blocks are entered: what they repeat uses its D-codes.
                    ForEachRegionInChain(s->chain, [&](REGION* r) {
                        // Text blocks are let through besides the kinds up to kArc, unlike in
                        // GetDCodesElementCountsForLayer. The kNoDCode test has to come before
                        // Record() is given the group's dcode.
                        if ((r->kind > kArc && r->kind != kTextBlock) || r->dcode >= kNoDCode) {
                            return;
                        }
                        const DIX_DESC& record = BoardDCodes().Record(r->dcode);
                        if (filter.shapeKind < 0 || record.shape.kind == filter.shapeKind) {
                            numbers.insert(static_cast<std::int32_t>(record.number));
                        }
                    });
                }
            }
        }
        return ScriptVariant(MACRO_ARGS(", ", numbers).text);
    });
}

void BindDCodeShapes(DispatchTable& table) {
    for (const bool withAngle : {false, true}) {
        // Registers two handlers under each name, one that reads and one that writes. The reader
        // captures withAngle by value, because it is called long after this loop has ended.
        table.BindMember(
            withAngle ? "DCodeShapeAndAngle" : "DCodeShape",
            [withAngle](ScriptObjectFields&, DispatchArguments arguments) {
                return ScriptVariant(
                    DCodeShapeText(BoardDCodes(), arguments[0].ToLong(), withAngle));
            },
            [](ScriptObjectFields&, DispatchArguments arguments) {
                const std::int32_t number = arguments[0].ToLong();
                // The writer is the same for both names and takes the new shape as text in its
                // second argument. An invalid number changes nothing and raises no "?": the answer
                // is an empty variant either way.
                if (IsValidDCodeNumber(number)) {
                    SetDCodeShapeFromText(BoardDCodes(), TrimSpace(arguments[1].ToText()), number);
                }
                return ScriptVariant();
            });
    }
    table.BindMember("DCodeOfShape", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(DCodeOfShapeText(BoardDCodes(), TrimSpace(arguments[0].ToText()),
                                              arguments[1].ToLong()));
    });
    table.BindMember("FirstUnusedDcode", [](ScriptObjectFields&, DispatchArguments arguments) {
        // A D-code counts as unused when it is missing from the table or present without use: with
        // 10 and 11 used and 12 defined but unused, a start at 10 gives 12. A start above 99999
        // skips the loop and gives 0, the sign that none was found.
        for (std::int32_t n = arguments[0].ToLong(); n <= kHighestDCodeNumber; ++n) {
            const DIX_DESC* record = BoardDCodes().FindDCode(n);
            if (record == nullptr || !record->IsUsed()) {
                return ScriptVariant(n);
            }
        }
        return ScriptVariant(std::int32_t{0});
    });
    table.BindMember("FirstNewDCodeStartingAt",
                     [](ScriptObjectFields&, DispatchArguments arguments) {
                         // Starts below 10 are raised to 10, so an argument of 3 searches from 10;
                         // FirstUnusedDcode takes its start as given.
                         return ScriptVariant(BoardDCodes().FirstFreeDCodeNumber(
                             std::max(arguments[0].ToLong(), std::int32_t{10})));
                     });
    table.BindMember("FirstUnusedToolNumber", [](ScriptObjectFields&, DispatchArguments arguments) {
        // Starts below 1 are raised to 1. The search is handed the D-code table as well as the
        // tool table.
        return ScriptVariant(static_cast<std::int32_t>(FirstUnusedTool(
            BoardTools(), BoardDCodes(), std::max(arguments[0].ToLong(), std::int32_t{1}))));
    });
}

} // namespace

// The one entry point of this code. The helpers register different names and share no state while
// binding, so their order does not matter.
void BindQueryMembers(DispatchTable& table) {
    BindExtents(table);
    BindLayerDimensionsEx(table);
    BindCounts(table);
    BindDCodeLists(table);
    BindDCodeShapes(table);
}

} // namespace kv
