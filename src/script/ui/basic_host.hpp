#pragma once

#include "script/basic/basic_engine.hpp"
#include "script/ui/ui_call_queue.hpp"

#include <functional>
#include <iosfwd>
#include <memory>

namespace kv {

class CMacroRecorder;
class DispatchTable;
class ScriptEditor;

namespace platform {
class EventGate;
}

// A batch run's ends: Debug.Print's lines, the error alerts, and what is
// told when the macro has ended.
struct BasicBatch {
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    std::function<void(BasicRunStatus status)> ended;
};

// The one shared BASIC engine every macro run of the program goes through
// (Macro menu, the deferred run of a kept macro, the automation members).
// Its notifications come to the UI thread through the event gate: begin and
// end set the recorder's states 4 and 3, an error shows the macro error box.
// UI thread only.
class BasicHost {
public:
    BasicHost(platform::EventGate& gate, const DispatchTable& table);
    ~BasicHost();
    BasicHost(const BasicHost&) = delete;
    BasicHost& operator=(const BasicHost&) = delete;

    // Start: the resume file name is emptied and the recorder's kept macro
    // runs, its text when it has one, else its file (the path itself).
    // Stop: a running macro ends before its next statement; no engine is
    // made for a stop.
    void StartOrStopMacro(CMacroRecorder& recorder, bool start);
    // Starts the program's kept macro once the UI thread has finished what it
    // does now (an automation call returns first).
    void PostStart();
    // Runs the recorder's resume file, which stays set.
    void ResumeMacro(CMacroRecorder& recorder);
    bool IsMacroActive() const;
    // Before the first run: the macros print to out, alert on err instead
    // of a box, and the batch is told when each has ended.
    void SetBatch(BasicBatch batch);
    // The script editor, made on first use, shown with the kept macro.
    ScriptEditor& ShowEditor(CMacroRecorder& recorder);
    // Null before the editor was first shown.
    ScriptEditor* Editor() const { return editor_.get(); }
    bool IsEditorVisible() const;
    // Stops the macros of the shared engine and the editor's, answers every
    // waiting member call, then waits for the engines' threads and closes
    // the editor; nothing runs afterwards.
    void Shutdown();

private:
    BasicEngine& SharedEngine();
    // What every engine's run gets: the automation object through the call
    // queue, Debug.Print and MsgBox.
    BasicRunServices RunServices();

    platform::EventGate& gate_;
    const DispatchTable& table_;
    UiCallQueue queue_;
    BasicBatch batch_;
    std::unique_ptr<BasicEngine> engine_;
    std::unique_ptr<ScriptEditor> editor_;
    bool shutDown_ = false;
};

// The program's host; null before the main frame installs it.
BasicHost* TheBasicHost();
void SetBasicHost(BasicHost* host);

} // namespace kv
