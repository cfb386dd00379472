#pragma once

#include "app/ui/bars/bar_ids.hpp"

#include <map>

class QDockWidget;
class QMainWindow;
class QToolBar;
class QWidget;

namespace kv {

// The main frame's sixteen bars: each made once, named by its id (the name
// the saved layout keys on) and titled; their contents are added by the
// bars' own builders. They start hidden until the layout is restored. The frame owns the bars as Qt
// children.
class MainFrameBars {
public:
    explicit MainFrameBars(QMainWindow& frame);

    // Null when the bar is of the other kind.
    QToolBar* ToolBar(BarId id) const;
    QDockWidget* Dock(BarId id) const;
    // The bar's window, whatever its kind.
    QWidget* Bar(BarId id) const;

private:
    std::map<BarId, QToolBar*> toolBars_;
    std::map<BarId, QDockWidget*> docks_;
};

} // namespace kv
