/*
 * Lets the user choose D-codes, either by selecting rows in a list or by typing a list text. The
 * text dialog turns the caller's list into text, shows it in an edit field and parses it back when
 * data is saved. Its browse button opens the row dialog on the same MACRO_ARGS record, which
 * carries the typed text in and the selection's text out. Both dialogs move their data in
 * DoDataExchange, whose Saving flag gives the direction.
 */
#include "layers/ui/dcode_list_choosers.hpp"

#include "board/dcodes/dcode_list.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/ui/dcode_list_view.hpp"
#include "foundation/text/strings.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "layers/ui/dcode_choosers.hpp"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

constexpr char kInvalidDCodesList[] =
    "Invalid D Code or D Codes list\nValid example: 15-17, 200, 302-400";

} // namespace

CBrowseDCodes::CBrowseDCodes(DCODE_TABLE& table, MACRO_ARGS& record, QWidget* parent)
    : ExchangeDialog(parent), table_(table), list_(std::make_unique<DC_LIST>(true, this)),
      record_(record) {
    setWindowTitle(QStringLiteral("Choose D Codes"));
    resize(kListDialogSize);
    DC_LBOX_CTRL& control = list_->GetControl();
    control.setObjectName(QStringLiteral("list"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&control, 1);
    layout->addWidget(MakeDialogOkCancel(*this));
    list_->SetHeader();
    // The rows must be in place before the selection below, which looks each number up with
    // IndexOf.
    FillDCodeList(table_, *list_);
    DCODES_LIST listed;
    if (ParseDCodesList(table_, listed, TrimSpace(record_.text))) {
        ForEachInDCodesList(listed, [this](std::int32_t number) {
            const int row = list_->IndexOf(number);
            list_->SetSel(row >= 0 ? row : 0, true);
            return true;
        });
    }
    connect(&control, &DC_LBOX_CTRL::dcodeDoubleClicked, this, &QDialog::accept);
    control.setFocus();
}

// Defined here because the header only forward-declares DC_LIST, and unique_ptr needs the complete
// type to delete it.
CBrowseDCodes::~CBrowseDCodes() = default;

void CBrowseDCodes::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        return;
    }
    // Cleared first, so the old text does not survive when GetSelectedDCodes returns false.
    record_ = MACRO_ARGS();
    DCODES_LIST selected;
    if (GetSelectedDCodes(table_, *list_, selected, false)) {
        record_.text = FormatDCodesList(table_, selected);
    }
}

CDCodesChooseDlg::CDCodesChooseDlg(DCODE_TABLE& table, const std::string& title, DCODES_LIST& list,
                                   QWidget* parent)
    : ExchangeDialog(parent), table_(table), list_(list), edit_(new QLineEdit(this)) {
    setWindowTitle(QString::fromStdString(title));
    record_.text = FormatDCodesList(table_, list_);
    edit_->setObjectName(QStringLiteral("list"));
    auto* label = new QLabel(QStringLiteral("DCode(s):"), this);
    label->setBuddy(edit_);
    auto* browse = new QPushButton(QStringLiteral("<"), this);
    browse->setObjectName(QStringLiteral("browse"));
    // Otherwise Enter in the edit field could press this button instead of OK.
    browse->setAutoDefault(false);
    browse->setToolTip(QStringLiteral("Choose from list of D Codes"));
    connect(browse, &QPushButton::clicked, this, &CDCodesChooseDlg::ChooseIntoEdit);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit_, 1);
    row->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Copies record_.text into the edit field, so both must be set up by now; selectAll below then
    // has text to select.
    UpdateData(false);
    edit_->setFocus();
    edit_->selectAll();
}

void CDCodesChooseDlg::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        edit_->setText(QString::fromStdString(record_.text));
        return;
    }
    record_.text = edit_->text().toStdString();
    // The parser fills a local list, so it does not write into the caller's list directly.
    DCODES_LIST parsed;
    if (!ParseDCodesList(table_, parsed, record_.text)) {
        DDX_FailWithMessage(exchange, edit_, kInvalidDCodesList);
    }
    list_ = parsed;
}

void CDCodesChooseDlg::ChooseIntoEdit() {
    record_.text = edit_->text().toStdString();
    // The typed text goes in unchecked; if it does not parse, the constructor preselects nothing
    // from it. The edit field changes only after the dialog is accepted.
    CBrowseDCodes browse(table_, record_, this);
    if (browse.exec() == QDialog::Accepted) {
        edit_->setText(QString::fromStdString(record_.text));
    }
}

} // namespace kv
