#pragma once

namespace kv {

// What the layer operations tell the windows above them: the Layers
// dialog's rows, the Layers bar, the document's modified flag and the view.
// The shell installs the real one; headless runs keep this default, which
// tells nobody.
class LayerTableServices {
public:
    virtual ~LayerTableServices() = default;
    // A row of the Layers dialog shows its layer again; nothing while the
    // dialog is closed.
    virtual void RefreshLayerRow(int /*layer*/) {}
    virtual void RefreshAllLayerRows() {}
    virtual void RefreshLayersBar() {}
    virtual void MarkJobModified() {}
    // Modified, and the checks that follow a change of the data.
    virtual void JobDataChanged() {}
    // The view learns that the set of shown layers changed.
    virtual void NotifyViewLayersShown() {}
};

LayerTableServices& LayerTableService();
// Null puts the default back; fixtures use it to put fakes in place.
void SetLayerTableServices(LayerTableServices* services);

} // namespace kv
