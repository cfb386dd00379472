/*
 * Collects the target range, swell, layer scope and frame choice for transcoding D-codes. The
 * constructor builds the controls and loads them; on OK, DoDataExchange checks the texts and then
 * writes the caller's range and swell by reference. Two choices go elsewhere: the layer scope into
 * the job's view state, and the frame choice into a static that the next dialog starts from.
 */
#include "layers/ui/transcode_dialog.hpp"

#include "app/ui/controls/layers_combo.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "view/selection/current_state.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// The object names are numeric control ids kept as text.
QLineEdit* IdEdit(QWidget& owner, const char* id) {
    auto* edit = new QLineEdit(&owner);
    edit->setObjectName(QString::fromLatin1(id));
    return edit;
}

} // namespace

int& SessionTranscodeFrameChoice() {
    static int choice = kTranscodeNoFrame;
    return choice;
}

void ValidateDCodeRangeField(DialogExchange& exchange, QWidget* field, const std::string& text,
                             const DCODE_TABLE& table, DC_RANGE& range) {
    if (!ParseDCodeRange(table, range, text)) {
        exchange.Fail(field, FormatString("%s is not a valid D Code range", text));
    }
}

CTranscodeDlg::CTranscodeDlg(Job& job, DC_RANGE& range, std::int32_t& swell, QWidget* parent)
    : ExchangeDialog(parent), job_(job), range_(range), swell_(swell),
      rangeEdit_(IdEdit(*this, "1167")), swellEdit_(IdEdit(*this, "1131")),
      only_(new QCheckBox(QStringLiteral("O&nly"), this)), layers_(new CLayersCombo(this)),
      frame_(new QButtonGroup(this)) {
    setWindowTitle(QStringLiteral("Transcode"));
    only_->setObjectName(QStringLiteral("1251"));
    layers_->setObjectName(QStringLiteral("1248"));
    layers_->SetSelectedLayer(job.board.currentLayer);
    {
        // IsLayerShown is handed over without a job, so this dialog's job is made the current one
        // while the set of shown layers is built.
        const CurrentJobScope current(job);
        layers_->AddLayers(SET_OF_SMALL_INTS(IsLayerShown, 0));
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&To range:"), rangeEdit_);
    form->addRow(QStringLiteral("&Swell dimension:"), swellEdit_);
    auto* layerRow = new QHBoxLayout;
    layerRow->addWidget(only_);
    layerRow->addWidget(layers_, 1);
    auto* frameRow = new QHBoxLayout;
    const std::pair<const char*, const char*> frames[] = {
        {"Do &not use frame", "1524"}, {"&Inside frame", "1329"}, {"&Outside frame", "1111"}};
    // Buttons get consecutive ids starting at kTranscodeNoFrame, in the order of the list above.
    // These ids are what the session choice stores, so the list order must match the frame choice
    // values.
    int id = kTranscodeNoFrame;
    for (const auto& [text, name] : frames) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), this);
        radio->setObjectName(QString::fromLatin1(name));
        frame_->addButton(radio, id++);
        frameRow->addWidget(radio);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(layerRow);
    layout->addLayout(frameRow);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Loading needs the radio buttons to be in the group already, since it looks one up by id.
    UpdateData(false);
}

void CTranscodeDlg::DoDataExchange(DialogExchange& exchange) {
    const DCODE_TABLE& table = *job_.board.dcodes;
    if (!exchange.Saving()) {
        rangeEdit_->setText(QString::fromStdString(FormatDCodeRange(table, range_)));
        swellEdit_->setText(LengthText(swell_));
        // The box says the opposite of the flag: with all-layers mode on, "Only" is unticked.
        only_->setChecked(!job_.board.allLayersMode);
        frame_->button(SessionTranscodeFrameChoice())->setChecked(true);
        return;
    }
    const std::string rangeText = FieldText(*rangeEdit_);
    // Parsed into a local so that range_ keeps its old value until the swell text has been checked
    // as well.
    DC_RANGE range;
    ValidateDCodeRangeField(exchange, rangeEdit_, rangeText, table, range);
    exchange.Prepare(swellEdit_);
    const std::string swellText = FieldText(*swellEdit_);
    DDV_Coordinate(exchange, swellText);
    swell_ = ParseLengthWithUnits(swellText);
    range_ = range;
    const bool allLayers = !only_->isChecked();
    // The view is changed only when the box really differs from the job's flag. If all-layers mode
    // is on and "Only" gets ticked, allLayers is false and the call is made; an untouched box
    // makes none.
    if (allLayers != job_.board.allLayersMode) {
        view::SetAllLayers(job_, allLayers, true);
    }
    SessionTranscodeFrameChoice() = frame_->checkedId();
}

} // namespace kv
