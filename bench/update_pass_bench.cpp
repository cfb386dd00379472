// The update pass that follows every command in the running main window:
// each command's enabler and check (menus and bars share the actions) and
// the update steps of the bars' controls, with the whole
// altium-composite-drill Gerber folder loaded. The layers list joins the
// pass through CommandTable::AddControlUpdater; its refresh after a job change
// (JobChangeHooks().refreshLayerBars) is measured on its own once installed.
// With the user's two bars full (30 macro buttons, 31 menu-path buttons,
// each with an image) the pass and each bar's rebuild are measured too.
#include "app/document/job_change.hpp"
#include "app/frame/custom_button_names.hpp"
#include "app/shell/app_identity.hpp"
#include "bench_samples.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/files/registry.hpp"
#include "loaded_program.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <benchmark/benchmark.h>
#include <fstream>

namespace kv {

namespace {

void BM_UpdatePassAfterCommand(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    LoadedProgram program(SampleBoardPath("altium-composite-drill/Gerber"));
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

void SaveImage(const std::string& path) {
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(QString::fromStdString(path), "BMP");
}

// Every button of both bars, each with its image, in the store and folders
// the program starts with.
void FillCustomBars(const std::string& folder) {
    const std::string root = GetRegistryRootPath(RunningAppIdentity()) + "/Persistance/";
    const std::string macros = folder + "/macros";
    std::filesystem::create_directories(macros);
    RegWriteDword(HKEY_CURRENT_USER, root + "CustomBar1", "NumButtons", 30);
    for (int i = 1; i <= 30; ++i) {
        const std::string path = macros + "/macro" + std::to_string(i) + ".bas";
        std::ofstream(path) << "Sub Main\nEnd Sub\n";
        SaveImage(ScriptButtonBitmapPath(path));
        RegWriteString(HKEY_CURRENT_USER, root + "CustomBar1", std::to_string(i), path.c_str());
    }
    const std::string bitmaps = JoinPath({GetAppDataFolder(), "Bitmaps"}) + "/";
    std::filesystem::create_directories(bitmaps);
    RegWriteDword(HKEY_CURRENT_USER, root + "CustomBar2", "NumButtons", 31);
    for (int i = 1; i <= 31; ++i) {
        const std::string action = "View | Zoom | Step " + std::to_string(i);
        SaveImage(CommandButtonBitmapPath(bitmaps, action, i - 1));
        RegWriteString(HKEY_CURRENT_USER, root + "CustomBar2", std::to_string(i), action.c_str());
    }
}

void BM_UpdatePassWithFullCustomBars(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    LoadedProgram program(SampleBoardPath("altium-composite-drill/Gerber"), FillCustomBars);
    if (!program.Started() || program.Frame().ScriptBar().Buttons().Count() != 30) {
        state.SkipWithError("the program did not start with the folder and the full bars");
        return;
    }
    for (auto _ : state) {
        program.Frame().Commands().UpdateEnablers();
    }
}
BENCHMARK(BM_UpdatePassWithFullCustomBars)->Unit(benchmark::kMicrosecond);

// One bar's buttons made again, images read from their files.
void BM_CustomBarRebuild(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    LoadedProgram program(SampleBoardPath("altium-composite-drill/Gerber"), FillCustomBars);
    CustomToolBar& bar =
        state.range(0) == 0 ? program.Frame().ScriptBar() : program.Frame().CommandBar();
    if (bar.Buttons().Count() < 30) {
        state.SkipWithError("the bar was not filled");
        return;
    }
    for (auto _ : state) {
        bar.Refresh();
        // The buttons of the rebuild before go as the event loop would take them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetLabel(state.range(0) == 0 ? "Custom Scripts, 30" : "Favorites, 31");
}
BENCHMARK(BM_CustomBarRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LayerBarsRefresh(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    LoadedProgram program(SampleBoardPath("altium-composite-drill/Gerber"));
    if (!program.Started()) {
        state.SkipWithError("the program did not start with the folder loaded");
        return;
    }
    for (auto _ : state) {
        RefreshLayerBars();
    }
}
BENCHMARK(BM_LayerBarsRefresh)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace kv
