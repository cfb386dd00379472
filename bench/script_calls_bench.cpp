// Member calls from a script's thread to the UI thread and back: a BASIC
// loop setting a cheap property of the automation object, each call a record
// posted through the event gate that the script thread waits on while the UI
// thread serves its events.
#include "bench_application.hpp"
#include "platform/ui/event_gate.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/basic_engine.hpp"
#include "script/basic/script_server_own_members.hpp"
#include "script/ui/queued_script_server.hpp"
#include "script/ui/ui_call_queue.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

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

} // namespace
