// The Gerber layers of the LimeSDR-QPCIe folder, read once into a job that
// lives for the run, for the view benchmarks.
#pragma once

#include "board/engine_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "sample_boards.hpp"

#include <initializer_list>
#include <string>
#include <vector>

namespace kv {

// The board's Gerber files of the given extensions, imported in that order;
// empty when one could not be read.
inline std::vector<int> ImportLimeFiles(std::initializer_list<const char*> extensions) {
    std::vector<int> read;
    for (const char* extension : extensions) {
        const int layer = ImportSampleGerber(
            std::string("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.") + extension);
        if (layer == 0) {
            return {};
        }
        read.push_back(layer);
    }
    return read;
}

// The copper layer LimeSDR-QPCIe_1v2.GBL is the first; empty when a file
// could not be read.
inline const std::vector<int>& LimeLayers() {
    static const std::vector<int> layers = [] {
        InstallEngineServices();
        return ImportLimeFiles({"GBL", "GTL", "GTO", "GBO", "GTS", "GBS", "GTP",
                                "GBP", "G1",  "G2",  "G3",  "G4",  "G5",  "G6",
                                "G7",  "G8",  "G9",  "G10", "G11", "G12", "GM1"});
    }();
    return layers;
}

// Shows the copper layer alone or every layer; answers the copper layer's set.
inline SET_OF_SMALL_INTS ShowLimeLayers(const std::vector<int>& layers, bool allLayers) {
    SET_OF_SMALL_INTS copper;
    copper.Set(layers.front(), true);
    for (const int layer : layers) {
        SetLayerFlagBits(layer, allLayers || layer == layers.front(), kLayerVisible);
    }
    return copper;
}

} // namespace kv
