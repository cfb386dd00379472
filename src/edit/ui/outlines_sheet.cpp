/*
 * Runs the "Outlines" sheet and then generates outlines with the settings it leaves. The three
 * pages work on one local OUTLINES_SETTINGS: the layers and options pages get the address of its
 * flags, and COutlinesPage holds a reference to the whole. COutlinesPage keeps its input in
 * members until OnOK converts it. After acceptance the local copy is stored, recorded as a macro
 * statement and used for the run, in that order.
 */
#include "edit/ui/outlines_sheet.hpp"

#include "board/job.hpp"
#include "foundation/ui/named_widget.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/flags.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/tool_pages.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/selection/current_state.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

// Fills the members, not the controls; the loading pass of DoDataExchange shows them. The settings
// hold margins doubled, so a stored 24 becomes the text for 12. Dividing by 2.0 keeps the half of
// an odd value.
COutlinesPage::COutlinesPage(OUTLINES_SETTINGS& settings, QWidget* parent)
    : CPropertyPage("Outlines Settings", parent), settings_(settings),
      tracesAlso_((settings.flags & kOutlinesTraces) != 0),
      output_((settings.flags & kOutlinesFTraces) != 0 ? 1 : 0),
      minimumSize_(FormatLengthDouble(settings.minimumSize)),
      xMargin_(FormatLengthDouble(settings.xMargin2 / 2.0)),
      yMargin_(FormatLengthDouble(settings.yMargin2 / 2.0)) {
    auto* layout = new QVBoxLayout(this);
    tracesBox_ =
        Named(new QCheckBox(QStringLiteral("Outline &traces in addition to pads")), "tracesAlso");
    layout->addWidget(tracesBox_);
    auto* lengths = new QFormLayout;
    minimumSizeEdit_ = Named(new QLineEdit, "minimumSize");
    xMarginEdit_ = Named(new QLineEdit, "xMargin");
    yMarginEdit_ = Named(new QLineEdit, "yMargin");
    lengths->addRow(QStringLiteral("&Minimum D Code size that is outlined:"), minimumSizeEdit_);
    lengths->addRow(QStringLiteral("&X margin:"), xMarginEdit_);
    lengths->addRow(QStringLiteral("&Y margin:"), yMarginEdit_);
    layout->addLayout(lengths);
    auto* output = new QGroupBox;
    auto* outputLayout = new QVBoxLayout(output);
    polygons_ = Named(new QRadioButton(QStringLiteral("&Polygons")), "polygons");
    fTraces_ = Named(new QRadioButton(QStringLiteral("&F trace contours")), "fTraces");
    outputLayout->addWidget(polygons_);
    outputLayout->addWidget(fTraces_);
    layout->addWidget(output);
    layout->addStretch();
}

void COutlinesPage::DoDataExchange(DialogExchange& exchange) {
    DDX_Check(exchange, *tracesBox_, tracesAlso_);
    // The order of the buttons gives the index its meaning: 0 is polygons and 1 is F traces, as
    // the constructor and OnOK assume.
    DDX_Radio(exchange, {polygons_, fTraces_}, output_);
    if (!exchange.Saving()) {
        minimumSizeEdit_->setText(QString::fromStdString(minimumSize_));
        xMarginEdit_->setText(QString::fromStdString(xMargin_));
        yMarginEdit_->setText(QString::fromStdString(yMargin_));
        return;
    }
    // Lengths stay text here and are only checked. settings_ is not touched until OnOK, so a
    // refused entry doesn't reach it.
    minimumSize_ = minimumSizeEdit_->text().toStdString();
    exchange.Prepare(minimumSizeEdit_);
    DDV_Dimension(exchange, minimumSize_);
    xMargin_ = xMarginEdit_->text().toStdString();
    exchange.Prepare(xMarginEdit_);
    DDV_Coordinate(exchange, xMargin_);
    yMargin_ = yMarginEdit_->text().toStdString();
    exchange.Prepare(yMarginEdit_);
    DDV_Coordinate(exchange, yMargin_);
}

// Works from the members, so a saving exchange must have filled and checked them before.
void COutlinesPage::OnOK() {
    SetFlag(settings_.flags, kOutlinesTraces, tracesAlso_);
    SetFlag(settings_.flags, kOutlinesFTraces, output_ == 1);
    // The margins are parsed into locals because the settings need them doubled: a typed length of
    // 12 units is stored as 24.
    std::int32_t xMargin = 0;
    std::int32_t yMargin = 0;
    ParseLengthsWithUnits(
        {{&settings_.minimumSize, minimumSize_}, {&xMargin, xMargin_}, {&yMargin, yMargin_}});
    settings_.xMargin2 = 2 * xMargin;
    settings_.yMargin2 = 2 * yMargin;
}

void RunOutlinesSheet(Job& job) {
    // The pages keep references and pointers into this copy. Declared before the sheet, it is
    // destroyed after it.
    OUTLINES_SETTINGS settings = OutlinesSettingsOf(CamSettings());
    CPropertySheet sheet("Outlines", QApplication::activeWindow());
    // The layers chosen last time start chosen; kept while the program runs.
    static SET_OF_SMALL_INTS remembered;
    auto* layers = new CToolLayers(0, &remembered, ToolLayersMode::Destination, &settings.flags,
                                   kOutlinesClearDestination, nullptr);
    auto* options = new CToolOptions(job, &settings.flags, kOutlinesCurrentDCode,
                                     kOutlinesInsideFrame, kOutlinesMilestone);
    sheet.AddPage(layers);
    sheet.AddPage(options);
    sheet.AddPage(new COutlinesPage(settings));
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    // Has to precede the store, since the options page works on the same settings.flags that is
    // saved next.
    options->Apply();
    StoreOutlinesSettings(CamSettings(), settings);
    FileService().RecordMacroStatementCode(kMacroOutlinesSettings,
                                           {OutlinesSettingsText(settings)});
    OUTLINES_TARGET target;
    // The chosen layers are read from the page itself, which is possible because the sheet still
    // exists at this point.
    target.layers = layers->Layers();
    target.destination = static_cast<int>(ToolsDestinationLayer());
    target.currentDcode = view::GetCurrentDCode(job);
    target.fTraceDCode = CamSettings().Get(settings::kToolsNewDCode);
    GeneratePolygonOutlines(settings, target);
}

} // namespace kv
