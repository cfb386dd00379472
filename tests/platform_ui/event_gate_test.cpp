/*
 * Checks what passes a closed event gate and what waits behind it. A Hold keeps the gate closed
 * for its block; within it the tests post input or calls and run PumpPending, then let
 * processEvents deliver what was held once the block has ended. Painting and input to allowed
 * windows pass at once, while other input, posted calls, drops, close and quit requests wait. The
 * window, line edit, gate and pump come from QtWindowTest.
 */
#include "platform/platform.hpp"
#include "qt_window_fixture.hpp"

#include <QDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <thread>

namespace kv {

namespace {

namespace kp = kv::platform;

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

class DropTarget : public QWidget {
public:
    DropTarget() { setAcceptDrops(true); }
    std::vector<std::string> dropped;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override {
        dropped.push_back(event->mimeData()->text().toStdString());
    }
};

using EventGateTest = QtWindowTest;

TEST_F(EventGateTest, HeldWorkWaitsForTheGateAndThenRunsInOrder) {
    std::vector<std::string> order;
    QObject::connect(edit, &QLineEdit::textChanged,
                     [&](const QString& text) { order.push_back(text.toStdString()); });
    {
        const kp::EventGate::Hold command(qt.gate);
        qt.gate.Post([&] { order.push_back("first"); });
        // The key goes through Qt's event queue and the calls around it through Post, yet all
        // three must keep one common order.
        PostKey(Qt::Key_X, Qt::NoModifier, "x");
        qt.gate.Post([&] { order.push_back("second"); });
        // True means that no quit request was met; the queue has been worked through, but the gate
        // kept all three back.
        EXPECT_TRUE(kp::Pump().PumpPending(false));
        EXPECT_TRUE(order.empty());
        EXPECT_GT(qt.gate.HeldCount(), 0u);
    }
    QCoreApplication::processEvents();

    EXPECT_EQ(order, (std::vector<std::string>{"first", "x", "second"}));
    EXPECT_EQ(qt.gate.HeldCount(), 0u);
}

TEST_F(EventGateTest, InputArrivingBeforeHeldInputIsThroughWaitsBehindIt) {
    {
        const kp::EventGate::Hold command(qt.gate);
        PostKey(Qt::Key_A, Qt::NoModifier, "a");
        kp::Pump().PumpPending(false);
    }
    // The gate is open again, but "a" has not reached the field yet. If "b" went straight through,
    // the text would be "ba".
    PostKey(Qt::Key_B, Qt::NoModifier, "b");
    QCoreApplication::processEvents();

    EXPECT_EQ(edit->text(), "ab");
}

TEST_F(EventGateTest, CallsPostedFromAnotherThreadRunOnTheUiThread) {
    std::thread::id ranOn;
    std::thread worker([&] { qt.gate.Post([&] { ranOn = std::this_thread::get_id(); }); });
    // Joining first makes sure the call is posted before the events are processed. An id that was
    // never set matches no thread, so a lost call fails the test too.
    worker.join();
    QCoreApplication::processEvents();

    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(EventGateTest, ACloseRequestWaitsUntilTheGateOpens) {
    {
        const kp::EventGate::Hold command(qt.gate);
        // The close is refused for now but remembered, and it is carried out after the block
        // without a second request.
        EXPECT_FALSE(window.close());
        kp::Pump().PumpPending(false);
        EXPECT_TRUE(window.isVisible());
    }
    QCoreApplication::processEvents();

    EXPECT_FALSE(window.isVisible());
}

TEST_F(EventGateTest, WindowsRepaintWhileTheGateIsClosed) {
    auto* canvas = new PaintCounter;
    window.setCentralWidget(canvas);
    QCoreApplication::processEvents();
    // Taken after the first events are processed, so that the paints from showing the canvas are
    // not counted as the repaint under test.
    const int before = canvas->paints;

    const kp::EventGate::Hold command(qt.gate);
    // update() only queues a paint request, so the pump has to let it through the closed gate.
    canvas->update();
    kp::Pump().PumpPending(false);

    EXPECT_GT(canvas->paints, before);
}

TEST_F(EventGateTest, InputToAnAllowedWindowPassesTheClosedGate) {
    QLineEdit progress;
    progress.show();
    qt.gate.AllowInputTo(&progress);

    const kp::EventGate::Hold command(qt.gate);
    QCoreApplication::postEvent(&progress,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c"));
    kp::Pump().PumpPending(false);

    EXPECT_EQ(progress.text(), "c");
    // The Hold is still alive here, so the allowed window's close request passes the gate as well.
    EXPECT_TRUE(progress.close());
}

// Input from the window system reaches a window's QWindow before its
// widgets: QTest sends it there.
TEST_F(EventGateTest, ADialogThatACommandOpensTakesTypingAndEscapeThroughItsWindow) {
    QDialog dialog(&window);
    auto* field = new QLineEdit(&dialog);
    field->setFocus();
    bool timedOut = false;
    // Fires inside the event loop of exec(), when the dialog is shown and has its window handle.
    // Escape then ends exec() with Rejected, while the fallback timer uses Accepted, so the two
    // endings can be told apart.
    QTimer::singleShot(0, &dialog, [&dialog] {
        QTest::keyClick(dialog.windowHandle(), Qt::Key_A);
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    });
    // Held keys would leave the dialog open for good.
    QTimer::singleShot(2000, &dialog, [&] {
        timedOut = true;
        dialog.done(QDialog::Accepted);
    });
    const kp::EventGate::Hold command(qt.gate);

    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(field->text(), "a");
}

TEST_F(EventGateTest, WindowInputPassesToAnAllowedWindowAndWaitsForTheOthers) {
    QLineEdit progress;
    progress.show();
    qt.gate.AllowInputTo(&progress);
    // Keys sent to the main window's handle go to its focus widget, so the held "m" can end up in
    // this field.
    edit->setFocus();
    {
        const kp::EventGate::Hold command(qt.gate);
        // Both keys enter at window level, where the gate has to tell the windows apart: "c"
        // arrives during the hold and "m" only after it.
        QTest::keyClick(progress.windowHandle(), Qt::Key_C);
        QTest::keyClick(window.windowHandle(), Qt::Key_M);
        kp::Pump().PumpPending(false);
        EXPECT_EQ(progress.text(), "c");
        EXPECT_EQ(edit->text(), "");
    }
    QCoreApplication::processEvents();

    EXPECT_EQ(edit->text(), "m");
    EXPECT_TRUE(progress.close());
}

TEST_F(EventGateTest, WhatAPostedCallThrowsStaysInsideTheCall) {
    bool after = false;
    // The exception must not leave processEvents, and it must not take the next posted call down
    // with it.
    qt.gate.Post([] { throw std::runtime_error("lost"); });
    qt.gate.Post([&] { after = true; });
    QCoreApplication::processEvents();

    EXPECT_TRUE(after);
}

} // namespace

} // namespace kv

namespace kv {

namespace {

TEST_F(EventGateTest, AHeldDropKeepsItsDataAfterTheDragHasEnded) {
    DropTarget target;
    target.show();
    {
        const kp::EventGate::Hold command(qt.gate);
        // The drop event carries only a pointer to this data, which is destroyed at the end of the
        // block while the drop is still held. The gate therefore has to deliver the drop with data
        // of its own.
        auto drag = std::make_unique<QMimeData>();
        drag->setText("/boards/top.gbr");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, drag.get(), Qt::LeftButton,
                              Qt::NoModifier);
        // QApplication hands a drop to the widget that accepted the drag before it, so the enter
        // event must come first. It is not held: only the drop is counted below.
        QCoreApplication::sendEvent(&target, &enter);
        QCoreApplication::postEvent(&target,
                                    new QDropEvent(QPointF(5, 5), Qt::CopyAction, drag.get(),
                                                   Qt::LeftButton, Qt::NoModifier));
        kp::Pump().PumpPending(false);
        EXPECT_TRUE(target.dropped.empty());
        EXPECT_EQ(qt.gate.HeldCount(), 1u);
    }
    QCoreApplication::processEvents();

    EXPECT_EQ(target.dropped, std::vector<std::string>{"/boards/top.gbr"});
}

TEST_F(EventGateTest, AQuitRequestEndsThePumpAndWaitsForTheGate) {
    {
        const kp::EventGate::Hold command(qt.gate);
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        // False tells the running command that the program is to quit; the request itself stays
        // with the gate until it opens.
        EXPECT_FALSE(kp::Pump().PumpPending(false));
        EXPECT_TRUE(qt.gate.QuitWaiting());
    }
    QCoreApplication::processEvents();

    EXPECT_FALSE(qt.gate.QuitWaiting());
}

TEST_F(EventGateTest, IdlePumpsRunTheIdleWorkBeforeAndAfter) {
    std::vector<long> counts;
    // The count starts at 0 and rises as long as the work returns true: 0 gives true and 1 gives
    // false, so one run records 0, 1. The expected list is two such runs.
    qt.pump.SetIdleWork([&](long count) {
        counts.push_back(count);
        return count < 1;
    });
    kp::Pump().PumpPending(true);
    kp::Pump().PumpPending(false);

    EXPECT_EQ(counts, (std::vector<long>{0, 1, 0, 1}));
}

} // namespace

} // namespace kv
