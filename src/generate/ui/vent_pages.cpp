/*
 * Implements the venting pages for layers, general settings, starburst angle and hatch angles.
 * Each page copies the options it is given, exchanges that copy with its controls and hands the
 * result out through Apply or a getter, so the options stay unchanged until the sheet's owner
 * asks. Lengths and angles are kept as text between exchanges and turned into numbers only when
 * read. Pages that get a command number derive the vent kind from it and drop or disable what that
 * kind does not use.
 */
#include "generate/ui/vent_pages.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/controls/layers_combo.hpp"
#include "app/ui/controls/layers_select.hpp"
#include "app/ui/controls/picker_helpers.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/flags.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/ui/number_dialogs.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace kv {

namespace {

constexpr int kLastLayer = 255;
// The destination list's lines: type and name.
constexpr int kLayerLineStyle = 2;

// The number must not be below the first vent command, as the unsigned subtraction would wrap.
polyfill::VENT_KIND KindOf(std::uint32_t commandId) {
    return static_cast<polyfill::VENT_KIND>(commandId - kCmdVentingFirst);
}

// A length field of the page: its text shown, or read back and checked.
void ExchangeLength(DialogExchange& exchange, QLineEdit* edit, std::string& text) {
    // A null field is one the page has removed. Its text stays as the constructor set it, so the
    // old value goes back unchanged in form.
    if (edit == nullptr) {
        return;
    }
    if (!exchange.Saving()) {
        edit->setText(QString::fromStdString(text));
        return;
    }
    exchange.Prepare(edit);
    // The text is kept before the check, so the string holds what was typed even if the check
    // fails.
    text = edit->text().trimmed().toStdString();
    DDV_Dimension(exchange, text);
}

// Takes the pointer by reference so that the page's own member becomes null. The exchange helpers
// rely on that to skip the control.
template <typename WIDGET>
void Remove(WIDGET*& widget) {
    delete widget;
    widget = nullptr;
}

// Without a box the value keeps what the options held.
void ExchangeCheck(DialogExchange& exchange, QCheckBox* box, bool& value) {
    if (box != nullptr) {
        DDX_Check(exchange, *box, value);
    }
}

// Hands back the label as well, because a page that removes the field must remove its label too.
QLineEdit* AddEdit(QFormLayout* form, QLabel*& label, const char* text, const char* name) {
    auto* edit = Named(new QLineEdit, name);
    label = new QLabel(QString::fromUtf8(text));
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

} // namespace

CVentLayersPage::CVentLayersPage(const polyfill::VENT_OPTIONS& options, VENT_RUN_VALUES& run)
    : CPropertyPage("Layer Selection"), run_(run),
      layerSet_([](int layer) { return IsLayerShown(layer); }, 0), layerCount_(0),
      clearFirst_((options.flags & polyfill::kVentClearFirst) != 0), firstVentLayer_(0) {
    IntRange range;
    if (polyfill::ParseVentLayers(options.layersText, range)) {
        // A range that starts at 0 stands for the sources' own layers and counts as one layer.
        // Layers 5 to 7 give a count of 3, and the search for an empty layer to propose starts at
        // 7.
        layerCount_ = range.first == 0 ? 1 : range.last - range.first + 1;
        firstVentLayer_ = range.first == 0 ? 0 : FirstEmptyLayerFrom(range.last);
    }
    // With no layer shown, the current layer is the source, so the set is not empty.
    if (!layerSet_.HasAny()) {
        layerSet_.Set(static_cast<int>(CurrentLayer()), true);
    }
    auto* layout = new QVBoxLayout(this);
    auto* sourceLabel = new QLabel(QStringLiteral("&Source Layers:"));
    sourceList_ = Named(new CLayersSelect(&layerSet_, 0, 0), "sources");
    sourceLabel->setBuddy(sourceList_);
    auto* form = new QFormLayout;
    layerCountBox_ = Named(new QSpinBox, "layerCount");
    layerCountBox_->setRange(1, kLastLayer);
    form->addRow(QStringLiteral("&Number of vent layers:"), layerCountBox_);
    firstVentCombo_ = Named(new CLayersCombo, "firstVentLayer");
    firstVentCombo_->includeLayer0 = true;
    firstVentCombo_->descriptionStyle = kLayerLineStyle;
    form->addRow(QStringLiteral("First &vent layer:"), firstVentCombo_);
    clearBox_ =
        Named(new QCheckBox(QStringLiteral("&Clear destination layers first")), "clearFirst");
    layout->addWidget(sourceLabel);
    layout->addWidget(sourceList_, 1);
    layout->addLayout(form);
    layout->addWidget(clearBox_);
}

// With nothing remembered each row starts selected, unlike in CToolLayers, where none does. The
// flag set at the end keeps a later exchange from filling the lists again and undoing the user's
// choice.
void CVentLayersPage::Init() {
    firstVentCombo_->SetSelectedLayer(firstVentLayer_);
    firstVentCombo_->AddLayers(SET_OF_SMALL_INTS([](int) { return true; }, -1));
    const bool remembered = run_.sourceLayers.HasAny();
    sourceList_->FillList(remembered ? &run_.sourceLayers : nullptr);
    for (int row = 0; row < sourceList_->count(); ++row) {
        QListWidgetItem* item = sourceList_->item(row);
        item->setSelected(!remembered ||
                          IsLayerSetMember(run_.sourceLayers, item->data(Qt::UserRole).toInt()));
    }
    initialised_ = true;
}

void CVentLayersPage::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving() && !initialised_) {
        Init();
    }
    DDX_Check(exchange, *clearBox_, clearFirst_);
    if (!exchange.Saving()) {
        // A count of 0, left when the layers text could not be parsed, shows as 1 because the spin
        // box limits values to its range.
        layerCountBox_->setValue(layerCount_);
        return;
    }
    layerCount_ = layerCountBox_->value();
    firstVentLayer_ = firstVentCombo_->SelectedLayer();
}

// Meant for an accepted sheet: it writes the options, the picked layers and the remembered source
// layers. The run values are held by reference, so the choice is there for the next sheet that
// gets the same object.
void CVentLayersPage::Apply(polyfill::VENT_OPTIONS& options) {
    SetFlag(options.flags, polyfill::kVentClearFirst, clearFirst_);
    if (firstVentLayer_ == 0) {
        options.layersText = "All";
    } else {
        // The last layer is included, hence the minus 1: first 10 with count 3 gives 10 to 12.
        // First 254 with count 5 would reach 258 and stops at 255. A count of 0 is treated as 1.
        const int last = std::min(firstVentLayer_ + std::max(layerCount_, 1) - 1, kLastLayer);
        options.layersText = FormatIntRange({firstVentLayer_, last});
    }
    SetPickedLayers(layerSet_);
    run_.sourceLayers = layerSet_;
}

// Builds the controls for all kinds; the first exchange then removes those the command does not
// use. The clearance label needs no member because no kind removes it.
CVentGeneralPage::CVentGeneralPage(const polyfill::VENT_OPTIONS& options, std::uint32_t commandId)
    : CPropertyPage("Vent"), commandId_(commandId),
      outside_((options.flags & polyfill::kVentOutsideOutlines) != 0),
      inside_((options.flags & polyfill::kVentInsideOutlines) != 0),
      offsetPairs_((options.flags & polyfill::kVentOffsetPairs) != 0),
      stagger_((options.flags & polyfill::kVentStagger) != 0) {
    FormatLengthsToStrings({{&polygonClearanceText_, options.fill.polygonClearance},
                            {&gapText_, options.gap},
                            {&shortestText_, options.fill.shortestTrace},
                            {&pairOffsetText_, options.layerPairOffset}});
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    QLabel* clearanceLabel = nullptr;
    polygonClearance_ = AddEdit(form, clearanceLabel, "Polygon &clearance:", "polygonClearance");
    gap_ = AddEdit(form, gapLabel_, "&Gap:", "gap");
    shortest_ = AddEdit(form, shortestLabel_, "S&hortest vent trace:", "shortestTrace");
    layout->addLayout(form);
    outlines_ = new QGroupBox(QStringLiteral("Outlines"));
    auto* outlinesLayout = new QVBoxLayout(outlines_);
    outsideBox_ = Named(new QCheckBox(QStringLiteral("&Outside")), "outside");
    insideBox_ = Named(new QCheckBox(QStringLiteral("&Inside")), "inside");
    outlinesLayout->addWidget(outsideBox_);
    outlinesLayout->addWidget(insideBox_);
    layout->addWidget(outlines_);
    offsetPairsBox_ = Named(new QCheckBox(QStringLiteral("Offset layer &pairs")), "offsetPairs");
    layout->addWidget(offsetPairsBox_);
    auto* pairForm = new QFormLayout;
    pairOffset_ = AddEdit(pairForm, pairOffsetLabel_, "Layer pair o&ffset:", "pairOffset");
    layout->addLayout(pairForm);
    staggerBox_ = Named(new QCheckBox(QStringLiteral("Stagger odd ro&ws")), "stagger");
    layout->addWidget(staggerBox_);
    layout->addStretch();
}

// The clearance stays for each kind. Pads also keep gap, pairs and stagger; positive VPI keeps gap
// and pairs. Negative VPI and both hatch kinds keep gap, shortest trace and outlines, and
// starburst and solid only the shortest trace.
void CVentGeneralPage::RemoveUnused() {
    using polyfill::VENT_KIND;
    const VENT_KIND kind = KindOf(commandId_);
    if (kind != VENT_KIND::Pads) {
        Remove(staggerBox_);
    }
    if (kind == VENT_KIND::Pads || kind == VENT_KIND::PositiveVPI) {
        Remove(shortestLabel_);
        Remove(shortest_);
    }
    if (kind == VENT_KIND::Pads || kind == VENT_KIND::PositiveVPI || kind == VENT_KIND::Starburst ||
        kind == VENT_KIND::Solid) {
        // The two boxes are children of the group and are deleted with it, so their pointers must
        // be cleared as well.
        outsideBox_ = insideBox_ = nullptr;
        Remove(outlines_);
    }
    if (kind == VENT_KIND::Starburst || kind == VENT_KIND::Solid) {
        Remove(gapLabel_);
        Remove(gap_);
    }
    if (kind != VENT_KIND::Pads && kind != VENT_KIND::PositiveVPI) {
        Remove(offsetPairsBox_);
        Remove(pairOffsetLabel_);
        Remove(pairOffset_);
    }
    removed_ = true;
}

void CVentGeneralPage::DoDataExchange(DialogExchange& exchange) {
    // Must come before the exchanges below, which take a null pointer as the sign of a removed
    // control.
    if (!removed_) {
        RemoveUnused();
    }
    ExchangeLength(exchange, polygonClearance_, polygonClearanceText_);
    ExchangeLength(exchange, gap_, gapText_);
    ExchangeLength(exchange, shortest_, shortestText_);
    ExchangeCheck(exchange, outsideBox_, outside_);
    ExchangeCheck(exchange, insideBox_, inside_);
    ExchangeCheck(exchange, offsetPairsBox_, offsetPairs_);
    ExchangeLength(exchange, pairOffset_, pairOffsetText_);
    ExchangeCheck(exchange, staggerBox_, stagger_);
}

// Parses the texts of the last exchange. A removed control contributes the value from the options,
// after a round trip through its text. The order must match the fields of VENT_SETUP.
VENT_SETUP CVentGeneralPage::Values() const {
    return {ParseLengthWithUnits(polygonClearanceText_),
            ParseLengthWithUnits(gapText_),
            ParseLengthWithUnits(shortestText_),
            outside_,
            inside_,
            offsetPairs_,
            ParseLengthWithUnits(pairOffsetText_),
            stagger_};
}

CStarburstPage::CStarburstPage(double angle)
    : CPropertyPage("Starburst"), angleText_(FormatString("%.10g", angle)) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    angle_ = Named(new QLineEdit, "angle");
    form->addRow(QStringLiteral("&Angle:"), angle_);
    layout->addLayout(form);
    layout->addStretch();
}

void CStarburstPage::DoDataExchange(DialogExchange& exchange) {
    // The number lives only for this call; the page keeps the trimmed text, which Angle parses
    // again.
    double angle = ParseNumberText(angleText_);
    DDX_NumberInRange(exchange, *angle_, angle, polyfill::kMinStarburstAngle,
                      polyfill::kMaxStarburstAngle);
    if (exchange.Saving()) {
        angleText_ = angle_->text().trimmed().toStdString();
    }
}

double CStarburstPage::Angle() const {
    return ParseNumberText(angleText_);
}

CVentHatchPage::CVentHatchPage(const polyfill::POLYGON_FILL_OPTIONS& options,
                               std::uint32_t commandId)
    : CPropertyPage("Hatch"), hatchAngleText_(FormatString("%.10g", options.angle)),
      crossAngleText_(FormatString("%.10g", options.crosshatchAngle)), commandId_(commandId) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    QLabel* hatchLabel = nullptr;
    hatchAngle_ = AddEdit(form, hatchLabel, "Hatch &angle:", "hatchAngle");
    crossAngle_ = AddEdit(form, crossLabel_, "&Crosshatch angle:", "crosshatchAngle");
    layout->addLayout(form);
    layout->addStretch();
}

void CVentHatchPage::DoDataExchange(DialogExchange& exchange) {
    // Both angles are exchanged for either hatch kind, and no range is checked here. A disabled
    // crosshatch field still gives back its text, so the stored angle is passed on.
    for (const auto& [edit, text] :
         {std::pair{hatchAngle_, &hatchAngleText_}, std::pair{crossAngle_, &crossAngleText_}}) {
        if (exchange.Saving()) {
            *text = edit->text().trimmed().toStdString();
        } else {
            edit->setText(QString::fromStdString(*text));
        }
    }
}

// The crosshatch angle is disabled for plain hatching and not removed, so its pointers stay valid
// for the exchange.
void CVentHatchPage::UpdateEnabling() {
    const bool crosshatch = KindOf(commandId_) == polyfill::VENT_KIND::Crosshatched;
    crossLabel_->setEnabled(crosshatch);
    crossAngle_->setEnabled(crosshatch);
}

double CVentHatchPage::HatchAngle() const {
    return ParseNumberText(hatchAngleText_);
}

double CVentHatchPage::CrosshatchAngle() const {
    return ParseNumberText(crossAngleText_);
}

} // namespace kv
