#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <functional>
#include <optional>
#include <string_view>

namespace kv {

enum class AllVisibleMode : int { Toggle = -1, Off = 0, On = 1 };

// Every layer's visible flag inverted, cleared or set; the number of layers
// changed. The Layers bar and dialog show the layers again either way.
int SetAllLayersVisible(AllVisibleMode mode);
// The script keyword: a prefix, without case, of "Toggle", "Off" or "On" in
// that order; an empty text toggles. Nothing for any other text.
std::optional<AllVisibleMode> ParseAllLayersVisKeyword(std::string_view keyword);
// The script member: runs the mode the keyword names, if any.
void AutomationAllLayersVis(std::string_view keyword);

// Each layer visible exactly when it is in the set, or, with keepUnnumbered,
// carries no board-layer number; the number of layers changed. notify tells
// the view which layers it shows.
int ShowOnlyLayers(const SET_OF_SMALL_INTS& layers, bool keepUnnumbered, bool notify);
// The visible flag of the set's layers that carry a board-layer number (all
// of them with alsoUnnumbered) set to on; the number changed.
int SwitchLayersOn(const SET_OF_SMALL_INTS& layers, bool on, bool alsoUnnumbered, bool notify);

} // namespace kv
