#pragma once

#include "script/basic/basic_debugger.hpp"
#include "script/basic/basic_engine.hpp"

#include <QMainWindow>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;

namespace kv {

class CMacroRecorder;
class CodeSheet;

namespace platform {
class EventGate;
}

// The script editor: a top-level window with a sheet per open script, a
// debug pane for Debug.Print and its own engine, which runs the current
// sheet and can be held at breakpoints and stepped. The sheet "*Recorded"
// is the recorder's kept text. UI thread only.
class ScriptEditor : public QMainWindow {
public:
    // The services reach the program the way the shared engine's do;
    // Debug.Print goes to the debug pane instead.
    ScriptEditor(platform::EventGate& gate, BasicRunServices services, CMacroRecorder& recorder);
    ~ScriptEditor() override;

    // Shows the editor with the kept macro: its file, or "*Recorded".
    void ShowWithMacro();
    QAction* Action(int id) const;
    CodeSheet* CurrentSheet() const;
    int SheetCount() const;
    CodeSheet* Sheet(int index) const;
    // Opens a file, or "*Recorded", as a sheet, or shows the one open.
    void OpenSheet(const std::string& path);
    // From Run until the run's end has reached the UI thread.
    bool IsRunning() const;
    // Ends the editor's macro; nothing runs later. The engine's thread is
    // joined when the editor goes.
    void Shut();
    QPlainTextEdit& DebugPane() const { return *debugPane_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void Serve(int id);
    void UpdateItems();
    void FillFilePopup(QMenu& file);
    void FillSheetPopup(QMenu& sheets);
    void AddSheet(CodeSheet* sheet, const QString& text);
    void SheetChanged();
    bool SaveSheet(CodeSheet& sheet, bool askName);
    void CloseSheet(int index);
    void Run();
    void Step(void (BasicDebugger::*step)());
    void Held(int line);
    void Ended();
    void ShowAlert(const BasicErrorAlert& alert);
    void Find(bool ask);
    void Replace();
    void Indent(bool in);
    void SetTabWidth(int width);
    void RememberFile(const std::string& path);

    platform::EventGate& gate_;
    CMacroRecorder& recorder_;
    BasicDebugger debugger_;
    std::unique_ptr<BasicEngine> engine_;
    QTabWidget* tabs_;
    QPlainTextEdit* debugPane_;
    std::vector<QLabel*> panes_;
    std::map<int, QAction*> actions_;
    std::vector<std::string> recentFiles_;
    // The sheet whose macro runs; null when none does.
    CodeSheet* runSheet_ = nullptr;
    QString findText_;
    int tabWidth_ = 4;
    bool closeAfterRun_ = false;
    bool shut_ = false;
};

} // namespace kv
