#pragma once

#include <QObject>

class QWidget;

namespace kv::platform {

// The width a dialog needs for the window manager to show its whole title:
// the title in the system's title font, made bold as many title bars draw
// it, and room for the icon and the buttons beside it.
int TitleFitWidth(const QWidget& dialog);

// Widens every dialog whose title would be cut as it is shown, before it is
// placed, so it still opens centred. Message boxes size themselves for their
// title. Filters every event of the application; lives on the UI thread.
class DialogTitleFit final : public QObject {
    Q_OBJECT

public:
    DialogTitleFit();
    ~DialogTitleFit() override;
    DialogTitleFit(const DialogTitleFit&) = delete;
    DialogTitleFit& operator=(const DialogTitleFit&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kv::platform
