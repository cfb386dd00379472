#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::view {

// Paths chosen in a file dialog or dropped on the window, in order.
using PathList = std::vector<std::string>;

// Called with a path, its index and the number of paths; false stops.
using PathStep = std::function<bool(const std::string& path, std::size_t index, std::size_t count)>;

// Each path in order; false at the first the step refuses, the rest not
// called. True for an empty list.
bool AllPathsSucceed(const PathList& paths, const PathStep& step);

// Names consecutive layers from the first on after the paths, each made
// relative to the folder (the current directory when empty), stopping after
// layer 255; the layer after the last one named.
int NameLayersFromList(const PathList& paths, int firstLayer, std::string_view folder);

} // namespace kv::view
