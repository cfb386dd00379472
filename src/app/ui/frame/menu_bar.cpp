/*
 * Turns a menu model into Qt menus by walking it recursively, and finds a popup again by its path
 * of titles. Commands are actions taken from the command table, which the popups keep by
 * reference, so the table must outlive the menus.
 */
#include "app/ui/frame/menu_bar.hpp"

#include <QMenu>

namespace kv {

namespace {

// Declared ahead because MakePopup and AddItems call each other, one level of nesting per round.
template <typename Widget>
void AddItems(Widget& widget, const MenuModel& model, CommandTable& commands);

QMenu* MakePopup(const MenuItem& item, CommandTable& commands, QWidget* parent) {
    auto* menu = new QMenu(QString::fromStdString(item.text), parent);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&commands] { commands.UpdateEnablers(); });
    AddItems(*menu, *item.popup, commands);
    menu->setEnabled(!item.popup->items.empty());
    return menu;
}

template <typename Widget>
void AddItems(Widget& widget, const MenuModel& model, CommandTable& commands) {
    for (const MenuItem& item : model.items) {
        if (item.separator) {
            widget.addSeparator();
        } else if (item.popup) {
            widget.addMenu(MakePopup(item, commands, &widget));
        } else {
            const QString text = QString::fromStdString(item.text);
            // The model's text holds caption and shortcut split by a tab: "Open\tCtrl+O" gives the
            // caption "Open" and the shortcut "Ctrl+O". Without a tab the second part is empty and
            // the action's shortcut is left alone.
            QAction* action = commands.Action(item.id, text.section(QLatin1Char('\t'), 0, 0));
            const QString shortcut = text.section(QLatin1Char('\t'), 1);
            if (!shortcut.isEmpty()) {
                action->setShortcut(QKeySequence(shortcut));
            }
            widget.addAction(action);
        }
    }
}

} // namespace

void BuildMenuBar(QMenuBar& bar, const MenuModel& model, CommandTable& commands) {
    AddItems(bar, model, commands);
}

QMenu* FindMenuByTitles(const QMenuBar& bar, const std::vector<std::string>& titles) {
    QList<QAction*> actions = bar.actions();
    QMenu* found = nullptr;
    for (const std::string& title : titles) {
        const QString wanted = QString::fromStdString(title);
        // Cleared at each level, so a title missing deeper down gives null and not the parent
        // menu. An empty title list gives null too.
        found = nullptr;
        for (QAction* action : actions) {
            if (action->menu() != nullptr && action->text().remove(QLatin1Char('&')) == wanted) {
                found = action->menu();
                break;
            }
        }
        if (found == nullptr) {
            return nullptr;
        }
        actions = found->actions();
    }
    return found;
}

} // namespace kv
