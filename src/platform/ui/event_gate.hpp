#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QEvent;

namespace kv::platform {

// Keeps the board still while a command runs or a render pass is open. While
// the gate is closed, events are still processed so that windows repaint, but
// everything that could start work on the board waits: input to windows other
// than the allowed ones (the progress window, a box the operation asked, an
// open popup), drops, close requests, quitting and the calls posted through
// Post. They are delivered in their order once the gate opens, and input that
// arrives before they are through waits behind them. Escape, Pause and
// Ctrl+Break (Ctrl+Pause on X11) meanwhile only count as abort keys.
// Lives on the UI thread and filters every event of the application.
class EventGate final : public QObject {
    Q_OBJECT

public:
    EventGate();
    ~EventGate() override;
    EventGate(const EventGate&) = delete;
    EventGate& operator=(const EventGate&) = delete;

    // Closes the gate for its lifetime; holds nest.
    class Hold {
    public:
        explicit Hold(EventGate& gate);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        EventGate& gate_;
    };

    bool IsClosed() const { return holds_ > 0; }
    std::size_t HeldCount() const { return held_.size(); }
    // A quit request waits behind the gate.
    bool QuitWaiting() const { return quitHeld_; }

    // Any thread: runs the call on the UI thread once the gate is open, after
    // the calls posted before it. What the call throws is dropped: posted
    // work reports its own errors.
    void Post(std::function<void()> call);

    // Input to this window and its children passes the closed gate.
    void AllowInputTo(QWidget* window);

    // True once for each abort key counted since the last call.
    bool TakeAbortKey();
    void DiscardAbortKeys() { abortKeys_ = 0; }

    // While set, the next key press anywhere ends the wait with its code.
    void BeginKeyWait();
    // The key code once one was pressed, else -1.
    int WaitedKey() const { return waitedKey_; }
    void EndKeyWait();

signals:
    // A key wait got its key, or quitting was asked for meanwhile.
    void keyWaitEnded();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    struct HeldEvent;

    void Release();
    bool MayPass(QObject* receiver) const;
    bool IsAbortKey(QObject* receiver, QEvent* event);
    void HoldEvent(QObject* receiver, QEvent* event);
    void Drain();
    void Deliver(HeldEvent& held);

    int holds_ = 0;
    int abortKeys_ = 0;
    bool quitHeld_ = false;
    bool drainPosted_ = false;
    bool waitingForKey_ = false;
    bool deliveringOwn_ = false;
    int waitedKey_ = -1;
    const QEvent* passing_ = nullptr;
    std::deque<std::unique_ptr<HeldEvent>> held_;
    std::vector<QPointer<QWidget>> allowed_;
};

} // namespace kv::platform
