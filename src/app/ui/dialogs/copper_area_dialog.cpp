/*
 * Collects the settings of a copper area calculation and starts it. The dialog edits a copy of the
 * parameters stored with the job and, on saving, writes them back there; the command then reads
 * them from the job again and takes the layers from the dialog. Choosing a method refills the
 * layer list, whose selection is kept in layers_. The report name goes through reportField_, which
 * wraps the line edit for the shared report-file functions.
 */
#include "app/ui/dialogs/copper_area_dialog.hpp"

#include "app/document/tool_module_runs.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/controls/layers_select.hpp"
#include "app/ui/controls/picker_helpers.hpp"
#include "app/ui/controls/report_name_edit.hpp"
#include "app/ui/dialogs/coordinate_fields.hpp"
#include "board/job.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

constexpr std::array<const char*, 3> kMethodTexts{"&Layer by layer", "&Combined", "&Upper/Lower"};

QLineEdit* CopperAreaEdit(QWidget& owner, const char* name) {
    auto* edit = new QLineEdit(&owner);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QPushButton* CopperAreaButton(QWidget& owner, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromLatin1(text), &owner);
    button->setObjectName(QString::fromLatin1(name));
    // Keeps Enter from pressing Browse or View in place of OK.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CCopperAreaDlg::CCopperAreaDlg(Job& job, QWidget* parent)
    : ExchangeDialog(PickerOwner(parent)), job_(job), params_(view::StoredCopperAreaParams(job)),
      thickness_(CopperAreaEdit(*this, "1506")), resolution_(CopperAreaEdit(*this, "1409")),
      reportName_(CopperAreaEdit(*this, "1530")),
      reportField_(std::make_unique<LineEditReportName>(*reportName_)),
      list_(new CLayersSelect(&layers_, 0, 0, this)) {
    setWindowTitle(QStringLiteral("Calculate Copper Area"));
    list_->setObjectName(QStringLiteral("1063"));
    auto* layout = new QHBoxLayout(this);
    auto* column = new QVBoxLayout;
    auto* methodBox = new QGroupBox(QStringLiteral("Method"), this);
    auto* methodColumn = new QVBoxLayout(methodBox);
    for (std::size_t i = 0; i < methods_.size(); ++i) {
        methods_[i] = new QRadioButton(QString::fromLatin1(kMethodTexts[i]), methodBox);
        // The names run from 1414 to 1416 in the order of kMethodTexts, and the same index serves
        // as the method number.
        methods_[i]->setObjectName(QString::number(1414 + static_cast<int>(i)));
        methodColumn->addWidget(methods_[i]);
        // clicked comes from the user, not from setChecked, so loading the stored method does not
        // fill the list; the constructor does that itself at its end. Picking a method drops any
        // layer selection made under the previous one.
        connect(methods_[i], &QRadioButton::clicked, this,
                [this, i] { FillLayers(static_cast<int>(i)); });
    }
    column->addWidget(methodBox);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Board &thickness:"), thickness_);
    // The unit in the label follows the job's database: hundredths of a millimetre when metric,
    // else mils.
    auto* resolutionLabel =
        new QLabel(QStringLiteral("&Raster resolution (%1):")
                       .arg(QString::fromLatin1(MetricDatabase() ? "0.01mm" : "mils")),
                   this);
    resolutionLabel->setObjectName(QStringLiteral("1508"));
    // The label's &R shortcut moves the focus to its buddy, the resolution field.
    resolutionLabel->setBuddy(resolution_);
    fields->addRow(resolutionLabel, resolution_);
    fields->addRow(QStringLiteral("Report &file:"), reportName_);
    column->addLayout(fields);
    auto* reportButtons = new QHBoxLayout;
    QPushButton* browse = CopperAreaButton(*this, "1346", "&Browse...");
    QPushButton* view = CopperAreaButton(*this, "33131", "&View...");
    reportButtons->addWidget(browse);
    reportButtons->addWidget(view);
    column->addLayout(reportButtons);
    column->addWidget(MakeDialogOkCancel(*this));
    layout->addLayout(column);
    layout->addWidget(list_);
    connect(browse, &QPushButton::clicked, this,
            [this] { BrowseReportNameForControl(reportField_.get()); });
    connect(view, &QPushButton::clicked, this, [this] { BrowseReportFile(1, reportField_.get()); });
    // Puts the remembered report name into the field while the dialog is being set up;
    // DoDataExchange reads it back on saving and refuses an empty one.
    SaveOrRestoreWindowText(false, reportField_.get());
    // The loading pass touches the radio buttons and both edits, so it has to follow their
    // creation.
    UpdateData(false);
    FillLayers(params_.method <= view::kCopperUpperLower ? params_.method : 0);
}

CCopperAreaDlg::~CCopperAreaDlg() {
    // The shared pointer may refer to this dialog's field, which is destroyed with it. It is
    // cleared in that case alone, as another field may have been registered since.
    if (ReportNameControl() == reportField_.get()) {
        ReportNameControl() = nullptr;
    }
}

int CCopperAreaDlg::CheckedMethod() const {
    for (std::size_t i = 0; i < methods_.size(); ++i) {
        if (methods_[i]->isChecked()) {
            return static_cast<int>(i);
        }
    }
    // Nothing checked counts as the first method.
    return 0;
}

void CCopperAreaDlg::FillLayers(int method) {
    // The set must be refilled before FillList, which offers what the set holds and then reduces
    // it to the selected lines. Without this, layers deselected earlier would be missing from the
    // list. With no filter and 0 as the excluded layer, the whole choice starts out selected.
    layers_ = view::CopperAreaLayerChoice(method);
    list_->FillList(nullptr);
}

void CCopperAreaDlg::DoDataExchange(DialogExchange& exchange) {
    if (!exchange.Saving()) {
        // A stored method above kCopperUpperLower falls back to the first button, as it does for
        // the layer list in the constructor.
        const int method = params_.method <= view::kCopperUpperLower ? params_.method : 0;
        methods_[static_cast<std::size_t>(method)]->setChecked(true);
        thickness_->setText(LengthText(params_.thickness));
        // Ten significant digits without trailing zeros: 0.5 shows as 0.5 and 10 as 10.
        resolution_->setText(QString::fromStdString(FormatString("%.10g", params_.resolution)));
        return;
    }
    // DDV_Dimension gets just the text, so the field it belongs to is named to the exchange
    // beforehand.
    exchange.Prepare(thickness_);
    const std::string thickness = FieldText(*thickness_);
    DDV_Dimension(exchange, thickness);
    const double resolution = ParseNumberText(FieldText(*resolution_));
    // Both limits are themselves allowed values, and the message prints the same two constants
    // that are tested.
    DDV_NumberInRange(
        exchange, resolution_, resolution,
        resolution >= view::kMinCopperResolution && resolution <= view::kMaxCopperResolution,
        nullptr,
        FormatString("between %g and %g", view::kMinCopperResolution, view::kMaxCopperResolution));
    if (FieldText(*reportName_).empty()) {
        DDX_FailWithMessage(exchange, reportName_, "Report File name cannot be empty");
    }
    // The parameters are taken over after the checks. The thickness is parsed from the very text
    // that was checked, and may carry a unit.
    params_.method = static_cast<std::uint8_t>(CheckedMethod());
    params_.thickness = ParseLengthWithUnits(thickness);
    params_.resolution = resolution;
    view::StoreCopperAreaParams(job_, params_);
    ReadReportNameFromControl(*reportField_);
}

void CalculateCopperAreaCommand(Job& job, QWidget* parent) {
    CCopperAreaDlg dialog(job, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    view::COPPER_AREA_RESULT result;
    // The parameters come from the job, where OK has just stored them. The layers are not stored
    // there, so the dialog has to live until the run is over.
    view::RunCopperArea(view::StoredCopperAreaParams(job), dialog.Layers(), true, result);
}

void AddCopperAreaCommand(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdCalculateCopperArea,
                      {[parent] {
                           // The job is looked up when the command runs, not when it is
                           // registered, so the calculation works on the job that is current at
                           // that moment.
                           Job& job = CurrentJob();
                           RunAsSpecialModule(job, kCmdCalculateCopperArea, [&job, parent] {
                               CalculateCopperAreaCommand(job, parent);
                           });
                       },
                       {},
                       {}});
}

} // namespace kv
