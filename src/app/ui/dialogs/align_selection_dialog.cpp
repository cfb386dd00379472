/*
 * Shows the align mode as one group of six radio buttons and writes the choice back through a
 * reference, so the caller's variable must outlive the dialog. A button's position in buttons_ is
 * the mode number, which ties the order of the texts, names and grid cells together: reordering
 * one array changes what a stored mode means.
 */
#include "app/ui/dialogs/align_selection_dialog.hpp"

#include "app/ui/controls/picker_helpers.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstddef>
#include <span>

namespace kv {

CAlignSelDlg::CAlignSelDlg(std::uint8_t& mode, QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)), mode_(mode) {
    setWindowTitle(QStringLiteral("Align Selected Elements Tool"));
    constexpr std::array<const char*, 6> kTexts{"&Top",  "&Center", "&Bottom",
                                                "&Left", "C&enter", "&Right"};
    constexpr std::array<const char*, 6> kNames{"top",  "middleY", "bottom",
                                                "left", "middleX", "right"};
    // Vertical alignment in the first column, horizontal in the second; one
    // parent keeps the six exclusive.
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("mode"));
    auto* grid = new QGridLayout(group);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = new QRadioButton(QString::fromUtf8(kTexts[i]), group);
        buttons_[i]->setObjectName(QString::fromLatin1(kNames[i]));
        // The remainder gives the row and the quotient the column: index 4, "C&enter", lands in
        // row 1, column 1.
        grid->addWidget(buttons_[i], static_cast<int>(i % 3), static_cast<int>(i / 3));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(MakeDialogOkCancel(*this));
    // The buttons must exist by now, since this call runs DoDataExchange to check the one for the
    // present mode.
    UpdateData(false);
}

void CAlignSelDlg::DoDataExchange(DialogExchange& exchange) {
    // The exchange works on an int, so the mode is copied out and back. A negative index leaves
    // the caller's mode alone; cast to eight bits, -1 would turn into 255.
    int index = mode_;
    DDX_Radio(exchange, std::span<QRadioButton* const>(buttons_), index);
    if (exchange.Saving() && index >= 0) {
        mode_ = static_cast<std::uint8_t>(index);
    }
}

} // namespace kv
