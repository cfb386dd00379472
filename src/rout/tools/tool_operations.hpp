#pragma once

#include <cstdint>
#include <string>

namespace kv {

struct NC_TOOL_TABLE;
class DCODE_TABLE;

// Records the tool's statement for the macro recorder: its number and its
// description.
void RecordToolStatement(std::uint32_t tool);

// The diameter in the display units, ", " and the type name ("?" above
// Rout); "?" alone, error 157 reported, for a tool outside 1..255.
std::string ToolDescription(const NC_TOOL_TABLE& tools, std::int32_t tool);

// Defines the tool with the diameter and type, no parameters and one hit;
// false, nothing changed, for a tool outside 1..255 (error 157) or a
// diameter that is no positive length.
bool SetNCToolDiameterAndType(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes, std::int32_t tool,
                              std::int32_t diameter, std::uint8_t type);

// The script form: a length with its unit, a comma and a type word
// ("0.8mm, Plated"); false when the text names no positive length.
bool SetToolShapeFromText(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes, std::int32_t tool,
                          const std::string& text);

// The drill report in the report file: per shown drill layer with data its
// number, flash count, extent in the display units, name and type. False
// (error 133 or 130 reported) when the report file cannot be written.
bool WriteDrillReport(bool append);

} // namespace kv
