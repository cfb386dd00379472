#pragma once

#include "geometry/primitives/box_to_window.hpp"
#include "geometry/primitives/rect.hpp"
#include "view/input/job_extents.hpp"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>

namespace kv::view {

// The command ids the navigation window posts to the main frame.
inline constexpr int kNavZoomUpCommand = 32808;
inline constexpr int kNavZoomDownCommand = 32809;
inline constexpr int kNavShowAllCommand = 32811;
inline constexpr int kNavToggleCommand = 59407;

// The job extents' fill and the view outline's pen.
inline constexpr QRgb kNavExtentsColour = 0xFF00FF00;
inline constexpr QRgb kNavOutlineColour = 0xFF000000;

// A small floating window over the view's top-level window showing the job
// extents filled in green and the view's visible window as a black outline.
// A click centres the view on the point, a dragged rectangle zooms the view
// to it, and a few keys act on the view. It listens to the job extents while
// it lives and is in the modeless window list. UI thread only.
class CNavigationWindow final : public QWidget, private JobExtentsListener {
    Q_OBJECT

public:
    // The view takes the focus on Ctrl+Page Up or Down; commands go through
    // postCommand.
    CNavigationWindow(QWidget& view, std::function<void(int)> postCommand);
    ~CNavigationWindow() override;
    CNavigationWindow(const CNavigationWindow&) = delete;
    CNavigationWindow& operator=(const CNavigationWindow&) = delete;

    // The view's visible window as this window draws it, in its pixels.
    QRect ViewOutline() const;
    // A database point as a pixel of this window.
    QPoint ToWindow(lPOINT point) const;
    lPOINT ToUnits(QPoint pixel) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class DragState {
        kIdle,
        // The button is down, the drag start recorded.
        kPressed,
        // A drag has begun; the next paint leaves the view outline out.
        kStarting,
        kDragging,
    };

    void JobExtentsChanged(const lRECT& extents) override;
    // The map from the box shown (the visible window, with the extents when
    // they hold data) to this window.
    void FitBox();
    void CentreViewAt(QPoint pixel);
    void ZoomViewTo(const QRect& pixels);

    QWidget& view_;
    std::function<void(int)> postCommand_;
    DragState state_ = DragState::kIdle;
    QPoint dragStart_;
    QPoint dragAt_;
    BOX_TO_WINDOW_MAP map_;
    lRECT extents_ = kEmptyRect;
    lRECT viewWindow_ = kEmptyRect;
};

// Shows the one navigation window, made when there is none, or closes it.
// Unless keepFocus, the view then takes the focus.
void ShowNavigationWindow(bool show, bool keepFocus, QWidget& view,
                          std::function<void(int)> postCommand);
// The window while it is open, else null.
CNavigationWindow* NavigationWindow();
// The open window's geometry, else the last one's (invalid before any).
QRect NavigationWindowPlacement();
// Where the next window opens; an invalid rectangle gives the first size.
void SetNavigationWindowPlacement(const QRect& placement);

} // namespace kv::view
