#pragma once

#include "app/frame/custom_buttons.hpp"

#include <QObject>
#include <QPixmap>
#include <string>
#include <vector>

class QAction;
class QPoint;
class QToolBar;

namespace kv {

class CommandTable;

// Button images are at most this wide and high.
inline constexpr int kCustomImageSize = 26;

// The image of a button: null when the file is missing, no image, or larger
// than kCustomImageSize either way.
QPixmap LoadButtonBitmap(const std::string& path);

// A toolbar of the user's own buttons on one of the frame's bars: button i
// is the action of command firstId + i, which runs `Run(i)`; it shows its
// image (50 x 32 pixels) when its bitmap file loads, else its text. A right
// click opens the customisation menu. The buttons are read from the store
// when the bar is first refreshed and written when it goes, only when the
// user changed them. What an action is, and how it runs, the two kinds say.
class CustomToolBar : public QObject {
public:
    CustomToolBar(QToolBar& bar, CommandTable& commands, std::string name, int firstId, int lastId,
                  std::string registryRoot);
    ~CustomToolBar() override;
    CustomToolBar(const CustomToolBar&) = delete;
    CustomToolBar& operator=(const CustomToolBar&) = delete;

    // Loads the store the first time, then rebuilds the buttons.
    void Refresh();
    const CustomButtonList& Buttons() const { return buttons_; }
    // Runs the button of the command id; nothing past the last button.
    void RunButton(int id);

protected:
    virtual std::string Tip(int index) const = 0;
    // Only when the bar has no button.
    virtual void AddDefaultButtons() = 0;
    // The new action for Add or Change; empty when the user cancelled.
    virtual std::string PickAction(CustomBarCommand command) = 0;
    virtual std::string BitmapPath(int index) const = 0;
    virtual void Run(int index) = 0;
    // The pointer came over button `index`.
    virtual void ShowHint(int index);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QToolBar& bar_;
    CustomButtonList buttons_;
    // The button under the last right click, -1 off the buttons.
    int clicked_ = -1;

private:
    void ShowMenu(const QPoint& at);
    void Customise(CustomBarCommand command);
    void ChangeText();
    void ChangeImage();
    void ShowButton(int index);

    std::vector<QAction*> actions_;
    std::string registryRoot_;
    bool created_ = false;
};

} // namespace kv
