/*
 * Lets the user choose one trace and pad overlap operation and a margin, then runs it over the
 * chosen layers. On the page the operation is a radio button index; OverlapChoiceOf derives it
 * from OVERLAP_SETTINGS and ApplyOverlapChoice writes it back. RunOverlapSheet gives the pages a
 * local copy of the settings and stores it once the sheet is accepted.
 */
#include "edit/ui/overlap_sheet.hpp"

#include "app/document/overlap_settings_record.hpp"
#include "board/job.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/tool_pages.hpp"
#include "job/settings/cam_settings.hpp"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// The position of a text is its choice number, from 0 for duplicates to 10 for linear chains, so
// the order must match what OverlapChoiceOf and ApplyOverlapChoice use. An entry missing here
// would still compile and leave a null pointer at the end.
constexpr std::array<const char*, kOverlapChoiceCount> kChoiceTexts{
    "Transfer &duplicate pads and traces",
    "&Transfer dangling traces",
    "Transfer traces &covered by pads",
    "Transfer traces obstructed by pad&s",
    "Retract traces that cover &holes",
    "Retract traces to &inside pad borders",
    "Retract traces to &outside pad borders",
    "&Extend traces from pad borders to pad centers",
    "Extend tr&aces from inside pads to pad centers",
    "E&xtend traces at endpoints",
    "&Replace linear chains of traces with one trace",
};

} // namespace

COverlapPage::COverlapPage(OVERLAP_SETTINGS& settings, QWidget* parent)
    : CPropertyPage("Operation", parent), settings_(settings), choice_(OverlapChoiceOf(settings)) {
    FormatLengthsToStrings({{&margin_, settings.margin}});
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    marginEdit_ = Named(new QLineEdit, "margin");
    fields->addRow(QStringLiteral("Element &margin:"), marginEdit_);
    auto* operations = new QGroupBox;
    auto* operationsLayout = new QVBoxLayout(operations);
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        choices_[i] = Named(new QRadioButton(QString::fromUtf8(kChoiceTexts[i])),
                            ("choice" + std::to_string(i)).c_str());
        operationsLayout->addWidget(choices_[i]);
    }
    layout->addLayout(fields);
    layout->addWidget(operations);
    layout->addStretch();
}

void COverlapPage::DoDataExchange(DialogExchange& exchange) {
    // Stands before the branch because it serves both directions: loading checks the button for
    // choice_, saving puts the checked index into it.
    DDX_Radio(exchange, std::span<QRadioButton* const>(choices_), choice_);
    if (!exchange.Saving()) {
        marginEdit_->setText(QString::fromStdString(margin_));
        return;
    }
    margin_ = marginEdit_->text().toStdString();
    exchange.Prepare(marginEdit_);
    DDV_Dimension(exchange, margin_);
}

// Needs the saving exchange to have run, as it converts the margin text and the index held in the
// members.
void COverlapPage::OnOK() {
    ParseLengthsWithUnits({{&settings_.margin, margin_}});
    ApplyOverlapChoice(choice_, settings_);
}

void RunOverlapSheet(Job& job) {
    OVERLAP_SETTINGS settings = OverlapSettingsOf(CamSettings());
    CPropertySheet sheet("Overlap", QApplication::activeWindow());
    // The layers chosen last time start chosen; kept while the program runs.
    static SET_OF_SMALL_INTS remembered;
    auto* layers = new CToolLayers(0, &remembered, ToolLayersMode::Destination, &settings.flags,
                                   kOverlapClearDestination, nullptr);
    // The zeros stand where the outlines sheet passes its current D Code and milestone flags; this
    // sheet has no such bits to give.
    auto* options = new CToolOptions(job, &settings.flags, 0, kOverlapInsideFrame, 0);
    sheet.AddPage(layers);
    sheet.AddPage(options);
    sheet.AddPage(new COverlapPage(settings));
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    // Comes before the store because the options page shares settings.flags.
    options->Apply();
    StoreOverlapSettings(CamSettings(), settings);
    OVERLAP_TARGET target;
    target.layers = layers->Layers();
    target.destination = static_cast<int>(ToolsDestinationLayer());
    // The choice is decoded from the settings again, which works because the page's OnOK has
    // already written it there.
    RunTracePadOverlap(OverlapChoiceOf(settings), settings, target);
}

} // namespace kv
