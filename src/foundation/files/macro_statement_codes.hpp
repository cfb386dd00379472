#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kv {

// The action codes of recorded macro statements; the recorder writes each
// code's statement from its arguments.
enum MacroStatementCode : int {
    // 27 + the selection mode: 26 removes, 27 selects, 28 adds.
    kMacroSelectRemove = 26,
    kMacroSelect = 27,
    kMacroSelectAdd = 28,
    kMacroSetCurrentLayer = 40,
    kMacroSetOnlyCurrentLayer = 41,
    kMacroInsertElement = 42,
    kMacroSetCurrentDCode = 49,
    kMacroSetCurrentNet = 50,
    kMacroSetOnlyCurrentDCode = 51,
    kMacroSetOnlyCurrentNet = 52,
    kMacroSetSelectionCriterion = 53,
    kMacroCopyOrMoveSelection = 61,
    kMacroReplicateSelection = 62,
    kMacroTransferSelection = 69,
    kMacroSetOnlyCurrentCustomProperty = 188,
    kMacroSetCurrentCustomProperty = 189,
    kMacroPolarityCombineAll = 198,
    kMacroPolaritySeparateAll = 199,
    kMacroOptimizePaintScratch = 216,
    kMacroPolaritySeparateLayer = 225,
    kMacroPolarityCombineAtLayer = 226,
    kMacroConvertNegativeToPositive = 231,
    kMacroSetLayersForInsert = 230,
    kMacroCentreSelectionInFrame = 248,
    kMacroCombineLayersByBoardNumber = 253,
};

// The argument kinds beside numbers and texts: database points and boxes,
// layer sets (in ascending order) and inclusive ranges.
struct MacroPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const MacroPoint&, const MacroPoint&) = default;
};
struct MacroBox {
    MacroPoint first;
    MacroPoint second;
    friend bool operator==(const MacroBox&, const MacroBox&) = default;
};
struct MacroLayerSet {
    std::vector<int> layers;
    friend bool operator==(const MacroLayerSet&, const MacroLayerSet&) = default;
};
struct MacroRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
    friend bool operator==(const MacroRange&, const MacroRange&) = default;
};

// One argument of a statement, in the order of its code's row.
using MacroArgument = std::variant<std::int32_t, bool, double, std::string, MacroPoint, MacroBox,
                                   MacroLayerSet, MacroRange>;
using MacroArguments = std::vector<MacroArgument>;

} // namespace kv
