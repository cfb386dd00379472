#pragma once

#include "platform/status_bar.hpp"

#include <QLabel>
#include <QPointer>

class QStatusBar;

namespace kv::platform {

struct StatusPanes {
    QLabel* prompt = nullptr;
    QLabel* message = nullptr;
};

// Adds the two panes to a status bar as permanent widgets, which showMessage
// never hides: the prompt pane 90 characters of the given average width wide,
// the message pane stretched over the rest.
StatusPanes AddStatusPanes(QStatusBar& bar, int characterWidth);

// Pane 0 is the prompt pane, pane 1 the message pane; texts are UTF-8.
class QtStatusBar final : public IStatusBar {
public:
    void SetPaneText(int pane, std::string_view text) override;

    void SetPanes(const StatusPanes& panes);

private:
    QPointer<QLabel> panes_[2];
};

} // namespace kv::platform
