#pragma once

#include "app/document/job_change.hpp"

#include <QComboBox>
#include <memory>

namespace kv {

struct SET_OF_SMALL_INTS;

// A combo box of layers: each entry the layer's description line in the
// owner's style, its item data (Qt::UserRole) the layer number. Entries are
// drawn as one line of text, vertically centred in the height of a text
// line, in the highlight colours when selected (in the closed box: while it
// has the focus).
class CLayersCombo : public QComboBox {
    Q_OBJECT

public:
    explicit CLayersCombo(QWidget* parent = nullptr);

    // One entry per member (from layer 0 with includeLayer0), the selected
    // layer's entry selected; an empty set gives the single entry of layer 1.
    // Without a selected entry the first becomes the selected layer.
    void AddLayers(const SET_OF_SMALL_INTS& candidates);
    // The item data of the current entry; the last selected layer without one.
    int SelectedLayer() const;
    void SetSelectedLayer(int layer) { selected_ = layer; }
    // From now on each layer-bar refresh writes the entries again, as names
    // and types change.
    void FollowLayerBars();

    // The user's choice is made current through LayerPickerService().
    bool makeCurrent = false;
    bool includeLayer0 = false;
    // The mode of FormatLayerListLine.
    int descriptionStyle = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void AddLayerEntry(int layer);
    void OnActivated(int index);

    int selected_ = 0;
    std::unique_ptr<LayerBarsListener> listening_;
};

} // namespace kv
