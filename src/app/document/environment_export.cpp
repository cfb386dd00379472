/*
 * Writes the environment file with a Gerber number format taken from the settings record.
 * ExportEnvironmentFile shortens the path against the current folder, then asks
 * EnvironmentExportFormat for the format at that moment.
 */
#include "app/document/environment_export.hpp"

#include "foundation/files/paths.hpp"
#include "job/file/environment_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

namespace kv {

ENV_GERBER_FORMAT EnvironmentExportFormat() {
    const CAM_SETTINGS& settings = CamSettings();
    // Only the value 1 picks the export block, whose first three bytes are mode, integers and
    // decimals.
    if (settings.Get(settings::kEnvExportFormatSource) == 1) {
        const auto bytes = settings.Block(settings::kGerberExportFormat);
        return {bytes[0], bytes[1], bytes[2]};
    }
    return {settings.Get(settings::kGerberImportMode),
            settings.Get(settings::kGerberImportIntegers),
            settings.Get(settings::kGerberImportDecimals)};
}

bool ExportEnvironmentFile(const std::string& path, int version) {
    const std::string folder = GetCurrentFolder(true);
    return SaveEnvironmentFile(std::string(PathRelativeToFolder(path, folder)), version,
                               EnvironmentExportFormat());
}

} // namespace kv
