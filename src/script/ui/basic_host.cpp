#include "script/ui/basic_host.hpp"

#include "foundation/reporting/messages.hpp"
#include "macro/macro_recorder.hpp"
#include "platform/ui/event_gate.hpp"
#include "script/basic/basic_error_text.hpp"
#include "script/ui/queued_script_server.hpp"

#include <iostream>
#include <string>
#include <utility>

namespace kv {

namespace {

BasicHost* gBasicHost = nullptr;

} // namespace

BasicHost::BasicHost(platform::EventGate& gate, const DispatchTable& table)
    : gate_(gate), table_(table), queue_(gate) {}

BasicHost::~BasicHost() {
    Shutdown();
}

BasicEngine& BasicHost::SharedEngine() {
    if (!engine_) {
        BasicEngineEvents events;
        events.begin = [this] {
            gate_.Post([] { TheMacroRecorder().SetState(MacroRecorderState::Running); });
        };
        events.end = [this](BasicRunStatus status) {
            gate_.Post([status, ended = batch_.ended] {
                TheMacroRecorder().SetState(MacroRecorderState::Kept);
                if (ended) {
                    ended(status);
                }
            });
        };
        events.error = [this](const BasicErrorAlert& alert) {
            const std::string text = BasicErrorBoxText(
                alert.macroName, FormatBasicError(alert.description, alert.additional));
            gate_.Post([text, err = batch_.err] {
                if (err != nullptr) {
                    *err << text << '\n';
                } else {
                    ErrorMessageBoxText(text);
                }
            });
        };
        events.services.createObject = [this](std::string_view) {
            return std::make_shared<QueuedScriptServer>(table_, queue_);
        };
        std::ostream& out = batch_.out != nullptr ? *batch_.out : std::cout;
        events.services.debugPrint = [&out](const std::string& text) { out << text << '\n'; };
        engine_ = std::make_unique<BasicEngine>(std::move(events));
    }
    return *engine_;
}

void BasicHost::StartOrStopMacro(CMacroRecorder& recorder, bool start) {
    if (shutDown_) {
        return;
    }
    if (!start) {
        if (engine_) {
            engine_->Stop();
        }
        return;
    }
    recorder.nameOfResumeFile.clear();
    if (recorder.text.empty()) {
        SharedEngine().RunFile(recorder.macroName);
    } else {
        SharedEngine().RunText(recorder.macroName, recorder.text);
    }
}

void BasicHost::PostStart() {
    gate_.Post([] {
        if (BasicHost* host = TheBasicHost()) {
            host->StartOrStopMacro(TheMacroRecorder(), true);
        }
    });
}

void BasicHost::ResumeMacro(CMacroRecorder& recorder) {
    if (!shutDown_) {
        SharedEngine().RunFile(recorder.nameOfResumeFile);
    }
}

void BasicHost::SetBatch(BasicBatch batch) {
    batch_ = std::move(batch);
}

bool BasicHost::IsMacroActive() const {
    return engine_ && engine_->IsMacroActive();
}

void BasicHost::Shutdown() {
    shutDown_ = true;
    if (engine_) {
        engine_->Stop();
        queue_.CancelWaiting(true);
        engine_.reset();
    }
}

BasicHost* TheBasicHost() {
    return gBasicHost;
}

void SetBasicHost(BasicHost* host) {
    gBasicHost = host;
}

} // namespace kv
