#pragma once

#include "board/store/board_storage.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The components of one layer entry (one bank of one layer) as a components
// message: one step per sub-layer, a nested step per step-and-repeat or
// composite block that holds components at any depth. Texts are made valid
// UTF-8. Throws "Failed to serialize components".
std::string WriteComponentsInLayer(const LAYER_ENTRY& entry);
// Whether the entry holds a component group at any depth.
bool LayerEntryHoldsComponents(const LAYER_ENTRY& entry);

// Where one components record goes.
struct COMPONENT_READ_PLACE {
    bool intoWorkBanks = false;
    std::int32_t layerOffset = 0;
    lPOINT offset{0, 0};
    // On import: the job's package id of each package id of the file. An id
    // it lacks is entered with the package placeholderFor makes for it.
    std::map<int, int>* packageIds = nullptr;
    std::function<int(std::uint32_t)> placeholderFor;
    // The job's block id of each block id of the file; null keeps the ids.
    std::map<std::int32_t, std::int32_t>* blockIds = nullptr;
};
// Adds the components of one message. Throws "Failed to parse components",
// with nothing of the record added, when the bytes are no whole message or
// name a layer or bank outside the board. Package ids an import could not
// map are added to unmapped (each once).
void ReadJobComponents(std::string_view bytes, const COMPONENT_READ_PLACE& place,
                       std::vector<std::uint32_t>& unmapped);

} // namespace kv
