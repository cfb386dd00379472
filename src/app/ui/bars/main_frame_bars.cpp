/*
 * Makes one hidden window for each row of the bar table, a dock or a tool bar by its kind, and
 * files it under its id in one of two maps. The lookups read those maps and answer null for an id
 * that isn't there.
 */
#include "app/ui/bars/main_frame_bars.hpp"

#include <QDockWidget>
#include <QMainWindow>
#include <QString>
#include <QToolBar>

namespace kv {

MainFrameBars::MainFrameBars(QMainWindow& frame) {
    for (const BarDescription& bar : MainFrameBarTable()) {
        const QString title = QString::fromUtf8(bar.title.data(), qsizetype(bar.title.size()));
        // The object name is the id's number in decimal, so an id of value 5 is named "5";
        // renumbering the ids would detach saved layouts from their bars.
        const QString name = QString::number(static_cast<int>(bar.id));
        if (bar.kind == BarKind::kDock) {
            auto* dock = new QDockWidget(title, &frame);
            dock->setObjectName(name);
            frame.addDockWidget(Qt::LeftDockWidgetArea, dock);
            dock->hide();
            docks_[bar.id] = dock;
        } else {
            auto* toolBar = new QToolBar(title, &frame);
            toolBar->setObjectName(name);
            frame.addToolBar(Qt::TopToolBarArea, toolBar);
            toolBar->hide();
            toolBars_[bar.id] = toolBar;
        }
    }
}

QToolBar* MainFrameBars::ToolBar(BarId id) const {
    const auto found = toolBars_.find(id);
    return found == toolBars_.end() ? nullptr : found->second;
}

QDockWidget* MainFrameBars::Dock(BarId id) const {
    const auto found = docks_.find(id);
    return found == docks_.end() ? nullptr : found->second;
}

QWidget* MainFrameBars::Bar(BarId id) const {
    if (QToolBar* toolBar = ToolBar(id)) {
        return toolBar;
    }
    return Dock(id);
}

} // namespace kv
