#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The program's own text file of layer contents: pads and holes, draws,
// arcs, filled polygons with their holes and routing paths, one record per
// element in the display units (geometry_record_line.hpp has its words).

inline constexpr int kGeometryFileVersion = 2;

// The whole file for the layers: per shown layer in ascending order, its
// unselected and then its selected elements where that bank is displayed;
// blocks entered, step-and-repeat contents once at their own coordinates.
std::string GeometryFileText(const SET_OF_SMALL_INTS& layers);
// The text written through a temporary renamed over the path; false (reported)
// when it cannot be written. Unless quiet, the working status names the file.
bool WriteGeometryFile(const SET_OF_SMALL_INTS& layers, const std::string& path, bool quiet);

// The layer text ("All", numbers and ranges) selects the layers (error 136
// when it does not parse). With a file name, all of them go to that file.
// Without one, each shown layer with a name goes to a file of its own in the
// folder, named by the layer name's last part with every character outside
// letters, digits, "._-" replaced by "_"; an existing file is replaced only
// when the user agrees (quiet: refused with error 136). The first failure
// ends the export with false. Unless quiet, the status bar names the file
// written, or the last one.
bool ExportGeometry(const std::string& file, std::string_view layers, const std::string& folder,
                    bool quiet);
// The file name ExportGeometry derives from a layer name; empty when none
// is left.
std::string GeometryFileNameForLayer(std::string_view layerName);

// Reads the file into the layer base + index (1..255, else error 158): all or
// nothing, the elements filed only once the whole file has read. A failing
// line is error 159 with the line and the reason; false.
bool ReadGeometryFile(const std::string& path, int base, int index);
// Each file into the layer after the last, from the current layer; stops at
// the first that fails. "Done" when all were read.
bool ImportGeometryFiles(const std::vector<std::string>& paths);

} // namespace kv
