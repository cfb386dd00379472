/*
 * Shows the centroid settings between a layer page and an origin page, then numbers the components
 * of the picked layers into a report file. The stored values are edited in place: the settings
 * page copies them into its own members, exchanges those with the controls, and writes them back
 * on OK. The destination layer travels separately, through the variable that the tools share. The
 * run is put together after the sheet is accepted and executes inside one edit scope.
 */
#include "generate/ui/centroid_sheet.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/services.hpp"
#include "foundation/ui/button_exchange.hpp"
#include "foundation/ui/named_widget.hpp"
#include "generate/centroid/centroid_data.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/page_fields.hpp"
#include "generate/ui/tool_pages.hpp"
#include "io/drive/export_options.hpp"
#include "view/navigation/view_state.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace kv {

// The page keeps a reference to the values, so they must outlive it. The height is held as text in
// display units, while the other settings are held as plain copies; the values themselves stay
// untouched until OnOK.
CCentroidPage::CCentroidPage(CENTROID_VALUES& values, QWidget* parent)
    : CPropertyPage("Settings", parent), values_(values), format_(values.format),
      heightText_(FormatNumberTrimmed(CentroidTextHeight(values) / UnitsPerDisplayUnit(),
                                      DisplayDecimals())),
      startNumber_(values.nextNumber), sorted_(values.sorted) {
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Report File Format");
    auto* buttons = new QVBoxLayout(group);
    const char* texts[2] = {"Tessa&ralon format report file",
                            "&Universal Pick-and-Place report file"};
    for (int i = 0; i < 2; ++i) {
        formats_[i] = new QRadioButton(QString::fromUtf8(texts[i]));
        formats_[i]->setObjectName(QString("format%1").arg(i));
        buttons->addWidget(formats_[i]);
    }
    layout->addWidget(group);
    auto* form = new QFormLayout;
    heightEdit_ = AddEdit(form, "Component number &text size:", "textSize");
    startEdit_ = AddEdit(form, "&Starting component number:", "startNumber");
    layout->addLayout(form);
    sortedBox_ = Named(new QCheckBox("S&orted"), "sorted");
    layout->addWidget(sortedBox_);
    layout->addStretch();
}

void CCentroidPage::DoDataExchange(DialogExchange& exchange) {
    DDX_Radio(exchange, {formats_[0], formats_[1]}, format_);
    ExchangeText(exchange, *heightEdit_, heightText_, DDV_Length);
    // The number goes through a local text in both directions: it fills the edit when loading and
    // receives the typed text when saving.
    std::string start = std::to_string(startNumber_);
    ExchangeText(exchange, *startEdit_, start, nullptr);
    if (exchange.Saving()) {
        // Parsing to a double first lets the check see the input as typed. 4294967296 and 2.5 are
        // both refused here, where a direct conversion to 32 bits would have lost the overflow or
        // the fraction.
        const double number = ParseNumberText(start);
        DDV_NumberInRange(exchange, startEdit_, number,
                          IsNumberText(start) && number >= 0 && number == std::floor(number) &&
                              number <= std::numeric_limits<std::uint32_t>::max(),
                          nullptr, "between 0 and 4294967295");
        startNumber_ = static_cast<std::uint32_t>(number);
    }
    DDX_Check(exchange, *sortedBox_, sorted_);
}

// Relies on a saving exchange having filled the members. The height text is turned back from
// display units into a length here.
void CCentroidPage::OnOK() {
    values_.format = static_cast<std::uint8_t>(format_);
    values_.textHeight = ParseLengthWithUnits(heightText_);
    values_.nextNumber = startNumber_;
    values_.sorted = sorted_;
}

void RunCentroidSheet(const OriginPageMaker& originPage) {
    CENTROID_VALUES& values = CentroidValues();
    // The destination is loaded into the shared variable before the layer page is created and read
    // back after OK. After Cancel the stored centroid destination keeps its old value.
    ToolsDestinationLayer() = values.destinationLayer;
    // Taken once, before the sheet opens, so the origin page and the run work with the same point
    // even if the crosshair moves meanwhile.
    const lPOINT cursor = view::TheView().crosshair;
    EXPORT_OPTIONS& options = ExportOptions();
    CPropertySheet sheet("Centroid Data", QApplication::activeWindow());
    auto* layers = new CToolLayers(0, nullptr, ToolLayersMode::Destination, nullptr, 0, nullptr);
    sheet.AddPage(layers);
    sheet.AddPage(new CCentroidPage(values));
    sheet.AddPage(originPage(cursor));
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    FileService().RecordMacroStatementCode(kMacroOriginAtZero, {options.origin == kOriginAbsolute});
    values.destinationLayer = ToolsDestinationLayer();
    CENTROID_RUN run;
    // The picked layers are collected after the sheet closes, so the choice just made on the layer
    // page counts.
    run.layers = SET_OF_SMALL_INTS([](int layer) { return IsLayerPicked(layer); }, 0);
    run.destination = values.destinationLayer;
    // An absolute origin measures from 0,0; every other choice measures from the crosshair
    // position captured above.
    run.origin = options.origin == kOriginAbsolute ? lPOINT{0, 0} : cursor;
    run.path = ShellService().JobPathName() + ".cen";
    EditCommandScope step;
    // The step is told true when the writer returns more than 0, and false when it returns 0 or
    // less.
    step.Run([&] { return WriteCentroidData(values, run) > 0; });
}

// Both lambdas hold their own copy of the page maker, because the command can run long after this
// parameter is gone.
void InstallCentroidCommands(OriginPageMaker originPage) {
    AddCommandExtension([originPage](CommandTable& commands, QWidget*) {
        commands.SetHooks(kCmdGenerateCentroidData,
                          {[originPage] { RunCentroidSheet(originPage); }, {}, {}});
    });
}

} // namespace kv
