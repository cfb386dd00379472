#include "app/document/open_document.hpp"
#include "app/menus/command_ids.hpp"
#include "app/menus/main_menu_layout.hpp"
#include "app/shell/app_messages.hpp"
#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_extents.hpp"
#include "element_raster_compare.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/file/job_commands.hpp"
#include "platform/platform.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/navigation/view_hooks.hpp"
#include "view/navigation/view_position.hpp"
#include "view/render/renderer.hpp"
#include "view/ui/view_window.hpp"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv::view {
namespace {

// A command the test puts in the frame's table in place of the Edit menu's
// delete.
constexpr int kDeleteSelectionCommand = 57632;

// A clock that moves on by 40 ms at every read, so a pass polls the event
// gate at every fourth element group; at the given read it posts an Escape
// press to the view, which the pass then finds at a later poll.
class SteppingClock final : public platform::IClock {
public:
    SteppingClock(QWidget& view, long escapeAtRead) : view_(view), escapeAt_(escapeAtRead) {}
    long Reads() const { return reads_; }
    std::int64_t NowMs() override {
        if (++reads_ == escapeAt_) {
            QCoreApplication::postEvent(
                &view_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        }
        return now_ += 40;
    }
    std::int64_t WallSeconds() override { return 0; }

private:
    QWidget& view_;
    long escapeAt_;
    long reads_ = 0;
    std::int64_t now_ = 0;
};

platform::Platform WithClock(platform::IClock& clock) {
    platform::Platform set;
    set.clock = &clock;
    return set;
}

// The program's main window; paints of its view are made at once.
class ViewWindowTest : public ShellTest {
protected:
    ViewWindowTest() { EXPECT_TRUE(Start()); }

    CZorb7View& View() { return Frame().View(); }

    void SizeView(int width, int height) {
        const QSize wanted(width, height);
        for (int i = 0; i < 4 && View().viewport()->size() != wanted; ++i) {
            Frame().resize(Frame().size() + wanted - View().viewport()->size());
            RunQueuedEvents();
        }
        ASSERT_EQ(View().viewport()->size(), wanted);
    }

    void Open(const std::string& boardPath) {
        ASSERT_TRUE(OpenDocumentFile(SampleBoardPath(boardPath))) << boardPath;
    }

    void Paint() { View().viewport()->repaint(); }

    // The picture without the overlays drawn over it.
    QImage Picture() {
        TheViewHooks().ToggleOverlays();
        QImage picture = View().Surface().copy();
        TheViewHooks().ToggleOverlays();
        return picture;
    }

    static bool IsPainted(const QImage& picture, int x, int row) {
        return x >= 0 && row >= 0 && x < picture.width() && row < picture.height() &&
               (picture.pixel(x, row) & 0xFFFFFFU) != ToImageColour(CurrentPalette()[0]);
    }

    static std::int64_t PaintedCount(const QImage& picture) {
        std::int64_t count = 0;
        for (int row = 0; row < picture.height(); ++row) {
            for (int x = 0; x < picture.width(); ++x) {
                count += IsPainted(picture, x, row) ? 1 : 0;
            }
        }
        return count;
    }

    static void ShowOnly(int shown) {
        for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
            std::uint8_t& state = WritableLayerDesc(layer).cfg.state;
            state = static_cast<std::uint8_t>(layer == shown ? state | kLayerVisible
                                                             : state & ~kLayerVisible);
        }
        TheView().viewChanged = true;
    }

    // The view's window as the renderer maps it onto its rasters.
    static PIXEL_MAP ViewMapOf(const QImage& picture) {
        const VIEW_STATE& view = TheView();
        const double scale = view.scale.x;
        return {view.centre.x - (view.centrePixel.x + 0.5) / scale,
                view.centre.y + (view.centrePixel.y + 0.5) / scale, scale, picture.width(),
                picture.height()};
    }

    static RASTER_AGREEMENT CompareLayer(int layer, const QImage& picture) {
        const LAYER_ENTRY& entry =
            Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
        return CompareWithReference([&](int x, int row) { return IsPainted(picture, x, row); },
                                    ReferenceOfEntry(entry, ViewMapOf(picture)));
    }
};

// Every layer alone, fitted by Show All and at 8x on its densest part,
// against its element outlines filled at pixel centres.
TEST_F(ViewWindowTest, LayersInTheWindowAgreeWithTheirOutlines) {
    KV_SKIP_WITHOUT_SAMPLES();
    SizeView(2000, 1500);
    for (const char* path : kAgreementSamples) {
        Open(path);
        int compared = 0;
        for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
            if (!LayerHasData(layer)) {
                continue;
            }
            ++compared;
            const std::string& name = LayerDesc(layer).name;
            ShowOnly(layer);
            ASSERT_TRUE(Frame().Commands().Run(kCmdShowAllData));
            Paint();
            const QImage fitted = Picture();
            const RASTER_AGREEMENT a = CompareLayer(layer, fitted);
            ExpectAgreement(a, name + " fitted", kSampleStrayAllowance);

            VIEW_STATE& view = TheView();
            const lPOINT dense =
                DensestCell([&](int x, int row) { return IsPainted(fitted, x, row); },
                            fitted.width(), fitted.height());
            const lPOINT at = PixelToUnits(view, dense.x, dense.y);
            SetView(view, view.zoom * 8, at.x, at.y, false, false);
            Paint();
            const RASTER_AGREEMENT zoomed = CompareLayer(layer, Picture());
            ExpectAgreement(zoomed, name + " at 8x", kSampleStrayAllowance);
        }
        EXPECT_GT(compared, 0) << path;
    }
}

// Escape, a posted command and a private message arrive during a pass over
// every layer of a real job: the pass ends with "Aborted" in place of the
// working text and what it transferred so far; the command and the message
// run only after it, in their order.
TEST_F(ViewWindowTest, EscapeEndsALongRenderAndPostedWorkWaitsForItsEnd) {
    KV_SKIP_WITHOUT_SAMPLES();
    SizeView(800, 600);
    Open("kicad-older");
    ASSERT_TRUE(Frame().Commands().Run(kCmdShowAllData));
    SteppingClock counting(*View().viewport(), -1);
    {
        const platform::ScopedPlatform scoped(WithClock(counting));
        // The open showed all the data already, so Show All changed nothing.
        TheView().viewChanged = true;
        Paint();
    }
    const std::int64_t whole = PaintedCount(Picture());

    std::vector<std::string> order;
    Frame().Commands().SetHooks(
        kDeleteSelectionCommand,
        {[&] {
             order.push_back(TheRenderer().IsRendering() ? "delete inside the pass" : "delete");
             DeleteSelectedInLayers();
         },
         {},
         {}});
    PostCommandToMainFrame(kDeleteSelectionCommand);
    PostAppMessageText(kMsgStatusText, "Posted prompt");
    WorkingStatusText("Drawing");
    SteppingClock clock(*View().viewport(), counting.Reads() / 2);
    {
        const platform::ScopedPlatform scoped(WithClock(clock));
        TheView().viewChanged = true;
        Paint();
    }
    order.push_back("pass ended");
    EXPECT_EQ(Pane(1), "Aborted");
    EXPECT_NE(Pane(0), "Posted prompt");
    const std::int64_t partial = PaintedCount(Picture());
    EXPECT_GT(partial, 0);
    EXPECT_LT(partial, whole);

    EXPECT_TRUE(RunEventsUntil([&] { return order.size() == 2 && Pane(0) == "Posted prompt"; }));
    EXPECT_EQ(order, (std::vector<std::string>{"pass ended", "delete"}));
}

// A wheel turn during a pass ends it; once the pass is over the turn zooms
// around the mouse and the view renders again at the new zoom. The turn comes
// as the window system sends it, to the window at the mouse's point there:
// QTest has no wheel for a window, so the event is queued on the QWindow, the
// first receiver a real turn reaches.
TEST_F(ViewWindowTest, AWheelTurnAbortsThePassAndRendersAtTheNewZoom) {
    KV_SKIP_WITHOUT_SAMPLES();
    SizeView(800, 600);
    Open("allegro-2/MinnowMax_RevA1_GAF_Gerber/MinnowMax_lyr2.art");
    ASSERT_TRUE(Frame().Commands().Run(kCmdShowAllData));
    Paint();
    VIEW_STATE& view = TheView();
    const double zoom = view.zoom;
    const lPOINT mouse{200, 150};
    const lPOINT underMouse = PixelToUnits(view, mouse.x, mouse.y);
    const int renders = View().FullRenders();

    const QPointF inWindow = View().viewport()->mapTo(&Frame(), QPoint(mouse.x, mouse.y));
    QCoreApplication::postEvent(Frame().windowHandle(),
                                new QWheelEvent(inWindow, Frame().mapToGlobal(inWindow), QPoint(),
                                                QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                                Qt::NoScrollPhase, false));
    SteppingClock clock(*View().viewport(), -1);
    {
        const platform::ScopedPlatform scoped(WithClock(clock));
        view.viewChanged = true;
        Paint();
        EXPECT_TRUE(view.viewChanged);
        EXPECT_DOUBLE_EQ(view.zoom, zoom);
        EXPECT_TRUE(RunEventsUntil([&] { return View().FullRenders() == renders + 2; }));
    }
    EXPECT_DOUBLE_EQ(view.zoom, zoom * kZoomStepFactor);
    EXPECT_FALSE(view.viewChanged);
    const lPOINT after = UnitsToPixel(view, underMouse.x, underMouse.y);
    EXPECT_LE(std::abs(after.x - mouse.x), 1);
    EXPECT_LE(std::abs(after.y - mouse.y), 1);
}

// Opening a file, a folder or a job shows all its data as Show All does,
// wherever the view was before.
TEST_F(ViewWindowTest, EveryOpenShowsAllTheData) {
    KV_SKIP_WITHOUT_SAMPLES();
    SizeView(800, 600);
    Open("kicad-older");
    const std::string jobPath = root + "/board.bin";
    ASSERT_TRUE(SaveJobFileAll(CurrentJob(), jobPath));
    for (const std::string& path : {SampleBoardPath("kicad-older"),
                                    SampleBoardPath("kicad-older/chibi_2024-B.Cu.gbr"), jobPath}) {
        VIEW_STATE& view = TheView();
        SetView(view, 40.0, 123456789, -98765432, false, false);
        ASSERT_TRUE(OpenDocumentFile(path)) << path;
        const lPOINT centre = view.centre;
        const double zoom = view.zoom;
        EXPECT_TRUE(IsRectInWindow(view, GetBoardExtent(true, false, true, 0))) << path;
        ASSERT_TRUE(Frame().Commands().Run(kCmdShowAllData));
        EXPECT_EQ(view.centre, centre) << path;
        EXPECT_DOUBLE_EQ(view.zoom, zoom) << path;
    }
}

// A paint with nothing changed copies the surface, and the window shows
// exactly the surface; a redraw request renders again.
TEST_F(ViewWindowTest, APaintWithoutAChangeOnlyCopiesTheSurface) {
    KV_SKIP_WITHOUT_SAMPLES();
    SizeView(320, 240);
    Open("kicad-older/chibi_2024-F.Cu.gbr");
    ASSERT_TRUE(Frame().Commands().Run(kCmdShowAllData));
    Paint();
    const int renders = View().FullRenders();
    Paint();
    EXPECT_EQ(View().FullRenders(), renders);
    EXPECT_EQ(View().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32),
              View().Surface());
    EXPECT_GT(PaintedCount(View().Surface()), 0);
    ViewService().RedrawView();
    Paint();
    EXPECT_EQ(View().FullRenders(), renders + 1);
}

// One dropped file opens as File Open would; two are refused, and a drag of
// two is not offered a copy.
TEST_F(ViewWindowTest, ADropOfOneFileOpensItAndOfTwoDoesNothing) {
    KV_SKIP_WITHOUT_SAMPLES();
    const QString first =
        QString::fromStdString(SampleBoardPath("kicad-older/chibi_2024-F.Cu.gbr"));
    const QString second =
        QString::fromStdString(SampleBoardPath("kicad-older/chibi_2024-B.Cu.gbr"));
    struct Case {
        const char* name;
        QList<QUrl> urls;
        bool opens;
    };
    for (const Case& c :
         {Case{"two files", {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}, false},
          Case{"one file", {QUrl::fromLocalFile(first)}, true}}) {
        QMimeData data;
        data.setUrls(c.urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(View().viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.opens) << c.name;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(View().viewport(), &drop);
        EXPECT_EQ(HighestUsedLayer() != 0, c.opens) << c.name;
    }
    EXPECT_EQ(LayerDesc(1).name, "chibi_2024-F.Cu.gbr");
}

bool SameZoom(double a, double b) {
    return std::abs(a - b) <= std::abs(b) * 1e-9;
}

// Zoom on selection waits for a selection; the other commands move the view.
TEST_F(ViewWindowTest, ViewCommandsMoveTheViewAsTheirTableSays) {
    KV_SKIP_WITHOUT_SAMPLES();
    SizeView(400, 300);
    Open("kicad-older/chibi_2024-F.Cu.gbr");
    CommandTable& commands = Frame().Commands();
    ASSERT_TRUE(commands.Run(kCmdShowAllData));
    commands.UpdateEnablers();
    EXPECT_FALSE(commands.Find(kCmdZoomOnSelection)->isEnabled());
    EXPECT_FALSE(commands.Run(kCmdZoomOnSelection));

    VIEW_STATE& view = TheView();
    const double fitted = view.zoom;
    const lRECT window = view.visibleWindow;
    const std::int32_t width = window.maxx - window.minx;
    struct Case {
        const char* name;
        std::vector<int> ids;
        std::function<bool()> holds;
    };
    const std::vector<Case> cases = {
        {"zoom up", {kCmdZoomUp}, [&] { return SameZoom(view.zoom, fitted * kZoomStepFactor); }},
        {"zoom up and down",
         {kCmdZoomUp, kCmdZoomDown},
         [&] { return SameZoom(view.zoom, fitted); }},
        {"pan right",
         {kCmdPanRight},
         [&] { return std::abs(view.visibleWindow.minx - window.minx - width * 0.9) <= 2; }},
        {"pan right and left",
         {kCmdPanRight, kCmdPanLeft},
         [&] { return view.visibleWindow == window; }},
        {"pan up", {kCmdPanUp}, [&] { return view.visibleWindow.miny > window.miny; }},
        {"reference set, zoom up, to reference",
         {kCmdSetReferenceZoom, kCmdZoomUp, kCmdZoomToReference},
         [&] { return SameZoom(view.zoom, fitted); }},
        {"to reference twice",
         {kCmdSetReferenceZoom, kCmdZoomUp, kCmdZoomToReference, kCmdZoomToReference},
         [&] { return SameZoom(view.zoom, fitted * kZoomStepFactor); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(commands.Run(kCmdShowAllData));
        for (const int id : c.ids) {
            EXPECT_TRUE(commands.Run(id)) << c.name << " " << id;
        }
        EXPECT_TRUE(c.holds()) << c.name;
    }

    ASSERT_TRUE(commands.Run(kCmdShowAllData));
    const lPOINT cursor{window.minx + width / 4, window.miny};
    ShowPointInView(view, cursor.x, cursor.y, false);
    EXPECT_TRUE(commands.Run(kCmdRedrawAtCursor));
    EXPECT_EQ(view.centre, cursor);

    ASSERT_GT(SetAllSelected(true), 0);
    commands.UpdateEnablers();
    EXPECT_TRUE(commands.Find(kCmdZoomOnSelection)->isEnabled());
    EXPECT_TRUE(commands.Run(kCmdZoomOnSelection));
    EXPECT_GE(view.zoom, fitted * (1 - 1e-9));
    EXPECT_EQ(view.crosshair, view.centre);
}

// The screen walk renders screen after screen, over data that fits in one
// screen always the first, until Escape stops a render; the zoom stays.
TEST_F(ViewWindowTest, TheScreenWalkRendersUntilEscapeStopsARender) {
    KV_SKIP_WITHOUT_SAMPLES();
    SizeView(400, 300);
    Open("kicad-older/chibi_2024-F.Cu.gbr");
    ASSERT_TRUE(Frame().Commands().Run(kCmdShowAllData));
    SteppingClock counting(*View().viewport(), -1);
    {
        const platform::ScopedPlatform scoped(WithClock(counting));
        Paint();
    }
    VIEW_STATE& view = TheView();
    const double zoom = view.zoom;
    const int renders = View().FullRenders();
    SteppingClock clock(*View().viewport(), counting.Reads() * 5 / 2);
    {
        const platform::ScopedPlatform scoped(WithClock(clock));
        EXPECT_TRUE(Frame().Commands().Run(kCmdFirstScreen));
    }
    EXPECT_GT(View().FullRenders(), renders + 2);
    EXPECT_EQ(view.zoom, zoom);
    EXPECT_FALSE(view.viewChanged);
}

// Shift+F walks a board whose screens draw too little for a render to poll;
// an Escape pressed on the window while it walks ends it at once.
TEST_F(ViewWindowTest, EscapeEndsTheScreenWalkOverLittleData) {
    KV_SKIP_WITHOUT_SAMPLES();
    SizeView(400, 300);
    Open("example_two_square_boxes.gbr");
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    QWindow* window = Frame().windowHandle();
    QTest::keyClick(window, Qt::Key_Home);
    const int renders = View().FullRenders();
    QElapsedTimer sinceEscape;
    QTimer::singleShot(300, [&] {
        sinceEscape.start();
        QTest::keyClick(window, Qt::Key_Escape);
    });
    QTest::keyClick(window, Qt::Key_F, Qt::ShiftModifier);
    ASSERT_TRUE(sinceEscape.isValid());
    EXPECT_LT(sinceEscape.elapsed(), 500);
    EXPECT_GT(View().FullRenders(), renders + 1);
}

// The overlays take the focus pen when the view gets the focus, and the
// other pen when a bar control acting on the view takes it; any other
// window's control leaves the pen alone.
TEST_F(ViewWindowTest, FocusChangesGiveTheOverlaysTheirPen) {
    QLineEdit barControl(&Frame());
    barControl.setProperty("controlId", 1248);
    QLineEdit otherControl(&Frame());
    barControl.show();
    otherControl.show();
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    struct Step {
        QWidget* focus;
        int pen;
    };
    for (const Step& step :
         {Step{&View(), 0}, Step{&barControl, 1}, Step{&View(), 0}, Step{&otherControl, 0}}) {
        step.focus->setFocus();
        EXPECT_TRUE(RunEventsUntil([&] { return step.focus->hasFocus(); }));
        RunQueuedEvents();
        RunEventsUntil([&] { return TheView().cursorPen == step.pen; }, 500);
        EXPECT_EQ(TheView().cursorPen, step.pen) << step.focus->metaObject()->className();
    }
}

// A view one pixel wide or high keeps the centre pixel at (0, 0) and the
// largest pixel at (1, 1), and paints without harm.
TEST(ViewWindowAloneTest, AWindowOnePixelWideOrHighPaints) {
    JobScope board;
    CZorb7View view;
    view.show();
    for (const QSize size : {QSize(1, 200), QSize(200, 1)}) {
        view.resize(size);
        RunQueuedEvents();
        ASSERT_EQ(view.viewport()->size(), size);
        view.viewport()->repaint();
        EXPECT_EQ(TheView().centrePixel, (lPOINT{0, 0}));
        EXPECT_EQ(TheView().maxPixel, (lPOINT{1, 1}));
        EXPECT_EQ(view.Surface().size(), size);
    }
}

} // namespace
} // namespace kv::view
