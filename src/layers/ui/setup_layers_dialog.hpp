#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <string_view>

class QCheckBox;
class QTableView;

namespace kv {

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

// "Layers Table": the layer table as a grid edited in place. Every edit acts
// at once; OK makes the single selected row's layer (else the current
// row's) current. While it is open the layer operations refresh its rows.
class CSetupLayers : public QDialog {
public:
    explicit CSetupLayers(QWidget* parent = nullptr);
    ~CSetupLayers() override;

    QTableView& Grid() { return *grid_; }
    LayersTableModel& Model() { return *model_; }
    // The layer of the current row; 0 when none.
    int CurrentRowLayer() const;
    static bool ByBoardLayerChoice();

    void RefreshAllRows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    bool HandleGridKey(int key, Qt::KeyboardModifiers modifiers);
    void CopyEditToSelectedRows(int row, int column);
    void ApplyGeometry();
    void SaveGeometry() const;
    void SelectLoadedRows();
    void InvertSelection();
    void DeleteSelectedRows();

    LayersTableModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QCheckBox* byBoardLayer_ = nullptr;
    std::unique_ptr<LayerTableServices> rowRefresh_;
    LayerTableServices* previousServices_ = nullptr;
    bool copying_ = false;
    bool geometryApplied_ = false;
};

} // namespace kv
