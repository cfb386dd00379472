/*
 * Supplies the floating windows with which the user steps through points or markers. The navigator
 * state calls the installed factory, which picks a window by kind, shows it and tracks it through
 * a QPointer. The buttons act on the shared navigator, marker list and view, then refresh the
 * caption. A window can go in two ways: closing by the user runs OnUserClose and ends the
 * navigator, while Discard takes it away without that. One flag in the base class keeps the two
 * apart.
 */
#include "view/ui/navigator_windows.hpp"

#include "board/store/document_services.hpp"
#include "board/store/markers.hpp"
#include "board/store/markers_text_source.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "platform/ui/modeless_windows.hpp"
#include "view/navigate/marker_navigation.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/navigate/point_navigation.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/pick_state.hpp"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>
#include <utility>

namespace kv::view {

namespace {

constexpr const char* kFocusHint = "Ctrl+PgUp to toggle focus to/from main window";

// Created at first use, so a maker can be registered before the factory is installed.
std::map<int, NavigatorWindowMaker>& WindowMakers() {
    static std::map<int, NavigatorWindowMaker> makers;
    return makers;
}

// Builds the windows the navigator state asks for and keeps the open one.
class NAVIGATOR_WINDOW_FACTORY final : public NavigatorWindows {
public:
    NAVIGATOR_WINDOW_FACTORY(QWidget& view, std::function<void(int)> postCommand)
        : view_(view), postCommand_(std::move(postCommand)) {}

    // A registered maker comes first, even for kinds that have a built-in window. Without one,
    // kNavigatorDrcErrors gets no window and the result is false. An earlier window is not removed
    // here, merely no longer tracked, so Discard belongs before a second Open.
    bool Open(int kind) override {
        CFloatingDialog* window = nullptr;
        if (const auto maker = WindowMakers().find(kind); maker != WindowMakers().end()) {
            window = maker->second(view_, postCommand_);
        } else if (kind == kNavigatorLoadedPoints || kind == kNavigatorGivenPoints) {
            window = new CNavigatePointsDlg(view_, postCommand_);
        } else if (kind != kNavigatorDrcErrors) {
            // For these two kinds Next, Previous and Closest also ask for a zoom to the marker.
            const bool zoom = kind == kNavigatorDfmResults || kind == kNavigatorStencilCheck;
            window = new CNavigateMarkersDlg(view_, postCommand_, zoom);
        }
        current_ = window;
        if (window != nullptr) {
            window->show();
        }
        return window != nullptr;
    }
    void Focus() override {
        if (current_) {
            current_->activateWindow();
            current_->raise();
            current_->setFocus(Qt::OtherFocusReason);
        }
    }
    void Discard() override {
        // The pointer is emptied first, so Current() already gives null while the window is being
        // taken down.
        QPointer<CFloatingDialog> window = std::exchange(current_, nullptr);
        if (window) {
            window->Discard();
        }
    }
    QDialog* Current() const { return current_; }

private:
    QWidget& view_;
    std::function<void(int)> postCommand_;
    QPointer<CFloatingDialog> current_;
};

NAVIGATOR_WINDOW_FACTORY*& InstalledFactory() {
    static NAVIGATOR_WINDOW_FACTORY* factory = nullptr;
    return factory;
}

// Lists the layers from 1 to 255 whose visible bit is set at the time of the call.
std::vector<int> SwitchedOnLayers() {
    std::vector<int> layers;
    for (int layer = 1; layer <= 255; ++layer) {
        if ((LayerDesc(layer).cfg.state & kLayerVisible) != 0) {
            layers.push_back(layer);
        }
    }
    return layers;
}

} // namespace

// The base lays out the focus hint first, and derived constructors add their buttons below it in
// the order of their AddButton calls.
CFloatingDialog::CFloatingDialog(QWidget& view, std::function<void(int)> postCommand)
    : QDialog(view.window(), Qt::Tool), view_(view), postCommand_(std::move(postCommand)) {
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromLatin1(kFocusHint), this));
    platform::ModelessWindows().Add(this);
}

// Covers a window destroyed without being closed, for instance with its parent. After a close or
// Discard it is a second removal, which the list has to accept.
CFloatingDialog::~CFloatingDialog() {
    platform::ModelessWindows().Remove(this);
}

// The flag is set first so that a later close event skips OnUserClose. Deletion is deferred
// because the call may come from a handler of this very window, which must still return into a
// live object.
void CFloatingDialog::Discard() {
    discarded_ = true;
    platform::ModelessWindows().Remove(this);
    hide();
    deleteLater();
}

void CFloatingDialog::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    if (ctrl && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
        view_.window()->activateWindow();
        view_.setFocus(Qt::OtherFocusReason);
    }
    // The base still gets the key, and it is the base that turns Escape into reject().
    QDialog::keyPressEvent(event);
}

void CFloatingDialog::closeEvent(QCloseEvent* event) {
    platform::ModelessWindows().Remove(this);
    // The flag is set before OnUserClose, so if ending the navigator closes or discards this
    // window again, the handling does not run twice.
    if (!discarded_) {
        discarded_ = true;
        OnUserClose();
    }
    QDialog::closeEvent(event);
}

void CFloatingDialog::OnUserClose() {
    CloseFloatingNavigator(TheNavigator());
}

// QDialog's own reject hides the dialog without passing through closeEvent. Calling close()
// instead lets Escape reach OnUserClose.
void CFloatingDialog::reject() {
    close();
}

QPushButton* CFloatingDialog::AddButton(const char* text, const std::function<void()>& clicked) {
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    // Buttons in a dialog are auto-default otherwise, and Enter would press one of them.
    button->setAutoDefault(false);
    if (clicked) {
        connect(button, &QPushButton::clicked, this, clicked);
    }
    layout()->addWidget(button);
    return button;
}

// The handlers fetch the navigator and view at each click and hold no references to them.
CNavigatePointsDlg::CNavigatePointsDlg(QWidget& view, std::function<void(int)> postCommand)
    : CFloatingDialog(view, std::move(postCommand)) {
    AddButton("&First", [this] { Step([] { FirstPoint(TheNavigator(), TheView()); }); });
    AddButton("&Next", [this] { Step([] { NextPoint(TheNavigator(), TheView()); }); });
    AddButton("&Previous", [this] { Step([] { PreviousPoint(TheNavigator(), TheView()); }); });
    AddButton("C&losest", [this] { Step([] { ClosestPoint(TheNavigator(), TheView()); }); });
    AddButton("Zoom &In", [this] { PostCommand(kNavigatorZoomUpCommand); });
    AddButton("Zoom &Out", [this] { PostCommand(kNavigatorZoomDownCommand); });
    AddButton("Report...", {});
    setWindowTitle(QString::fromStdString(PointNavigatorCaption(TheNavigator())));
}

void CNavigatePointsDlg::Step(const std::function<void()>& step) {
    step();
    setWindowTitle(QString::fromStdString(PointNavigatorCaption(TheNavigator())));
}

// The visible layers are noted in the initialiser list, before the first marker is shown, so
// closing goes back to the state from before any stepping.
CNavigateMarkersDlg::CNavigateMarkersDlg(QWidget& view, std::function<void(int)> postCommand,
                                         bool zoom)
    : CFloatingDialog(view, std::move(postCommand)), zoom_(zoom),
      visibleLayers_(SwitchedOnLayers()) {
    MARKER_LIST& markers = Markers();
    AddButton("&First", [this] {
        // Puts the position before the list, so that First is simply a NextMarker. Unlike the
        // other steps it does not ask for a zoom.
        Markers().current = -1;
        NextMarker(Markers());
        ShowMarker(false);
    });
    next_ = AddButton("&Next", [this] {
        NextMarker(Markers());
        ShowMarker(zoom_);
    });
    previous_ = AddButton("&Previous", [this] {
        PreviousMarker(Markers());
        ShowMarker(zoom_);
    });
    AddButton("C&losest", [this] {
        ClosestMarker(Markers(), ThePickState().pickPoint);
        ShowMarker(zoom_);
    });
    AddButton("Zoom &In", [this] { PostCommand(kNavigatorZoomUpCommand); });
    AddButton("Zoom &Out", [this] { PostCommand(kNavigatorZoomDownCommand); });
    // Without polygons in any marker the two buttons are not made and both pointers stay null;
    // ShowMarker tests one for both.
    if (AnyMarkerHasPolygons(markers)) {
        correct_ = AddButton("&Correct", [this] { Correct(false); });
        correctAll_ = AddButton("Correct &All", [this] { Correct(true); });
    }
    AddButton("Report...", [this] {
        // The lambda refers to this local, so the call must not return while the text is still
        // being read.
        MarkersTextSource source(Markers());
        ShowTextSourceModal(
            TheNavigator().markerTitle, [&source](std::string& line) { return source.Next(line); },
            this);
    });
    const bool several = markers.items.size() >= 2;
    next_->setEnabled(several);
    previous_->setEnabled(several);
    // Comes last, since ShowMarker touches the correction buttons created above.
    markers.current = -1;
    NextMarker(markers);
    ShowMarker(zoom_);
}

void CNavigateMarkersDlg::ShowMarker(bool zoom) {
    GoToMarker(Markers(), TheView(), zoom);
    const NAVIGATOR_STATE& state = TheNavigator();
    setWindowTitle(QString::fromStdString(
        MarkersNavigatorCaption(state.markerTitle, state.markerSubtitle, Markers())));
    if (correct_ != nullptr) {
        // Both buttons follow the current marker, Correct All included.
        const bool has = CurrentMarkerHasPolygons(Markers());
        correct_->setEnabled(has);
        correctAll_->setEnabled(has);
    }
}

// Reached only from the two correction buttons, so both pointers are set. They stay disabled until
// the next ShowMarker looks at the marker again.
void CNavigateMarkersDlg::Correct(bool all) {
    CorrectMarkers(Markers(), all);
    correct_->setEnabled(false);
    correctAll_->setEnabled(false);
}

// Layers are put back before the base ends the navigator. Discard bypasses this, so a window
// replaced by another leaves the layers as they are.
void CNavigateMarkersDlg::OnUserClose() {
    SET_OF_SMALL_INTS layers;
    for (const int layer : visibleLayers_) {
        layers.Set(layer, true);
    }
    SetFlagBitsFromLayerSet(kLayerVisible, layers);
    DocumentService().NotifyJobChanged(true, true);
    CFloatingDialog::OnUserClose();
}

void SetNavigatorWindowMaker(int kind, NavigatorWindowMaker maker) {
    if (maker) {
        WindowMakers()[kind] = std::move(maker);
    } else {
        // The kind falls back to Open's own choice: a built-in window for most kinds, none for
        // kNavigatorDrcErrors.
        WindowMakers().erase(kind);
    }
}

void InstallNavigatorWindows(QWidget& view, std::function<void(int)> postCommand) {
    RemoveNavigatorWindows();
    InstalledFactory() = new NAVIGATOR_WINDOW_FACTORY(view, std::move(postCommand));
    SetNavigatorWindows(InstalledFactory());
}

// The navigator is detached first so that it cannot call a factory about to be deleted. The window
// may outlive the factory until its deferred deletion, which works because it holds its own copy
// of postCommand.
void RemoveNavigatorWindows() {
    NAVIGATOR_WINDOW_FACTORY*& factory = InstalledFactory();
    if (factory != nullptr) {
        SetNavigatorWindows(nullptr);
        factory->Discard();
        delete factory;
        factory = nullptr;
    }
}

QDialog* CurrentNavigatorWindow() {
    return InstalledFactory() != nullptr ? InstalledFactory()->Current() : nullptr;
}

} // namespace kv::view
