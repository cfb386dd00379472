#include "app/ui/bars/bar_contents.hpp"

#include "app/ui/bars/bar_buttons.hpp"
#include "app/ui/bars/bar_glyphs.hpp"
#include "app/ui/bars/bar_icons.hpp"
#include "app/ui/commands/command_table.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <QAction>
#include <QString>
#include <QToolBar>
#include <QToolButton>
#include <cstdint>
#include <utility>

namespace kv {

namespace {

constexpr int kDefaultIconSize = 24;
// The dialog bars' buttons keep one size whatever the icon toolbars use.
constexpr int kDialogBarIconSize = 20;
constexpr QSize kAddOnPlateSize{120, 24};

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The command's action with the button's icon; the icon stays off menus.
// A name of the table is plain text: an ampersand in it is no mnemonic.
QAction* ButtonAction(CommandTable& commands, const BarButton& button, const QIcon& icon) {
    QAction* action = commands.Action(
        button.id, ToQString(button.tip).replace(QLatin1Char('&'), QStringLiteral("&&")));
    if (action->icon().isNull()) {
        action->setIcon(icon);
        action->setIconVisibleInMenu(false);
    }
    return action;
}

// The button's drawing at the size, with its own disabled and hot images
// where the table gives them, else its normal image in that state too (not
// the look Qt would derive); null when there is no drawing.
QIcon IconBarIcon(const BarButton& button, int size) {
    const QIcon drawn = BarIcon(button.icon);
    if (drawn.isNull()) {
        return drawn;
    }
    const QPixmap normal = drawn.pixmap(size, size);
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap((button.looks & kOwnDisabledImage) != 0 ? GreyedImage(normal) : normal,
                   QIcon::Disabled);
    icon.addPixmap((button.looks & kOwnHotImage) != 0 ? LitImage(normal) : normal, QIcon::Active);
    return icon;
}

void FillAddOnBar(QToolBar& bar, CommandTable& commands) {
    bar.setIconSize(kAddOnPlateSize);
    for (const BarButton& button : BarButtons(BarId::kAddOns)) {
        bar.addAction(ButtonAction(commands, button, NamePlateGlyph(ToQString(button.tip))));
    }
}

// The grid button runs its command and mirrors its action's state, but
// shows the spacing in place of the menu's text.
void AddGridSpacingButton(QToolBar& bar, CommandTable& commands, const BarButton& button,
                          std::function<std::string()> text) {
    QAction* action = commands.Action(button.id, ToQString(button.tip));
    auto* tool = new QToolButton(&bar);
    tool->setObjectName(QString::number(button.id));
    tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Like the toolbar's own buttons it never takes the keyboard from the view.
    tool->setFocusPolicy(Qt::NoFocus);
    tool->setToolTip(action->toolTip());
    tool->setEnabled(action->isEnabled());
    QObject::connect(tool, &QToolButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, tool,
                     [tool, action] { tool->setEnabled(action->isEnabled()); });
    bar.addWidget(tool);
    commands.AddControlUpdater([tool, text = std::move(text)] {
        const QString spacing = QString::fromStdString(text());
        if (tool->text() != spacing) {
            tool->setText(spacing);
        }
    });
}

void FillDialogButtonBar(QToolBar& bar, BarId id, CommandTable& commands,
                         const std::function<std::string()>& gridSpacingText) {
    bar.setIconSize(QSize(kDialogBarIconSize, kDialogBarIconSize));
    for (const BarButton& button : BarButtons(id)) {
        if (button.id == kGridSpacingButton) {
            AddGridSpacingButton(bar, commands, button, gridSpacingText);
        } else {
            bar.addAction(ButtonAction(commands, button, BarIcon(button.icon)));
        }
    }
}

} // namespace

void LoadIcons(QToolBar& bar, std::span<const BarButton> table, CommandTable& commands, int size) {
    bar.setIconSize(QSize(size, size));
    for (const BarButton& button : table) {
        if (button.id == 0) {
            break;
        }
        QAction* action = ButtonAction(commands, button, IconBarIcon(button, size));
        bar.addAction(action);
        if (QWidget* shown = bar.widgetForAction(action)) {
            shown->setFixedSize(size + 11, size + 6);
        }
    }
}

int ToolbarIconSize() {
    const std::int32_t size = CamSettings().Get(settings::kToolbarIconSize);
    for (const int allowed : {16, 24, 32, 48}) {
        if (size == allowed) {
            return size;
        }
    }
    return kDefaultIconSize;
}

void BuildButtonBars(const MainFrameBars& bars, CommandTable& commands, int iconSize,
                     std::function<std::string()> gridSpacingText) {
    for (const BarId id :
         {BarId::kMain, BarId::kEditing, BarId::kInsert, BarId::kRouting, BarId::kMacro}) {
        LoadIcons(*bars.ToolBar(id), BarButtons(id), commands, iconSize);
    }
    FillAddOnBar(*bars.ToolBar(BarId::kAddOns), commands);
    FillDialogButtonBar(*bars.ToolBar(BarId::kScreen), BarId::kScreen, commands, gridSpacingText);
    FillDialogButtonBar(*bars.ToolBar(BarId::kVisibility), BarId::kVisibility, commands,
                        gridSpacingText);
    commands.UpdateEnablers();
}

} // namespace kv
