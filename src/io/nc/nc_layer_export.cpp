#include "io/nc/nc_layer_export.hpp"

#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/format.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/read/gerber_format.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <algorithm>
#include <set>

namespace kv {

namespace {

// Left digits of the database format; an explicit decimal point is not
// limited by them.
constexpr std::uint8_t kDatabaseLeftDigits = 4;

bool WriteNCFile(NC_FORMAT& format, const NC_EXPORT_SETTINGS& settings, EXPORT_RUN& run,
                 const std::string& path, int layer) {
    EXPORT_FILE file;
    bool done = false;
    RunGuarded([&] {
        if (!file.OpenExportFile(run, path, settings.coding)) {
            return;
        }
        SET_OF_SMALL_INTS layers;
        layers.Set(layer, true);
        if (WriteNCLayer(format, settings, file.Channel(), path, layers)) {
            done = file.FinishExportFile();
        }
    });
    return done;
}

} // namespace

NC_FORMAT DatabaseNCFormat() {
    NC_FORMAT format;
    format.zeroFlags = NC_FORMAT::kToolTable | NC_FORMAT::kUnitLine | NC_FORMAT::kDecimalPoint;
    const bool metric = MetricDatabase();
    format.positionFlags =
        static_cast<std::uint8_t>(OUTPUT_FORMAT::kAbsolute | (metric ? OUTPUT_FORMAT::kMetric : 0));
    format.leftDigits = kDatabaseLeftDigits;
    format.rightDigits = static_cast<std::uint8_t>(
        CoordinateDecimals({static_cast<std::uint8_t>(metric ? kCoordMetric : 0), 0, 0}));
    return format;
}

NC_FORMAT NCFormatOfSettings(const CAM_SETTINGS& settings) {
    const std::span<const std::uint8_t> block = settings.Block(settings::kDrillExportFormat);
    NC_FORMAT format;
    format.dialect = block[0];
    format.zeroFlags = block[1];
    format.positionFlags = block[2];
    format.leftDigits = block[3];
    format.rightDigits = block[4];
    return format;
}

NC_EXPORT_SETTINGS NCExportSettingsOf(const CAM_SETTINGS& settings) {
    NC_EXPORT_SETTINGS out;
    out.coding = static_cast<CharacterCoding>(settings.Get(settings::kExportCoding) & 0xFF);
    out.routOptions = settings.Get(settings::kRoutExportOptions);
    return out;
}

bool ExportNCLayers(Job& job, const std::string& folder, NC_FORMAT format,
                    const NC_EXPORT_SETTINGS& settings, std::vector<std::string>& written) {
    const CurrentJobScope jobScope(job);
    const CWarningsScope warnings;
    EXPORT_RUN run;
    run.SetOverwriteConfirmed(true);
    std::set<std::string> names;
    bool allWritten = true;
    for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
        if (!LayerHasData(layer) || !IsDrillOrRoutLayer(layer)) {
            continue;
        }
        std::string name = SafeLayerFileName(LayerDesc(layer).name, layer);
        if (!names.insert(name).second) {
            name = FormatString("%s.%d", name, layer);
            names.insert(name);
        }
        const std::string path = folder + "/" + name;
        const bool done = WriteNCFile(format, settings, run, path, layer);
        if (done) {
            written.push_back(path);
        }
        allWritten = allWritten && done;
    }
    return allWritten;
}

} // namespace kv
