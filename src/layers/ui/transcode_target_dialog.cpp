/*
 * Proposes a target D-code by mode, lets the user type or browse for another, and stores the
 * result in the caller's choice. Propose and Browse both put their number into the same field and
 * refresh the description, so the field is the single source that DoDataExchange reads on OK. The
 * choice, the job and its D-code table are held by reference and must outlive the dialog.
 */
#include "layers/ui/transcode_target_dialog.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/job.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "layers/dcodes/dcode_editor_state.hpp"
#include "layers/dcodes/transcode_target.hpp"
#include "layers/ui/setup_dcodes_dialog.hpp"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

namespace kv {

CTranscodeDCDlg::CTranscodeDCDlg(Job& job, TranscodeTargetChoice& choice, std::int32_t currentDCode,
                                 QWidget* parent)
    : ExchangeDialog(parent), job_(job), table_(*job.board.dcodes), choice_(choice),
      currentDCode_(currentDCode), modes_(new QButtonGroup(this)), number_(new QLineEdit(this)),
      description_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Transcode Selection to D Code"));
    auto* radios = new QHBoxLayout;
    const std::array<const char*, 3> names{"firstUnmapped", "current", "lastUsed"};
    const std::array<const char*, 3> texts{"&First Unmapped", "&Current", "&Last Used"};
    // The mode serves both as the index into the two arrays and as the button id, so names, texts
    // and mode values must stay in the same order.
    for (int mode = kTargetFirstUnmapped; mode <= kTargetLastUsed; ++mode) {
        const auto at = static_cast<std::size_t>(mode);
        auto* radio = new QRadioButton(QString::fromLatin1(texts[at]), this);
        radio->setObjectName(QString::fromLatin1(names[at]));
        modes_->addButton(radio, mode);
        radios->addWidget(radio);
    }
    connect(modes_, &QButtonGroup::idClicked, this, &CTranscodeDCDlg::Propose);
    number_->setObjectName(QStringLiteral("number"));
    // textEdited fires for typing but not for setText, which is why Propose and Browse call
    // ShowDescription themselves.
    connect(number_, &QLineEdit::textEdited, this, &CTranscodeDCDlg::ShowDescription);
    auto* browse = new QPushButton(QStringLiteral("<--- &Browse..."), this);
    browse->setObjectName(QStringLiteral("browse"));
    // Keeps Enter in the number field from pressing Browse.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CTranscodeDCDlg::Browse);
    description_->setObjectName(QStringLiteral("description"));
    auto* row = new QHBoxLayout;
    row->addWidget(number_);
    row->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(radios);
    layout->addLayout(row);
    layout->addWidget(description_);
    layout->addWidget(MakeDialogOkCancel(*this));
    // A mode outside the known range falls back to the first one, since button() would return null
    // for it.
    const int mode = choice_.mode >= kTargetFirstUnmapped && choice_.mode <= kTargetLastUsed
                         ? choice_.mode
                         : kTargetFirstUnmapped;
    modes_->button(mode)->setChecked(true);
    // Checking a button from code does not emit idClicked, so the first proposal is made by hand.
    Propose(mode);
    number_->setFocus();
    number_->selectAll();
}

void CTranscodeDCDlg::Propose(int mode) {
    std::int32_t number = 0;
    if (mode == kTargetCurrent) {
        number = currentDCode_;
    } else if (mode == kTargetLastUsed && choice_.lastUsed != 0) {
        // Reached only when a target was taken before; zero stands for none yet.
        number = choice_.lastUsed;
    } else if (mode == kTargetLastUsed && !number_->text().isEmpty()) {
        // With no last target, a number already in the field is left alone. In the constructor the
        // field is still empty, so the same mode goes on to the first unmapped D-code.
        return;
    } else {
        number = FirstUnmappedDCode(table_);
    }
    number_->setText(QString::number(number));
    ShowDescription();
}

void CTranscodeDCDlg::Browse() {
    // Text that is no number gives 0 as the chooser's starting D-code.
    std::int32_t number = number_->text().trimmed().toInt();
    {
        CSetupDCodes chooser(job_, DCodeEditorState(), number, "Transcode To D Code", this);
        if (chooser.exec() != QDialog::Accepted) {
            return;
        }
    }
    number_->setText(QString::number(number));
    ShowDescription();
    accept();
}

void CTranscodeDCDlg::ShowDescription() {
    // Runs on every edit, so half-typed or unknown numbers are normal here and simply clear the
    // description.
    const DIX_DESC* record = table_.FindDCode(number_->text().trimmed().toInt());
    description_->setText(record != nullptr ? QString::fromStdString(DescribeDCode(record->shape))
                                            : QString());
}

void CTranscodeDCDlg::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        // Nothing to load: the constructor has filled the field through Propose.
        return;
    }
    exchange.Prepare(number_);
    bool isInteger = false;
    const int number = number_->text().trimmed().toInt(&isInteger);
    // Text that is no integer is passed as 0, which lies outside the accepted numbers and so is
    // refused by the same check.
    DDV_DCodeNumber(exchange, isInteger ? number : 0);
    // Comes after the check because it may add a record to the table, which a refused number must
    // not do.
    choice_.index = table_.GetOrAddDCodeIndex(number);
    choice_.mode = modes_->checkedId();
    choice_.number = number;
    // Kept apart from number so that the next dialog can offer it under "Last Used".
    choice_.lastUsed = number;
}

} // namespace kv
