/*
 * Runs the program's life: start-up steps, the event loop, then exit steps, all sharing one
 * LifeContext that carries the arguments, streams and exit code. Start plugs its own actions into
 * the step list; the shell command step makes the frame and then either shows the window, leaves
 * it hidden or starts a batch script. A batch run ends through EndBatch, a hidden program through
 * EndWhenHidden when its last automation client lets go. Teardown order matters throughout,
 * because the bus, the splash and the echo reach into the frame.
 */
#include "app/ui/frame/shell_application.hpp"

#include "app/document/macro_files.hpp"
#include "app/frame/frame_options.hpp"
#include "app/shell/element_clipboard.hpp"
#include "app/shell/run_state.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/keywords.hpp"
#include "macro/macro_recorder.hpp"
#include "script/automation/script_server_table.hpp"
#include "script/ui/basic_host.hpp"

#include <QApplication>
#include <QThread>
#include <filesystem>
#include <iostream>

namespace kv {

namespace {

std::vector<std::string> Arguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return arguments;
}

// A batch run's exit status beyond 0 (the script ran through).
constexpr int kBatchBasicError = 1;
constexpr int kBatchStopped = 2;
// Covers both a path without the script extension and a file that fails to load.
constexpr int kBatchUnreadable = 3;
// The shell's convention for a program ended by a signal: 128 + its number.
constexpr int kBatchBySignal = 128;

int BatchExitCode(BasicRunStatus status) {
    switch (status) {
    case BasicRunStatus::Failed:
        return kBatchBasicError;
    case BasicRunStatus::Stopped:
        return kBatchStopped;
    case BasicRunStatus::Completed:
        break;
    }
    return 0;
}

// The last extension decides: "job.bas.txt" yields ".txt" and is refused, and a file named just
// ".bas" has no extension at all, so it is refused too.
bool IsScriptPath(const std::string& path) {
    return EqualNoCase(std::filesystem::path(path).extension().string(), ".bas");
}

// Runs that end before the window, so need no display.
bool EndsBeforeWindow(const std::vector<std::string>& arguments) {
    const CommandLine line = ParseCommandLine(arguments);
    return line.help || line.registerAssociation || line.unregisterAssociation;
}

} // namespace

// The context is built from program_, which is declared before it and so already exists. The two
// streams are not copied, so they must outlive this object.
ShellApplication::ShellApplication(std::ostream& out, std::ostream& err)
    : context_{program_, {}, {}, {}, out, err} {}

// After Exit the bus, splash and frame are already empty and their resets do nothing; after a
// failed Start this is where they go. The run state is program-wide and not a member, so it is set
// back by hand.
ShellApplication::~ShellApplication() {
    // No client call may reach the frame while it goes.
    bus_.reset();
    batchStopSignals_.reset();
    // The echo goes first: it puts back the status bar the frame installed.
    batchEcho_.reset();
    splash_.reset();
    frame_.reset();
    SetRunState(kRunStarting);
}

bool ShellApplication::Start(std::vector<std::string> arguments) {
    context_.arguments = std::move(arguments);
    StartSeams seams;
    // Start-up goes on without a bus: the step reports success even when StartAutomationBus has
    // nothing to serve on.
    seams.registerAutomationFactories = [this](LifeContext&) {
        StartAutomationBus();
        return true;
    };
    seams.shellCommand = [this](LifeContext& context) { return MakeFrame(context); };
    seams.registerClipboardFormat = [](LifeContext& context) {
        context.program.application.elementClipboardRegistered = true;
        return true;
    };
    seams.restoreBarLayout = [this](LifeContext&) {
        if (frame_) {
            frame_->RestoreBars();
        }
        return true;
    };
    const std::vector<LifeStep> steps = StartupSteps(seams);
    return RunLifeSteps(steps, context_);
}

// The frame needs the Qt platform, so without one the run ends here with exit code 1. A batch run
// returns before the window is shown, and its script path never becomes a pending document name.
bool ShellApplication::MakeFrame(LifeContext& context) {
    if (services_.Qt() == nullptr) {
        context.err << "Kelvarine needs a display for its window.\n";
        context.exitCode = 1;
        return false;
    }
    frame_ = std::make_unique<CMainFrame>(*services_.Qt(), document_,
                                          GetRegistryRootPath(context.identity));
    // Asked at call time, since the bus may have failed to start or may already be gone; both
    // count as no objects held.
    frame_->SetClientsHoldObjects([this] { return bus_ && bus_->HoldsObjects(); });
    if (context.commandLine.automation && context.commandLine.run) {
        return StartBatch(context);
    }
    // With show mode 0 the frame exists but stays hidden. The splash comes after ShowRestored
    // because it centres itself on the window's geometry.
    if (context.program.application.showMode != 0) {
        frame_->ShowRestored();
        if (FrameOptions().splashScreen) {
            splash_ = std::make_unique<CSplashWnd>(*frame_, kSplashMilliseconds);
        }
    }
    if (!context.commandLine.fileArgument.empty()) {
        frame_->SetPendingName(context.commandLine.fileArgument);
    }
    return true;
}

// A false return ends the start-up with the exit code set here. On true the script's outcome
// arrives later through EndBatch.
bool ShellApplication::StartBatch(LifeContext& context) {
    SetMessageLevel(0);
    batchEcho_ = std::make_unique<CStatusEchoConnection>(context.err);
    context.program.application.runScript = false;
    const std::string& path = context.commandLine.fileArgument;
    if (!IsScriptPath(path)) {
        context.err << "Not a BASIC script: '" << path << "'\n";
        context.exitCode = kBatchUnreadable;
        return false;
    }
    if (!LoadMacroFile(path)) {
        context.exitCode = kBatchUnreadable;
        return false;
    }
    BasicHost& host = *TheBasicHost();
    host.SetBatch(
        {&context.out, &context.err, [this](BasicRunStatus status) { EndBatch(status); }});
    batchStopSignals_ = std::make_unique<platform::StopSignals>([this](int signal) {
        // Noted before the stop is requested, so that EndBatch finds the number however soon the
        // run ends.
        batchStopSignal_ = signal;
        if (BasicHost* running = TheBasicHost()) {
            running->StartOrStopMacro(TheMacroRecorder(), false);
        }
    });
    // Comes last: the output streams, the end callback and the signal handling are in place before
    // the script can print or finish.
    host.StartOrStopMacro(TheMacroRecorder(), true);
    return true;
}

void ShellApplication::EndBatch(BasicRunStatus status) {
    context_.exitCode = BatchExitCode(status);
    // Only a run that really stopped takes the signal's status: SIGINT (2) gives 130, SIGTERM (15)
    // gives 143. A script that completes or fails although a signal came keeps its own 0 or 1.
    if (status == BasicRunStatus::Stopped && batchStopSignal_ != 0) {
        context_.err << "Script stopped\n";
        context_.exitCode = kBatchBySignal + batchStopSignal_;
    }
    // Outside the event loop (the program run in process) an exit would end
    // every later loop at once.
    if (QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(context_.exitCode);
    }
}

void ShellApplication::StartAutomationBus() {
    if (services_.Qt() == nullptr) {
        return;
    }
    bus_ = std::make_unique<AutomationBus>(services_.Qt()->gate, ScriptServerTable(),
                                           [this] { EndWhenHidden(); });
    if (!bus_->Start()) {
        bus_.reset();
    }
}

void ShellApplication::EndWhenHidden() {
    // A batch run ends through EndBatch with its own status, and a visible window still belongs to
    // the user, so neither may be ended by a client letting go.
    if (batchEcho_ || !frame_ || frame_->isVisible()) {
        return;
    }
    // Outside the event loop (the program run in process) a quit would end
    // a later loop at once.
    if (QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::quit();
    }
}

void ShellApplication::Exit() {
    if (frame_ && frame_->isVisible()) {
        frame_->close();
    }
    // Dropped after the close, which may still ask whether clients hold objects, and before the
    // exit steps, so that no client call comes in during them.
    bus_.reset();
    ExitSeams seams;
    seams.emptyClipboard = [](LifeContext&) {
        EmptyOwnClipboard();
        return true;
    };
    seams.shutDownScriptHost = [](LifeContext&) {
        if (BasicHost* host = TheBasicHost()) {
            host->Shutdown();
        }
        return true;
    };
    const std::vector<LifeStep> steps = ExitSteps(seams);
    RunLifeSteps(steps, context_);
    // The splash keeps a reference to the frame, so it goes first. Both outlast the exit steps, as
    // the frame carries a BasicHost that the shutdown step may still need.
    splash_.reset();
    frame_.reset();
}

int RunApplication(int argc, char** argv) {
    if (EndsBeforeWindow(Arguments(argc, argv))) {
        ShellApplication shell(std::cout, std::cerr);
        shell.Start(Arguments(argc, argv));
        return shell.ExitCode();
    }
    QApplication application(argc, argv);
    ShellApplication shell(std::cout, std::cerr);
    // The arguments are read a second time because QApplication takes its own options out of argc
    // and argv.
    if (!shell.Start(Arguments(argc, argv))) {
        return shell.ExitCode();
    }
    // The loop's result is the code given to exit(), so a batch status set in EndBatch becomes the
    // program's status.
    const int result = QApplication::exec();
    shell.Exit();
    return result;
}

} // namespace kv
