/*
 * Builds the property pages on which the polygon fill options are edited. Each constructor turns
 * option bits, modes and lengths into button indexes, flags and texts held in members.
 * DoDataExchange moves those members to the widgets or back, checking typed text on the way back.
 * Storing parses the members and not the widgets, so an edit counts only after a saving exchange,
 * while a page never shown stores what its constructor derived. The pages store through the
 * FillSetup functions, which also record a macro statement; the D code page instead hands its two
 * values straight to the caller.
 */
#include "generate/ui/fill_pages.hpp"

#include "app/document/milestones.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "generate/fill/polygon_fill.hpp"
#include "generate/ui/fill_setup.hpp"
#include "generate/ui/page_fields.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// The crosshatch command, the only one whose Hatch page takes an angle.
constexpr std::uint32_t kCrosshatchCommand = 33052;
// The decimals offered for rounding: 2..6 in inches, one fewer in mm.
constexpr int kFirstRoundingDecimals = 2;
constexpr int kRoundingChoices = 5;
constexpr int kAngleDigits = 10;

// The string is taken as UTF-8, the encoding QString::fromStdString expects.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Formats a single length through the list-based formatter, which writes its result through the
// pointer it is given. ParseLengthWithUnits turns such a text back into a length when a page is
// stored.
std::string LengthText(std::int32_t value) {
    std::string text;
    FormatLengthsToStrings({{&text, value}});
    return text;
}

// Drops the sign for display, so a stored overlap of -50 is shown with the same text as 50. A page
// applied without an edit therefore stores the positive value.
std::string AbsLengthText(std::int32_t value) {
    return LengthText(value < 0 ? -value : value);
}

// Makes one button per text and puts it into buttons at the text's position, which is the index
// DDX_Radio later exchanges. The caller's array needs at least as many entries as there are texts.
// Object names are the prefix and the index, so the prefix "gap" with four texts gives gap0 to
// gap3.
QGroupBox* RadioGroup(const char* title, std::initializer_list<const char*> texts,
                      QRadioButton** buttons, const char* namePrefix) {
    auto* group = new QGroupBox(QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(group);
    int i = 0;
    for (const char* text : texts) {
        auto* button = new QRadioButton(QString::fromUtf8(text));
        button->setObjectName(QString::fromLatin1(namePrefix) + QString::number(i));
        layout->addWidget(button);
        buttons[i++] = button;
    }
    return group;
}

} // namespace

CPolySelPage::CPolySelPage(const polyfill::POLYGON_FILL_OPTIONS& options)
    : CPropertyPage("Polygon Selection"), toleranceText_(LengthText(options.gapTolerance)),
      nesting_(options.nestingMode), useFrame_((options.options & polyfill::kFillUseFrame) != 0),
      selectPolygons_((options.options & polyfill::kFillSelectPolygons) != 0),
      saveMilestone_((options.options & polyfill::kFillSaveMilestone) != 0),
      ignoreDuplicates_((options.options & polyfill::kFillIgnoreDuplicates) != 0) {
    // Turns the stored mode back into a button index, the reverse of the switch in
    // FillSetupPolygon. Modes 0 and 2 belong to buttons 1 and 2. The remaining mode serves two
    // buttons, told apart by the tolerance: mode 1 with tolerance 50 selects button 3, mode 1 with
    // tolerance 0 selects button 0.
    if (options.gapMode == 0) {
        gapChoice_ = 1;
    } else if (options.gapMode == 2) {
        gapChoice_ = 2;
    } else {
        gapChoice_ = options.gapTolerance > 0 ? 3 : 0;
    }
    auto* layout = new QVBoxLayout(this);
    frameBox_ = Named(new QCheckBox("Use Reference &Frame as additional polygon"), "useFrame");
    selectBox_ = Named(new QCheckBox("&Select polygons"), "selectPolygons");
    layout->addWidget(frameBox_);
    layout->addWidget(selectBox_);
    // The order of these texts gives gapChoice_ its meaning, so moving one also means changing the
    // mapping above and the switch in FillSetupPolygon.
    layout->addWidget(
        RadioGroup("Polygon Gaps",
                   {"&Do not close gaps", "Close to &nearest point in polygon",
                    "&Close to first point in polygon", "Close to &maximum tolerance"},
                   gaps_.data(), "gap"));
    tolerance_ = Named(new QLineEdit, "tolerance");
    layout->addWidget(tolerance_);
    // This index is stored unchanged as nestingMode, so the order here must stay none, quick,
    // exact for 0, 1, 2.
    layout->addWidget(RadioGroup("Polygon Nesting",
                                 {"Do not nes&t", "Use &quick algorithm (only for simple nesting)",
                                  "Use &exact algorithm (for complex nesting)"},
                                 nestings_.data(), "nesting"));
    duplicatesBox_ = Named(new QCheckBox("&Ignore duplicate edges"), "ignoreDuplicates");
    milestoneBox_ = Named(new QCheckBox("Save &Milestone file before operation"), "saveMilestone");
    layout->addWidget(duplicatesBox_);
    layout->addWidget(milestoneBox_);
    layout->addStretch();
}

// The tolerance is checked whichever gap button is selected, unlike the overlap on CSolidFillPage,
// which is checked only when it is needed.
void CPolySelPage::DoDataExchange(DialogExchange& exchange) {
    DDX_Radio(exchange, gaps_, gapChoice_);
    ExchangeText(exchange, *tolerance_, toleranceText_, DDV_Dimension);
    DDX_Radio(exchange, nestings_, nesting_);
    DDX_Check(exchange, *frameBox_, useFrame_);
    DDX_Check(exchange, *selectBox_, selectPolygons_);
    DDX_Check(exchange, *milestoneBox_, saveMilestone_);
    DDX_Check(exchange, *duplicatesBox_, ignoreDuplicates_);
}

void CPolySelPage::Apply(polyfill::POLYGON_FILL_OPTIONS& options) const {
    // With gap choice 0 the typed tolerance is not kept: FillSetupPolygon stores 0, and that zero
    // is what makes the page open on button 0 again instead of button 3.
    FillSetupPolygon(options, {.useFrame = useFrame_,
                               .selectPolygons = selectPolygons_,
                               .gapChoice = gapChoice_,
                               .tolerance = ParseLengthWithUnits(toleranceText_),
                               .nesting = nesting_,
                               .ignoreDuplicates = ignoreDuplicates_});
    // The milestone bit is not part of FILL_POLYGON_SETUP or of its recorded statement, so it has
    // to be set separately.
    SetFillOptionBit(options, polyfill::kFillSaveMilestone, saveMilestone_);
    // This acts on each call, so Apply should be called once per accepted sheet.
    if (saveMilestone_) {
        SaveMilestone();
    }
}

// The button index is the inverse of the option bit: kFillOverElements set gives 0, the "over"
// button, and clear gives 1.
CPolyCircuitPage::CPolyCircuitPage(const polyfill::POLYGON_FILL_OPTIONS& options, const char* label)
    : CPropertyPage("Circuit"),
      aroundElements_((options.options & polyfill::kFillOverElements) != 0 ? 0 : 1),
      clearanceText_(LengthText(options.elementClearance)) {
    auto* layout = new QVBoxLayout(this);
    // Both texts are kept in named strings because the list passed to RadioGroup holds bare
    // c_str() pointers, which must stay valid until the buttons have copied them.
    const std::string over = FormatString("%s &over elements", label);
    const std::string around = FormatString("%s &around elements", label);
    layout->addWidget(
        RadioGroup("", {over.c_str(), around.c_str()}, choices_.data(), "aroundElements"));
    auto* form = new QFormLayout;
    clearance_ = AddEdit(form, "Element &clearance:", "elementClearance");
    layout->addLayout(form);
    layout->addStretch();
}

void CPolyCircuitPage::DoDataExchange(DialogExchange& exchange) {
    DDX_Radio(exchange, choices_, aroundElements_);
    ExchangeText(exchange, *clearance_, clearanceText_, DDV_Coordinate);
}

// FillSetupOutline writes the same over-elements bit and element clearance, so when both pages are
// applied to one set of options, the later call decides both values.
void CPolyCircuitPage::Apply(polyfill::POLYGON_FILL_OPTIONS& options) const {
    FillSetupCircuit(options, aroundElements_ == 1, ParseLengthWithUnits(clearanceText_));
}

// Index 0 stands for the set bit, a variable overlap, and index 1 for a fixed one.
CSolidFillPage::CSolidFillPage(const polyfill::POLYGON_FILL_OPTIONS& options)
    : CPropertyPage("Overlap"),
      setOverlap_((options.options & polyfill::kFillVariableOverlap) != 0 ? 0 : 1),
      overlapText_(AbsLengthText(options.overlap)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        RadioGroup("", {"&Variable overlap", "&Set overlap:"}, choices_.data(), "overlapChoice"));
    overlap_ = Named(new QLineEdit, "overlap");
    layout->addWidget(overlap_);
    layout->addStretch();
}

void CSolidFillPage::DoDataExchange(DialogExchange& exchange) {
    DDX_Radio(exchange, choices_, setOverlap_);
    // The text is read without a check here, because whether it matters depends on the button
    // exchanged just before. DDX_Radio must stay first, or the test below would use the previous
    // choice.
    ExchangeText(exchange, *overlap_, overlapText_, nullptr);
    if (exchange.Saving() && setOverlap_ == 1) {
        DDV_Coordinate(exchange, overlapText_);
    }
}

void CSolidFillPage::Apply(polyfill::POLYGON_FILL_OPTIONS& options) const {
    // The overlap length is stored alongside the variable bit, whichever button is chosen.
    FillSetupOverlap(options, setOverlap_ == 0, ParseLengthWithUnits(overlapText_));
}

// Here a set kFillOverElements bit means outlining the polygons only, index 0, and a clear bit
// means outlining the elements too, index 1.
COutlineFillPage::COutlineFillPage(const polyfill::POLYGON_FILL_OPTIONS& options)
    : CPropertyPage("Outline Polygons"),
      outlineChoice_((options.options & polyfill::kFillOverElements) != 0 ? 0 : 1),
      polygonClearanceText_(LengthText(options.polygonClearance)),
      elementClearanceText_(LengthText(options.elementClearance)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup("", {"&Outline polygons only", "Outline polygons and &elements"},
                                 choices_.data(), "outlineChoice"));
    auto* form = new QFormLayout;
    polygonClearance_ = AddEdit(form, "Polygon &clearance:", "polygonClearance");
    elementClearance_ = AddEdit(form, "Element c&learance:", "elementClearance");
    layout->addLayout(form);
    layout->addStretch();
}

void COutlineFillPage::DoDataExchange(DialogExchange& exchange) {
    DDX_Radio(exchange, choices_, outlineChoice_);
    ExchangeText(exchange, *polygonClearance_, polygonClearanceText_, DDV_Coordinate);
    ExchangeText(exchange, *elementClearance_, elementClearanceText_, DDV_Coordinate);
}

void COutlineFillPage::Apply(polyfill::POLYGON_FILL_OPTIONS& options) const {
    // Both clearances are stored for either choice, so the element clearance is kept while only
    // polygons are outlined.
    FillSetupOutline(options, outlineChoice_ == 1, ParseLengthWithUnits(polygonClearanceText_),
                     ParseLengthWithUnits(elementClearanceText_));
}

// The options are held by reference for OnOK, so they must outlive the page. Any non-zero outline
// mode shows as a ticked box, and a ticked box is stored as mode 2, so OK turns another non-zero
// mode into 2.
CFillGeneralPage::CFillGeneralPage(polyfill::POLYGON_FILL_OPTIONS& options)
    : CPropertyPage("General"), options_(options),
      twoDCodes_((options.options & polyfill::kFillTwoDCodes) != 0),
      polygonClearanceText_(LengthText(options.polygonClearance)),
      shortestTraceText_(LengthText(options.shortestTrace)),
      outlinePolygons_(options.outlineMode != 0), angle_(options.angle),
      decimals_(options.roundDecimals) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    angleEdit_ = AddEdit(form, "&Angle:", "angle");
    polygonClearance_ = AddEdit(form, "Polygon &clearance:", "polygonClearance");
    shortestTrace_ = AddEdit(form, "S&hortest fill trace:", "shortestTrace");
    decimalsList_ = Named(new QComboBox, "decimals");
    form->addRow("&Round to decimal:", decimalsList_);
    layout->addLayout(form);
    twoDCodesBox_ = Named(new QCheckBox("Fill with &two D Codes"), "twoDCodes");
    outlinesBox_ = Named(new QCheckBox("&Outline Polygons"), "outlinePolygons");
    layout->addWidget(twoDCodesBox_);
    layout->addWidget(outlinesBox_);
    layout->addStretch();
}

void CFillGeneralPage::DoDataExchange(DialogExchange& exchange) {
    // The list is filled on the first exchange and kept from then on, and it must have its entries
    // before DDX_CBIndex selects one. The display units at that moment fix the labels: index 2
    // reads 4 in inches and 3 in metric units (2 + 2 - 1).
    if (decimalsList_->count() == 0) {
        const int metric = DisplayUnits() >= kUnitsCm ? 1 : 0;
        for (int i = 0; i < kRoundingChoices; ++i) {
            decimalsList_->addItem(QString::number(kFirstRoundingDecimals + i - metric));
        }
    }
    if (!exchange.Saving()) {
        angleEdit_->setText(Text(FormatNumberTrimmed(angle_, kAngleDigits)));
    } else {
        exchange.Prepare(angleEdit_);
        bool ok = false;
        angle_ = angleEdit_->text().trimmed().replace(',', '.').toDouble(&ok);
        if (!ok) {
            exchange.Fail(angleEdit_, "Please enter a number.");
        }
    }
    ExchangeText(exchange, *polygonClearance_, polygonClearanceText_, DDV_Coordinate);
    ExchangeText(exchange, *shortestTrace_, shortestTraceText_, DDV_Dimension);
    DDX_Check(exchange, *twoDCodesBox_, twoDCodes_);
    DDX_Check(exchange, *outlinesBox_, outlinePolygons_);
    // The member is the position in the list and not the number shown: 4 selects the last entry,
    // which reads 6 in inches.
    DDX_CBIndex(exchange, *decimalsList_, decimals_);
}

void CFillGeneralPage::OnOK() {
    // A combo box without a selection has index -1, which the 8-bit cast in FillSetupGeneral would
    // turn into 255, so a negative index is stored as 0.
    FillSetupGeneral(options_, {.angle = angle_,
                                .polygonClearance = ParseLengthWithUnits(polygonClearanceText_),
                                .shortestTrace = ParseLengthWithUnits(shortestTraceText_),
                                .twoDCodes = twoDCodes_,
                                .outlines = outlinePolygons_,
                                .decimals = decimals_ < 0 ? 0 : decimals_});
}

// The options are held by reference until OnOK, as on the General page. "%.10g" gives the angle up
// to ten significant digits without trailing zeros, so 45.0 appears as 45.
CFillCrosshatchPage::CFillCrosshatchPage(polyfill::POLYGON_FILL_OPTIONS& options,
                                         std::uint32_t commandId)
    : CPropertyPage("Hatch"), options_(options), spacingText_(LengthText(options.hatchSpacing)),
      angleText_(FormatString("%.10g", options.crosshatchAngle)), commandId_(commandId) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    spacing_ = AddEdit(form, "&Spacing:", "spacing");
    angleLabel_ = new QLabel("Crosshatch &angle:");
    angle_ = Named(new QLineEdit, "crosshatchAngle");
    angleLabel_->setBuddy(angle_);
    form->addRow(angleLabel_, angle_);
    layout->addLayout(form);
    layout->addStretch();
}

// The angle has no check and takes any text; its conversion is left to ParseNumberText in OnOK.
void CFillCrosshatchPage::DoDataExchange(DialogExchange& exchange) {
    ExchangeText(exchange, *spacing_, spacingText_, DDV_Length);
    ExchangeText(exchange, *angle_, angleText_, nullptr);
}

// Label and field are greyed together for the other commands. The angle is still exchanged and
// stored then, so OK writes the value shown back through FillSetupHatch.
void CFillCrosshatchPage::UpdateEnabling() {
    const bool crosshatch = commandId_ == kCrosshatchCommand;
    angleLabel_->setEnabled(crosshatch);
    angle_->setEnabled(crosshatch);
}

void CFillCrosshatchPage::OnOK() {
    FillSetupHatch(options_, ParseLengthWithUnits(spacingText_), ParseNumberText(angleText_));
}

// The size is scaled to display units here, not through LengthText, and Apply reads it back with
// ParseLengthWithUnits.
CDCodePage::CDCodePage(std::uint32_t dcode, std::int32_t size)
    : CPropertyPage("D Code"), dcode_(static_cast<int>(dcode)),
      sizeText_(FormatNumberTrimmed(size / UnitsPerDisplayUnit(), DisplayDecimals())) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dcodeEdit_ = AddEdit(form, "&D Code:", "dcode");
    sizeEdit_ = AddEdit(form, "&Size:", "size");
    layout->addLayout(form);
    layout->addStretch();
}

void CDCodePage::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        dcodeEdit_->setText(QString::number(dcode_));
    } else {
        exchange.Prepare(dcodeEdit_);
        bool ok = false;
        dcode_ = dcodeEdit_->text().trimmed().toInt(&ok);
        // Text that is not a whole number goes to the check as 0, so one check covers both bad
        // text and a number out of range. This relies on 0 being a number that the check refuses.
        DDV_DCodeNumber(exchange, ok ? dcode_ : 0);
    }
    ExchangeText(exchange, *sizeEdit_, sizeText_, DDV_Dimension);
}

// Writes to the caller's variables and records no macro statement, so the caller has to put both
// values where they belong.
void CDCodePage::Apply(std::uint32_t& dcode, std::int32_t& size) const {
    size = ParseLengthWithUnits(sizeText_);
    dcode = static_cast<std::uint32_t>(dcode_);
}

} // namespace kv
