// Component validation and the Components window's texts over generated
// boards: n components of five pins on the upper component layer, a square
// pad under every pin on each of four copper layers (the validation reads the
// first), and a board outline around them all. And the reading of a Gerber
// X2 component layer of 10,000 objects.
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/components/component_services.hpp"
#include "camcommon/import/x2_components.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "camcommon/select/component_texts.hpp"
#include "camcommon/validate/component_validation.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/file/job_table_install.hpp"
#include "platform/recording/recording_platform.hpp"
#include "x2_component_text.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace kv {

namespace {

// Pins 1 to 5 sit in a row at x = -2 to 2, 1 mm apart, each 0.6 mm square, inside a body of 6 by 2
// mm centred on the origin.
constexpr const char* kFivePins = "UNITS=MM\n"
                                  "PKG P5 0 -3 -1 3 1\nRC -3 -1 6 2\n"
                                  "PIN 1\nSQ -2 0 0.6\nPIN 2\nSQ -1 0 0.6\nPIN 3\nSQ 0 0 0.6\n"
                                  "PIN 4\nSQ 1 0 0.6\nPIN 5\nSQ 2 0 0.6\n";
// The copper layers are 2 to 5: layer 1 holds the components and the outline goes on layer 2 + 4 =
// 6.
constexpr int kCopperLayers = 4;
constexpr int kPerRow = 50;

// The function-local static runs the set-up on the first call alone, so every benchmark may call
// this first. The recording platform is static too and so lives on after the lambda returns.
void InstallOnce() {
    static const bool installed = [] {
        static platform::RecordingPlatform recording;
        InstallEngineServices();
        InstallJobTableRecords();
        InstallComponentServices();
        SetMessageLevel(0);
        return true;
    }();
    (void)installed;
}

// The visible bit is OR-ed in, which keeps the layer's other state bits.
void ShowLayer(int layer, std::uint8_t type) {
    SetLayerType(layer, type);
    WritableLayerDesc(layer).cfg.state |= kLayerVisible;
}

// A job of n components, made current for its lifetime.
class GENERATED_BOARD {
public:
    // scope_ has made job_ current before this body runs, so the packages, D-codes and regions
    // below all go into the new job.
    explicit GENERATED_BOARD(int n) : scope_(job_) {
        // The package is read first because the extent and the pin centres below are looked up
        // through package index 0.
        QXT::ReadLibraryText(QXT::JobPackages(), kFivePins);
        const lRECT body =
            QXT::GetComponentExtent(QXT::ComponentInfo(0, "U", {0, 0}, 0), QXT::JobPackages());
        // Both sizes follow from the body. With an extent of 6 by 2 mm the pitch is 12 mm, leaving
        // 6 mm between neighbours, and a pad is 0.8 mm wide: larger than its 0.6 mm pin, yet 0.2
        // mm short of the next pad.
        const std::int32_t pitch = 2 * (body.maxx - body.minx);
        const std::int32_t padSide = (body.maxy - body.miny) * 2 / 5;
        BoardDCodes().SetDCodeShape(10, MakeShape(kShapeSquare, padSide, padSide));
        ShowLayer(1, 148);
        for (int copper = 0; copper < kCopperLayers; ++copper) {
            ShowLayer(2 + copper, static_cast<std::uint8_t>(copper % 2 == 0 ? 5 : 6));
        }
        for (int i = 0; i < n; ++i) {
            // Rows fill from the left: component 123 stands in column 23 of row 2.
            const lPOINT at{(i % kPerRow) * pitch, (i / kPerRow) * pitch};
            // Adding goes to the region opened last, and the flash regions below replace this one,
            // so it is opened anew for each component.
            OpenRegion({kUnselectedBank, 1, 1}, kComponent, 10000);
            auto* record = new COMPONENT_RECORD;
            record->component = std::make_shared<QXT::ComponentInfo>(
                0, (i % 2 == 0 ? "U" : "R") + std::to_string(i), at, 0);
            AddRecordToCurrentRegion(record);
            const std::vector<lPOINT> pins =
                QXT::GetComponentPinCenters(*record->component, QXT::JobPackages());
            for (int copper = 0; copper < kCopperLayers; ++copper) {
                OpenRegion({kUnselectedBank, 2 + copper, 1}, kFlash,
                           BoardDCodes().GetDCodeIndex(10));
                for (const lPOINT pin : pins) {
                    AddFlashElement(pin);
                }
            }
        }
        // Rounded up, so a part-filled row counts: 1000 components give 20 rows, 1001 give 21. The
        // outline then lies one pitch outside the first and last rows and columns; 20 rows end at
        // 19 pitches and the outline at 20.
        const int rows = (n + kPerRow - 1) / kPerRow;
        OpenRegion({kUnselectedBank, 2 + kCopperLayers, 1}, kRegionKind, 10000);
        AddRegionElement(
            NewPolyGroup(new lPOLY(lRECT{-pitch, -pitch, kPerRow * pitch, rows * pitch})));
        ShowLayer(2 + kCopperLayers, kBoardOutlineLayerType);
    }

private:
    // Declared before scope_, so the job exists when the scope takes it and is destroyed after the
    // scope has ended.
    Job job_;
    CurrentJobScope scope_;
};

void BM_ValidateComponents(benchmark::State& state) {
    InstallOnce();
    const GENERATED_BOARD board(static_cast<int>(state.range(0)));
    const QXT::COMPONENT_VALIDATION_OPTIONS options{1000, true};
    for (auto _ : state) {
        // Emptied in every round, so the count reported after the loop is that of the last
        // validation and not a running total.
        CurrentJob().markers.items.clear();
        benchmark::DoNotOptimize(QXT::ValidateComponents(CurrentJob(), options));
    }
    state.counters["markers"] = static_cast<double>(CurrentJob().markers.items.size());
}
// The sizes double to show the growth: linear work takes twice as long at each step, comparing all
// pairs four times.
BENCHMARK(BM_ValidateComponents)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

// One refresh of the Components window's two lists over 10,000 components
// and their 50,000 pads (the pads carry no names here: each is still looked at).
void BM_ComponentTexts(benchmark::State& state) {
    InstallOnce();
    const GENERATED_BOARD board(10000);
    for (auto _ : state) {
        // The board puts everything in the unselected bank, so the second call measures a bank
        // without components.
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            benchmark::DoNotOptimize(QXT::ComponentTextsOfBank(
                bank, QXT::ComponentTextMode::ByReferenceDesignator, QXT::JobPackages()));
        }
    }
}
BENCHMARK(BM_ComponentTexts)->Unit(benchmark::kMillisecond);

// 10,000 objects of 100 packages in one file, read into a fresh job.
void BM_ReadX2Components(benchmark::State& state) {
    InstallOnce();
    std::string text = X2ComponentHeader();
    for (int i = 0; i < 10000; ++i) {
        // Object 250 becomes U250 with package P50 at (500000, 20000). Each package name comes up
        // 100 times, so most objects repeat a name already met.
        text += X2ComponentObject("U" + std::to_string(i), "P" + std::to_string(i % 100),
                                  (i % 100) * 10000, (i / 100) * 10000);
    }
    text += "M02*\n";
    for (auto _ : state) {
        // A new job in every round keeps the components of one reading out of the next; making and
        // destroying it is part of the time.
        Job job;
        const CurrentJobScope scope(job);
        benchmark::DoNotOptimize(
            QXT::ReadGerberX2Components(text, "bench.gbr", 1, QXT::JobPackages()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadX2Components)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
