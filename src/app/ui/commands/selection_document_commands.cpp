/*
 * Runs the commands that act on the whole selection or build one by a test. A handler asks its
 * values in a dialog, usually straight into the shared SelectionCommandValues so that the next
 * opening offers them again, and then calls the document or view function that does the work.
 * Searches provided by other subsystems are reached through function slots, and their commands are
 * enabled only while the slot is filled. Registration only stores handlers and enablers; the job
 * and the selection are looked up when a command runs.
 */
#include "app/ui/commands/selection_document_commands.hpp"

#include "app/document/layer_commands.hpp"
#include "app/document/selection_commands.hpp"
#include "app/document/selection_properties.hpp"
#include "app/document/selection_tests.hpp"
#include "app/frame/frame_options.hpp"
#include "app/frame/selection_all.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "app/ui/dialogs/align_selection_dialog.hpp"
#include "app/ui/dialogs/layer_pickers.hpp"
#include "app/ui/dialogs/picker_dialogs.hpp"
#include "board/elements/selection_summary.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "foundation/ui/two_value_dialogs.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/crosshair_move.hpp"
#include "view/selection/selection_transfer.hpp"

#include <functional>
#include <span>
#include <string>

namespace kv {

namespace {

constexpr const char* kSecondMustBeLarger = "Second value must be larger";

// Used when the whole selection lies on one layer, so several target layers can be ticked at once.
// A single target goes through the ordinary transfer, while several go through the
// replicate-to-each call and are reported with a count.
void ReplicateToChosenLayers(int source, QWidget* parent) {
    SET_OF_SMALL_INTS chosen;
    chosen.Set(FirstEmptyLayerFrom(source), true);
    bool boardLayers = false;
    CLayersChooseDialog dialog("Replicate Selection To Layers", &chosen, &boardLayers, parent);
    // OK with no layer ticked is treated like Cancel, so the code below can rely on at least one
    // target.
    if (dialog.exec() != QDialog::Accepted || !chosen.HasAny()) {
        return;
    }
    if (!chosen.HasSeveral()) {
        view::TransferSelection(view::kTransferReplicate, chosen.First());
        return;
    }
    // Counted before replicating, so the message gives the number of elements selected at the
    // start, whatever the copying does to the selection. Three elements sent to two layers are
    // reported as 3, not 6.
    KindCounts counts{};
    CountSelectedByKind(counts);
    const int selected = static_cast<int>(SumSixCounts(counts));
    view::ReplicateSelectionToEach(chosen);
    ShowCountMessage(selected, "element",
                     ("replicated to " + FormatLayerSetText(chosen, false)).c_str(), false);
}

// Only a replicate whose sources are exactly one layer gets the multi-layer list. A transfer, or a
// selection spread over several layers, asks for one destination, and the title's "and up" tells
// the user that further layers follow from there.
void TransferOrReplicate(bool replicate, QWidget* parent) {
    const SET_OF_SMALL_INTS sources = view::LayersWithSelectedElements();
    if (replicate && sources.HasAny() && !sources.HasSeveral()) {
        ReplicateToChosenLayers(sources.First(), parent);
        return;
    }
    const std::string title =
        std::string(replicate ? "Replicate" : "Transfer") + " Selection To Layer (and up)";
    // The layer commands' destination: both remember one layer.
    int& destination = LayerCommandMemory().destinationLayer;
    // The filter accepts every layer, so the destination may be any layer, used or not. The dialog
    // gets the address of the remembered destination, which makes the last choice the next
    // default.
    CPickLayerDlg dialog(title, "", SET_OF_SMALL_INTS([](int) { return true; }, 0), &destination,
                         parent);
    if (dialog.exec() == QDialog::Accepted) {
        view::TransferSelection(replicate ? view::kTransferReplicate : view::kTransferToLayers,
                                destination);
    }
}

// OK starts the align tool with the chosen mode; Cancel ends the tool in use.
void AlignSelectedElements(QWidget* parent) {
    // A reference to the stored mode, not a copy: what the dialog writes through it is both the
    // mode the tool starts with and the one offered next time.
    std::uint8_t& mode = SelectionCommandValues().alignMode;
    CAlignSelDlg dialog(mode, parent);
    if (dialog.exec() == QDialog::Accepted) {
        view::StartTool(CurrentJob(), view::kToolAlignSelection, mode);
    } else {
        view::StartTool(CurrentJob(), view::kNoTool, 0);
    }
}

// The menu command and the script member both come through here, so both record the same macro
// statement before the window opens.
void ShowSelectionProperties() {
    FileService().RecordMacroStatementCode(kMacroViewSelectionProperties, {});
    ShowTextModeless("Selection Properties", SelectionPropertiesText(CurrentJob()));
}

void MoveCursorToSelectionCentre() {
    const lRECT box = view::SelectedElementsBox();
    view::VIEW_STATE& view = view::TheView();
    // With the option on, the view is zoomed to the selection's box and the crosshair is left
    // alone; with it off, only the crosshair moves, to the middle of that box, given in database
    // coordinates.
    if (FrameOptions().zoomOnSelectionCentre) {
        SetStatusText("");
        view::ZoomToRect(view, box, 1, false);
        return;
    }
    const lPOINT centre = box.Centre();
    view::MoveCrosshair(view, centre.x, centre.y, view::CrosshairPoint::Database);
}

// A length in database units, or -1 when the dialog was cancelled.
double AskLengthValue(const char* title, DIM_UNITS& value, QWidget* parent) {
    CDialogDim dialog(title, &value, false, parent);
    // Callers take any negative result as cancelled, so a typed length of 0 still counts as an
    // answer and reaches the selection.
    return dialog.exec() == QDialog::Accepted ? double(value.ToDatabaseSize()) : -1;
}

// The size tests of one side of the aperture against one value.
struct SIZE_COMMAND {
    int id = 0;
    const char* title = nullptr;
    // Points at the member of the shared command values that this command's dialog edits. This
    // lets one function serve four commands while each remembers its own limit.
    DIM_UNITS SELECTION_COMMAND_VALUES::*value = nullptr;
    std::uint32_t kinds = 0;
    bool larger = false;
};

void RunSizeCommand(const SIZE_COMMAND& command, QWidget* parent) {
    const double limit =
        AskLengthValue(command.title, SelectionCommandValues().*command.value, parent);
    if (limit < 0) {
        return;
    }
    SelectByApertureSize(CurrentJob(), command.kinds, [&command, limit](const APERTURE_SIZE& size) {
        // Both tests are strict and look at the side most likely to pass, so one side is enough.
        // With a limit of 100, a 120 by 40 aperture is picked by the larger test through its 120
        // and by the smaller test through its 40, while a 100 by 100 one is picked by neither.
        return command.larger ? size.larger > limit : size.smaller < limit;
    });
}

void SelectPadsInSizeRange(QWidget* parent) {
    SELECTION_COMMAND_VALUES& values = SelectionCommandValues();
    CDialogTwoDims dialog("Range of Sizes", "Low:", &values.sizeLow, "High:", &values.sizeHigh,
                          [](const DIM_UNITS& low, const DIM_UNITS& high) {
                              // An empty string accepts the pair and any other text is the
                              // refusal. Equal values pass, which allows a search for one exact
                              // size despite the wording of the message.
                              return high.ToDatabaseSize() < low.ToDatabaseSize()
                                         ? std::string(kSecondMustBeLarger)
                                         : std::string();
                          });
    // The flags are passed along because QWidget::setParent with a parent alone clears the window
    // flags, which would embed the dialog in the parent instead of keeping it a window of its own.
    dialog.setParent(parent, dialog.windowFlags());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const double low = values.sizeLow.ToDatabaseSize();
    const double high = values.sizeHigh.ToDatabaseSize();
    SelectByApertureSize(CurrentJob(), kTestFlashes, [low, high](const APERTURE_SIZE& size) {
        // Both sides must lie in the range, ends included. For 10 to 20, a 10 by 20 pad is
        // selected but a 10 by 21 pad is not, unlike the one-sided tests, where a single side
        // decides.
        return low <= size.smaller && size.smaller <= high;
    });
}

void SelectShorterTraces(QWidget* parent) {
    const double limit =
        AskLengthValue("Shorter Than", SelectionCommandValues().shorterThan, parent);
    if (limit >= 0) {
        SelectTracesShorterThan(CurrentJob(), limit);
    }
}

// The area typed with its units; a value not above 0 or without known
// units is refused.
bool AskArea(const char* title, AREA_UNITS& area) {
    std::string text = area.Format();
    if (!AskText(title, text)) {
        return false;
    }
    // Parsed into a separate value, so a cancelled or refused entry leaves the remembered area as
    // it was.
    const AREA_UNITS typed(text);
    // Written as a negated comparison so that a NaN is refused too, since NaN > 0 is false.
    // Negative units mark text whose unit was not recognised; both cases share one message.
    if (!(typed.value > 0) || typed.units < 0) {
        ErrorBoxText("Must be larger than 0");
        return false;
    }
    area = typed;
    return true;
}

void SelectSmallArea() {
    AREA_UNITS& limit = SelectionCommandValues().smallArea;
    if (AskArea("Area Smaller Than", limit)) {
        SelectAreaSmallerThan(CurrentJob(), limit.ToDatabase());
    }
}

void SelectAreaRange(QWidget* parent) {
    SELECTION_COMMAND_VALUES& values = SelectionCommandValues();
    CDialogTwoAreas dialog("Range of Areas", "Low:", "High:", &values.areaLow, &values.areaHigh,
                           [](const AREA_UNITS& low, const AREA_UNITS& high) {
                               // Compared after conversion to database units, because the two
                               // areas can be typed in different units and their bare numbers
                               // would then not be comparable.
                               return low.ToDatabase() > high.ToDatabase()
                                          ? std::string(kSecondMustBeLarger)
                                          : std::string();
                           });
    dialog.setParent(parent, dialog.windowFlags());
    if (dialog.exec() == QDialog::Accepted) {
        SelectAreaInRange(CurrentJob(), values.areaLow.ToDatabase(), values.areaHigh.ToDatabase());
    }
}

void ShowSearchCount(int count) {
    // A negative count means there is no result to report and leaves the status line untouched; 0
    // is a real result and is shown.
    if (count >= 0) {
        SetStatusText(CountText(count, "element", "selected", false));
    }
}

void SelectApproximateDuplicates(QWidget* parent) {
    const double tolerance =
        AskLengthValue("Tolerance", SelectionCommandValues().duplicateTolerance, parent);
    if (tolerance >= 0) {
        // A tolerance of 0 makes the same call as the exact duplicates command.
        ShowSearchCount(SelectDuplicates(CurrentJob(), static_cast<std::int32_t>(tolerance)));
    }
}

void SelectPadsWithPlatedHoles(QWidget* parent) {
    // A local copy that starts at the current layer, so the pick is not remembered and the current
    // layer does not change. Only layers that are shown are offered.
    int layer = CurrentLayer();
    CPickLayerDlg dialog("Layer In Which To Select",
                         "Layer will be checked vs plated drill and via layers",
                         SET_OF_SMALL_INTS(IsLayerShown, 0), &layer, parent);
    if (dialog.exec() == QDialog::Accepted) {
        // The call needs the slot to be filled, which is the condition the command's enabler
        // tests.
        SelectionSearchSeams().selectPadsWithPlatedHoles(layer);
    }
}

void SelectOffCenterPads(QWidget* parent) {
    SET_OF_SMALL_INTS layers;
    CLayersListDialog dialog(
        &layers, kListAllLayers, "Pick Two Layers To Compare", 0,
        "A pad will be selected if it overlaps a pad in the other layer but has a different center",
        [](const SET_OF_SMALL_INTS& picked) {
            // Exactly two layers are required because the code after the dialog reads the first
            // layer and the one following it, and nothing else.
            if (picked.Count() == 2) {
                return true;
            }
            ErrorBoxText("You need to pick two layers");
            return false;
        },
        parent);
    if (dialog.exec() == QDialog::Accepted) {
        // Starts on the first picked layer and is stepped on to the other. With layers 3 and 7
        // picked, second goes from 3 to 7 and the search gets 3 and 7.
        int second = layers.First();
        layers.Next(second);
        SelectionSearchSeams().selectOffCenterPads(layers.First(), second);
    }
}

// Enabled while the board holds a layer and, for a search of a later
// subsystem, while that search exists.
std::function<bool()> JobLoadedWith(const std::function<bool()>& searchPresent) {
    // The slot test is copied into the enabler and evaluated at each call, so the answer follows
    // the present state. It is asked only if some layer holds elements.
    return [searchPresent] { return AnyLayerHoldsElements() && searchPresent(); };
}

void AddSelectByTestCommands(CommandTable& commands, QWidget* parent) {
    const SIZE_COMMAND sizeCommands[] = {
        {kCmdSelectPadsLargerThan, "One Dimension Larger Than",
         &SELECTION_COMMAND_VALUES::padLargerThan, kTestFlashes, true},
        {kCmdSelectPadsSmallerThan, "One Dimension Smaller Than",
         &SELECTION_COMMAND_VALUES::padSmallerThan, kTestFlashes, false},
        {kCmdSelectTracesLargerThan, "Aperture Diam Larger Than",
         &SELECTION_COMMAND_VALUES::apertureLargerThan, kTestDraws, true},
        {kCmdSelectTracesSmallerThan, "Aperture Diam Smaller Than",
         &SELECTION_COMMAND_VALUES::apertureSmallerThan, kTestDraws, false},
    };
    for (const SIZE_COMMAND& command : sizeCommands) {
        // Each handler keeps its own copy of the table row, because the array is local and is gone
        // by the time a command runs.
        commands.SetHooks(
            command.id,
            {[command, parent] { RunSizeCommand(command, parent); }, AnyLayerHoldsElements, {}});
    }
    const std::pair<int, std::function<void()>> others[] = {
        {kCmdSelectPadsInSizeRange, [parent] { SelectPadsInSizeRange(parent); }},
        {kCmdSelectTracesShorterThan, [parent] { SelectShorterTraces(parent); }},
        {kCmdSelectSmallArea, SelectSmallArea},
        {kCmdSelectAreaInRange, [parent] { SelectAreaRange(parent); }},
        {kCmdSelectScratchElements, [] { SelectScratchElements(CurrentJob()); }},
        {kCmdSelectSelfIntersecting, [] { SelectSelfIntersectingPolygons(CurrentJob()); }},
    };
    // The handlers are copied into the hooks, so this local list may end with the function. All
    // six share one enabler, as none of them depends on a search slot.
    for (const auto& [id, handler] : others) {
        commands.SetHooks(id, {handler, AnyLayerHoldsElements, {}});
    }
}

void AddSearchSeamCommands(CommandTable& commands, QWidget* parent) {
    // Kept as a reference rather than a copy, so the enablers below look at the live slots, and a
    // search filled in after registration enables its command without registering again.
    const SELECTION_SEARCH_SEAMS& seams = SelectionSearchSeams();
    commands.SetHooks(kCmdSelectDuplicates,
                      {[] { ShowSearchCount(SelectDuplicates(CurrentJob(), 0)); },
                       JobLoadedWith([&seams] { return bool(seams.selectDuplicates); }),
                       {}});
    // Shares its slot with the exact duplicates command, so the two are enabled and disabled
    // together.
    commands.SetHooks(kCmdSelectApproximateDuplicates,
                      {[parent] { SelectApproximateDuplicates(parent); },
                       JobLoadedWith([&seams] { return bool(seams.selectDuplicates); }),
                       {}});
    commands.SetHooks(kCmdSelectCovered,
                      {[] { ShowSearchCount(SelectCoveredElements(CurrentJob())); },
                       JobLoadedWith([&seams] { return bool(seams.selectCovered); }),
                       {}});
    commands.SetHooks(kCmdSelectPadsWithPlatedHoles,
                      {[parent] { SelectPadsWithPlatedHoles(parent); },
                       JobLoadedWith([&seams] { return bool(seams.selectPadsWithPlatedHoles); }),
                       {}});
    commands.SetHooks(kCmdSelectOffCenterPads,
                      {[parent] { SelectOffCenterPads(parent); },
                       JobLoadedWith([&seams] { return bool(seams.selectOffCenterPads); }),
                       {}});
}

} // namespace

void DeleteSelectionAsking(QWidget* parent) {
    SELECTION_COMMAND_VALUES& values = SelectionCommandValues();
    if (values.confirmDelete) {
        const int answer = AskYesNoDontAskAgain(
            "Selected elements in visible layers will be deleted.\nAre you sure?", parent);
        // Both don't-ask-again answers clear the option, the No one included. After that answer
        // this deletion is aborted, but the next one goes ahead without a question, so the order
        // matters: the option is cleared before the early return below.
        if (answer == kDontAskNoAndStop || answer == kDontAskYesAndStop) {
            values.confirmDelete = false;
        }
        if (answer == kDontAskNo || answer == kDontAskNoAndStop) {
            SetStatusAborted();
            return;
        }
    }
    DeleteSelection(CurrentJob());
}

void AddSelectionDocumentCommands(CommandTable& commands, QWidget* parent) {
    // These six commands need a selection and nothing more. The By Test commands added afterwards
    // create a selection, so they depend on the board holding elements instead.
    commands.SetHooks(kCmdDeleteSelection,
                      {[parent] { DeleteSelectionAsking(parent); }, SelectionExists, {}});
    commands.SetHooks(kCmdTransferSelection,
                      {[parent] { TransferOrReplicate(false, parent); }, SelectionExists, {}});
    commands.SetHooks(kCmdReplicateSelection,
                      {[parent] { TransferOrReplicate(true, parent); }, SelectionExists, {}});
    commands.SetHooks(kCmdAlignSelection,
                      {[parent] { AlignSelectedElements(parent); }, SelectionExists, {}});
    commands.SetHooks(kCmdSelectionProperties, {ShowSelectionProperties, SelectionExists, {}});
    commands.SetHooks(kCmdCursorToSelectionCentre,
                      {MoveCursorToSelectionCentre, SelectionExists, {}});
    AddSelectByTestCommands(commands, parent);
    AddSearchSeamCommands(commands, parent);
}

void BindSelectionWindowMembers(DispatchTable& table) {
    // The member takes no notice of its arguments and returns an empty variant, as the window is
    // its only result.
    table.BindMember("ViewSelectionProperties",
                     [](ScriptObjectFields&, std::span<const ScriptVariant>) {
                         ShowSelectionProperties();
                         return ScriptVariant();
                     });
}

} // namespace kv
