/*
 * Builds the bar that shows and changes the current layer, D-code and net. User input goes from
 * the controls to the current job: the D-code field applies on Enter or focus loss, the net list
 * on focus loss. In the other direction, an updater registered with the command table copies the
 * job's layer and D-code into the controls. Handlers fetch the current job at each call instead of
 * keeping a reference, so they follow a change of job.
 */
#include "app/ui/bars/current_bar.hpp"

#include "app/document/job_document.hpp"
#include "app/frame/current_net_text.hpp"
#include "app/ui/bars/bar_controls.hpp"
#include "app/ui/bars/bar_field_guard.hpp"
#include "app/ui/bars/main_frame_bars.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/controls/layers_combo.hpp"
#include "app/ui/controls/net_combo.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/job.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "view/selection/current_state.hpp"
#include "view/ui/cor_width_combo.hpp"
#include "view/ui/view_window.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <string>

namespace kv {

namespace {

// Control and command ids of the bar.
enum CurrentBarId : int {
    kOnlyLayer = 1251,
    kLayerCombo = 1248,
    kLayersSetup = 32784,
    kOnlyDCode = 1252,
    kDCodeShape = 1604,
    kDCodeEdit = 1249,
    kShapeText = 1302,
    kDCodesSetup = 32782,
    kOnlyNet = 1253,
    kNetCombo = 1250,
};

// The object name is the decimal id, so the D-code field is "1249" and can be looked up by it.
template <typename T>
T* NamedControl(T* control, int id) {
    control->setObjectName(QString::number(id));
    return control;
}

QString CurrentShapeText(Job& job) {
    const std::uint32_t index = view::ResolveCurrentDCode(job);
    // Without a current D-code there is no record to describe, so the label is emptied before the
    // table is read.
    if (index == kNoDCode) {
        return {};
    }
    return QString::fromStdString(DescribeDCode(job.board.dcodes->Record(index).shape));
}

// Enter and the loss of the focus both apply; applying gives the view the
// focus, whose focus loss the guard turns away.
void ApplyDCodeEdit(QLineEdit& edit, view::CZorb7View& view) {
    const BarFieldApplyScope scope;
    if (!scope.Entered()) {
        return;
    }
    Job& job = CurrentJob();
    // Text that is not a number converts to 0. The macro statement is recorded only when
    // SetCurrentDCode returns true.
    if (view::SetCurrentDCode(job, edit.text().trimmed().toInt())) {
        FileService().RecordMacroStatementCode(kMacroSetCurrentDCode, {});
    }
    // The value is read back from the job, so an entry that was not taken gives way to the D-code
    // really in force.
    edit.setText(QString::number(view::GetCurrentDCode(job)));
    view.setFocus();
}

// What the user chose or typed: a chosen entry's text, else the typed text,
// with the first entry it begins (or "?") selected in the list.
void ApplyTypedNet(view::CCorWidthComboBox& combo) {
    // Copied first, because selecting an entry below replaces the edit's text.
    std::string text = combo.currentText().toStdString();
    const bool typed =
        combo.currentIndex() < 0 || combo.itemText(combo.currentIndex()) != combo.currentText();
    if (typed) {
        // Without the case-sensitive flag the match ignores case, so "gn" can select "GND".
        const int match = combo.findText(combo.currentText(), Qt::MatchStartsWith);
        combo.setCurrentIndex(match >= 0 ? match : 0);
    }
    SetCurrentNetFromText(CurrentJob(), true, text, {});
    // The selection above left the matched entry's text in the edit; this puts text back as it
    // stands after the call.
    combo.setEditText(QString::fromStdString(text));
}

} // namespace

void BuildCurrentBar(MainFrameBars& bars, CommandTable& commands, view::CZorb7View& view) {
    QToolBar& bar = *bars.ToolBar(BarId::kCurrent);

    bar.addAction(commands.Action(kOnlyLayer, QStringLiteral("Only")));
    auto* layers = NamedControl(new CLayersCombo(&bar), kLayerCombo);
    layers->makeCurrent = true;
    layers->AddLayers(SET_OF_SMALL_INTS([](int) { return true; }, 0));
    layers->FollowLayerBars();
    bar.addWidget(layers);
    // Qt sends activated only for a user's choice, so the updater's setCurrentIndex below does not
    // pull the focus to the view.
    QObject::connect(layers, &QComboBox::activated, &view, [&view] { view.setFocus(); });
    bar.addAction(commands.Action(kLayersSetup, QStringLiteral("<")));

    bar.addAction(commands.Action(kOnlyDCode, QStringLiteral("Only")));
    bar.addAction(commands.Action(kDCodeShape, QStringLiteral("D")));
    auto* dcode = NamedControl(new QLineEdit(&bar), kDCodeEdit);
    // Room for twelve zeros: with digits 8 pixels wide the limit is 96.
    dcode->setMaximumWidth(dcode->fontMetrics().horizontalAdvance(QStringLiteral("000000")) * 2);
    bar.addWidget(dcode);
    QObject::connect(dcode, &QLineEdit::returnPressed, dcode,
                     [dcode, &view] { ApplyDCodeEdit(*dcode, view); });
    // Leaving the field by mouse or Tab applies the entry just as Enter does. The field owns the
    // watch.
    new FocusLossWatch(*dcode, [dcode, &view] { ApplyDCodeEdit(*dcode, view); });
    auto* shape = NamedControl(new QLabel(&bar), kShapeText);
    bar.addWidget(shape);
    bar.addAction(commands.Action(kDCodesSetup, QStringLiteral("<")));

    bar.addAction(commands.Action(kOnlyNet, QStringLiteral("Only")));
    bar.addWidget(new QLabel(QStringLiteral("Net"), &bar));
    auto* nets = NamedControl(new view::CCorWidthComboBox(&bar), kNetCombo);
    nets->setEditable(true);
    // Typed text is not added as an entry, so the list keeps to what FillNetCombo put there.
    nets->setInsertPolicy(QComboBox::NoInsert);
    FillNetCombo(*nets);
    nets->widthDirty = true;
    bar.addWidget(nets);
    // Handing the focus to the view is also what applies the choice: the focus loss runs
    // ApplyTypedNet through the watch below.
    QObject::connect(nets, &QComboBox::activated, &view, [&view] { view.setFocus(); });
    new FocusLossWatch(*nets, [nets] { ApplyTypedNet(*nets); });
    // The list is filled once at build time, so nets added later need this refill, and widthDirty
    // is set again for the new entries.
    DocumentShellHooks().netsAdded = [nets] {
        FillNetCombo(*nets);
        nets->widthDirty = true;
    };

    commands.AddControlUpdater([layers, dcode, shape] {
        Job& job = CurrentJob();
        // An unknown layer gives -1, which clears the selection.
        const int row = layers->findData(job.board.currentLayer);
        if (row != layers->currentIndex()) {
            layers->setCurrentIndex(row);
        }
        // While the user is typing, the field is left alone, or the update pass would overwrite a
        // half-entered number.
        if (!dcode->hasFocus()) {
            SetTextIfDifferent(*dcode, QString::number(view::GetCurrentDCode(job)));
        }
        SetTextIfDifferent(*shape, CurrentShapeText(job));
    });
}

} // namespace kv
