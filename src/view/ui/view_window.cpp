/*
 * Runs the board view: it renders into an image, paints that image, and turns mouse, wheel, scroll
 * bar and drop events into view changes. Input seldom draws directly; it changes the shared view
 * state, whose viewChanged flag makes the next paint render again. The overlays are drawn onto the
 * same image after each pass, and the place where the crosshair was drawn is remembered so that it
 * can be taken away there. While drawSuspend is above zero, paints only copy the old picture and
 * many handlers do nothing. The constructor registers the object in global hooks, which the
 * destructor clears.
 */
#include "view/ui/view_window.hpp"

#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_extents.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/ui/bitmap_capture.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "platform/wait_cursor.hpp"
#include "view/input/context_menu_items.hpp"
#include "view/input/job_extents.hpp"
#include "view/input/mouse_drag.hpp"
#include "view/input/tool_control.hpp"
#include "view/navigate/navigator_overlay.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/overlays/crosshair_cursor.hpp"
#include "view/overlays/crosshair_move.hpp"
#include "view/overlays/edit_cursor.hpp"
#include "view/overlays/overlays.hpp"
#include "view/overlays/rubber_frame.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/render/renderer.hpp"
#include "view/selection/point_selection.hpp"
#include "view/ui/tool_cursors.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kv::view {

namespace {

// The private message's sub-code that gives the overlays their pen.
constexpr int kMsgCursorPen = 9;
// The private message's sub-code that recentres the view on a bar.
constexpr int kMsgPanToScrollBar = 6;
// A wheel notch.
constexpr int kWheelStep = 120;
// Steps of a Qt bar at most: its range is an int.
constexpr std::int64_t kMaxBarSteps = std::int64_t{1} << 30;
// The closed hand of a pan drag.
constexpr std::uint16_t kPanCursor = 543;

// Tools whose rubber is a line, and tools a double click finishes.
constexpr std::array<std::uint32_t, 2> kRubberLineTools = {34000, 34094};
constexpr std::array<std::uint32_t, 7> kDoubleClickTools = {32819, 32820, 32821, 32877,
                                                            33738, 33996, 34109};

// Alt is shut out, so Shift+Ctrl+Alt counts as Ctrl+Alt and not as a zoom click.
bool IsShiftCtrl(Qt::KeyboardModifiers keys) {
    return (keys & Qt::ShiftModifier) && (keys & Qt::ControlModifier) && !(keys & Qt::AltModifier);
}

bool IsCtrlAlt(Qt::KeyboardModifiers keys) {
    return (keys & Qt::ControlModifier) && (keys & Qt::AltModifier);
}

template <std::size_t N>
bool IsOneOf(const std::array<std::uint32_t, N>& tools, std::uint32_t command) {
    return std::ranges::find(tools, command) != tools.end();
}

// Scope over a recentring: the crosshair is not warped to follow the view.
class NoWarpScope {
public:
    // Each scope puts back the value it found, so nested scopes unwind correctly; copying is
    // forbidden so that this happens once.
    NoWarpScope() : saved_(CrosshairFollowsMouseOption()) { SetCrosshairFollowsMouseOption(false); }
    ~NoWarpScope() { SetCrosshairFollowsMouseOption(saved_); }
    NoWarpScope(const NoWarpScope&) = delete;
    NoWarpScope& operator=(const NoWarpScope&) = delete;

private:
    bool saved_;
};

// Bar controls that act on the view: the view keeps its focus pen while one
// of them takes the focus. Widgets carry their id in this property.
constexpr const char* kControlIdProperty = "controlId";
constexpr std::array<int, 7> kViewBarControlIds = {1120, 1248, 1249, 1250, 1262, 1739, 32934};

// True when no widget has the focus or when the new one is in the list of bar controls; other
// widgets give false.
bool ShowsUnfocusedPen(const QWidget* newFocus) {
    if (newFocus == nullptr) {
        return true;
    }
    // A widget without the property yields an invalid variant, which the test below rejects before
    // the id is looked up.
    const QVariant id = newFocus->property(kControlIdProperty);
    return id.isValid() &&
           std::ranges::find(kViewBarControlIds, id.toInt()) != kViewBarControlIds.end();
}

// The path when the data holds exactly one local file, else empty.
std::string DroppedFilePath(const QMimeData* data) {
    // The tests are ordered: the null check comes before any use, and the count before front().
    // Two files dropped together give an empty path.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().front().isLocalFile()) {
        return {};
    }
    return data->urls().front().toLocalFile().toStdString();
}

// While a pass is open, a wheel turn over the view ends it; the event
// itself waits behind the event gate and zooms once the pass is over.
// Installed after the gate, so it sees the event first.
class PassWheelWatch final : public QObject {
public:
    explicit PassWheelWatch(QWidget& view) : view_(view) {
        // Installed on the application, so the filter sees events for all its objects, and must be
        // removed as soon as the pass is over.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PassWheelWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    PassWheelWatch(const PassWheelWatch&) = delete;
    PassWheelWatch& operator=(const PassWheelWatch&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // The type is tested first because the cast to QWheelEvent is valid for wheel events
        // alone.
        if (event->type() == QEvent::Wheel &&
            IsOverView(*receiver, static_cast<const QWheelEvent&>(*event))) {
            // RenderView clears this flag before its pass, so setting it here survives the pass
            // and the cut-off picture is rendered again.
            TheView().viewChanged = true;
            TheRenderer().RequestAbort();
        }
        // The event is not consumed, so it goes on to the filters behind this one.
        return false;
    }

private:
    // The window system's wheel reaches the top-level window's QWindow
    // first, at a point of that window, and waits there behind the gate.
    bool IsOverView(const QObject& receiver, const QWheelEvent& wheel) const {
        // A widget receives the wheel itself, so being the view or one of its descendants is
        // enough.
        if (receiver.isWidgetType()) {
            return &receiver == &view_ ||
                   view_.isAncestorOf(static_cast<const QWidget*>(&receiver));
        }
        const QWidget* window = view_.window();
        // The window's position is mapped into the view, so a wheel turn over a toolbar of the
        // same window does not end the pass.
        return &receiver == window->windowHandle() &&
               view_.rect().contains(view_.mapFrom(window, wheel.position().toPoint()));
    }

    QWidget& view_;
};

// A copy is offered for one file, nothing otherwise.
void AnswerDrag(QDragMoveEvent& event) {
    if (DroppedFilePath(event.mimeData()).empty()) {
        event.ignore();
        return;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

} // namespace

CZorb7View::CZorb7View(QWidget* parent) : QAbstractScrollArea(parent) {
    // The viewport promises to paint all its pixels itself, so Qt does not erase the background
    // before each paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Without tracking, moves would arrive only while a button is down, and the crosshair could
    // not follow the free mouse.
    viewport()->setMouseTracking(true);
    ConnectScrollBar(kHorizontalBar);
    ConnectScrollBar(kVerticalBar);
    VIEW_STATE& view = TheView();
    view.drawSuspend = 0;
    UpdateViewScale(view);
    // The hooks keep a plain pointer to this object, so the destructor has to clear them.
    SetViewHooks(this);
    SetViewServices(this);
    // Overlays drawn between paints are shown at the next paint; a render
    // and its overlays are shown by the paint that runs them.
    surface_.SetChangeHandler([this] {
        if (TheView().drawSuspend == 0) {
            viewport()->update();
        }
    });
    SetOverlayTarget(&surface_);
    InstallEditCursor();
    InstallNavigatorOverlay();
}

// Global state still points at this object and its surface, so it is cleared here, before the
// members are destroyed. The edit cursor goes while the overlay target is still set, the reverse
// of the order in the constructor.
CZorb7View::~CZorb7View() {
    RemoveJobExtentsListener(*this);
    RemoveEditCursor();
    SetOverlayTarget(nullptr);
    TheRenderer().AttachTarget(nullptr);
    SetViewServices(nullptr);
    SetViewHooks(nullptr);
}

// An empty handler makes dropEvent refuse all files.
void CZorb7View::SetOpenFileHandler(std::function<void(const std::string&)> open) {
    openFile_ = std::move(open);
}

QSize CZorb7View::DeviceSize() const {
    // The viewport's size is in device-independent pixels: a width of 801 at ratio 1.25 gives 1001
    // device pixels.
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int>(std::lround(viewport()->width() * ratio)),
            static_cast<int>(std::lround(viewport()->height() * ratio))};
}

void CZorb7View::paintEvent(QPaintEvent* /*event*/) {
    VIEW_STATE& view = TheView();
    if (TheRenderer().IsRendering() || view.drawSuspend > 0) {
        // The paint is owed; the pass's end repaints.
        view.viewChanged = true;
    } else if ((view.viewChanged || sizeChanged_) && !DeviceSize().isEmpty()) {
        // Cleared before the render, so a render that fails is not repeated at each following
        // paint because of the old size change.
        sizeChanged_ = false;
        // Qt does not support exceptions leaving an event handler, so the render runs under
        // RunGuarded.
        RunGuarded([this] { RenderView(); });
    }
    // The image is copied whether or not a render ran, so an owed paint shows the last picture
    // meanwhile.
    QPainter painter(viewport());
    painter.drawImage(QPoint(0, 0), surface_.Image());
}

// Does at once what paintEvent does on demand. False means that it could not run or that
// RunGuarded reported failure; a view already up to date gives true. RenderView's own result is
// dropped.
bool CZorb7View::RenderNow() {
    VIEW_STATE& view = TheView();
    if (TheRenderer().IsRendering() || view.drawSuspend > 0 || DeviceSize().isEmpty()) {
        return false;
    }
    bool rendered = true;
    if (view.viewChanged || sizeChanged_) {
        sizeChanged_ = false;
        rendered = RunGuarded([this] { RenderView(); });
    }
    viewport()->update();
    return rendered;
}

bool CZorb7View::RenderView() {
    VIEW_STATE& view = TheView();
    const WaitCursorScope wait;
    // The scope spans the overlays as well, so the surface's change handler asks for no further
    // paint while they are drawn.
    const DrawSuspendScope suspend(view);
    // Both flags are cleared before the pass and not after it, so a change noted while it runs is
    // kept for the next paint.
    view.viewChanged = false;
    Board().dataChanged = 0;
    const bool drawn = RenderPass();
    DrawOverlaysOnNewPicture();
    // The navigation window and the bars follow the view after each render.
    NotifyJobExtentsListeners();
    return drawn;
}

void CZorb7View::DrawOverlaysOnNewPicture() {
    VIEW_STATE& view = TheView();
    // The crosshair is held in board units, so its pixel must be worked out again after the view
    // has moved or zoomed.
    view.crosshairPixel = UnitsToPixel(view, view.crosshair.x, view.crosshair.y);
    DrawOverlays();
    // The new picture holds no older crosshair, so nothing is erased; the place is noted for a
    // later ShowCrosshair(false).
    crosshairDrawnAt_ = view.crosshairPixel;
    UpdateScrollBars();
}

bool CZorb7View::RenderPass() {
    RENDERER& renderer = TheRenderer();
    renderer.AttachTarget(&surface_);
    // A named object, so that the watch lasts until the pass has returned.
    const PassWheelWatch wheelWatch(*this);
    ++fullRenders_;
    return renderer.RenderLayers(CurrentJob(), true, false);
}

void CZorb7View::WalkScreens(ScreenWalkMode mode) {
    VIEW_STATE& view = TheView();
    {
        // The inner block ends the wait cursor before the final overlays are drawn.
        const WaitCursorScope wait;
        ScreenWalk(view, mode, GetBoardExtent(true, false, true, 0), [this] {
            const bool drawn = RenderPass();
            // repaint() paints immediately; update() would wait for the event loop, and the
            // screens between would not be seen.
            viewport()->repaint();
            return drawn;
        });
    }
    DrawOverlaysOnNewPicture();
    // A paint during the walk may have marked the view as owed, but the last screen is already on
    // the surface.
    view.viewChanged = false;
}

// Resizes the image and the view together but renders nothing; the flag leaves that to the next
// paint, so several resizes in a row cost one render.
void CZorb7View::resizeEvent(QResizeEvent* /*event*/) {
    const QSize size = DeviceSize();
    surface_.Resize(size, devicePixelRatioF());
    ResizeView(TheView(), size.width(), size.height());
    sizeChanged_ = true;
}

void CZorb7View::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (TheView().drawSuspend > 0) {
        return;
    }
    const Qt::KeyboardModifiers keys = event->modifiers();
    // Some wheels turn sideways and report only x, which is then used.
    const int delta =
        event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // With the bars shown the wheel scrolls, Shift choosing the horizontal bar, and Ctrl still
    // zooms. With hidden bars, or a system setting of zero lines, it zooms whatever keys are held.
    if (scrollBarsShown_ && QApplication::wheelScrollLines() > 0 && !(keys & Qt::ControlModifier)) {
        ScrollViewBar((keys & Qt::ShiftModifier) ? kHorizontalBar : kVerticalBar,
                      WheelScrollCode(delta), 0);
        return;
    }
    ZoomWheel(delta, DevicePixel(event->position()));
}

// Whole notches zoom, one step each; a smooth wheel's parts add up.
void CZorb7View::ZoomWheel(int delta, lPOINT pixel) {
    // Three parts of 50 add up to 150: one step is made and 30 are kept for the next turn.
    wheelDelta_ += delta;
    const ZoomStepMode mode = CrosshairFollowsMouseOption() && MouseOptions().centreOnWheelZoom
                                  ? ZoomStepMode::Centre
                                  : ZoomStepMode::KeepPoint;
    while (std::abs(wheelDelta_) >= kWheelStep) {
        const int notch = wheelDelta_ > 0 ? kWheelStep : -kWheelStep;
        // The sign is kept, so the sum moves towards zero and the loop ends.
        wheelDelta_ -= notch;
        ZoomStep(TheView(), WheelZoomsIn(notch, MouseOptions()), pixel, mode);
    }
}

lPOINT CZorb7View::DevicePixel(QPointF at) const {
    // The same ratio as in DeviceSize, so mouse positions match the pixels of the surface.
    const qreal ratio = devicePixelRatioF();
    return {static_cast<std::int32_t>(std::lround(at.x() * ratio)),
            static_cast<std::int32_t>(std::lround(at.y() * ratio))};
}

void CZorb7View::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!window()->isActiveWindow()) {
        activateWindow();
        setFocus(Qt::OtherFocusReason);
        // The click that takes the activation from another window only
        // activates this one. With no window active, as after a dialog has
        // gone, it acts; so does a click that only moves the focus here from
        // a bar of the same window.
        if (QApplication::activeWindow() != nullptr) {
            return;
        }
    }
    const lPOINT pixel = DevicePixel(event->position());
    const Qt::KeyboardModifiers keys = event->modifiers();
    switch (event->button()) {
    case Qt::LeftButton:
        LeftButtonDown(pixel, keys);
        break;
    case Qt::RightButton:
        if (IsShiftCtrl(keys)) {
            // The same click also brings a context menu event, which this flag makes
            // contextMenuEvent swallow.
            eatContextMenu_ = true;
            ZoomStep(TheView(), false, pixel, ZoomStepMode::Centre);
        }
        break;
    case Qt::MiddleButton: {
        VIEW_STATE& view = TheView();
        const lPOINT point = PixelToUnits(view, pixel.x, pixel.y);
        // Moves the clicked point to the centre at an unchanged zoom.
        SetView(view, view.zoom, point.x, point.y, true, false);
        break;
    }
    default:
        break;
    }
}

void CZorb7View::LeftButtonDown(lPOINT pixel, Qt::KeyboardModifiers keys) {
    MOUSE_DRAG& drag = TheMouseDrag();
    VIEW_STATE& view = TheView();
    const std::uint32_t tool = Tools().current.command;
    // The order of the cases matters: the zoom click wins over a running frame drag, that over the
    // active tool, and panning takes what is left. Ctrl+Alt skips the tool, so the view can be
    // panned while one is active.
    if (IsShiftCtrl(keys)) {
        // With state 0 mouseReleaseEvent returns early, so the release of a zoom click does
        // nothing.
        drag.state = 0;
        ZoomStep(view, true, pixel, ZoomStepMode::Centre);
    } else if (IsFrameDragActive()) {
        // Left-down without the pan bit makes the release finish the frame with a tool click.
        drag.state = kMouseLeftDown;
        RubberBandToMouse(view, true, pixel, IsOneOf(kRubberLineTools, tool));
    } else if (tool != kNoTool && !IsCtrlAlt(keys)) {
        // The tool acts on the press, so the release must not click a second time.
        drag.state = 0;
        ToolClick(true);
    } else {
        drag.state = kMouseLeftDown | kMousePanDrag;
        // Without the live bit the moves leave the view alone, and the release pans it in one
        // jump.
        if (MouseOptions().dragViewLive) {
            drag.state |= kMousePanLive;
        }
        // PanByMouseDelta gets the drag and measures from this pixel.
        drag.anchor = pixel;
        viewport()->setCursor(CursorOf(kPanCursor));
    }
}

void CZorb7View::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const lPOINT pixel = DevicePixel(event->position());
    // WarpPointer causes a move event of its own, which must not be taken for the user's. The note
    // is dropped at the first move in any case, so it can swallow one event at most.
    if (warpedTo_) {
        const bool warped = *warpedTo_ == pixel;
        warpedTo_.reset();
        if (warped) {
            return;
        }
    }
    VIEW_STATE& view = TheView();
    if (view.drawSuspend > 0) {
        return;
    }
    MOUSE_DRAG& drag = TheMouseDrag();
    if (drag.state & kMousePanLive) {
        if (PanByMouseDelta(view, drag, pixel)) {
            ViewService().RedrawViewIfChanged();
        }
        // A live pan ends here, so neither the crosshair nor a rubber frame reacts to the
        // dragging.
        return;
    }
    if (CrosshairFollowsMouseOption()) {
        MoveCrosshair(view, pixel.x, pixel.y, CrosshairPoint::Pixel);
    }
    // The rubber's shape was chosen at the press and is read back here, so it stays the same
    // during the drag.
    if ((drag.state & kMouseLeftDown) && IsFrameDragActive()) {
        RubberBandToMouse(view, false, pixel, TheRubberFrame().asLine);
    }
}

void CZorb7View::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    MOUSE_DRAG& drag = TheMouseDrag();
    // The state is cleared first, so whatever the click or the redraw sets off finds no button
    // down.
    const std::uint8_t state = std::exchange(drag.state, 0);
    // A release whose press was used up by a zoom, a tool click or the window's activation ends
    // here.
    if (!(state & kMouseLeftDown)) {
        return;
    }
    if (state & kMousePanDrag) {
        // For a live pan this adds the last stretch, else it is the whole move.
        if (PanByMouseDelta(TheView(), drag, DevicePixel(event->position()))) {
            ViewService().RedrawViewIfChanged();
        }
        // Takes away the closed hand and puts the tool's pointer back.
        RefreshToolLook();
    } else {
        ToolClick(true);
    }
}

// Qt sends this event in place of the second press, so that press is lost unless it is handled
// here. The first press and its release have already run as an ordinary click.
void CZorb7View::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    VIEW_STATE& view = TheView();
    const Qt::KeyboardModifiers keys = event->modifiers();
    if (event->button() != Qt::LeftButton || view.drawSuspend > 0 ||
        ((keys & Qt::ShiftModifier) && (keys & Qt::ControlModifier))) {
        return;
    }
    const std::uint32_t tool = Tools().current.command;
    // For these tools the second press counts as one more tool click; the other tools ignore it.
    if (IsOneOf(kDoubleClickTools, tool)) {
        ToolClick(true);
        return;
    }
    if (tool != kNoTool) {
        return;
    }
    const bool ctrl = (keys & Qt::ControlModifier) != 0;
    const bool shift = (keys & Qt::ShiftModifier) != 0;
    // Shift and Ctrl together were turned away above, so at most one applies: Ctrl records the
    // remove code and selects with -1, Shift the add code with 1, neither the plain code with 0.
    FileService().RecordMacroStatementCode(ctrl    ? kMacroSelectClosestRemove
                                           : shift ? kMacroSelectClosestAdd
                                                   : kMacroSelectClosest,
                                           {});
    const lPOINT pixel = DevicePixel(event->position());
    SelectElementAtPoint(CurrentJob(),
                         ctrl    ? -1
                         : shift ? 1
                                 : 0,
                         PixelToUnits(view, pixel.x, pixel.y), AlignAtEndpoints(CamSettings()));
}

// The tool's prompt is shown while the mouse is over the view.
void CZorb7View::enterEvent(QEnterEvent* event) {
    QAbstractScrollArea::enterEvent(event);
    // The hook may be empty, in which case no prompt is shown.
    if (const auto& refresh = ToolControlHooks().refreshLook) {
        refresh(kLookPrompt);
    }
}

void CZorb7View::leaveEvent(QEvent* event) {
    QAbstractScrollArea::leaveEvent(event);
    RefreshToolLook();
}

void CZorb7View::contextMenuEvent(QContextMenuEvent* event) {
    // Reading the flag also clears it, so one zoom click suppresses one menu.
    if (std::exchange(eatContextMenu_, false)) {
        event->accept();
        return;
    }
    // A request from the keyboard, or one made while a tool is active, goes to the base class
    // instead.
    if (event->reason() == QContextMenuEvent::Mouse && Tools().current.command == kNoTool) {
        event->accept();
        ShowContextMenu(event->globalPos());
        return;
    }
    QAbstractScrollArea::contextMenuEvent(event);
}

void CZorb7View::RefreshToolLook() {
    // The complement widens to int, hence the cast back to the state's byte; the other bits stay
    // as they are.
    TheMouseDrag().state &= static_cast<std::uint8_t>(~kMousePanDrag);
    viewport()->setCursor(CursorOf(toolCursor_));
    if (const auto& refresh = ToolControlHooks().refreshLook) {
        refresh(kLookBoth);
    }
}

void CZorb7View::SetToolCursor(std::uint16_t id) {
    // Remembered so that RefreshToolLook can restore this pointer after a pan has shown the hand.
    toolCursor_ = id;
    viewport()->setCursor(CursorOf(id));
}

const QCursor& CZorb7View::CursorOf(std::uint16_t id) {
    // The pictures are painted on first use and kept, since MakeToolCursor draws anew at each
    // call.
    auto it = cursors_.find(id);
    if (it == cursors_.end()) {
        it = cursors_.emplace(id, MakeToolCursor(id)).first;
    }
    return it->second;
}

QScrollBar& CZorb7View::Bar(ScrollBarId bar) const {
    return *(bar == kHorizontalBar ? horizontalScrollBar() : verticalScrollBar());
}

void CZorb7View::ConnectScrollBar(ScrollBarId bar) {
    QScrollBar& qtBar = Bar(bar);
    connect(&qtBar, &QAbstractSlider::actionTriggered, this,
            [this, bar](int action) { OnBarAction(bar, action); });
    connect(&qtBar, &QAbstractSlider::sliderMoved, this, [this, bar](int value) {
        // Qt's value counts in bar units and is scaled back to view units: value 5 at 3 units per
        // step stands for 15.
        ScrollViewBar(bar, kScrollThumbTrack, value * barUnits_.at(bar));
    });
    connect(&qtBar, &QAbstractSlider::sliderReleased, this, [this, bar] {
        // sliderReleased carries no value, so the position is read from the bar.
        ScrollViewBar(bar, kScrollThumbPosition, Bar(bar).sliderPosition() * barUnits_.at(bar));
    });
}

// Steps and pages go by the bar's own shares; the box's drag comes through
// sliderMoved.
void CZorb7View::OnBarAction(ScrollBarId bar, int action) {
    // The initial code is never passed on: each case below sets its own or leaves.
    ScrollCode code = kScrollEnd;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = kScrollLineUp;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = kScrollLineDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = kScrollPageUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = kScrollPageDown;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = kScrollTop;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = kScrollBottom;
        break;
    // This includes SliderMove, which also comes with a drag that sliderMoved already reports.
    default:
        return;
    }
    ScrollViewBar(bar, code, 0);
}

void CZorb7View::ScrollViewBar(ScrollBarId bar, ScrollCode code, std::int64_t track) {
    SCROLL_BAR& range = bars_.at(bar);
    // The own record in bars_ holds the exact position; the Qt bar shows it rounded down to its
    // units.
    range.pos = ScrolledPosition(range, code, track);
    {
        // Setting the position of a held slider emits sliderMoved, which would call this method
        // again.
        const QSignalBlocker quiet(Bar(bar));
        // Qt emits actionTriggered before it takes over the new value, so the position set here
        // replaces the bar's own step.
        Bar(bar).setSliderPosition(static_cast<int>(range.pos / barUnits_.at(bar)));
    }
    if (ScrollCodeMovesView(code, MouseOptions().dragViewLive)) {
        // The move is posted and not made here, so the new position must already be stored in
        // bars_, where ApplyScrollPosition reads it.
        ShellService().PostAppMessage(kMsgPanToScrollBar, bar);
    }
}

void CZorb7View::ApplyScrollPosition(ScrollBarId bar) {
    VIEW_STATE& view = TheView();
    if (view.drawSuspend > 0) {
        return;
    }
    // Lives to the end of the method, so the option is off during SetView and restored after it.
    const NoWarpScope noWarp;
    const lPOINT centre = ScrolledCentre(view, extents_, bar, bars_.at(bar).pos);
    SetView(view, view.zoom, centre.x, centre.y, true, false);
}

void CZorb7View::ShowScrollBars(bool show) {
    // Set before the listener is added, because UpdateScrollBars does nothing while it is false.
    scrollBarsShown_ = show;
    const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    if (show) {
        AddJobExtentsListener(*this);
    } else {
        RemoveJobExtentsListener(*this);
    }
}

void CZorb7View::JobExtentsChanged(const lRECT& extents) {
    // Kept, as both UpdateScrollBars and ApplyScrollPosition need the extents later.
    extents_ = extents;
    UpdateScrollBars();
}

// The bars follow the extents and the view; a Qt bar counts in units of
// barUnits_ so that its range stays an int.
void CZorb7View::UpdateScrollBars() {
    if (!scrollBarsShown_) {
        return;
    }
    const VIEW_STATE& view = TheView();
    for (const ScrollBarId bar : {kHorizontalBar, kVerticalBar}) {
        const SCROLL_BAR range = ScrollBarFor(view, extents_, bar);
        bars_.at(bar) = range;
        // Rounded up, so the divided range stays within kMaxBarSteps: a maximum of 2^30 gives 1,
        // one more gives 2. The lower bound of 1 keeps the divisions below valid when the maximum
        // is 0.
        const std::int64_t unit =
            std::max<std::int64_t>(1, (range.max + kMaxBarSteps - 1) / kMaxBarSteps);
        barUnits_.at(bar) = unit;
        QScrollBar& qtBar = Bar(bar);
        // A value set while the user holds the slider would otherwise come back through
        // sliderMoved as a drag.
        const QSignalBlocker quiet(qtBar);
        // Qt's value is the start of the visible page, so its range ends one page early: a maximum
        // of 1000 with a page of 200 gives 0 to 800.
        qtBar.setRange(0,
                       static_cast<int>(std::max<std::int64_t>(range.max - range.page, 0) / unit));
        qtBar.setPageStep(static_cast<int>(std::max<std::int64_t>(range.page / unit, 1)));
        // A tenth of a page but at least one step, so the arrows still move the bar when the page
        // is tiny.
        qtBar.setSingleStep(static_cast<int>(std::max<std::int64_t>(range.page / unit / 10, 1)));
        qtBar.setValue(static_cast<int>(range.pos / unit));
    }
}

void CZorb7View::WarpPointer(lPOINT pixel) {
    // Wayland does not let an application place the pointer freely. Leaving before the note is
    // made keeps the next real move from being taken for a warp.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Noted before the pointer moves, so it is in place when the resulting event arrives.
    warpedTo_ = pixel;
    // Qt's positions are device-independent, so the pixel is divided by the ratio before it is
    // mapped to the screen.
    QCursor::setPos(viewport()->mapToGlobal(QPointF(pixel.x / ratio, pixel.y / ratio)).toPoint());
}

void CZorb7View::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    ShellService().PostAppMessage(kMsgCursorPen, 0);
}

void CZorb7View::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // For any other widget nothing is posted, and the pen stays as focusInEvent set it.
    if (ShowsUnfocusedPen(QApplication::focusWidget())) {
        ShellService().PostAppMessage(kMsgCursorPen, 1);
    }
}

void CZorb7View::SetContextMenuSource(CONTEXT_MENU_SOURCE source) {
    contextMenuSource_ = std::move(source);
}

void CZorb7View::ShowContextMenu(QPoint global) {
    RunViewContextMenu(CurrentContextMenuSituation(CurrentJob()), contextMenuSource_, global, this);
}

void CZorb7View::ShowContextMenuAtCrosshair() {
    const qreal ratio = devicePixelRatioF();
    const lPOINT at = TheView().crosshairPixel;
    const QPoint pixel(static_cast<int>(std::lround(at.x / ratio)),
                       static_cast<int>(std::lround(at.y / ratio)));
    const QRect shown = viewport()->rect();
    // A crosshair scrolled out of the viewport would put the menu off the view, so the middle is
    // taken then.
    ShowContextMenu(viewport()->mapToGlobal(shown.contains(pixel) ? pixel : shown.center()));
}

void CZorb7View::dragEnterEvent(QDragEnterEvent* event) {
    AnswerDrag(*event);
}

void CZorb7View::dragMoveEvent(QDragMoveEvent* event) {
    AnswerDrag(*event);
}

void CZorb7View::dropEvent(QDropEvent* event) {
    const std::string path = DroppedFilePath(event->mimeData());
    // The data is checked again at the drop, and without a handler the file is refused.
    if (path.empty() || !openFile_) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    openFile_(path);
}

// Hides the cursor where it was drawn, shows it where it is now.
void CZorb7View::ShowCrosshair(bool show) {
    CROSSHAIR_CURSOR& cursor = TheCrosshairCursor();
    if (show) {
        DrawCrosshairCursor(TheView(), cursor, TheFrame(), true);
        // Hiding must later hit exactly these pixels, so the place is recorded with each drawing.
        crosshairDrawnAt_ = TheView().crosshairPixel;
        return;
    }
    // Works on a copy of the state with the old pixel put in, so the current crosshair position is
    // not disturbed.
    VIEW_STATE drawn = TheView();
    drawn.crosshairPixel = crosshairDrawnAt_;
    DrawCrosshairCursor(drawn, cursor, TheFrame(), false);
}

void CZorb7View::CrosshairMoved() {
    // A view out of date is rendered again, with the cursor at its place.
    if (!TheCrosshairCursor().shown || TheView().viewChanged) {
        return;
    }
    // Hiding comes first because showing overwrites the remembered place.
    ShowCrosshair(false);
    ShowCrosshair(true);
}

void CZorb7View::ToggleOverlays() {
    // A shown crosshair is taken away where it was drawn, which may not be
    // where the crosshair is now.
    VIEW_STATE& view = TheView();
    const lPOINT now = view.crosshairPixel;
    const bool hiding = TheCrosshairCursor().shown;
    if (hiding) {
        // Lent to the shared state for the toggle alone; the current pixel is put back straight
        // after it.
        view.crosshairPixel = crosshairDrawnAt_;
    }
    ToggleXorOverlays();
    view.crosshairPixel = now;
    if (!hiding) {
        // The toggle has just drawn the crosshair at the current pixel, so that is where it must
        // be erased next time.
        crosshairDrawnAt_ = now;
    }
}

// Handlers never run inside a pass (the event gate holds them), so on the UI
// thread no pass is ever open here.
void CZorb7View::WaitForRendering() {}

bool CZorb7View::CaptureViewToBitmapFile(const std::string& path) {
    // The viewport is captured, so the scroll bars are not part of the picture.
    return CaptureToBitmapFile(path, *viewport());
}

bool CZorb7View::IsRendering() {
    return TheRenderer().IsRendering();
}

void CZorb7View::SetViewFocusMark(bool mark) {
    SetCursorPenIndex(TheView(), mark ? 1 : 0);
}

void CZorb7View::RedrawViewIfChanged() {
    VIEW_STATE& view = TheView();
    if (view.viewChanged || Board().dataChanged != 0) {
        // A change of the board's data is carried over into viewChanged, because paintEvent does
        // not look at dataChanged.
        view.viewChanged = true;
        viewport()->update();
    }
}

void CZorb7View::RedrawView() {
    TheView().viewChanged = true;
    // update() only queues a paint, so several requests before the next one share a single render.
    viewport()->update();
}

} // namespace kv::view
