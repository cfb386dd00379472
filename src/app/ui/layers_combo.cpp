/*
 * Fills a combo box with layers, keeping each row's layer number as its item data and the choice
 * in selected_, which outlives a refill.
 */
#include "app/ui/layers_combo.hpp"

#include "app/ui/layer_picker_services.hpp"
#include "board/layer_descriptors.hpp"

namespace kv {

CLayersCombo::CLayersCombo(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, &CLayersCombo::OnActivated);
}

void CLayersCombo::AddLayerEntry(int layer) {
    addItem(QString::fromStdString(FormatLayerListLine(layer, descriptionStyle)), layer);
}

void CLayersCombo::AddLayers(const SET_OF_SMALL_INTS& candidates) {
    clear();
    // The start value is passed over, so -1 lets layer 0 in and 0 leaves it out.
    for (int layer = includeLayer0 ? -1 : 0; candidates.Next(layer);) {
        AddLayerEntry(layer);
    }
    if (count() == 0) {
        AddLayerEntry(1);
    }
    // A choice missing from the new rows gives -1, so the first row is taken and selected_ follows
    // it.
    const int index = findData(selected_);
    setCurrentIndex(index >= 0 ? index : 0);
    selected_ = currentData().toInt();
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
