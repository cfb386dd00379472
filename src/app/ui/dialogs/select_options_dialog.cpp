/*
 * Shows the selection and alignment settings and applies them on OK. The values don't live in one
 * place: some belong to the job and its current state, others to the frame options or the CAM
 * settings, so the constructor gathers them and accept() hands each back to its owner. There is no
 * working copy, and the order in accept() matters: the one step that can be refused comes before
 * the rest. The layer combo stands apart, as accept() doesn't read it.
 */
#include "app/ui/dialogs/select_options_dialog.hpp"

#include "app/frame/current_net_text.hpp"
#include "app/frame/frame_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/controls/criterion_combo.hpp"
#include "app/ui/controls/layers_combo.hpp"
#include "app/ui/controls/picker_helpers.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "view/selection/current_state.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>

namespace kv {

namespace {

// Returns the control with its own type, so it can be created and named in one expression inside
// the constructor's initializer list.
template <typename Control>
Control* NamedOptionControl(Control* control, const char* id) {
    control->setObjectName(QString::fromLatin1(id));
    return control;
}

// Records a statement whose single argument is the new value, for options whose value is passed
// along rather than looked up.
void RecordOption(MacroStatementCode code, bool value) {
    FileService().RecordMacroStatementCode(code, {value});
}

} // namespace

CSelectDialog::CSelectDialog(Job& job, QWidget* parent)
    : QDialog(PickerOwner(parent)), job_(job),
      criterion_(NamedOptionControl(new QComboBox(this), "1120")),
      inside_(NamedOptionControl(new QRadioButton(QStringLiteral("&Inside frame"), this), "1329")),
      outside_(
          NamedOptionControl(new QRadioButton(QStringLiteral("&Outside frame"), this), "1111")),
      crossing_(NamedOptionControl(
          new QCheckBox(QStringLiteral("Select also elements that cross the &frame"), this),
          "1331")),
      endpoints_(NamedOptionControl(new QCheckBox(QStringLiteral("Align to &endpoints only"), this),
                                    "1330")),
      onlyLayer_(
          NamedOptionControl(new QCheckBox(QStringLiteral("Current &layer only"), this), "1253")),
      dcode_(NamedOptionControl(new QLineEdit(this), "1352")),
      onlyDCode_(
          NamedOptionControl(new QCheckBox(QStringLiteral("Current &D Code only"), this), "1254")),
      net_(NamedOptionControl(new QLineEdit(this), "1339")),
      onlyNet_(
          NamedOptionControl(new QCheckBox(QStringLiteral("Current &net only"), this), "1255")),
      layer_(NamedOptionControl(new CLayersCombo(this), "1116")) {
    setWindowTitle(QStringLiteral("Selection and Alignment Options"));
    const view::CURRENT_STATE& state = view::CurrentState(job);
    FillCriterionCombo(state, *criterion_);
    (FrameOptions().selectionInside ? inside_ : outside_)->setChecked(true);
    crossing_->setChecked(SelectionCrossing());
    endpoints_->setChecked(AlignAtEndpoints(CamSettings()));
    // The box says "only" while the job's flag says "all", so the value is negated here and again
    // in accept(). The D-code and net switches work the same way.
    onlyLayer_->setChecked(!job.board.allLayersMode);
    dcode_->setText(QString::number(view::GetCurrentDCode(job)));
    onlyDCode_->setChecked(!state.anyDCode);
    std::string net;
    // With false the call fills in the text of the current net; accept() passes true to set the
    // net from the text.
    SetCurrentNetFromText(job, false, net, {});
    net_->setText(QString::fromStdString(net));
    onlyNet_->setChecked(!state.anyNet);
    // The combo itself makes a chosen layer current, which is why accept() has no step for it.
    layer_->makeCurrent = true;
    layer_->SetSelectedLayer(job.board.currentLayer);
    // Layers 1 to 255 are offered, whether or not they hold elements.
    layer_->AddLayers(SET_OF_SMALL_INTS([](int layer) { return layer >= 1 && layer <= 255; }, 0));

    auto* layout = new QVBoxLayout(this);
    auto* special = new QFormLayout;
    special->addRow(QStringLiteral("&Special:"), criterion_);
    layout->addLayout(special);
    auto* frame = new QGroupBox(QStringLiteral("Frame Selects"), this);
    auto* frameColumn = new QVBoxLayout(frame);
    frameColumn->addWidget(inside_);
    frameColumn->addWidget(outside_);
    layout->addWidget(frame);
    auto* paths = new QGroupBox(QStringLiteral("Traces, Polygons, Paths"), this);
    (new QVBoxLayout(paths))->addWidget(crossing_);
    layout->addWidget(paths);
    layout->addWidget(endpoints_);
    auto* current = new QFormLayout;
    current->addRow(layer_, onlyLayer_);
    current->addRow(dcode_, onlyDCode_);
    current->addRow(net_, onlyNet_);
    layout->addLayout(current);
    layout->addWidget(MakeDialogOkCancel(*this));
}

void CSelectDialog::accept() {
    // The D-code goes first: a refused one keeps the dialog open before
    // anything is recorded.
    bool isNumber = false;
    // Text that isn't a whole number is tried as D-code 0: " 12 " gives 12, but "12a" gives 0.
    // SetCurrentDCode() then decides whether the number is taken.
    const int dcode = dcode_->text().trimmed().toInt(&isNumber);
    if (!view::SetCurrentDCode(job_, isNumber ? dcode : 0)) {
        dcode_->setFocus(Qt::OtherFocusReason);
        dcode_->selectAll();
        return;
    }
    // Stays in force until accept() returns and so covers all the steps below, several of which
    // aren't handed a job.
    const CurrentJobScope current(job_);
    // The item's position is used as the criterion number, so the order in which
    // FillCriterionCombo() adds the items has a meaning.
    view::SetSelectionCriterion(job_, static_cast<std::uint8_t>(criterion_->currentIndex()), true);
    FrameOptions().selectionInside = inside_->isChecked();
    RecordOption(kMacroSelectionInside, inside_->isChecked());
    SetSelectionCrossing(crossing_->isChecked());
    // Its statement reads the value from the settings.
    FileService().RecordMacroStatementCode(kMacroSelectionCrossing, {});
    SetAlignAtEndpoints(CamSettings(), endpoints_->isChecked());
    RecordOption(kMacroAlignToEndpointsOnly, endpoints_->isChecked());
    view::SetAllLayers(job_, !onlyLayer_->isChecked(), true);
    // This is a reference, so the assignments below change the job's own state.
    view::CURRENT_STATE& state = view::CurrentState(job_);
    state.anyDCode = !onlyDCode_->isChecked();
    std::string net = net_->text().toStdString();
    SetCurrentNetFromText(job_, true, net, {});
    // Written after the net has been set, so that the check box has the last word on this switch.
    state.anyNet = !onlyNet_->isChecked();
    QDialog::accept();
}

void AddSelectOptionsCommand(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdSelectionOptions, {[parent] {
                                                 // The job is looked up each time the command runs,
                                                 // not when it is registered. The result of exec()
                                                 // isn't needed, since accept() has already applied
                                                 // everything.
                                                 CSelectDialog dialog(CurrentJob(), parent);
                                                 dialog.exec();
                                             },
                                             {},
                                             {}});
}

} // namespace kv
