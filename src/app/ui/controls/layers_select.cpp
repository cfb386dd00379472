/*
 * Two lists for choosing layers, both working on a set that the owner keeps and that must outlive
 * the widget. CLayersSelect treats the set as input and output at once: FillList offers its
 * members, and from then on each selection change overwrites it with the selected layers.
 * CLayersListTab reads the set once while it is built and writes it back when the owner calls
 * StoreSelection. In both, the layer number travels as the item's Qt::UserRole data.
 */
#include "app/ui/controls/layers_select.hpp"

#include "app/ui/controls/picker_helpers.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/text/format.hpp"
#include "foundation/ui/dialog_controls.hpp"

#include <QVBoxLayout>

namespace kv {

namespace {

// The style of the tab's lines.
constexpr int kTabDescriptionStyle = 2;

QListWidgetItem* AddLayerLine(QListWidget& list, const std::string& text, int layer) {
    auto* item = new QListWidgetItem(QString::fromStdString(text), &list);
    item->setData(Qt::UserRole, layer);
    return item;
}

// With both flags set IsLayerShown decides alone; the visible bit of the layer's state is tested
// just for shownOnly by itself. Without either flag every layer qualifies, whether it has data or
// not.
bool IsTabCandidate(int layer, const LAYERS_TAB_FILTER& filter) {
    if (filter.withDataOnly && filter.shownOnly) {
        return IsLayerShown(layer);
    }
    if (filter.withDataOnly) {
        return LayerHasData(layer);
    }
    if (filter.shownOnly) {
        return (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
    }
    return true;
}

} // namespace

CLayersSelect::CLayersSelect(SET_OF_SMALL_INTS* result, int singleLayer, int excludedLayer,
                             QWidget* parent)
    : QListWidget(parent), result_(result), singleLayer_(singleLayer),
      excludedLayer_(excludedLayer) {
    setSelectionMode(singleLayer != 0 ? QAbstractItemView::SingleSelection
                                      : QAbstractItemView::ExtendedSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, &CLayersSelect::TakeSelection);
}

void CLayersSelect::FillList(const SET_OF_SMALL_INTS* filter) {
    // A copy, because the set behind result_ is rewritten by TakeSelection while this list's lines
    // still come from the original members.
    const SET_OF_SMALL_INTS offered = *result_;
    // A filter without any offered layer is ignored instead of leaving nothing selected. With
    // layers 1, 2 and 5 offered, the filter {2, 9} selects 2, while the filter {9} selects all
    // three, the excluded layer aside.
    const bool filtered = filter != nullptr && filter->Intersects(offered);
    // Without the blocker, clear() and each setSelected could run TakeSelection on a half-filled
    // list and overwrite the result set.
    const QSignalBlocker quiet(this);
    clear();
    for (int layer = 0; offered.Next(layer);) {
        const LYDESC& desc = LayerDesc(layer);
        QListWidgetItem* item =
            AddLayerLine(*this,
                         FormatString("%2d) B%d (%s) %s", layer, int{desc.cfg.bnum},
                                      LayerTypeAbbreviation(desc.cfg.type), desc.name),
                         layer);
        if (singleLayer_ == 0) {
            item->setSelected(layer != excludedLayer_ &&
                              (!filtered || IsLayerSetMember(*filter, layer)));
        } else if (layer == singleLayer_) {
            item->setSelected(true);
        }
    }
    // The single layer may not be among the offered ones; the first line then takes its place, so
    // a non-empty list ends with a selection.
    if (singleLayer_ != 0 && selectedItems().isEmpty() && count() > 0) {
        item(0)->setSelected(true);
    }
    // The signals were blocked, so the result set is brought in line by hand. It now holds just
    // the preselected layers, and an owner who wants the full choice again must refill the set
    // before the next FillList.
    TakeSelection();
}

void CLayersSelect::TakeSelection() {
    SelectedItemData(*result_, *this);
}

CLayersListTab::CLayersListTab(SET_OF_SMALL_INTS* result, LAYERS_TAB_FILTER filter, QWidget* parent)
    : QWidget(parent), result_(result), list_(new QListWidget(this)) {
    setObjectName(QStringLiteral("CLayersListTab"));
    setWindowTitle(QStringLiteral("Layers"));
    list_->setObjectName(QStringLiteral("layers"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const SET_OF_SMALL_INTS members = *result;
    // Layer 0 is not offered here, even when the result set contains it.
    for (int layer = 1; layer <= 255; ++layer) {
        const bool member = IsLayerSetMember(members, layer);
        if (IsTabCandidate(layer, filter) && (member || !filter.preselectedOnly)) {
            AddLayerLine(*list_, FormatLayerListLine(layer, kTabDescriptionStyle), layer)
                ->setSelected(member);
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
}

void CLayersListTab::StoreSelection() {
    SelectedItemData(*result_, *list_);
}

} // namespace kv
