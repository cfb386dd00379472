#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace kv {

class LayersTableModel;

// The 152 layer type codes in the Type column's list order, built once.
const QStringList& LayerTypeCodeList();

// Where a cell's button sits: at its right end, as wide as the cell is high
// (at most a third of the cell).
QRect CellButtonRect(const QRect& cell);

// The Layers dialog's cells drawn and edited beyond the plain ones: the Type
// column's list of codes, the Name column's path elided in the middle on the
// row's background (a grey cross hatch for a loaded layer not shown), the
// Color cells as swatches, selected or not, and the buttons of the Name
// cells (layer mode) and of the Color cells.
class LayersGridDelegate : public QStyledItemDelegate {
public:
    LayersGridDelegate(const LayersTableModel& model, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // Whether the cell shows a button (at CellButtonRect of its rectangle).
    bool HasButton(const QModelIndex& index) const;

private:
    void PaintName(QPainter& painter, const QStyleOptionViewItem& option,
                   const QModelIndex& index) const;
    void PaintColour(QPainter& painter, const QStyleOptionViewItem& option,
                     const QModelIndex& index) const;

    const LayersTableModel& model_;
};

} // namespace kv
