#pragma once

#include "app/document/job_document.hpp"
#include "app/shell/life_steps.hpp"
#include "app/shell/program_objects.hpp"
#include "app/ui/frame/main_frame.hpp"
#include "app/ui/frame/splash_window.hpp"
#include "app/ui/frame/ui_services.hpp"
#include "foundation/reporting/status_echo.hpp"
#include "platform/ui/stop_signals.hpp"
#include "script/basic/basic_interpreter.hpp"
#include "script/ui/automation_bus.hpp"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace kv {

// The program from start-up to exit over an existing QApplication (none is
// needed for a run that ends before the window: --help, --register,
// --unregister). Owns the program-wide objects, the services, the document
// and the main frame.
class ShellApplication {
public:
    ShellApplication(std::ostream& out, std::ostream& err);
    ~ShellApplication();
    ShellApplication(const ShellApplication&) = delete;
    ShellApplication& operator=(const ShellApplication&) = delete;

    // The start-up steps over the arguments Qt left; false when a step ended
    // the run (ExitCode says how).
    bool Start(std::vector<std::string> arguments);
    // Closes the frame when still open, then the exit steps.
    void Exit();
    int ExitCode() const { return context_.exitCode; }

    ProgramObjects& Objects() { return program_; }
    JobDocument& Document() { return document_; }
    CMainFrame* Frame() { return frame_.get(); }

private:
    bool MakeFrame(LifeContext& context);
    // --automation --run: the script runs with batch messages, prints to
    // the output streams and ends the program with its status (0 ran
    // through, 1 a BASIC error, 2 stopped, 3 not a readable ".bas" file,
    // 128 + the signal's number when SIGINT or SIGTERM stopped it);
    // status and error texts go to the error stream as well.
    bool StartBatch(LifeContext& context);
    // A batch run's end: its exit status, and the program ends.
    void EndBatch(BasicRunStatus status);
    // Serves the automation objects on the session bus, when there is one.
    void StartAutomationBus();
    // The last object a client held went: a program whose window is hidden
    // (an automation start, or closed while clients held objects) ends.
    void EndWhenHidden();

    ProgramObjects program_;
    LifeContext context_;
    UiServices services_;
    // After the services: its job's layer table takes the settings' default
    // colours.
    JobDocument document_;
    std::unique_ptr<CMainFrame> frame_;
    // Goes before the frame it is centred on.
    std::unique_ptr<CSplashWnd> splash_;
    std::unique_ptr<CStatusEchoConnection> batchEcho_;
    // A batch run's stop by SIGINT or SIGTERM, and the signal that came.
    std::unique_ptr<platform::StopSignals> batchStopSignals_;
    int batchStopSignal_ = 0;
    std::unique_ptr<AutomationBus> bus_;
};

// The kelvarine program: QApplication, start-up, the event loop and exit.
int RunApplication(int argc, char** argv);

} // namespace kv
