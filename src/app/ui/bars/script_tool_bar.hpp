#pragma once

#include "app/ui/bars/custom_tool_bar.hpp"

namespace kv {

// The bar's buttons' commands, one per button.
enum : int {
    kCmdScriptButtonFirst = 33490,
    kCmdScriptButtonLast = 33519,
};

// The Custom Scripts bar: buttons that run ".bas" files, each button's image
// the bitmap of the macro's name beside it. Macro files dropped on the bar
// become buttons. While a macro runs the bar is disabled; a button's run
// leaves the macro loaded before it as the one Macro ▸ Run runs.
class ScriptToolBar : public CustomToolBar {
public:
    ScriptToolBar(QToolBar& bar, CommandTable& commands, std::string registryRoot);

protected:
    void ShowHint(int index) override;
    std::string Tip(int index) const override;
    void AddDefaultButtons() override;
    std::string PickAction(CustomBarCommand command) override;
    std::string BitmapPath(int index) const override;
    void Run(int index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kv
