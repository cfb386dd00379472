/*
 * Holds what is current for a job and answers which filters apply. Most of it lives in the job's
 * CURRENT_STATE, while the current layer and the all-layers mode are kept in job.board. The
 * setters store the new value and then, some only on request, record a macro statement. The layer
 * set functions combine both places into the layers to search or insert on, and the describing
 * functions turn the active filters into text for the status line.
 */
#include "view/selection/current_state.hpp"

#include "board/elements/element_descriptor.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/strings.hpp"
#include "layers/table/layer_table_services.hpp"
#include "view/selection/selection_job_state.hpp"
#include "view/texts/element_texts.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kv::view {

namespace {

// The row position is the index kept in CURRENT_STATE::criterion, and it differs from the code:
// "Text" is row 5 with code 25. Order matters to SetSelectionCriterionByName too, which takes the
// first row that begins with the given text.
constexpr std::array<SELECTION_CRITERION, 37> kCriteria{{
    {"Any", 0},
    {"Pads", 1},
    {"Traces", 2},
    {"Arcs", 3},
    {"Polygons", 4},
    {"Text", 25},
    {"Routing Paths", 26},
    {"Invalid Polygons", 24},
    {"Paint Elements", 33},
    {"Scratch Elements", 32},
    {"Orthogonals", 5},
    {"Verticals", 6},
    {"Horizontals", 7},
    {"45-Degree", 8},
    {"Non-Orthogonals", 9},
    {"Shape C", 10},
    {"Shape S", 11},
    {"Shape R", 12},
    {"Shape O", 13},
    {"Shape Q", 14},
    {"Shape D", 15},
    {"Shape H", 16},
    {"Shape T", 17},
    {"Shape E", 18},
    {"Shape N", 19},
    {"Shape M", 20},
    {"Shape F", 21},
    {"Shape ?", 22},
    {"Open Paths", 27},
    {"Closed Paths", 28},
    {"No Lead-In", 29},
    {"Net Midpoints", 30},
    {"Net Endpoints", 31},
    {"Plated N", 34},
    {"Non-plated N", 35},
    {"Via Holes", 36},
    {"Components", 37},
}};

// The codes whose names the combo box follows with their key.
constexpr std::uint8_t kAnyCode = 0;
constexpr std::uint8_t kPadsCode = 1;
constexpr std::uint8_t kTracesCode = 2;
constexpr std::uint8_t kPolygonsCode = 4;

constexpr int kLastLayer = 255;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           ToLowerBytes(text.substr(0, prefix.size())) == ToLowerBytes(prefix);
}

// On in the layer table, with or without data (IsLayerShown wants data).
bool IsLayerSwitchedOn(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
}

} // namespace

const std::array<SELECTION_CRITERION, 37>& SelectionCriteria() {
    return kCriteria;
}

// An empty result means that the criterion has no key.
std::string_view CriterionKey(std::uint8_t code) {
    switch (code) {
    case kAnyCode:
        return "U";
    case kPadsCode:
        return "P";
    case kTracesCode:
        return "T";
    case kPolygonsCode:
        return "Ctrl+Shift+Y";
    default:
        return {};
    }
}

// One entry for each row and in table order, so a position in the combo box is also a criterion
// index. "Pads" becomes "Pads    (P)", while "Arcs" stays as it is.
std::vector<std::string> CriterionComboEntries() {
    std::vector<std::string> entries;
    entries.reserve(kCriteria.size());
    for (const SELECTION_CRITERION& criterion : kCriteria) {
        std::string entry(criterion.name);
        const std::string_view key = CriterionKey(criterion.code);
        if (!key.empty()) {
            entry += "    (" + std::string(key) + ")";
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

CURRENT_STATE& CurrentState(Job& job) {
    return SelectionJobState(job).current;
}

CURRENT_STATE& CurrentState() {
    return CurrentState(CurrentJob());
}

// Resets the custom properties and the last criterion only. D-code, net, the active criterion and
// the filter switches keep their values.
void ResetCurrentState(Job& job) {
    CURRENT_STATE& state = CurrentState(job);
    state.customProperty = CURRENT_CUSTOM_PROPERTY{};
    state.properties.clear();
    state.lastCriterion = kCriterionIndexAny;
}

bool SetCurrentLayer(Job& job, int layer, bool record) {
    // False means that nothing changed: the number is outside 1 to 255 or is already the current
    // layer.
    if (layer < 1 || layer > kLastLayer || layer == job.board.currentLayer) {
        return false;
    }
    job.board.currentLayer = layer;
    // The layers list marks the current layer, whoever changed it.
    LayerTableService().RefreshLayersBar();
    if (record) {
        // The description and the macro statement are produced with this job as the current one,
        // which may differ from the job that was active in the caller.
        CurrentJobScope scope(job);
        ShowLayerDescription(layer);
        FileService().RecordMacroStatementCode(kMacroSetCurrentLayer, {});
    }
    return true;
}

void SetAllLayers(Job& job, bool allLayers, bool record) {
    job.board.allLayersMode = allLayers;
    if (record) {
        CurrentJobScope scope(job);
        FileService().RecordMacroStatementCode(kMacroSetOnlyCurrentLayer, {});
    }
}

// False when the D-code table yields no D-code for the number.
bool SetCurrentDCode(Job& job, std::int32_t number) {
    return CurrentState(job).dcode.Define(*job.board.dcodes, number) != nullptr;
}

std::int32_t GetCurrentDCode(Job& job) {
    return static_cast<std::int32_t>(CurrentState(job).dcode.number);
}

// The index is only a cache for the number. Once the table has changed, the slot may hold another
// D-code, so the cached index counts only while its record still carries the number.
std::uint32_t ResolveCurrentDCode(Job& job) {
    CURRENT_DCODE& current = CurrentState(job).dcode;
    const DCODE_TABLE& table = *job.board.dcodes;
    // The range check must come first, since the index may be no valid slot at all.
    if (current.index < kMaxDCodes && table.Record(current.index).number == current.number) {
        return current.index;
    }
    current.index = table.GetDCodeIndex(static_cast<std::int32_t>(current.number));
    // The number is gone from the table, so the lowest D-code takes its place. With an empty table
    // the result stays kNoDCode.
    if (current.index == kNoDCode && table.Count() > 0) {
        current.SetIndex(table, table.GetDCodeIndex(table.GetLowestDCodeNumber()));
    }
    return current.index;
}

// True switches the D-code filter off; the current D-code itself is kept for when it is switched
// on again.
void SetAnyDCode(Job& job, bool any) {
    CurrentState(job).anyDCode = any;
    CurrentJobScope scope(job);
    FileService().RecordMacroStatementCode(kMacroSetOnlyCurrentDCode, {});
}

void SetAnyNet(Job& job, bool any) {
    CurrentState(job).anyNet = any;
    CurrentJobScope scope(job);
    FileService().RecordMacroStatementCode(kMacroSetOnlyCurrentNet, {});
}

void SetAnyCustomProperty(Job& job, bool any) {
    CurrentState(job).anyCustomProperty = any;
    CurrentJobScope scope(job);
    FileService().RecordMacroStatementCode(kMacroSetOnlyCurrentCustomProperty, {});
}

void SetSelectionCriterion(Job& job, std::uint8_t index, bool record) {
    // This check keeps state.criterion a valid row, which GetCriterionCode and CriterionName rely
    // on when they index the table directly.
    if (index >= kCriteria.size()) {
        return;
    }
    CURRENT_STATE& state = CurrentState(job);
    // Setting the same criterion again records nothing.
    if (state.criterion == index) {
        return;
    }
    state.criterion = index;
    if (record) {
        // Only a recorded change to something other than "Any" is remembered as the last
        // criterion.
        if (index != kCriterionIndexAny) {
            state.lastCriterion = index;
        }
        FileService().RecordMacroStatementCode(kMacroSetSelectionCriterion,
                                               {std::string(kCriteria[index].name)});
    }
}

// Translates a code to its row, for example 25 to row 5. An unknown code is ignored.
void SetSelectionCriterionByCode(Job& job, std::uint8_t code, bool record) {
    const auto found =
        std::find_if(kCriteria.begin(), kCriteria.end(),
                     [code](const SELECTION_CRITERION& c) { return c.code == code; });
    if (found != kCriteria.end()) {
        SetSelectionCriterion(job, static_cast<std::uint8_t>(found - kCriteria.begin()), record);
    }
}

// A prefix in any letter case is enough. "no" finds "Non-Orthogonals", which stands before "No
// Lead-In", so the latter needs at least "no ". Empty text matches the first row, "Any". True
// means that a row was found, even if it was current already.
bool SetSelectionCriterionByName(Job& job, std::string_view text, bool record) {
    const auto found =
        std::find_if(kCriteria.begin(), kCriteria.end(), [text](const SELECTION_CRITERION& c) {
            return StartsWithNoCase(c.name, text);
        });
    if (found == kCriteria.end()) {
        return false;
    }
    SetSelectionCriterion(job, static_cast<std::uint8_t>(found - kCriteria.begin()), record);
    return true;
}

std::uint8_t GetCriterionCode(const CURRENT_STATE& state) {
    return kCriteria[state.criterion].code;
}

std::string_view CriterionName(const CURRENT_STATE& state) {
    return kCriteria[state.criterion].name;
}

std::string LayersForInsertText(const CURRENT_STATE& state) {
    return state.insertLayersOn ? state.insertLayers.RangesText() : std::string("Active");
}

void SetLayersForInsert(Job& job, std::string_view text) {
    CURRENT_STATE& state = CurrentState(job);
    const std::string_view trimmed = TrimSpace(text);
    // Any text that begins with an A counts as "Active", the word that LayersForInsertText gives
    // back. The stored list is left in place but no longer used.
    if (!trimmed.empty() && (trimmed.front() == 'A' || trimmed.front() == 'a')) {
        state.insertLayersOn = false;
    } else {
        // The parser reads an empty list as every layer; here it means none.
        SET_OF_SMALL_INTS layers;
        if (!trimmed.empty()) {
            ParseLayerList(layers, std::string(trimmed).c_str());
        }
        state.insertLayersOn = true;
        state.insertLayers = layers;
        CurrentJobScope scope(job);
        // The listed layers are switched on because LayersForInsert drops those that are off.
        layers.ForEach([](int layer) { SetLayerFlagBits(layer, true, kLayerVisible); });
    }
    // The text is recorded as it was given, not trimmed.
    FileService().RecordMacroStatementCode(kMacroSetLayersForInsert, {std::string(text)});
}

// Only stores the list; unlike the text form it neither switches layers on nor records a
// statement.
void SetLayersForInsert(Job& job, const SET_OF_SMALL_INTS& layers) {
    CURRENT_STATE& state = CurrentState(job);
    state.insertLayersOn = true;
    state.insertLayers = layers;
}

SET_OF_SMALL_INTS LayersForInsert(Job& job) {
    const CURRENT_STATE& state = CurrentState(job);
    if (!state.insertLayersOn) {
        return GetInsertLayerRange(job);
    }
    CurrentJobScope scope(job);
    SET_OF_SMALL_INTS layers = state.insertLayers;
    // Filters a copy, so a layer that is off now returns to the result once it is switched on
    // again.
    layers.Filter(IsLayerSwitchedOn);
    return layers;
}

SET_OF_SMALL_INTS GetActiveLayers(Job& job) {
    SET_OF_SMALL_INTS layers;
    if (!job.board.allLayersMode) {
        // In single-layer mode the current layer counts as active even when it isn't shown.
        layers.Set(job.board.currentLayer, true);
        return layers;
    }
    CurrentJobScope scope(job);
    for (int layer = 1; layer <= kLastLayer; ++layer) {
        layers.Set(layer, IsLayerShown(layer));
    }
    return layers;
}

// Unlike GetActiveLayers, layers without data count here as long as they are switched on, so
// elements can be inserted on an empty layer.
SET_OF_SMALL_INTS GetInsertLayerRange(Job& job) {
    CurrentJobScope scope(job);
    SET_OF_SMALL_INTS layers;
    int last = job.board.currentLayer;
    if (job.board.allLayersMode) {
        // The range ends at the highest layer in use or the current one, whichever is greater:
        // with current layer 3 and top layers 7 and 5, layers 1 to 7 are tested.
        last = std::max({last, job.board.banks[kUnselectedBank].highestUsedLayer,
                         job.board.banks[kSelectedBank].highestUsedLayer});
        for (int layer = 1; layer <= last; ++layer) {
            layers.Set(layer, IsLayerSwitchedOn(layer));
        }
    } else {
        // If the current layer is switched off, the result is an empty set.
        layers.Set(last, IsLayerSwitchedOn(last));
    }
    return layers;
}

void SetCurrentCustomProperty(Job& job, std::string_view text) {
    CURRENT_CUSTOM_PROPERTY& current = CurrentState(job).customProperty;
    // set follows the result of the parse, so text that gives no property leaves none current.
    current.set = current.property.SetFromText(job.board.properties, text, false);
    FileService().RecordMacroStatementCode(kMacroSetCurrentCustomProperty, {std::string(text)});
}

// A list of properties comes before the single custom property. With neither, the text is "?", or
// empty when always is true.
std::string CustomPropertyText(const CURRENT_STATE& state, bool always) {
    if (!state.properties.empty()) {
        std::string text;
        for (const EL_PROP& property : state.properties) {
            if (!text.empty()) {
                text += ", ";
            }
            text += property.ToText(false);
        }
        return text;
    }
    if (!state.customProperty.set) {
        return always ? std::string() : std::string("?");
    }
    return state.customProperty.property.ToText(false);
}

// Lists the active filters in a fixed order, for example "Only L3, Only D12", and is empty when
// there are none.
std::string DescribeFilters(Job& job) {
    const CURRENT_STATE& state = CurrentState(job);
    std::vector<std::string> parts;
    if (!job.board.allLayersMode) {
        parts.push_back("Only L" + std::to_string(job.board.currentLayer));
    }
    if (!state.anyDCode) {
        parts.push_back("Only D" + std::to_string(state.dcode.number));
    }
    if (!state.anyNet) {
        CurrentJobScope scope(job);
        parts.push_back("Only net " + FormatNetWord(state.net));
    }
    if (state.criterion != kCriterionIndexAny) {
        parts.push_back("Only " + std::string(CriterionName(state)));
    }
    if (!state.anyCustomProperty) {
        parts.push_back("Only " + CustomPropertyText(state, true));
    }
    std::string text;
    for (const std::string& part : parts) {
        text += text.empty() ? part : ", " + part;
    }
    return text;
}

// Tests the same five conditions as DescribeFilters. A new filter has to be added to both, or
// FilterSuffix would drop it or print empty brackets.
bool IsUnfiltered(Job& job) {
    const CURRENT_STATE& state = CurrentState(job);
    return job.board.allLayersMode && state.anyDCode && state.anyNet && state.anyCustomProperty &&
           state.criterion == kCriterionIndexAny;
}

std::string FilterSuffix(Job& job) {
    return IsUnfiltered(job) ? std::string() : " (" + DescribeFilters(job) + ")";
}

bool PassesDCodeFilter(Job& job, const REGION& region) {
    const CURRENT_STATE& state = CurrentState(job);
    // A tool restriction overrides the D-code filter and applies to every kind. It is a D-code
    // number while the REGION holds a table index, so the number is looked up, and an index
    // outside the table fails.
    if (state.toolRestriction != 0) {
        return region.dcode < kMaxDCodes &&
               static_cast<std::int32_t>(job.board.dcodes->Record(region.dcode).number) ==
                   state.toolRestriction;
    }
    // Kinds above kArc pass whatever the current D-code is. The comparison is by index, which
    // ResolveCurrentDCode keeps in step with the number.
    return state.anyDCode || region.kind > kArc || region.dcode == state.dcode.index;
}

void MakeElementCurrent(Job& job, const ELEMENT_REC& rec) {
    CURRENT_STATE& state = CurrentState(job);
    // Other kinds leave the current D-code alone, as does an index outside the table.
    if ((rec.kind <= kArc || rec.kind == kTextBlock) && rec.dcode < kMaxDCodes &&
        job.board.dcodes->Record(rec.dcode).number != state.dcode.number) {
        state.dcode.SetIndex(*job.board.dcodes, rec.dcode);
    }
    state.net = rec.net;
    // Layer 0 or a number above 255 keeps the current layer.
    if (rec.layer != 0 && rec.layer != job.board.currentLayer && rec.layer >= 1 &&
        rec.layer <= kLastLayer) {
        job.board.currentLayer = rec.layer;
    }
    state.properties = rec.props ? *rec.props : EL_PROP_LIST{};
    if (state.properties.empty()) {
        state.customProperty = CURRENT_CUSTOM_PROPERTY{};
    } else {
        // The current property stays if it is a non-text one and the element has a property of the
        // same definition; its own value is then kept too. Otherwise the element's first property
        // becomes current.
        const bool keep = state.customProperty.set &&
                          state.customProperty.property.IsCustomPropertyNonText() &&
                          FindElProp(state.properties, [&](const EL_PROP& p) {
                              return p.definition == state.customProperty.property.definition;
                          }) != nullptr;
        if (!keep) {
            state.customProperty.set = true;
            state.customProperty.property = state.properties.front();
        }
    }
    // Comes last, so the description is built with the new current values in place.
    SetStatusText(DescribeCurrentElement(job, rec));
}

} // namespace kv::view
