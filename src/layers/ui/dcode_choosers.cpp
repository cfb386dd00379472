/*
 * Lets the user pick a D-code number, by typing it or by choosing a row of the table's list. The
 * browse dialog and the property page share the same list and picture, and both write the caret
 * row's D-code through a reference to the caller's number, so that variable has to outlive them.
 * The typed dialog keeps its number in a line edit, and its Browse button runs the browse dialog
 * on that field. ChooseDCodeNumber runs the typed dialog on a local number and, once accepted,
 * turns it into a record index of the table.
 */
#include "layers/ui/dcode_choosers.hpp"

#include "board/dcodes/dcode_list.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/ui/dcode_list_view.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "view/ui/dcode_image.hpp"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

constexpr std::int32_t kLowestChosenDCode = 10;
constexpr std::int32_t kHighestChosenDCode = 99999;

// The list ("list") beside the picture of its caret row's D-code
// ("picture"), which follows the selection.
QHBoxLayout* MakeListWithPicture(QWidget& owner, DC_LIST& list) {
    DC_LBOX_CTRL& control = list.GetControl();
    control.setObjectName(QStringLiteral("list"));
    auto* picture = new view::DCODE_IMAGE(&owner);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setMinimumSize(120, 120);
    picture->SetList(&list);
    // The empty qOverload picks the update() that takes no arguments, since QWidget has several of
    // that name and connect needs one exact signature.
    QObject::connect(&control, &DC_LBOX_CTRL::dcodeSelectionChanged, picture,
                     qOverload<>(&QWidget::update));
    auto* row = new QHBoxLayout;
    row->addWidget(&control, 1);
    row->addWidget(picture);
    return row;
}

// Every D-code, with the caret on the number's row when it is not 0.
void FillListOnNumber(DCODE_TABLE& table, DC_LIST& list, std::int32_t number) {
    list.SetHeader();
    FillDCodeList(table, list);
    if (number != 0) {
        list.GoToDCode(number);
    }
}

// The caret row's D-code, or the number as it is when the list is empty.
void TakeCaretDCode(const DC_LIST& list, std::int32_t& number) {
    const int caret = list.GetCaret();
    // The upper bound matters for an empty list: a caret of 0 against a last index of -1 fails,
    // and the number keeps its value.
    if (caret >= 0 && caret <= list.GetLastIndex()) {
        number = list.GetItemData(caret);
    }
}

} // namespace

std::int32_t ExchangeChosenDCode(DialogExchange& exchange, QLineEdit& field) {
    bool isInteger = false;
    // toInt clears the flag for empty text, for text such as 12a and for a number beyond int, so
    // only a whole number reaches the range test. There 10 and 99999 pass, 9 and 100000 fail.
    const int number = field.text().trimmed().toInt(&isInteger);
    if (!isInteger || number < kLowestChosenDCode || number > kHighestChosenDCode) {
        DDX_FailWithFormat(exchange, &field, "Please enter an integer between %d and %d.",
                           kLowestChosenDCode, kHighestChosenDCode);
    }
    return number;
}

CBrowseDCode::CBrowseDCode(DCODE_TABLE& table, std::int32_t& number, QWidget* parent)
    : ExchangeDialog(parent), list_(std::make_unique<DC_LIST>(false, this)), number_(number) {
    setWindowTitle(QStringLiteral("Pick a D Code"));
    resize(kListDialogSize);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(MakeListWithPicture(*this, *list_), 1);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Filled here and not in DoDataExchange, which for this dialog acts only when saving.
    FillListOnNumber(table, *list_, number_);
    connect(&list_->GetControl(), &DC_LBOX_CTRL::dcodeDoubleClicked, this, &QDialog::accept);
    list_->GetControl().setFocus();
}

// Defined here because the header only forward-declares DC_LIST, and unique_ptr needs the complete
// type to delete it.
CBrowseDCode::~CBrowseDCode() = default;

void CBrowseDCode::DoDataExchange(DialogExchange& exchange) {
    if (exchange.Saving()) {
        TakeCaretDCode(*list_, number_);
    }
}

CDCodeTab::CDCodeTab(DCODE_TABLE& table, std::int32_t& number, const std::string& title,
                     QWidget* parent)
    : CPropertyPage(title.empty() ? "D Code" : title.c_str(), parent), table_(table),
      list_(std::make_unique<DC_LIST>(false, this)), number_(number) {
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(MakeListWithPicture(*this, *list_), 1);
}

CDCodeTab::~CDCodeTab() = default;

// The page fills its list at each loading exchange, starting from the current number, and leaves
// saving to OnOK.
void CDCodeTab::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        FillListOnNumber(table_, *list_, number_);
    }
}

void CDCodeTab::OnOK() {
    TakeCaretDCode(*list_, number_);
}

bool BrowseDCodeIntoEdit(DCODE_TABLE& table, QLineEdit& field) {
    // Text that is not an integer gives 0, which opens the list without going to a row.
    std::int32_t number = field.text().trimmed().toInt();
    CBrowseDCode dialog(table, number, field.window());
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    field.setText(QString::number(number));
    return true;
}

CChooseDCode::CChooseDCode(DCODE_TABLE& table, std::int32_t& number, const std::string& title,
                           bool browse, const std::string& text, QWidget* parent)
    : ExchangeDialog(parent), table_(table), number_(number), numberEdit_(new QLineEdit(this)) {
    setWindowTitle(title.empty() ? QStringLiteral("D Code") : QString::fromStdString(title));
    numberEdit_->setObjectName(QStringLiteral("number"));
    auto* line = new QLineEdit(QString::fromStdString(text), this);
    line->setObjectName(QStringLiteral("text"));
    line->setReadOnly(true);
    auto* row = new QHBoxLayout;
    row->addWidget(numberEdit_);
    if (browse) {
        auto* button = new QPushButton(QStringLiteral("<--- &Browse..."), this);
        button->setObjectName(QStringLiteral("browse"));
        // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter in
        // the field could press Browse instead of OK.
        button->setAutoDefault(false);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] {
            // The picked number is already in the field when accept() runs, so the saving exchange
            // reads it like a typed one, range check included.
            if (BrowseDCodeIntoEdit(table_, *numberEdit_)) {
                accept();
            }
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(line);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Loads the number into the field first, because setText drops the selection that selectAll
    // makes below.
    UpdateData(false);
    numberEdit_->setFocus();
    numberEdit_->selectAll();
}

void CChooseDCode::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        numberEdit_->setText(QString::number(number_));
        return;
    }
    number_ = ExchangeChosenDCode(exchange, *numberEdit_);
}

bool ChooseDCodeNumber(DCODE_TABLE& table, std::int32_t initial, const std::string& title,
                       const std::string& text, std::uint32_t& index, QWidget* parent) {
    std::int32_t number = initial;
    CChooseDCode dialog(table, number, title, true, text, parent);
    // A cancelled dialog stops the expression here, so the table gains no D-code and index is left
    // alone.
    return dialog.exec() == QDialog::Accepted && table.FindOrAddDCode(index, number);
}

} // namespace kv
