/*
 * Asks for the pivot of a rotation or mirroring and whether to write a report. The constructor
 * builds the controls and loads them from the caller's options; saving goes through DoDataExchange
 * into the same object. The options are held by reference and must outlive the dialog.
 */
#include "view/ui/around_selection_dialog.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv::view {

CAroundCursorDlg::CAroundCursorDlg(const std::string& word, ROTATE_MIRROR_OPTIONS& options,
                                   QWidget* parent)
    : ExchangeDialog(parent), options_(options), pivot_(new QButtonGroup(this)),
      report_(new QCheckBox(QStringLiteral("Transcode &Report"), this)) {
    const QString caption = QString::fromStdString(word);
    setWindowTitle(caption + QStringLiteral(" Selected Elements "));
    auto* layout = new QVBoxLayout(this);
    // The first letter of the word picks the preposition: "Rotate" reads "Rotate around", "Mirror"
    // reads "Mirror across". The empty test guards front().
    const bool turns = !word.empty() && word.front() == 'R';
    auto* box = new QGroupBox(
        caption + (turns ? QStringLiteral(" around") : QStringLiteral(" across")), this);
    auto* column = new QVBoxLayout(box);
    int id = 0;
    for (const char* text : {"&Center of selected elements", "Cursor &position"}) {
        auto* radio = new QRadioButton(QString::fromUtf8(text), box);
        // The ids run 0, 1 in list order, and DoDataExchange relies on 1 being the cursor, so both
        // must change together.
        pivot_->addButton(radio, id++);
        column->addWidget(radio);
    }
    layout->addWidget(box);
    layout->addWidget(report_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Loads the options into the controls, so it has to follow their creation.
    UpdateData(false);
}

void CAroundCursorDlg::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        pivot_->button(options_.pivotAtCursor ? 1 : 0)->setChecked(true);
        report_->setChecked(options_.transcodeReport);
        return;
    }
    options_.pivotAtCursor = pivot_->checkedId() == 1;
    options_.transcodeReport = report_->isChecked();
}

} // namespace kv::view
