#pragma once

#include <cstdint>

struct REGION;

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
    virtual int CurrentLayer() { return 1; }
    virtual bool AllLayersMode() { return true; }
    virtual int CurrentBoardLayer() { return 1; }
    // "Drop layer path when setting layer name during import".
    virtual bool DropLayerPathOnImport() { return false; }
    virtual std::uint8_t DefaultLayerColor(int /*layer*/) { return 1; }
    // The type-to-colour map; 0 when unset.
    virtual std::uint8_t LayerTypeColor(int /*type*/) { return 0; }
    // RGB of palette entry 1..15.
    virtual std::uint32_t PaletteColor(int index) { return static_cast<std::uint32_t>(index); }
};

BoardEnvironment& Environment();
// Null puts the defaults back.
void InstallBoardEnvironment(BoardEnvironment* environment);
