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
    kMacroCopyOrMoveSelection = 61,
    kMacroReplicateSelection = 62,
    kMacroTransferSelection = 69,
    kMacroPolarityCombineAll = 198,
    kMacroPolaritySeparateAll = 199,
    kMacroOptimizePaintScratch = 216,
    kMacroPolaritySeparateLayer = 225,
    kMacroPolarityCombineAtLayer = 226,
    kMacroConvertNegativeToPositive = 231,
    kMacroCentreSelectionInFrame = 248,
    kMacroCombineLayersByBoardNumber = 253,
};

// One argument of a statement, in the order of its code's row.
using MacroArgument = std::variant<std::int32_t, std::string>;
using MacroArguments = std::vector<MacroArgument>;

} // namespace kv
