#pragma once

#include "layers/table/layer_transfers.hpp"

#include <QDialog>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QMenu;
class QPrinter;
class QPushButton;
class QTableView;

namespace kv {

class CommandTable;
class LayersGridDelegate;
class LayersTableModel;
class LayerTableServices;

// The grid's geometry kept from one opening to the next: the row-label
// column's width, then the eleven columns', and the row height; 0 is unset.
struct LAYERS_DIALOG_GEOMETRY {
    std::array<int, 12> widths{};
    int rowHeight = 0;
};

LAYERS_DIALOG_GEOMETRY& LayersDialogGeometry();
// Loads or saves the geometry as "Col%dWidth" and "RowHeight" under the
// key; a missing value leaves its field.
void PersistLayersDialogState(std::string_view key, bool save);

// The Layers dialog's context-menu commands that act on the grid itself.
enum LayersGridCommand : int {
    kCmdLayersRowSelect = 33098,
    kCmdLayersRowDeselect = 33099,
    kCmdLayersCellEdit = 33100,
    kCmdLayersRowVisible = 33427,
    kCmdLayersRowNegative = 33428,
    kCmdLayersRowScratch = 33429,
    kCmdLayersLargerFont = 33809,
    kCmdLayersRenumberBoard = 33141,
    kCmdLayersOrderByBoard = 33227,
    kCmdLayersMoveUp = 33411,
    kCmdLayersMoveDown = 33412,
    kCmdLayersInsertSelection = 540,
    kCmdLayersSetupVia = 33749,
};

// "Layers Table": the layer table as a grid edited in place. Every edit acts
// at once; OK makes the single selected row's layer (else the current
// row's) current. While it is open the layer operations refresh its rows.
// The main frame's commands (its import buttons, colour setups, Compact and
// Combine) run through the frame's table when one is given.
class CSetupLayers : public QDialog {
public:
    explicit CSetupLayers(QWidget* parent = nullptr, CommandTable* frameCommands = nullptr);
    ~CSetupLayers() override;

    QTableView& Grid() { return *grid_; }
    LayersTableModel& Model() { return *model_; }
    // The layer of the current row; 0 when none.
    int CurrentRowLayer() const;
    static bool ByBoardLayerChoice();
    // The layers of the selected rows, ascending (a board-layer row gives its
    // first layer).
    std::vector<int> SelectedLayers() const;

    void RefreshAllRows();
    // The grid's rows under the title "Layers" and the job's title.
    void Print(QPrinter& printer) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A left click on the dialog beside its controls deselects every row.
    void mousePressEvent(QMouseEvent* event) override;
    void accept() override;

private:
    void BuildButtons(QBoxLayout& top, QBoxLayout& bottom);
    void UpdateModeControls();
    bool HandleGridKey(int key, Qt::KeyboardModifiers modifiers);
    bool HandleGridDrop(QEvent* event);
    bool HandleCellButton(QEvent* event);
    void CommitPendingEdit();
    void MoveSelection(LayerMoveOperation operation);
    void ChangeSelectedPaths();
    void OnCellButton(int row, int column);
    void NameLayersFromChosenFiles(int row);
    void RunColourDialog();
    void PrintTable();
    void ShowContextMenu(const QPoint& at);
    void AddRowMenuItems(QMenu& menu, int layer);
    void AddTableMenuItems(QMenu& menu, int layer);
    void AddFrameMenuItems(QMenu& menu, int layer);
    void InsertSelection();
    void CopyEditToSelectedRows(int row, int column);
    QSize OpeningSize() const;
    void ApplyGeometry();
    void SaveGeometry() const;
    void SelectLoadedRows();
    void InvertSelection();
    void DeleteSelectedRows();

    LayersTableModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    LayersGridDelegate* delegate_ = nullptr;
    QCheckBox* byBoardLayer_ = nullptr;
    CommandTable* frameCommands_ = nullptr;
    std::vector<QPushButton*> layerModeButtons_;
    std::unique_ptr<LayerTableServices> rowRefresh_;
    LayerTableServices* previousServices_ = nullptr;
    bool copying_ = false;
    bool geometryApplied_ = false;
};

} // namespace kv
