/*
 * Turns the selection into D-code and tool listings: counts, formatted lines, clipboard text and
 * comma-separated numbers. CountSelectionCodes fills a map that SelectionCodeLines formats; both
 * need the same toolMode, because the keys do not say whether they are D-codes or tools. The
 * walkers follow a layer's sublayer chains either at the top level or down into blocks, and that
 * choice decides how blocks are counted. Functions given a job make it current first, since the
 * board helpers take no job. Only SelectElementsOfTools changes the selection.
 */
#include "view/selection/selection_codes.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/text/format.hpp"
#include "view/selection/selection_criteria.hpp"
#include "view/selection/selection_moves.hpp"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <limits>

namespace kv::view {

namespace {

// Also the highest tool number GetSelectionToolNumbers accepts, so it bounds more than the layer
// loops.
constexpr int kCodeLastLayer = 255;
// The undefined kind doubles as the wildcard: a filter holding it accepts every shape.
constexpr std::uint8_t kEveryShapeKind = kShapeUndefined;

std::uint64_t CodeRecordCount(const REGION& region) {
    std::uint64_t count = 0;
    for (const ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        ++count;
    }
    return count;
}

// Records of the REGION, and of every REGION inside a composite block.
std::uint64_t CodeDeepRecordCount(const REGION& region) {
    // A block adds nothing for itself, only what its contents hold, and one without contents gives
    // 0. A block with a REGION of 3 records and a nested block holding 2 more gives 5.
    if (!IsBlockKind(region.kind)) {
        return CodeRecordCount(region);
    }
    std::uint64_t count = 0;
    for (const REGION* child = region.contents ? region.contents->chain : nullptr; child != nullptr;
         child = child->next) {
        count += CodeDeepRecordCount(*child);
    }
    return count;
}

// Blocks are handed over whole and not entered, so the callback must decide what a block is worth.
void ForEachTopRegion(std::uint32_t bank, int layer, const std::function<void(REGION&)>& fn) {
    for (SUBLAYER* sublayer = Board().banks[bank].entries[static_cast<std::size_t>(layer)].first;
         sublayer != nullptr; sublayer = sublayer->next) {
        for (REGION* region = sublayer->chain; region != nullptr; region = region->next) {
            fn(*region);
        }
    }
}

// Every REGION of the layer's entry in the bank, blocks and their contents.
void ForEachRegionDeep(std::uint32_t bank, int layer, const std::function<void(REGION&)>& fn) {
    for (SUBLAYER* sublayer = Board().banks[bank].entries[static_cast<std::size_t>(layer)].first;
         sublayer != nullptr; sublayer = sublayer->next) {
        VisitRegionsDeep(sublayer->chain, [&fn](REGION* region) {
            fn(*region);
            return true;
        });
    }
}

void ForEachShownLayer(const std::function<void(int)>& fn) {
    for (int layer = 1; layer <= kCodeLastLayer; ++layer) {
        if (IsLayerShown(layer)) {
            fn(layer);
        }
    }
}

// Reads the visible flag straight from the layer's descriptor. The D-code texts use this test,
// while the counts go through IsLayerShown.
bool IsCodeLayerSwitchedOn(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
}

// Clamps instead of wrapping: a plain cast would turn 4294967296 into 0, while this gives
// 4294967295.
std::uint32_t SaturatedCount(std::uint64_t count) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
}

// Signs are dropped before comparing, so an extent of -30 by 20 counts as 30.
int CodeShapeLargerExtent(const DC_SHAPE& shape) {
    const SHAPE_EXTENT extent = GetShapeExtent(shape, true);
    return std::max(std::abs(extent.width), std::abs(extent.height));
}

// Pads on the right and never cuts: a text already at or past the width comes back unchanged, and
// the next column then starts directly after it.
std::string CodeLinePaddedTo(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts keep negative char values out of std::tolower, where they are undefined.
bool CodeNamesEqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The position of the letter in kShapeLetters is the shape kind itself, so that string must stay
// in the order of the kinds. Empty, blank, longer or unknown text gives the wildcard rather than
// an error.
std::uint8_t ShapeKindOfLetter(std::string_view letter) {
    if (letter.size() != 1 || letter[0] == ' ') {
        return kEveryShapeKind;
    }
    const std::string_view letters(kShapeLetters);
    const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
    const std::size_t index = letters.find(upper);
    return index == std::string_view::npos ? kEveryShapeKind : static_cast<std::uint8_t>(index);
}

// The loop needs the tool types to be consecutive from kToolPlated to kToolRout. An unknown name
// gives kToolUndefined, which ToolTypeAccepted takes as no restriction, so a misspelt name lists
// all types.
std::uint8_t ToolTypeOfName(std::string_view name) {
    for (std::uint8_t type = kToolPlated; type <= kToolRout; ++type) {
        if (CodeNamesEqualNoCase(ToolTypeName(type), name)) {
            return type;
        }
    }
    return kToolUndefined;
}

bool ToolTypeAccepted(std::uint8_t wanted, std::uint8_t type) {
    return wanted == kToolUndefined || wanted == type;
}

// The D-codes of the selection on the switched-on layers whose shape the
// test accepts, blocks entered, ordered by larger extent then number.
std::string SelectedDCodesText(Job& job, const std::function<bool(const DC_SHAPE&)>& accepts) {
    // Opened before the first board access, because Board() and LayerDesc() are called without a
    // job.
    const CurrentJobScope current(job);
    const ShapeCachePassScope shapes;
    std::set<std::int32_t> numbers;
    for (int layer = 1; layer <= kCodeLastLayer; ++layer) {
        if (!IsCodeLayerSwitchedOn(layer)) {
            continue;
        }
        ForEachRegionDeep(kSelectedBank, layer, [&](REGION& region) {
            const bool marks = region.kind <= kArc || region.kind == kTextBlock;
            const DIX_DESC* record = marks ? ReferenceDCodeRecord(region) : nullptr;
            if (record != nullptr && accepts(record->shape)) {
                // The set keeps one entry per number, however many REGIONs or layers use that
                // D-code.
                numbers.insert(static_cast<std::int32_t>(record->number));
            }
        });
    }
    std::vector<std::pair<int, std::int32_t>> order;
    // Pairs sort by extent first and by number on a tie: D10 with extent 80 and D11 and D12 with
    // 50 come out as "11, 12, 10".
    for (const std::int32_t number : numbers) {
        order.emplace_back(CodeShapeLargerExtent(Board().dcodes->FindDCode(number)->shape), number);
    }
    std::sort(order.begin(), order.end());
    std::string text;
    for (const auto& [extent, number] : order) {
        text += (text.empty() ? "" : ", ") + std::to_string(number);
    }
    return text;
}

} // namespace

// Gives 0 for a routing path, where ReferenceDCodeNumber returns its raw dcode field;
// CountSelectionCodes relies on 0 to leave such a REGION out.
std::uint32_t RegionDCodeNumber(const REGION& region) {
    if (region.kind == kRoutingPath) {
        return 0;
    }
    const DIX_DESC* record = ReferenceDCodeRecord(region);
    return record != nullptr ? static_cast<std::uint32_t>(record->number) : 0;
}

CODE_COUNTS CountSelectionCodes(Job& job, bool toolMode) {
    const CurrentJobScope current(job);
    const std::uint64_t copies = job.stepRepeat.CountCopies();
    CODE_COUNTS counts;
    ForEachShownLayer([&](int layer) {
        ForEachTopRegion(kSelectedBank, layer, [&](REGION& region) {
            const std::uint32_t key =
                toolMode ? RegionToolNumber(region) : RegionDCodeNumber(region);
            if (key != 0) {
                // With 4 copies, a REGION of 5 records adds 20 and a block adds 4, whatever it
                // contains. A REGION without records still creates its entry, with a count of 0.
                counts[key] += (IsBlockKind(region.kind) ? 1 : CodeRecordCount(region)) * copies;
            }
        });
    });
    return counts;
}

// Sorts the keys by size first and formats them in a second pass. A D-code no longer in the table
// gets size 0 and empty columns, but keeps its line and its count.
std::vector<SELECTION_CODE_LINE> SelectionCodeLines(Job& job, const CODE_COUNTS& counts,
                                                    bool toolMode) {
    const CurrentJobScope current(job);
    const ShapeCachePassScope shapes;
    std::vector<std::pair<std::int64_t, std::uint32_t>> order;
    for (const auto& [key, count] : counts) {
        const DIX_DESC* record =
            toolMode ? nullptr : job.board.dcodes->FindDCode(static_cast<std::int32_t>(key));
        const std::int64_t size = toolMode            ? job.board.tools.diameter[key & 0xFF]
                                  : record != nullptr ? CodeShapeLargerExtent(record->shape)
                                                      : 0;
        order.emplace_back(size, key);
    }
    // Only the sizes are compared, so the stable sort is what keeps codes of equal size in the
    // ascending number order of the map.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SELECTION_CODE_LINE> lines;
    for (const auto& [size, key] : order) {
        const std::string count = std::to_string(counts.at(key));
        if (toolMode) {
            const std::uint32_t tool = key & 0xFF;
            const std::string description = std::string(ToolTypeName(job.board.tools.type[tool])) +
                                            " " +
                                            FormatLengthDouble(job.board.tools.diameter[tool]);
            // "T3: " has 4 characters and is padded to 6, then the description follows and the
            // whole is padded to 22, where the count starts. The D-code 0 marks the line as naming
            // none.
            lines.push_back(
                {CodeLinePaddedTo(CodeLinePaddedTo(FormatString("T%u: ", key), 6) + description,
                                  22) +
                     count,
                 0});
            continue;
        }
        const DIX_DESC* record = job.board.dcodes->FindDCode(static_cast<std::int32_t>(key));
        const std::string columns = record != nullptr ? FormatShapeColumns(record->shape) : "";
        // The D-code columns are wider: "D10: " is padded from 5 characters to 7, and the count
        // starts after 25.
        lines.push_back(
            {CodeLinePaddedTo(CodeLinePaddedTo(FormatString("D%u: ", key), 7) + columns, 25) +
                 count,
             key});
    }
    return lines;
}

// Works on the finished line text, so "D10:   C 10    20" becomes D10, C, 10 and 20 with single
// tabs between them. A change to the line format therefore changes the clipboard columns too.
std::string SelectionCodesClipboardText(const std::vector<SELECTION_CODE_LINE>& lines) {
    std::string text;
    for (const SELECTION_CODE_LINE& line : lines) {
        // Comparing addresses finds the first line, so line breaks stand only between lines and
        // none follows the last.
        if (&line != lines.data()) {
            text += '\n';
        }
        bool inBlanks = false;
        for (const char c : line.text) {
            // The colon is dropped without touching inBlanks, so it neither starts nor ends a run
            // of blanks.
            if (c == ':') {
                continue;
            }
            if (c == ' ') {
                if (!inBlanks) {
                    text += '\t';
                }
                inBlanks = true;
                continue;
            }
            inBlanks = false;
            text += c;
        }
    }
    return text;
}

// Unlike CountSelectionCodes, this reads both banks and counts a block by the records inside it.
// The tool number is taken from the top REGION only, so a block without one is skipped together
// with its contents.
NC_TOOL_USE CountNcToolUse(Job& job) {
    const CurrentJobScope current(job);
    const std::uint64_t copies = job.stepRepeat.CountCopies();
    std::map<std::uint32_t, std::uint64_t> totals;
    NC_TOOL_USE use;
    ForEachShownLayer([&](int layer) {
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            ForEachTopRegion(bank, layer, [&](REGION& region) {
                const std::uint32_t tool = RegionToolNumber(region);
                if (tool == 0) {
                    return;
                }
                // The layer is noted as soon as a tool is met, even if the REGION turns out to
                // hold no records.
                use.layers.Set(layer, true);
                totals[tool] += CodeDeepRecordCount(region) * copies;
            });
        }
    });
    // Totals are summed in 64 bits and clamped once at the end, so the sum over many copies does
    // not wrap at 32 bits on the way.
    for (const auto& [tool, total] : totals) {
        use.counts[tool] = SaturatedCount(total);
    }
    return use;
}

int SelectElementsOfTools(Job& job, const SET_OF_SMALL_INTS& layers,
                          const std::set<std::uint32_t>& tools) {
    const CurrentJobScope current(job);
    std::bitset<kCodeLastLayer + 1> onLayers;
    // The layer numbers must lie in 0..255, because std::bitset::set throws std::out_of_range for
    // a position past its end.
    layers.ForEach([&onLayers](int layer) { onLayers.set(static_cast<std::size_t>(layer)); });
    // The first test settles the matter for a whole REGION, so the element test accepts
    // everything. The layer range is checked before the bit is read, since std::bitset::test
    // throws for a position out of range.
    return SelectMatchingElements(
        0,
        [&onLayers, &tools](const REGION* region) {
            const int layer = GetRegionLayerNumber(region);
            return layer >= 0 && layer <= kCodeLastLayer &&
                   onLayers.test(static_cast<std::size_t>(layer)) &&
                   tools.contains(RegionToolNumber(*region));
        },
        [](const DBP&) { return true; });
}

std::string GetSelectionDCodes(Job& job, std::string_view letter) {
    const std::uint8_t kind = ShapeKindOfLetter(letter);
    return SelectedDCodesText(job, [kind](const DC_SHAPE& shape) {
        return kind == kEveryShapeKind || shape.kind == kind;
    });
}

// Two conditions apply: the shape must be a tool, and its type must be the wanted one. With no
// recognised type name only the first remains.
std::string GetSelectionTools(Job& job, std::string_view typeName) {
    const std::uint8_t type = ToolTypeOfName(typeName);
    return SelectedDCodesText(job, [type](const DC_SHAPE& shape) {
        return shape.kind == kShapeTool && ToolTypeAccepted(type, GetNCToolOfShape(shape).type);
    });
}

std::string GetSelectionToolNumbers(Job& job, std::string_view typeName) {
    const CurrentJobScope current(job);
    const std::uint8_t type = ToolTypeOfName(typeName);
    std::set<std::uint32_t> tools;
    // No visibility test here, so tools on switched-off layers are listed too, unlike in the
    // D-code texts.
    for (int layer = 1; layer <= kCodeLastLayer; ++layer) {
        ForEachRegionDeep(kSelectedBank, layer, [&](REGION& region) {
            const std::uint32_t tool = RegionToolNumber(region);
            // The range check comes before the type lookup, so a number above 255 never indexes
            // the tool table.
            if (tool != 0 && tool <= kCodeLastLayer &&
                ToolTypeAccepted(type, job.board.tools.type[tool])) {
                tools.insert(tool);
            }
        });
    }
    std::string text;
    for (const std::uint32_t tool : tools) {
        text += (text.empty() ? "" : ", ") + std::to_string(tool);
    }
    return text;
}

} // namespace kv::view
