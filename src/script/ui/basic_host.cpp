/*
 * Keeps one BASIC engine, made at the first start, and links its script side to the UI thread in
 * both directions. Events from the engine are posted on the event gate, where they move the
 * recorder between Running and Kept or show an error; member calls and message boxes from a script
 * go through the call queue and bring back an answer. A run takes its macro from the recorder. The
 * batch's output stream is picked when an engine's services are made, so SetBatch has to come
 * before that. Shutdown blocks new runs before it takes the engines down.
 */
#include "script/ui/basic_host.hpp"

#include "foundation/reporting/messages.hpp"
#include "macro/macro_recorder.hpp"
#include "platform/message_boxes.hpp"
#include "platform/platform.hpp"
#include "platform/ui/event_gate.hpp"
#include "script/basic/basic_builtins.hpp"
#include "script/basic/basic_error_text.hpp"
#include "script/ui/queued_script_server.hpp"
#include "script/ui/script_editor.hpp"

#include <cstdint>
#include <iostream>
#include <string>
#include <utility>

namespace kv {

namespace {

BasicHost* gBasicHost = nullptr;

// MsgBox's button sets the platform's boxes have, and its icon bits.
constexpr int kMsgBoxYesNoCancel = 3;
constexpr int kMsgBoxYesNo = 4;
constexpr int kMsgBoxButtonSetMask = 7;
constexpr int kMsgBoxIconMask = 0x70;
constexpr int kMsgBoxCritical = 16;
constexpr int kMsgBoxExclamation = 48;
constexpr int kMsgBoxInformation = 64;
constexpr int kMsgBoxAnswerYes = 6;
constexpr int kMsgBoxAnswerNo = 7;
constexpr int kMsgBoxAnswerCancel = 2;

// The icon bits are compared as one value and not bit by bit, since 48 contains the bit of 16: 48
// + 4 masks to 48 and gives Exclamation, 16 + 3 masks to 16 and gives Error. A value without a
// case, such as 32, shows no icon.
platform::BoxIcon MsgBoxIcon(int buttons) {
    switch (buttons & kMsgBoxIconMask) {
    case kMsgBoxCritical:
        return platform::BoxIcon::Error;
    case kMsgBoxExclamation:
        return platform::BoxIcon::Exclamation;
    case kMsgBoxInformation:
        return platform::BoxIcon::Information;
    default:
        return platform::BoxIcon::None;
    }
}

// UI thread: the box, answered by BASIC's value. A set the platform has no
// box for shows its text with OK and answers its default button.
int ShowMsgBox(const std::string& text, int buttons, const std::string& title) {
    platform::BoxRequest request;
    request.icon = MsgBoxIcon(buttons);
    request.caption = title;
    request.text = text;
    // The low three bits are the button set: 52 & 7 is 4, a Yes/No box.
    const int set = buttons & kMsgBoxButtonSetMask;
    if (set == kMsgBoxYesNoCancel || set == kMsgBoxYesNo) {
        request.buttons =
            set == kMsgBoxYesNo ? platform::BoxButtons::YesNo : platform::BoxButtons::YesNoCancel;
        const int preset = MsgBoxDefaultAnswer(buttons);
        request.defaultAnswer = preset == kMsgBoxAnswerYes  ? platform::BoxAnswer::Yes
                                : preset == kMsgBoxAnswerNo ? platform::BoxAnswer::No
                                                            : platform::BoxAnswer::Cancel;
    }
    switch (platform::Boxes().Show(request)) {
    case platform::BoxAnswer::Yes:
        return kMsgBoxAnswerYes;
    case platform::BoxAnswer::No:
        return kMsgBoxAnswerNo;
    case platform::BoxAnswer::Cancel:
        return kMsgBoxAnswerCancel;
    // An OK box ends here, so it gives BASIC the same number as a batch run would.
    default:
        return MsgBoxDefaultAnswer(buttons);
    }
}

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
            // The callback is copied into the posted call, and the recorder is back at Kept before
            // it is told, so it sees the state after the run.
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
        events.services = RunServices();
        engine_ = std::make_unique<BasicEngine>(std::move(events));
    }
    return *engine_;
}

BasicRunServices BasicHost::RunServices() {
    BasicRunServices services;
    // The requested name is not looked at: each call gets a new server over the same table and
    // queue, and both must outlive it.
    services.createObject = [this](std::string_view) {
        return std::make_shared<QueuedScriptServer>(table_, queue_);
    };
    std::ostream& out = batch_.out != nullptr ? *batch_.out : std::cout;
    services.debugPrint = [&out](const std::string& text) { out << text << '\n'; };
    services.messageBox = [this, &out](const std::string& text, int buttons,
                                       const std::string& title) {
        // A batch run prints the text and takes the default button at once, without going to the
        // UI thread.
        if (batch_.out != nullptr) {
            out << text << '\n';
            return MsgBoxDefaultAnswer(buttons);
        }
        const ScriptVariant answer = queue_.Call(
            [&] { return ScriptVariant(std::int32_t{ShowMsgBox(text, buttons, title)}); });
        // An Empty answer carries no button number, so the default button's value stands in for
        // it.
        return answer.IsEmpty() ? MsgBoxDefaultAnswer(buttons) : answer.ToLong();
    };
    return services;
}

ScriptEditor& BasicHost::ShowEditor(CMacroRecorder& recorder) {
    if (!editor_) {
        editor_ = std::make_unique<ScriptEditor>(gate_, RunServices(), recorder);
    }
    editor_->ShowWithMacro();
    return *editor_;
}

bool BasicHost::IsEditorVisible() const {
    return editor_ && editor_->isVisible();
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
    // The host is looked up when the posted call runs, not now, because it may have been taken out
    // by then.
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
    // Set first, so that a start or resume arriving from here on cannot make the engine again.
    shutDown_ = true;
    if (engine_) {
        engine_->Stop();
    }
    if (editor_) {
        editor_->Shut();
    }
    // A script thread may be waiting for the UI thread, which is busy here. Its call must be
    // answered before the engines are released, or waiting for their threads would not end.
    queue_.CancelWaiting(true);
    engine_.reset();
    editor_.reset();
}

BasicHost* TheBasicHost() {
    return gBasicHost;
}

void SetBasicHost(BasicHost* host) {
    gBasicHost = host;
}

} // namespace kv
