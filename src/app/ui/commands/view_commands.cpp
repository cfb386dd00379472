/*
 * Binds the commands that position the view to handlers working on the one shared view state.
 * Handlers that shift or scale the view are wrapped by Moving, which tests for suspended drawing;
 * the plain redraw, the storing of the reference zoom and the navigation toggle go in unwrapped.
 * Several handlers keep a reference to the view window, so it must live as long as they can run.
 */
#include "app/ui/commands/view_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/menus/main_menu_layout.hpp"
#include "app/shell/app_messages.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_pan.hpp"
#include "view/navigation/view_position.hpp"
#include "view/ui/navigation_window.hpp"
#include "view/ui/view_window.hpp"

#include <QAction>
#include <QKeySequence>
#include <functional>

namespace kv {

namespace {

// A handler that moves the view; none runs while drawing is suspended.
std::function<void()> Moving(std::function<void(view::VIEW_STATE&)> move) {
    return [move = std::move(move)] {
        view::VIEW_STATE& state = view::TheView();
        // Tested on each run, not when the command is bound, so a suspension that begins later
        // still counts.
        if (state.drawSuspend > 0) {
            BeepWarning();
            return;
        }
        move(state);
    };
}

void ShowAll(view::VIEW_STATE& state) {
    // This runs behind Moving's test, so a refused Show All leaves no macro statement.
    FileService().RecordMacroStatementCode(kMacroZoomShowAll, {});
    view::ComputeDataExtents(state, view::ShowAllIncludesOrigin(), false, true);
    ViewService().RedrawViewIfChanged();
}

} // namespace

bool SelectionShown() {
    // Both halves are needed: a bank with elements may be hidden, and a shown bank may hold
    // nothing, which is what a highestUsedLayer of 0 means here.
    return Board().banks[BankIndex(kSelectedBank)].highestUsedLayer > 0 &&
           IsBankShown(kSelectedBank);
}

void AddViewCommands(CommandTable& commands, view::CZorb7View& view) {
    commands.SetHooks(kCmdShowAllData, {Moving(ShowAll), {}, {}});
    for (const auto& [id, up] : {std::pair{kCmdZoomUp, true}, std::pair{kCmdZoomDown, false}}) {
        // The init-capture copies the value. Before C++20 a lambda may not capture a structured
        // binding by name, and a reference would dangle once the loop has ended.
        commands.SetHooks(id, {Moving([up = up](view::VIEW_STATE& state) {
                                   view::ZoomStep(state, up, std::nullopt,
                                                  view::ZoomStepMode::Centre);
                               }),
                               {},
                               {}});
    }
    commands.SetHooks(kCmdZoomOnSelection, {Moving([&view](view::VIEW_STATE& state) {
                                                view::ZoomOnSelection(state);
                                                view.setFocus();
                                            }),
                                            SelectionShown,
                                            {}});
    commands.SetHooks(kCmdRedrawAtCursor, {Moving(view::RedrawAtCursor), {}, {}});
    commands.SetHooks(kCmdRedraw, {[] { ViewService().RedrawView(); }, {}, {}});
    commands.SetHooks(kCmdSetReferenceZoom,
                      {[] { view::SetReferenceZoom(view::TheView()); }, {}, {}});
    commands.SetHooks(kCmdZoomToReference, {Moving(view::ZoomToReference), {}, {}});
    for (const auto& [id, direction] :
         {std::pair{kCmdPanLeft, view::kPanLeft}, std::pair{kCmdPanRight, view::kPanRight},
          std::pair{kCmdPanUp, view::kPanUp}, std::pair{kCmdPanDown, view::kPanDown}}) {
        commands.SetHooks(id, {Moving([&view, direction = direction](view::VIEW_STATE& state) {
                                   view::PanByScreenFraction(state, direction);
                                   view.setFocus();
                               }),
                               {},
                               {}});
    }
    for (const auto& [id, mode] : {std::pair{kCmdFirstScreen, view::ScreenWalkMode::First},
                                   std::pair{kCmdNextScreen, view::ScreenWalkMode::Next},
                                   std::pair{kCmdNextScreenUp, view::ScreenWalkMode::NextUp}}) {
        // The walk goes through the window and not the state, hence the unnamed parameter; Moving
        // is still used for its suspension test.
        commands.SetHooks(
            id,
            {Moving([&view, mode = mode](view::VIEW_STATE&) { view.WalkScreens(mode); }), {}, {}});
    }
    AddNavigationCommand(commands, view);
}

void AddNavigationCommand(CommandTable& commands, view::CZorb7View& view) {
    QAction* action = commands.Action(kCmdToggleNavigation, QStringLiteral("&Navigation"));
    action->setShortcut(QKeySequence(QStringLiteral("Shift+F12")));
    // With the action on the top-level window the shortcut works while another widget there has
    // the focus. window() is read once, here, so the view must already sit in its frame: a view
    // without a parent returns itself.
    view.window()->addAction(action);
    commands.SetHooks(kCmdToggleNavigation,
                      {[&view] {
                           // The open state is read at the time of the command: no window asks for
                           // one to be shown, an existing one for it to be closed.
                           view::ShowNavigationWindow(view::NavigationWindow() == nullptr, true,
                                                      view, PostCommandToMainFrame);
                       },
                       {},
                       [] { return view::NavigationWindow() != nullptr; }});
}

} // namespace kv
