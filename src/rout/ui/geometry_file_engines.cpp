/*
 * Fills three of the document's engine hooks with geometry reading, geometry writing and the
 * record line of the picked element, so that callers reach them through the shared engines table.
 */
#include "rout/ui/geometry_file_engines.hpp"

#include "app/document/module_engines.hpp"
#include "board/job.hpp"
#include "rout/geometry_file.hpp"
#include "rout/geometry_record_line.hpp"
#include "view/selection/selection_job_state.hpp"

#include <filesystem>
#include <system_error>

namespace kv {

void InstallGeometryFileEngines() {
    MODULE_ENGINES& engines = ModuleEngines();
    engines.readGeometryFile = [](const std::string& path) { return ImportGeometryFiles({path}); };
    engines.writeGeometryFile = [](const std::string& path, const std::string& layers) {
        // With an error code, current_path returns an empty path on failure instead of throwing.
        std::error_code error;
        const std::string folder = std::filesystem::current_path(error).string();
        return ExportGeometry(path, layers, folder, true);
    };
    engines.pickedElementGeometryRecord = [] {
        return GeometryRecordLine(view::PickedElement(CurrentJob()));
    };
}

} // namespace kv
