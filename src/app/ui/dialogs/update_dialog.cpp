/*
 * Shows the update address and lets the user choose how often to check for updates. The choice
 * isn't copied on OK: Mode() reads it from the radio buttons, so the caller has to ask while the
 * dialog object still exists and check the result of exec() itself, as Cancel doesn't restore the
 * buttons.
 */
#include "app/ui/dialogs/update_dialog.hpp"

#include "app/shell/program_objects.hpp"
#include "foundation/text/format.hpp"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

CUpdateDlg::CUpdateDlg(const std::string& url, UpdateMode mode, QWidget* parent)
    : QDialog(parent), monthly_(new QRadioButton(QStringLiteral("&Monthly"))),
      weekly_(new QRadioButton(QStringLiteral("&Weekly"))),
      never_(new QRadioButton(QStringLiteral("&Never"))) {
    setWindowTitle(QString::fromStdString(FormatString("Software updates for %s", ProductName())));
    auto* address = new QLabel(QString::fromStdString(url));
    address->setObjectName(QStringLiteral("address"));
    // The address is plain text that can be selected and copied, not a link to click.
    address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    address->setWordWrap(true);
    auto* modes = new QGroupBox(QStringLiteral("Check For Updates:"));
    auto* modeRow = new QHBoxLayout(modes);
    for (QRadioButton* button : {monthly_, weekly_, never_}) {
        // Adding the buttons to this layout makes the group box their parent, and sharing a parent
        // makes them exclude each other.
        modeRow->addWidget(button);
    }
    // A mode that is neither monthly nor never shows as weekly.
    QRadioButton* current = mode == UpdateMode::kMonthly ? monthly_
                            : mode == UpdateMode::kNever ? never_
                                                         : weekly_;
    current->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(address, 1);
    layout->addWidget(modes);
    layout->addWidget(buttons);
}

// Monthly is what remains when neither of the other two buttons is checked.
UpdateMode CUpdateDlg::Mode() const {
    if (never_->isChecked()) {
        return UpdateMode::kNever;
    }
    return weekly_->isChecked() ? UpdateMode::kWeekly : UpdateMode::kMonthly;
}

} // namespace kv
