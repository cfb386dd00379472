#include "io/gerber/write/gerber_layer_export.hpp"

#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/format.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/gbrjob_writer.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/gerber/write/mda_writer.hpp"
#include "io/open/job_naming.hpp"
#include "io/text/text_channel.hpp"
#include "job/settings/unit_system.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

// The output flags the export driver sets for GERBER Extended V2.
constexpr std::uint8_t kV2OutputFlags = 0x36;

// The job's file-name part without its extension; "job" for a new job.
std::string JobFileStem() {
    std::string name = SafeLayerFileName(GetImportFileName(), 0);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name == "layer0" ? "job" : name;
}

// GERBER Extended V2 files end in ".gbr".
std::string DialectFileName(std::string name, GerberDialect dialect) {
    if (dialect == kGerberExtendedV2 && !HasExtension(name, "gbr")) {
        name += ".gbr";
    }
    return name;
}

// The export record of a dialect in the database's own number format: Basic
// GERBER cuts polygons with holes open and has no extended options; MDA
// Autoplot draws arcs.
GERBER_FORMAT DialectGerberFormat(GerberDialect dialect) {
    GERBER_FORMAT format = DatabaseGerberFormat(dialect == kGerberExtendedV2);
    if (dialect == kBasicGerber) {
        format.outputFlags |= kOutCutInHoles;
        format.negativePolarity = 0;
        format.thermalPrimitive = false;
        format.stepRepeatCodes = false;
        format.timeStamp = false;
        format.layerName = false;
        format.shapesAsOutline = false;
    } else if (dialect == kMdaAutoplot) {
        format.outputFlags &= static_cast<std::uint8_t>(~kOutNoArcMode);
    }
    format.dialect = dialect;
    return format;
}

// The file's header by dialect: none for Basic GERBER. Returns false after an
// MDA header error; the MDA header may take a merged layer out of layers.
bool WriteDialectHeader(GERBER_WRITER& writer, const GERBER_FORMAT& format, TEXT_CHANNEL& channel,
                        std::vector<int>& layers) {
    switch (format.dialect) {
    case kBasicGerber:
        return true;
    case kMdaAutoplot: {
        WriteOutputByHeader(channel, "*G04 %s*");
        MDA_WRITER mda(writer, channel, MdaOptions());
        return mda.WriteMDAAutoplot(layers, MdaFormatWord(format), MDA_JOB_PLACE{});
    }
    default:
        writer.WriteGerberHeader(layers);
        return true;
    }
}

// The layers into one file; false, leaving no partial file, after an error.
bool WriteGerberFile(Job& job, GERBER_FORMAT& format, EXPORT_RUN& run, const std::string& path,
                     std::vector<int> layers) {
    EXPORT_FILE file;
    bool done = false;
    RunGuarded([&] {
        GERBER_WRITER writer(job, format, file.Channel());
        writer.SetFileName(path);
        if (!writer.CheckCharacterCoding() || !file.OpenExportFile(run, path, format.coding) ||
            !WriteDialectHeader(writer, format, file.Channel(), layers)) {
            return;
        }
        writer.WriteGerberLayers(layers);
        writer.WriteGerberEnd();
        done = file.FinishExportFile();
    });
    return done;
}

} // namespace

GERBER_FORMAT DatabaseGerberFormat(bool x2) {
    const SETTINGS_NUMBER_FORMAT number = DefaultGerberFormat(MetricDatabase());
    GERBER_FORMAT format;
    format.coordinateFlags = number.flags;
    format.integerDigits = number.integers;
    format.decimalDigits = std::min(number.decimals, kMostGerberDecimals);
    format.stepRepeatCodes = true;
    format.dialect = x2 ? kGerberExtendedV2 : kGerberExtended;
    if (x2) {
        format.outputFlags = kV2OutputFlags;
    }
    return format;
}

bool ExportGerberLayers(Job& job, const std::string& folder, bool x2,
                        std::vector<std::string>& written) {
    const CurrentJobScope jobScope(job);
    GERBER_FORMAT format = DatabaseGerberFormat(x2);
    EXPORT_RUN run;
    run.SetOverwriteConfirmed(true);
    std::set<std::string> names;
    std::map<int, std::string> files;
    bool allWritten = true;
    for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
        if (!LayerHasData(layer)) {
            continue;
        }
        std::string name = SafeLayerFileName(LayerDesc(layer).name, layer);
        if (!names.insert(name).second) {
            name = FormatString("%s.%d", name, layer);
            names.insert(name);
        }
        const std::string path = folder + "/" + name;
        const bool done = WriteGerberFile(job, format, run, path, {layer});
        if (done) {
            written.push_back(path);
            files.emplace(layer, name);
        }
        allWritten = allWritten && done;
    }
    if (x2 && !files.empty()) {
        const std::string jobPath = folder + "/" + JobFileStem() + ".gbrjob";
        bool done = false;
        RunGuarded([&] { done = WriteGerberJobFile(run, jobPath, files); });
        if (done) {
            written.push_back(jobPath);
        }
        allWritten = allWritten && done;
    }
    return allWritten;
}

bool ExportGerberLayerList(Job& job, const std::vector<int>& layers, const std::string& fileName,
                           GerberDialect dialect) {
    if (dialect == kCutterCode) {
        return false;
    }
    const CurrentJobScope jobScope(job);
    GERBER_FORMAT format = DialectGerberFormat(dialect);
    EXPORT_RUN run;
    run.SetOverwriteConfirmed(true);
    if (!fileName.empty()) {
        return WriteGerberFile(job, format, run, DialectFileName(fileName, dialect), layers);
    }
    std::set<std::string> names;
    std::map<int, std::string> files;
    for (const int layer : layers) {
        std::string name = SafeLayerFileName(LayerDesc(layer).name, layer);
        if (!names.insert(name).second) {
            name = FormatString("%s.%d", name, layer);
            names.insert(name);
        }
        name = DialectFileName(name, dialect);
        if (!WriteGerberFile(job, format, run, GetCurrentFolder(true) + name, {layer})) {
            return false;
        }
        files.emplace(layer, name);
    }
    if (dialect != kGerberExtendedV2 || files.empty()) {
        return true;
    }
    bool done = false;
    RunGuarded([&] {
        done = WriteGerberJobFile(run, GetCurrentFolder(true) + JobFileStem() + ".gbrjob", files);
    });
    return done;
}

} // namespace kv
