/*
 * Edits a D-code number, a brush width and a skeleton type that the caller holds and the dialog
 * reaches through references. The constructor builds the widgets and loads them; DoDataExchange
 * serves both directions, and when saving it stores nothing until the number and the width have
 * been checked. Browsing changes only the text of the number field, so a picked D-code still goes
 * through that check.
 */
#include "convert/ui/skeleton_dialog.hpp"

#include "app/ui/controls/picker_helpers.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "job/settings/run_options.hpp"
#include "layers/ui/dcode_choosers.hpp"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <span>
#include <string>

namespace kv {

CSkeletonDlg::CSkeletonDlg(DCODE_TABLE& table, std::int32_t& dcode, SKELETON_OPTIONS& options,
                           QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)), table_(table), dcode_(dcode), options_(options),
      number_(new QLineEdit(this)), brushWidth_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Replace With Skeleton"));
    number_->setObjectName(QStringLiteral("dcode"));
    brushWidth_->setObjectName(QStringLiteral("brushWidth"));
    auto* browse = new QPushButton(QStringLiteral("<--- &Browse..."), this);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    auto* dcodeRow = new QHBoxLayout;
    dcodeRow->addWidget(number_);
    dcodeRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&D Code:"), dcodeRow);
    form->addRow(QStringLiteral("B&rush width:"), brushWidth_);
    auto* type = new QGroupBox(QStringLiteral("Skeleton Type"), this);
    auto* typeLayout = new QVBoxLayout(type);
    // kTexts, kNames and methods_ run in parallel, and the position is the value kept in
    // `options_.method`: 0 complete, 1 backbone, 2 end points.
    constexpr std::array<const char*, 3> kTexts{"&Complete", "Bac&kbone Only", "&Endpoints Only"};
    constexpr std::array<const char*, 3> kNames{"complete", "backbone", "endPoints"};
    for (std::size_t i = 0; i < methods_.size(); ++i) {
        methods_[i] = new QRadioButton(QString::fromUtf8(kTexts[i]), type);
        methods_[i]->setObjectName(QString::fromLatin1(kNames[i]));
        typeLayout->addWidget(methods_[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(type);
    layout->addWidget(MakeDialogOkCancel(*this));
    UpdateData(false);
}

// Opens the browser with the number now typed, which may differ from dcode_, and takes the choice
// back through `number`. Cancelling leaves the field as it was.
void CSkeletonDlg::Browse() {
    std::int32_t number = static_cast<std::int32_t>(ParseNumberText(FieldText(*number_)));
    CBrowseDCode browser(table_, number, this);
    if (browser.exec() == QDialog::Accepted) {
        number_->setText(QString::number(number));
    }
}

void CSkeletonDlg::DoDataExchange(DialogExchange& exchange) {
    // A stored method outside 0 to 2 has no button and is shown as 0; a 5, for example, selects
    // the complete skeleton.
    int method = options_.method >= 0 && options_.method <= 2 ? options_.method : 0;
    if (!exchange.Saving()) {
        number_->setText(QString::number(dcode_));
        brushWidth_->setText(QString::fromStdString(options_.brushWidth.Format()));
    }
    DDX_Radio(exchange, std::span<QRadioButton* const>(methods_), method);
    if (!exchange.Saving()) {
        return;
    }
    exchange.Prepare(number_);
    const double number = ParseNumberText(FieldText(*number_));
    DDV_DCodeNumber(exchange, number);
    exchange.Prepare(brushWidth_);
    const std::string width = FieldText(*brushWidth_);
    DDV_Dimension(exchange, width);
    // The caller's values change only from here on, after both checks. The number was parsed as a
    // double and is rounded to the nearest integer.
    dcode_ = static_cast<std::int32_t>(std::lround(number));
    options_.brushWidth = DIM_UNITS(width);
    // A negative index, which stands for no checked button, is stored as 0.
    options_.method = static_cast<std::int8_t>(method < 0 ? 0 : method);
}

} // namespace kv
