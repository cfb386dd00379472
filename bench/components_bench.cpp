// A generated job of 100,000 components on 500 packages, a tenth of them in
// step-and-repeat blocks: its component records through the real job-file
// save and load, its pick-and-place file, and the caches of all components.
#include "board/elements/element_adding.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/components/component_services.hpp"
#include "camcommon/components/pick_and_place.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_table_install.hpp"
#include "platform/recording/recording_platform.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace kv {

namespace {

constexpr int kComponents = 100000;
constexpr int kPackages = 500;

const std::string kJobPath =
    (std::filesystem::temp_directory_path() / "kv-components-bench.bin").string();
const std::string kPlacePath =
    (std::filesystem::temp_directory_path() / "kv-components-bench.qxtpnp").string();

void AddComponent(int i) {
    OpenRegion({kUnselectedBank, 1 + i % 2, 0}, kComponent, 10000);
    auto* record = new COMPONENT_RECORD;
    record->component = std::make_shared<QXT::ComponentInfo>(
        static_cast<std::uint32_t>(i % kPackages), "U" + std::to_string(i),
        lPOINT{(i % 400) * 50000, (i / 400) * 50000}, (i % 4) * 90.0);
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

// Every component's drawn shape made afresh.
void BM_FillComponentCaches(benchmark::State& state) {
    MakeJob();
    for (auto _ : state) {
        const QXT::PackageList& packages = QXT::JobPackages();
        for (int layer = 1; layer <= 2; ++layer) {
            const LAYER_ENTRY& entry =
                Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
            for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                    const REGION* inner = r->kind == kStepRepeat ? r->contents->chain : r;
                    for (; inner != nullptr; inner = inner == r ? nullptr : inner->next) {
                        for (const ELEMENT_RECORD* e = inner->records;
                             inner->kind == kComponent && e != nullptr; e = e->next) {
                            const auto& info = static_cast<const COMPONENT_RECORD*>(e)->component;
                            info->InvalidateCache();
                            benchmark::DoNotOptimize(QXT::GetComponentExtent(*info, packages));
                        }
                    }
                }
            }
        }
    }
}
BENCHMARK(BM_FillComponentCaches)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
