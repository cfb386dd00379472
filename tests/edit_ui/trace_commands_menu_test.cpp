// The trace repair commands in the real main window (Edit > Edit Selection,
// Select > By Test) and the view's clip tool, driven by keys and mouse
// sent through the window system.
#include "../app_ui/cam_script_run.hpp"
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "../board/board_dump.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/bars/bar_ids.hpp"
#include "app/ui/bars/main_frame_bars.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "edit/edit_overlay.hpp"
#include "edit/ui/trace_commands.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "job/settings/cam_settings.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "view/input/check_point_tool.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/rubber_frame.hpp"
#include "view/overlays/view_mark.hpp"
#include "view/ui/view_window.hpp"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace kv {

namespace {

std::vector<std::string> Draws(std::uint32_t bank) {
    return StraightDrawLines(bank, 1);
}

class TraceCommandsMenuTest : public ShellTest {
protected:
    TraceCommandsMenuTest() {
        static const bool installed = (InstallTraceCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }
    ~TraceCommandsMenuTest() override {
        CamSettings() = saved_;
        view::Tools() = {};
        view::CheckPointTool() = {};
        view::SetCrosshairFollowsMouseOption(false);
    }

    static void Trace(lPOINT a, lPOINT b, std::uint32_t bank) {
        const std::uint32_t d10 = Board().dcodes->GetOrAddDCodeIndex(10);
        Board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 100, 0));
        OpenRegion({bank, 1, 1}, kStraight, d10);
        AddStraightElement({a, b});
        RecountBankTopLayers(BankBit(bank));
    }

    QWindow* Window() { return Frame().windowHandle(); }
    QPoint PixelOf(lPOINT p) {
        const lPOINT pixel = view::UnitsToPixel(view::TheView(), p.x, p.y);
        return Frame().View().viewport()->mapTo(&Frame(), QPoint(pixel.x, pixel.y));
    }

    // The units one pixel of the view spans.
    static std::int32_t PixelUnits() {
        return std::abs(view::PixelToUnits(view::TheView(), 1, 0).x -
                        view::PixelToUnits(view::TheView(), 0, 0).x);
    }
    // The elements of the kind on layer 1.
    static int ElementsOfKind(std::uint8_t kind) {
        int count = 0;
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            for (const SUBLAYER* s = BankLayerEntry(bank, 1).first; s != nullptr; s = s->next) {
                for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                    for (const ELEMENT_RECORD* e = r->kind == kind ? r->records : nullptr;
                         e != nullptr; e = e->next) {
                        ++count;
                    }
                }
            }
        }
        return count;
    }
    // The one straight draw of layer 1.
    static END_PTS InsertedSegment() {
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            for (const SUBLAYER* s = BankLayerEntry(bank, 1).first; s != nullptr; s = s->next) {
                for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                    if (r->kind == kStraight && r->records != nullptr) {
                        return static_cast<const STRAIGHT_RECORD*>(r->records)->segment;
                    }
                }
            }
        }
        return {};
    }

private:
    CAM_SETTINGS saved_ = CamSettings();
};

// Trim Traces... with "&traces closer than:" 1 mil joins two selected
// traces whose ends are 0.6 mil apart at their corner; one undo parts them.
TEST_F(TraceCommandsMenuTest, TrimTracesJoinsNearMissEndsWithTheTypedDistance) {
    const std::int32_t gap = DIM_UNITS(0.6, kUnitsMil).ToDatabase();
    Trace({-100'000, 0}, {-gap, 0}, kSelectedBank);
    Trace({0, gap}, {0, 100'000}, kSelectedBank);
    ExpectMenuPlace(kCmdTrimSelectedTraces, "Edit Selection");
    const std::string failed = ChooseCommand(kCmdTrimSelectedTraces, [](UserSteps& steps) {
        steps.Then(
            "the dialog",
            [] {
                return TopWindow() != nullptr &&
                       TopWindow()->windowTitle() == "Trim Selected Traces";
            },
            [] {
                QWidget& dialog = *TopWindow();
                EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("connect"))->isChecked());
                EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("clipPercent"))->text(),
                          QStringLiteral("5"));
                ClickOn(*dialog.findChild<QLineEdit*>(QStringLiteral("connectDistance")));
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QStringLiteral("1 mil"));
                PressKey(Qt::Key_Return);
            });
        steps.Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    });
    ASSERT_EQ(failed, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Pane(1), "2 traces changed");
    EXPECT_EQ(Draws(kSelectedBank), (std::vector<std::string>{"-100000,0 0,0", "0,0 0,100000"}));
    EXPECT_EQ(CamSettings().Get(settings::kTrimConnectDistance).ToDatabase(),
              DIM_UNITS(1, kUnitsMil).ToDatabase());
    PressUndo();
    std::vector<std::string> all = Draws(kSelectedBank);
    const std::vector<std::string> unselected = Draws(kUnselectedBank);
    all.insert(all.end(), unselected.begin(), unselected.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{FormatString("-100000,0 %d,0", -gap),
                                             FormatString("0,%d 0,100000", gap)}));
}

// Break Intersecting Traces cuts the selected cross; Select > By Test's two
// searches then find no crossing and the four free ends' pieces.
TEST_F(TraceCommandsMenuTest, BreakAndTheTwoTraceSearchesRunFromTheirMenuPlaces) {
    Trace({0, 0}, {2000, 0}, kSelectedBank);
    Trace({1000, -1000}, {1000, 1000}, kSelectedBank);
    Trace({5000, 0}, {5000, 3000}, kUnselectedBank);
    ExpectMenuPlace(kCmdBreakIntersectingTraces, "Edit Selection");
    Choose(kCmdBreakIntersectingTraces);
    EXPECT_EQ(Pane(1), "4 traces changed");
    EXPECT_EQ(Draws(kSelectedBank).size(), 4U);

    ExpectMenuPlace(kCmdSelectIntersectingTraces, "By Test");
    Choose(kCmdSelectIntersectingTraces);
    EXPECT_TRUE(Draws(kSelectedBank).empty());

    ExpectMenuPlace(kCmdSelectDanglingTraces, "By Test");
    Choose(kCmdSelectDanglingTraces);
    // The pieces of the cross meet each other at its centre and nothing at
    // their far ends.
    EXPECT_EQ(Draws(kSelectedBank),
              (std::vector<std::string>{"0,0 1000,0", "1000,-1000 1000,0", "1000,0 1000,1000",
                                        "1000,0 2000,0", "5000,0 5000,3000"}));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// On chibi's front copper, Ctrl+B in the view and a frame dragged across it:
// the traces the frame's border crosses are cut there, the inside ends
// selected; one undo gives the layer back.
TEST_F(TraceCommandsMenuTest, CtrlBAndADraggedFrameClipARealLayer) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_EQ(OpenFromMenu(QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older"))),
                           R"("chibi_2024-F.Cu.gbr")", 1),
              "");
    const std::vector<std::string> loaded = DumpBoard();

    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    view::CZorb7View& shown = Frame().View();
    shown.setFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return shown.hasFocus(); }));
    view::SetCrosshairFollowsMouseOption(true);
    lRECT data = kEmptyRect;
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, 1).first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            data.Include(region->box);
        }
    }
    view::ZoomToRect(view::TheView(), data, 0, false);
    shown.viewport()->repaint();
    const std::int32_t w = (data.maxx - data.minx) / 4;
    const std::int32_t h = (data.maxy - data.miny) / 4;
    const lRECT window{data.minx + w, data.miny + h, data.maxx - w, data.maxy - h};

    QTest::keyClick(Window(), Qt::Key_B, Qt::ControlModifier);
    RunQueuedEvents();
    ASSERT_EQ(view::Tools().current.command, 32837U);
    QTest::mouseMove(Window(), PixelOf({window.minx, window.maxy}));
    QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier,
                      PixelOf({window.minx, window.maxy}));
    QTest::mouseMove(Window(), PixelOf(window.Centre()));
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier,
                        PixelOf({window.maxx, window.miny}));
    RunQueuedEvents();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_NE(Pane(1).find("clipped"), std::string::npos) << Pane(1);
    EXPECT_NE(DumpBoard(), loaded);
    // Every selected draw lies within the dragged frame, give or take the
    // crosshair's pixels and the traces' half widths.
    const std::int32_t slack = std::abs(view::PixelToUnits(view::TheView(), 4, 0).x -
                                        view::PixelToUnits(view::TheView(), 0, 0).x) +
                               DIM_UNITS(1, kUnitsMm).ToDatabase();
    const lRECT frame{window.minx - slack, window.miny - slack, window.maxx + slack,
                      window.maxy + slack};
    int selected = 0;
    for (const SUBLAYER* s = BankLayerEntry(kSelectedBank, 1).first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            for (const ELEMENT_RECORD* r = region->kind == kStraight ? region->records : nullptr;
                 r != nullptr; r = r->next) {
                const END_PTS& e = static_cast<const STRAIGHT_RECORD*>(r)->segment;
                ++selected;
                for (const lPOINT p : {e.start, e.end}) {
                    EXPECT_TRUE(frame.ContainsPoint(p)) << p.x << "," << p.y;
                }
            }
        }
    }
    EXPECT_GT(selected, 0);
    PressUndo();
    EXPECT_EQ(DumpBoard(), loaded);
}

// The Insert bar's Trace button, clicks at A and B and again at B: exactly
// one trace A-B. Between the first click and B the view shows the rubber
// band through the segment's middle; one undo takes the trace away.
TEST_F(TraceCommandsMenuTest, TheTraceToolInsertsOneTraceFromClicksWithARubberBand) {
    view::SetCrosshairFollowsMouseOption(true);
    QWidget* button = ToolBarButton(BarId::kInsert, view::kToolInsertTrace);
    ASSERT_NE(button, nullptr);
    ClickOn(*button);
    RunQueuedEvents();
    ASSERT_EQ(view::Tools().current.command, static_cast<std::uint32_t>(view::kToolInsertTrace));
    view::CZorb7View& shown = Frame().View();
    view::ZoomToRect(view::TheView(), {0, 0, 1'000'000, 500'000}, 0, false);
    shown.viewport()->repaint();
    const lPOINT a{200'000, 100'000};
    const lPOINT b{700'000, 300'000};
    const lPOINT middle = view::UnitsToPixel(view::TheView(), 450'000, 200'000);
    ClickViewAt(a);
    const QRgb before = shown.Surface().pixel(middle.x, middle.y);
    QTest::mouseMove(Window(), PixelOf(b));
    RunQueuedEvents();
    shown.viewport()->repaint();
    EXPECT_NE(shown.Surface().pixel(middle.x, middle.y), before);
    ClickViewAt(b);
    ClickViewAt(b);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const std::vector<std::string> inserted = Draws(kUnselectedBank);
    ASSERT_EQ(inserted.size(), 1U);
    EXPECT_EQ(Pane(1).find("not available"), std::string::npos);
    // The crosshair lands on the pixels under A and B.
    const END_PTS drawn = InsertedSegment();
    EXPECT_LE(std::abs(drawn.start.x - a.x) + std::abs(drawn.start.y - a.y), 2 * PixelUnits());
    EXPECT_LE(std::abs(drawn.end.x - b.x) + std::abs(drawn.end.y - b.y), 2 * PixelUnits());
    PressUndo();
    EXPECT_TRUE(Draws(kUnselectedBank).empty());
    EXPECT_TRUE(Draws(kSelectedBank).empty());
}

// Each insertion tool from its Insert bar button, one or two clicks in the
// view: its elements on the current layer, which one undo takes away.
TEST_F(TraceCommandsMenuTest, TheInsertBarsToolsInsertFromTheirClicks) {
    view::SetCrosshairFollowsMouseOption(true);
    const struct {
        std::uint32_t tool;
        std::uint8_t kind;
        int elements;
        int clicks;
    } tools[] = {
        {view::kToolInsertPad, kFlash, 1, 1},
        {view::kToolInsertOrthoTrace, kStraight, 1, 2},
        {view::kToolInsertTracePair, kStraight, 2, 2},
        {view::kToolInsertCircle, kArc, 1, 2},
        {view::kToolInsertOutlineRect, kStraight, 4, 2},
        {view::kToolInsertRectPolygon, kRegionKind, 1, 2},
        {view::kToolInsertRoundPolygon, kRegionKind, 1, 2},
        {view::kToolInsertArrow, kStraight, 1, 2},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.tool);
        if (t.tool == view::kToolInsertArrow) {
            // No bar has it: started by its command id.
            view::StartTool(CurrentJob(), t.tool, 0);
        } else {
            QWidget* button = ToolBarButton(BarId::kInsert, static_cast<int>(t.tool));
            ASSERT_NE(button, nullptr);
            ClickOn(*button);
        }
        RunQueuedEvents();
        ASSERT_EQ(view::Tools().current.command, t.tool);
        view::ZoomToRect(view::TheView(), {0, 0, 1'000'000, 500'000}, 0, false);
        Frame().View().viewport()->repaint();
        ClickViewAt({200'000, 100'000});
        if (t.clicks == 2) {
            ClickViewAt({600'000, 300'000});
        }
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_EQ(Pane(1).find("not available"), std::string::npos);
        // The arrow's head may be more than its leader.
        if (t.tool == view::kToolInsertArrow) {
            EXPECT_GE(ElementsOfKind(t.kind), t.elements);
        } else {
            EXPECT_EQ(ElementsOfKind(t.kind), t.elements);
        }
        PressUndo();
        EXPECT_EQ(ElementsOfKind(t.kind), 0);
    }
}

// The other tools of the Insert bar and those with no bar button (started
// by their command id), each by clicks in the view over a layer holding one
// trace: its elements change as the tool says, and one undo takes it back.
TEST_F(TraceCommandsMenuTest, TheElbowArcPolygonRectangleAndCutToolsChangeDataFromTheirClicks) {
    view::SetCrosshairFollowsMouseOption(true);
    const struct {
        std::uint32_t tool;
        std::vector<lPOINT> clicks;
        // Shift held at the first click.
        bool shift;
        std::uint8_t kind;
        // Of that kind on layer 1 after the clicks (the trace among them).
        int elements;
    } tools[] = {
        // The trace bent at the elbow: two legs, or four orthogonal ones.
        {view::kToolInsertElbow, {{500'000, 200'000}, {500'000, 400'000}}, false, kStraight, 2},
        {view::kToolInsertElbow90, {{500'000, 200'000}, {500'000, 400'000}}, false, kStraight, 4},
        {view::kToolInsertArc3Point,
         {{200'000, 100'000}, {400'000, 100'000}, {300'000, 150'000}},
         false,
         kArc,
         1},
        {view::kToolInsertArcChordTangent,
         {{200'000, 100'000}, {400'000, 100'000}, {300'000, 150'000}},
         false,
         kArc,
         1},
        {view::kToolInsertArcChordPoint,
         {{200'000, 100'000}, {400'000, 100'000}, {300'000, 150'000}},
         false,
         kArc,
         1},
        {view::kToolInsertArcCenter,
         {{200'000, 100'000}, {400'000, 100'000}, {300'000, 150'000}},
         false,
         kArc,
         1},
        // Closed by a second click on the last vertex.
        {view::kToolInsertEdgePolygon,
         {{200'000, 300'000}, {400'000, 300'000}, {400'000, 450'000}, {400'000, 450'000}},
         false,
         kRegionKind,
         1},
        // Shift: a rectangle turned to its first edge.
        {view::kToolInsertRectPolygon,
         {{200'000, 100'000}, {400'000, 300'000}, {300'000, 400'000}},
         true,
         kRegionKind,
         1},
        {view::kToolInsertOutlineRect,
         {{200'000, 300'000}, {300'000, 400'000}, {200'000, 450'000}},
         true,
         kStraight,
         5},
        // The line across the trace cuts it in two.
        {view::kToolBreakByLine, {{500'000, 100'000}, {500'000, 300'000}}, false, kStraight, 2},
    };
    Trace({100'000, 200'000}, {900'000, 200'000}, kUnselectedBank);
    for (const auto& t : tools) {
        SCOPED_TRACE(t.tool);
        const int before = ElementsOfKind(t.kind);
        view::StartTool(CurrentJob(), t.tool, 0);
        RunQueuedEvents();
        ASSERT_EQ(view::Tools().current.command, t.tool);
        view::ZoomToRect(view::TheView(), {0, 0, 1'000'000, 500'000}, 0, false);
        Frame().View().viewport()->repaint();
        for (std::size_t i = 0; i < t.clicks.size(); ++i) {
            ClickViewAt(t.clicks[i], t.shift && i == 0 ? Qt::ShiftModifier : Qt::NoModifier);
        }
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_EQ(Pane(1).find("not available"), std::string::npos);
        EXPECT_EQ(ElementsOfKind(t.kind), t.elements);
        PressUndo();
        EXPECT_EQ(ElementsOfKind(t.kind), before);
        view::StartTool(CurrentJob(), view::kNoTool, 0);
    }
}

// Shift+Ctrl+J while entering an edge polygon puts the crosshair on the
// entered vertex nearest to it; Enter then clicks there, closing the
// outline on its first vertex.
TEST_F(TraceCommandsMenuTest, ShiftCtrlJTakesTheCrosshairToTheNearestEnteredVertex) {
    view::SetCrosshairFollowsMouseOption(true);
    view::StartTool(CurrentJob(), view::kToolInsertEdgePolygon, 0);
    RunQueuedEvents();
    view::ZoomToRect(view::TheView(), {0, 0, 1'000'000, 500'000}, 0, false);
    Frame().View().viewport()->repaint();
    ClickViewAt({200'000, 100'000});
    const lPOINT first = view::TheView().crosshair;
    ClickViewAt({600'000, 100'000});
    ClickViewAt({600'000, 400'000});
    MouseToView({230'000, 130'000});
    RunQueuedEvents();
    PressKey(Qt::Key_J, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(view::TheView().crosshair, first);
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Return);
    EXPECT_EQ(ElementsOfKind(kRegionKind), 1);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// On a corner of two traces: a new chamfer dragged to its place, the
// vertex deleted from either trace (the picked one's far end first), and
// the clip tool's click splitting a trace, the vertex stretched, a trace
// moved parallel to itself (by a point on it or by its end), a chamfer moved
// with its rail; each one undo step.
TEST_F(TraceCommandsMenuTest, ChamferVertexAndSplitToolsEditACorner) {
    view::SetCrosshairFollowsMouseOption(true);
    const bool arcChamfers = view::ChamferAsArcOption();
    view::SetChamferAsArcOption(false);
    Trace({200'000, 400'000}, {200'000, 100'000}, kUnselectedBank);
    Trace({200'000, 100'000}, {800'000, 100'000}, kUnselectedBank);
    // The clicks land on pixels, so the points made at them are compared by
    // count; what stays at the traces' far ends is exact.
    const struct {
        std::uint32_t tool;
        std::vector<lPOINT> clicks;
        std::size_t draws;
        std::string kept;
        // A trace no longer there, if any.
        std::string gone = {};
    } tools[] = {
        {view::kToolNewChamfer, {{300'000, 100'000}, {300'000, 200'000}}, 3, "200000,400000 "},
        {view::kToolDeleteVertex, {{200'000, 130'000}}, 1, "200000,400000 800000,100000"},
        {view::kToolDeleteVertex, {{300'000, 100'000}}, 1, "800000,100000 200000,400000"},
        {32837U, {{500'000, 100'000}}, 3, "200000,400000 200000,100000"},
        // The end nearer the pick put at the second click, the other kept.
        {view::kToolStretch, {{750'000, 100'000}, {700'000, 300'000}}, 2, "200000,100000 "},
        // The vertex moved, the far ends kept.
        {view::kToolStretchVertex, {{300'000, 100'000}, {250'000, 150'000}}, 2, "200000,400000 "},
        {view::kToolMoveParallel,
         {{500'000, 100'000}, {500'000, 200'000}},
         2,
         "200000,400000 200000,100000",
         "200000,100000 800000,100000"},
        {view::kToolMoveParallelFromEnd,
         {{750'000, 100'000}, {700'000, 300'000}},
         2,
         "200000,400000 200000,100000",
         "200000,100000 800000,100000"},
        // The picked trace meets the other at its start: both move.
        {view::kToolMoveChamferGroup,
         {{500'000, 100'000}, {500'000, 150'000}},
         2,
         "",
         "200000,400000 200000,100000"},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.tool);
        view::StartTool(CurrentJob(), t.tool, 0);
        RunQueuedEvents();
        ASSERT_EQ(view::Tools().current.command, t.tool);
        view::ZoomToRect(view::TheView(), {0, 0, 1'000'000, 500'000}, 0, false);
        Frame().View().viewport()->repaint();
        for (const lPOINT click : t.clicks) {
            ClickViewAt(click);
        }
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        std::vector<std::string> draws = Draws(kSelectedBank);
        const std::vector<std::string> unselected = Draws(kUnselectedBank);
        draws.insert(draws.end(), unselected.begin(), unselected.end());
        EXPECT_EQ(draws.size(), t.draws);
        EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [&](const std::string& d) {
            return d.starts_with(t.kept);
        })) << draws.front();
        EXPECT_TRUE(t.gone.empty() ||
                    std::none_of(draws.begin(), draws.end(),
                                 [&](const std::string& d) { return d.starts_with(t.gone); }))
            << draws.front();
        PressUndo();
        EXPECT_EQ(ElementsOfKind(kStraight), 2);
        view::StartTool(CurrentJob(), view::kNoTool, 0);
    }
    view::SetChamferAsArcOption(arcChamfers);
}

// With "Orthogonal Stretch Only" on, the stretched end keeps to the
// horizontal through the end that stays when the crosshair is less than
// 22.5 degrees off it, and to the diagonal between 22.5 and 67.5 degrees.
TEST_F(TraceCommandsMenuTest, OrthogonalStretchKeepsTheDraggedEndOnItsDirections) {
    view::SetCrosshairFollowsMouseOption(true);
    view::SetOrthogonalStretchOption(true);
    Trace({200'000, 100'000}, {800'000, 100'000}, kUnselectedBank);
    view::StartTool(CurrentJob(), view::kToolStretch, 0);
    RunQueuedEvents();
    view::ZoomToRect(view::TheView(), {0, 0, 1'000'000, 500'000}, 0, false);
    Frame().View().viewport()->repaint();
    for (const lPOINT to : {lPOINT{700'000, 150'000}, lPOINT{500'000, 250'000}}) {
        SCOPED_TRACE(to.y);
        ClickViewAt({750'000, 100'000});
        ClickViewAt(to);
        std::vector<std::string> draws = Draws(kSelectedBank);
        const std::vector<std::string> unselected = Draws(kUnselectedBank);
        draws.insert(draws.end(), unselected.begin(), unselected.end());
        ASSERT_EQ(draws.size(), 1U);
        std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_EQ(std::sscanf(draws.front().c_str(), "%d,%d %d,%d", &x1, &y1, &x2, &y2), 4)
            << draws.front();
        EXPECT_EQ(lPOINT(x1, y1), lPOINT(200'000, 100'000));
        if (to.y == 150'000) {
            EXPECT_EQ(y2, 100'000);
        } else {
            EXPECT_EQ(y2 - y1, x2 - x1);
        }
        PressUndo();
    }
    view::StartTool(CurrentJob(), view::kNoTool, 0);
    view::SetOrthogonalStretchOption(false);
}

// The arc chamfer tool asks its radius as it starts, then puts an arc of
// that radius into the corner picked, in one undo step; a corner its rails
// are too short for is refused.
TEST_F(TraceCommandsMenuTest, TheRadiusChamferToolRoundsACornerWithTheTypedRadius) {
    view::SetCrosshairFollowsMouseOption(true);
    Trace({200'000, 400'000}, {200'000, 100'000}, kUnselectedBank);
    Trace({200'000, 100'000}, {800'000, 100'000}, kUnselectedBank);
    UserSteps steps;
    steps.Then(
        "the tool", [] { return true; },
        [this] { view::StartTool(CurrentJob(), view::kToolRadiusChamfer, 0); });
    steps.Then(
        "the radius",
        [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Radius"; },
        [] {
            PressKey(Qt::Key_A, Qt::ControlModifier);
            Type(QStringLiteral("0.1 mm"));
            PressKey(Qt::Key_Return);
        });
    steps.Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    ASSERT_EQ(view::Tools().current.command, view::kToolRadiusChamfer);
    const std::int32_t radius = CamSettings().Get(settings::kRoutingChamferRadius);
    EXPECT_GT(radius, 0);
    view::ZoomToRect(view::TheView(), {0, 0, 1'000'000, 500'000}, 0, false);
    Frame().View().viewport()->repaint();
    ClickViewAt({300'000, 100'000});
    EXPECT_EQ(Pane(1), "Arc inserted");
    EXPECT_EQ(ElementsOfKind(kArc), 1);
    std::vector<std::string> draws = Draws(kSelectedBank);
    const std::vector<std::string> unselected = Draws(kUnselectedBank);
    draws.insert(draws.end(), unselected.begin(), unselected.end());
    std::sort(draws.begin(), draws.end());
    EXPECT_EQ(draws, (std::vector<std::string>{
                         FormatString("200000,400000 200000,%d", 100'000 + radius),
                         FormatString("%d,100000 800000,100000", 200'000 + radius)}));
    PressUndo();
    EXPECT_EQ(ElementsOfKind(kArc), 0);
    EXPECT_EQ(ElementsOfKind(kStraight), 2);
    CamSettings().Set(settings::kRoutingChamferRadius, 400'000);
    ClickViewAt({300'000, 100'000});
    EXPECT_EQ(Pane(1), "Cannot insert arc here!");
    EXPECT_EQ(ElementsOfKind(kArc), 0);
    view::StartTool(CurrentJob(), view::kNoTool, 0);
}

// The arcs of layer 1 in both banks, each by its absolute ends.
std::vector<END_PTS> ArcEnds() {
    std::vector<END_PTS> arcs;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        const LAYER_ENTRY& entry = Board().banks[bank].entries[1];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                for (const ELEMENT_RECORD* r = region->kind == kArc ? region->records : nullptr;
                     r != nullptr; r = r->next) {
                    const lARC& arc = static_cast<const ARC_RECORD*>(r)->arc;
                    arcs.push_back({arc.start + arc.centre, arc.end + arc.centre});
                }
            }
        }
    }
    return arcs;
}

// A stretch tool on an arc: the end nearer the pick follows the crosshair,
// the other end stays, in one undo step.
TEST_F(TraceCommandsMenuTest, TheStretchToolMovesTheNearerEndOfAnArc) {
    view::SetCrosshairFollowsMouseOption(true);
    const std::uint32_t d10 = Board().dcodes->GetOrAddDCodeIndex(10);
    Board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 100, 0));
    lARC quarter{};
    quarter.centre = {500'000, 100'000};
    quarter.start = {0, 300'000};
    quarter.end = {300'000, 0};
    quarter.InitArc(false);
    OpenRegion({kUnselectedBank, 1, 1}, kArc, d10);
    ASSERT_TRUE(AddArcElement(quarter));
    RecountBankTopLayers(BankBit(kUnselectedBank));
    view::StartTool(CurrentJob(), view::kToolStretch, 0);
    RunQueuedEvents();
    view::ZoomToRect(view::TheView(), {0, 0, 1'000'000, 500'000}, 0, false);
    Frame().View().viewport()->repaint();
    // 80 degrees round the quarter: nearer its end at (500000, 400000).
    ClickViewAt({552'094, 395'442});
    const lPOINT pick = view::TheView().crosshair;
    ClickViewAt({452'094, 395'442});
    const lPOINT to = view::TheView().crosshair;
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const std::vector<END_PTS> arcs = ArcEnds();
    ASSERT_EQ(arcs.size(), 1U);
    const lPOINT kept{800'000, 100'000};
    const lPOINT moved = arcs[0].start == kept ? arcs[0].end : arcs[0].start;
    EXPECT_TRUE(arcs[0].start == kept || arcs[0].end == kept);
    EXPECT_NEAR(moved.x, 500'000 + to.x - pick.x, 2);
    EXPECT_NEAR(moved.y, 400'000 + to.y - pick.y, 2);
    PressUndo();
    EXPECT_EQ(ArcEnds(), (std::vector<END_PTS>{{{500'000, 400'000}, {800'000, 100'000}}}));
    view::StartTool(CurrentJob(), view::kNoTool, 0);
}

} // namespace

} // namespace kv

namespace kv {

// Two identical pads: Select > By Test's Duplicates, then (on a fresh pair)
// Covered Elements, each select exactly one of them.
TEST_F(TraceCommandsMenuTest, DuplicateAndCoveredSearchesSelectOneOfAPair) {
    const std::uint32_t d10 = Board().dcodes->GetOrAddDCodeIndex(10);
    Board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 100, 0));
    for (const int id : {kCmdSelectDuplicates, kCmdSelectCovered}) {
        SCOPED_TRACE(id);
        ClearAllBanks();
        for (int i = 0; i < 2; ++i) {
            OpenRegion({kUnselectedBank, 1, 1}, kFlash, d10);
            AddFlashElement({500, 500});
        }
        RecountBankTopLayers(BankBit(kUnselectedBank));
        ASSERT_EQ(ChooseCommand(id), "");
        int selected = 0;
        for (const std::string& line : DumpBoard()) {
            selected += line.rfind("k0 ", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(selected, 2);
        const LAYER_ENTRY& chosen = BankLayerEntry(kSelectedBank, 1);
        EXPECT_EQ(chosen.count, 1U);
    }
}

// A frame dragged at the first step of an endpoint-drag tool selects; the
// next click puts the mark at the move's start and the one after it stretches
// the selected traces' ends inside the frame (the stretch tools) or moves the
// selection (the parallel moves) by the way from the mark, in one undo step.
// Esc after the mark leaves the data as it was and the tool at its first
// step.
TEST_F(TraceCommandsMenuTest, AFrameAtTheFirstStepStretchesOrMovesWhatItSelects) {
    view::SetCrosshairFollowsMouseOption(true);
    Trace({200'000, 100'000}, {500'000, 100'000}, kUnselectedBank);
    Trace({200'000, 300'000}, {500'000, 300'000}, kUnselectedBank);
    const auto both = [] {
        std::vector<std::string> draws = Draws(kSelectedBank);
        const std::vector<std::string> unselected = Draws(kUnselectedBank);
        draws.insert(draws.end(), unselected.begin(), unselected.end());
        std::sort(draws.begin(), draws.end());
        return draws;
    };
    const std::vector<std::string> before = both();
    view::ZoomToRect(view::TheView(), {0, 0, 1'000'000, 500'000}, 0, false);
    // The clicks land on pixels: the move is what lies between them.
    const auto onPixel = [](lPOINT p) {
        const lPOINT pixel = view::UnitsToPixel(view::TheView(), p.x, p.y);
        return view::PixelToUnits(view::TheView(), pixel.x, pixel.y);
    };
    const lPOINT from = onPixel({700'000, 200'000});
    const lPOINT to = onPixel({from.x, from.y + 100'000});
    ASSERT_EQ(to.x, from.x);
    const std::int32_t dy = to.y - from.y;
    const auto dragFrame = [this](const lRECT& frame) {
        const QPoint corner = MouseToView({frame.minx, frame.maxy});
        QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, corner);
        MouseToView(frame.Centre());
        const QPoint far = MouseToView({frame.maxx, frame.miny});
        QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, far);
        RunQueuedEvents();
    };
    const lRECT aroundEnd{450'000, 50'000, 550'000, 150'000};
    const lRECT aroundTrace{150'000, 50'000, 550'000, 150'000};
    const std::string stretched = FormatString("200000,100000 500000,%d", 100'000 + dy);
    const std::string moved = FormatString("200000,%d 500000,%d", 100'000 + dy, 100'000 + dy);
    const struct {
        std::uint32_t tool;
        lRECT frame;
        std::string first;
    } tools[] = {
        {view::kToolStretch, aroundEnd, stretched},
        {view::kToolStretchFromEnd, aroundEnd, stretched},
        // 33450 selects only what lies wholly inside the frame.
        {view::kToolMoveParallel, aroundTrace, moved},
        {view::kToolMoveParallelFromEnd, aroundEnd, moved},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.tool);
        view::StartTool(CurrentJob(), t.tool, 0);
        RunQueuedEvents();
        ASSERT_EQ(view::Tools().current.command, t.tool);
        MouseToView(from);
        RunQueuedEvents();
        if (t.tool == view::kToolStretch) {
            // Esc after the pick drops the picked trace: the next click
            // picks again.
            ClickViewAt({450'000, 100'000});
            EXPECT_EQ(view::Tools().current.step, 1);
            QTest::keyClick(Window(), Qt::Key_Escape);
            RunQueuedEvents();
            EXPECT_EQ(view::Tools().current, (view::TOOL_STATE{t.tool, 0, 1}));
            EXPECT_EQ(TheEditOverlay().Mode(), kEditReady);
            dragFrame(t.frame);
            ClickViewAt(from);
            QTest::keyClick(Window(), Qt::Key_Escape);
            RunQueuedEvents();
            EXPECT_EQ(view::Tools().current, (view::TOOL_STATE{t.tool, 0, 1}));
            EXPECT_EQ(both(), before);
            // The frame and the mark are gone from the view, which shows
            // what a fresh paint shows.
            EXPECT_FALSE(view::TheRubberFrame().shown);
            EXPECT_FALSE(view::TheMark().set);
            const QImage left = Frame().View().Surface().copy();
            Frame().View().viewport()->repaint();
            EXPECT_EQ(Frame().View().Surface(), left);
        }
        dragFrame(t.frame);
        EXPECT_EQ(view::Tools().current.step, 2);
        ClickViewAt(from);
        EXPECT_EQ(view::Tools().current.step, 3);
        ClickViewAt(to);
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_EQ(view::Tools().current.step, 0);
        const std::vector<std::string> draws = both();
        ASSERT_EQ(draws.size(), 2U);
        EXPECT_TRUE(draws[0].starts_with(t.first)) << draws[0];
        EXPECT_TRUE(draws[1].starts_with("200000,300000 500000,300000")) << draws[1];
        PressUndo();
        EXPECT_EQ(both(), before);
        view::StartTool(CurrentJob(), view::kNoTool, 0);
    }
}

// A script's dragged outline (automation ShowDraggedOutline) follows the
// mouse over the view, round or square, until Esc or the script's mode 0
// ends it; the view is then as it was.
TEST_F(TraceCommandsMenuTest, TheDraggedOutlineFollowsTheMouseUntilItEnds) {
    view::SetCrosshairFollowsMouseOption(true);
    view::ZoomToRect(view::TheView(), {0, 0, 1'000'000, 500'000}, 0, false);
    view::CZorb7View& shown = Frame().View();
    MouseToView({100'000, 100'000});
    RunQueuedEvents();
    shown.viewport()->repaint();
    const QImage clean = shown.Surface().copy();
    const std::int32_t width = 100'000;
    // A point of each outline off the crosshair's lines: the square's corner,
    // the circle's point at 45 degrees.
    const struct {
        int mode;
        lPOINT offset;
        bool escape;
    } outlines[] = {
        {1, {35'355, 35'355}, true},
        {2, {50'000, 50'000}, false},
    };
    for (const auto& o : outlines) {
        SCOPED_TRACE(o.mode);
        EXPECT_EQ(RunCamScript(FormatString("CAM.ShowDraggedOutline %d, %.17g\n", o.mode,
                                            width / UnitsPerDisplayUnit())),
                  "");
        ASSERT_EQ(view::Tools().current.command, view::kToolDraggedOutline);
        for (const lPOINT at : {lPOINT{400'000, 250'000}, lPOINT{600'000, 200'000}}) {
            MouseToView(at);
            RunQueuedEvents();
            shown.viewport()->repaint();
            const lPOINT edge =
                view::UnitsToPixel(view::TheView(), at.x + o.offset.x, at.y + o.offset.y);
            const QImage now = shown.Surface();
            bool near = false;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    near = near || now.pixel(edge.x + dx, edge.y + dy) !=
                                       clean.pixel(edge.x + dx, edge.y + dy);
                }
            }
            EXPECT_TRUE(near) << at.x;
        }
        // A click changes nothing and says nothing.
        const std::vector<std::string> elements = DumpBoard();
        ClickViewAt({600'000, 200'000});
        EXPECT_EQ(DumpBoard(), elements);
        EXPECT_EQ(Pane(1).find("not available"), std::string::npos);
        if (o.escape) {
            QTest::keyClick(Window(), Qt::Key_Escape);
            RunQueuedEvents();
        } else {
            EXPECT_EQ(RunCamScript("CAM.ShowDraggedOutline 0, 0\n"), "");
        }
        EXPECT_EQ(view::Tools().current.command, view::kNoTool);
        MouseToView({100'000, 100'000});
        RunQueuedEvents();
        EXPECT_EQ(shown.Surface(), clean);
    }
}

// The check-point tool (no menu or bar has it) started as the view starts it,
// over a recording check plot: a box from two clicks, named, goes to the plot
// with its text and is drawn as four traces in one undo step; a box the plot
// refuses draws nothing; a cancelled text ends the tool, which finishes the
// plot. Without a check plot the tool says it is not available.
TEST_F(TraceCommandsMenuTest, TheCheckPointToolHandsNamedBoxesToTheCheckPlot) {
    view::SetCrosshairFollowsMouseOption(true);
    int starts = 0;
    int finishes = 0;
    std::vector<std::string> texts;
    std::vector<std::vector<lPOINT>> picked;
    view::CheckPointTool() = {[&](Job&) { return ++starts > 0; },
                              [&](Job&, const std::string& text, std::span<const lPOINT> corners) {
                                  texts.push_back(text);
                                  picked.emplace_back(corners.begin(), corners.end());
                                  return text != "refused";
                              },
                              [&] { ++finishes; }};
    view::StartTool(CurrentJob(), view::kToolCheckPointLayer, 0);
    RunQueuedEvents();
    ASSERT_EQ(view::Tools().current.command, view::kToolCheckPointLayer);
    EXPECT_EQ(starts, 1);
    view::ZoomToRect(view::TheView(), {0, 0, 1'000'000, 500'000}, 0, false);
    Frame().View().viewport()->repaint();
    const auto pickBox = [this](lPOINT a, lPOINT b, const QString& text) {
        UserSteps steps;
        steps.Then(
            "the first corner", [] { return true; }, [this, a] { ClickViewAt(a); });
        steps.Then(
            "the second corner", [] { return true; }, [this, b] { ClickViewAt(b); });
        steps.Then(
            "the text",
            [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Text for box"; },
            [text] {
                if (text.isEmpty()) {
                    PressKey(Qt::Key_Escape);
                } else {
                    Type(text);
                    PressKey(Qt::Key_Return);
                }
            });
        steps.Then("the text closed", [] { return TopWindow() == nullptr; }, {});
        return steps.Run();
    };
    const lPOINT a{200'000, 100'000};
    const lPOINT b{600'000, 300'000};
    ASSERT_EQ(pickBox(a, b, "P1"), "");
    ASSERT_EQ(texts, std::vector<std::string>{"P1"});
    ASSERT_EQ(picked.back().size(), 4U);
    for (const lPOINT corner : {a, b}) {
        EXPECT_TRUE(std::any_of(picked.back().begin(), picked.back().end(), [&](lPOINT p) {
            return std::abs(p.x - corner.x) + std::abs(p.y - corner.y) <= 2 * PixelUnits();
        })) << corner.x;
    }
    EXPECT_EQ(ElementsOfKind(kStraight), 4);
    PressUndo();
    EXPECT_EQ(ElementsOfKind(kStraight), 0);
    ASSERT_EQ(view::Tools().current.command, view::kToolCheckPointLayer);
    ASSERT_EQ(pickBox(a, b, "refused"), "");
    EXPECT_EQ(texts.size(), 2U);
    EXPECT_EQ(ElementsOfKind(kStraight), 0);
    EXPECT_EQ(finishes, 0);
    ASSERT_EQ(pickBox(a, b, ""), "");
    EXPECT_EQ(texts.size(), 2U);
    EXPECT_EQ(view::Tools().current.command, view::kNoTool);
    EXPECT_EQ(finishes, 1);

    view::CheckPointTool() = {};
    view::StartTool(CurrentJob(), view::kToolCheckPointLayer, 0);
    RunQueuedEvents();
    EXPECT_EQ(view::Tools().current.command, view::kNoTool);
    EXPECT_NE(Pane(1).find("not available"), std::string::npos) << Pane(1);
}

} // namespace kv
