/*
 * Asks which D-code inserted elements take and keeps the answer in the pick state as a single
 * override number, 0 standing for the current D-code. DoDataExchange works both ways: the
 * constructor ends by loading the controls from the pick state, and saving writes them back. The
 * dialog keeps references to the job and the pick state, so both must outlive it.
 */
#include "layers/ui/insert_dcode_dialog.hpp"

#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "layers/ui/dcode_choosers.hpp"
#include "view/selection/pick_state.hpp"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// The values double as button ids in the group, so checkedId() can be compared with them directly.
enum InsertDCodeMode : int {
    kInsertWithCurrent = 0,
    kInsertWithSpecified = 1,
};

QRadioButton* AddMode(QButtonGroup& modes, QWidget& owner, const char* name, const char* text,
                      int mode) {
    auto* radio = new QRadioButton(QString::fromLatin1(text), &owner);
    radio->setObjectName(QString::fromLatin1(name));
    modes.addButton(radio, mode);
    return radio;
}

} // namespace

CDCodesForInsertDialog::CDCodesForInsertDialog(Job& job, view::VIEW_PICK_STATE& pick,
                                               QWidget* parent)
    : ExchangeDialog(parent), job_(job), pick_(pick), modes_(new QButtonGroup(this)),
      number_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Insert With D Code..."));
    number_->setObjectName(QStringLiteral("number"));
    auto* browse = new QPushButton(QStringLiteral("<"), this);
    browse->setObjectName(QStringLiteral("browse"));
    // As an auto-default button it could answer Enter when focused, and browse instead of
    // confirming the dialog.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this,
            [this] { BrowseDCodeIntoEdit(*job_.board.dcodes, *number_); });
    auto* specified = new QHBoxLayout;
    specified->addWidget(
        AddMode(*modes_, *this, "specifiedDCode", "&Specified D Code", kInsertWithSpecified));
    specified->addWidget(number_);
    specified->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        AddMode(*modes_, *this, "currentDCode", "&Current D Code", kInsertWithCurrent));
    layout->addWidget(new QLabel(QStringLiteral("(Shown in the Current Element toolbar)"), this));
    layout->addLayout(specified);
    layout->addWidget(MakeDialogOkCancel(*this));
    // This comes last because loading looks up the radio buttons in the group, where AddMode must
    // have put them first.
    UpdateData(false);
}

void CDCodesForInsertDialog::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        modes_->button(pick_.insertDCodeOverride ? kInsertWithSpecified : kInsertWithCurrent)
            ->setChecked(true);
        number_->setText(QString::number(view::GetInsertDCodeNumber(job_, pick_)));
        return;
    }
    // The number goes through the exchange in either mode. With 25 in the field, Specified stores
    // 25, while Current drops it and stores 0.
    const std::int32_t number = ExchangeChosenDCode(exchange, *number_);
    view::SetInsertDCodeOverride(pick_, modes_->checkedId() == kInsertWithSpecified ? number : 0);
}

} // namespace kv
