/*
 * Lets the user edit the filleting settings on a five-page sheet, then runs the filleting with
 * them. The pages work on one local copy of the settings record: each fillet page loads its own
 * members from it, swaps them with its controls in DoDataExchange and writes them back in OnOK.
 * The layer and option pages share the copy's flag word by address. Only an accepted sheet reaches
 * the stored record, and the same copy then goes to AddFilleting with the chosen layers,
 * destination and current D-code.
 */
#include "edit/ui/filleting_sheet.hpp"

#include "app/document/fillet_settings_record.hpp"
#include "board/job.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/numbers/flags.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/tool_pages.hpp"
#include "job/settings/cam_settings.hpp"
#include "view/selection/current_state.hpp"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

namespace kv {

namespace {

// Builds a two-way choice in a group box of its own and hands both buttons back through the
// references. Qt makes radio buttons with the same parent exclude one another, so the separate box
// keeps one pair on a page from clearing another. The order counts: callers treat the first button
// as 0 and the second as 1.
QGroupBox* RadioPair(QRadioButton*& first, const char* firstName, const char* firstText,
                     QRadioButton*& second, const char* secondName, const char* secondText) {
    auto* group = new QGroupBox;
    auto* layout = new QVBoxLayout(group);
    first = Named(new QRadioButton(QString::fromUtf8(firstText)), firstName);
    second = Named(new QRadioButton(QString::fromUtf8(secondText)), secondName);
    layout->addWidget(first);
    layout->addWidget(second);
    return group;
}

// Upper bound for factors that have a lower limit only, since the range check wants both ends.
constexpr double kLargestDouble = std::numeric_limits<double>::max();

} // namespace

// Turns the teardrop bit into a button index, 0 for snowman and 1 for teardrop, which must match
// the order of the buttons in DoDataExchange.
CFilletPage::CFilletPage(FILLET_SETTINGS& settings, QWidget* parent)
    : CPropertyPage("Fillet Type", parent), settings_(settings),
      type_((settings.flags & kFilletTeardrop) != 0 ? 1 : 0) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioPair(snowman_, "snowman", "&Snowman fillet", teardrop_, "teardrop",
                                "&Teardrop fillet"));
    layout->addStretch();
}

void CFilletPage::DoDataExchange(DialogExchange& exchange) {
    DDX_Radio(exchange, {snowman_, teardrop_}, type_);
}

// Writes to the sheet's working copy; RunFilletingSheet does the lasting store. The flag word is
// shared with the other pages, so a page may change only its own bits.
void CFilletPage::OnOK() {
    SetFlag(settings_.flags, kFilletTeardrop, type_ == 1);
}

// The members start as copies of the settings, so what is typed here stays on the page until OnOK.
// The two rules are single bits in the flag word, held as 0 or 1 for the radio pairs.
CSnomanPage::CSnomanPage(FILLET_SETTINGS& settings, QWidget* parent)
    : CPropertyPage("Snowman", parent), settings_(settings), reduction_(settings.reduction),
      centreFactor_(settings.centreFactor), tolerance_(settings.tolerance),
      firstNewDCode_(settings.firstNewDCode),
      sizeRule_((settings.flags & kFilletSizeFromTrace) != 0 ? 1 : 0),
      dcodeRule_((settings.flags & kFilletNewSnowmanDCodes) != 0 ? 1 : 0),
      decimals_(settings.snowmanDecimals) {
    auto* layout = new QVBoxLayout(this);
    auto* factors = new QFormLayout;
    centreEdit_ = Named(new QLineEdit, "centreFactor");
    reductionEdit_ = Named(new QLineEdit, "reduction");
    factors->addRow(QStringLiteral("Snowman &Centerpoint Factor:"), centreEdit_);
    factors->addRow(new QLabel(QStringLiteral("Centerpoint = factor x pad radius")));
    factors->addRow(QStringLiteral("Reduction &Factor:"), reductionEdit_);
    layout->addLayout(factors);
    layout->addWidget(RadioPair(sizeFromPad_, "sizeFromPad", "From Pad Size &Only", sizeFromTrace_,
                                "sizeFromTrace", "From Pad and Trace &Sizes"));
    // By the two formulas, a pad of 60 with a trace of 10 and a reduction factor of 0.8 gives 48
    // from the pad alone, and (60 - 10) x 0.8 + 10 = 50 with the trace counted in.
    layout->addWidget(new QLabel(QStringLiteral("Size = (pad size x reduction factor)")));
    layout->addWidget(new QLabel(
        QStringLiteral("Size = (Pad size - trace width) x \r reduction factor + \r trace width")));
    layout->addWidget(RadioPair(existingDCodes_, "existingDCodes",
                                "Use &existing D Codes within Tolerance", newDCodes_, "newDCodes",
                                "Create &new D Codes"));
    auto* dcodes = new QFormLayout;
    toleranceEdit_ = Named(new QLineEdit, "tolerance");
    dcodeEdit_ = Named(new QLineEdit, "firstNewDCode");
    decimalsCombo_ = Named(new QComboBox, "decimals");
    // The rows start at 2, so a row's index is its number less 2: row 0 reads "2" and row 1 reads
    // "3". The database's own precision ends the list.
    for (int d = 2; d <= DatabaseDigits(); ++d) {
        decimalsCombo_->addItem(QString::number(d));
    }
    dcodes->addRow(QStringLiteral("&Tolerance:"), toleranceEdit_);
    dcodes->addRow(QStringLiteral("F&irst New D Code:"), dcodeEdit_);
    dcodes->addRow(QStringLiteral("Round Size to &Decimal:"), decimalsCombo_);
    layout->addLayout(dcodes);
    layout->addStretch();
}

void CSnomanPage::DoDataExchange(DialogExchange& exchange) {
    DDX_NumberInRange(exchange, *reductionEdit_, reduction_, 0.0, 1.0);
    DDX_Radio(exchange, {sizeFromPad_, sizeFromTrace_}, sizeRule_);
    DDX_NumberInRange(exchange, *centreEdit_, centreFactor_, 0.0, kLargestDouble);
    DDX_Radio(exchange, {existingDCodes_, newDCodes_}, dcodeRule_);
    DDX_IntInRange(exchange, *dcodeEdit_, firstNewDCode_, kLowestFilletDCode, kHighestFilletDCode);
    DDX_NumberInRange(exchange, *toleranceEdit_, tolerance_, 0.0, 1.0);
    // decimals_ holds the row index, not the number shown, and snowmanDecimals keeps that same
    // index. Changing the first row would shift the meaning of stored settings.
    DDX_CBIndex(exchange, *decimalsCombo_, decimals_);
}

// Runs on values that DoDataExchange has already read and range-checked, and copies them without
// checking again.
void CSnomanPage::OnOK() {
    settings_.reduction = reduction_;
    settings_.centreFactor = centreFactor_;
    settings_.tolerance = tolerance_;
    settings_.snowmanDecimals = static_cast<std::uint8_t>(decimals_);
    SetFlag(settings_.flags, kFilletSizeFromTrace, sizeRule_ == 1);
    SetFlag(settings_.flags, kFilletNewSnowmanDCodes, dcodeRule_ == 1);
    // Both D-code pages show the shared number: the one the user changed wins.
    if (firstNewDCode_ != settings_.firstNewDCode) {
        settings_.firstNewDCode = firstNewDCode_;
    }
}

CTeardropPage::CTeardropPage(FILLET_SETTINGS& settings, QWidget* parent)
    : CPropertyPage("Teardrop", parent), settings_(settings), factor_(settings.teardropFactor),
      firstNewDCode_(settings.firstNewDCode),
      dcodeRule_((settings.flags & kFilletNewTeardropDCode) != 0 ? 1 : 0) {
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    factorEdit_ = Named(new QLineEdit, "teardropFactor");
    dcodeEdit_ = Named(new QLineEdit, "firstNewDCode");
    fields->addRow(QStringLiteral("Teardrop &Endpoint Factor:"), factorEdit_);
    // With a factor of 1.5 and a pad radius of 20, the endpoint is 30.
    fields->addRow(new QLabel(QStringLiteral("Endpoint = Factor x Pad Radius")));
    fields->addRow(QStringLiteral("F&irst New D Code:"), dcodeEdit_);
    layout->addLayout(fields);
    layout->addWidget(RadioPair(traceDCode_, "traceDCode", "Use Incoming &Trace D Code", newDCode_,
                                "newDCode", "Create &new D Code"));
    layout->addStretch();
}

void CTeardropPage::DoDataExchange(DialogExchange& exchange) {
    DDX_NumberInRange(exchange, *factorEdit_, factor_, 1.0, kLargestDouble);
    // The range above has 1 as its lower bound, but the factor must exceed 1, so exactly 1 is
    // turned down here. The negated test also catches a NaN, which fails every comparison. It
    // applies only when reading from the controls, not when filling them.
    if (exchange.Saving() && !(factor_ > 1)) {
        DDX_FailWithMessage(exchange, factorEdit_, "Please enter a number greater than 1");
    }
    DDX_IntInRange(exchange, *dcodeEdit_, firstNewDCode_, kLowestFilletDCode, kHighestFilletDCode);
    DDX_Radio(exchange, {traceDCode_, newDCode_}, dcodeRule_);
}

void CTeardropPage::OnOK() {
    settings_.teardropFactor = factor_;
    SetFlag(settings_.flags, kFilletNewTeardropDCode, dcodeRule_ == 1);
    if (firstNewDCode_ != settings_.firstNewDCode) {
        settings_.firstNewDCode = firstNewDCode_;
    }
}

void RunFilletingSheet(Job& job) {
    // Declared before the sheet because the pages keep references and pointers into it; it must
    // outlive them.
    FILLET_SETTINGS settings = FilletSettingsOf(CamSettings());
    CPropertySheet sheet("Filleting", QApplication::activeWindow());
    // The layers chosen last time start chosen; kept while the program runs.
    static SET_OF_SMALL_INTS remembered;
    // Kept in a variable, like the options page, because both are asked for their results after
    // the sheet closes. That works only while the sheet is still in scope.
    auto* layers = new CToolLayers(0, &remembered, ToolLayersMode::Destination, &settings.flags,
                                   kFilletLayerChoice, nullptr);
    auto* options = new CToolOptions(job, &settings.flags, kFilletCurrentDCode, kFilletInsideFrame,
                                     kFilletMilestone);
    sheet.AddPage(layers);
    sheet.AddPage(options);
    sheet.AddPage(new CFilletPage(settings));
    sheet.AddPage(new CSnomanPage(settings));
    sheet.AddPage(new CTeardropPage(settings));
    // Leaving here skips the store and the filleting, so the edits vanish with the local copy.
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    // The options page holds the address of the flags, so Apply comes before the store; flags it
    // changed later would miss the stored record.
    options->Apply();
    StoreFilletSettings(CamSettings(), settings);
    FILLET_TARGET target;
    target.layers = layers->Layers();
    target.destination = static_cast<int>(ToolsDestinationLayer());
    target.currentDcode = view::GetCurrentDCode(job);
    AddFilleting(settings, target);
}

} // namespace kv
