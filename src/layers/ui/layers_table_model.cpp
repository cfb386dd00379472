/*
 * Presents the layer table as an editable Qt grid, with a row per layer or per board-layer number.
 * RowToLayer gives the layer whose values a row shows and RowLayers the layers it acts on, which
 * lets both views share the code for display and edits. boardRows_ is a snapshot that
 * SetByBoardLayer and Refill rebuild, so changed board numbers regroup the rows only when one of
 * them runs. An edit goes from setData through ApplyEdit to the setters, then out again as
 * dataChanged and, if accepted, the edited callback.
 */
#include "layers/ui/layers_table_model.hpp"

#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/ui/colour_swatch.hpp"
#include "layers/table/layer_name_edits.hpp"
#include "layers/table/layer_setters.hpp"
#include "view/colours/layer_colors.hpp"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace kv {

namespace {

constexpr int kLayerRows = 255;
// Inclusive, and 0 is a number too, so a map over the board numbers needs 256 slots.
constexpr int kHighestBoardNumber = 255;
const QColor kEmptyRowGrey(0xC0, 0xC0, 0xC0);

// In the order of LayersColumn, since headerData picks a heading by its section number. A heading
// left out would leave a null pointer at the end.
constexpr std::array<const char*, kLayersColumnCount> kHeadings{
    "B Layer", "Name", "Type", "Traces", "Pads", "Poly", "Color", "Vis", "Neg", "Scr", "Fill"};

// The order traces, pads, polygons matches kColTraces to kColPoly, so a column minus kColTraces
// picks its count. Straight and arc traces are added together: 12 straight and 3 arcs show as 15.
std::array<std::uint32_t, 3> LayerCounts(int layer) {
    const auto& counts = Board().layerKindCounts[static_cast<std::size_t>(layer)];
    return {counts[kStraight] + counts[kArc], counts[kFlash], counts[kRegionKind]};
}

SET_OF_SMALL_INTS SetOf(const std::vector<int>& layers) {
    SET_OF_SMALL_INTS set;
    for (int layer : layers) {
        set.Set(layer, true);
    }
    return set;
}

} // namespace

// Callers also use the 0 as the test for "not a check column", so a new check column needs its
// case here to be shown, toggled and copied.
std::uint8_t FlagOfColumn(int column) {
    switch (column) {
    case kColVisible:
        return kLayerVisible;
    case kColNegative:
        return kLayerNegative;
    case kColScratch:
        return kLayerScratch;
    case kColFill:
        return kLayerFill;
    default:
        return 0;
    }
}

LayersTableModel::LayersTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The number of rows differs between the views, hence a full reset, after which attached views
// drop their selection and current cell. BuildBoardLayerMap also sets firstBoardNumber_ through
// its argument.
void LayersTableModel::SetByBoardLayer(bool byBoardLayer) {
    beginResetModel();
    byBoardLayer_ = byBoardLayer;
    boardRows_ = byBoardLayer_ ? BuildBoardLayerMap(firstBoardNumber_)
                               : std::vector<BOARD_LAYER_MAP_ENTRY>{};
    endResetModel();
}

// Rows that stay rows keep the grid's selection and current cell: only a
// change of the board-layer rows resets the model.
void LayersTableModel::Refill() {
    if (byBoardLayer_) {
        // Built into locals first, because beginResetModel() has to come before the members
        // change, and whether a reset is needed shows only by comparing the old rows with the new.
        int first = 0;
        std::vector<BOARD_LAYER_MAP_ENTRY> rows = BuildBoardLayerMap(first);
        if (first != firstBoardNumber_ || rows.size() != boardRows_.size()) {
            beginResetModel();
            firstBoardNumber_ = first;
            boardRows_ = std::move(rows);
            endResetModel();
            return;
        }
        // With the same first number and as many rows, each row still stands for the same board
        // number, so new contents can slip in under the existing indexes.
        boardRows_ = std::move(rows);
    }
    // There is at least one row in either view, so the last index is valid.
    emit dataChanged(index(0, 0), index(rowCount() - 1, kLayersColumnCount - 1));
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

// Groups the layers by board number in one ascending pass. If layers 1 and 2 carry number 1, layer
// 3 carries 3 and the rest carry 0, the result has four rows, for 0 to 3; row 2 keeps first 0
// because nobody carries that number. Gaps stay as rows so that row plus first number is the board
// number.
std::vector<BOARD_LAYER_MAP_ENTRY> LayersTableModel::BuildBoardLayerMap(int& firstNumber) const {
    std::vector<BOARD_LAYER_MAP_ENTRY> map(kHighestBoardNumber + 1);
    int highest = 0;
    for (int layer = 1; layer <= kLayerRows; ++layer) {
        const int number = LayerDesc(layer).cfg.bnum;
        BOARD_LAYER_MAP_ENTRY& row = map[static_cast<std::size_t>(number)];
        // Layers start at 1, so 0 marks a number not met yet. The first layer met stays as first,
        // while last moves on with each further one.
        if (row.first == 0) {
            row.first = layer;
        }
        row.last = layer;
        const auto counts = LayerCounts(layer);
        for (std::size_t i = 0; i < counts.size(); ++i) {
            row.counts[i] += counts[i];
        }
        highest = std::max(highest, number);
    }
    firstNumber = map[0].first != 0 ? 0 : 1;
    const int last = std::max(highest, firstNumber);
    return {map.begin() + firstNumber, map.begin() + last + 1};
}

void LayersTableModel::RefreshLayer(int layer) {
    const int row = LayerToRow(layer);
    // By board layer a row shows the values of its first layer, so a change to another layer of
    // the row needs no redraw.
    if (row < 0 || (byBoardLayer_ && RowToLayer(row) != layer)) {
        return;
    }
    emit dataChanged(index(row, 0), index(row, kLayersColumnCount - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

// 0 means "no layer": a board number nobody carries or, by board layer, a row out of range. By
// layer the row is not checked against the end, but the row -1 of an invalid index also gives 0.
int LayersTableModel::RowToLayer(int row) const {
    if (!byBoardLayer_) {
        return row + 1;
    }
    return row >= 0 && row < static_cast<int>(boardRows_.size())
               ? boardRows_[static_cast<std::size_t>(row)].first
               : 0;
}

// By board layer this is the first row whose span from first to last takes in the layer; unused
// rows are passed over. -1 when there is none.
int LayersTableModel::LayerToRow(int layer) const {
    if (!byBoardLayer_) {
        return layer >= 1 && layer <= kLayerRows ? layer - 1 : -1;
    }
    for (std::size_t row = 0; row < boardRows_.size(); ++row) {
        if (boardRows_[row].first != 0 && boardRows_[row].first <= layer &&
            layer <= boardRows_[row].last) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

int LayersTableModel::BoardNumberOfRow(int row) const {
    return byBoardLayer_ ? row + firstBoardNumber_ : LayerDesc(row + 1).cfg.bnum;
}

std::vector<int> LayersTableModel::RowLayers(int row) const {
    if (!byBoardLayer_) {
        return {row + 1};
    }
    std::vector<int> layers;
    const BOARD_LAYER_MAP_ENTRY& entry = boardRows_[static_cast<std::size_t>(row)];
    // The span can hold layers of other numbers: with first 2 and last 6, layer 4 is left out if
    // its number differs. An unused row, with first 0, gives an empty list. The row itself is not
    // checked and must exist.
    for (int layer = entry.first; entry.first != 0 && layer <= entry.last; ++layer) {
        if (LayerDesc(layer).cfg.bnum == BoardNumberOfRow(row)) {
            layers.push_back(layer);
        }
    }
    return layers;
}

// By board layer the sum comes from the snapshot, by layer it is read from the board at each call.
// The index runs 0 traces, 1 pads, 2 polygons.
std::uint32_t LayersTableModel::Count(int row, int which) const {
    if (byBoardLayer_) {
        return boardRows_[static_cast<std::size_t>(row)].counts[static_cast<std::size_t>(which)];
    }
    return LayerCounts(row + 1)[static_cast<std::size_t>(which)];
}

int LayersTableModel::rowCount(const QModelIndex& parent) const {
    // Qt asks this for cells as well; a table's cells have no children.
    if (parent.isValid()) {
        return 0;
    }
    return byBoardLayer_ ? static_cast<int>(boardRows_.size()) : kLayerRows;
}

int LayersTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kLayersColumnCount;
}

QVariant LayersTableModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    const int column = index.column();
    const int layer = RowToLayer(row);
    // Has to come before LayerDesc, as there is no layer to describe. The row shows "<Unused>",
    // zero counts and grey, and nothing for the other roles.
    if (layer == 0) {
        if (role == Qt::DisplayRole && column == kColName) {
            return QStringLiteral("<Unused>");
        }
        if (role == Qt::DisplayRole && column >= kColTraces && column <= kColPoly) {
            return 0;
        }
        return role == Qt::BackgroundRole ? QVariant(QBrush(kEmptyRowGrey)) : QVariant();
    }
    const LYDESC& desc = LayerDesc(layer);
    if (role == Qt::CheckStateRole && FlagOfColumn(column) != 0) {
        return (desc.cfg.state & FlagOfColumn(column)) != 0 ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::BackgroundRole) {
        if (column == kColColor) {
            return QBrush(ColorFromColorRef(view::GetLayerColor(layer)));
        }
        return LayerHasData(layer) ? QVariant() : QVariant(QBrush(kEmptyRowGrey));
    }
    // The text gets the same colour as the background, so the colour number in the cell does not
    // stand out from the swatch.
    if (role == Qt::ForegroundRole && column == kColColor) {
        return QBrush(ColorFromColorRef(view::GetLayerColor(layer)));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return {};
    }
    switch (column) {
    case kColBoardLayer:
        return int{desc.cfg.bnum};
    case kColName:
        // The blank is for display only; an editor asks with EditRole and starts from the truly
        // empty name, so no space slips into it.
        return desc.name.empty() && role == Qt::DisplayRole ? QStringLiteral(" ")
                                                            : QString::fromStdString(desc.name);
    case kColType:
        return QString::fromStdString(LayerTypeAbbreviation(desc.cfg.type));
    case kColTraces:
    case kColPads:
    case kColPoly:
        return Count(row, column - kColTraces);
    case kColColor:
        return int{desc.color};
    default:
        return {};
    }
}

QVariant LayersTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section >= 0 && section < kLayersColumnCount
                   ? QVariant(QString::fromLatin1(kHeadings[static_cast<std::size_t>(section)]))
                   : QVariant();
    }
    return byBoardLayer_ ? BoardNumberOfRow(section) : section + 1;
}

Qt::ItemFlags LayersTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (RowToLayer(index.row()) == 0) {
        return flags;
    }
    if (FlagOfColumn(index.column()) != 0) {
        return flags | Qt::ItemIsUserCheckable;
    }
    // Columns before kColTraces are board layer, name and type. The three counts are derived from
    // the board and stay read-only.
    if (index.column() < kColTraces || index.column() == kColColor) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool LayersTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || RowToLayer(index.row()) == 0) {
        return false;
    }
    const bool check = role == Qt::CheckStateRole && FlagOfColumn(index.column()) != 0;
    if (role != Qt::EditRole && !check) {
        return false;
    }
    // ApplyEdit reads flags with toBool(), so the check state becomes a bool here; a partially
    // checked state counts as off.
    const QVariant cellValue =
        check ? QVariant(value.value<Qt::CheckState>() == Qt::Checked) : value;
    const bool accepted = ApplyEdit(index.row(), index.column(), cellValue);
    // A refused value shows the layer's own again.
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(kLayersColumnCount - 1));
    // The callback may be unset, and calling an empty std::function throws.
    if (accepted && edited) {
        edited(index.row(), index.column());
    }
    return accepted;
}

// Writes the value to the row's layers; the result tells setData whether to call edited.
bool LayersTableModel::ApplyEdit(int row, int column, const QVariant& value) {
    const std::vector<int> layers = RowLayers(row);
    switch (column) {
    case kColBoardLayer: {
        bool ok = false;
        const int number = value.toInt(&ok);
        // The board-layer number is a byte: a wider value would wrap.
        if (!ok || number < 0 || number > kHighestBoardNumber) {
            return false;
        }
        SetLayerBoardNumber(layers.front(), number, true);
        return true;
    }
    case kColName: {
        const std::string text = value.toString().toStdString();
        // The "*" rename names the following layers too: nothing to copy.
        if (!byBoardLayer_ && RenameLayersWithWildcard(layers.front(), text)) {
            return false;
        }
        for (int layer : layers) {
            SetLayerNameIfChanged(layer, text);
        }
        return true;
    }
    case kColType: {
        const int type = ParseLayerType(value.toString().trimmed().toStdString());
        // A negative type leaves the layers as they were, and the edit still counts as accepted.
        if (type >= 0) {
            for (int layer : layers) {
                SetLayerTypeRecorded(layer, static_cast<std::uint8_t>(type));
            }
        }
        return true;
    }
    case kColColor: {
        bool changed = false;
        for (int layer : layers) {
            // The setter stands left of || on purpose: the other way round, the first change would
            // short-circuit the call for the remaining layers.
            changed = SetLayerColorRecorded(layer, value.toInt(), true) || changed;
        }
        return changed;
    }
    default:
        if (FlagOfColumn(column) == 0) {
            return false;
        }
        SetLayersFlag(SetOf(layers), value.toBool(), FlagOfColumn(column), false);
        return true;
    }
}

void LayersTableModel::CopyColumnToRow(int column, int fromLayer, int row) {
    const LYDESC& from = LayerDesc(fromLayer);
    // Collected before anything is set, because giving a layer another board number changes what
    // RowLayers would find.
    const std::vector<int> layers = RowLayers(row);
    switch (column) {
    case kColBoardLayer:
        for (int layer : layers) {
            SetLayerBoardNumber(layer, from.cfg.bnum, false);
        }
        break;
    case kColName:
        for (int layer : layers) {
            // "from" refers to the live table, so the name is passed as a copy that a rename
            // cannot alter.
            SetLayerNameIfChanged(layer, std::string(from.name));
        }
        break;
    case kColType:
        for (int layer : layers) {
            SetLayerTypeRecorded(layer, from.cfg.type);
        }
        break;
    case kColColor:
        for (int layer : layers) {
            SetLayerColorRecorded(layer, from.color, false);
        }
        break;
    default:
        if (FlagOfColumn(column) != 0) {
            SetLayersFlag(SetOf(layers), (from.cfg.state & FlagOfColumn(column)) != 0,
                          FlagOfColumn(column), false);
        }
        break;
    }
    RefreshLayer(RowToLayer(row));
}

void LayersTableModel::ToggleRowFlag(int row, std::uint8_t bit) {
    const int layer = RowToLayer(row);
    if (layer == 0) {
        return;
    }
    // All layers of the row get one value instead of each being inverted: if the first has the
    // flag on and the second off, both end up off. The edited callback is not called on this path.
    SetLayersFlag(SetOf(RowLayers(row)), (LayerDesc(layer).cfg.state & bit) == 0, bit, false);
    RefreshLayer(layer);
}

} // namespace kv
