/*
 * Builds and runs the main window: the view, status panes, bars, menus and command table are
 * created in the constructor and joined by callbacks. User actions arrive as command ids whose
 * hooks call document or view code, while deferred work arrives through posted messages, timers
 * and idle steps. The frame goes from constructed to shown to layout restored, and together with
 * the global run state this decides when files may be opened and settings saved. Much of the
 * wiring sits in process-wide hooks that hold the frame's address, so the destructor has to undo
 * it.
 */
#include "app/ui/frame/main_frame.hpp"

#include "app/document/job_change.hpp"
#include "app/document/job_names.hpp"
#include "app/document/job_save.hpp"
#include "app/document/milestones.hpp"
#include "app/document/open_document.hpp"
#include "app/document/open_files.hpp"
#include "app/document/recent_files.hpp"
#include "app/document/sample_job.hpp"
#include "app/frame/favourites.hpp"
#include "app/frame/pads_contrast.hpp"
#include "app/menus/command_ids.hpp"
#include "app/menus/main_menu_layout.hpp"
#include "app/shell/app_messages.hpp"
#include "app/shell/companion_programs.hpp"
#include "app/shell/program_objects.hpp"
#include "app/shell/registry_settings.hpp"
#include "app/shell/run_state.hpp"
#include "app/ui/bars/bar_commands.hpp"
#include "app/ui/bars/bar_contents.hpp"
#include "app/ui/bars/bar_layout.hpp"
#include "app/ui/bars/current_bar.hpp"
#include "app/ui/bars/layers_bar.hpp"
#include "app/ui/bars/position_bar.hpp"
#include "app/ui/bars/selection_bar.hpp"
#include "app/ui/commands/app_commands.hpp"
#include "app/ui/commands/cam_parameters_commands.hpp"
#include "app/ui/commands/clipboard_commands.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/component_commands.hpp"
#include "app/ui/commands/cursor_coordinate_commands.hpp"
#include "app/ui/commands/document_layer_commands.hpp"
#include "app/ui/commands/document_option_commands.hpp"
#include "app/ui/commands/favourite_commands.hpp"
#include "app/ui/commands/frame_commands.hpp"
#include "app/ui/commands/go_to_commands.hpp"
#include "app/ui/commands/layer_boolean_commands.hpp"
#include "app/ui/commands/macro_commands.hpp"
#include "app/ui/commands/module_dispatch_commands.hpp"
#include "app/ui/commands/navigator_commands.hpp"
#include "app/ui/commands/option_toggle_commands.hpp"
#include "app/ui/commands/paint_scratch_commands.hpp"
#include "app/ui/commands/picked_point_commands.hpp"
#include "app/ui/commands/print_commands.hpp"
#include "app/ui/commands/report_commands.hpp"
#include "app/ui/commands/selection_code_commands.hpp"
#include "app/ui/commands/selection_commands.hpp"
#include "app/ui/commands/selection_document_commands.hpp"
#include "app/ui/commands/selection_editing_commands.hpp"
#include "app/ui/commands/shell_commands.hpp"
#include "app/ui/commands/tool_commands.hpp"
#include "app/ui/commands/update_commands.hpp"
#include "app/ui/commands/view_commands.hpp"
#include "app/ui/commands/view_display_commands.hpp"
#include "app/ui/commands/view_overlay_commands.hpp"
#include "app/ui/commands/view_state_commands.hpp"
#include "app/ui/commands/viewer_svg_commands.hpp"
#include "app/ui/dialogs/about_dialog.hpp"
#include "app/ui/dialogs/copper_area_dialog.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "app/ui/dialogs/open_file_dialog.hpp"
#include "app/ui/dialogs/pad_ratio_dialog.hpp"
#include "app/ui/dialogs/save_preferences_dialog.hpp"
#include "app/ui/dialogs/select_by_intersection_dialog.hpp"
#include "app/ui/dialogs/select_options_dialog.hpp"
#include "app/ui/frame/frame_placement.hpp"
#include "app/ui/frame/main_window_members.hpp"
#include "app/ui/frame/menu_bar.hpp"
#include "board/job.hpp"
#include "board/routing/routing_outlines.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/messages.hpp"
#include "macro/macro_recorder.hpp"
#include "script/automation/script_server_table.hpp"
#include "script/ui/macro_members.hpp"
#include "view/colours/render_colours.hpp"
#include "view/input/job_extents.hpp"
#include "view/input/tool_control.hpp"
#include "view/navigation/screen_metrics.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/render/renderer.hpp"
#include "view/ui/navigation_window.hpp"
#include "view/ui/navigator_windows.hpp"
#include "view/ui/screen_metrics_init.hpp"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Set near the end of the constructor and cleared in the destructor, so it is null while most of
// the frame is being built.
CMainFrame* gMainFrame = nullptr;

} // namespace

// The order of the body matters. The view exists before anything that takes *view_, the bars
// before the commands and builders that take *bars_, and the menu bar is filled before the command
// bar receives it with the menu model. The global hooks set on the way must have a matching reset
// in the destructor.
CMainFrame::CMainFrame(platform::QtPlatform& qt, JobDocument& document, std::string registryRoot)
    : qt_(qt), document_(document), registryRoot_(std::move(registryRoot)),
      placementKey_(registryRoot_ + "/Persistance"), commands_(qt.gate, this), autoSave_(document),
      poster_(qt.gate), dispatcher_(poster_, *this), basicHost_(qt.gate, ScriptServerTable()) {
    SetBasicHost(&basicHost_);
    BindMacroMembers(ScriptServerTable());
    BindLayerBooleanMembers(ScriptServerTable());
    BindSelectionEditingMembers(ScriptServerTable());
    BindSelectionWindowMembers(ScriptServerTable());
    view_ = new view::CZorb7View(this);
    BindViewDisplayMembers(ScriptServerTable(), *view_);
    BindMainWindowMembers(ScriptServerTable(), *this, *view_);
    view_->SetOpenFileHandler([](const std::string& path) { OpenDocumentFile(path); });
    setCentralWidget(view_);
    // The status panes below are sized from the character width, so the metrics must be set up
    // first.
    view::InitScreenMetrics(*this);
    panes_ = platform::AddStatusPanes(*statusBar(), view::ScreenMetrics().characterWidth);
    bars_ = std::make_unique<MainFrameBars>(*this);
    qt_.SetMainWindow(this);
    qt_.SetStatusPanes(panes_);
    AddCommands();
    AddDocumentCommands();
    BuildPositionBar(*bars_, commands_, *view_);
    SetJobScaleServices(&jobScale_);
    InstallDocumentHooks();
    InstallJobExtentsTicker();
    InstallBarUpdateTicker();
    menuModel_ = MainMenu();
    BuildMenuBar(*menuBar(), menuModel_, commands_);
    BuildCurrentBar(*bars_, commands_, *view_);
    BuildSelectionBar(*bars_, commands_, *view_);
    BuildLayersBar(*bars_, commands_, *view_);
    BuildButtonBars(*bars_, commands_, ToolbarIconSize(),
                    [] { return view::FormatGridSpacing(false); });
    scriptList_ =
        std::make_unique<ScriptListBar>(*bars_->ToolBar(BarId::kScripts), commands_, registryRoot_);
    scriptBar_ = std::make_unique<ScriptToolBar>(*bars_->ToolBar(BarId::kCustomScripts), commands_,
                                                 registryRoot_);
    commandBar_ = std::make_unique<CommandToolBar>(*bars_->ToolBar(BarId::kFavorites), commands_,
                                                   menuModel_, *menuBar(), registryRoot_);
    view_->SetCommandRoutes(PostCommandToMainFrame, SendCommandToMainFrame);
    view::InstallNavigatorWindows(*view_, PostCommandToMainFrame);
    view_->SetContextMenuSource({[this](int id) { return commands_.Find(id); },
                                 [this](const std::vector<std::string>& path) {
                                     return FindMenuByTitles(*menuBar(), path);
                                 },
                                 [this] { commands_.UpdateEnablers(); }, PostCommandToMainFrame});
    // Both change hooks are in place before the lists are loaded further down, so a change
    // reported during loading can already reach the menu.
    RecentFiles().SetChangeHook([this] { ShowRecentFiles(); });
    RecentMacros().SetChangeHook(
        [this] { ShowRecentEntries(RecentMacros(), kCmdRecentMacroFirst); });
    // The watch lives inside the mutable lambda and so keeps its contents from one idle step to
    // the next.
    idle_.rebuildRoutingOutlines = [watch = ROUTING_OUTLINE_WATCH{}]() mutable {
        return RebuildStaleRoutingOutlines(watch);
    };
    // While contrast is on, idle steps follow each other until a round over
    // every level is over; the next request starts another.
    idle_.advancePadsContrastScan = [this, scan = PADS_CONTRAST_SCAN{}]() mutable {
        const bool switchedOff = AdvancePadsContrastScan(CurrentJob(), scan);
        if (scan.roundDone) {
            scan.roundDone = false;
        } else if (view::RenderSettings().padTraceContrast) {
            RequestIdle();
        }
        // True counts as applied in RunIdleStep, which then leaves endToolWithoutSelection for
        // another step.
        return switchedOff;
    };
    idle_.endToolWithoutSelection = [] { return view::EndToolWithoutSelection(CurrentJob()); };
    idle_.runIdleTask = [this] {
        // One task is run per step, and a new step is requested while tasks remain. The queue
        // drains piece by piece, with events handled in between.
        idleTasks_.RunOne();
        if (!idleTasks_.Empty()) {
            RequestIdle();
        }
    };
    // The pump runs the same step as RequestIdle. It gets false whatever is left to do, because
    // work that needs another step asks for it through RequestIdle.
    qt_.pump.SetIdleWork([this](long) {
        RunIdleStep(document_, idle_, [this](const std::string& name) { OpenPending(name); });
        return false;
    });
    gMainFrame = this;
    // The recorder outlives the frame's use of it, so the callback goes through the global pointer
    // and checks it instead of capturing this.
    TheMacroRecorder().runNotification = [](int running) {
        if (gMainFrame != nullptr) {
            gMainFrame->ShowMacroRunPrompt(running != 0);
        }
    };
    SetAppMessageDispatcher(&dispatcher_);
    document_.New();
    UpdateTitle();
    ShowIdlePrompt();
    if (Program() != nullptr) {
        LoadRegistrySettings(*Program(), registryRoot_);
    }
    // A check queued here runs from an idle step and does not hold up construction.
    QueueUpdateCheck(idleTasks_, updateCheck_);
    RecentFiles().Load(registryRoot_);
    RecentMacros().Load(registryRoot_);
    FavouritePositions().Load(registryRoot_);
    FavouriteFolders().Load(registryRoot_);
    // Comes last because IsMainFrameReady and SaveRegistryState both compare the run state with
    // this value: until now no file counts as openable and no settings are written from a
    // half-built frame.
    SetRunState(kRunRunning);
}

// Takes back the hooks and pointers given to process-wide objects while the members they refer to
// still exist. A hook left behind would call into a destroyed frame. Any new global callback that
// captures this needs its reset here. The macro host is shut down before its global pointer is
// cleared.
CMainFrame::~CMainFrame() {
    view::RemoveNavigatorWindows();
    RemoveToolControlHooks();
    SetJobScaleServices(nullptr);
    RecentFiles().SetChangeHook({});
    RecentMacros().SetChangeHook({});
    DocumentShellHooks() = {};
    JobChangeHooks().resetJobExtents = nullptr;
    view::JobExtentsTickerHook() = nullptr;
    SetAppMessageDispatcher(nullptr);
    TheMacroRecorder().runNotification = nullptr;
    basicHost_.Shutdown();
    SetBasicHost(nullptr);
    gMainFrame = nullptr;
    qt_.pump.SetIdleWork({});
    qt_.SetStatusPanes({});
    qt_.SetMainWindow(nullptr);
}

// The three functions given to SetHooks are, in order, what the command does, whether it is
// enabled and whether it is checked; an empty one leaves that question without a callback.
// AutoSave, for example, has no enabling rule but shows a check mark while its timer runs.
void CMainFrame::AddCommands() {
    commands_.SetHooks(kCmdFileNew, {[this] { NewJob(); }, {}, {}});
    commands_.SetHooks(
        kCmdAutoSave,
        {[this] { autoSave_.Toggle(); }, {}, [this] { return autoSave_.IsRunning(); }});
    commands_.SetHooks(kCmdAutoSavePeriod, {[this] { autoSave_.AskPeriod(this); }, {}, {}});
    commands_.SetHooks(kCmdAppExit, {[this] { close(); }, {}, {}});
    AddAppCommands(commands_, this);
    AddCamParametersCommands(commands_, this);
    AddPaintScratchCommands(commands_, this);
    AddLayerBooleanCommands(commands_, this);
    AddDocumentLayerCommands(commands_, this);
    AddComponentCommands(commands_, this, *view_);
    AddSelectionEditingCommands(commands_, this);
    AddSelectionDocumentCommands(commands_, this);
    AddClipboardCommands(commands_, this);
    AddModuleDispatchCommands(commands_, this);
    AddDocumentOptionCommands(commands_);
    AddReportCommands(commands_, this);
    AddShellCommands(commands_);
    AddUpdateCommands(commands_, idleTasks_, updateCheck_, this);
    AddViewerAndSvgCommands(commands_, this);
    AddAboutCommand(commands_, this);
    commands_.SetHooks(kCmdCommunicator,
                       {[] { LaunchCompanionProgram(kCommunicatorProgram); }, {}, {}});
    commands_.SetHooks(kCmdStratavane,
                       {[] { LaunchCompanionProgram(kStratavaneProgram); }, {}, {}});
    commands_.SetHooks(kCmdFabrevue, {[] { LaunchCompanionProgram(kFabrevueProgram); }, {}, {}});
    for (const auto& [id, module] : {std::pair{kCmdAddOnCorvalent, "Corvalent"},
                                     std::pair{kCmdAddOnMistrabel, "Mistrabel_Single"},
                                     std::pair{kCmdAddOnQuintaroof, "Quintaroof"}}) {
        // The init-capture copies the pointer, since C++17 does not let a lambda capture a
        // structured binding directly. The pointer refers to a string literal and stays valid for
        // as long as the command exists.
        commands_.SetHooks(
            id, {[module = module] { LaunchAddOnModule(kAddOnProgram, module); }, {}, {}});
    }
    AddOverlayCommands(commands_, this, *view_);
    AddNavigatorCommands(commands_, *view_);
    AddViewCommands(commands_, *view_);
    AddViewDisplayCommands(commands_, this, *view_);
    AddInspectCommands(commands_, *this);
    AddSelectionCommands(commands_);
    AddSelectByIntersectionCommand(commands_, this);
    AddSelectOptionsCommand(commands_, this);
    AddPadRatioCommand(commands_, this);
    AddSelectionCodeCommands(commands_, this);
    AddCopperAreaCommand(commands_, this);
    AddMacroCommands(commands_, this);
    AddToolCommands(commands_, *view_);
    AddCursorCoordinateCommands(commands_, *view_);
    AddOptionToggleCommands(commands_, *view_, [this] { RequestIdle(); });
    AddViewStateCommands(commands_, this, *view_);
    AddGoToCommands(commands_, *view_);
    AddFrameCommands(commands_, this, *view_);
    AddFavouriteCommands(commands_, this);
    AddExtensionCommands(commands_, this);
    AddBarCommands(commands_, *bars_, *this, [this](bool show) { ShowNavigation(show); });
    ApplyJobLoadedRule(commands_);
    // Tool prompts take the frame's own ShowStatusPrompt, where an empty text brings back the idle
    // prompt.
    InstallToolControlHooks(*view_, [this](const std::string& text) { ShowStatusPrompt(text); });
}

void CMainFrame::AddDocumentCommands() {
    commands_.SetHooks(kCmdFileOpen, {[this] { OpenFiles(); }, {}, {}});
    commands_.SetHooks(kCmdFileSave, {[] { SaveDocument(); }, {}, {}});
    commands_.SetHooks(kCmdFileSaveAs, {[this] { SaveAs(); }, {}, {}});
    commands_.SetHooks(kCmdFileReload, {[] { ReloadDocument(true); }, CanReloadDocument, {}});
    commands_.SetHooks(kCmdSaveMilestone, {[] { SaveMilestone(); }, {}, {}});
    commands_.SetHooks(
        kCmdRestoreMilestone,
        {[] { RestoreMilestone(); }, [] { return !MilestoneFileName().empty(); }, {}});
    commands_.SetHooks(kCmdOpenSampleJob, {[] { OpenSampleJob(); }, {}, {}});
    commands_.SetHooks(kCmdSavePreferences, {[this] { ShowSavePreferences(this); }, {}, {}});
    AddPrintCommands(commands_, this, registryRoot_);
    for (int i = 0; i < static_cast<int>(RecentFileList::kSize); ++i) {
        const int id = kCmdRecentFileFirst + i;
        // Each slot captures its own id and index, and the enabling test reads the list anew each
        // time. With three entries, slots 0 to 2 are enabled and the later ones are not.
        commands_.SetHooks(id,
                           {[id] { OpenRecentFile(id); },
                            [i] { return i < static_cast<int>(RecentFiles().Entries().size()); },
                            {}});
    }
}

void CMainFrame::ShowRecentFiles() {
    ShowRecentEntries(RecentFiles(), kCmdRecentFileFirst);
}

// Serves the recent files and the recent macros alike; slot i belongs to command firstId + i. A
// slot without an action is skipped. Slots past the end of the list are hidden and keep their old
// text, which is replaced when they are shown again.
void CMainFrame::ShowRecentEntries(const RecentFileList& list, int firstId) {
    const std::vector<std::string>& entries = list.Entries();
    for (std::size_t i = 0; i < RecentFileList::kSize; ++i) {
        QAction* action = commands_.Find(firstId + static_cast<int>(i));
        if (action == nullptr) {
            continue;
        }
        const bool shown = i < entries.size();
        action->setVisible(shown);
        if (shown) {
            action->setText(QString::fromStdString(RecentFileMenuText(i, entries[i])));
        }
    }
}

void CMainFrame::InstallDocumentHooks() {
    DocumentHooks& hooks = DocumentShellHooks();
    hooks.readyToOpen = [] { return IsMainFrameReady(); };
    hooks.askSavePath = [this] { return AskSaveAsPath(); };
    hooks.titleChanged = [this] { UpdateTitle(); };
    // Pending names are opened by an idle step only, so setting one has to request a step or the
    // name could wait for unrelated work.
    hooks.pendingNameSet = [this] { RequestIdle(); };
}

void CMainFrame::InstallBarUpdateTicker() {
    constexpr int kBarUpdateMilliseconds = 100;
    barUpdateTicker_.setInterval(kBarUpdateMilliseconds);
    connect(&barUpdateTicker_, &QTimer::timeout, this, [this] {
        // Enabling rules are not evaluated while the window is hidden or a command holds the gate;
        // the next tick, 100 ms later, tries again.
        if (isVisible() && !qt_.gate.IsClosed()) {
            commands_.UpdateEnablers();
        }
    });
    barUpdateTicker_.start();
}

void CMainFrame::InstallJobExtentsTicker() {
    extentsTicker_.setInterval(view::kJobExtentsTick);
    connect(&extentsTicker_, &QTimer::timeout, this, [this] {
        // At most one batch message is under way. If the message waits for five ticks, the first
        // posts it and the other four find the flag set and do nothing.
        if (!std::exchange(extentsBatchPosted_, true)) {
            PostAppMessage(kMsgJobExtentsSteps, 0);
        }
    });
    // The extents code starts and stops the ticker through this hook; installing it starts
    // nothing.
    view::JobExtentsTickerHook() = [this](bool running) {
        if (running) {
            extentsTicker_.start();
        } else {
            extentsTicker_.stop();
        }
    };
    JobChangeHooks().resetJobExtents = [] { view::ResetJobExtentsPass(); };
}

void CMainFrame::RunJobExtentsSteps() {
    // Cleared before the work, so that a tick arriving during the steps can post the next batch.
    extentsBatchPosted_ = false;
    view::RunJobExtentsSteps();
}

void CMainFrame::ApplyScrollPosition(int bar) {
    // Bar 0 is the horizontal one; any other value selects the vertical one.
    view_->ApplyScrollPosition(bar == 0 ? view::kHorizontalBar : view::kVerticalBar);
}

bool CMainFrame::ShowScrollBars(bool show) {
    view_->ShowScrollBars(show);
    return true;
}

// Only asks for a path and writes nothing. It serves both Save As and the document code's
// askSavePath hook; Cancel and an accepted dialog without a path both give nullopt.
std::optional<std::string> CMainFrame::AskSaveAsPath() {
    CustomFileDialogSetup setup;
    setup.open = false;
    setup.title = "Save As";
    // A name typed without an extension is given the filter's; the overwrite
    // question is then asked about the file really written.
    setup.defaultExtension = "bin";
    setup.filter = BuildFileDialogFilter(kNoAllFiles, {{"Job Files", "bin"}});
    setup.fileName = document_.title;
    // Saving leaves the current folder where it is.
    std::string folder = QDir::currentPath().toStdString();
    setup.folder = &folder;
    CCustomFileDialog dialog(setup, this);
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return std::nullopt;
    }
    return dialog.Paths().front();
}

void CMainFrame::OpenFiles() {
    const std::vector<std::string> paths = ChooseFilesToOpen(this);
    if (!paths.empty()) {
        OpenChosenFiles(paths);
    }
}

void CMainFrame::SaveAs() {
    if (const std::optional<std::string> path = AskSaveAsPath()) {
        SaveDocumentAs(*path);
    }
}

void CMainFrame::SetJobTitleAfterImport(bool hasExtension) {
    // The qualifier picks the free function; without it the name would find this member and call
    // itself without end.
    kv::SetJobTitleAfterImport(hasExtension);
}

void CMainFrame::ShowStatusPrompt(const std::string& text) {
    if (text.empty()) {
        ShowIdlePrompt();
    } else {
        // Qualified to reach the base class version; a plain call would come back here.
        AppMessageHandlers::ShowStatusPrompt(text);
    }
}

// The overlays change pen between passes only.
bool CMainFrame::SetCursorPen(int index) {
    if (view::TheRenderer().IsRendering()) {
        return false;
    }
    view::SetCursorPenIndex(view::TheView(), index);
    return true;
}

// The geometry is applied before the window is shown, so a maximised window still has the restored
// rectangle to return to.
void CMainFrame::ShowRestored() {
    const bool maximised = RestoreFramePlacement(*this, placementKey_);
    if (maximised) {
        showMaximized();
    } else {
        show();
    }
}

void CMainFrame::RestoreBars() {
    RestoreBarLayout(*this, *bars_, registryRoot_, [this](bool show) { ShowNavigation(show); });
    // Set only after the layout is back: IsMainFrameReady waits for this state, and
    // SaveRegistryState writes the bars only in it.
    frameState_ = kFrameLayoutRestored;
}

void CMainFrame::ShowNavigation(bool show) {
    view::ShowNavigationWindow(show, true, *view_, PostCommandToMainFrame);
}

void CMainFrame::NewJob() {
    NewDocument();
    UpdateTitle();
}

void CMainFrame::UpdateTitle() {
    // The fixed name stands in when there is no program object or its product name is empty.
    const char* product = Program() != nullptr && !Program()->productName.empty()
                              ? Program()->productName.c_str()
                              : "Kelvarine";
    setWindowTitle(QString::fromStdString(document_.title) + QStringLiteral(" - ") +
                   QString::fromUtf8(product));
}

void CMainFrame::SetPendingName(std::string name) {
    document_.pendingName = std::move(name);
    RequestIdle();
}

// Requests made before the step runs are merged into one. The zero timer fires from the event
// loop, so the step never runs inside the caller, and with this as its context it is dropped if
// the frame is destroyed first.
void CMainFrame::RequestIdle() {
    if (idleQueued_) {
        return;
    }
    idleQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the step because the step may request its successor. Cleared afterwards,
        // that request would be swallowed and a chain of tasks would stall.
        idleQueued_ = false;
        RunIdleStep(document_, idle_, [this](const std::string& name) { OpenPending(name); });
    });
}

void CMainFrame::OpenPending(const std::string& name) {
    OpenDocumentFile(name);
    // The step that opened the file ran no idle task.
    if (!idleTasks_.Empty()) {
        RequestIdle();
    }
}

void CMainFrame::ShowIdlePrompt() {
    const CMacroRecorder& recorder = TheMacroRecorder();
    // A macro counts as waiting when a resume file is named and the recorder is not running; while
    // it runs, the name alone does not change the prompt.
    prompts_.macroWaitingToResume =
        recorder.State() != MacroRecorderState::Running && !recorder.nameOfResumeFile.empty();
    prompts_.overrideText = view::PointWaitPrompt();
    SetStatusPane0Text(IdlePromptText(prompts_));
}

void CMainFrame::ShowMacroRunPrompt(bool running) {
    if (running) {
        prompts_.pendingPromptId = RequestedPromptId(prompts_.pendingPromptId, true);
    } else if (prompts_.pendingPromptId == kStrRunningMacro) {
        prompts_.pendingPromptId = 0;
    }
    ShowIdlePrompt();
}

void CMainFrame::RunKeptMacro() {
    basicHost_.StartOrStopMacro(TheMacroRecorder(), true);
}

void CMainFrame::RunCommand(int id) {
    commands_.Run(id);
}

bool CMainFrame::event(QEvent* event) {
    // Prompts go to pane 0 by the prompt rules; QMainWindow would put them
    // over both panes with showMessage.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // Qt sends an empty tip when the pointer leaves an item that had one, which is the moment
        // to bring the idle prompt back.
        if (tip.isEmpty()) {
            ShowIdlePrompt();
        } else {
            SetStatusPane0Text(tip.toStdString());
        }
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::keyPressEvent(QKeyEvent* event) {
    // Escape only requests an abort; the macro is not stopped inside the key handler. With no
    // macro running the key goes on to QMainWindow as usual.
    if (event->key() == Qt::Key_Escape &&
        TheMacroRecorder().State() == MacroRecorderState::Running) {
        RequestUserAbort();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show advances the state. The frame can be hidden and shown again later, and
    // that must not take it back from layout restored.
    if (frameState_ == kFrameConstructed) {
        frameState_ = kFrameShown;
    }
}

// Runs in a fixed order: the question about unsaved changes, which can cancel the close; then the
// settings; then the test for clients. The question is skipped when the run state is already
// closing.
void CMainFrame::closeEvent(QCloseEvent* event) {
    if (GetRunState() != kRunClosing && !SaveModifiedBeforeReplacing()) {
        event->ignore();
        return;
    }
    SaveRegistryState();
    // While clients still hold objects the window is hidden instead of closed. The run state is
    // left alone, so a later close asks about changes again, but the settings are not written a
    // second time.
    if (clientsHoldObjects_ && clientsHoldObjects_()) {
        event->ignore();
        hide();
        return;
    }
    SetRunState(kRunClosing);
    QMainWindow::closeEvent(event);
}

void CMainFrame::SaveRegistryState() {
    // Writes at most once per frame, and not before the constructor has finished. The flag is set
    // ahead of the writing, so a nested call returns at once.
    if (registrySaved_ || GetRunState() < kRunRunning) {
        return;
    }
    registrySaved_ = true;
    SaveFramePlacement(*this, placementKey_);
    // Without a restored layout the bars still stand as they were built, and saving them would
    // replace the user's stored arrangement.
    if (frameState_ == kFrameLayoutRestored) {
        SaveBarLayout(*this, registryRoot_);
    }
    if (Program() != nullptr) {
        SaveRegistrySettings(*Program(), registryRoot_);
    }
}

CMainFrame* MainFrame() {
    return gMainFrame;
}

// Tells the document code whether a file can be opened now. A program whose show mode is 0 does
// not have to wait for the bar layout; otherwise the frame must exist and have passed RestoreBars.
// Either way the run state must have reached running.
bool IsMainFrameReady() {
    if (GetRunState() < kRunRunning) {
        return false;
    }
    const bool hidden = Program() != nullptr && Program()->application.showMode == 0;
    return hidden || (gMainFrame != nullptr && gMainFrame->State() == kFrameLayoutRestored);
}

} // namespace kv
