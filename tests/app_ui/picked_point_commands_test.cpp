/*
 * Puts an element in the job's picked record, sends E or Shift+E to the main window, and checks
 * where the crosshair lands. Traces step between their ends, arcs also offer their centre, and
 * polygons step forwards and back through their vertices. The position reached is kept between
 * presses, so the order of presses within a test matters.
 */
#include "app/menus/command_ids.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_descriptor.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/selection_job_state.hpp"

#include <QAction>
#include <string>

namespace kv {

namespace {

// E and Shift+E step the last inspected element's point; the crosshair
// follows, and the items say what they would do.
class InspectCommandsTest : public ShellTest {
protected:
    InspectCommandsTest() {
        EXPECT_TRUE(Start());
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }
    // The record is destroyed before the pick state is reset, so no picked element is carried into
    // the next test.
    ~InspectCommandsTest() override {
        DestroyElementRecord(Picked());
        view::ResetPickState(view::ThePickState());
    }

    ELEMENT_REC& Picked() { return view::PickedElement(CurrentJob()); }
    QAction& Item(int id) {
        Frame().Commands().UpdateEnablers();
        return *Frame().Commands().Find(id);
    }
    // Qt does not trigger the shortcut of a disabled action, so the enabled states are refreshed
    // before the key is sent.
    void Press(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Frame().Commands().UpdateEnablers();
        QTest::keyClick(Frame().windowHandle(), Qt::Key_E, modifiers);
        RunQueuedEvents();
    }
    lPOINT Crosshair() const { return view::TheView().crosshair; }
};

TEST_F(InspectCommandsTest, TheKeysStepATraceAndAnArc) {
    EXPECT_FALSE(Item(kCmdInspectedOtherEnd).isEnabled()) << "nothing inspected";
    EXPECT_FALSE(Item(kCmdInspectedArcCentre).isEnabled());

    OpenRegion({kUnselectedBank, 1, 1}, kStraight, BoardDCodes().GetOrAddDCodeIndex(10));
    AddStraightElement({{0, 0}, {300000, 0}});
    LoadElementRecord(Board().currentDbp, Picked(), true);
    EXPECT_TRUE(Item(kCmdInspectedOtherEnd).isEnabled());
    EXPECT_FALSE(Item(kCmdInspectedArcCentre).isEnabled()) << "a trace has no centre";
    Press();
    EXPECT_EQ(Crosshair(), (lPOINT{300000, 0}));
    Press();
    EXPECT_EQ(Crosshair(), (lPOINT{0, 0}));

    // The trace's record is turned into an arc in place. With centre (100000, 50000) and radius
    // 20000, its first end is at x = 120000.
    Picked().kind = kArc;
    Picked().arc = lARC::SetCircle({100000, 50000}, 20000);
    Picked().currentEnd = 0;
    ASSERT_TRUE(Item(kCmdInspectedArcCentre).isEnabled());
    Press(Qt::ShiftModifier);
    EXPECT_EQ(Crosshair(), (lPOINT{100000, 50000}));
    Press();
    EXPECT_EQ(Crosshair(), (lPOINT{120000, 50000})) << "from the centre to the first end";
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? std::string() : boxes.front());

    Board().properties.FindOrAddPropertyDef("Kind", kPropText);
    view::SetCurrentCustomProperty(CurrentJob(), "Kind=pad");
    // Clearing the data must also drop what refers to it: the picked record and the current custom
    // property.
    ClearDatabase(true, false);
    EXPECT_EQ(Picked().kind, kNoKind) << "the picked element is gone with the data";
    EXPECT_FALSE(view::CurrentState(CurrentJob()).customProperty.set)
        << "its property definition is gone too";
    EXPECT_FALSE(Item(kCmdInspectedOtherEnd).isEnabled());
}

TEST_F(InspectCommandsTest, PolygonsStepThroughTheirVertices) {
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetOrAddDCodeIndex(10));
    AddFlashElement({0, 0});
    Picked().kind = kRegionKind;
    auto* outline = new lPOLY;
    // The words are x and y pairs, here the four corners of a square with sides of 100000.
    outline->SetVertexWords(std::vector<std::int32_t>{0, 0, 100000, 0, 100000, 100000, 0, 100000},
                            0);
    outline->RecomputeBBox();
    auto group = std::make_unique<lPOLYGROUP>();
    group->polys = outline;
    Picked().group = std::move(group);
    EXPECT_EQ(Item(kCmdInspectedOtherEnd).text().toStdString(), "N&ext Vertex\tE");
    EXPECT_EQ(Item(kCmdInspectedArcCentre).text().toStdString(), "B&ack Vertex\tShift+E");
    Press();
    // The starting vertex is not assumed; the test only requires that two presses differ and that
    // stepping back returns to the first.
    const lPOINT first = Crosshair();
    Press();
    const lPOINT second = Crosshair();
    EXPECT_NE(first, second);
    Press(Qt::ShiftModifier);
    EXPECT_EQ(Crosshair(), first) << "back one vertex";
    EXPECT_EQ(Pane(1).rfind("Straight=", 0), 0U) << Pane(1);
}

} // namespace

} // namespace kv
