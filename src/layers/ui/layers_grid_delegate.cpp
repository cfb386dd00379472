/*
 * Draws and edits the cells of the layers grid where the standard delegate is not enough. paint()
 * sends the name and colour cells of rows that stand for a layer to their own painters and the
 * rest to the base class, then lays the button and the current cell's frame on top. Editing
 * differs in the Type column alone, where createEditor makes a combo box; the two data methods
 * recognise that editor by its class and not by the column. Layer number 0 from the model marks a
 * row without a layer.
 */
#include "layers/ui/layers_grid_delegate.hpp"

#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/ui/colour_swatch.hpp"
#include "layers/ui/layers_table_model.hpp"
#include "view/colours/layer_colors.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <initializer_list>

namespace kv {

namespace {

const QColor kSelectedNavy(0x00, 0x00, 0x7F);
const QColor kNameGrey(0xC0, 0xC0, 0xC0);
constexpr int kTextPadding = 3;
constexpr int kSelectionBand = 3;

// The order of the calls is the order shown in the list. They add 13 named codes, 15 numbered, 19
// named, 94 numbered, 1 named and 10 numbered, which makes 152.
QStringList BuildLayerTypeCodes() {
    QStringList codes;
    const auto add = [&codes](std::initializer_list<const char*> list) {
        for (const char* code : list) {
            codes << QString::fromLatin1(code);
        }
    };
    // Numbers are padded with zeros to the given digits: "P", 1, 5, 2 gives P01 to P05, while
    // "GD", 1, 5, 1 gives GD1 to GD5.
    const auto numbered = [&codes](const char* prefix, int first, int last, int digits) {
        for (int n = first; n <= last; ++n) {
            codes << QString::fromLatin1(prefix) +
                         QStringLiteral("%1").arg(n, digits, 10, QChar('0'));
        }
    };
    add({"SIG", "PAD", "DRI", "VIA", "VID", "CPU", "CPL", "SKU", "SKL", "MSU", "MSL", "SPU",
         "SPL"});
    numbered("GD", 1, 5, 1);
    numbered("PW", 1, 5, 1);
    numbered("P", 1, 5, 2);
    add({"BOL", "OTH", "PTH", "NTH", "BLI", "BUR", "ROU", "RPE", "RNE", "RPI", "RNI", "STU", "STL",
         "CMU", "CML", "BDU", "BDL", "PLA", "SCG"});
    // The P codes go on from P06 here, apart from P01 to P05 above.
    numbered("P", 6, 99, 2);
    add({"NFL"});
    numbered("GS", 1, 5, 1);
    numbered("PS", 1, 5, 1);
    return codes;
}

} // namespace

const QStringList& LayerTypeCodeList() {
    static const QStringList codes = BuildLayerTypeCodes();
    return codes;
}

QRect CellButtonRect(const QRect& cell) {
    const int width = std::min(cell.height(), cell.width() / 3);
    // right() is the last pixel inside the cell, hence the + 1. A cell from x 0 that is 120 wide
    // and 20 high gets a button 20 wide at x 100 to 119; at 30 wide the third applies, giving 10
    // pixels at 20 to 29.
    return {cell.right() - width + 1, cell.top(), width, cell.height()};
}

// The model is kept by reference and must outlive the delegate.
LayersGridDelegate::LayersGridDelegate(const LayersTableModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

// PaintName also asks this to know how much room the text has, so the drawn button and the
// shortened text stay in step.
bool LayersGridDelegate::HasButton(const QModelIndex& index) const {
    if (model_.RowToLayer(index.row()) == 0) {
        return false;
    }
    return index.column() == kColColor || (index.column() == kColName && !model_.ByBoardLayer());
}

void LayersGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (index.column() == kColName && model_.RowToLayer(index.row()) != 0) {
        PaintName(*painter, option, index);
    } else if (index.column() == kColColor && model_.RowToLayer(index.row()) != 0) {
        PaintColour(*painter, option, index);
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
    // Drawn after the contents, because those fill the whole cell and would cover the button.
    if (HasButton(index)) {
        QStyleOptionButton button;
        button.rect = CellButtonRect(option.rect);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
    }
    // The current cell is framed in its layer's colour.
    const auto* grid = qobject_cast<const QAbstractItemView*>(option.widget);
    const int layer = model_.RowToLayer(index.row());
    if (grid != nullptr && layer != 0 && grid->currentIndex() == index) {
        painter->save();
        painter->setPen(QPen(ColorFromColorRef(view::GetLayerColor(layer)), 2));
        painter->setBrush(Qt::NoBrush);
        // A pen 2 wide reaches one pixel to either side of its line, so the rectangle is drawn in
        // by one to keep the frame inside the cell.
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        painter->restore();
    }
}

void LayersGridDelegate::PaintName(QPainter& painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const int layer = model_.RowToLayer(index.row());
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const bool loaded = LayerHasData(layer);
    painter.save();
    // Selection takes precedence: a selected row is navy whether or not its layer is loaded or
    // visible.
    if (selected) {
        painter.fillRect(option.rect, kSelectedNavy);
    } else {
        painter.fillRect(option.rect, loaded ? QColor(Qt::white) : kNameGrey);
        if (loaded && (LayerDesc(layer).cfg.state & kLayerVisible) == 0) {
            // The pattern brush paints just its lines, so the white filled before shows between
            // them.
            painter.fillRect(option.rect, QBrush(kNameGrey, Qt::DiagCrossPattern));
        }
    }
    QRect text = option.rect.adjusted(kTextPadding, 0, -kTextPadding, 0);
    if (HasButton(index)) {
        // In the cell 120 wide and 20 high the button starts at 100, so the text runs from 3 to 97
        // and is elided to that width.
        text.setRight(CellButtonRect(option.rect).left() - kTextPadding);
    }
    painter.setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
    painter.setFont(option.font);
    painter.drawText(
        text, Qt::AlignVCenter | Qt::AlignLeft,
        option.fontMetrics.elidedText(index.data().toString(), Qt::ElideMiddle, text.width()));
    painter.restore();
}

void LayersGridDelegate::PaintColour(QPainter& painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    // The swatch stays on a selected row, whose selection shows as bands
    // along the cell's top and bottom instead of over the colour.
    painter.fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
    if ((option.state & QStyle::State_Selected) != 0) {
        const QRect& cell = option.rect;
        painter.fillRect(cell.left(), cell.top(), cell.width(), kSelectionBand, kSelectedNavy);
        // bottom() is the cell's last pixel row: with bottom 19 the band covers rows 17 to 19.
        painter.fillRect(cell.left(), cell.bottom() - kSelectionBand + 1, cell.width(),
                         kSelectionBand, kSelectedNavy);
    }
}

QWidget* LayersGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    if (index.column() != kColType) {
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    // The user may type a code that is not listed; this keeps Enter from adding it to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(LayerTypeCodeList());
    return combo;
}

void LayersGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setCurrentText(index.data(Qt::EditRole).toString());
        // Typing replaces the code, as in the other cells.
        combo->lineEdit()->selectAll();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void LayersGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // The text is passed on and not the list position, so a typed code reaches the model as
        // well, and the model decides what to do with it.
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace kv
