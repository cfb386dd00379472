#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "geometry/primitives/element_ref.hpp"
#include "geometry/primitives/rect.hpp"

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Layer ranges are IntRange {first, last}; valid when 0 <= first <= last <= 255.

// The higher of the highest used layers of banks 0 and 1.
int HighestUsedLayer();
// The layers that are switched on and hold data.
SET_OF_SMALL_INTS ShownLayersWithData();

// "All" or any abbreviation of it (the empty text too) gives {1, H}, false
// on a board without layers; else
// "n" or "n-m" with blanks ignored. False, range unchanged, for no number,
// first above last, first below 0 or last above 255.
bool ParseLayerRange(IntRange& range, std::string_view text);
IntRange ParseLayerRangeToPair(std::string_view text);
IntRange FullLayerRange();
// Fields at commas, each a range; any failing field empties the set. The
// caller sets the base first. Member 0 stays only with a nonzero base.
bool ParseLayerList(SET_OF_SMALL_INTS& set, const char* text);
void InitLayerSetFromRange(SET_OF_SMALL_INTS& set, const IntRange& range, int base);
void AddRangeToSet(SET_OF_SMALL_INTS& set, const IntRange& range);

std::string FormatLayerSetText(const SET_OF_SMALL_INTS& set, bool capital);
std::string FormatLayerSetTextCapital(const SET_OF_SMALL_INTS& set);
std::string FormatBoardLayerSetText(const SET_OF_SMALL_INTS& set, bool capital);
// "a-b" for each pair of members taken in step, "a" where they are equal.
std::string FormatLayerRangesText(const std::array<SET_OF_SMALL_INTS, 2>& sets);

// The set holding the layer alone (its number taken modulo 256).
SET_OF_SMALL_INTS SingleLayerSet(int layer);
SET_OF_SMALL_INTS LayerSetOfTypes(std::initializer_list<int> types);
SET_OF_SMALL_INTS LayerSetOfTypeList(const std::vector<int>& types);
SET_OF_SMALL_INTS LayerSetFromNumbers(const std::vector<int>& numbers);
SET_OF_SMALL_INTS LayersOnBoardLayers(const SET_OF_SMALL_INTS& boardLayers);
SET_OF_SMALL_INTS BoardLayersOfLayers(const SET_OF_SMALL_INTS& layers);
SET_OF_SMALL_INTS BoardLayerSetOf(const std::function<bool(int)>& pred);
SET_OF_SMALL_INTS UsedBoardLayerSet();
SET_OF_SMALL_INTS SelectedLayerSet();

int SetPickedLayers(const SET_OF_SMALL_INTS& set);
// Stores the active range in the action context and returns its last layer.
int ComputeActiveLayerRange();
void ComputeAllActiveLayerRange();

struct LAYER_ITERATOR {
    int last = 0;
    int current = 0;
};
bool NextPickedLayer(LAYER_ITERATOR& it);
bool NextLayerWithData(LAYER_ITERATOR& it);
bool NextVisibleLayer(LAYER_ITERATOR& it);
bool NextShownLayer(LAYER_ITERATOR& it);
bool NextShownOnCurrentBoardLayer(LAYER_ITERATOR& it);
// The next layer, or 0 past the end.
int NextActiveOrShownLayer(LAYER_ITERATOR& it, bool active);
// Bank 4 means the higher of banks 0 and 1.
void InitActiveLayerIterator(LAYER_ITERATOR& it, int bank);
IntRange CopperLayerRange();

// The lowest of layers 1..254 named exactly so, made visible; else the first
// empty layer from start takes the name. Error 149 and 0 when none is empty.
int FindOrAssignLayerByName(std::string_view name, int start);

// {0, 0, 0, 0} for an empty box or one beyond 1,000,000,000.
lRECT GetLayerSetExtent(const SET_OF_SMALL_INTS& set, bool withAperture, bool allSublayers);

// Where a flash covers: a circle (centre and radius) for round apertures,
// else its aperture's box at the flash point; box always holds the extent.
struct FLASH_FOOTPRINT {
    lPOINT centre{0, 0};
    std::int32_t radius = 0;
    lRECT box{0, 0, 0, 0};
    bool round = false;
};
// Round: aperture kinds C and N, and O and L with no second size (a circle);
// the radius is (aperture size + 1) / 2.
FLASH_FOOTPRINT GetFlashFootprintAt(const REGION& region, lPOINT point);
FLASH_FOOTPRINT GetFlashFootprint(const DBP& flash);

} // namespace kv
