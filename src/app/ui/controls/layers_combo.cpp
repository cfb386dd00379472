/*
 * Fills, paints and tracks a combo box of layers. AddLayers rebuilds the rows from a set and
 * settles selected_, which carries the chosen layer over from one fill to the next; OnActivated
 * changes it when the user picks a row. The popup's delegate and the closed box's paintEvent share
 * PaintLayerEntry, so both look alike. An owner sets includeLayer0, descriptionStyle and the
 * selected layer before AddLayers, which reads them while filling.
 */
#include "app/ui/controls/layers_combo.hpp"

#include "app/ui/controls/combo_frame.hpp"
#include "app/ui/controls/layer_picker_services.hpp"
#include "board/tables/layer_descriptors.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace kv {

namespace {

void PaintLayerEntry(QPainter& painter, const QRect& rect, const QPalette& palette,
                     const QString& text, bool selected) {
    painter.fillRect(rect, selected ? palette.highlight() : palette.base());
    painter.setPen(selected ? palette.highlightedText().color() : palette.text().color());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

class LayerEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The view hands the same painter to the other rows too, so the font and pen set here must
        // not leak out.
        painter->save();
        painter->setFont(option.font);
        PaintLayerEntry(*painter, option.rect, option.palette, index.data().toString(),
                        (option.state & QStyle::State_Selected) != 0);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option,
                   const QModelIndex& /*index*/) const override {
        return {option.rect.width(), QFontMetrics(option.font).height()};
    }
};

} // namespace

CLayersCombo::CLayersCombo(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new LayerEntryDelegate(this));
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so refilling the box
    // in AddLayers never makes a layer current.
    connect(this, &QComboBox::activated, this, &CLayersCombo::OnActivated);
}

void CLayersCombo::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = DrawComboFrame(painter, option, *this);
    PaintLayerEntry(painter, field, palette(), currentText(), hasFocus());
}

void CLayersCombo::AddLayerEntry(int layer) {
    addItem(QString::fromStdString(FormatLayerListLine(layer, descriptionStyle)), layer);
}

void CLayersCombo::AddLayers(const SET_OF_SMALL_INTS& candidates) {
    clear();
    // Next moves to the first member above the value it is given, so the start value decides
    // whether 0 can be found: for {0, 3} a start of -1 gives 0 and 3, a start of 0 gives 3 alone.
    for (int layer = includeLayer0 ? -1 : 0; candidates.Next(layer);) {
        AddLayerEntry(layer);
    }
    if (count() == 0) {
        AddLayerEntry(1);
    }
    // The fallback entry above guarantees a row 0. If selected_ is 7 and the rows are 2 and 5,
    // findData gives -1, row 0 is taken and selected_ becomes 2.
    const int index = findData(selected_);
    setCurrentIndex(index >= 0 ? index : 0);
    selected_ = currentData().toInt();
}

void CLayersCombo::FollowLayerBars() {
    // The combo owns the listener, so the captured this stays valid for as long as the callback is
    // registered. Rewriting the text in place keeps the item data and the current row.
    listening_ = std::make_unique<LayerBarsListener>([this] {
        for (int row = 0; row < count(); ++row) {
            const QString text = QString::fromStdString(
                FormatLayerListLine(itemData(row).toInt(), descriptionStyle));
            if (itemText(row) != text) {
                setItemText(row, text);
            }
        }
    });
}

int CLayersCombo::SelectedLayer() const {
    return currentIndex() >= 0 ? currentData().toInt() : selected_;
}

void CLayersCombo::OnActivated(int index) {
    selected_ = itemData(index).toInt();
    if (makeCurrent) {
        LayerPickerService().MakeLayerCurrent(selected_);
    }
}

} // namespace kv
