// A generated job of 100,000 components on 500 packages, a tenth of them in
// step-and-repeat blocks: its component records through the real job-file
// save and load, its pick-and-place file, the caches of all components (drawn
// shapes and labels), and the view's first paint of them against one of as
// many flashes, and zoomed in until they show their labels. The labels are stroked in Debian's
// simplex Hershey font, as the program's build makes its "ODB Standard" font; without it they are
// empty.
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/stroke_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/hershey_fonts.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/stroke_font_file.hpp"
#include "board/walks/board_walks.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/components/component_services.hpp"
#include "camcommon/components/pick_and_place.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_table_install.hpp"
#include "platform/recording/recording_platform.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/pixel_surface.hpp"
#include "view/render/renderer.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace kv {

namespace {

constexpr int kComponents = 100000;
constexpr int kPackages = 500;
// The flashes the components' paint is measured against.
constexpr int kFlashLayer = 3;
constexpr std::int32_t kViewSide = 2000;

const std::string kJobPath =
    (std::filesystem::temp_directory_path() / "kv-components-bench.bin").string();
const std::string kPlacePath =
    (std::filesystem::temp_directory_path() / "kv-components-bench.qxtpnp").string();

// The label font made as the program's build makes it, in a folder the
// program's text engine then reads.
void MakeLabelFont() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "kv-components-bench-fonts";
    std::filesystem::create_directories(folder);
    std::ifstream in("/usr/share/hershey-fonts/rowmans.jhf", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (const auto font = StrokeFontFromHershey(text.str())) {
        WriteStrokeFontFile((folder / "odb.fnt").string(), *font);
    }
    ProgramTextEngine().SetFontFolder(folder.string());
}

lPOINT PlaceOf(int i) {
    return {(i % 400) * 50000, (i / 400) * 50000};
}

void AddComponent(int i) {
    OpenRegion({kUnselectedBank, 1 + i % 2, 0}, kComponent, 10000);
    auto* record = new COMPONENT_RECORD;
    record->component =
        std::make_shared<QXT::ComponentInfo>(static_cast<std::uint32_t>(i % kPackages),
                                             "U" + std::to_string(i), PlaceOf(i), (i % 4) * 90.0);
    AddRecordToCurrentRegion(record);
}

// The generated job, made once in the process's job.
void MakeJob() {
    static const bool made = [] {
        static kv::platform::RecordingPlatform recording;
        InstallEngineServices();
        InstallJobTableRecords();
        InstallComponentServices();
        SetMessageLevel(0);
        MakeLabelFont();
        for (int p = 0; p < kPackages; ++p) {
            QXT::AddDefaultPackage(QXT::JobPackages(), "P" + std::to_string(p));
        }
        const int stepped = kComponents / 10;
        PushBlockLevel(SR_PTR{2, 5, 100000, 100000, {}}, 1);
        for (int i = 0; i < stepped; ++i) {
            AddComponent(i);
        }
        PopBlockLevel();
        for (int i = stepped; i < kComponents; ++i) {
            AddComponent(i);
        }
        SetLayerType(1, 148);
        SetLayerType(2, 149);
        BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 20000, 0));
        OpenRegion({kUnselectedBank, kFlashLayer, 0}, kFlash, BoardDCodes().GetDCodeIndex(10));
        for (int i = 0; i < kComponents; ++i) {
            AddFlashElement(PlaceOf(i));
        }
        SaveJobFileAll(CurrentJob(), kJobPath);
        WritePickAndPlaceFile(CurrentJob(), kPlacePath);
        return true;
    }();
    (void)made;
}

void BM_SaveComponentJob(benchmark::State& state) {
    MakeJob();
    for (auto _ : state) {
        SaveJobFileAll(CurrentJob(), kJobPath);
    }
}
BENCHMARK(BM_SaveComponentJob)->Unit(benchmark::kMillisecond);

void BM_LoadComponentJob(benchmark::State& state) {
    MakeJob();
    for (auto _ : state) {
        Job job;
        LoadJobFile(job, kJobPath, false);
    }
}
BENCHMARK(BM_LoadComponentJob)->Unit(benchmark::kMillisecond);

void BM_WritePickAndPlace(benchmark::State& state) {
    MakeJob();
    for (auto _ : state) {
        WritePickAndPlaceFile(CurrentJob(), kPlacePath);
    }
}
BENCHMARK(BM_WritePickAndPlace)->Unit(benchmark::kMillisecond);

void BM_ReadPickAndPlace(benchmark::State& state) {
    MakeJob();
    for (auto _ : state) {
        Job job;
        ReadPickAndPlaceFile(job, kPlacePath);
    }
}
BENCHMARK(BM_ReadPickAndPlace)->Unit(benchmark::kMillisecond);

// Every component's cache emptied; the callback then sees each one.
void ForEachComponentAfresh(const std::function<void(const QXT::ComponentInfo&)>& fn) {
    for (int layer = 1; layer <= 2; ++layer) {
        const LAYER_ENTRY& entry =
            Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            VisitRegionsDeep(s->chain, [&fn](REGION* region) {
                for (const ELEMENT_RECORD* e = region->records;
                     region->kind == kComponent && e != nullptr; e = e->next) {
                    const auto& info = static_cast<const COMPONENT_RECORD*>(e)->component;
                    info->InvalidateCache();
                    fn(*info);
                }
                return true;
            });
        }
    }
}

void BM_FillComponentCaches(benchmark::State& state) {
    MakeJob();
    const QXT::PackageList& packages = QXT::JobPackages();
    for (auto _ : state) {
        ForEachComponentAfresh([&packages](const QXT::ComponentInfo& component) {
            benchmark::DoNotOptimize(&QXT::GetComponentPackage(component, packages));
        });
    }
}
BENCHMARK(BM_FillComponentCaches)->Unit(benchmark::kMillisecond);

// FNV-1a over the painted pixels, shown as the benchmark's label so that the
// paints of two builds can be compared.
std::string PixelDigest(const view::PIXEL_SURFACE& surface) {
    std::uint64_t digest = 14695981039346656037ULL;
    for (const std::uint32_t pixel : surface.Pixels()) {
        digest = (digest ^ pixel) * 1099511628211ULL;
    }
    return std::to_string(digest);
}

// The layers, which alone are shown, drawn into memory in a view of the box
// (their whole extent when empty): components with their caches emptied
// first, so each paint is a first one.
void PaintLayers(benchmark::State& state, bool components, lRECT box = kEmptyRect) {
    MakeJob();
    SET_OF_SMALL_INTS layers;
    for (int layer = 1; layer <= kFlashLayer; ++layer) {
        const bool shown = components == (layer != kFlashLayer);
        layers.Set(layer, shown);
        SetLayerFlagBits(layer, shown, kLayerVisible);
    }
    view::VIEW_STATE& view = view::TheView();
    view = view::VIEW_STATE{};
    view::ResizeView(view, kViewSide, kViewSide);
    view::UpdateViewScale(view);
    view::ZoomToBox(view, box.IsInverted() ? GetLayerSetExtent(layers, true, true) : box);
    view::PIXEL_SURFACE surface(kViewSide, kViewSide);
    view::RENDERER& renderer = view::TheRenderer();
    renderer.AttachTarget(&surface);
    for (auto _ : state) {
        if (components) {
            state.PauseTiming();
            ForEachComponentAfresh([](const QXT::ComponentInfo&) {});
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(renderer.RenderLayers(CurrentJob(), true, false));
    }
    state.SetLabel(PixelDigest(surface));
    renderer.AttachTarget(nullptr);
}

void BM_FirstPaintOfComponents(benchmark::State& state) {
    PaintLayers(state, true);
}
BENCHMARK(BM_FirstPaintOfComponents)->Unit(benchmark::kMillisecond);

void BM_PaintOfAsManyFlashes(benchmark::State& state) {
    PaintLayers(state, false);
}
BENCHMARK(BM_PaintOfAsManyFlashes)->Unit(benchmark::kMillisecond);

// Zoomed in to 40 x 40 components of the block-free part, each then drawn
// with its pins and labels.
void BM_FirstPaintOfDetailedComponents(benchmark::State& state) {
    const lPOINT low = PlaceOf(kComponents / 2);
    PaintLayers(state, true, {low.x, low.y, low.x + 40 * 50000, low.y + 40 * 50000});
}
BENCHMARK(BM_FirstPaintOfDetailedComponents)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
