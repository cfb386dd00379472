#pragma once

#include <string>
#include <string_view>

namespace kv {

// The texts recorded statements and option properties share.

// "Gerber", "Drill", "HPGL", "DPF", "ODB++", "Bitmap", "DXF", "IPC-2581",
// "GDS" for the import kinds 0..5, 12, 14, 15; "?" for any other.
std::string_view ImportTypeName(int kind);
// "Basic Gerber", "GerberX", "GerberX2", "MDA", "Drill", "HPGL", "DPF", "DXF"
// for the export formats 0..7; "?" otherwise.
std::string_view ExportTypeName(int format);
// "Remove" below 0, "New" at 0, "Add" above.
std::string_view SelectModeWord(int mode);
// "Name(n)": the member of a parameterised property.
std::string IndexedName(std::string_view name, int n);
// "Same" for 0, else the layer number.
std::string ToolsDestinationLayerText(int layer);
// The chosen (picked) layers of the layer table as a layer-set text.
std::string ChosenLayersText();

} // namespace kv
