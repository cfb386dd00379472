#pragma once

#include <string>
#include <vector>

namespace kv {

// What File Open does with the files chosen: one opens as the document;
// several are imported in their order, each into a new layer after the
// highest used one, stopping at the first that fails. Files whose reader is
// not there yet are passed over and named in one box at the end, as a folder
// import names them; files no layer is left for are named in one message.
// True when every other file was opened.
bool OpenChosenFiles(const std::vector<std::string>& paths);

} // namespace kv
