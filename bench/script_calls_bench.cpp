// Member calls from a script's thread to the UI thread and back: a BASIC
// loop setting a cheap property of the automation object, each call a record
// posted through the event gate that the script thread waits on while the UI
// thread serves its events. Then members served in-process on the LimeSDR
// top copper (read once): SelectTrace at its straight draws' ends, the
// layer's element and D-code counts, and an option text read, written back
// and read again.
#include "app/document/option_text_members.hpp"
#include "app/document/query_members.hpp"
#include "bench_application.hpp"
#include "bench_samples.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/units.hpp"
#include "lime_layers.hpp"
#include "platform/ui/event_gate.hpp"
#include "script/automation/dispatch_object.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/basic_engine.hpp"
#include "script/basic/script_server_own_members.hpp"
#include "script/ui/queued_script_server.hpp"
#include "script/ui/ui_call_queue.hpp"
#include "view/selection/coordinate_members.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

void BM_ScriptMemberCalls(benchmark::State& state) {
    kv::BenchApplication();
    kv::platform::EventGate gate;
    kv::UiCallQueue queue(gate);
    kv::DispatchTable table(kv::ScriptServerMembers(), {});
    kv::BindScriptServerOwnMembers(table);
    kv::BasicEngineEvents events;
    events.services.createObject = [&table, &queue](std::string_view) {
        return std::make_shared<kv::QueuedScriptServer>(table, queue);
    };
    kv::BasicEngine engine(std::move(events));
    const std::string source =
        "Sub Main\n Dim CAM As New Kelvarine.Tool\n Dim i As Long\n For i = 1 To " +
        std::to_string(state.range(0)) + ": CAM.LastItemCount = i: Next\nEnd Sub\n";
    for (auto _ : state) {
        engine.RunText("*Recorded", source);
        while (engine.IsMacroActive()) {
            QCoreApplication::processEvents();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScriptMemberCalls)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The top copper layer of the LimeSDR board, read into an empty job once
// and made the only active layer; 0 when it could not be read.
int TopCopper() {
    static const int layer = [] {
        kv::InstallEngineServices();
        const std::vector<int> read = kv::ImportLimeFiles({"GTL"});
        return read.empty() ? 0 : read.front();
    }();
    if (layer != 0) {
        kv::ShowLimeLayers({layer}, false);
        kv::SetAllLayersMode(false);
        kv::SetCurrentLayer(layer);
    }
    return layer;
}

// The members these benchmarks call, in a table of their own.
kv::DispatchTable& InProcessMembers() {
    static kv::DispatchTable table = [] {
        kv::DispatchTable members(kv::ScriptServerMembers(), {});
        kv::view::BindCoordinateMembers(members);
        kv::BindQueryMembers(members);
        kv::BindOptionTextMembers(members);
        return members;
    }();
    return table;
}

kv::ScriptVariant Call(std::string_view name, int kinds, std::vector<kv::ScriptVariant> arguments) {
    kv::ScriptObjectFields fields;
    kv::DispatchTable& table = InProcessMembers();
    return table.Invoke(fields, *table.IdOfName(name), kinds, arguments);
}

bool PrepareTopCopper(benchmark::State& state) {
    if (kv::SkipWithoutSamples(state)) {
        return false;
    }
    if (TopCopper() == 0) {
        state.SkipWithError("the top copper layer could not be read");
        return false;
    }
    return true;
}

// The ends of the layer's straight draws in user units, in stored order.
std::vector<std::vector<kv::ScriptVariant>> StraightDrawCalls(int layer) {
    std::vector<std::vector<kv::ScriptVariant>> calls;
    const double perUnit = kv::UnitsPerDisplayUnit();
    const kv::LAYER_ENTRY& entry =
        kv::Board().banks[kv::kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    for (const kv::SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const kv::REGION* r = s->chain; r != nullptr; r = r->next) {
            if (r->kind != kv::kStraight) {
                continue;
            }
            for (const kv::ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                const kv::END_PTS& ends = static_cast<const kv::STRAIGHT_RECORD*>(e)->segment;
                calls.push_back({std::string("New"), ends.start.x / perUnit, ends.start.y / perUnit,
                                 ends.end.x / perUnit, ends.end.y / perUnit});
            }
        }
    }
    return calls;
}

// 10,000 calls a turn, cycling through the draws; each finds its draw.
void BM_SelectTraceAtDraws(benchmark::State& state) {
    if (!PrepareTopCopper(state)) {
        return;
    }
    const std::vector<std::vector<kv::ScriptVariant>> calls = StraightDrawCalls(TopCopper());
    if (calls.empty()) {
        state.SkipWithError("the layer has no straight draws");
        return;
    }
    std::size_t next = 0;
    std::int64_t found = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            found += Call("SelectTrace", kv::kDispatchMethod, calls[next]).ToBool() ? 1 : 0;
            next = (next + 1) % calls.size();
        }
    }
    kv::SetAllSelected(false);
    state.counters["draws"] = static_cast<double>(calls.size());
    state.counters["found"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * 10000);
}
BENCHMARK(BM_SelectTraceAtDraws)->Unit(benchmark::kMillisecond);

void BM_LayerCounts(benchmark::State& state, const char* member) {
    if (!PrepareTopCopper(state)) {
        return;
    }
    std::size_t length = 0;
    for (auto _ : state) {
        length = Call(member, kv::kDispatchMethod, {TopCopper()}).ToText().size();
    }
    state.counters["text"] = static_cast<double>(length);
}
BENCHMARK_CAPTURE(BM_LayerCounts, GetLayerElementCounts, "GetLayerElementCounts")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LayerCounts, GetDCodesElementCountsForLayer, "GetDCodesElementCountsForLayer")
    ->Unit(benchmark::kMillisecond);

// One get, put of what it gave, get again.
void BM_OptionTextRound(benchmark::State& state) {
    std::int64_t unequal = 0;
    for (auto _ : state) {
        const kv::ScriptVariant first = Call("GerberDataFormat", kv::kDispatchGet, {});
        Call("GerberDataFormat", kv::kDispatchPut, {first});
        unequal += Call("GerberDataFormat", kv::kDispatchGet, {}).ToText() != first.ToText();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["unequal"] = static_cast<double>(unequal);
}
BENCHMARK(BM_OptionTextRound);

} // namespace
