#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <cstdint>
#include <string_view>

namespace kv {

// One attribute of a layer set from the Layers dialog, the menus or a
// script: the row and bars shown again, the job marked changed and the
// statement recorded. Each answers false when the layer had the value.

// The name goes through the board's SetLayerName, so the drop-folders option
// and the drill-extension rule apply.
bool SetLayerNameIfChanged(int layer, std::string_view text);
bool SetLayerTypeRecorded(int layer, std::uint8_t type);
// A layer that starts with a scratch level and now shares its board layer
// with the layer below is normalised and takes that layer's negative flag.
bool SetLayerBoardNumber(int layer, int number, bool record);
// Indexes at or below 0 give 15, above 15 give 1.
bool SetLayerColorRecorded(int layer, int index, bool record);

// One flag bit (visible, negative, scratch or fill) of every layer of the
// set; the number of layers whose bit changed. A layer made scratch from the
// dialog takes the colour and board layer of the loaded layer below it.
int SetLayersFlag(const SET_OF_SMALL_INTS& layers, bool value, std::uint8_t bit,
                  bool fromAutomation);

} // namespace kv
