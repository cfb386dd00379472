#include "platform/platform.hpp"
#include "qt_window_fixture.hpp"

#include <QPainter>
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

using EventGateTest = QtWindowTest;

TEST_F(EventGateTest, HeldWorkWaitsForTheGateAndThenRunsInOrder) {
    std::vector<std::string> order;
    QObject::connect(edit, &QLineEdit::textChanged,
                     [&](const QString& text) { order.push_back(text.toStdString()); });
    {
        const kp::EventGate::Hold command(qt.gate);
        qt.gate.Post([&] { order.push_back("first"); });
        PostKey(Qt::Key_X, Qt::NoModifier, "x");
        qt.gate.Post([&] { order.push_back("second"); });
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
    PostKey(Qt::Key_B, Qt::NoModifier, "b");
    QCoreApplication::processEvents();

    EXPECT_EQ(edit->text(), "ab");
}

TEST_F(EventGateTest, CallsPostedFromAnotherThreadRunOnTheUiThread) {
    std::thread::id ranOn;
    std::thread worker([&] { qt.gate.Post([&] { ranOn = std::this_thread::get_id(); }); });
    worker.join();
    QCoreApplication::processEvents();

    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(EventGateTest, ACloseRequestWaitsUntilTheGateOpens) {
    {
        const kp::EventGate::Hold command(qt.gate);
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
    const int before = canvas->paints;

    const kp::EventGate::Hold command(qt.gate);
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
    EXPECT_TRUE(progress.close());
}

TEST_F(EventGateTest, WhatAPostedCallThrowsStaysInsideTheCall) {
    bool after = false;
    qt.gate.Post([] { throw std::runtime_error("lost"); });
    qt.gate.Post([&] { after = true; });
    QCoreApplication::processEvents();

    EXPECT_TRUE(after);
}

} // namespace

} // namespace kv
