/*
 * Sits as an event filter on the application and queues what must wait while a hold is open.
 * eventFilter sorts each event: it lets it through, counts it as an abort key, gives it to a key
 * wait, or has HoldEvent store a copy in held_. When the last hold ends, Release posts a drain
 * event to the gate, which customEvent turns into Drain and Deliver. As delivery goes through the
 * same filter again, passing_ and deliveringOwn_ mark the gate's own deliveries, which would
 * otherwise be queued once more.
 */
#include "platform/ui/event_gate.hpp"

#include "platform/event_pump.hpp"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWindow>

namespace kv::platform {

namespace {

// Both types are addressed to the gate itself and end in customEvent. Only the first is gated; a
// drain event always gets through.
const QEvent::Type kGatedCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class GatedCallEvent final : public QEvent {
public:
    explicit GatedCallEvent(std::function<void()> call)
        : QEvent(kGatedCallEvent), call_(std::move(call)) {}

    // Swallows exceptions because they must not travel through Qt's event loop.
    void Run() const {
        try {
            call_();
        } catch (...) {
        }
    }
    // Moves the call out, so an event whose call was taken must not be run afterwards.
    std::function<void()> TakeCall() { return std::move(call_); }

private:
    std::function<void()> call_;
};

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The widget check has to come before the cast. A close sent to a child widget is not a window
// close and is never held.
bool IsWindowClose(QObject* receiver, const QEvent* event) {
    return event->type() == QEvent::Close && receiver->isWidgetType() &&
           static_cast<QWidget*>(receiver)->isWindow();
}

// Gives the first UTF-16 unit of the typed text where there is one, so a plain A key yields 97 for
// "a" and not Qt's key value 65. A key without text, such as F1, yields Qt's key value.
int KeyCodeOf(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyEnter;
    case Qt::Key_Escape:
        return KeyEscape;
    case Qt::Key_Pause:
        return (key.modifiers() & Qt::ControlModifier) != 0 ? KeyCtrlBreak : KeyPause;
    case Qt::Key_Cancel:
        return KeyCtrlBreak;
    default:
        return key.text().isEmpty() ? key.key() : static_cast<int>(key.text().at(0).unicode());
    }
}

bool IsAbortKeyCode(int code) {
    return code == KeyEscape || code == KeyPause || code == KeyCtrlBreak;
}

// Input from the window system reaches a window's QWindow before its
// widgets; a native child widget has a QWindow of its own inside it.
bool Contains(const QWidget* window, const QObject* receiver) {
    if (window == nullptr) {
        return false;
    }
    if (receiver->isWidgetType()) {
        return window == receiver || window->isAncestorOf(static_cast<const QWidget*>(receiver));
    }
    // A widget has no window handle until its native window is created; without one a QWindow
    // receiver cannot match.
    if (receiver->isWindowType() && window->windowHandle() != nullptr) {
        for (const QWindow* inner = static_cast<const QWindow*>(receiver); inner != nullptr;
             inner = inner->parent()) {
            if (inner == window->windowHandle()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// The receiver is a QPointer since it may be destroyed while the event waits. Quit and Close leave
// event null: Deliver repeats the request instead of replaying an event.
struct EventGate::HeldEvent {
    enum class Kind { Send, Close, Quit };

    Kind kind = Kind::Send;
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
    // A drop's data belongs to the drag, which ends before the drop is delivered.
    std::unique_ptr<QMimeData> mimeData;
};

EventGate::EventGate() {
    // The application object must exist before the gate is built.
    QCoreApplication::instance()->installEventFilter(this);
}

EventGate::~EventGate() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

EventGate::Hold::Hold(EventGate& gate) : gate_(gate) {
    ++gate_.holds_;
}

EventGate::Hold::~Hold() {
    gate_.Release();
}

// Posts the drain instead of draining here, since a Hold may end deep inside its owner's code. If
// a new hold closes the gate before the drain event arrives, that drain delivers nothing and the
// next last release posts another.
void EventGate::Release() {
    if (--holds_ == 0 && !held_.empty() && !drainPosted_) {
        drainPosted_ = true;
        QCoreApplication::postEvent(this, new QEvent(kDrainEvent));
    }
}

void EventGate::Post(std::function<void()> call) {
    // The event passes eventFilter on its way to the gate: it is held there, or goes straight on
    // to customEvent and runs.
    QCoreApplication::postEvent(this, new GatedCallEvent(std::move(call)));
}

void EventGate::AllowInputTo(QWidget* window) {
    std::erase_if(allowed_, [](const QPointer<QWidget>& gone) { return gone.isNull(); });
    allowed_.emplace_back(window);
}

bool EventGate::TakeAbortKey() {
    if (abortKeys_ == 0) {
        return false;
    }
    --abortKeys_;
    return true;
}

// Clears the key of an earlier wait. EndKeyWait leaves waitedKey_ alone, so the result can still
// be read after the wait has ended.
void EventGate::BeginKeyWait() {
    waitingForKey_ = true;
    waitedKey_ = -1;
}

void EventGate::EndKeyWait() {
    waitingForKey_ = false;
}

bool EventGate::MayPass(QObject* receiver) const {
    if (Contains(QApplication::activeModalWidget(), receiver) ||
        Contains(QApplication::activePopupWidget(), receiver)) {
        return true;
    }
    for (const QPointer<QWidget>& window : allowed_) {
        if (Contains(window.data(), receiver)) {
            return true;
        }
    }
    return false;
}

// Consumes the whole keystroke but counts it once: Escape held down sends a press, repeats and a
// release, and adds 1 to abortKeys_. A key meant for a window that may pass is left to that
// window.
bool EventGate::IsAbortKey(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return false;
    }
    if (!IsClosed() || MayPass(receiver)) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!IsAbortKeyCode(KeyCodeOf(*key))) {
        return false;
    }
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
        ++abortKeys_;
    }
    return true;
}

bool EventGate::eventFilter(QObject* receiver, QEvent* event) {
    if (event == passing_ ||
        (deliveringOwn_ && (event->type() == QEvent::Close || event->type() == QEvent::Quit))) {
        return false;
    }
    // Comes before the abort check, so Escape pressed during a key wait ends the wait and is not
    // counted.
    if (waitingForKey_ && event->type() == QEvent::KeyPress) {
        waitedKey_ = KeyCodeOf(*static_cast<const QKeyEvent*>(event));
        emit keyWaitEnded();
        return true;
    }
    if (IsAbortKey(receiver, event)) {
        return true;
    }
    const QEvent::Type type = event->type();
    // MayPass excuses only input and window closes. A quit or a posted call waits even while a
    // modal box is open.
    const bool gated = type == kGatedCallEvent || type == QEvent::Quit ||
                       ((IsInput(type) || IsWindowClose(receiver, event)) && !MayPass(receiver));
    // A queue that is not yet empty keeps gating after the gate has opened, so new input cannot
    // overtake older events.
    if (!gated || (!IsClosed() && held_.empty())) {
        return false;
    }
    HoldEvent(receiver, event);
    return true;
}

// The original event belongs to its sender and is gone after filtering, so the queue needs its own
// copy.
void EventGate::HoldEvent(QObject* receiver, QEvent* event) {
    auto held = std::make_unique<HeldEvent>();
    held->receiver = receiver;
    if (event->type() == QEvent::Quit) {
        held->kind = HeldEvent::Kind::Quit;
        quitHeld_ = true;
        // Ignoring the event tells the sender that the quit was not accepted; the close below is
        // refused likewise and its window stays open.
        event->ignore();
        // Without this a key wait would run on although a quit is pending.
        if (waitingForKey_) {
            emit keyWaitEnded();
        }
    } else if (event->type() == QEvent::Close) {
        held->kind = HeldEvent::Kind::Close;
        event->ignore();
    } else if (event->type() == QEvent::Drop) {
        const auto* drop = static_cast<const QDropEvent*>(event);
        held->mimeData = std::make_unique<QMimeData>();
        for (const QString& format : drop->mimeData()->formats()) {
            held->mimeData->setData(format, drop->mimeData()->data(format));
        }
        held->event =
            std::make_unique<QDropEvent>(drop->position(), drop->possibleActions(),
                                         held->mimeData.get(), drop->buttons(), drop->modifiers());
    } else if (event->type() == kGatedCallEvent) {
        // The posted event is deleted once filtered: keep its call.
        held->event =
            std::make_unique<GatedCallEvent>(static_cast<GatedCallEvent*>(event)->TakeCall());
    } else {
        // Merges a move into the one just before it for the same receiver. Move, move, press, move
        // is held as three events: the second move, the press and the last move. Looking only at
        // the back keeps moves on their side of a press.
        if (event->type() == QEvent::MouseMove && !held_.empty() &&
            held_.back()->receiver == receiver && held_.back()->event != nullptr &&
            held_.back()->event->type() == QEvent::MouseMove) {
            held_.pop_back();
        }
        held->event.reset(event->clone());
    }
    held_.push_back(std::move(held));
}

void EventGate::customEvent(QEvent* event) {
    if (event->type() == kGatedCallEvent) {
        static_cast<GatedCallEvent*>(event)->Run();
    } else if (event->type() == kDrainEvent) {
        // Cleared before draining, so that a hold taken and released by a delivered event can post
        // a fresh drain.
        drainPosted_ = false;
        Drain();
    }
}

// Tests the gate before each event, as a delivered one may close it again; the rest then stays
// queued. The entry leaves the queue before delivery because handlers can re-enter the gate and
// change held_.
void EventGate::Drain() {
    while (!IsClosed() && !held_.empty()) {
        std::unique_ptr<HeldEvent> held = std::move(held_.front());
        held_.pop_front();
        Deliver(*held);
    }
}

void EventGate::Deliver(HeldEvent& held) {
    if (held.kind == HeldEvent::Kind::Quit) {
        quitHeld_ = false;
        // Qt creates a new Quit or Close event inside these calls, so there is no pointer to
        // compare with passing_; the flag lets it through by type.
        deliveringOwn_ = true;
        QCoreApplication::quit();
        deliveringOwn_ = false;
        return;
    }
    QObject* receiver = held.receiver.data();
    if (receiver == nullptr) {
        return;
    }
    if (held.kind == HeldEvent::Kind::Close) {
        deliveringOwn_ = true;
        static_cast<QWidget*>(receiver)->close();
        deliveringOwn_ = false;
        return;
    }
    QEvent* event = held.event.get();
    if (event->type() == QEvent::Drop) {
        // Drops reach only the drag's current target, which is gone once the
        // drag has ended: hand it to the widget the drag had chosen.
        receiver->event(event);
        return;
    }
    // Deliveries can nest when a handler runs an event loop, so the outer event is put back
    // afterwards.
    const QEvent* outer = passing_;
    passing_ = event;
    QCoreApplication::sendEvent(receiver, event);
    passing_ = outer;
}

} // namespace kv::platform
