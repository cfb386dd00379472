/*
 * Exports the layers into a temporary folder and packs that folder into one zip file. The target
 * name and the overwrite question are settled first, so a wrong name or a refusal ends the run
 * before any layer is written.
 */
#include "io/drive/zip_export.hpp"

#include "foundation/files/paths.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "io/export/export_file.hpp"
#include "io/export/zip_folder.hpp"

#include <string>
#include <vector>

namespace kv {

bool ExportLayersToZip(Job& job, CAM_SETTINGS& settings, const EXPORT_OPTIONS& options,
                       const EXPORT_REQUEST& request, const std::string& zipPath) {
    const std::string target =
        zipPath.empty() ? request.folder + "/" + ExportJobFileStem() + ".zip" : zipPath;
    if (!HasExtension(target, "zip")) {
        ReportError(kErrMessageText,
                    FormatString("Please enter a zip file name. Got \"%s\"", target));
        return false;
    }
    EXPORT_RUN run;
    run.SetOverwriteConfirmed(request.overwrite);
    if (!run.ConfirmOverwrite(target)) {
        return false;
    }
    const CTempFolder zipped("zipped");
    if (zipped.Path().empty()) {
        return false;
    }
    // Works on a copy, so the caller's request keeps its folder and its own quiet flag for the
    // status text below. Clearing fileName forces a file per layer name even if a combined name
    // was given.
    EXPORT_REQUEST each = request;
    each.folder = zipped.Path();
    each.fileName.clear();
    each.quiet = true;
    each.overwrite = true;
    std::vector<std::string> written;
    if (!ExportLayers(job, settings, options, each, written) || !ZipFolder(zipped.Path(), target)) {
        return false;
    }
    if (!request.quiet) {
        SetStatusText(FormatString("Wrote file %s", target));
    }
    return true;
}

} // namespace kv
