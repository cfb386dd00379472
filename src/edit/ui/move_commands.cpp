/*
 * Moves whole layers or the selection by a displacement that is typed, measured or remembered.
 * AddMoveCommands hooks three commands into the table; two of them open a CDialogXY that edits a
 * local pair of values and go on only when it is accepted. Selection moves pass their vector
 * through Board().moveOffset, which must be set before view::TransferSelection runs.
 * RememberedOptions() supplies the starting values from earlier moves.
 */
#include "edit/ui/move_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/view_commands.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/ui/dialog_xy.hpp"
#include "edit/edit_overlay.hpp"
#include "edit/layer_moves.hpp"
#include "edit/remembered_options.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/ui/named_widget.hpp"
#include "view/selection/selection_transfer.hpp"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// The measuring tool's held distance, when it is not zero.
std::optional<lPOINT> LastMeasuredDistance() {
    const std::optional<lPOINT> held = TheEditOverlay().HeldMeasurement();
    // A held distance of (0, 0) counts as none, while (0, 50) is returned, so callers can fall
    // back on another start value.
    if (held && (held->x != 0 || held->y != 0)) {
        return held;
    }
    return std::nullopt;
}

// The layer list with its "<" chooser above dx and dy, and "^ Set from last
// distance" below them.
void AddMoveLayersRows(CDialogXY& shown, QLineEdit* layerText, std::int32_t (&values)[2]) {
    shown.SetLabels("d&x:", "d&y:");
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Layer(s):"), &shown);
    label->setBuddy(layerText);
    auto* choose = Named(new QPushButton(QStringLiteral("<"), &shown), "choose");
    // Push buttons in a Qt dialog are auto-default, so without this Enter could open the layer
    // chooser instead of accepting the dialog.
    choose->setAutoDefault(false);
    QObject::connect(choose, &QPushButton::clicked, &shown,
                     [layerText, &shown] { ChooseLayersIntoEdit(*layerText, false, &shown); });
    row->addWidget(label);
    row->addWidget(layerText);
    row->addWidget(choose);
    // Relies on the dialog's own layout being a QVBoxLayout that already exists when the rows are
    // added.
    auto* layout = static_cast<QVBoxLayout*>(shown.layout());
    layout->insertLayout(0, row);
    const std::optional<lPOINT> measured = LastMeasuredDistance();
    auto* fromDistance =
        Named(new QPushButton(QStringLiteral("^ Set from last &distance"), &shown), "fromDistance");
    fromDistance->setAutoDefault(false);
    // The click handler dereferences measured without testing it, so the button must stay disabled
    // when there is no measurement.
    fromDistance->setEnabled(measured.has_value());
    QObject::connect(fromDistance, &QPushButton::clicked, &shown, [&shown, &values, measured] {
        values[0] = measured->x;
        values[1] = measured->y;
        // Shows the new values in the fields, replacing what was typed there.
        shown.UpdateData(false);
    });
    // Index 2 counts the layer row inserted at 0, so the button lands after that row and the
    // dialog's first own item.
    layout->insertWidget(2, fromDistance);
}

// "Move Layers": the layers that hold data and the last alignment's
// displacement to start with.
void MoveLayersDialogCommand(QWidget* parent) {
    SET_OF_SMALL_INTS layers([](int layer) { return LayerHasData(layer); }, 0);
    lPOINT& remembered = RememberedOptions().moveLayersDisplacement;
    std::int32_t values[2] = {remembered.x, remembered.y};
    // Made before the dialog so that both the row builder and the code after exec can reach it.
    // Laying it out in the dialog makes the dialog its parent and owner.
    auto* layerText =
        Named(new QLineEdit(QString::fromStdString(FormatLayerSetText(layers, false))), "layers");
    CDialogXY dialog(
        "Move Layers", values, kXIsLength | kYIsLength, {},
        [layerText, &values](CDialogXY& shown) { AddMoveLayersRows(shown, layerText, values); },
        parent);
    SET_OF_SMALL_INTS chosen;
    // The list is parsed only after OK. If it can't be parsed, the command ends without a move and
    // the remembered displacement stays as it was.
    if (dialog.exec() != QDialog::Accepted ||
        !ParseLayerList(chosen, layerText->text().toStdString().c_str())) {
        return;
    }
    const lPOINT vector{values[0], values[1]};
    // This is a reference into RememberedOptions(), so the assignment sets the start value for the
    // next time.
    remembered = vector;
    MoveLayersCommand(vector, chosen);
}

// "Move Selection By": from the held measurement, else the last selection
// move's displacement; the move offset the dialog leaves moves the selection.
void MoveSelectionByCommand(QWidget* parent) {
    // With a held (30, 0) and a remembered (5, 5) the dialog starts at (30, 0); with neither it
    // starts at (0, 0).
    const lPOINT start = LastMeasuredDistance().value_or(
        RememberedOptions().moveSelectionDisplacement.value_or(lPOINT{0, 0}));
    std::int32_t values[2] = {start.x, start.y};
    CDialogXY dialog(
        "Move Selection By", values, kXIsLength | kYIsLength, {},
        [](CDialogXY& shown) { shown.SetLabels("dx:", "dy:"); }, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    Board().moveOffset = {values[0], values[1]};
    view::TransferSelection(view::kTransferMove, 0);
}

// Dereferences the remembered displacement without a test. The enabling condition set in
// AddMoveCommands is what ensures that there is one.
void MoveByLastDisplacement() {
    Board().moveOffset = *RememberedOptions().moveSelectionDisplacement;
    view::TransferSelection(view::kTransferMove, 0);
}

} // namespace

void AddMoveCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdMoveLayers,
                      {[parent] { MoveLayersDialogCommand(parent); }, AnyLayerHoldsElements, {}});
    commands.SetHooks(kCmdMoveSelectionBy,
                      {[parent] { MoveSelectionByCommand(parent); }, SelectionShown, {}});
    commands.SetHooks(kCmdMoveSelectionByLast,
                      {MoveByLastDisplacement,
                       [] {
                           return RememberedOptions().moveSelectionDisplacement.has_value() &&
                                  SelectionShown();
                       },
                       {}});
    // Keeps the menu text in step with the displacement that the command would use. Until there is
    // one, the text is left alone, and a table without this action is tolerated.
    commands.AddControlUpdater([&commands] {
        const std::optional<lPOINT>& last = RememberedOptions().moveSelectionDisplacement;
        QAction* action = commands.Find(kCmdMoveSelectionByLast);
        if (last && action != nullptr) {
            action->setText(QString::fromStdString(
                "Move by " + FormatPointInUnits(last->x, last->y, ", ", false)));
        }
    });
}

} // namespace kv
