#pragma once

#include "foundation/services.hpp"
#include "view/input/job_extents.hpp"
#include "view/input/scroll_bars.hpp"
#include "view/input/view_keys.hpp"
#include "view/navigation/screen_walk.hpp"
#include "view/navigation/view_hooks.hpp"
#include "view/ui/view_context_menu.hpp"
#include "view/ui/view_surface.hpp"

#include <QAbstractScrollArea>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kv::view {

// The one view of the program: the board drawn to scale on its surface. A
// paint renders the board again only when the view is out of date or its
// size changed, and otherwise copies the surface; nothing else draws on the
// window, so overlays XOR the surface and ask for a paint. While it lives it
// is the installed ViewHooks and ViewServices and its surface is the overlay
// target. UI thread only.
class CZorb7View final : public QAbstractScrollArea,
                         private ViewHooks,
                         private ViewServices,
                         private JobExtentsListener {
    Q_OBJECT

public:
    explicit CZorb7View(QWidget* parent = nullptr);
    ~CZorb7View() override;
    CZorb7View(const CZorb7View&) = delete;
    CZorb7View& operator=(const CZorb7View&) = delete;

    // What a drop of one file does; the frame opens it as the document.
    void SetOpenFileHandler(std::function<void(const std::string&)> open);
    const QImage& Surface() const { return surface_.Image(); }
    // First, Next and Next-up screen over the board's data: each screen is
    // rendered and shown until a render is stopped (Esc, the wheel).
    void WalkScreens(ScreenWalkMode mode);
    // Renders the view now when it is out of date, overlays included, and
    // asks for a paint; false while drawing is suspended or when the render
    // threw.
    bool RenderNow();
    // Full renders made since the view was made.
    int FullRenders() const { return fullRenders_; }
    // How the view's keys run commands in the main frame: posted, or run at
    // once.
    void SetCommandRoutes(std::function<void(int)> post, std::function<void(int)> send);
    // The main window's part of the context menu.
    void SetContextMenuSource(CONTEXT_MENU_SOURCE source);
    // The context menu of the current situation at the global point (the
    // right button's release with no tool).
    void ShowContextMenu(QPoint global);
    // The same at the crosshair, or the window's centre when the crosshair
    // is not in it (Ctrl+Space, the menu key).
    void ShowContextMenuAtCrosshair();
    // The scroll bars over the job extents, shown or hidden.
    void ShowScrollBars(bool show);
    bool ScrollBarsShown() const { return scrollBarsShown_; }
    // A bar's action in database units; the view is recentred through the
    // private message, which coalesces a burst of them.
    void ScrollViewBar(ScrollBarId bar, ScrollCode code, std::int64_t track);
    // Centres the view on the bar's position as it is now.
    void ApplyScrollPosition(ScrollBarId bar);
    const SCROLL_BAR& ScrollBar(ScrollBarId bar) const {
        return bars_.at(static_cast<std::size_t>(bar));
    }
    // The tool's pointer over the view (0 the arrow).
    void SetToolCursor(std::uint16_t id);
    std::uint16_t ToolCursorId() const { return toolCursor_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab is the view's own key (the rubber frame), never a move of the
    // focus to the bars' fields.
    bool focusNextPrevChild(bool /*next*/) override { return false; }
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // The paint body: background, the layers, the overlays; false when the
    // render was interrupted or drew nothing.
    bool RenderView();
    // One pass onto the surface, a wheel turn ending it.
    bool RenderPass();
    void DrawOverlaysOnNewPicture();
    QSize DeviceSize() const;
    void ShowCrosshair(bool show);
    lPOINT DevicePixel(QPointF at) const;
    void LeftButtonDown(lPOINT pixel, Qt::KeyboardModifiers keys);
    void ZoomWheel(int delta, lPOINT pixel);
    void ConnectScrollBar(ScrollBarId bar);
    void OnBarAction(ScrollBarId bar, int action);
    QScrollBar& Bar(ScrollBarId bar) const;
    void UpdateScrollBars();
    void RefreshToolLook();
    const QCursor& CursorOf(std::uint16_t id);
    // The view's keys (view_window_keys.cpp): true when the key is the
    // view's, so no shortcut of the main window takes it.
    bool IsViewKey(const QKeyEvent& event) const;
    bool HandleViewKey(const QKeyEvent& event);
    void RunKeyCell(const KEY_CELL& cell);
    void DigitKey(int digit, int modifiers);
    void TabKey();
    void ShowInsertMenu();

    // ViewHooks
    void CrosshairMoved() override;
    void ToggleOverlays() override;
    void WarpPointer(lPOINT pixel) override;

    // JobExtentsListener
    void JobExtentsChanged(const lRECT& extents) override;

    // ViewServices
    void WaitForRendering() override;
    bool IsRendering() override;
    bool ViewWindowExists() override { return true; }
    bool ViewHasFocus() override { return hasFocus(); }
    void SetViewFocusMark(bool mark) override;
    void RedrawViewIfChanged() override;
    void RedrawView() override;
    bool CaptureViewToBitmapFile(const std::string& path) override;

    VIEW_SURFACE surface_;
    std::function<void(const std::string&)> openFile_;
    CONTEXT_MENU_SOURCE contextMenuSource_;
    std::function<void(int)> postCommand_;
    std::function<void(int)> sendCommand_;
    std::uint32_t lastTraceEditTool_ = 33450;
    bool sizeChanged_ = true;
    int wheelDelta_ = 0;
    int fullRenders_ = 0;
    lPOINT crosshairDrawnAt_{0, 0};
    // The pixel the program moved the mouse pointer to: the move it causes
    // leaves the crosshair alone.
    std::optional<lPOINT> warpedTo_;
    // The click that gives the view the focus only gives it.
    bool eatContextMenu_ = false;
    std::uint16_t toolCursor_ = 0;
    std::map<std::uint16_t, QCursor> cursors_;
    bool scrollBarsShown_ = false;
    lRECT extents_{0, 0, 0, 0};
    std::array<SCROLL_BAR, 2> bars_{};
    // Database units per step of each Qt bar, whose range is an int.
    std::array<std::int64_t, 2> barUnits_{1, 1};
};

} // namespace kv::view
