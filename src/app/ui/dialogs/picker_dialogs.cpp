/*
 * Small choice dialogs and the functions that run them: a combo box, a list box and a question
 * with a check box. The combo and list forms share button and double-click helpers, and both ways
 * of saying OK end in the dialog's own accept(), which copies the selection to the caller.
 * Pointers given to a constructor are kept until then, so their targets must outlive the dialog; a
 * null pointer means that nothing is stored there. The wrapper functions build a dialog, run it
 * and turn its outcome into a plain return value.
 */
#include "app/ui/dialogs/picker_dialogs.hpp"

#include "app/shell/program_objects.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/tokens.hpp"
#include "foundation/ui/text_dialogs.hpp"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kv {

namespace {

// The connection names QDialog::accept, but accept is virtual, so the override of the derived
// dialog runs.
QDialogButtonBox* OkCancelButtons(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setCenterButtons(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// A double click is OK once the click itself is over.
void AcceptOnDoubleClick(QDialog& dialog, QAbstractItemView& view) {
    QObject::connect(&view, &QAbstractItemView::doubleClicked, &dialog, [&dialog] {
        // Queued, so accept() runs from the event loop after the view has finished handling the
        // click. The call by name finds the slot QDialog declares and still reaches the override.
        QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
    });
}

QStringList ToQStrings(const std::vector<std::string>& items) {
    QStringList list;
    for (const std::string& item : items) {
        list.push_back(QString::fromStdString(item));
    }
    return list;
}

} // namespace

// Only a comma followed by a space splits, so "a,b" stays one item. Empty pieces are kept: "a, ,
// b" gives "a", "" and "b". A blank text gives no items at all, where the loop alone would give
// one empty item.
std::vector<std::string> SplitListItems(std::string_view text) {
    std::vector<std::string> items;
    if (TrimStdString(text).empty()) {
        return items;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(", ", start);
        // After the last separator at is npos; the length is then larger than what is left, and
        // substr stops at the end of the text.
        items.push_back(TrimStdString(text.substr(start, at - start)));
        if (at == std::string_view::npos) {
            return items;
        }
        start = at + 2;
    }
}

CComboBoxDlg::CComboBoxDlg(const std::string& title, const std::vector<std::string>& items,
                           const std::string& help, bool editable, QWidget* parent)
    : QDialog(parent), combo_(new QComboBox(this)) {
    setWindowTitle(QString::fromStdString(title));
    combo_->setObjectName(QStringLiteral("combo"));
    combo_->setEditable(editable);
    // Text the user types is not added to the list when Enter is pressed.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->addItems(ToQStrings(items));
    AcceptOnDoubleClick(*this, *combo_->view());
    QDialogButtonBox* buttons = OkCancelButtons(*this);
    QPushButton* helpButton =
        buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    helpButton->setObjectName(QStringLiteral("help"));
    helpButton->setEnabled(!help.empty());
    connect(helpButton, &QPushButton::clicked, this,
            [this, help] { ShowTextModal("Help", help, this); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(combo_);
    layout->addStretch(1);
    layout->addWidget(buttons);
}

CComboBoxDlg::CComboBoxDlg(const std::string& title, const std::vector<std::string>& items,
                           int* index, const std::string& help, QWidget* parent)
    : CComboBoxDlg(title, items, help, false, parent) {
    index_ = index;
    if (index != nullptr) {
        // An index past the end selects nothing: with 3 items, 2 selects the last and 3 becomes
        // -1. accept() then leaves the caller's index alone unless the user selects an item.
        combo_->setCurrentIndex(*index < combo_->count() ? *index : -1);
    }
}

CComboBoxDlg::CComboBoxDlg(const std::string& title, const std::vector<std::string>& items,
                           std::string* text, const std::string& help, QWidget* parent)
    : CComboBoxDlg(title, items, help, true, parent) {
    text_ = text;
    const QString start = text != nullptr ? QString::fromStdString(*text) : QString();
    // A match replaces the starting text by the whole item: "to" with an item "Top" shows "Top".
    // Without a match the text itself is put into the edit field below.
    const int found = combo_->findText(start, Qt::MatchStartsWith);
    combo_->setCurrentIndex(found);
    if (found < 0) {
        combo_->setEditText(start);
    }
}

void CComboBoxDlg::accept() {
    // The public constructors set one of the two pointers at most, so a dialog stores either an
    // index or a text.
    if (index_ != nullptr && combo_->currentIndex() >= 0) {
        *index_ = combo_->currentIndex();
    }
    if (text_ != nullptr) {
        *text_ = TrimStdString(combo_->currentText().toStdString());
    }
    QDialog::accept();
}

std::string ChooseFromList(const std::string& title, const std::vector<std::string>& items,
                           QWidget* parent) {
    // Serves as both the starting text and the result. It still holds the first item after Cancel,
    // which is why the return value depends on exec(). With no items the user can still type a
    // text.
    std::string chosen = items.empty() ? std::string() : items.front();
    CComboBoxDlg dialog(title, items, &chosen, {}, parent);
    return dialog.exec() == QDialog::Accepted ? chosen : std::string();
}

CListBoxDlg::CListBoxDlg(const std::string& title, QWidget* parent)
    : QDialog(parent), list_(new CListBoxWSel(this)) {
    setWindowTitle(QString::fromStdString(title));
    list_->setObjectName(QStringLiteral("list"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    AcceptOnDoubleClick(*this, *list_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(OkCancelButtons(*this));
}

CListBoxDlg::CListBoxDlg(const std::string& title, const std::function<void(CListBoxWSel&)>& fill,
                         QWidget* parent)
    : CListBoxDlg(title, parent) {
    // Turned on before the fill, so items are placed in sorted order as they arrive. Rows then
    // need not follow the order of adding, and this form reports the text instead of an index.
    list_->setSortingEnabled(true);
    if (fill) {
        fill(*list_);
    }
}

CListBoxDlg::CListBoxDlg(const std::string& title, const std::vector<std::string>& items,
                         int* index, QWidget* parent)
    : CListBoxDlg(title, parent) {
    index_ = index;
    // Sorting stays off here, so a row number is also the index into items.
    list_->addItems(ToQStrings(items));
    // An index out of range, such as -1, is skipped and no starting row is set.
    if (index != nullptr && *index >= 0 && *index < list_->count()) {
        list_->setCurrentRow(*index);
    }
}

void CListBoxDlg::accept() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // OK with nothing selected still closes the dialog, but leaves the kept text and the caller's
    // index unchanged.
    if (!selected.isEmpty()) {
        selectedText_ = selected.front()->text().toStdString();
        if (index_ != nullptr) {
            *index_ = list_->row(selected.front());
        }
    }
    QDialog::accept();
}

bool ChooseFromListBox(const std::string& title, const std::vector<std::string>& items, int* index,
                       QWidget* parent) {
    CListBoxDlg dialog(title, items, index, parent);
    // True tells only that OK was pressed; without a selection *index keeps its old value.
    return dialog.exec() == QDialog::Accepted;
}

CDontAskAgainDlg::CDontAskAgainDlg(const std::string& message, QWidget* parent)
    : QDialog(parent), dontAskAgain_(new QCheckBox(QStringLiteral("Don't &ask again"), this)) {
    setWindowTitle(QString::fromStdString(ProductName()));
    dontAskAgain_->setObjectName(QStringLiteral("dontAskAgain"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto* text = new QLabel(QString::fromStdString(message), this);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->setCenterButtons(true);
    QPushButton* yes = buttons->addButton(QStringLiteral("&Yes"), QDialogButtonBox::YesRole);
    QPushButton* no = buttons->addButton(QStringLiteral("&No"), QDialogButtonBox::NoRole);
    yes->setObjectName(QStringLiteral("yes"));
    no->setObjectName(QStringLiteral("no"));
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    // No is the same as reject, so Escape or closing the window also counts as No.
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dontAskAgain_);
    layout->addWidget(buttons);
}

bool CDontAskAgainDlg::DontAskAgain() const {
    return dontAskAgain_->isChecked();
}

int AskYesNoDontAskAgain(const std::string& message, QWidget* parent) {
    // This path returns a plain Yes, not one of the AndStop answers.
    if (!MessagesShown()) {
        SetStatusText(message);
        return kDontAskYes;
    }
    CDontAskAgainDlg dialog(message, parent);
    const bool yes = dialog.exec() == QDialog::Accepted;
    // The check box adds 2 to either answer: Yes with the tick is 1 + 2 = 3, kDontAskYesAndStop,
    // and No with it is 0 + 2 = 2, kDontAskNoAndStop. The enum values must keep this pattern.
    // Nothing is remembered here, so acting on the stop answers is up to the caller.
    return (yes ? kDontAskYes : kDontAskNo) + (dialog.DontAskAgain() ? 2 : 0);
}

} // namespace kv
