/*
 * Fills a popup menu from a list of item descriptions and runs it. Entries are either made here,
 * and then send their id through the source's postCommand, or are the main menu's own actions,
 * found through findAction and findMenu and shared with it. The source's callbacks may be empty:
 * an entry that depends on a missing lookup is left out, and a missing postCommand makes a click
 * do nothing.
 */
#include "view/ui/view_context_menu.hpp"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>
#include <QWidget>

namespace kv::view {

namespace {

// The two ids that AddDCodePopup's own entries send through postCommand.
constexpr int kDCodeDimensionsCommand = 32975;
constexpr int kDCodeAngleCommand = 32976;
// "Close This Menu": choosing it only closes the menu.
constexpr int kCloseMenuCommand = 2;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

void AddOwnCommand(QMenu& menu, int id, const QString& text, bool checked,
                   const CONTEXT_MENU_SOURCE& source) {
    // The part before the tab is the label and the rest the shortcut: "Name\tCtrl+K" gives "Name"
    // and Ctrl+K. Without a tab the shortcut is empty and none is set.
    QAction* action = menu.addAction(text.section(QLatin1Char('\t'), 0, 0));
    const QString shortcut = text.section(QLatin1Char('\t'), 1);
    if (!shortcut.isEmpty()) {
        action->setShortcut(QKeySequence(shortcut));
    }
    if (checked) {
        // Qt ignores setChecked on an action that is not checkable, so this comes first.
        action->setCheckable(true);
        action->setChecked(true);
    }
    if (id == kCloseMenuCommand) {
        return;
    }
    // The callback and the id are copied into the lambda, so the action does not depend on the
    // source outliving it.
    QObject::connect(action, &QAction::triggered, [post = source.postCommand, id] {
        if (post) {
            post(id);
        }
    });
}

void AddMainMenuCommand(QMenu& menu, const CONTEXT_MENU_ITEM& item,
                        const CONTEXT_MENU_SOURCE& source) {
    QAction* action = source.findAction ? source.findAction(static_cast<int>(item.id)) : nullptr;
    // A command that the main menu does not have, or has without a text, is left out.
    if (action == nullptr || action->text().isEmpty()) {
        return;
    }
    if (item.checked) {
        // A radio-checked tool: the menu's own item shows the mark.
        AddOwnCommand(menu, static_cast<int>(item.id), action->text(), true, source);
        return;
    }
    // The action is added without a change of owner, so it survives this menu.
    menu.addAction(action);
}

void AddMainMenuPopup(QMenu& menu, const CONTEXT_MENU_ITEM& item,
                      const CONTEXT_MENU_SOURCE& source) {
    QMenu* from = source.findMenu ? source.findMenu(item.path) : nullptr;
    if (from == nullptr) {
        return;
    }
    // An empty title puts the popup's entries straight into this menu instead of a submenu.
    if (item.text.empty()) {
        menu.addActions(from->actions());
        return;
    }
    menu.addMenu(Text(item.text))->addActions(from->actions());
}

void AddDCodePopup(QMenu& menu, const CONTEXT_MENU_ITEM& item, const CONTEXT_MENU_SOURCE& source) {
    QMenu* popup = menu.addMenu(Text(item.text));
    // Without a "Shape" popup the two entries below are still offered.
    if (QMenu* shapes = source.findMenu ? source.findMenu({"Shape"}) : nullptr) {
        popup->addActions(shapes->actions());
    }
    popup->addSeparator();
    AddOwnCommand(*popup, kDCodeDimensionsCommand, QStringLiteral("D&imensions..."), false, source);
    AddOwnCommand(*popup, kDCodeAngleCommand, QStringLiteral("&Angle..."), false, source);
}

} // namespace

void FillViewContextMenu(QMenu& menu, const std::vector<CONTEXT_MENU_ITEM>& items,
                         const CONTEXT_MENU_SOURCE& source) {
    // This must run before the items are built, because a shared action's text decides whether
    // AddMainMenuCommand adds it.
    if (source.updateStates) {
        source.updateStates();
    }
    for (const CONTEXT_MENU_ITEM& item : items) {
        switch (item.kind) {
        case ContextItemKind::kCommand:
            AddOwnCommand(menu, static_cast<int>(item.id), Text(item.text), item.checked, source);
            break;
        case ContextItemKind::kMainMenuCommand:
            AddMainMenuCommand(menu, item, source);
            break;
        case ContextItemKind::kSeparator:
            menu.addSeparator();
            break;
        case ContextItemKind::kMainMenuPopup:
            AddMainMenuPopup(menu, item, source);
            break;
        case ContextItemKind::kDCodePopup:
            AddDCodePopup(menu, item, source);
            break;
        }
    }
}

void RunViewContextMenu(const CONTEXT_MENU_SITUATION& situation, const CONTEXT_MENU_SOURCE& source,
                        QPoint global, QWidget* owner) {
    QMenu menu(owner);
    menu.setObjectName(QStringLiteral("viewContextMenu"));
    FillViewContextMenu(menu, ContextMenuItems(situation), source);
    // exec blocks until the menu closes, so the menu can live on the stack and the source by
    // reference.
    menu.exec(global);
}

} // namespace kv::view
