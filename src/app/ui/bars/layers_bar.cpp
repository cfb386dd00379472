/*
 * Builds the window of the Layers dock: the layers list above a row of command buttons. Each
 * button takes the action of its command, so that a click runs what the action runs, while its
 * short label is put back whenever the action changes. The font command is hooked up here too: it
 * asks for a font, stores the choice and has the list read it back.
 */
#include "app/ui/bars/layers_bar.hpp"

#include "app/frame/layers_list_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/menus/string_table.hpp"
#include "app/ui/bars/layers_list_box.hpp"
#include "app/ui/bars/main_frame_bars.hpp"
#include "app/ui/commands/command_table.hpp"

#include <QDockWidget>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <utility>

namespace kv {

namespace {

constexpr int kLayersListControlId = 1262;

struct LayerButton {
    int id;
    const char* text;
};

constexpr std::array<LayerButton, 6> kLayerButtons{{
    {kCmdAllLayersVisible, "All"},
    {kCmdToggleAllLayers, "Toggle"},
    {kCmdNextLayer, "Next"},
    {kCmdPreviousLayer, "Prev"},
    {kCmdStratavane, "Sort"},
    {kCmdLayersBarFont, "Font"},
}};

QAction& CommandAction(CommandTable& commands, int id, const char* text) {
    // An action that is already registered is shared, so the button follows its enabled state; one
    // is created only if the id has none.
    if (QAction* action = commands.Find(id)) {
        return *action;
    }
    return *commands.Action(id, QString::fromLatin1(text));
}

void ChangeListFont(CLayersListBox& list) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, list.ListFont(), &list);
    if (!ok) {
        return;
    }
    // A font chosen in points has a pixel size of -1 and is converted with the list's resolution:
    // 9 points at 96 dots per inch give 9 * 96 / 72 = 12 pixels.
    const int pixels =
        chosen.pixelSize() > 0
            ? chosen.pixelSize()
            : static_cast<int>(std::lround(chosen.pointSizeF() * list.logicalDpiY() / 72.0));
    // The height is stored negative and ApplyListFont takes its absolute value. The choice must be
    // stored first, because ApplyListFont fetches it from there.
    SetListFont({chosen.family().toStdString(), -pixels});
    list.ApplyListFont();
}

} // namespace

// The listener's callback uses list_, which is declared before listening_ and so is set by the
// time listening starts.
CLayerVisDlg::CLayerVisDlg(CommandTable& commands, QWidget& view, QWidget* parent)
    : QWidget(parent), list_(new CLayersListBox(this)), listening_([this] { list_->Refresh(); }) {
    list_->setObjectName(QString::number(kLayersListControlId));
    list_->SetFocusTarget(&view);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    for (const LayerButton& button : kLayerButtons) {
        auto* tool = new QToolButton(this);
        QAction& action = CommandAction(commands, button.id, button.text);
        tool->setDefaultAction(&action);
        // The button entry is captured by copy because the label runs again long after the loop.
        const auto label = [tool, button] {
            tool->setText(QString::fromLatin1(button.text));
            tool->setToolTip(QString::fromUtf8(ToolTipText(button.id).data(),
                                               qsizetype(ToolTipText(button.id).size())));
        };
        label();
        // A change of the action (its enabled state) puts the menu's text on
        // the button again, which would widen the bar.
        connect(&action, &QAction::changed, tool, label);
        tool->setObjectName(QString::number(button.id));
        connect(tool, &QToolButton::clicked, &view, [&view] { view.setFocus(); });
        buttons->addWidget(tool);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
}

CLayerVisDlg& BuildLayersBar(MainFrameBars& bars, CommandTable& commands, QWidget& view) {
    QDockWidget* dock = bars.Dock(BarId::kLayers);
    auto* window = new CLayerVisDlg(commands, view, dock);
    dock->setWidget(window);
    CLayersListBox& list = window->List();
    commands.SetHooks(kCmdLayersBarFont, {[&list] { ChangeListFont(list); }, {}, {}});
    return *window;
}

} // namespace kv
