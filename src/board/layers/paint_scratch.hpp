#pragma once

#include "board/store/board_storage.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/int_ranges.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kv {

// A layer's image is a stack of sub-layers drawn in ascending number: odd
// paint, even scratch (inverted by the layer's scratch flag). Sub-layers of
// one number in the unselected and selected banks are one level.

// The sub-layers of the layers, ordered by layer, then number. Building it
// merges neighbouring sub-layers of equal number in each entry first.
using SUBL_ARRAY = std::vector<SUBLAYER*>;
// Layers that hold data, or only shown layers of shown banks.
SUBL_ARRAY InitSublayerArray(const SET_OF_SMALL_INTS& layers, bool onlyShown);

// Neighbouring entries of different parity; 0 for fewer than two.
int CountPolaritySwitches(const SUBL_ARRAY& array);
// Over both banks of the layer.
int PolaritySwitchCount(int layer);
// The lowest sub-layer number over both banks is even; false without any.
bool StartsWithScratch(int layer);
// Some layer, from the highest used down to 1, has a polarity switch or
// starts with scratch.
bool AnyLayerNeedsSeparation();
// One word per polarity run, "P" paint and "S" scratch, joined by blanks;
// at most 10 words, then " ..." when more runs follow.
std::string PolaritySequenceText(const SUBL_ARRAY& array);
std::string LayerPolaritySequenceText(int layer);

// Zeroes every element counter and counts banks 3 to 0 again, for
// operations that move sub-layers without counting.
void RecountElementCounts();

// Moves the layer's selection back to the unselected bank; when its lowest
// unselected sub-layer is scratch, paints that sub-layer's box grown by
// 10 mils at sub-layer 1 below it, as one undo step. True when it painted.
bool ExposeScratch(int layer);
// Renumbers each layer's selected sub-layers upward from the highest
// unselected number, keeping their parity, so the selection draws above the
// rest; "Done". True when a number changed.
bool RaiseSelection();
// Every sub-layer number of the layer lowered by one and its scratch flag
// toggled: the labels flip, the image stays.
void ToggleScratchFlag(int layer);

// Converts the negative, visible members: elements lying wholly outside the
// board outline (or, without one, the frame) are deleted with undo, then each
// layer's numbers move up by one over a frame painted at sub-layer 1 and its
// negative flag goes; kind 10 in the undo step. Throws "Frame is empty. ..."
// before changing anything when neither exists. The number of layers
// converted; 0 with "There are no negative layers to process".
int ConvertNegativeToPositive(const SET_OF_SMALL_INTS& layers);
// The undo of the conversion: each layer's lowest unselected sub-layer (the
// frame) goes, its numbers move down by one and it is negative again.
void RevertNegativeConversion(const SET_OF_SMALL_INTS& layers);
// Negative layers that hold data.
SET_OF_SMALL_INTS NegativeLayersWithData();
// Lets the user narrow the set; false when cancelled.
using LayerSetChooser = std::function<bool(SET_OF_SMALL_INTS& layers)>;
// The command: "There are no negative layers" without any, else the chosen
// set converted under the standard guard. The number converted, -1 when
// refused, cancelled or failed.
int ConvertNegativeLayersCommand(const LayerSetChooser& choose);
// Registers the undo action of data kind 10.
void InstallPaintScratchUndo();

// Automation: error 158 and -1 for an invalid layer number.
int GetLayerPolarityChanges(int layer);
// Automation: the layer list text; error 158 and -1 when it does not read,
// else as the command without the chooser.
int AutomationConvertNegativeToPositive(const char* layerList);

// What a menu item shows: enabled, and its text (empty: unchanged).
struct MENU_ITEM_STATE {
    bool enabled = false;
    std::string text;

    friend bool operator==(const MENU_ITEM_STATE&, const MENU_ITEM_STATE&) = default;
};
MENU_ITEM_STATE ExposeScratchMenuState(int target);
MENU_ITEM_STATE SeparateMenuState(int target);
MENU_ITEM_STATE SeparateAllMenuState();
// The range is the combinable range found around the target layer.
MENU_ITEM_STATE CombineMenuState(const IntRange& combinable);
MENU_ITEM_STATE CombineAllMenuState();
MENU_ITEM_STATE RaiseMenuState();
MENU_ITEM_STATE CompactMenuState();

} // namespace kv
