#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct MACRO_ARGS;

// Layer state bits.
inline constexpr std::uint8_t kLayerVisible = 0x01;
inline constexpr std::uint8_t kLayerNegative = 0x02;
inline constexpr std::uint8_t kLayerScratch = 0x08;
inline constexpr std::uint8_t kLayerFill = 0x10;
inline constexpr std::uint8_t kLayerPicked = 0x40;

inline constexpr std::uint8_t kUnknownLayerType = 255;
inline constexpr std::uint8_t kBoardOutlineLayerType = 34;

struct LAYER_CFG {
    std::uint8_t state = 0;
    std::uint8_t bnum = 0;
    std::uint8_t type = 33;

    friend bool operator==(const LAYER_CFG&, const LAYER_CFG&) = default;
};

struct LYDESC {
    std::string name;
    std::uint8_t color = 1;
    LAYER_CFG cfg;

    friend bool operator==(const LYDESC&, const LYDESC&) = default;
};

using LAYER_TABLE = std::array<LYDESC, 256>;
using LAYER_SNAPSHOT = std::array<LAYER_CFG, 256>;

// The layer table: read through LayerDesc, changed only through
// WritableLayerDesc, which asserts that the store may change (UI thread, no
// read grant open) in debug builds.
const LYDESC& LayerDesc(int layer);
LYDESC& WritableLayerDesc(int layer);

void InitLayerDescriptor(int layer);
bool IsLayerDescriptorDefault(const LYDESC& desc, int layer);
void SetLayerName(LYDESC& desc, const char* text);
void AssignLayerNameText(LYDESC& desc, std::string_view text);
void SetLayerColor(LYDESC& desc, int color);
void SetLayerColorFromRGB(LYDESC& desc, std::uint32_t rgb);
// The colour index 1..15 whose colour has the smallest sum of R, G and B
// differences from rgb, the first on a tie.
int NearestColorIndex(const std::function<std::uint32_t(int)>& colorOf, std::uint32_t rgb);
void SetLayerColorByType(LYDESC& desc);
void SetLayerType(int layer, std::uint8_t type);
void SetLayerFlagBits(int layer, bool on, std::uint8_t bits);
void ClearFlagBitsOfAllLayers(std::uint8_t bits);
void SetFlagBitsFromLayerSet(std::uint8_t bits, const SET_OF_SMALL_INTS& set);
void CopyLayerDescriptor(LYDESC& destination, const LYDESC& source);
void SaveLayerAttributes(LAYER_SNAPSHOT& snapshot);
void RestoreLayerAttributes(const LAYER_SNAPSHOT& snapshot);
// Shows the layers of the board layer that pass the predicate (and, with
// includeUnnumbered, those without board layer) and hides every other; the
// lowest layer shown of that board layer, 0 when none.
int PickLayersOfBoardLayer(int boardLayer, const std::function<bool(int)>& predicate,
                           bool includeUnnumbered);

// Error 158 outside 1..255.
bool IsValidLayerNumber(int layer);
bool IsLayerShown(int layer);
bool IsLayerPicked(int layer);
bool IsVisibleCurrentLayer(int layer);
bool IsLayerActive(int layer);
int CountLayersMatching(const std::function<bool(int)>& pred);
int FirstLayerOfBoardLayer(int boardLayer);
bool IsBoardLayerVisible(int boardLayer);
int FindLayerOfTypeRange(int low, int high);
int FirstEmptyLayerFrom(int layer);

// Type groups of a layer's type.
bool IsDrillLayer(int layer);
bool IsPlatedDrillLayer(int layer);
bool IsPlatedDrillOrPadLayer(int layer);
bool IsNonPlatedDrillLayer(int layer);
bool IsPlatedHoleLayer(int layer);
bool IsViaLayer(int layer);
bool IsRoutLayer(int layer);
bool IsDrillOrRoutLayer(int layer);
bool IsOuterCopperLayer(int layer);
bool IsOuterOrSignalLayer(int layer);
bool IsInnerLayerType(int layer);
bool IsCopperLayerType(int type);
bool IsConductiveLayer(int layer);
bool IsSoldermaskLayer(int layer);
bool IsSilkscreenLayer(int layer);
// Silkscreen or soldermask; a soldermask layer loses its negative flag.
bool AcceptSilkOrMaskLayer(int layer);
bool IsTypeInGroupOfFive(int base, int type);

// The board layer of a walk over board layers (or the one set for work
// outside it), else the view's.
int WorkBoardLayer();
bool IsLayerOnCurrentBoardLayer(int layer);
bool IsVisibleOnCurrentBoardLayer(int layer);
bool TryFindLayerOfTypeRange(int& layer, int low, int high);
void ForEachLayerDescriptor(const std::function<void(int, LYDESC&)>& fn);
// The lowest shown layer of the type for side 0 (upper) or 1 (lower); 0 when
// none.
int FindComponentLayer(int side);
int FindSilkLayer(int side);
int FindMaskLayer(int side);
int FindPasteLayer(int side);
int FindPasteOrMaskLayer(int side);
// The via layers whose drill span starts (upper) or ends (lower) at the board
// layer of the lowest outer copper layer of that side, ascending; drill and
// plated-hole layers too, by the span on their name, else (through the board)
// on both sides.
std::vector<int> ViaLayersFromOuterCopper(bool upper);
// Shown via layers passing the board layer, and extra when above 0.
SET_OF_SMALL_INTS ViaLayersAtBoardLayer(int boardLayer, int extra);

// "<Invalid>", "<Unnamed>" or the trimmed file-name part.
std::string GetLayerName(int layer);
std::string GetLayerNameRaw(int layer);
std::string GetLayerLabel(int layer);
std::string FormatTypeAndName(int layer);
std::string GetAbbreviatedLayerName(const LYDESC& desc, std::size_t maxLen);
// "name (type) NS B3": N negative or P, S scratch or P, then the board layer.
std::string FormatLayerDescription(int layer, std::size_t maxLen);
void ShowLayerDescription(int layer);
// The line of the layer lists: "Same" for 0, else "%3d) " and by mode the
// name (0), with counts (1), type and name (2), with counts (3).
std::string FormatLayerListLine(int layer, int mode);
void ListLayerTypeChoices(MACRO_ARGS& list);

// The job file's text record of a descriptor: fields split by 0x01, the cfg
// fields by 0x02.
std::string LayerDescriptorToText(const LYDESC& desc);
std::string LayerCfgToText(const LAYER_CFG& cfg);
// Never fails: unknown keys are skipped, bad numbers read 0.
LYDESC LayerDescriptorFromText(std::string_view text);
LAYER_CFG LayerCfgFromText(std::string_view text);

} // namespace kv
