/*
 * Exports the board layer by layer, each to its own Gerber file, all within one EXPORT_RUN and
 * with one format taken from the database. A layer that fails does not stop the loop; it only
 * turns the final result false.
 */
#include "io/gerber/gerber_layer_export.hpp"

#include "board/board_database.hpp"
#include "board/layer_descriptors.hpp"
#include "board/layer_sets.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/format.hpp"
#include "io/export_file.hpp"
#include "io/gerber/gerber_writer.hpp"
#include "job/unit_system.hpp"

#include <algorithm>
#include <set>

namespace kv {

GERBER_FORMAT DatabaseGerberFormat() {
    const SETTINGS_NUMBER_FORMAT number = DefaultGerberFormat(MetricDatabase());
    GERBER_FORMAT format;
    format.coordinateFlags = number.flags;
    format.integerDigits = number.integers;
    // Capped, as the database format may have more decimals than the Gerber writer's limit.
    format.decimalDigits = std::min(number.decimals, kMostGerberDecimals);
    format.stepRepeatCodes = true;
    format.dialect = kGerberExtended;
    return format;
}

bool ExportGerberLayers(const std::string& folder, std::vector<std::string>& written) {
    GERBER_FORMAT format = DatabaseGerberFormat();
    EXPORT_RUN run;
    run.SetOverwriteConfirmed(true);
    std::set<std::string> names;
    bool allWritten = true;
    for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
        if (!LayerHasData(layer)) {
            continue;
        }
        std::string name = SafeLayerFileName(LayerDesc(layer).name, layer);
        // Layers 3 and 7 both named "top" become "top" and "top.7"; the new name is entered as
        // well, so later layers are compared with it.
        if (!names.insert(name).second) {
            name = FormatString("%s.%d", name, layer);
            names.insert(name);
        }
        const std::string path = folder + "/" + name;
        EXPORT_FILE file;
        // Becomes true only through FinishExportFile, so an early return or an error leaves the
        // path out of written.
        bool done = false;
        RunGuarded([&] {
            GERBER_WRITER writer(format, file.Channel());
            writer.SetFileName(path);
            // The coding is checked first, so a refusal there comes before the target is opened.
            if (!writer.CheckCharacterCoding() || !file.OpenExportFile(run, path, format.coding)) {
                return;
            }
            writer.WriteGerberHeader({layer});
            writer.WriteGerberLayers({layer});
            writer.WriteGerberEnd();
            done = file.FinishExportFile();
        });
        if (done) {
            written.push_back(path);
        }
        allWritten = allWritten && done;
    }
    return allWritten;
}

} // namespace kv
