/*
 * Prepares the formats and settings of an NC export and runs the writing of one program file. A
 * caller takes a format from DatabaseNCFormat or NCFormatOfSettings and passes it to
 * WriteNCProgramFile, where the writer may change it. StoreNCWriterChanges then carries the left
 * digits and the Sieb & Meyer version of that same format back to the settings.
 */
#include "io/nc/nc_layer_export.hpp"

#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/read/gerber_format.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

namespace kv {

namespace {

// Left digits of the database format; an explicit decimal point is not
// limited by them.
constexpr std::uint8_t kDatabaseLeftDigits = 4;

} // namespace

NC_FORMAT DatabaseNCFormat() {
    NC_FORMAT format;
    format.zeroFlags = NC_FORMAT::kToolTable | NC_FORMAT::kUnitLine | NC_FORMAT::kDecimalPoint;
    const bool metric = MetricDatabase();
    format.positionFlags =
        static_cast<std::uint8_t>(OUTPUT_FORMAT::kAbsolute | (metric ? OUTPUT_FORMAT::kMetric : 0));
    format.leftDigits = kDatabaseLeftDigits;
    // CoordinateDecimals gets only the unit flag; both digit counts go in as zero.
    format.rightDigits = static_cast<std::uint8_t>(
        CoordinateDecimals({static_cast<std::uint8_t>(metric ? kCoordMetric : 0), 0, 0}));
    return format;
}

NC_FORMAT NCFormatOfSettings(const CAM_SETTINGS& settings) {
    // FromBytes reads the block as raw bytes, so the record and the settings field must keep the
    // same size.
    static_assert(NC_FORMAT::kSize == kNcExportFormatSize);
    return NC_FORMAT::FromBytes(settings.NcExportFormat());
}

NC_EXPORT_SETTINGS NCExportSettingsOf(const CAM_SETTINGS& settings) {
    NC_EXPORT_SETTINGS out;
    out.coding = static_cast<CharacterCoding>(settings.Get(settings::kExportCoding) & 0xFF);
    out.routOptions = settings.Get(settings::kRoutExportOptions);
    out.routSagitta = settings.Get(settings::kRoutSagitta);
    return out;
}

void StoreNCWriterChanges(const NC_FORMAT& written, CAM_SETTINGS& settings) {
    // Starts from the live block, so that copying all its bytes back changes only the two fields
    // set here.
    NC_FORMAT live = NCFormatOfSettings(settings);
    live.leftDigits = written.leftDigits;
    live.siebMeyerVersion = written.siebMeyerVersion;
    std::ranges::copy(live.ToBytes(), settings.NcExportFormat().begin());
}

bool WriteNCProgramFile(NC_FORMAT& format, const NC_EXPORT_SETTINGS& settings, EXPORT_RUN& run,
                        const std::string& path, const SET_OF_SMALL_INTS& layers, lPOINT origin) {
    EXPORT_FILE file;
    // Stays false when the file does not open, the writer fails or an exception ends the guarded
    // block.
    bool done = false;
    RunGuarded([&] {
        if (!file.OpenExportFile(run, path, settings.coding)) {
            return;
        }
        NC_WRITER writer(format, settings, file.Channel());
        writer.Formatter().SetOrigin(origin);
        if (writer.WriteNCLayer(path, layers)) {
            // The file is finished only after the whole layer was written.
            done = file.FinishExportFile();
        }
    });
    return done;
}

} // namespace kv
