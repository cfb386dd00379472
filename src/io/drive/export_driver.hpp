#pragma once

#include "camcommon/output_format.hpp"
#include "geometry/primitives/point.hpp"
#include "io/drive/export_kinds.hpp"
#include "io/drive/export_options.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/nc/nc_export_settings.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kv {

class CAM_SETTINGS;
class Job;

// One export run.
struct EXPORT_REQUEST {
    ExportKind kind = kExportGerberExtended;
    // The chosen folder: every file of a layer-by-layer export goes there,
    // and a relative combined name is taken inside it.
    std::string folder;
    // Every layer into this one file; empty: a file for each layer name.
    std::string fileName;
    // The layers to export, ascending.
    std::vector<int> layers;
    // Subtracted from every coordinate (the cursor location, or 0, 0).
    lPOINT origin{0, 0};
    // No closing status text.
    bool quiet = false;
    // Existing files are replaced without the overwrite question.
    bool overwrite = false;
    // Formats in place of the settings' (tools and tests).
    std::optional<GERBER_FORMAT> gerberFormat;
    std::optional<NC_FORMAT> ncFormat;
    std::optional<NC_EXPORT_SETTINGS> ncSettings;
    std::optional<bool> drillLayersAsNC;
};

// The export driver: warning 11 for hidden element kinds, macro statement 10,
// then the layers grouped into files by their names (compared without case,
// warning 78 when several share one) and each file written through the
// output protocol by its writer: Gerber (kinds 0-3), NC programs for drill
// and rout layers (kind 4, and in Gerber exports when the settings say so;
// XNC files in a GERBER Extended V2 export with Excellon), followed by the
// Gerber job file after a V2 export of a file per layer. A layer-by-layer
// file is named by the layer name's safe file-name part inside the folder.
// The first failing file ends the run (errors 56, 85, 92, 160, 190); files
// written before it stay. The paths written are appended in order. What the
// NC writer changes in the settings' NC format goes back into their live
// block (StoreNCWriterChanges) unless the request brings its own format.
bool ExportLayers(Job& job, CAM_SETTINGS& settings, const EXPORT_OPTIONS& options,
                  const EXPORT_REQUEST& request, std::vector<std::string>& written);

// The job's file-name part without its extension ("job" for a new job): the
// name of the Gerber job file and of a zip file not named.
std::string ExportJobFileStem();

// Each layer of the current job that holds data as its own GERBER Extended
// (with x2 V2, and a Gerber job file) file in the folder, in
// DatabaseGerberFormat, drill layers as Gerber too, existing files replaced,
// quietly: the run of tools and tests.
EXPORT_REQUEST DatabaseGerberRequest(const std::string& folder, bool x2);
// That run of the job.
bool ExportGerberLayers(Job& job, const std::string& folder, bool x2,
                        std::vector<std::string>& written);

} // namespace kv
