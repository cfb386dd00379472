#pragma once

#include "app/document/job_document.hpp"
#include "app/frame/view_job_scale.hpp"
#include "app/menus/menu_model.hpp"
#include "app/menus/string_table.hpp"
#include "app/shell/app_messages.hpp"
#include "app/shell/idle_task_queue.hpp"
#include "app/ui/bars/command_tool_bar.hpp"
#include "app/ui/bars/main_frame_bars.hpp"
#include "app/ui/bars/script_list_bar.hpp"
#include "app/ui/bars/script_tool_bar.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/frame/app_message_poster.hpp"
#include "app/ui/frame/autosave.hpp"
#include "app/ui/frame/idle_step.hpp"
#include "app/update/update_check.hpp"
#include "platform/ui/qt_platform.hpp"
#include "script/ui/basic_host.hpp"
#include "view/ui/view_window.hpp"

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kv {

class RecentFileList;

// The frame's state: constructed, first shown, bar layout restored.
enum FrameState : int {
    kFrameConstructed = 0,
    kFrameShown = 1,
    kFrameLayoutRestored = 2,
};

// The program's one top-level window: menus through the command table, the
// two status panes (prompts in pane 0, results in pane 1), AutoSave, the
// private message and the idle step. Lives on the UI thread; while it exists
// it is the installed dispatcher of the private message.
class CMainFrame final : public QMainWindow, private AppMessageHandlers {
    Q_OBJECT

public:
    // Makes the menus and panes, loads the application's values from below
    // the registry root and sets run state 2. The placement lives in the
    // root's "Persistance".
    CMainFrame(platform::QtPlatform& qt, JobDocument& document, std::string registryRoot);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Restores the stored placement and shows the window.
    void ShowRestored();
    // The bars as saved for the screen's size, else their default; then
    // frame state 2.
    void RestoreBars();

    CommandTable& Commands() { return commands_; }
    AutoSaveTimer& AutoSave() { return autoSave_; }
    const platform::StatusPanes& Panes() const { return panes_; }
    int State() const { return frameState_; }
    void SetState(FrameState state) { frameState_ = state; }
    PromptState& Prompts() { return prompts_; }
    IdleSeams& Idle() { return idle_; }
    view::CZorb7View& View() { return *view_; }
    MainFrameBars& Bars() { return *bars_; }
    // The bars of the user's own buttons: Custom Scripts and Favorites.
    CustomToolBar& ScriptBar() { return *scriptBar_; }
    CustomToolBar& CommandBar() { return *commandBar_; }

    // A file name for the idle step to open.
    void SetPendingName(std::string name);
    // Runs one idle step soon; repeated requests before it runs give one.
    void RequestIdle();
    // Shows pane 0's idle prompt by the prompt rules.
    void ShowIdlePrompt();
    // The recorder's run notification: "Running macro..." while one runs.
    void ShowMacroRunPrompt(bool running);
    // While it answers true, closing the window hides it: outside programs
    // still hold automation objects.
    void SetClientsHoldObjects(std::function<bool()> holding) {
        clientsHoldObjects_ = std::move(holding);
    }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Esc while a macro runs only asks the member call under way to stop.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddCommands();
    void AddDocumentCommands();
    void InstallDocumentHooks();
    // The job extents' ticker: one batch posted per tick, none while one
    // waits to run.
    void InstallJobExtentsTicker();
    // The crosshair, the zoom and the selection also change without a
    // command (mouse, keys, scripts): the bars look again a few times a
    // second, never while a command runs.
    void InstallBarUpdateTicker();
    void RunJobExtentsSteps() override;
    void ApplyScrollPosition(int bar) override;
    bool ShowScrollBars(bool show) override;
    // The recent-file items show the list's entries; the others are hidden.
    void ShowRecentFiles();
    void ShowRecentEntries(const RecentFileList& list, int firstId);
    std::optional<std::string> AskSaveAsPath();
    // File/Open: the chosen files, one as the document, several into new layers.
    void OpenFiles();
    void SaveAs();
    void NewJob();
    void OpenPending(const std::string& name);
    void UpdateTitle();
    void RunCommand(int id) override;
    void RunKeptMacro() override;
    void SetJobTitleAfterImport(bool hasExtension) override;
    bool SetCursorPen(int index) override;
    // An empty text (a folder import has ended) brings the idle prompt back.
    void ShowStatusPrompt(const std::string& text) override;
    void SaveRegistryState();
    void ShowNavigation(bool show);

    platform::QtPlatform& qt_;
    JobDocument& document_;
    std::string registryRoot_;
    std::string placementKey_;
    CommandTable commands_;
    AutoSaveTimer autoSave_;
    platform::StatusPanes panes_;
    PromptState prompts_;
    IdleSeams idle_;
    IDLE_TASK_QUEUE idleTasks_{[this] { RequestIdle(); }};
    UpdateChecker updateCheck_{RunningAppIdentity(), registryRoot_};
    QtAppMessagePoster poster_;
    AppMessageDispatcher dispatcher_;
    view::CZorb7View* view_ = nullptr;
    // The menu bar's model, which the Favorites bar's paths are looked up in.
    MenuModel menuModel_;
    std::unique_ptr<MainFrameBars> bars_;
    std::unique_ptr<ScriptListBar> scriptList_;
    std::unique_ptr<ScriptToolBar> scriptBar_;
    std::unique_ptr<CommandToolBar> commandBar_;
    // The view's state scales with the job on a unit or resolution change.
    ViewJobScale jobScale_;
    int frameState_ = kFrameConstructed;
    bool idleQueued_ = false;
    QTimer extentsTicker_;
    QTimer barUpdateTicker_;
    BasicHost basicHost_;
    bool extentsBatchPosted_ = false;
    bool registrySaved_ = false;
    std::function<bool()> clientsHoldObjects_;
};

// The live frame; null before it is made and after it is gone.
CMainFrame* MainFrame();

// Run state at least 2, and the program runs hidden (show mode 0) or the
// frame's bar layout is restored.
bool IsMainFrameReady();

} // namespace kv
