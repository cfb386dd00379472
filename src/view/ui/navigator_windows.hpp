#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace kv::view {

// The commands the zoom buttons post to the main frame.
inline constexpr int kNavigatorZoomUpCommand = 32808;
inline constexpr int kNavigatorZoomDownCommand = 32809;

// A modeless tool window that stays beside the view: in the modeless window
// list while shown, Ctrl+Page Up or Down give the view the focus and still
// reach the dialog, Escape closes it. Closing it by the user ends the
// navigator; a navigator replaced by another is removed without that.
class CFloatingDialog : public QDialog {
    Q_OBJECT

public:
    CFloatingDialog(QWidget& view, std::function<void(int)> postCommand);
    ~CFloatingDialog() override;
    CFloatingDialog(const CFloatingDialog&) = delete;
    CFloatingDialog& operator=(const CFloatingDialog&) = delete;

    // Removed without its close handling, deleted once its handlers return.
    void Discard();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    // What closing by the user does: ends the navigator, unless the window
    // is not one.
    virtual void OnUserClose();

    QPushButton* AddButton(const char* text, const std::function<void()>& clicked);
    void PostCommand(int id) const { postCommand_(id); }

private:
    QWidget& view_;
    std::function<void(int)> postCommand_;
    bool discarded_ = false;
};

// The point navigator (kinds 2 and 6): First, Next, Previous, Closest and the
// zoom buttons over the navigator's point list; the caption counts.
class CNavigatePointsDlg final : public CFloatingDialog {
    Q_OBJECT

public:
    CNavigatePointsDlg(QWidget& view, std::function<void(int)> postCommand);

private:
    // Runs the step, then counts again in the caption.
    void Step(const std::function<void()>& step);
};

// The markers navigator (kinds 3, 4 and 7..10): steps through the job's
// markers, corrects them with their polygons, reports them; closing switches
// on exactly the layers that were on when it opened.
class CNavigateMarkersDlg final : public CFloatingDialog {
    Q_OBJECT

public:
    CNavigateMarkersDlg(QWidget& view, std::function<void(int)> postCommand, bool zoom);

private:
    void OnUserClose() override;
    void ShowMarker(bool zoom);
    void Correct(bool all);

    bool zoom_;
    // The layers switched on at opening.
    std::vector<int> visibleLayers_;
    QPushButton* next_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* correct_ = nullptr;
    QPushButton* correctAll_ = nullptr;
};

// Makes the window of a navigator kind that another library owns.
using NavigatorWindowMaker =
    std::function<CFloatingDialog*(QWidget& view, std::function<void(int)> postCommand)>;
// The maker of the kind; an empty one leaves the kind without a window.
void SetNavigatorWindowMaker(int kind, NavigatorWindowMaker maker);

// Installs the navigator windows over the view: the navigator state opens
// them through NavigatorWindows. A kind with a registered maker gets its
// window; kind 1 has none until one is registered.
void InstallNavigatorWindows(QWidget& view, std::function<void(int)> postCommand);
void RemoveNavigatorWindows();
// The open navigator window, or null.
QDialog* CurrentNavigatorWindow();

} // namespace kv::view
