/*
 * Connects the toolbar commands to the bars, the settings and the exit actions. Group and
 * single-bar commands act at once, while the icon size and the default layout are only noted and
 * the user is told to restart. AddBarCommands installs it all as hooks that hold a reference to
 * the bars and pointers to their widgets, so these must live as long as the hooks can run.
 */
#include "app/ui/bars/bar_commands.hpp"

#include "app/shell/program_objects.hpp"
#include "app/ui/commands/command_table.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <utility>

namespace kv {

namespace {

constexpr std::array kIconSizes{std::pair{kCmdIconSize16, 16}, std::pair{kCmdIconSize24, 24},
                                std::pair{kCmdIconSize32, 32}, std::pair{kCmdIconSize48, 48}};

void ResetBarsAtExit() {
    if (Program() != nullptr) {
        // The flag is or-ed in, so exit actions requested earlier are kept.
        Program()->application.exitActions |= kExitResetBarLayout;
    }
    InfoBox(kBarsDefaultRestartText, ProductName());
}

// The bars keep their icons until the next start.
void SetIconSize(int size) {
    CAM_SETTINGS& record = CamSettings();
    // Choosing the size already stored ends here, without a needless restart message.
    if (record.Get(settings::kToolbarIconSize) == size) {
        return;
    }
    record.Set(settings::kToolbarIconSize, static_cast<std::int32_t>(size));
    InfoBox(kIconSizeRestartText, ProductName());
}

void AddFavoriteAccelerators(CommandTable& commands, QWidget& frame) {
    for (int id = kCmdFavoriteFirst; id <= kCmdFavoriteLast; ++id) {
        // The ids run in step with the digits: 33711 gives 1 and Alt+1, 33719 gives 9 and Alt+9.
        const int number = id - kCmdFavoriteFirst + 1;
        QAction* action = commands.Action(id, QStringLiteral("Favorite Command %1").arg(number));
        action->setShortcut(QKeySequence(QStringLiteral("Alt+%1").arg(number)));
        // Qt heeds an action's shortcut only once the action belongs to a widget, so without this
        // the keys would do nothing unless a menu or bar held the action.
        frame.addAction(action);
    }
}

} // namespace

void AddBarCommands(CommandTable& commands, const MainFrameBars& bars, QWidget& frame,
                    NavigationSwitch showNavigation) {
    // Navigation is not part of the bar groups, so each group command switches it separately.
    commands.SetHooks(kCmdBarsAllOff, {[&bars, showNavigation] {
                                           ShowBarGroup(bars, BarGroup::kNone);
                                           showNavigation(false);
                                       },
                                       {},
                                       {}});
    commands.SetHooks(kCmdBarsAllOn, {[&bars, showNavigation] {
                                          ShowBarGroup(bars, BarGroup::kAll);
                                          showNavigation(true);
                                      },
                                      {},
                                      {}});
    commands.SetHooks(kCmdBarsCommon, {[&bars, showNavigation] {
                                           ShowBarGroup(bars, BarGroup::kCommon);
                                           showNavigation(false);
                                       },
                                       {},
                                       {}});
    commands.SetHooks(kCmdBarsDefault, {ResetBarsAtExit, {}, {}});
    // The frame owns the group. A QActionGroup is exclusive by default, so at most one size is
    // ticked.
    auto* sizes = new QActionGroup(&frame);
    for (const auto& [id, size] : kIconSizes) {
        // One arg call fills both places: 24 gives "&24x24".
        sizes->addAction(commands.Action(id, QStringLiteral("&%1x%1").arg(size)));
        // The tick follows the stored setting, not the size on screen, so it moves at once
        // although the icons wait for the restart.
        commands.SetHooks(
            id, {[size = size] { SetIconSize(size); },
                 {},
                 [size = size] { return CamSettings().Get(settings::kToolbarIconSize) == size; }});
    }
    for (const BarDescription& description : MainFrameBarTable()) {
        QWidget* bar = bars.Bar(description.id);
        // The bar's id doubles as its command id. isHidden tells whether the bar itself was
        // hidden; isVisible would also be false while the frame is not shown, and the tick and
        // toggle would then go wrong.
        commands.SetHooks(
            static_cast<int>(description.id),
            {[bar] { bar->setVisible(bar->isHidden()); }, {}, [bar] { return !bar->isHidden(); }});
    }
    AddFavoriteAccelerators(commands, frame);
}

} // namespace kv
