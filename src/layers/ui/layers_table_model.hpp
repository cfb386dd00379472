#pragma once

#include <QAbstractTableModel>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

// The Layers dialog's columns, in their order on screen.
enum LayersColumn : int {
    kColBoardLayer = 0,
    kColName = 1,
    kColType = 2,
    kColTraces = 3,
    kColPads = 4,
    kColPoly = 5,
    kColColor = 6,
    kColVisible = 7,
    kColNegative = 8,
    kColScratch = 9,
    kColFill = 10,
    kLayersColumnCount = 11,
};

// A board-layer row: the first and last layer carrying its number and the
// summed counts (traces, pads, polygons); first 0 when no layer carries it.
struct BOARD_LAYER_MAP_ENTRY {
    int first = 0;
    int last = 0;
    std::array<std::uint32_t, 3> counts{};
};

// The layer table as the Layers dialog's grid: a row per layer (255 rows)
// or, by board layer, a row per board-layer number. Edits go to the layer
// table at once through the engine's recorded setters.
class LayersTableModel : public QAbstractTableModel {
public:
    explicit LayersTableModel(QObject* parent = nullptr);

    bool ByBoardLayer() const { return byBoardLayer_; }
    void SetByBoardLayer(bool byBoardLayer);
    // Shows the layer table again.
    void Refill();
    void RefreshLayer(int layer);

    int RowToLayer(int row) const;
    int LayerToRow(int layer) const;
    // Every layer the row acts on: its layer, or the layers of its board
    // number.
    std::vector<int> RowLayers(int row) const;
    int BoardNumberOfRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Copies the layer's value of the column to the row's layers (the
    // board-layer number without recording).
    void CopyColumnToRow(int column, int fromLayer, int row);
    // Inverts a flag of the row's layers, the first layer deciding.
    void ToggleRowFlag(int row, std::uint8_t bit);

    // Told of every accepted edit of a cell (row, column).
    std::function<void(int, int)> edited;

private:
    // The board-layer rows from the first board number (0, or 1 when no layer
    // carries 0), which it gives back.
    std::vector<BOARD_LAYER_MAP_ENTRY> BuildBoardLayerMap(int& firstNumber) const;
    std::uint32_t Count(int row, int which) const;
    bool ApplyEdit(int row, int column, const QVariant& value);

    bool byBoardLayer_ = false;
    int firstBoardNumber_ = 0;
    std::vector<BOARD_LAYER_MAP_ENTRY> boardRows_;
};

// The layer state bit a check column shows; 0 for the other columns.
std::uint8_t FlagOfColumn(int column);

} // namespace kv
