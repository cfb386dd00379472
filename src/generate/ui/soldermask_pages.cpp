/*
 * Builds three pages of the soldermask sheet and moves their values between the settings and the
 * controls. The constructors copy the settings into members, DoDataExchange moves those members to
 * or from the controls, and OnOK writes them back to the shared values. OnOK therefore relies on a
 * saving exchange having run before it. The layers are the exception: they are read straight from
 * the combos and go to PadmasterLayer and SoldermaskLayer.
 */
#include "generate/ui/soldermask_pages.hpp"

#include "app/ui/controls/layers_combo.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/flags.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/page_fields.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

constexpr int kLayerTextStyle = 2;
// Bounds for the percentage edit; the lower one lies above 0, so a swell of 0 percent cannot be
// entered.
constexpr double kLeastPercentage = 0.001;
constexpr double kMostPercentage = 1000.0;

// The layer is selected here, before the list has its entries; those are added in the page's first
// DoDataExchange.
CLayersCombo* LayersCombo(const char* name, int layer) {
    auto* combo = Named(new CLayersCombo, name);
    combo->descriptionStyle = kLayerTextStyle;
    combo->SetSelectedLayer(layer);
    return combo;
}

} // namespace

CSolderLayersPage::CSolderLayersPage(SOLDERMASK_SETTINGS& values, QWidget* parent)
    : CPropertyPage("Layer Selection", parent), values_(values),
      clearFirst_((values.options & kMaskClearFirst) != 0) {
    auto* layout = new QVBoxLayout(this);
    clearBox_ = Named(new QCheckBox("&Clear Soldermask Layer First"), "clearFirst");
    padmasterCombo_ = LayersCombo("padmaster", static_cast<int>(PadmasterLayer()));
    soldermaskCombo_ = LayersCombo("soldermask", static_cast<int>(SoldermaskLayer()));
    auto* form = new QFormLayout;
    auto* padmasterLabel = new QLabel("&Padmaster Layer:");
    padmasterLabel->setBuddy(padmasterCombo_);
    auto* soldermaskLabel = new QLabel("&Soldermask Layer:");
    soldermaskLabel->setBuddy(soldermaskCombo_);
    form->addRow(padmasterLabel, padmasterCombo_);
    form->addRow(soldermaskLabel, soldermaskCombo_);
    layout->addWidget(clearBox_);
    layout->addLayout(form);
    layout->addStretch();
}

void CSolderLayersPage::DoDataExchange(DialogExchange& exchange) {
    // The exchange runs more than once, on showing and on saving, so the flag keeps the layers
    // from being added again. The set starts at 1, which leaves layer 0 out of both lists.
    if (!filled_) {
        const SET_OF_SMALL_INTS layers([](int layer) { return layer >= 1; }, 0);
        padmasterCombo_->AddLayers(layers);
        soldermaskCombo_->AddLayers(layers);
        filled_ = true;
    }
    DDX_Check(exchange, *clearBox_, clearFirst_);
}

void CSolderLayersPage::OnOK() {
    PadmasterLayer() = static_cast<std::uint32_t>(padmasterCombo_->SelectedLayer());
    SoldermaskLayer() = static_cast<std::uint32_t>(soldermaskCombo_->SelectedLayer());
    SetFlag(values_.options, kMaskClearFirst, clearFirst_);
}

// The option bit becomes a radio index: with kMaskCreateNewDCodes set, createNew_ is 1 and
// "dcodes1" is checked, and OnOK turns 1 back into the bit. The tolerance is held as text, so what
// the user typed, units included, is parsed on OK.
CSolderOptionsPage::CSolderOptionsPage(SOLDERMASK_SETTINGS& values, QWidget* parent)
    : CPropertyPage("D Codes", parent), values_(values), roundIndex_(values.roundingIndex),
      firstNewDCode_(values.firstNewDCode), toleranceText_(LengthText(values.params.tolerance)),
      createNew_((values.options & kMaskCreateNewDCodes) != 0 ? 1 : 0) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    decimalsList_ = Named(new QComboBox, "roundDecimals");
    form->addRow("&Round size to decimal:", decimalsList_);
    firstEdit_ = AddEdit(form, "&First new D Code:", "firstNewDCode");
    toleranceEdit_ = AddEdit(form, "&Tolerance:", "tolerance");
    layout->addLayout(form);
    auto* group = new QGroupBox;
    auto* radios = new QVBoxLayout(group);
    const char* texts[] = {"Use &existing D Codes within tolerance", "&Create new D Codes"};
    for (int i = 0; i < 2; ++i) {
        dcodeChoice_[static_cast<std::size_t>(i)] =
            Named(new QRadioButton(QString::fromUtf8(texts[i])), i == 0 ? "dcodes0" : "dcodes1");
        radios->addWidget(dcodeChoice_[static_cast<std::size_t>(i)]);
    }
    layout->addWidget(group);
    layout->addStretch();
}

void CSolderOptionsPage::DoDataExchange(DialogExchange& exchange) {
    // The list must have its entries before an index can be selected in it, so this comes ahead of
    // DDX_CBIndex.
    FillDecimalsCombo(*decimalsList_);
    DDX_CBIndex(exchange, *decimalsList_, roundIndex_);
    if (!exchange.Saving()) {
        firstEdit_->setText(QString::number(firstNewDCode_));
    } else {
        exchange.Prepare(firstEdit_);
        bool ok = false;
        firstNewDCode_ = firstEdit_->text().trimmed().toInt(&ok);
        // Text that is not a whole number, such as "12a", is checked as 0, whatever toInt
        // returned; spaces around the number are trimmed first.
        DDV_DCodeNumber(exchange, ok ? firstNewDCode_ : 0);
    }
    ExchangeText(exchange, *toleranceEdit_, toleranceText_, DDV_Dimension);
    DDX_Radio(exchange, dcodeChoice_, createNew_);
}

void CSolderOptionsPage::OnOK() {
    values_.roundingIndex = roundIndex_;
    SetFlag(values_.options, kMaskCreateNewDCodes, createNew_ == 1);
    // The text has been through DDV_Dimension in the saving exchange before it is parsed here.
    values_.params.tolerance = ParseLengthWithUnits(toleranceText_);
    values_.firstNewDCode = firstNewDCode_;
}

// The swell choice is kept as an index as well: 0 is by percentage, 1 by fixed amount, matching
// the order of swellBy_.
CSolderSwellPage::CSolderSwellPage(SOLDERMASK_SETTINGS& values, QWidget* parent)
    : CPropertyPage("Swell", parent), values_(values),
      byFixedAmount_(values.params.byFixedAmount ? 1 : 0),
      heatReliefs_((values.options & kMaskHeatReliefs) != 0),
      traces_((values.options & kMaskTraces) != 0), percentage_(values.params.percentage),
      fixedText_(LengthText(values.params.fixedAmount)),
      method_(static_cast<int>(values.params.method)) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QFormLayout;
    swellBy_[0] = Named(new QRadioButton("By &Percentage:"), "swellBy0");
    swellBy_[1] = Named(new QRadioButton("By &Fixed Amount:"), "swellBy1");
    percentageEdit_ = Named(new QLineEdit, "percentage");
    fixedEdit_ = Named(new QLineEdit, "fixedAmount");
    auto* percentRow = new QHBoxLayout;
    percentRow->addWidget(percentageEdit_);
    percentRow->addWidget(new QLabel("%"));
    grid->addRow(swellBy_[0], percentRow);
    grid->addRow(swellBy_[1], fixedEdit_);
    layout->addLayout(grid);
    heatBox_ = Named(new QCheckBox("Do &Heat Reliefs also"), "heatReliefs");
    tracesBox_ = Named(new QCheckBox("Do &traces also"), "traces");
    layout->addWidget(heatBox_);
    layout->addWidget(tracesBox_);
    // The index of the checked button is cast to MaskSwellMethod, so the captions must stay in the
    // order of that enum's values, and their number must match the five entries of methods_.
    layout->addWidget(
        RadioGroup("Percentage Method",
                   {"Grow &XY by max dimension", "Grow XY &independently", "&Scale XY",
                    "&Grow area by same amount on X and Y", "Scale &area"},
                   methods_.data(), "method"));
    layout->addStretch();
}

void CSolderSwellPage::DoDataExchange(DialogExchange& exchange) {
    DDX_Radio(exchange, swellBy_, byFixedAmount_);
    DDX_Check(exchange, *heatBox_, heatReliefs_);
    DDX_Check(exchange, *tracesBox_, traces_);
    // Both amounts are exchanged whichever way of swelling is chosen, so the percentage has to be
    // in range even for a fixed amount.
    DDX_NumberInRange(exchange, *percentageEdit_, percentage_, kLeastPercentage, kMostPercentage);
    ExchangeText(exchange, *fixedEdit_, fixedText_, DDV_Coordinate);
    DDX_Radio(exchange, methods_, method_);
}

void CSolderSwellPage::OnOK() {
    values_.params.byFixedAmount = byFixedAmount_ == 1;
    values_.params.percentage = percentage_;
    values_.params.fixedAmount = ParseLengthWithUnits(fixedText_);
    // The method applies to percentages. With a fixed amount chosen, a changed method button is
    // dropped: a stored method of 3 stays 3 even if button 1 was clicked.
    if (byFixedAmount_ == 0) {
        values_.params.method = static_cast<MaskSwellMethod>(method_);
    }
    SetFlag(values_.options, kMaskHeatReliefs, heatReliefs_);
    SetFlag(values_.options, kMaskTraces, traces_);
}

} // namespace kv
