/*
 * Carries the main frame's private messages and menu commands from the posting code to the
 * handlers. Messages are wrapped in a call, queued on the poster and delivered later through a
 * switch on the sub-code; one that cannot be handled yet goes back with a delay. Commands take a
 * shorter way, straight to the handler. The free functions forward to one installed dispatcher,
 * which is held by pointer and not owned.
 */
#include "app/shell/app_messages.hpp"

#include "app/shell/run_state.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"

namespace kv {

namespace {

std::atomic<AppMessageDispatcher*> gDispatcher{nullptr};

int PanBarIndex(long argument) {
    return argument != 0 ? 1 : 0;
}

} // namespace

void AppMessageHandlers::ShowStatusPrompt(const std::string& text) {
    SetStatusPane0Text(text);
}

AppMessageDispatcher::AppMessageDispatcher(IAppMessagePoster& poster, AppMessageHandlers& handlers)
    : poster_(poster), handlers_(handlers) {}

void AppMessageDispatcher::Post(int subCode, long argument) {
    // The exchange sets the flag and reads its old value in one step, so of two threads posting a
    // pan for the same bar only one queues it. Other sub-codes never touch the flags.
    if (subCode == kMsgPanToScrollBar && panPending_[PanBarIndex(argument)].exchange(true)) {
        return;
    }
    Enqueue({subCode, argument, nullptr});
}

void AppMessageDispatcher::PostText(int subCode, std::string text) {
    Enqueue({subCode, 0, std::make_shared<const std::string>(std::move(text))});
}

void AppMessageDispatcher::PostCommand(int id) {
    // Commands bypass Deliver: they are neither held back during start-up nor retried.
    poster_.Queue([this, id] { handlers_.RunCommand(id); });
}

void AppMessageDispatcher::SendCommand(int id) {
    handlers_.RunCommand(id);
}

void AppMessageDispatcher::Enqueue(Message message) {
    // The queued call keeps a bare this, so the dispatcher has to outlive the calls it has queued.
    poster_.Queue([this, message = std::move(message)] { Deliver(message); });
}

void AppMessageDispatcher::Retry(Message message) {
    poster_.QueueAfter(kAppMessageRetry,
                       [this, message = std::move(message)] { Deliver(message); });
}

void AppMessageDispatcher::Deliver(const Message& message) {
    // The run state is tested first, so no handler is entered during start-up. A pan delayed here
    // keeps its pending flag, and further pans of that bar go on being dropped until it is
    // handled.
    if (GetRunState() == kRunStarting || !Handle(message)) {
        Retry(message);
    }
}

bool AppMessageDispatcher::Handle(const Message& message) {
    switch (message.subCode) {
    case kMsgJobTitle:
        handlers_.SetJobTitleAfterImport(message.argument == 1);
        return true;
    case kMsgInitialUpdate:
        handlers_.InitialUpdate();
        return true;
    case kMsgRunKeptMacro:
        handlers_.RunKeptMacro();
        return true;
    case kMsgJobExtentsSteps:
        handlers_.RunJobExtentsSteps();
        return true;
    case kMsgPanToScrollBar: {
        const int bar = PanBarIndex(message.argument);
        // Cleared before the handler reads the position: a scroll arriving while it runs then
        // queues a fresh pan. Clearing afterwards could lose that last movement.
        panPending_[bar].store(false);
        handlers_.ApplyScrollPosition(bar);
        return true;
    }
    case kMsgShowScrollBars:
        return handlers_.ShowScrollBars(message.argument != 0);
    case kMsgCursorPen:
        return handlers_.SetCursorPen(static_cast<int>(message.argument));
    case kMsgNothing:
        return true;
    case kMsgStatusText:
        handlers_.ShowStatusPrompt(message.text ? *message.text : std::string());
        return true;
    default:
        // Kept as the program has always spelt it.
        ReportError(kErrSystemError, "Unknnown user message");
        // True means done, so an unknown sub-code is reported once and not retried every 300 ms.
        return true;
    }
}

void SetAppMessageDispatcher(AppMessageDispatcher* dispatcher) {
    gDispatcher.store(dispatcher);
}

void PostAppMessage(int subCode, long argument) {
    if (AppMessageDispatcher* dispatcher = gDispatcher.load()) {
        dispatcher->Post(subCode, argument);
    }
}

void PostAppMessageText(int subCode, std::string text) {
    if (AppMessageDispatcher* dispatcher = gDispatcher.load()) {
        dispatcher->PostText(subCode, std::move(text));
    }
}

void PostCommandToMainFrame(int id) {
    if (AppMessageDispatcher* dispatcher = gDispatcher.load()) {
        dispatcher->PostCommand(id);
    }
}

void SendCommandToMainFrame(int id) {
    if (AppMessageDispatcher* dispatcher = gDispatcher.load()) {
        dispatcher->SendCommand(id);
    }
}

} // namespace kv
