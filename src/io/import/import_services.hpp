#pragma once

#include <string_view>

namespace kv {

// What an import tells the shell and the view, which are built above it. The
// Qt shell and view install the real one; headless runs keep this default,
// which does nothing.
class ImportShellServices {
public:
    virtual ~ImportShellServices() = default;
    // The main frame's title follows the job, now named by the path (its
    // private message, sub-code 0).
    virtual void PostJobTitleUpdate(std::string_view /*jobPath*/) {}
    // The layers, their visibility or both changed; by default the notice
    // goes to the document (DocumentServices), as the editing commands' does.
    virtual void NotifyJobChanged(bool layersChanged, bool visibleChanged);
    virtual void RefreshNetsBar() {}
    // Closes the markers navigator.
    virtual void ClearMarkers() {}
    // The view shows the layer.
    virtual void ShowLayer(int /*layer*/) {}
    // A DXF import left its zero-width lines selected: the shell may offer
    // to make their contours filled polygons.
    virtual void OfferZeroWidthConversion() {}
};

ImportShellServices& ImportShellService();
// Null puts the default back; fixtures use it to put fakes in place.
void SetImportShellServices(ImportShellServices* services);

} // namespace kv
