/*
 * Edits a rule for selecting pads by ratio and then applies it to the current job. The rule is one
 * shared object reached through PadRatioRule(): the dialog fills its controls from it, writes them
 * back on saving, and the command reads the same object after OK. DoDataExchange handles both
 * directions, and its saving half runs the checks before the first write to the rule.
 * AddPadRatioCommand ties the whole run to a command.
 */
#include "app/ui/dialogs/pad_ratio_dialog.hpp"

#include "app/document/pad_ratio_selection.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/controls/picker_helpers.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// Hands the control back with its own type, so that creating and naming fit into one member
// initializer.
template <typename Control>
Control* NamedRatioControl(Control* control, const char* id) {
    control->setObjectName(QString::fromLatin1(id));
    return control;
}

// Two conditions must hold: the text has to be a number, and the number has to be above 0, so "0"
// and "-1" are both turned down. The check is given the field itself, so no Prepare call is needed
// first.
double ExchangeRatioLimit(DialogExchange& exchange, QLineEdit& field) {
    const std::string text = FieldText(field);
    const double limit = ParseNumberText(text);
    DDV_NumberInRange(exchange, &field, limit, IsNumberText(text) && limit > 0, nullptr,
                      "greater than 0");
    return limit;
}

void RunPadRatioCommand(QWidget* parent) {
    CSelectPadsByRatio dialog(parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    Job& job = CurrentJob();
    // The dialog passes no result of its own; its saving pass has already put the values into this
    // shared rule.
    const PAD_RATIO_RULE& rule = PadRatioRule();
    const int count = SelectPadsByRatio(job, rule);
    InfoBoxText(PadRatioReport(count, job.board.currentLayer, rule));
}

} // namespace

CSelectPadsByRatio::CSelectPadsByRatio(QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)),
      thickness_(NamedRatioControl(new QLineEdit(this), "2069")),
      aspect_(NamedRatioControl(new QRadioButton(QStringLiteral("&Aspect Ratio:"), this), "2070")),
      area_(NamedRatioControl(new QRadioButton(QStringLiteral("A&rea Ratio:"), this), "2021")),
      aspectLimit_(NamedRatioControl(new QLineEdit(this), "1231")),
      areaLimit_(NamedRatioControl(new QLineEdit(this), "2058")),
      larger_(NamedRatioControl(new QRadioButton(QStringLiteral("&Larger"), this), "2071")),
      smaller_(NamedRatioControl(new QRadioButton(QStringLiteral("&Smaller"), this), "2072")) {
    setWindowTitle(QStringLiteral("Select Pads/Polygons By Ratio In Current Layer"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Intended usage is for solderpaste or stencil "
                                                "layers,\nbut can be used on any layer.\n"
                                                "Pads and polygons only."),
                                 this));
    auto* fields = new QGridLayout;
    auto* thicknessLabel = new QLabel(QStringLiteral("&Wall Thickness:"), this);
    thicknessLabel->setBuddy(thickness_);
    fields->addWidget(thicknessLabel, 0, 0);
    fields->addWidget(thickness_, 0, 1);
    fields->addWidget(aspect_, 1, 0);
    fields->addWidget(aspectLimit_, 1, 1);
    fields->addWidget(area_, 2, 0);
    fields->addWidget(areaLimit_, 2, 1);
    layout->addLayout(fields);
    // The explicit group makes aspect and area exclude each other. The larger and smaller buttons
    // need none: their layout moves them into the group box, and radio buttons under one parent
    // exclude each other by default.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(aspect_);
    kinds->addButton(area_);
    auto* sides = new QGroupBox(QStringLiteral("Select Pads That Are"), this);
    auto* sideRow = new QHBoxLayout(sides);
    sideRow->addWidget(larger_);
    sideRow->addWidget(smaller_);
    layout->addWidget(sides);
    layout->addWidget(MakeDialogOkCancel(*this));
    // Comes last because the exchange touches the input controls, which must all exist by then.
    UpdateData(false);
}

void CSelectPadsByRatio::DoDataExchange(DialogExchange& exchange) {
    PAD_RATIO_RULE& rule = PadRatioRule();
    // Filling direction: the rule goes to the controls and nothing is checked.
    if (!exchange.Saving()) {
        thickness_->setText(QString::fromStdString(FormatLengthDouble(rule.wallThickness)));
        (rule.kind == kAspectRatio ? aspect_ : area_)->setChecked(true);
        aspectLimit_->setText(QString::number(rule.aspectLimit));
        areaLimit_->setText(QString::number(rule.areaLimit));
        (rule.side == kRatioLarger ? larger_ : smaller_)->setChecked(true);
        return;
    }
    // DDV_Length receives only the text, so the field it belongs to is named to the exchange
    // beforehand.
    exchange.Prepare(thickness_);
    const std::string thickness = FieldText(*thickness_);
    DDV_Length(exchange, thickness);
    // Both limits are checked and stored whichever ratio is chosen, so the limit of the other kind
    // must be above 0 as well.
    const double aspectLimit = ExchangeRatioLimit(exchange, *aspectLimit_);
    const double areaLimit = ExchangeRatioLimit(exchange, *areaLimit_);
    // The writes start only after the checks above, so a check that breaks off the pass leaves the
    // whole rule unchanged instead of half updated.
    rule.wallThickness = ParseLengthWithUnits(thickness);
    rule.kind = aspect_->isChecked() ? kAspectRatio : kAreaRatio;
    rule.aspectLimit = aspectLimit;
    rule.areaLimit = areaLimit;
    rule.side = larger_->isChecked() ? kRatioLarger : kRatioSmaller;
}

// The run hook keeps the parent pointer, so that widget must live as long as the command can be
// run. The enabling hook asks for the highest used layer each time it is called, so the answer
// follows the board.
void AddPadRatioCommand(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(
        kCmdValidateRatios,
        {[parent] { RunPadRatioCommand(parent); }, [] { return HighestUsedLayer() > 0; }, {}});
}

} // namespace kv
