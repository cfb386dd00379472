/*
 * Opens point navigators over the selection or from the last one closed, toggles two routing
 * overlays and adds a shortcut that moves the focus to a floating window. The shared navigator
 * state holds the flags and the last kind. Commands and check marks both read it, so a mark
 * follows a change made elsewhere.
 */
#include "app/ui/commands/navigator_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/store/board_database.hpp"
#include "foundation/services.hpp"
#include "platform/ui/modeless_windows.hpp"
#include "view/navigate/navigator_state.hpp"

#include <QAction>
#include <QKeySequence>
#include <QWidget>
#include <cstdint>

namespace kv {

namespace {

// Looks at the highest used layer of the selected bank instead of walking its elements; 0 means
// the bank is empty.
bool AnyElementSelected() {
    return Board().banks[BankIndex(kSelectedBank)].highestUsedLayer > 0;
}

bool NavigatorToReopen() {
    return view::TheNavigator().lastKind != view::kNavigatorNone;
}

bool NavigatorFlag(std::uint8_t bit) {
    return (view::TheNavigator().flags & bit) != 0;
}

void AddFocusAccelerator(CommandTable& commands, QWidget& view) {
    // The action has no menu text, as it exists for its shortcut. Qt acts on the shortcut only
    // once the action belongs to a widget, which is why it is added to the window below.
    QAction* action = commands.Action(kCmdFocusFloatingWindow, QString());
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    // Not over the floating windows themselves: there the keys are their own.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The view must already sit inside its main window here. For a widget without a parent,
    // window() returns the widget itself, and the shortcut would then cover just the view and its
    // children.
    view.window()->addAction(action);
    commands.SetHooks(kCmdFocusFloatingWindow, {[&view] {
                                                    // FocusLast returns false when it had no window to
                                                    // give the focus to, and the view takes it instead.
                                                    if (!platform::ModelessWindows().FocusLast()) {
                                                        view.setFocus(Qt::ShortcutFocusReason);
                                                    }
                                                },
                                                {},
                                                {}});
}

void AddRoutingOverlayToggles(CommandTable& commands, QWidget& view) {
    commands.SetHooks(kCmdShowRoutingDirections,
                      {[&view] {
                           view::NAVIGATOR_STATE& state = view::TheNavigator();
                           // The new state is the opposite of the flag as it stands now. With the
                           // arrows shown the call passes false, and the redraw then takes them
                           // off the screen.
                           view::SetRoutingDirectionDisplay(
                               state, !NavigatorFlag(view::kRoutingDirectionsShown));
                           ViewService().RedrawView();
                           view.setFocus();
                       },
                       {},
                       [] { return NavigatorFlag(view::kRoutingDirectionsShown); }});
    commands.SetHooks(kCmdShowPrecedence,
                      {[&view] {
                           // Flips the label flag in the same way through the same shared flags,
                           // with a bit of its own, so the two overlays can be on together or
                           // separately.
                           view::SetPrecedenceDisplay(view::TheNavigator(),
                                                      !NavigatorFlag(view::kPrecedenceLabelsShown),
                                                      false);
                           view.setFocus();
                       },
                       {},
                       [] { return NavigatorFlag(view::kPrecedenceLabelsShown); }});
}

} // namespace

void AddNavigatorCommands(CommandTable& commands, QWidget& view) {
    commands.SetHooks(kCmdNavigateSelection,
                      {[] { view::NavigateSelectedElements(view::TheNavigator(), "selected"); },
                       AnyElementSelected,
                       {}});
    // Enabled while the state remembers a last kind; kNavigatorNone means there is nothing to
    // bring back.
    commands.SetHooks(
        kCmdNavigateMarkers,
        {[] { view::ReopenLastNavigator(view::TheNavigator()); }, NavigatorToReopen, {}});
    AddFocusAccelerator(commands, view);
    AddRoutingOverlayToggles(commands, view);
}

} // namespace kv
