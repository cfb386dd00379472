#pragma once

#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_properties.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {
struct ELEMENT_REC;
class Job;
} // namespace kv

namespace kv::view {

// A criterion's table index (what CURRENT_STATE keeps) and its code (what the
// criteria tests and the pick kinds compare).
struct SELECTION_CRITERION {
    std::string_view name;
    std::uint8_t code;
};
// The table index of "Any".
inline constexpr std::uint8_t kCriterionIndexAny = 0;
// The 37 criteria in table order; the combo box lists them so.
const std::array<SELECTION_CRITERION, 37>& SelectionCriteria();
// The keyboard key shown after the names of codes 0, 1, 2 and 4; empty else.
std::string_view CriterionKey(std::uint8_t code);
// The criterion combo box's entries in table order: each name, followed by
// "    (key)" where it has a key.
std::vector<std::string> CriterionComboEntries();

// The property the custom-property restriction compares.
struct CURRENT_CUSTOM_PROPERTY {
    bool set = false;
    EL_PROP property;
};

// What editing, inserting, selecting and inspecting work on besides the
// board's current layer and all-layers mode (Board().currentLayer,
// allLayersMode, which stay the store of those two). One per job.
struct CURRENT_STATE {
    // The current D-code's number and the table index cached for it.
    CURRENT_DCODE dcode;
    // A tool or D-code number a selection automation method restricts its
    // pass to; 0 none.
    std::int32_t toolRestriction = 0;
    std::int32_t net = kNoNet;
    CURRENT_CUSTOM_PROPERTY customProperty;
    // The properties of the element made current last.
    EL_PROP_LIST properties;
    std::uint8_t criterion = kCriterionIndexAny;
    std::uint8_t lastCriterion = kCriterionIndexAny;
    bool anyNet = true;
    bool anyCustomProperty = true;
    bool anyDCode = true;
    // Layers for insertion: while on, inserted elements go to each layer of
    // the set instead of the active ones.
    bool insertLayersOn = false;
    SET_OF_SMALL_INTS insertLayers;
};

// The job's current state (made on first use, freed with the job).
CURRENT_STATE& CurrentState(Job& job);
// The current job's.
CURRENT_STATE& CurrentState();
// The database was cleared: custom property, property list and last
// criterion go back to their start; the flags and criterion stay, and so does
// the board's current layer (the document sets it for a new job).
void ResetCurrentState(Job& job);

// Makes 1..255 the board's current layer; 0, any other number and the
// current layer change nothing and give false. The layer bars are told;
// with record, the layer's description goes to the status bar and the
// statement is recorded.
bool SetCurrentLayer(Job& job, int layer, bool record);
// Only-current-layer off (all layers) or on; recorded when asked.
void SetAllLayers(Job& job, bool allLayers, bool record);
// Errors 18 (number outside 4..99999) and 7 (table full) give false with the
// current D-code unchanged; a new number gets an empty record.
bool SetCurrentDCode(Job& job, std::int32_t number);
std::int32_t GetCurrentDCode(Job& job);
// The current D-code's table index, looked up again when its record moved;
// a deleted D-code makes the lowest defined one current.
std::uint32_t ResolveCurrentDCode(Job& job);
void SetAnyDCode(Job& job, bool any);
void SetAnyNet(Job& job, bool any);
void SetAnyCustomProperty(Job& job, bool any);
void SetSelectionCriterion(Job& job, std::uint8_t index, bool record);
void SetSelectionCriterionByCode(Job& job, std::uint8_t code, bool record);
// The first criterion whose name begins with the text, case ignored; the
// empty text finds "Any". False, nothing changed, when none does.
bool SetSelectionCriterionByName(Job& job, std::string_view text, bool record);
std::uint8_t GetCriterionCode(const CURRENT_STATE& state);
std::string_view CriterionName(const CURRENT_STATE& state);

// "Active" while the layer set for insertion is off, else its layer list.
std::string LayersForInsertText(const CURRENT_STATE& state);
// A trimmed text beginning with 'A' or 'a' turns the set off; any other text,
// the empty one included, is a layer list: the set turned on and its layers
// switched on. Recorded.
void SetLayersForInsert(Job& job, std::string_view text);
// The set turned on with these layers as they are: nothing switched on,
// nothing recorded (the insertion layers dialog).
void SetLayersForInsert(Job& job, const SET_OF_SMALL_INTS& layers);
// The layers new elements go to; empty makes insertion report error 53.
SET_OF_SMALL_INTS LayersForInsert(Job& job);
// Only the current layer (even when switched off), or with all layers every
// switched-on layer holding data in a bank.
SET_OF_SMALL_INTS GetActiveLayers(Job& job);
// The current layer, or with all layers 1 up to the highest used in banks 0
// and 1; switched-on layers only.
SET_OF_SMALL_INTS GetInsertLayerRange(Job& job);

// The property named by "name=value" becomes the current custom property
// (cleared when the text names none); recorded.
void SetCurrentCustomProperty(Job& job, std::string_view text);
// The current element's properties as text, or the current custom
// property's; "?" when there is neither and always is false.
std::string CustomPropertyText(const CURRENT_STATE& state, bool always);
// "Only L3, Only D10, Only Pads": the active restrictions; empty when none.
std::string DescribeFilters(Job& job);
bool IsUnfiltered(Job& job);
// " (" + DescribeFilters + ")" after a selection's count text; empty when
// unfiltered.
std::string FilterSuffix(Job& job);
// Whether the region's D-code passes the only-current-D-code restriction.
bool PassesDCodeFilter(Job& job, const REGION& region);
// The element's D-code, net, layer and properties become current and its
// description goes to the status bar.
void MakeElementCurrent(Job& job, const ELEMENT_REC& rec);

} // namespace kv::view
