/*
 * Selects a layer's elements and lets scripts select layers and read or set layer types.
 * SelectLayerByMode takes the whole layer and records a statement, while SelectLayerElementsOfKind
 * runs an area selection over one layer with the user's filter set aside. Both change the
 * selection of the current job and end with a redraw. Modes run from -1 to 1, and the tables of
 * keywords and statement codes are in the same order, shifted by one.
 */
#include "app/frame/layer_selection.hpp"

#include "app/document/job_change.hpp"
#include "automation/script_arguments.hpp"
#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/keywords.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/selection/area_selection.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/selection_texts.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace kv {

namespace {

// The layer's every element of a kind: the user's criterion and the
// restrictions to the current D-code, net or property are set aside for the
// pass and come back however it ends.
class OpenSelectionFilter {
public:
    // The members copy the old values before the body overwrites the flags. The criterion is saved
    // but not changed here; the caller sets it afterwards.
    explicit OpenSelectionFilter(view::CURRENT_STATE& state)
        : state_(state), criterion_(state.criterion), anyDCode_(state.anyDCode),
          anyNet_(state.anyNet), anyCustomProperty_(state.anyCustomProperty) {
        state.anyDCode = state.anyNet = state.anyCustomProperty = true;
    }
    ~OpenSelectionFilter() {
        state_.criterion = criterion_;
        state_.anyDCode = anyDCode_;
        state_.anyNet = anyNet_;
        state_.anyCustomProperty = anyCustomProperty_;
    }
    OpenSelectionFilter(const OpenSelectionFilter&) = delete;
    OpenSelectionFilter& operator=(const OpenSelectionFilter&) = delete;

private:
    // Held by reference for the destructor, so the state must outlive this object.
    view::CURRENT_STATE& state_;
    std::uint8_t criterion_;
    bool anyDCode_;
    bool anyNet_;
    bool anyCustomProperty_;
};

constexpr int kLastSelectLayer = 255;
// Modes -1, 0 and 1 in order.
constexpr std::array<std::string_view, 3> kSelectLayerModes{"Remove", "New", "Add"};
// Must keep the order of kSelectLayerModes: mode + 1 is the index, so -1 reads the Remove code.
constexpr std::array<MacroStatementCode, 3> kSelectLayerCodes{
    kMacroSelectLayerRemove, kMacroSelectLayerNew, kMacroSelectLayerAdd};

bool IsListLayer(int layer) {
    return layer >= 1 && layer <= kLastSelectLayer;
}

// Adds up the layer's counts per element kind. The layer is used as an index unchecked, so callers
// must pass a valid one.
int LayerElementCount(int layer) {
    int count = 0;
    for (const std::uint32_t n : Board().layerKindCounts[static_cast<std::size_t>(layer)]) {
        count += static_cast<int>(n);
    }
    return count;
}

void SetLayerTypeText(int layer, const std::string& text) {
    int type = ParseLayerType(text);
    // Text that is no known code or name may still be a type number. The digit test and the limit
    // of three characters come before std::stoi, so it sees at most 999 and cannot throw; the
    // number counts only if that type has an abbreviation. Any other text leaves the layer as it
    // was.
    if (type < 0 && !text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
        text.size() <= 3 && !LayerTypeAbbreviation(std::stoi(text)).empty()) {
        type = std::stoi(text);
    }
    if (type < 0) {
        return;
    }
    SetLayerType(layer, static_cast<std::uint8_t>(type));
    RefreshLayerBars();
}

} // namespace

void SelectLayerByMode(int layer, int mode) {
    // This is the number of elements on the whole layer, including those that were already
    // selected.
    const int count = LayerElementCount(layer);
    {
        // The inner block ends the busy state before the change is recorded and reported.
        const CBusyScope busy(1);
        SelectLayerElements(mode, layer);
    }
    FileService().RecordMacroStatementCode(kSelectLayerCodes[static_cast<std::size_t>(mode + 1)],
                                           {layer});
    SetStatusText(view::DescribeSelectionChange(CurrentJob(), mode, count, {}));
    Board().dataChanged = 1;
    RedrawViewIfChanged();
}

void SelectLayerElementsOfKind(int layer, std::uint8_t criterionCode) {
    Job& job = CurrentJob();
    {
        // Opened before the criterion is set, so the user's own criterion is the one saved. It
        // closes with the block, which restores the filter before the redraw.
        const OpenSelectionFilter open(view::CurrentState(job));
        view::SetSelectionCriterionByCode(job, criterionCode, false);
        view::AREA_SELECTION selection;
        selection.layers = SingleLayerSet(layer);
        const CBusyScope busy(1);
        view::SelectInArea(job, selection);
    }
    RedrawViewIfChanged();
}

void BindLayersListMembers(DispatchTable& table) {
    table.BindMember("SelectLayer", [](ScriptObjectFields&, DispatchArguments arguments) {
        const int mode = FindKeywordByPrefix(arguments[0].ToText(), kSelectLayerModes);
        const int layer = static_cast<int>(arguments[1].ToLong());
        if (mode >= 0 && IsListLayer(layer)) {
            // The keyword's position becomes the mode: "Remove" is 0 and gives -1, "Add" is 2 and
            // gives 1. An unknown keyword has a negative position and was stopped above.
            SelectLayerByMode(layer, mode - 1);
        }
        return ScriptVariant();
    });
    table.BindMember(
        "LayerType",
        [](ScriptObjectFields&, DispatchArguments arguments) {
            const int layer = static_cast<int>(arguments[0].ToLong());
            return IsListLayer(layer)
                       ? ScriptVariant(LayerTypeAbbreviation(LayerDesc(layer).cfg.type))
                       : ScriptVariant();
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            const int layer = static_cast<int>(arguments[0].ToLong());
            if (IsListLayer(layer)) {
                SetLayerTypeText(layer, arguments.back().ToText());
            }
            return ScriptVariant();
        });
}

} // namespace kv
