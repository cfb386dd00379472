#pragma once

#include "io/import/import_format.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv {

class CAM_SETTINGS;

// The import format's text adds the ToolsOpposite item.
enum class DrillFormatUse : std::uint8_t { kExport, kImport };

// The keyword text of an NC number format and its character coding, as the
// automation's DrillDataFormat and DrillExportFormat read and write it:
// "Left=2, Right=4, Absolute, English, ASCII, Trailing, Excellon".
std::string FormatDrillFormatText(std::span<const std::uint8_t, 5> format, std::uint8_t coding,
                                  DrillFormatUse use);
// Items naming the zero mode, position, units, arcs, digits (0-6; any other
// count is error 136) and coding, then a language, then (import only)
// ToolsOpposite=bool; keywords abbreviated in any case, items of no list
// passed over. Items before a failing one stay applied.
bool SetDrillFormatFromText(std::string_view separator, std::string_view text,
                            NC_NUMBER_BYTES format, std::uint8_t& coding, DrillFormatUse use);

// The two formats of the settings record: the drill import format with the
// import coding, the drill export format with the export coding.
std::string DrillDataFormatText(const CAM_SETTINGS& settings);
bool SetDrillDataFormat(CAM_SETTINGS& settings, std::string_view separator, std::string_view text);
std::string DrillExportFormatText(const CAM_SETTINGS& settings);
bool SetDrillExportFormat(CAM_SETTINGS& settings, std::string_view separator,
                          std::string_view text);

} // namespace kv
