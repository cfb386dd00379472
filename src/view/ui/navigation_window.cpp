/*
 * Draws a small map of the job and turns clicks, drags and keys on it into changes of the view. A
 * paint refits the map between database units and window pixels, and the mouse handlers convert
 * pixels back through that same map. While a rectangle is being dragged the map is held still, so
 * the drag state links the mouse handlers to the painting. Zoom and toggle keys post commands,
 * while panning and centring act on the view directly. One shared pointer holds the open window
 * and one shared rectangle carries its placement over to the next.
 */
#include "view/ui/navigation_window.hpp"

#include "platform/ui/modeless_windows.hpp"
#include "view/input/screen_calibration.hpp"
#include "view/navigation/screen_metrics.hpp"
#include "view/navigation/view_pan.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace kv::view {

namespace {

constexpr std::int32_t kNavMargin = 3;
// A drag shorter than this either way is a click.
constexpr double kNavClickMm = 1.4;
constexpr QSize kNavFirstSize{220, 160};
// Between the first window's frame and the view's edges.
constexpr int kNavFirstMargin = 8;

// The QPointer turns null by itself when the window is destroyed, for instance along with its
// parent, so callers need only test it.
QPointer<CNavigationWindow>& NavInstance() {
    static QPointer<CNavigationWindow> window;
    return window;
}

// The placement of the last window, given to the next one.
QRect& NavPlacement() {
    // A default QRect is invalid, which the constructor takes to mean that no placement is known
    // yet.
    static QRect placement;
    return placement;
}

// Both comparisons are strict, so a box with no width or no height, such as minx and maxx both 5,
// counts as holding nothing.
bool HoldsData(const lRECT& box) {
    return box.maxx > box.minx && box.maxy > box.miny;
}

// Zero means the key is no arrow, and keyPressEvent relies on that to go on to its other keys.
int PanDirectionOfKey(int key) {
    switch (key) {
    case Qt::Key_Left:
        return kPanLeft;
    case Qt::Key_Right:
        return kPanRight;
    case Qt::Key_Up:
        return kPanUp;
    case Qt::Key_Down:
        return kPanDown;
    default:
        return 0;
    }
}

// The top-level window is activated first, because keyboard focus takes effect only in the active
// window.
void FocusViewWindow(QWidget& view) {
    view.window()->activateWindow();
    view.setFocus(Qt::OtherFocusReason);
}

} // namespace

// The window deletes itself on close, so it must be created with new. It keeps a reference to the
// view, which must outlive it.
CNavigationWindow::CNavigationWindow(QWidget& view, std::function<void(int)> postCommand)
    : QWidget(view.window(), Qt::Tool), view_(view), postCommand_(std::move(postCommand)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Navigation"));
    setFocusPolicy(Qt::StrongFocus);
    if (NavPlacement().isValid()) {
        setGeometry(NavPlacement());
    } else {
        // Left to the window manager it may open over the menu bar; the
        // view's top right corner hides the least of the board.
        resize(kNavFirstSize);
        move(view.mapToGlobal(
            QPoint(view.width() - kNavFirstSize.width() - kNavFirstMargin, kNavFirstMargin)));
    }
    platform::ModelessWindows().Add(this);
    AddJobExtentsListener(*this);
}

// The placement is recorded here, on destruction, so it replaces whatever
// SetNavigationWindowPlacement stored while the window was open.
CNavigationWindow::~CNavigationWindow() {
    RemoveJobExtentsListener(*this);
    NavPlacement() = geometry();
}

QPoint CNavigationWindow::ToWindow(lPOINT point) const {
    const lPOINT at = map_.ToWindow(point.x, point.y);
    return {at.x, at.y};
}

lPOINT CNavigationWindow::ToUnits(QPoint pixel) const {
    return map_.FromWindow(pixel.x(), pixel.y());
}

// Units grow upwards and pixels downwards, so the top left corner is minx with maxy. The result
// rests on the box and map of the last FitBox, and is current only after a paint.
QRect CNavigationWindow::ViewOutline() const {
    return {ToWindow({viewWindow_.minx, viewWindow_.maxy}),
            ToWindow({viewWindow_.maxx, viewWindow_.miny})};
}

void CNavigationWindow::JobExtentsChanged(const lRECT& extents) {
    extents_ = extents;
    update();
}

// Starts from the visible window and widens it by the extents, so the outline stays on the map
// even when the view has moved off the board. The ratio of vertical to horizontal pixels per
// millimetre allows for pixels that are not square; equal densities give 1.
void CNavigationWindow::FitBox() {
    viewWindow_ = TheView().visibleWindow;
    lRECT box = viewWindow_;
    if (HoldsData(extents_)) {
        box.Include(extents_);
    }
    const DPOINT perMm = ScreenMetrics().pixelsPerMm;
    map_.windowWidth = width();
    map_.windowHeight = height();
    map_.Fit(box, kNavMargin, kNavMargin, perMm.y / perMm.x, false);
    map_.CentreOn(box);
}

void CNavigationWindow::paintEvent(QPaintEvent* /*event*/) {
    // Refitting during a drag would shift the map under the rubber rectangle, and its pixels would
    // no longer match the units the user pointed at.
    if (state_ != DragState::kDragging) {
        FitBox();
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (HoldsData(extents_)) {
        painter.fillRect(QRect(ToWindow({extents_.minx, extents_.maxy}),
                               ToWindow({extents_.maxx, extents_.miny})),
                         QColor::fromRgb(kNavExtentsColour));
    }
    painter.setPen(QColor::fromRgb(kNavOutlineColour));
    // The paint itself moves the state on, so when repaint() returns in mouseMoveEvent the drag is
    // already running and the rubber rectangle can follow.
    if (state_ == DragState::kStarting) {
        state_ = DragState::kDragging;
        return;
    }
    const QRect outline =
        state_ == DragState::kDragging ? QRect(dragStart_, dragAt_).normalized() : ViewOutline();
    // Drawn as four lines because drawRect puts its far edges one pixel further out: from 10 to 20
    // a QRect is 11 wide, and drawRect would draw the right edge at 21.
    painter.drawLine(outline.topLeft(), outline.bottomLeft());
    painter.drawLine(outline.topLeft(), outline.topRight());
    painter.drawLine(outline.topRight(), outline.bottomRight());
    painter.drawLine(outline.bottomLeft(), outline.bottomRight());
}

void CNavigationWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

void CNavigationWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragStart_ = event->position().toPoint();
        state_ = DragState::kPressed;
    }
}

void CNavigationWindow::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) == 0 || state_ == DragState::kIdle) {
        return;
    }
    dragAt_ = event->position().toPoint();
    if (state_ == DragState::kPressed) {
        const QPoint moved = dragAt_ - dragStart_;
        // At 4 pixels per millimetre the limit is 5.6 pixels. It is tested only in the pressed
        // state, so a drag that has begun stays a drag even when the mouse returns to its start.
        if (IsSmallerThanMillimetres(ScreenMetrics().pixelsPerMm, kNavClickMm, std::abs(moved.x()),
                                     std::abs(moved.y()))) {
            return;
        }
        // The picture without the view outline is painted before the
        // rubber rectangle, at once rather than from a nested event loop.
        state_ = DragState::kStarting;
        repaint();
    }
    if (state_ == DragState::kDragging) {
        update();
    }
}

void CNavigationWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || state_ == DragState::kIdle) {
        return;
    }
    // The state is read before it is reset. The reset lets the next paint refit the map, while the
    // conversions below still use the map the user saw.
    const bool dragged = state_ == DragState::kDragging;
    state_ = DragState::kIdle;
    if (dragged) {
        ZoomViewTo(QRect(dragStart_, event->position().toPoint()).normalized());
    } else {
        CentreViewAt(event->position().toPoint());
    }
    update();
}

void CNavigationWindow::CentreViewAt(QPoint pixel) {
    const lPOINT at = ToUnits(pixel);
    CentreViewOnPoint(TheView(), at.x, at.y);
}

// Both corners are converted before the view changes, and sorted because y runs the other way in
// units.
void CNavigationWindow::ZoomViewTo(const QRect& pixels) {
    const lPOINT topLeft = ToUnits(pixels.topLeft());
    const lPOINT bottomRight = ToUnits(pixels.bottomRight());
    const std::int64_t minx = std::min(topLeft.x, bottomRight.x);
    const std::int64_t maxx = std::max(topLeft.x, bottomRight.x);
    const std::int64_t miny = std::min(topLeft.y, bottomRight.y);
    const std::int64_t maxy = std::max(topLeft.y, bottomRight.y);
    // The sums are 64-bit: 1,500,000,000 + 1,000,000,000 would overflow 32 bits, while the half,
    // 1,250,000,000, fits again.
    const auto middleX = static_cast<std::int32_t>((minx + maxx) / 2);
    const auto middleY = static_cast<std::int32_t>((miny + maxy) / 2);
    VIEW_STATE& view = TheView();
    // The factor that makes the rectangle fill the view. With maxPixel.x at 799 the view is 800
    // pixels wide; 40,000 units at 0.01 pixels each cover 400, giving 2. The smaller of the two
    // factors is taken so that the whole rectangle fits.
    const double zoomX =
        (view.maxPixel.x + 1.0) / (static_cast<double>(maxx - minx) * view.pixelsPerUnit.x);
    const double zoomY =
        (view.maxPixel.y + 1.0) / (static_cast<double>(maxy - miny) * view.pixelsPerUnit.y);
    const double zoom = std::min(zoomX, zoomY);
    // When the factor is out of range or SetView refuses it, the view is still centred on the
    // rectangle's middle at its present zoom.
    if (!IsZoomInRange(view, zoom) || !SetView(view, zoom, middleX, middleY, true, true)) {
        CentreViewOnPoint(view, middleX, middleY);
    }
}

void CNavigationWindow::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    const int key = event->key();
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        if (ctrl) {
            FocusViewWindow(view_);
        } else {
            postCommand_(key == Qt::Key_PageUp ? kNavZoomUpCommand : kNavZoomDownCommand);
        }
    } else if (key == Qt::Key_Home) {
        postCommand_(kNavShowAllCommand);
    } else if (const int direction = PanDirectionOfKey(key); direction != 0) {
        PanByScreenFraction(TheView(), direction);
    } else if (key == Qt::Key_F12 && event->modifiers() == Qt::ShiftModifier) {
        postCommand_(kNavToggleCommand);
    } else if (key == Qt::Key_Escape) {
        close();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void CNavigationWindow::closeEvent(QCloseEvent* event) {
    platform::ModelessWindows().Remove(this);
    // Closed, it is deleted later; a window shown before then is a new one.
    if (NavInstance() == this) {
        NavInstance() = nullptr;
    }
    QWidget::closeEvent(event);
}

void ShowNavigationWindow(bool show, bool keepFocus, QWidget& view,
                          std::function<void(int)> postCommand) {
    // A reference to the shared pointer: close() empties it through closeEvent, and the assignment
    // below fills it. An open window is reused and keeps the postCommand it was made with.
    QPointer<CNavigationWindow>& window = NavInstance();
    if (!show) {
        if (window) {
            window->close();
        }
        return;
    }
    if (!window) {
        window = new CNavigationWindow(view, std::move(postCommand));
    }
    window->show();
    if (!keepFocus) {
        FocusViewWindow(view);
    }
}

CNavigationWindow* NavigationWindow() {
    return NavInstance().data();
}

QRect NavigationWindowPlacement() {
    if (const CNavigationWindow* window = NavigationWindow()) {
        return window->geometry();
    }
    return NavPlacement();
}

// An open window does not move; the rectangle is read when a window is constructed.
void SetNavigationWindowPlacement(const QRect& placement) {
    NavPlacement() = placement;
}

} // namespace kv::view
