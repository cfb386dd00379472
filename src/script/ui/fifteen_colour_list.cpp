/*
 * Shows fifteen palette entries as swatches and keeps the working copy of the palette they are
 * painted from. The items carry no data: the delegate looks the colour up by row at each paint, so
 * changing an entry needs only a repaint. Fill has to run first, as it loads the palette, sets the
 * item height and makes the items.
 */
#include "script/ui/fifteen_colour_list.hpp"

#include "foundation/ui/colour_swatch.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/navigation/screen_metrics.hpp"

#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace kv::script {

namespace {

constexpr int kItemCount = 15;

class FifteenColourDelegate : public QStyledItemDelegate {
public:
    explicit FifteenColourDelegate(C15Colors& list) : QStyledItemDelegate(&list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Row 0 paints entry 1 and row 14 entry 15; entry 0 has no row.
        const QColor fill =
            ColorFromColorRef(list_.Palette()[static_cast<std::size_t>(index.row()) + 1]);
        painter->save();
        PaintColorSwatch(*painter, option.rect, &fill,
                         (option.state & QStyle::State_Selected) != 0);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option,
                   const QModelIndex& /*index*/) const override {
        return {option.rect.width(), list_.ItemHeight()};
    }

private:
    C15Colors& list_;
};

} // namespace

C15Colors::C15Colors(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FifteenColourDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void C15Colors::Fill(int layer) {
    // Set before the items are made, as the delegate's size hint reads it. A viewport 300 high
    // gives 20, one 150 high gives 10, which a character height of 16 raises to 16.
    itemHeight_ =
        std::max(viewport()->height() / kItemCount, view::ScreenMetrics().characterHeight);
    view::COLOR_SETUP setup;
    setup.Load(view::kColorsOfLayers);
    std::copy_n(setup.palette.begin(), palette_.size(), palette_.begin());
    clear();
    for (int item = 0; item < kItemCount; ++item) {
        addItem(QString());
    }
    // Layer 0 does not go through the map. For another layer a mapped colour of 5 selects row 4.
    const int index = layer == 0 ? 0 : setup.layerMap[static_cast<std::size_t>(layer)];
    if (index >= 1 && index <= kItemCount) {
        setCurrentRow(index - 1);
    } else {
        setCurrentRow(-1);
        clearSelection();
    }
}

// The entry must lie in 0 to 15.
void C15Colors::SetPaletteEntry(int entry, std::uint32_t colour) {
    palette_[static_cast<std::size_t>(entry)] = colour;
    viewport()->update();
}

int C15Colors::SelectedItem() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.front());
}

} // namespace kv::script
