/*
 * Turns script files into toolbar buttons and runs them. The overrides supply what the base bar
 * asks for by button index: tip text, bitmap path, hint and run. They index buttons_ directly, so
 * the index must name an existing button. MacroRuns is the shared gate: it silences hints, refuses
 * a run and, through the command table's update pass, disables the bar. Dropped files come in
 * through the event filter, which changes buttons_ and then rebuilds the bar with Refresh.
 */
#include "app/ui/bars/script_tool_bar.hpp"

#include "app/document/macro_files.hpp"
#include "app/frame/custom_button_names.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "app/ui/dialogs/macro_load_dialog.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/messages.hpp"
#include "macro/macro_recorder.hpp"
#include "script/ui/basic_host.hpp"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QToolBar>
#include <QUrl>

namespace kv {

namespace {

bool MacroRuns() {
    return TheMacroRecorder().State() == MacroRecorderState::Running;
}

// Keeps the order of the drop and leaves out URLs that are not local files: two files and a web
// link give two paths, a web link alone gives an empty list.
std::vector<std::string> DroppedPaths(const QMimeData& data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            paths.push_back(url.toLocalFile().toStdString());
        }
    }
    return paths;
}

} // namespace

ScriptToolBar::ScriptToolBar(QToolBar& bar, CommandTable& commands, std::string registryRoot)
    : CustomToolBar(bar, commands, "CustomBar1", kCmdScriptButtonFirst, kCmdScriptButtonLast,
                    std::move(registryRoot)) {
    bar_.setAcceptDrops(true);
    bar_.installEventFilter(this);
    // The table has no call that removes an updater and the lambda holds this, so the bar object
    // must live as long as update passes run.
    commands.AddControlUpdater([this] {
        const bool enabled = !MacroRuns();
        if (bar_.isEnabled() != enabled) {
            bar_.setEnabled(enabled);
        }
    });
    // At this point virtual calls reach this class's overrides; from the base constructor they
    // would not.
    Refresh();
}

void ScriptToolBar::ShowHint(int index) {
    if (!MacroRuns()) {
        CustomToolBar::ShowHint(index);
    }
}

std::string ScriptToolBar::Tip(int index) const {
    return ScriptButtonTip(buttons_.Buttons()[static_cast<std::size_t>(index)].action);
}

void ScriptToolBar::AddDefaultButtons() {
    if (buttons_.Count() == 0) {
        buttons_.Add(JoinPath({GetExeFolder(), "Scripts", "demo.bas"}));
    }
}

std::string ScriptToolBar::PickAction(CustomBarCommand command) {
    // Set from the process's current folder at the first call and then shared by later calls,
    // because the dialog setup takes its address.
    static std::string folder = QDir::currentPath().toStdString();
    const bool adding = command == CustomBarCommand::kAdd;
    // Change needs a clicked button, and a negative clicked_ means there is none. The empty result
    // is the same one that Cancel gives.
    if (!adding && clicked_ < 0) {
        return {};
    }
    CustomFileDialogSetup setup =
        MacroFileDialogSetup(adding ? "Add To Toolbar" : "Change", &folder);
    setup.okText = adding ? "Add" : "Change";
    if (!adding) {
        setup.fileName = buttons_.Buttons()[static_cast<std::size_t>(clicked_)].action;
    }
    CCustomFileDialog dialog(setup, bar_.window());
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return {};
    }
    return dialog.Paths().front();
}

std::string ScriptToolBar::BitmapPath(int index) const {
    return ScriptButtonBitmapPath(buttons_.Buttons()[static_cast<std::size_t>(index)].action);
}

// Tests MacroRuns itself because the bar is disabled in an update pass, which may come later than
// the start of a macro.
void ScriptToolBar::Run(int index) {
    CMacroRecorder& recorder = TheMacroRecorder();
    BasicHost* host = TheBasicHost();
    if (host == nullptr || MacroRuns()) {
        return;
    }
    // The macro loaded before stays the one Macro ▸ Run runs, a recorded one
    // with its statements.
    const bool kept = recorder.State() == MacroRecorderState::Kept;
    recorder.pendingScriptPath = kept ? recorder.macroName : std::string();
    // Copied before LoadMacroFile and put back after QueueMacroFile, so the queued run works with
    // the button's file and the recorder ends with the earlier text.
    const std::string keptText = kept ? recorder.text : std::string();
    if (!LoadMacroFile(buttons_.Buttons()[static_cast<std::size_t>(index)].action)) {
        return;
    }
    host->StartOrStopMacro(recorder, true);
    recorder.QueueMacroFile();
    if (kept) {
        recorder.text = keptText;
    }
}

bool ScriptToolBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &bar_) {
        return CustomToolBar::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt's drag enter and drag move events derive from QDropEvent, so one cast serves both.
        // The test here is wider than the one at the drop: a web link passes as a URL, but its
        // drop yields no path and is left unhandled.
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        return false;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> paths = DroppedPaths(*drop->mimeData());
        if (paths.empty()) {
            return false;
        }
        drop->acceptProposedAction();
        const std::string report = DropOnScriptBar(buttons_, paths);
        buttons_.modified = true;
        // The bar is rebuilt before the report box opens, so the new buttons are there while the
        // user reads it.
        Refresh();
        InfoBoxText(report);
        return true;
    }
    default:
        return false;
    }
}

} // namespace kv
