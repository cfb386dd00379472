#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/int_ranges.hpp"

#include <optional>
#include <string>

namespace kv {

// What the layer pickers ask of the view and the shell's file dialogs, which
// come later. The view installs the real one; until then making a layer
// current goes through the view's SetCurrentLayer (1..255 only, its
// description shown and its statement recorded), the insertion layers are the current
// layer with none specified, the Layers bar is refreshed through the job-change
// protocol, and browsing for a layer's file asks a plain file dialog.
class LayerPickerServices {
public:
    virtual ~LayerPickerServices() = default;
    virtual void MakeLayerCurrent(int layer);
    // The layers named for insertion; null when none are specified.
    virtual const SET_OF_SMALL_INTS* SpecifiedInsertLayers() { return nullptr; }
    virtual IntRange InsertLayerRange();
    // Null text: insert into the active layers.
    virtual void SetLayersForInsert(const char* /*text*/) {}
    virtual void RefreshLayersBar();
    // The chosen path; nothing when cancelled.
    virtual std::optional<std::string> BrowseLayerFile(const std::string& title,
                                                       const std::string& initial);
};
LayerPickerServices& LayerPickerService();
// Null puts the default back.
void SetLayerPickerServices(LayerPickerServices* services);

} // namespace kv
