// The update pass that follows every command in the running main window:
// each command's enabler and check (menus and bars share the actions) and
// the update steps of the bars' controls, with the whole
// altium-composite-drill Gerber folder loaded. The layers list joins the
// pass through CommandTable::AddControlUpdater; its refresh after a job change
// (JobChangeHooks().refreshLayerBars) is measured on its own once installed.
#include "app/document/job_change.hpp"
#include "app/document/open_document.hpp"
#include "app/ui/frame/main_frame.hpp"
#include "app/ui/frame/shell_application.hpp"
#include "bench_samples.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/reporting/reporting_state.hpp"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace kv {

namespace {

QApplication& Application() {
    static int argc = 1;
    static char name[] = "kv_bench_update_pass";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals go before a function's
    // statics, and a QApplication destroyed after them crashes.
    static QApplication* const application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

// The program with its settings in a folder of its own, the folder loaded.
class LoadedProgram {
public:
    LoadedProgram() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        setenv("HOME", folder_.c_str(), 1);
        Application();
        shell_ = std::make_unique<ShellApplication>(out_, err_);
        if (!shell_->Start({})) {
            return;
        }
        // The import's warnings go to the status bar, not to boxes nobody answers.
        SetMessageLevel(0);
        started_ = OpenDocumentFile(SampleBoardPath("altium-composite-drill/Gerber"), false);
    }
    ~LoadedProgram() {
        shell_->Exit();
        shell_.reset();
        std::filesystem::remove_all(folder_);
    }
    LoadedProgram(const LoadedProgram&) = delete;
    LoadedProgram& operator=(const LoadedProgram&) = delete;

    bool Started() const { return started_; }
    CMainFrame& Frame() { return *shell_->Frame(); }

private:
    std::string folder_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::unique_ptr<ShellApplication> shell_;
    bool started_ = false;
};

void BM_UpdatePassAfterCommand(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    LoadedProgram program;
    if (!program.Started()) {
        state.SkipWithError("the program did not start with the folder loaded");
        return;
    }
    for (auto _ : state) {
        program.Frame().Commands().UpdateEnablers();
    }
    state.counters["layers"] = HighestUsedLayer();
}
BENCHMARK(BM_UpdatePassAfterCommand)->Unit(benchmark::kMicrosecond);

void BM_LayerBarsRefresh(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    LoadedProgram program;
    if (!program.Started()) {
        state.SkipWithError("the program did not start with the folder loaded");
        return;
    }
    const auto& refresh = JobChangeHooks().refreshLayerBars;
    if (!refresh) {
        state.SkipWithError("no layers list installed");
        return;
    }
    for (auto _ : state) {
        refresh();
    }
}
BENCHMARK(BM_LayerBarsRefresh)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace kv
