#pragma once

#include "app/ui/bars/custom_tool_bar.hpp"

class QMenuBar;

namespace kv {

// The bar's buttons' commands, one per button.
enum : int {
    kCmdCommandButtonFirst = 33679,
    kCmdCommandButtonLast = 33709,
};

struct MenuModel;

// The Favorites bar: buttons that run menu items, each named by its menu
// path ("File | Save Milestone"), looked up in the frame's menu when pressed
// so that a button keeps working while its item keeps its names. Its images
// live in the user's "Bitmaps" folder, one per path. Alt+1..9 run the first
// nine buttons.
class CommandToolBar : public CustomToolBar {
public:
    CommandToolBar(QToolBar& bar, CommandTable& commands, MenuModel& menu, QMenuBar& menuBar,
                   std::string registryRoot);

protected:
    std::string Tip(int index) const override;
    void AddDefaultButtons() override;
    std::string PickAction(CustomBarCommand command) override;
    std::string BitmapPath(int index) const override;
    void Run(int index) override;

private:
    MenuModel& menu_;
    QMenuBar& menuBar_;
};

} // namespace kv
