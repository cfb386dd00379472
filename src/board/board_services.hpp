#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kv {

struct LAYER_ENTRY;
struct REGION;
struct lPOLYGROUP;

// What the board database reads from the view and the settings, which are
// built above it. The defaults show everything, keep layer paths, and give
// colour 1 where the settings have no colour.
class BoardEnvironment {
public:
    virtual ~BoardEnvironment() = default;
    // Element-kind bits 0x01 flashes, 0x02 draws, 0x10 regions; bank bits 0x04
    // (banks 0 and 2) and 0x08 (banks 1 and 3).
    virtual std::uint8_t DisplayFlags() { return 0xFF; }
    virtual bool PassesDCodeFilter(const REGION& /*region*/) { return true; }
    virtual int CurrentLayer() { return currentLayer_; }
    virtual void SetCurrentLayer(int layer) { currentLayer_ = layer; }
    virtual bool AllLayersMode() { return allLayersMode_; }
    virtual void SetAllLayersMode(bool on) { allLayersMode_ = on; }
    virtual int CurrentBoardLayer() { return 1; }
    // "Drop layer path when setting layer name during import".
    virtual bool DropLayerPathOnImport() { return false; }
    virtual std::uint8_t DefaultLayerColor(int /*layer*/) { return 1; }
    // The type-to-colour map; 0 when unset.
    virtual std::uint8_t LayerTypeColor(int /*type*/) { return 0; }
    // Whether an element of a sub-layer of the entry above the level overlaps
    // the polygons. Without the view's test everything counts as covered, so
    // new elements get a level of their own on top.
    virtual bool OverlapsAboveLevel(std::int32_t /*level*/, const LAYER_ENTRY& /*entry*/,
                                    const lPOLYGROUP* /*polygons*/) {
        return true;
    }
    // The element counts of a layer as the layer lists show them.
    virtual std::string LayerElementCountsText(int /*layer*/) { return {}; }
    // RGB of palette entry 1..15.
    virtual std::uint32_t PaletteColor(int index) { return static_cast<std::uint32_t>(index); }
    // Stroke-text fonts, whose blocks count as one element.
    virtual bool IsTextFontName(const std::string& /*font*/) { return false; }
    // "UNDO Memory (K bytes)": a new limit in kilobytes, or nothing when the
    // user declines.
    virtual std::optional<std::uint32_t> AskUndoMemoryLimit(std::uint32_t /*limitK*/,
                                                            std::uint32_t /*usedK*/) {
        return std::nullopt;
    }
    // What the view does around a commit of the work banks.
    virtual void DrawPendingElements() {}
    virtual void JobDataChanged() {}
    virtual void ClearPickedElement() {}
    virtual void CommitPendingSelection(bool /*select*/) {}

private:
    int currentLayer_ = 1;
    bool allLayersMode_ = true;
};

BoardEnvironment& Environment();
// Null puts the defaults back.
void InstallBoardEnvironment(BoardEnvironment* environment);

} // namespace kv
