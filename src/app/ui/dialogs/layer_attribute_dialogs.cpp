/*
 * Changes a layer's board layer number or its name. Both dialogs hold just the layer's index: they
 * read its descriptor when opened and write it in accept(), so Cancel changes nothing. After a
 * change, accept() notifies the document service before closing. The number dialog can refuse its
 * input and stay open, while the name dialog takes the text as it is.
 */
#include "app/ui/dialogs/layer_attribute_dialogs.hpp"

#include "app/ui/controls/layer_picker_services.hpp"
#include "app/ui/controls/picker_helpers.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/field_refusal.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>
#include <string>

namespace kv {

namespace {

constexpr int kHighestBoardLayer = 255;

// The typed text as a board-layer number, or -1.
int BoardLayerFromText(const std::string& text) {
    // The whole text must be digits within range: "12" gives 12 and "007" gives 7, while "",
    // "12a", "+5", "-1" and "256" give -1. A number too large for int fails in from_chars and
    // gives -1 too.
    int value = -1;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && value >= 0 && value <= kHighestBoardLayer ? value
                                                                                          : -1;
}

} // namespace

CBoardLayerDlg::CBoardLayerDlg(int layer, QWidget* parent)
    : QDialog(PickerOwner(parent)), combo_(new QComboBox(this)), layer_(layer) {
    setWindowTitle(QStringLiteral("Board Layer Number"));
    combo_->setObjectName(QStringLiteral("number"));
    combo_->setEditable(true);
    for (int number = 0; number <= kHighestBoardLayer; ++number) {
        combo_->addItem(QString::number(number));
    }
    // The items run from 0 upwards without gaps, so the number serves as the index.
    combo_->setCurrentIndex(LayerDesc(layer).cfg.bnum);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(combo_);
    layout->addWidget(MakeDialogOkCancel(*this));
}

void CBoardLayerDlg::accept() {
    // Trimmed because from_chars does not skip leading blanks and a trailing one would fail the
    // end test.
    const std::string text = combo_->currentText().trimmed().toStdString();
    const int number = BoardLayerFromText(text);
    if (number < 0) {
        RefuseField(*combo_, FormatString("'%s' is not a valid board layer number\nEnter a value "
                                          "between 0 and %d",
                                          text, kHighestBoardLayer));
        return;
    }
    LAYER_CFG& cfg = WritableLayerDesc(layer_).cfg;
    // Confirming the same number closes the dialog without reporting a change to the job. The cast
    // is lossless, as the number has been checked to lie within 0 to 255.
    if (cfg.bnum != number) {
        cfg.bnum = static_cast<std::uint8_t>(number);
        DocumentService().NotifyJobChanged(true, (cfg.state & kLayerVisible) != 0);
    }
    QDialog::accept();
}

CLayerNameDlg::CLayerNameDlg(int layer, QWidget* parent)
    : QDialog(PickerOwner(parent)), edit_(new QLineEdit(this)), layer_(layer) {
    setWindowTitle(QStringLiteral("Set Layer Name"));
    edit_->setObjectName(QStringLiteral("name"));
    edit_->setText(QString::fromStdString(LayerDesc(layer).name));
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(QStringLiteral("browse"));
    connect(browse, &QPushButton::clicked, this, &CLayerNameDlg::Browse);
    auto* row = new QHBoxLayout;
    row->addWidget(edit_);
    row->addWidget(browse);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("&Name:"), row);
    layout->addRow(MakeDialogOkCancel(*this));
}

void CLayerNameDlg::Browse() {
    const std::optional<std::string> path = LayerPickerService().BrowseLayerFile(
        FormatString("Layer %d Name", layer_), edit_->text().toStdString());
    // Without a path the edit keeps its text. A chosen path goes just into the edit; the layer
    // gets it on OK.
    if (path) {
        edit_->setText(QString::fromStdString(*path));
    }
}

void CLayerNameDlg::accept() {
    // The name is not compared with the old one, so OK records the macro statement and reports a
    // change even when the text is the same. The pointer passed is valid just for this call.
    SetLayerName(WritableLayerDesc(layer_), edit_->text().toStdString().c_str());
    FileService().RecordMacroStatementCode(kMacroLayerName, {layer_});
    DocumentService().NotifyJobChanged(true, false);
    QDialog::accept();
}

} // namespace kv
