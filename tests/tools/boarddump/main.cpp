// boarddump: opens files as the program does and prints a stable dump of the
// job, so that readers and writers are tested on real files. See Usage().

#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"
#include "io/drive/export_driver.hpp"
#include "io/drive/export_options.hpp"
#include "io/drive/zip_export.hpp"
#include "io/dxf/dxf_export.hpp"
#include "io/export/export_file.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_run.hpp"
#include "io/import/install_file_importers.hpp"
#include "io/import/install_readers.hpp"
#include "io/ipc2581/ipc2581_import.hpp"
#include "io/nc/nc_layer_export.hpp"
#include "io/nc/xnc_writer.hpp"
#include "io/odb/odb_export.hpp"
#include "io/open/folder_import.hpp"
#include "io/open/guessed_import.hpp"
#include "io/open/job_file_importers.hpp"
#include "io/open/job_naming.hpp"
#include "io/open/open_file.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_table_install.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_apply.hpp"
#include "job/settings/settings_file.hpp"
#include "job/settings/settings_services.hpp"
#include "job_dump.hpp"
#include "platform/recording/recording_platform.hpp"

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Exit statuses as promised at the end of kUsage. kSomeFailed also covers a job file that does not
// load and a save or export that fails; kUsageError also covers a settings file that cannot be
// read.
constexpr int kAllImported = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

// Display-units codes.
constexpr std::int8_t kInchUnits = 0;
// SetUpJob takes a display code of 2 or more as metric, so this one makes a metric database and 0
// an inch one.
constexpr std::int8_t kMmUnits = 3;
// Autotranscode in the Gerber auto features.
constexpr std::uint8_t kAutotranscodeBit = 0x08;
// Keep all flashes in the Gerber interpretation flags.
constexpr std::uint8_t kKeepAllFlashesBit = 0x20;

const char* const kUsage =
    "usage: boarddump [options] FILE...\n"
    "\n"
    "Opens each FILE by its content into the job, as File Open does (before\n"
    "each further file the layer after the highest layer holding data becomes\n"
    "current), in Batch mode with messages off: every question takes its\n"
    "default answer. Starts from the factory settings. A FILE that is a folder\n"
    "is imported as a folder: each of its files into the next empty layer.\n"
    "No transcode report is written beside the files.\n"
    "\n"
    "options:\n"
    "  --settings FILE      start from the settings file FILE\n"
    "  --units inch|mm      unit system of the empty job\n"
    "  --resolution 100|1000  resolution factor of the empty job\n"
    "  --no-autotranscode   imported D-codes are not transcoded\n"
    "  --keep-all-flashes   Gerber flashes repeated at one point are all kept\n"
    "  --import             open each FILE as a folder import does: by its\n"
    "                       guess into the current layer (also the Wessel NC\n"
    "                       files that File Open refuses)\n"
    "  --as-nc              read each FILE as an NC drill or rout file in the\n"
    "                       settings' NC format, not fixed by the guess\n"
    "  --fresh-job          each FILE into a fresh job of its own, dumped\n"
    "                       alone: the output below once per FILE\n"
    "  --load-job FILE      load the job file FILE into the empty job first,\n"
    "                       not interactive (FILE... may then be left out)\n"
    "  --save-job FILE      after every FILE, save the whole job to FILE as\n"
    "                       Save As does\n"
    "  --elements           also print one line per element\n"
    "  --export-gerber DIR  after the dump, each layer holding data as GERBER\n"
    "                       Extended into DIR, named by its layer name\n"
    "  --export-zip FILE    after the dump, the files --export-gerber writes\n"
    "                       into the one zip file FILE (ending in .zip)\n"
    "  --export-odb FILE    after the dump, every layer holding data as the\n"
    "                       ODB++ archive FILE (.tgz)\n"
    "  --keep-neutral DIR   with --export-odb: the neutral folder it wrote\n"
    "                       copied into DIR\n"
    "  --x2                 with --export-gerber or --export-zip: GERBER\n"
    "                       Extended V2 (X2 attributes) and a Gerber job file\n"
    "                       named after the job\n"
    "  --export-nc DIR      after the dump, each drill or rout layer holding\n"
    "                       data as an NC program into DIR, named by its\n"
    "                       layer name: Excellon with tool table and unit line,\n"
    "                       decimal point, in the database's unit and digits;\n"
    "                       a No to a question writes no file\n"
    "  --nc-dialect excellon|wessel|sieb-meyer\n"
    "  --nc-zeros leading|trailing|all|point   which zeros are left out, all\n"
    "                       digits, or an explicit decimal point\n"
    "  --nc-digits L.R      left and right digits\n"
    "  --nc-units inch|mm   output unit\n"
    "  --nc-incremental     incremental coordinates\n"
    "  --nc-step-repeat     step-and-repeat codes (with R repeat blocks)\n"
    "  --nc-no-r-blocks     with --nc-step-repeat: every copy as its own line\n"
    "  --nc-format1         Excellon Format 1 codes\n"
    "  --nc-coding ascii|ebcdic|eia   character coding of the programs\n"
    "  --nc-settings        the settings' own NC export block, rout options\n"
    "                       and coding, in place of all the above\n"
    "  --export-xnc DIR     after the dump, the visible drill and rout layers as\n"
    "                       XNC into DIR, one file per hole class, named after\n"
    "                       the job's import file name\n"
    "  --export-dxf FILE    after the dump, every layer holding data into the\n"
    "                       one DXF file FILE, element by element, in the\n"
    "                       database's unit\n"
    "  --export-dxf-polygons FILE   the same as the outline polygons of the\n"
    "                       layers' elements\n"
    "  --ipc-step NAME      an IPC-2581 file's step NAME is imported without\n"
    "                       asking\n"
    "  --help               this text\n"
    "\n"
    "Output, in this order:\n"
    "  load-job <FILE> result <loaded|failed>   (with --load-job)\n"
    "  units <inch|mm> resolution <100|1000>\n"
    "  per FILE:\n"
    "    file <FILE as given>\n"
    "      guess kind <n> zeros <n> digits <i>.<d> <inch|mm> <absolute|incremental>\n"
    "        certain <0|1>   (or: guess none)\n"
    "      result <imported|failed>\n"
    "  per layer holding data or not at its defaults, ascending:\n"
    "    layer <n>: name \"<name>\" type <t> <positive|negative> board-layer <b>\n"
    "      extent <minx> <miny> <maxx> <maxy>   (database units)\n"
    "      nets <elements carrying a net>   (when there are some)\n"
    "      per tool of its flashes, draws, arcs and paths:\n"
    "        tool T<n>: hits <n> slots <n> circles <n> texts <n> paths <n>\n"
    "      per routing path: path T<n> precedence <p> <CCW|CW|Open>\n"
    "        compensation <None|Left|Right> vertices <n> lead <kind> extent <box>\n"
    "      per property name: property \"<name>\" <elements carrying it>\n"
    "    per polarity level: level <s>: <kind> <count>...\n"
    "      per D-code of its flashes, draws and arcs:\n"
    "        D<n>: flashes <n> draws <n> arcs <n>\n"
    "  per tool defined or used: tool T<n> diameter <d> type <name> params\n"
    "    <speed feed retract rout-feed depth hits units>\n"
    "  per D-code: D<n> <shape letter> x <x> y <y> rotation <r> uses <flashes>\n"
    "    <draws> <arcs>\n"
    "  per net name: net <n> \"<name>\"\n"
    "  per package of the job: package <i> \"<name>\" pins <n> part \"<number>\"\n"
    "  per component, by layer: component \"<refdes>\" package <i> at <x> <y>\n"
    "    angle <a> <mirrored|unmirrored> layer <n>\n"
    "  with --elements, sorted: element <kind, D-code, geometry, net,\n"
    "    properties, layer/level>\n"
    "  save-job <FILE> result <saved|failed>   (with --save-job)\n"
    "  exported <FILE>   (per file written by --export-gerber, --export-zip,\n"
    "                     --export-odb,\n"
    "                     --export-nc, --export-dxf or --export-dxf-polygons)\n"
    "  status <status text>\n"
    "  messages: then each error, warning and message met, in order, one per\n"
    "    line (line feeds shown as \\n), the working folder left out of paths\n"
    "\n"
    "Exit status: 0 every file imported, 1 otherwise (the dump is printed), 2\n"
    "usage error.\n";

// The command line after parsing. An empty optional means the option was not given, so the
// settings or the database's NC format decide. An empty path means that its step is not run.
struct OPTIONS {
    std::string settingsFile;
    std::optional<bool> metric;
    std::optional<int> resolution;
    bool noAutotranscode = false;
    bool keepAllFlashes = false;
    bool freshJob = false;
    bool guessedImport = false;
    bool asNC = false;
    bool elements = false;
    bool x2 = false;
    std::string loadJob;
    std::string ipcStep;
    std::string saveJob;
    std::string exportFolder;
    std::string exportZip;
    std::string exportOdb;
    std::string keepNeutral;
    std::string ncFolder;
    // Changes to the database NC format, each when given.
    std::optional<std::uint8_t> ncDialect;
    // One of the four words of --nc-zeros once parsing has succeeded; ExportNCFormat compares it
    // as text.
    std::optional<std::string> ncZeros;
    std::optional<std::pair<int, int>> ncDigits;
    std::optional<bool> ncMetric;
    bool ncIncremental = false;
    bool ncStepRepeat = false;
    bool ncNoRBlocks = false;
    bool ncFormat1 = false;
    std::optional<CharacterCoding> ncCoding;
    bool ncSettings = false;
    std::string xncFolder;
    std::string dxfFile;
    bool dxfPolygons = false;
    std::vector<std::string> files;
};

// "L.R" with digits of 0 to 9 each.
std::optional<std::pair<int, int>> ParseDigits(std::string_view value) {
    // The length is tested first, which makes the three index accesses valid. "2.4" gives {2, 4};
    // "10.4" and "2." are refused for their length.
    if (value.size() != 3 || value[1] != '.' || value[0] < '0' || value[0] > '9' ||
        value[2] < '0' || value[2] > '9') {
        return std::nullopt;
    }
    return std::pair{value[0] - '0', value[2] - '0'};
}

// The NC options that take a value; false for a value they do not know.
bool ParseNCOption(std::string_view name, std::string_view value, OPTIONS& options) {
    // The branches store the value and report whether it was known. On false ParseArguments
    // returns nothing, so a wrong value left in options goes no further.
    if (name == "nc-dialect") {
        const std::map<std::string_view, std::uint8_t> dialects = {
            {"excellon", NC_FORMAT::kDialectExcellon},
            {"wessel", NC_FORMAT::kDialectWessel},
            {"sieb-meyer", NC_FORMAT::kDialectSiebMeyer}};
        const auto found = dialects.find(value);
        options.ncDialect =
            found == dialects.end() ? std::nullopt : std::optional<std::uint8_t>(found->second);
        return options.ncDialect.has_value();
    }
    if (name == "nc-zeros") {
        options.ncZeros = std::string(value);
        return value == "leading" || value == "trailing" || value == "all" || value == "point";
    }
    if (name == "nc-digits") {
        options.ncDigits = ParseDigits(value);
        return options.ncDigits.has_value();
    }
    if (name == "nc-units") {
        options.ncMetric = value == "mm";
        return value == "mm" || value == "inch";
    }
    if (name == "nc-coding") {
        const std::map<std::string_view, CharacterCoding> codings = {
            {"ascii", kCodingAscii}, {"ebcdic", kCodingEbcdic}, {"eia", kCodingEia}};
        const auto found = codings.find(value);
        options.ncCoding =
            found == codings.end() ? std::nullopt : std::optional<CharacterCoding>(found->second);
        return options.ncCoding.has_value();
    }
    // Reached by a name that begins with "nc-" but is none of the above, which makes it a usage
    // error.
    return false;
}

// The NC format of --export-nc: the database's own, with the options' changes.
NC_FORMAT ExportNCFormat(const OPTIONS& options) {
    // The single NC options are still parsed but have no effect on the format here.
    if (options.ncSettings) {
        return NCFormatOfSettings(CamSettings());
    }
    NC_FORMAT format = DatabaseNCFormat();
    format.dialect = options.ncDialect.value_or(format.dialect);
    // The old zero style is cleared completely before the new one is set, so that two styles
    // cannot be in force together. "trailing" needs no branch: it is the state with all three bits
    // clear.
    if (options.ncZeros) {
        format.zeroFlags &=
            static_cast<std::uint8_t>(~(NC_FORMAT::kAllDigits | NC_FORMAT::kDecimalPoint));
        format.positionFlags &= static_cast<std::uint8_t>(~OUTPUT_FORMAT::kLeadingOmitted);
        if (*options.ncZeros == "leading") {
            format.positionFlags |= OUTPUT_FORMAT::kLeadingOmitted;
        } else if (*options.ncZeros == "all") {
            format.zeroFlags |= NC_FORMAT::kAllDigits;
        } else if (*options.ncZeros == "point") {
            format.zeroFlags |= NC_FORMAT::kDecimalPoint;
        }
    }
    if (options.ncDigits) {
        format.leftDigits = static_cast<std::uint8_t>(options.ncDigits->first);
        format.rightDigits = static_cast<std::uint8_t>(options.ncDigits->second);
    }
    // Cleared and then set, because the option can go both ways: "inch" has to remove a metric bit
    // that the database's format carries.
    if (options.ncMetric) {
        format.positionFlags =
            static_cast<std::uint8_t>((format.positionFlags & ~OUTPUT_FORMAT::kMetric) |
                                      (*options.ncMetric ? OUTPUT_FORMAT::kMetric : 0));
    }
    // Works in one direction only; without the option the database's own choice of absolute or
    // incremental stays.
    if (options.ncIncremental) {
        format.positionFlags &= static_cast<std::uint8_t>(~OUTPUT_FORMAT::kAbsolute);
    }
    if (options.ncStepRepeat) {
        format.zeroFlags |= NC_FORMAT::kStepRepeatCodes;
    }
    if (options.ncNoRBlocks) {
        format.zeroFlags |= NC_FORMAT::kNoRepeatBlocks;
    }
    // Written in either case, unlike the flags above: without --nc-format1 the field becomes 0
    // whatever the database's format held.
    format.excellonFormat1 = options.ncFormat1 ? 1 : 0;
    return format;
}

// Starts from the settings' NC export block. Without --nc-settings the coding is replaced by the
// option's, or by ASCII when none is given, so the settings' coding has no say in the programs
// then.
NC_EXPORT_SETTINGS ExportNCSettings(const OPTIONS& options) {
    NC_EXPORT_SETTINGS settings = NCExportSettingsOf(CamSettings());
    if (!options.ncSettings) {
        settings.coding = options.ncCoding.value_or(kCodingAscii);
    }
    return settings;
}

// --export-dxf: the layers holding data into one DXF file, in the
// database's unit, without questions.
bool ExportDxfFile(const OPTIONS& options, std::vector<std::string>& written) {
    // The settings supply the remaining DXF options; path, unit and polygon mode are then
    // overwritten from the command line and the database.
    DXF_EXPORT_OPTIONS dxf = DxfExportOptionsFromSettings(CamSettings());
    dxf.path = options.dxfFile;
    dxf.units = MetricDatabase() ? kUnitsMm : kUnitsInch;
    dxf.asPolygons = options.dxfPolygons;
    std::vector<int> layers;
    for (int layer = 1; layer <= 255; ++layer) {
        if (LayerHasData(layer)) {
            layers.push_back(layer);
        }
    }
    EXPORT_RUN run;
    // Confirmed beforehand, so that an existing file at the path does not lead to a question.
    run.SetOverwriteConfirmed(true);
    return ExportDXF(run, layers, dxf, written);
}

// --export-nc: each drill or rout layer holding data as its own NC program.
bool ExportNCFolder(const OPTIONS& options, std::vector<std::string>& written) {
    EXPORT_REQUEST request;
    request.kind = kExportNC;
    request.folder = options.ncFolder;
    // Nobody is there to answer, so the export runs quietly and may replace programs from an
    // earlier run.
    request.quiet = true;
    request.overwrite = true;
    request.ncFormat = ExportNCFormat(options);
    request.ncSettings = ExportNCSettings(options);
    // In a job without data the highest used layer is 0, so the loop does not run and the request
    // carries no layers.
    for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
        if (LayerHasData(layer) && IsDrillOrRoutLayer(layer)) {
            request.layers.push_back(layer);
        }
    }
    return ExportLayers(CurrentJob(), CamSettings(), ExportOptions(), request, written);
}

// -x and --x alike.
std::string_view OptionName(std::string_view arg) {
    // "-x2" and "--x2" both give "x2". A file gives an empty name, and so does a lone "-", which
    // therefore counts as a file. "--" alone gives the name "-", which matches no option and ends
    // as a usage error.
    if (arg.size() > 1 && arg[0] == '-') {
        arg.remove_prefix(arg.size() > 2 && arg[1] == '-' ? 2 : 1);
        return arg;
    }
    return {};
}

// Appends one line per component of the chain and goes down into step-and-repeat blocks by calling
// itself. A component inside a block is listed once, not once per copy, with the position stored
// in its record.
void AddComponents(std::string& out, const REGION* chain, int layer) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        if (r->kind == kStepRepeat) {
            AddComponents(out, r->contents->chain, layer);
        } else if (r->kind == kComponent) {
            for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                const QXT::ComponentInfo& c = *static_cast<const COMPONENT_RECORD*>(e)->component;
                out += FormatString("component \"%s\" package %u at %d %d angle %g %s layer %d\n",
                                    c.refDesignator, c.packageId, c.center.x, c.center.y,
                                    c.ccwDegrees, c.mirrorX ? "mirrored" : "unmirrored", layer);
            }
        }
    }
}

// The job's packages and the component elements of every layer.
std::string PackagesAndComponentsText() {
    std::string out;
    const QXT::PackageList& packages = QXT::JobPackages();
    for (std::int32_t i = 0; i < packages.Count(); ++i) {
        // The index printed here is the number by which the component lines refer to their
        // package.
        out += FormatString("package %d \"%s\" pins %d part \"%s\"\n", i, packages[i].name,
                            static_cast<int>(packages[i].pins.size()),
                            packages[i].manufacturerPartNumber);
    }
    for (int layer = 1; layer <= 255; ++layer) {
        // Components are taken from the unselected bank.
        for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
             s = s->next) {
            AddComponents(out, s->chain, layer);
        }
    }
    return out;
}

// Reads the arguments from left to right; an empty result means a usage error. --help returns at
// once, before the check for files, so it works alone. A wrong argument ahead of it still wins,
// because parsing has then already stopped.
std::optional<OPTIONS> ParseArguments(int argc, char** argv, bool& help) {
    OPTIONS options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const std::string_view name = OptionName(arg);
        // An option that needs a value but stands last matches no branch below and falls through
        // to the usage error. The value is taken as it is, even when it begins with a dash:
        // "--save-job --elements" saves to a file named "--elements".
        const bool hasValue = i + 1 < argc;
        if (name.empty()) {
            options.files.emplace_back(arg);
        } else if (name == "help") {
            help = true;
            return options;
        } else if (name == "no-autotranscode") {
            options.noAutotranscode = true;
        } else if (name == "keep-all-flashes") {
            options.keepAllFlashes = true;
        } else if (name == "import") {
            options.guessedImport = true;
        } else if (name == "as-nc") {
            options.asNC = true;
        } else if (name == "fresh-job") {
            options.freshJob = true;
        } else if (name == "elements") {
            options.elements = true;
        } else if (name == "x2") {
            options.x2 = true;
        } else if (name == "nc-incremental") {
            options.ncIncremental = true;
        } else if (name == "nc-step-repeat") {
            options.ncStepRepeat = true;
        } else if (name == "nc-no-r-blocks") {
            options.ncNoRBlocks = true;
        } else if (name == "nc-format1") {
            options.ncFormat1 = true;
        } else if (name == "nc-settings") {
            options.ncSettings = true;
        } else if (name == "export-nc" && hasValue) {
            options.ncFolder = argv[++i];
        } else if (name.starts_with("nc-") && hasValue) {
            // The NC options without a value have to be matched before this branch. Otherwise
            // "--nc-incremental a.drl" would take the file name as the option's value and be
            // refused.
            if (!ParseNCOption(name, argv[++i], options)) {
                return std::nullopt;
            }
        } else if (name == "ipc-step" && hasValue) {
            options.ipcStep = argv[++i];
        } else if (name == "load-job" && hasValue) {
            options.loadJob = argv[++i];
        } else if (name == "save-job" && hasValue) {
            options.saveJob = argv[++i];
        } else if (name == "export-gerber" && hasValue) {
            options.exportFolder = argv[++i];
        } else if (name == "export-zip" && hasValue) {
            options.exportZip = argv[++i];
        } else if (name == "export-odb" && hasValue) {
            options.exportOdb = argv[++i];
        } else if (name == "keep-neutral" && hasValue) {
            options.keepNeutral = argv[++i];
        } else if (name == "export-xnc" && hasValue) {
            options.xncFolder = argv[++i];
        } else if ((name == "export-dxf" || name == "export-dxf-polygons") && hasValue) {
            // Both DXF options share one path and one mode, so when both are given the last one
            // decides and a single file is written.
            options.dxfFile = argv[++i];
            options.dxfPolygons = name == "export-dxf-polygons";
        } else if (name == "settings" && hasValue) {
            options.settingsFile = argv[++i];
        } else if (name == "units" && hasValue) {
            const std::string_view value = argv[++i];
            if (value != "inch" && value != "mm") {
                return std::nullopt;
            }
            options.metric = value == "mm";
        } else if (name == "resolution" && hasValue) {
            const std::string_view value = argv[++i];
            if (value != "100" && value != "1000") {
                return std::nullopt;
            }
            // Only two texts get this far, so no number has to be parsed.
            options.resolution = value == "100" ? 100 : 1000;
        } else {
            return std::nullopt;
        }
    }
    // A job file to load is enough by itself; with neither that nor a file there is nothing to
    // dump.
    if (options.files.empty() && options.loadJob.empty()) {
        return std::nullopt;
    }
    return options;
}

// The texts the program shows, in order; questions keep their default
// answers through the recording platform's boxes.
class MessageLog final : public kv::platform::IStatusBar, public kv::platform::IMessageBoxes {
public:
    explicit MessageLog(kv::platform::RecordingPlatform& platform) : platform_(platform) {}

    // Passes each text on to the recording platform and logs those of pane 1. An empty text, or
    // one that ends in "...", is passed on but kept out of the log.
    void SetPaneText(int pane, std::string_view text) override {
        platform_.statusBar.SetPaneText(pane, text);
        if (recording && pane == 1 && !text.empty() && !text.ends_with("...")) {
            lines.emplace_back(text);
        }
    }
    // The prefix tells box texts from status texts in the common list. The answer is the one the
    // recording platform gives.
    kv::platform::BoxAnswer Show(const kv::platform::BoxRequest& request) override {
        if (recording) {
            lines.push_back("box: " + request.text);
        }
        return platform_.boxes.Show(request);
    }
    void Beep(kv::platform::BoxIcon kind) override { platform_.boxes.Beep(kind); }
    // Passed on without a log line, so a choice leaves no trace among the messages of the dump.
    std::string Choose(const std::string& caption, const std::vector<std::string>& choices,
                       std::size_t preset) override {
        return platform_.boxes.Choose(caption, choices, preset);
    }

    // DumpFiles switches this off while it guesses a file's format. Texts are still passed on
    // during that time.
    bool recording = true;
    // Collects until DumpFiles has printed it and clears it.
    std::vector<std::string> lines;

private:
    // Not owned. The platform has to outlive the log, which is why Run declares it first.
    kv::platform::RecordingPlatform& platform_;
};

// Line feeds shown as "\n", the working folder left out (unless it is the
// root, whose "/" every path holds).
std::string Stable(std::string text, const std::string& folder) {
    // This also covers an empty folder: an empty search text is found at every position and
    // erasing it changes nothing, so the loop below would not end.
    const bool strip = folder.size() > 1;
    // The search goes on at the same position, because the erase has moved the following text
    // there. With the folder "/w/", "/w/a.drl to /w/b.drl" becomes "a.drl to b.drl".
    for (std::size_t at = text.find(folder); strip && at != std::string::npos;
         at = text.find(folder, at)) {
        text.erase(at, folder.size());
    }
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            // A line feed becomes two visible characters, which keeps each message on one line.
            // Carriage returns are dropped, so both styles of line end give the same text.
            out += "\\n";
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

std::string GuessText(const std::optional<FILE_GUESS>& guess) {
    if (!guess) {
        return "  guess none\n";
    }
    const NUMBER_FORMAT& format = guess->format;
    // The kind and the zeros mode are printed as the numbers of their enumerators, so renumbering
    // either changes the dump.
    return FormatString("  guess kind %d zeros %d digits %d.%d %s %s certain %d\n",
                        static_cast<int>(guess->kind), static_cast<int>(format.zeros),
                        format.integerDigits, format.decimalDigits, format.inches ? "inch" : "mm",
                        format.absolute ? "absolute" : "incremental", guess->formatCertain ? 1 : 0);
}

// Brings the settings and the units to the state the options ask for. The order matters: the
// settings file is read and validated, the options are laid over it, and only then is the record
// applied. The one failure is a settings file that cannot be read. With --fresh-job it runs again
// for each new job.
bool SetUpJob(const OPTIONS& options) {
    CAM_SETTINGS& settings = CamSettings();
    if (!options.settingsFile.empty() && !ReadSettingsFile(options.settingsFile, settings)) {
        std::fprintf(stderr, "boarddump: cannot read settings file '%s'\n",
                     options.settingsFile.c_str());
        return false;
    }
    // Also done when no settings file was named, on the settings as they stand.
    ValidateSettings(settings);
    if (options.resolution) {
        settings.Set(settings::kResolutionFactor, static_cast<std::int32_t>(*options.resolution));
    }
    if (options.metric) {
        settings.Set(settings::kDisplayUnits, *options.metric ? kMmUnits : kInchUnits);
    }
    // Here and below one bit is changed and the other flags of the byte are kept as the settings
    // have them.
    if (options.keepAllFlashes) {
        settings.Set(settings::kGerberInterpretation,
                     static_cast<std::uint8_t>(settings.Get(settings::kGerberInterpretation) |
                                               kKeepAllFlashesBit));
    }
    if (options.noAutotranscode) {
        settings.Set(settings::kGerberAutoFeatures,
                     static_cast<std::uint8_t>(settings.Get(settings::kGerberAutoFeatures) &
                                               ~kAutotranscodeBit));
    }
    ApplySettings(settings);
    // Without --units the display code decides: 0 and 1 give an inch database, 2 and above a
    // metric one. It comes after ApplySettings so that this choice is the one that stands.
    SetMetricDatabase(options.metric.value_or(settings.Get(settings::kDisplayUnits) >= 2));
    // Messages off, as the usage text promises; done last so that it holds whatever the applied
    // settings contain.
    SetMessageLevel(0);
    return true;
}

// The dump of the files read in turn into the current job (after the job file
// to load, before the one to save); false when one failed.
bool DumpFiles(const OPTIONS& options, const std::vector<std::string>& files, MessageLog& log,
               std::string& out) {
    // Taken once, before anything is loaded, and cut out of the exported paths, the status and the
    // messages below. Paths given on the command line for files and jobs are printed as they were
    // given.
    const std::string folder = GetCurrentFolder(true);
    bool allImported = true;
    if (!options.loadJob.empty()) {
        const bool loaded = LoadJobFile(CurrentJob(), options.loadJob, false);
        // A failed load is noted but does not end the run; the files are still read into the job
        // as it then is.
        allImported = loaded;
        out += "load-job " + options.loadJob + (loaded ? " result loaded\n" : " result failed\n");
    }
    // Printed after the load, so the line shows the units and resolution in force once the job
    // file has been read.
    out += FormatString("units %s resolution %d\n", MetricDatabase() ? "mm" : "inch",
                        ResolutionFactor());
    for (const std::string& file : files) {
        // In an empty job the first file goes to the layer that is already current. Afterwards,
        // with layer 4 the highest in use, the next file starts at 5. The layer is worked out
        // again for each file, as one file may fill several.
        if (HighestUsedLayer() != 0) {
            SetCurrentLayer(HighestUsedLayer() + 1);
        }
        // The dump's guess is the import's: the file is read once.
        ImportRequest request{.path = file};
        // Texts that come up while guessing are kept out of the log, which is meant to show those
        // of the import itself.
        log.recording = false;
        GuessImportBytes(request, LargestJobCoordinateMm());
        log.recording = true;
        // Copied now, because the request may be moved into the import below while the guess is
        // printed after it.
        const std::optional<FILE_GUESS> guess = request.guess;
        bool imported = false;
        // An import that is cut short leaves imported at false. The file is then reported as
        // failed and the loop goes on to the next one.
        RunGuarded([&options, &file, &request, &imported] {
            SeparatedList list;
            // The order of these tests is the precedence: a folder is imported as a folder even
            // with --as-nc or --import, and --as-nc wins over --import.
            if (IsDirectory(file)) {
                imported = ImportFolder(CurrentJob(), true, file, list);
            } else if (options.asNC) {
                imported = ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout,
                                            std::move(request), false);
            } else if (options.guessedImport) {
                // Gets the path and the current layer, not the request prepared above.
                imported = GuessAndImportFile(CurrentJob(), file, CurrentLayer());
            } else {
                imported = OpenAnyFile(CurrentJob(), std::move(request));
            }
        });
        allImported = allImported && imported;
        out += "file " + file + "\n" + GuessText(guess) +
               (imported ? "  result imported\n" : "  result failed\n");
    }
    // The dump is made before the save and the exports, so it shows the job as the loaded and
    // imported files left it.
    out += DumpJob(CurrentJob());
    out += PackagesAndComponentsText();
    if (options.elements) {
        out += DumpElements();
    }
    if (!options.saveJob.empty()) {
        const bool saved = SaveJobFileAll(CurrentJob(), options.saveJob);
        // The save has already run here, whatever allImported was, so a job with a failed import
        // is saved as well.
        allImported = allImported && saved;
        out += "save-job " + options.saveJob + (saved ? " result saved\n" : " result failed\n");
    }
    if (!options.exportFolder.empty()) {
        std::vector<std::string> written;
        // The export stands to the left of &&, so it runs even after an earlier failure; the other
        // way round it would be skipped. The list of written files is printed whatever the result.
        allImported = ExportGerberLayers(CurrentJob(), options.exportFolder, options.x2, written) &&
                      allImported;
        for (const std::string& path : written) {
            out += "exported " + Stable(path, folder) + "\n";
        }
    }
    if (!options.exportZip.empty()) {
        // Uses the same kind of Gerber request as a folder export, made out for the folder in
        // which the zip file lies.
        const bool zipped = ExportLayersToZip(
            CurrentJob(), CamSettings(), ExportOptions(),
            DatabaseGerberRequest(GetFolderPart(options.exportZip), options.x2), options.exportZip);
        allImported = zipped && allImported;
        // There is just one file to name here, so it is listed only when the export succeeded.
        if (zipped) {
            out += "exported " + Stable(options.exportZip, folder) + "\n";
        }
    }
    if (!options.exportOdb.empty()) {
        ODB_EXPORT_REQUEST request;
        request.path = options.exportOdb;
        for (int layer = 1; layer <= 255; ++layer) {
            // Every layer number is set explicitly, to true or false, so the set depends on the
            // data alone.
            request.layers.Set(layer, LayerHasData(layer));
        }
        // The archive's title is the job's import file name without its folder.
        request.texts.title = std::string(GetFileNamePart(GetImportFileName()));
        request.keepNeutral = options.keepNeutral;
        const bool exported = ExportOdbFile(CurrentJob(), request);
        allImported = exported && allImported;
        if (exported) {
            out += "exported " + Stable(options.exportOdb, folder) + "\n";
        }
    }
    if (!options.ncFolder.empty()) {
        std::vector<std::string> written;
        allImported = ExportNCFolder(options, written) && allImported;
        for (const std::string& path : written) {
            out += "exported " + Stable(path, folder) + "\n";
        }
    }
    if (!options.xncFolder.empty()) {
        std::vector<std::string> written;
        // ExportXNC returns its list of files and no success flag, so failure is taken from the
        // guard's result. When it is cut short the assignment does not happen and no file is
        // listed.
        const bool exported = RunGuarded([&options, &written] {
            written = ExportXNC(CurrentJob(), options.xncFolder,
                                std::string(GetFileNamePart(GetImportFileName())));
        });
        allImported = exported && allImported;
        for (const std::string& path : written) {
            out += "exported " + Stable(path, folder) + "\n";
        }
    }
    if (!options.dxfFile.empty()) {
        std::vector<std::string> written;
        allImported = ExportDxfFile(options, written) && allImported;
        for (const std::string& path : written) {
            out += "exported " + Stable(path, folder) + "\n";
        }
    }
    // Comes last so that the texts raised by saving and exporting are included too.
    out += "status " + Stable(StatusText(), folder) + "\nmessages:\n";
    for (const std::string& line : log.lines) {
        out += "  " + Stable(line, folder) + "\n";
    }
    // With --fresh-job the same log serves the next file, which would otherwise repeat these
    // lines.
    log.lines.clear();
    return allImported;
}

// Runs the whole job under a recording platform and turns the outcome into an exit status.
// Platform, log and scope are declared in this order because each refers to the one before; they
// go out of scope in reverse.
int Run(const OPTIONS& options) {
    kv::platform::RecordingPlatform platform;
    MessageLog log(platform);
    // The log fills two places, as it is both the status bar and the message boxes.
    const kv::platform::ScopedPlatform logged(
        kv::platform::Platform{&log, &log, nullptr, nullptr, nullptr, nullptr});
    // Done before either branch, so an unreadable settings file ends the run before any dump is
    // printed.
    if (!SetUpJob(options)) {
        return kUsageError;
    }
    std::string out;
    bool allImported = true;
    if (options.freshJob) {
        for (const std::string& file : options.files) {
            const JobScope fresh;
            // The job made by the scope above is new, so the options are applied again; each file
            // then starts from the same setup.
            SetUpJob(options);
            // DumpFiles stands first in the condition, so a failed file does not stop the ones
            // after it from being read.
            allImported = DumpFiles(options, {file}, log, out) && allImported;
            // Written as it goes, so that a crash shows the file it met.
            std::fputs(out.c_str(), stdout);
            std::fflush(stdout);
            // Without this the next round, and the final output below, would print this dump
            // again.
            out.clear();
        }
    } else {
        allImported = DumpFiles(options, options.files, log, out);
    }
    // Prints the whole dump of a shared job. After --fresh-job the text is already empty and
    // nothing is added.
    std::fputs(out.c_str(), stdout);
    return allImported ? kAllImported : kSomeFailed;
}

// The settings record's answers, except that transcoding reports nowhere:
// a dump must not write beside the files it reads.
class DumpSettings final : public RecordBoardSettings {
public:
    using RecordBoardSettings::RecordBoardSettings;
    int TranscodeReportMode() override { return 0; }
};

} // namespace

} // namespace kv

// Parses the arguments, installs the services, importers and readers, and then hands over to Run.
// The installing has to be finished by then, since Run sets up the job and opens files at once.
int main(int argc, char** argv) {
    bool help = false;
    const std::optional<kv::OPTIONS> options = kv::ParseArguments(argc, argv, help);
    // Tested before the options: --help returns a filled options value that may name no files, and
    // the run would otherwise go ahead with it.
    if (help) {
        std::fputs(kv::kUsage, stdout);
        return kv::kAllImported;
    }
    if (!options) {
        std::fputs(kv::kUsage, stderr);
        return kv::kUsageError;
    }
    kv::InstallEngineServices();
    kv::InstallSettingsServices();
    // Static because only its address is handed over on the next line, so the object has to last
    // as long as the program. It is set after InstallSettingsServices so that this object is the
    // one in force.
    static kv::DumpSettings settings(kv::CamSettings());
    kv::SetBoardSettingsServices(&settings);
    kv::InstallJobTableRecords();
    kv::InstallImportReaders();
    kv::InstallFileImporters();
    kv::InstallJobFileImporters();
    // Registered after the standard importers so that this one is in force for IPC-2581 files. The
    // lambda keeps its own copy of the step name and passes it with each import, which then need
    // not ask for a step.
    if (!options->ipcStep.empty()) {
        kv::RegisterFileImporter(kv::FileImporter::kIpc2581,
                                 [step = options->ipcStep](const std::string& path, int layer) {
                                     return kv::ImportIpc2581File(path, layer, {step});
                                 });
    }
    return kv::Run(*options);
}
