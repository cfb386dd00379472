#pragma once

#include <string>
#include <string_view>

namespace kv {

class CAM_SETTINGS;

// The keyword texts of import and export options kept in the settings record,
// as automation properties read and write them. Recording the statement of a
// write is the caller's.

// "IgnoreG92=False, BlockDelete=Follow, M00=End, Format2=True".
std::string GetDrillImportOptionsText(const CAM_SETTINGS& settings);
// Keywords and value words abbreviated in any case; the flags take a value
// beginning with T or Y as true. An empty value or an unknown keyword or value
// is error 136; items before it stay applied.
bool SetDrillImportOptions(CAM_SETTINGS& settings, std::string_view separator,
                           std::string_view text);

// The DXF import's units text ("1 inch"): at most its first 19 characters
// are kept.
std::string GetImportDXFUnits(const CAM_SETTINGS& settings);
void SetImportDXFUnits(CAM_SETTINGS& settings, std::string_view text);

// Empty while polygons are filled with traces, else "PolyHolesAsScratch=True"
// (holes go to a scratch layer) or "=False" (decomposed into strips).
std::string GetExportGBXOptions(const CAM_SETTINGS& settings);
// PolyHolesAsScratch switches filling with traces off; unknown keys fail.
bool SetExportGBXOptions(CAM_SETTINGS& settings, std::string_view separator, std::string_view text);

} // namespace kv
