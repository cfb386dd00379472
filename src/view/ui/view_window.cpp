#include "view/ui/view_window.hpp"

#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_extents.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "platform/wait_cursor.hpp"
#include "view/input/context_menu_items.hpp"
#include "view/input/job_extents.hpp"
#include "view/navigation/view_position.hpp"
#include "view/overlays/crosshair_cursor.hpp"
#include "view/overlays/overlays.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/render/renderer.hpp"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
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
// A wheel notch.
constexpr int kWheelStep = 120;

// Bar controls that act on the view: the view keeps its focus pen while one
// of them takes the focus. Widgets carry their id in this property.
constexpr const char* kControlIdProperty = "controlId";
constexpr std::array<int, 7> kViewBarControlIds = {1120, 1248, 1249, 1250, 1262, 1739, 32934};

bool ShowsUnfocusedPen(const QWidget* newFocus) {
    if (newFocus == nullptr) {
        return true;
    }
    const QVariant id = newFocus->property(kControlIdProperty);
    return id.isValid() &&
           std::ranges::find(kViewBarControlIds, id.toInt()) != kViewBarControlIds.end();
}

// The path when the data holds exactly one local file, else empty.
std::string DroppedFilePath(const QMimeData* data) {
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
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PassWheelWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    PassWheelWatch(const PassWheelWatch&) = delete;
    PassWheelWatch& operator=(const PassWheelWatch&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Wheel &&
            IsOverView(*receiver, static_cast<const QWheelEvent&>(*event))) {
            TheView().viewChanged = true;
            TheRenderer().RequestAbort();
        }
        return false;
    }

private:
    // The window system's wheel reaches the top-level window's QWindow
    // first, at a point of that window, and waits there behind the gate.
    bool IsOverView(const QObject& receiver, const QWheelEvent& wheel) const {
        if (receiver.isWidgetType()) {
            return &receiver == &view_ ||
                   view_.isAncestorOf(static_cast<const QWidget*>(&receiver));
        }
        const QWidget* window = view_.window();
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
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    VIEW_STATE& view = TheView();
    view.drawSuspend = 0;
    UpdateViewScale(view);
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
}

CZorb7View::~CZorb7View() {
    SetOverlayTarget(nullptr);
    TheRenderer().AttachTarget(nullptr);
    SetViewServices(nullptr);
    SetViewHooks(nullptr);
}

void CZorb7View::SetOpenFileHandler(std::function<void(const std::string&)> open) {
    openFile_ = std::move(open);
}

QSize CZorb7View::DeviceSize() const {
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
        sizeChanged_ = false;
        RunGuarded([this] { RenderView(); });
    }
    QPainter painter(viewport());
    painter.drawImage(QPoint(0, 0), surface_.Image());
}

bool CZorb7View::RenderView() {
    VIEW_STATE& view = TheView();
    const WaitCursorScope wait;
    const DrawSuspendScope suspend(view);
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
    view.crosshairPixel = UnitsToPixel(view, view.crosshair.x, view.crosshair.y);
    DrawOverlays();
    crosshairDrawnAt_ = view.crosshairPixel;
}

bool CZorb7View::RenderPass() {
    RENDERER& renderer = TheRenderer();
    renderer.AttachTarget(&surface_);
    const PassWheelWatch wheelWatch(*this);
    ++fullRenders_;
    return renderer.RenderLayers(CurrentJob(), true, false);
}

void CZorb7View::WalkScreens(ScreenWalkMode mode) {
    VIEW_STATE& view = TheView();
    {
        const WaitCursorScope wait;
        ScreenWalk(view, mode, GetBoardExtent(true, false, true, 0), [this] {
            const bool drawn = RenderPass();
            viewport()->repaint();
            return drawn;
        });
    }
    DrawOverlaysOnNewPicture();
    view.viewChanged = false;
}

void CZorb7View::resizeEvent(QResizeEvent* /*event*/) {
    const QSize size = DeviceSize();
    surface_.Resize(size, devicePixelRatioF());
    ResizeView(TheView(), size.width(), size.height());
    sizeChanged_ = true;
}

void CZorb7View::wheelEvent(QWheelEvent* event) {
    event->accept();
    wheelDelta_ += event->angleDelta().y();
    const qreal ratio = devicePixelRatioF();
    const lPOINT at{static_cast<std::int32_t>(std::lround(event->position().x() * ratio)),
                    static_cast<std::int32_t>(std::lround(event->position().y() * ratio))};
    while (std::abs(wheelDelta_) >= kWheelStep) {
        const bool up = wheelDelta_ > 0;
        wheelDelta_ -= up ? kWheelStep : -kWheelStep;
        ZoomStep(TheView(), up, at, ZoomStepMode::KeepPoint);
    }
}

void CZorb7View::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    ShellService().PostAppMessage(kMsgCursorPen, 0);
}

void CZorb7View::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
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
    ShowContextMenu(viewport()->mapToGlobal(shown.contains(pixel) ? pixel : shown.center()));
}

void CZorb7View::keyPressEvent(QKeyEvent* event) {
    const bool menuKey =
        event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_Space && event->modifiers() == Qt::ControlModifier);
    if (!menuKey) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    ShowContextMenuAtCrosshair();
}

void CZorb7View::dragEnterEvent(QDragEnterEvent* event) {
    AnswerDrag(*event);
}

void CZorb7View::dragMoveEvent(QDragMoveEvent* event) {
    AnswerDrag(*event);
}

void CZorb7View::dropEvent(QDropEvent* event) {
    const std::string path = DroppedFilePath(event->mimeData());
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
        crosshairDrawnAt_ = TheView().crosshairPixel;
        return;
    }
    VIEW_STATE drawn = TheView();
    drawn.crosshairPixel = crosshairDrawnAt_;
    DrawCrosshairCursor(drawn, cursor, TheFrame(), false);
}

void CZorb7View::CrosshairMoved() {
    // A view out of date is rendered again, with the cursor at its place.
    if (!TheCrosshairCursor().shown || TheView().viewChanged) {
        return;
    }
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
        view.crosshairPixel = crosshairDrawnAt_;
    }
    ToggleXorOverlays();
    view.crosshairPixel = now;
    if (!hiding) {
        crosshairDrawnAt_ = now;
    }
}

// Handlers never run inside a pass (the event gate holds them), so on the UI
// thread no pass is ever open here.
void CZorb7View::WaitForRendering() {}

bool CZorb7View::IsRendering() {
    return TheRenderer().IsRendering();
}

void CZorb7View::SetViewFocusMark(bool mark) {
    SetCursorPenIndex(TheView(), mark ? 1 : 0);
}

void CZorb7View::RedrawViewIfChanged() {
    VIEW_STATE& view = TheView();
    if (view.viewChanged || Board().dataChanged != 0) {
        view.viewChanged = true;
        viewport()->update();
    }
}

void CZorb7View::RedrawView() {
    TheView().viewChanged = true;
    viewport()->update();
}

} // namespace kv::view
