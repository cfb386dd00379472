/*
 * Asks the user for two lengths or two areas in one dialog. The base class builds the window, and
 * each derived class fills the fields from the caller's values when it is constructed. Accepting
 * goes through accept() to the derived SaveValues(), which checks the fields one by one, then runs
 * the caller's test on the pair. Only when everything passes are both values written through the
 * caller's pointers, so those must outlive the dialog and keep their old values after a refusal or
 * a cancel.
 */
#include "foundation/ui/two_value_dialogs.hpp"

#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/ui/field_refusal.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

namespace kv {

// The dialog is the Qt parent of both edits and deletes them, so the raw pointers stay valid as
// long as the dialog does.
CTwoValueDialog::CTwoValueDialog(const std::string& title, const std::string& firstLabel,
                                 const std::string& secondLabel, const std::string& thirdLabel)
    : QDialog(QApplication::activeWindow()), first_(new QLineEdit(this)),
      second_(new QLineEdit(this)) {
    setWindowTitle(QString::fromStdString(title));
    first_->setObjectName(QStringLiteral("first"));
    second_->setObjectName(QStringLiteral("second"));
    auto* fields = new QFormLayout;
    fields->addRow(QString::fromStdString(firstLabel), first_);
    fields->addRow(QString::fromStdString(secondLabel), second_);
    auto* buttons = MakeDialogOkCancel(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    // An empty note adds no label, so no blank row appears above the buttons; the lengths dialog
    // passes none.
    if (!thirdLabel.empty()) {
        layout->addWidget(new QLabel(QString::fromStdString(thirdLabel), this));
    }
    layout->addWidget(buttons);
}

void CTwoValueDialog::SetTexts(const std::string& first, const std::string& second) {
    first_->setText(QString::fromStdString(first));
    second_->setText(QString::fromStdString(second));
}

// Replaces QDialog's own accept so that a refused value leaves the dialog open with the typed
// texts still in place.
void CTwoValueDialog::accept() {
    if (SaveValues()) {
        QDialog::accept();
    }
}

CDialogTwoDims::CDialogTwoDims(const std::string& title, const std::string& firstLabel,
                               DIM_UNITS* first, const std::string& secondLabel, DIM_UNITS* second,
                               PairTest<DIM_UNITS> test)
    : CTwoValueDialog(title, firstLabel, secondLabel, {}), firstOut_(first), secondOut_(second),
      test_(std::move(test)) {
    // Both pointers are read here already, so they must point to initialised values before the
    // dialog is made.
    SetTexts(FormatDimForField(*first, DisplayUnits()), FormatDimForField(*second, DisplayUnits()));
}

bool CDialogTwoDims::SaveValues() {
    for (QLineEdit* edit : {&FirstEdit(), &SecondEdit()}) {
        const std::string text = edit->text().toStdString();
        // The check is made on the converted length, while the refusal is worded from the number
        // as typed. The loop stops at the first bad field.
        if (!IsValidLength(ParseLengthWithUnits(text))) {
            RefuseField(*edit, LengthRefusal(ParseNumberText(text)));
            return false;
        }
    }
    const DIM_UNITS first(FirstEdit().text().toStdString());
    const DIM_UNITS second(SecondEdit().text().toStdString());
    // The test is optional, and calling an empty std::function would throw.
    if (test_) {
        if (const std::string refusal = test_(first, second); !refusal.empty()) {
            RefuseField(SecondEdit(), refusal);
            return false;
        }
    }
    *firstOut_ = first;
    *secondOut_ = second;
    return true;
}

CDialogTwoAreas::CDialogTwoAreas(const std::string& title, const std::string& firstLabel,
                                 const std::string& secondLabel, AREA_UNITS* first,
                                 AREA_UNITS* second, PairTest<AREA_UNITS> test,
                                 const std::string& thirdLabel)
    : CTwoValueDialog(title, firstLabel, secondLabel, thirdLabel), firstOut_(first),
      secondOut_(second), test_(std::move(test)) {
    SetTexts(first->Format(), second->Format());
}

bool CDialogTwoAreas::SaveValues() {
    AREA_UNITS areas[2];
    QLineEdit* edits[2] = {&FirstEdit(), &SecondEdit()};
    for (int i = 0; i < 2; ++i) {
        areas[i] = AREA_UNITS(edits[i]->text().toStdString());
        // A value without known units is refused with the same text as zero or a negative one.
        if (areas[i].value <= 0 || areas[i].units == kNoUnits) {
            RefuseField(*edits[i], "Must be larger than 0");
            return false;
        }
    }
    // The pair is tested only once each area is valid alone, so a test need not handle zero or
    // unknown units.
    if (test_) {
        if (const std::string refusal = test_(areas[0], areas[1]); !refusal.empty()) {
            RefuseField(SecondEdit(), refusal);
            return false;
        }
    }
    *firstOut_ = areas[0];
    *secondOut_ = areas[1];
    return true;
}

} // namespace kv
