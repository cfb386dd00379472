#pragma once

#include <string>
#include <vector>

namespace kv {

// What File Open does with the files chosen: one opens as the document;
// several are imported in their order, each into a new layer after the
// highest used one, stopping at the first that fails. Files no layer is left
// for are named in one message. True when every file was opened.
bool OpenChosenFiles(const std::vector<std::string>& paths);

} // namespace kv
