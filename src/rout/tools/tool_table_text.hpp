#pragma once

#include <string>
#include <string_view>

namespace kv {

struct NC_TOOL_TABLE;
class DCODE_TABLE;

// The text the tools-setup form shows and sends back. Lines end in "\r\n",
// fields are joined by ", ". The first line names the display unit ("in",
// "mils", "cm", "mm", "micron"); then one line per tool 1..255: tool, type
// name, diameter in that unit, D-code elements, routing paths, feed rate,
// spindle speed, retract rate, depth, hits, rout feed rate; the last line is
// the current tool (0 for none).
std::string GetToolTableText(const NC_TOOL_TABLE& tools, const DCODE_TABLE& dcodes);

struct TOOL_TEXT_RESULT {
    bool ok = true;
    // The count message ("2 tools changed"), or why the text was refused.
    std::string message;
};

// Takes a text back: its unit line, then lines of tool, type word, diameter,
// feed rate, rout feed rate, spindle speed, retract rate, depth and hits (the
// form's order, not GetToolTableText's). The whole text is checked before any
// tool changes: an unknown unit ("Wrong units: %s"), a line with fewer fields,
// a tool outside 1..255 or a diameter that is no positive length refuses it
// all. Each changed tool is defined and its statement recorded; an empty text
// does nothing.
TOOL_TEXT_RESULT SetToolTableFromText(NC_TOOL_TABLE& tools, DCODE_TABLE& dcodes,
                                      std::string_view text);

} // namespace kv
