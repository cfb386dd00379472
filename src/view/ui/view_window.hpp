#pragma once

#include "foundation/services.hpp"
#include "view/navigation/screen_walk.hpp"
#include "view/navigation/view_hooks.hpp"
#include "view/ui/view_context_menu.hpp"
#include "view/ui/view_surface.hpp"

#include <QAbstractScrollArea>
#include <functional>
#include <string>

namespace kv::view {

// The one view of the program: the board drawn to scale on its surface. A
// paint renders the board again only when the view is out of date or its
// size changed, and otherwise copies the surface; nothing else draws on the
// window, so overlays XOR the surface and ask for a paint. While it lives it
// is the installed ViewHooks and ViewServices and its surface is the overlay
// target. UI thread only.
class CZorb7View final : public QAbstractScrollArea, private ViewHooks, private ViewServices {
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
    // Full renders made since the view was made.
    int FullRenders() const { return fullRenders_; }
    // The main window's part of the context menu.
    void SetContextMenuSource(CONTEXT_MENU_SOURCE source);
    // The context menu of the current situation at the global point (the
    // right button's release with no tool).
    void ShowContextMenu(QPoint global);
    // The same at the crosshair, or the window's centre when the crosshair
    // is not in it (Ctrl+Space, the menu key).
    void ShowContextMenuAtCrosshair();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The paint body: background, the layers, the overlays; false when the
    // render was interrupted or drew nothing.
    bool RenderView();
    // One pass onto the surface, a wheel turn ending it.
    bool RenderPass();
    void DrawOverlaysOnNewPicture();
    QSize DeviceSize() const;
    void ShowCrosshair(bool show);

    // ViewHooks
    void CrosshairMoved() override;
    void ToggleOverlays() override;

    // ViewServices
    void WaitForRendering() override;
    bool IsRendering() override;
    bool ViewWindowExists() override { return true; }
    bool ViewHasFocus() override { return hasFocus(); }
    void SetViewFocusMark(bool mark) override;
    void RedrawViewIfChanged() override;
    void RedrawView() override;

    VIEW_SURFACE surface_;
    std::function<void(const std::string&)> openFile_;
    CONTEXT_MENU_SOURCE contextMenuSource_;
    bool sizeChanged_ = true;
    int wheelDelta_ = 0;
    int fullRenders_ = 0;
    lPOINT crosshairDrawnAt_{0, 0};
};

} // namespace kv::view
