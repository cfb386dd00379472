#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kv {

// "LayerNames.txt": one line "%d) %s" per named layer, ascending. It keeps or
// prepares the list of files a job is made of.

inline constexpr const char* kLayerNamesFileName = "LayerNames.txt";

struct LAYER_NAME_LINE {
    int layer = 0;
    std::string name;
};

// A trimmed line, up to a zero byte: the layer number 1..255 at its start, a
// ")" after the first character and a name after it; text between the number
// and the ")" is ignored. Nothing when the line is not valid.
std::optional<LAYER_NAME_LINE> ParseLayerNameLine(std::string_view line);
std::string LayerNamesText();

// Writes every named layer's line; false after the error box when the file
// cannot be written.
bool StoreLayerNames(const std::string& path);
// Names the layers the file lists, through the board's SetLayerName, without
// recording. A bad line stops the load with "%s is not a valid line"; the names
// set before it stay, and are shown.
bool LoadLayerNames(const std::string& path);
// Each named layer whose name gives a known type different from its own takes
// it; the information box tells how many changed, and that count is returned.
int GuessLayerTypes();

} // namespace kv
