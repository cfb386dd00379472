/*
 * Builds two labels in a QStatusBar and later routes text to them by pane number. SetPanes must
 * run before SetPaneText has any effect.
 */
#include "platform/ui/qt_status_bar.hpp"

#include <QStatusBar>

namespace kv::platform {

namespace {

constexpr int kPromptPaneCharacters = 90;

} // namespace

StatusPanes AddStatusPanes(QStatusBar& bar, int characterWidth) {
    StatusPanes panes{new QLabel(&bar), new QLabel(&bar)};
    panes.prompt->setObjectName(QStringLiteral("promptPane"));
    panes.message->setObjectName(QStringLiteral("messagePane"));
    // At a character width of 7 the pane is 90 * 7 = 630 pixels wide.
    panes.prompt->setFixedWidth(kPromptPaneCharacters * characterWidth);
    bar.addPermanentWidget(panes.prompt, 0);
    bar.addPermanentWidget(panes.message, 1);
    return panes;
}

void QtStatusBar::SetPaneText(int pane, std::string_view text) {
    // An unknown pane number, or a label not yet set or already destroyed, drops the text
    // silently.
    if (pane < 0 || pane > 1 || panes_[pane].isNull()) {
        return;
    }
    panes_[pane]->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void QtStatusBar::SetPanes(const StatusPanes& panes) {
    panes_[0] = panes.prompt;
    panes_[1] = panes.message;
}

} // namespace kv::platform
