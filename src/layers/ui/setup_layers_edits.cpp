// The Layers dialog's operations on the selected rows and on one cell: the
// moves onto a typed range, the path operation, names from files (chosen or
// dropped) and the colour dialog.
#include "app/document/job_names.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "layers/table/layer_name_edits.hpp"
#include "layers/table/layer_setters.hpp"
#include "layers/ui/layer_colour_dialog.hpp"
#include "layers/ui/layer_path_dialog.hpp"
#include "layers/ui/layers_grid_delegate.hpp"
#include "layers/ui/layers_range_dialog.hpp"
#include "layers/ui/layers_table_model.hpp"
#include "layers/ui/setup_layers_dialog.hpp"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QUrl>
#include <string>

namespace kv {

// The result follows row order, which callers such as MoveSelection and InsertSelection rely on.
// isRowSelected holds only when the whole row is selected, so a row with a few selected cells does
// not count, and a row that maps to layer 0 is left out.
std::vector<int> CSetupLayers::SelectedLayers() const {
    std::vector<int> layers;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const int layer = model_->RowToLayer(row);
        if (layer != 0 && grid_->selectionModel()->isRowSelected(row, {})) {
            layers.push_back(layer);
        }
    }
    return layers;
}

// An open cell editor is the focus widget or holds it, inside the viewport.
void CSetupLayers::CommitPendingEdit() {
    QWidget* editor = QApplication::focusWidget();
    if (editor == nullptr || !grid_->viewport()->isAncestorOf(editor)) {
        return;
    }
    // Focus may sit on a child inside the editor, so this climbs to the viewport's direct child,
    // the widget the delegate made. The ancestor check above guarantees that the climb meets the
    // viewport before it runs out of parents.
    while (editor->parentWidget() != grid_->viewport()) {
        editor = editor->parentWidget();
    }
    // The data must be committed first, because closing makes the view let go of the editor and
    // whatever was typed in it.
    emit grid_->itemDelegate()->commitData(editor);
    emit grid_->itemDelegate()->closeEditor(editor);
}

// The open edit is stored before anything moves, so the typed value lands on the layer it was
// meant for. It stays stored even if the range dialog is then cancelled.
void CSetupLayers::MoveSelection(LayerMoveOperation operation) {
    CommitPendingEdit();
    const std::vector<int> selected = SelectedLayers();
    IntRange range;
    // A swap of two selected layers and an empty selection ask for no range.
    const bool asksRange =
        !selected.empty() && (operation != LayerMoveOperation::Swap || selected.size() == 1);
    if (asksRange) {
        // The dialog gets the layer itself only when exactly one is selected: layer 5 alone passes
        // 5, layers 3 and 7 pass 0.
        const std::optional<IntRange> typed =
            RunLayersRangeDialog(operation, selected.size() == 1 ? selected.front() : 0,
                                 SuggestedDestinationLayer(selected), this);
        if (!typed) {
            return;
        }
        range = *typed;
    }
    const LayerSelectionMove moved = MoveSelectedLayers(operation, selected, range);
    if (!moved.error.empty()) {
        ErrorBoxText(moved.error);
        return;
    }
    // When nothing was moved the old selection still fits the rows, so it is kept.
    if (moved.committed == 0) {
        return;
    }
    // The selection follows the layers to their new rows. Each destination spans all columns,
    // since SelectedLayers counts only whole rows; a second move can then start from the same
    // layers.
    QItemSelection destinations;
    moved.destinations.ForEach([&](int layer) {
        const int row = model_->LayerToRow(layer);
        destinations.select(model_->index(row, 0), model_->index(row, kLayersColumnCount - 1));
    });
    grid_->selectionModel()->select(destinations, QItemSelectionModel::ClearAndSelect);
}

void CSetupLayers::ChangeSelectedPaths() {
    const std::vector<int> selected = SelectedLayers();
    if (selected.empty()) {
        ReportError(kErrNoLayersSelected);
        return;
    }
    // Both folders are read once, so the dialog and every layer in the loop work from the same
    // bases.
    const std::string currentFolder = GetCurrentFolder(true);
    const std::string jobFolder = GetJobFolder();
    CF10DlgOnPath dialog(currentFolder, jobFolder, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    CommitPendingEdit();
    int changed = 0;
    for (const int layer : selected) {
        // Only layers for which the operation reports true are counted: three selected layers with
        // one left alone give a count of 2.
        changed += ApplyPathOperation(layer, dialog.Operation(), currentFolder, jobFolder) ? 1 : 0;
    }
    ShowCountMessage(changed, "layer name", "changed", false);
}

// A cell's button takes the mouse before the grid: the selection stays.
bool CSetupLayers::HandleCellButton(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const QModelIndex index = grid_->indexAt(at);
    // The point is tested in viewport coordinates, as indexAt and visualRect expect. Anything but
    // the left button on the drawn button area returns false and is left to the grid.
    if (mouse->button() != Qt::LeftButton || !delegate_->HasButton(index) ||
        !CellButtonRect(grid_->visualRect(index)).contains(at)) {
        return false;
    }
    // Press and double-click are taken without acting, so the grid neither reselects nor opens an
    // editor; the button's action waits for the release.
    if (type == QEvent::MouseButtonRelease) {
        OnCellButton(index.row(), index.column());
    }
    return true;
}

void CSetupLayers::OnCellButton(int row, int column) {
    // The selection stays: the selected rows may take the change.
    grid_->selectionModel()->setCurrentIndex(model_->index(row, column),
                                             QItemSelectionModel::NoUpdate);
    // The colour button works in both modes, the name button only in layer mode. RunColourDialog
    // takes no row and reads the current index, so the call above has to come first.
    if (column == kColColor) {
        RunColourDialog();
    } else if (column == kColName && !model_->ByBoardLayer()) {
        NameLayersFromChosenFiles(row);
    }
}

void CSetupLayers::NameLayersFromChosenFiles(int row) {
    CommitPendingEdit();
    const int layer = model_->RowToLayer(row);
    CustomFileDialogSetup setup;
    setup.title = "Layer Name(s)";
    setup.fileName = LayerDesc(layer).name;
    setup.severalFiles = true;
    setup.pathMustExist = true;
    CCustomFileDialog dialog(setup, this);
    if (dialog.exec() == QDialog::Accepted) {
        NameLayersFromFiles(layer, dialog.Paths(), {});
    }
}

void CSetupLayers::RunColourDialog() {
    CommitPendingEdit();
    const int row = grid_->currentIndex().row();
    const int layer = model_->RowToLayer(row);
    if (layer == 0) {
        return;
    }
    CLayerColor dialog(layer, false, this);
    // Beyond this check the colour goes to the selected rows, and only if the current row is one
    // of them. With rows 2 and 4 selected, a choice made on row 4 reaches both, while one made on
    // row 3 does not enter the loop.
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenIndex() == 0 ||
        !grid_->selectionModel()->isRowSelected(row, {})) {
        return;
    }
    for (const QModelIndex& selected : grid_->selectionModel()->selectedRows()) {
        // One row can stand for several layers, so each layer of the row is set.
        for (const int rowLayer : model_->RowLayers(selected.row())) {
            SetLayerColorRecorded(rowLayer, dialog.ChosenIndex(), true);
        }
    }
}

// Files dropped on a row name its layer with the first of them.
bool CSetupLayers::HandleGridDrop(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return false;
    }
    // The enter and move events derive from QDropEvent, so this cast holds for all three types.
    // Below the last row rowAt gives -1, which the test on row refuses.
    auto* drop = static_cast<QDropEvent*>(event);
    const int row = grid_->rowAt(drop->position().toPoint().y());
    const bool usable = !model_->ByBoardLayer() && drop->mimeData()->hasUrls() &&
                        !drop->mimeData()->urls().isEmpty() && row >= 0;
    if (!usable) {
        // A refused drag is still reported as handled, which keeps the grid's own drop handling
        // out of it.
        drop->ignore();
        return true;
    }
    // Enter and move must be accepted too, or Qt would not deliver the drop; only the drop itself
    // changes a name.
    drop->acceptProposedAction();
    if (type == QEvent::Drop) {
        SetLayerNameIfChanged(model_->RowToLayer(row),
                              drop->mimeData()->urls().front().toLocalFile().toStdString());
    }
    return true;
}

} // namespace kv
