/*
 * Keeps the parameters of a CAMTEK output job: machine limits and choice lists come from an ini
 * file, the job's own values from scripts or a parameter file. CAMTEK_SETUP finds the paths
 * through the registry profile and builds the record once in Load, which has to succeed before
 * values are listed. Incoming items pass through SetCamtekParameter to SetValue, and
 * BuildCamtekParameterList writes them out under the same keys. SelectCamtekResolution then turns
 * the chosen resolution into a magnification and pixel size, using the tables Load has read.
 */
#include "io/aoi/camtek_params.hpp"

#include "automation/script_arguments.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"
#include "io/aoi/camtek_ini.hpp"

#include <optional>

namespace kv {

// The record stores a position in this list, and its first two characters are the code that is
// written out, so both the order and the codes matter to saved values.
const std::array<std::string_view, 20> kCamtekCalibrations = {
    "A0 Tin/Copper PUMICE",
    "B0 Tin/Copper BRUSH",
    "C0 Copper/Epoxy - PUMICE - P",
    "C1 Copper/Epoxy - PUMICE - N",
    "D0 Copper/Epoxy - BRUSH - P",
    "D1 Copper/Epoxy - BRUSH - N",
    "E0 Riston/Copper - PUMICE - P",
    "E1 Riston/Copper - PUMICE - N",
    "F0 Riston/Copper - BRUSH (V) - P",
    "F1 Riston/Copper - BRUSH (V) - N",
    "G0 Riston/Copper - BRUSH (H) - P",
    "G1 Riston/Copper - BRUSH (H) - N",
    "H0 Copper/Epoxy - BRUSH (H) - P",
    "H1 Copper/Epoxy - BRUSH (H) - N",
    "I0 Tin/Copper BRUSH",
    "J1 Tin/Epoxy",
    "W0 ARTWORK - P",
    "W1 ARTWORK - N",
    "K0 ARTWORK - BOTTOM ILUM - P",
    "K1 ARTWORK - BOTTOM ILUM - N",
};

// Stored by position as well, but written out as the full text.
const std::array<std::string_view, 7> kCamtekDesigns = {"Signal", "P&G", "Mix",    "Analog",
                                                        "VSCAN",  "SF",  "Forward"};

// A key's position here is the number SetValue switches on, so the order must agree with the
// kCamtek key constants. The last five names follow the order of learnTypes.
const std::array<std::string_view, 21> kCamtekParameterKeys = {"Job Name",
                                                               "Job Directory",
                                                               "Server",
                                                               "Shape",
                                                               "Res Type",
                                                               "Res Mils",
                                                               "Drill",
                                                               "Rotate",
                                                               "Mirror",
                                                               "X Stretch",
                                                               "Y Stretch",
                                                               "Negative",
                                                               "WINSOCK",
                                                               "Calib",
                                                               "Thick",
                                                               "Design",
                                                               "Inspected_Material",
                                                               "Nominal_Line",
                                                               "Nominal_Space",
                                                               "Attribute",
                                                               "Etch_factor"};

// Each name serves as the key in the ini file and in the parameter list. SetValue reaches an entry
// by its distance from kCamtekFirstLearnType, so the entries cannot be reordered alone.
CAMTEK_PARAMS::CAMTEK_PARAMS()
    : learnTypes{{{"Inspected_Material", "Copper-Epoxy", {}},
                  {"Nominal_Line", "6.0", {}},
                  {"Nominal_Space", "6.0", {}},
                  {"Attribute", "No", {}},
                  {"Etch_factor", "0", {}}}} {}

namespace {

constexpr std::uint64_t kParameterFileLimit = 2000;
// 8 * 8191, the largest multiple of 8 below 65536.
constexpr std::int32_t kLargestFrameSide = 65528;

// The ini file's values as the load reads them; each failure shown once.
class CAMTEK_INI_READER {
public:
    // Keeps references only: the ini text and the path must outlive the reader, as the locals of
    // ReadCamtekIni do.
    CAMTEK_INI_READER(const INI_TEXT& ini, const std::string& path) : ini_(ini), path_(path) {}

    // "?" when missing; none, after the read error, when empty.
    std::optional<std::string> Text(std::string_view section, std::string_view key) const {
        std::string value = ReadIniValue(ini_, section, key);
        if (value.empty()) {
            ReadError();
            return std::nullopt;
        }
        return value;
    }
    // A required number: missing or empty is a read error.
    std::optional<std::int32_t> Integer(std::string_view section, std::string_view key) const {
        return Required(section, key, LeadingInt);
    }
    std::optional<double> Double(std::string_view section, std::string_view key) const {
        return Required(section, key, LeadingDouble);
    }
    void ReadError() const { ReportError(kErrFileAccess, "read", path_); }
    // A value the file gives that the output cannot work with.
    bool Refuse(std::string_view key) const {
        ReportError(kErrFileAccess, "read", FormatString("%s' key '%s", path_, std::string(key)));
        return false;
    }

private:
    template <typename T>
    std::optional<T> Required(std::string_view section, std::string_view key,
                              T (*read)(std::string_view)) const {
        const std::optional<std::string> value = Text(section, key);
        // Text has already reported an empty value, so only a missing one is reported here and
        // either case shows a single error.
        if (value && *value == kIniMissing) {
            ReadError();
        }
        if (!value || *value == kIniMissing) {
            return std::nullopt;
        }
        return read(*value);
    }

    const INI_TEXT& ini_;
    const std::string& path_;
};

bool ReadMachineSizes(const CAMTEK_INI_READER& reader, CAMTEK_PARAMS& p) {
    // In the file's order; the first failure ends the reading.
    const auto convention = reader.Integer("Station Parameters", "FILE_CONVENTION");
    if (!convention) {
        return false;
    }
    const auto tableWidth = reader.Integer("Table Parameters", "INSPECTION_WIDTH_MAXIMUM");
    if (!tableWidth) {
        return false;
    }
    const auto tableHeight = reader.Integer("Table Parameters", "INSPECTION_HEIGHT_MAXIMUM");
    if (!tableHeight) {
        return false;
    }
    const auto frameWidth = reader.Integer("Frame Parameters", "FRAME_WIDTH");
    if (!frameWidth) {
        return false;
    }
    const auto frameHeight = reader.Integer("Frame Parameters", "FRAME_HEIGHT");
    if (!frameHeight) {
        return false;
    }
    // Optional, unlike its neighbours: a missing key keeps the record's default, though an empty
    // one still ends the load.
    const std::optional<std::string> floatOverlap =
        reader.Text("Frame Parameters", "USE_FLOAT_OVERLAP");
    if (!floatOverlap) {
        return false;
    }
    if (*floatOverlap != kIniMissing) {
        p.useFloatOverlap = LeadingInt(*floatOverlap);
    }
    const auto overlapX = reader.Double("Frame Parameters", "OVERLAP_X_MINIMUM");
    if (!overlapX) {
        return false;
    }
    const auto overlapY = reader.Double("Frame Parameters", "OVERLAP_Y_MINIMUM");
    if (!overlapY) {
        return false;
    }
    if (*convention != 2) {
        CamtekError("FILE_CONVENTION is not 2");
        return false;
    }
    // 1020 leaves a remainder of 4 and is refused; 1024 passes.
    if (*frameWidth % 8 != 0) {
        CamtekError("FRAME_WIDTH is not a multiple of 8");
        return false;
    }
    // Sizes the layout divides by or allocates from.
    if (*tableWidth <= 0) {
        return reader.Refuse("INSPECTION_WIDTH_MAXIMUM");
    }
    if (*tableHeight <= 0) {
        return reader.Refuse("INSPECTION_HEIGHT_MAXIMUM");
    }
    // Zero and negative multiples such as -8 pass the test for multiples of 8, so the lower bound
    // is needed as well.
    if (*frameWidth < 8 || *frameWidth > kLargestFrameSide) {
        return reader.Refuse("FRAME_WIDTH");
    }
    if (*frameHeight < 8 || *frameHeight > kLargestFrameSide) {
        return reader.Refuse("FRAME_HEIGHT");
    }
    // The negated comparison refuses a NaN too, which a plain test for less than zero would let
    // through.
    if (!(*overlapX >= 0)) {
        return reader.Refuse("OVERLAP_X_MINIMUM");
    }
    if (!(*overlapY >= 0)) {
        return reader.Refuse("OVERLAP_Y_MINIMUM");
    }
    // Copied only after every check has passed, so a refused file never leaves part of its sizes
    // in the record.
    p.tableWidth = *tableWidth;
    p.tableHeight = *tableHeight;
    p.frameWidth = *frameWidth;
    p.frameHeight = *frameHeight;
    p.minOverlapX = *overlapX;
    p.minOverlapY = *overlapY;
    return true;
}

// The servers listed up to the first missing key; an empty one is told and
// ends the list, the load going on.
void ReadServers(const CAMTEK_INI_READER& reader, CAMTEK_PARAMS& p) {
    MACRO_ARGS list(", ");
    // The keys run AOI_Server_IP, AOI_Server_IP_01, AOI_Server_IP_02 and so on; a gap in the
    // numbers hides the servers after it.
    for (int i = 0;; ++i) {
        const std::string key = i == 0 ? "AOI_Server_IP" : FormatString("AOI_Server_IP_%02d", i);
        const std::optional<std::string> value = reader.Text("Network Parameters", key);
        if (!value || *value == kIniMissing) {
            break;
        }
        list.AddText(*value);
    }
    if (!list.IsEmpty()) {
        p.server.choices = "[S] " + list.text;
    }
    // A missing or empty socket number shows the read error, but the record keeps its default and
    // the load continues.
    if (const auto socket = reader.Integer("Network Parameters", "AOI_Server_SocketNum")) {
        p.socketNumber = *socket;
    }
}

// Reads MAG_1, MAG_2 and so on until a key is missing or negative. MAG_n lands at index n - 1,
// which SelectCamtekResolution relies on. Without MAG_1 the list stays empty and the load still
// succeeds.
bool ReadMagnifications(const CAMTEK_INI_READER& reader, CAMTEK_PARAMS& p) {
    for (int m = 1;; ++m) {
        const std::string key = FormatString("MAG_%d", m);
        const std::optional<std::string> value = reader.Text("Resolutions-Magnifications", key);
        if (!value) {
            return false;
        }
        const double magnification = *value == kIniMissing ? -1.0 : LeadingDouble(*value);
        if (magnification < 0) {
            return true;
        }
        // Zero is refused because SelectCamtekResolution divides by the magnification.
        if (!(magnification > 0)) {
            return reader.Refuse(key);
        }
        p.magnifications.push_back(magnification);
    }
}

// Collects the resolutions one table offers, at most one for each magnification already read. An
// empty value fails the load, while a missing one just means the table has no entry there.
bool ReadResolutionTable(const CAMTEK_INI_READER& reader, std::string_view name,
                         std::vector<USER_RES>& table, int magCount) {
    const std::string section = "Resolution LUT " + std::string(name);
    for (int m = 1; m <= magCount; ++m) {
        const std::optional<std::string> value = reader.Text(section, FormatString("MAG_%d", m));
        if (!value) {
            return false;
        }
        // Skipped entries leave no hole in the table, so each one carries its magnification
        // number: 0.5 for MAG_1, nothing for MAG_2 and 0.25 for MAG_3 give {0.5, 1} and {0.25, 3}.
        const double resolution = *value == kIniMissing ? 0.0 : LeadingDouble(*value);
        if (resolution != 0) {
            table.push_back({resolution, m});
        }
    }
    return true;
}

// Fills the choices of each learn type from its own section, or from the runtime section when the
// key is missing there. An empty value in the first section fails at once, without a look at the
// second. Missing in both leaves the choices as they were.
bool ReadLearnTypes(const CAMTEK_INI_READER& reader, CAMTEK_PARAMS& p) {
    for (COMBO_LIST& entry : p.learnTypes) {
        std::optional<std::string> value = reader.Text("Learn Type Definitions", entry.name);
        if (value && *value == kIniMissing) {
            value = reader.Text("Runtime Parameters", entry.name);
        }
        if (!value) {
            return false;
        }
        if (*value != kIniMissing) {
            entry.choices = *value;
        }
    }
    return true;
}

// Fills p step by step and may leave it half filled on failure, so the caller must discard it when
// this returns false.
bool ReadCamtekIni(const std::string& path, CAMTEK_PARAMS& p) {
    std::string text;
    // A missing file reads as one without keys: the first value is missing.
    ReadSmallTextFile(path, text, 1U << 24);
    const INI_TEXT ini(text);
    const CAMTEK_INI_READER reader(ini, path);
    if (!ReadMachineSizes(reader, p)) {
        return false;
    }
    ReadServers(reader, p);
    if (!ReadMagnifications(reader, p)) {
        return false;
    }
    // The magnifications have to be read first, as their count decides how many keys each
    // resolution table is asked for.
    const int magCount = static_cast<int>(p.magnifications.size());
    return ReadResolutionTable(reader, "Panel", p.panelLut, magCount) &&
           ReadResolutionTable(reader, "Artwork", p.artworkLut, magCount) &&
           ReadLearnTypes(reader, p);
}

// The index of the first entry the text begins, case ignored.
template <std::size_t N>
std::optional<std::uint8_t> EntryStartingWith(const std::array<std::string_view, N>& list,
                                              std::string_view text) {
    // The first match wins, so a short text is settled by list order: among the calibrations "C"
    // gives index 2 and "C1" index 3.
    for (std::size_t i = 0; i < N; ++i) {
        if (IsPrefixNoCase(text, list[i])) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return std::nullopt;
}

// Both limits count as inside, and a NaN fails the comparisons.
bool InStretchRange(double x) {
    return x >= kCamtekMinStretch && x <= kCamtekMaxStretch;
}

// Stores one value under its key number. False means that the key or the value was refused; the
// numeric and list cases check before they assign, so the old value then stays.
bool SetValue(CAMTEK_SETUP& setup, CAMTEK_PARAMS& p, int key, const std::string& value) {
    switch (key) {
    case kCamtekJobName:
        if (!IsCamtekJobNameSafe(value)) {
            return false;
        }
        p.jobName = value;
        return true;
    case kCamtekJobDirectory:
        // Applies to this setup only: a folder given as a parameter is not written to the
        // registry.
        setup.SetOutDir(value, false);
        return true;
    case kCamtekServer:
        p.server.value = value;
        return true;
    case kCamtekShape:
        // The shape belongs to the frame's owner, so without a set callback the item is refused.
        return setup.frame.set && setup.frame.set(value);
    case kCamtekResType:
        // Only the lowest bit counts: 2 selects type 0 and 3 selects type 1.
        p.resType = LeadingInt(value) & 1;
        return true;
    case kCamtekResMils:
        p.resMils = LeadingDouble(value);
        return true;
    case kCamtekDrill:
        p.drill = IsYesText(value) ? 1 : 0;
        return true;
    case kCamtekRotate:
        // Wraps instead of refusing: 5 becomes 1 and -1 becomes 3.
        p.rotate = static_cast<std::uint8_t>(LeadingInt(value) & 3);
        return true;
    case kCamtekMirror: {
        const int mirror = LeadingInt(value);
        // Tested before the narrowing to eight bits, where 256 would turn into 0 and pass.
        if (mirror < 0 || mirror > 3) {
            return false;
        }
        p.mirror = static_cast<std::uint8_t>(mirror);
        return true;
    }
    case kCamtekXStretch:
    case kCamtekYStretch: {
        const double stretch = LeadingDouble(value);
        if (!InStretchRange(stretch)) {
            return false;
        }
        (key == kCamtekXStretch ? p.stretchX : p.stretchY) = stretch;
        return true;
    }
    case kCamtekNegative:
        p.negative = IsYesText(value) ? 1 : 0;
        return true;
    case kCamtekWinsock:
        p.signalServer = IsYesText(value) ? 1 : 0;
        return true;
    case kCamtekCalib:
    case kCamtekDesign: {
        // A code or the start of an entry is enough, which is how the short text from
        // CalibrationCode finds its entry again.
        const std::optional<std::uint8_t> index =
            key == kCamtekCalib ? EntryStartingWith(kCamtekCalibrations, value)
                                : EntryStartingWith(kCamtekDesigns, value);
        if (!index) {
            return false;
        }
        (key == kCamtekCalib ? p.calibration : p.design) = *index;
        return true;
    }
    case kCamtekThick:
        p.thickness = LeadingInt(value);
        return true;
    default:
        // The learn types share one case; their values are taken as text, without a check against
        // the choices.
        if (key >= kCamtekFirstLearnType && key < kCamtekFirstLearnType + kCamtekLearnTypes) {
            p.learnTypes[static_cast<std::size_t>(key - kCamtekFirstLearnType)].value = value;
            return true;
        }
        return false;
    }
}

// An index outside the list gives an empty text, which AddItem then leaves out.
std::string_view CalibrationCode(std::uint8_t calibration) {
    return calibration < kCamtekCalibrations.size() ? kCamtekCalibrations[calibration].substr(0, 2)
                                                    : std::string_view{};
}

std::string_view DesignText(std::uint8_t design) {
    return design < kCamtekDesigns.size() ? kCamtekDesigns[design] : std::string_view{};
}

// A value holding the list's separator is enclosed in parentheses; an empty
// one is left out.
void AddItem(MACRO_ARGS& list, std::string_view key, const std::string& value) {
    if (value.empty()) {
        return;
    }
    // Only the separator's first character is searched for, so a list joined by ", " encloses
    // "a,b" as well. In the parameter file the separator is a line feed, and commas stay bare.
    const char separator = list.separator.empty() ? ',' : list.separator.front();
    const bool enclose = value.find(separator) != std::string::npos;
    list.AddText(std::string(key) + list.keySign + (enclose ? "(" + value + ")" : value));
}

std::string FlagText(std::int32_t flag) {
    return flag != 0 ? "True" : "False";
}

} // namespace

CAMTEK_SETUP::CAMTEK_SETUP(std::string profileKey, std::string defaultOutDir)
    : profileKey_(std::move(profileKey)), defaultOutDir_(std::move(defaultOutDir)) {}

// An empty profile key means a setup without registry settings; the fallbacks of ReadProfile then
// apply.
std::string CAMTEK_SETUP::ProfileText(const char* name) const {
    return profileKey_.empty() ? std::string{}
                               : RegReadString(HKEY_CURRENT_USER, profileKey_, name);
}

// Runs its body once, on the first need of a path. Values already present are kept, then the
// profile is asked, then the defaults step in.
void CAMTEK_SETUP::ReadProfile() {
    if (profileRead_) {
        return;
    }
    profileRead_ = true;
    if (iniPath_.empty()) {
        iniPath_ = ProfileText("INI");
        if (iniPath_.empty()) {
            iniPath_ = "camtek.ini";
        }
    }
    if (outDir_.empty()) {
        outDir_ = ProfileText("OUTDIR");
        if (outDir_.empty()) {
            outDir_ = defaultOutDir_;
        }
    }
}

const std::string& CAMTEK_SETUP::IniPath() {
    ReadProfile();
    return iniPath_;
}

const std::string& CAMTEK_SETUP::OutDir() {
    ReadProfile();
    return outDir_;
}

void CAMTEK_SETUP::SetOutDir(const std::string& folder, bool remember) {
    // Has to come before the assignment: a first read later on would take an empty folder for an
    // unset one and replace it.
    ReadProfile();
    outDir_ = folder;
    if (remember && !profileKey_.empty()) {
        RegWriteString(HKEY_CURRENT_USER, profileKey_, "OUTDIR", folder.c_str());
    }
}

// Does nothing once a record exists, so callers may call it before every use without losing
// changed values.
bool CAMTEK_SETUP::Load() {
    if (params_) {
        return true;
    }
    // Filled aside and moved into place only when complete.
    auto params = std::make_unique<CAMTEK_PARAMS>();
    const std::string& path = IniPath();
    OutDir();
    // A record the file did not complete is never kept: its zero sizes would
    // reach the layout's divisions on the next use.
    if (!ReadCamtekIni(path, *params)) {
        return false;
    }
    params_ = std::move(params);
    StatusMessage("CAMTEK parameters loaded from '%s'", path);
    return true;
}

// Switches to another ini file and remembers it in the profile. The file is not opened here, so a
// wrong path shows up at the next Load. An empty path, or the present one in another letter case,
// changes nothing and is not recorded.
void CAMTEK_SETUP::SetIniPath(const std::string& path) {
    if (path.empty() || EqualNoCase(path, IniPath())) {
        return;
    }
    FileService().RecordMacroStatementCode(kMacroCamtekIni, {path});
    iniPath_ = path;
    if (!profileKey_.empty()) {
        RegWriteString(HKEY_CURRENT_USER, profileKey_, "INI", path.c_str());
    }
    StatusMessage("CAMTEK parameters file set to '%s'", path);
    // Dropping the record makes the next Load read the new file; values set since the last load go
    // with it.
    params_.reset();
}

void CamtekError(const std::string& text) {
    ErrorBox("CAMTEK AOI\n%s", text);
}

// The name becomes a folder name, so separators and ".." are refused, as they could lead out of
// the intended folder. The test for ".." is a plain search, and "panel..2" fails too.
bool IsCamtekJobNameSafe(std::string_view name) {
    const std::string_view trimmed = TrimSpace(name);
    if (trimmed.empty() || trimmed.find_first_of("/\\") != std::string_view::npos ||
        trimmed.find("..") != std::string_view::npos) {
        return false;
    }
    // Goes over the untrimmed name, so a tab or line feed at either end is refused although the
    // trimmed text looks fine.
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

void ReportUnsafeCamtekJobName(std::string_view name) {
    ErrorBox("Job name '%s' cannot name a folder", std::string(name));
}

// Takes a whole "key=value" item, with the key already resolved to its number, and passes the bare
// value on to SetValue.
bool SetCamtekParameter(CAMTEK_SETUP& setup, int key, std::string_view item) {
    CAMTEK_PARAMS* params = setup.Params();
    // Corner texts hold parentheses of their own.
    const std::string value =
        key == kCamtekShape ? RawValueOfKeyValue(item) : ValueOfKeyValue(item);
    // An empty value is a failure, so no parameter can be cleared through this path.
    if (params == nullptr || value.empty()) {
        return false;
    }
    return SetValue(setup, *params, key, value);
}

// Needs a loaded record, since it uses the pointer without a test. Shape is not listed here;
// CamtekParameterFileText adds it for the file alone.
void BuildCamtekParameterList(CAMTEK_SETUP& setup, MACRO_ARGS& list) {
    const CAMTEK_PARAMS& p = *setup.Params();
    AddItem(list, "Job Name", p.jobName);
    AddItem(list, "Job Directory", setup.OutDir());
    AddItem(list, "Res Type", FormatString("%d", p.resType));
    // Ten significant digits bring a table value such as 0.25 back as the same double, which the
    // exact comparison in SelectCamtekResolution depends on.
    AddItem(list, "Res Mils", FormatString("%.10g", p.resMils));
    AddItem(list, "Drill", FlagText(p.drill));
    AddItem(list, "Rotate", FormatString("%d", p.rotate));
    AddItem(list, "Mirror", FormatString("%d", p.mirror));
    AddItem(list, "X Stretch", FormatString("%.10g", p.stretchX));
    AddItem(list, "Y Stretch", FormatString("%.10g", p.stretchY));
    AddItem(list, "Negative", FlagText(p.negative));
    AddItem(list, "WINSOCK", FlagText(p.signalServer));
    AddItem(list, "Server", p.server.value);
    AddItem(list, "Calib", std::string(CalibrationCode(p.calibration)));
    AddItem(list, "Thick", FormatString("%d", p.thickness));
    AddItem(list, "Design", std::string(DesignText(p.design)));
    for (const COMBO_LIST& entry : p.learnTypes) {
        AddItem(list, entry.name, entry.value);
    }
}

// An empty result means the load failed, and the error has been shown by then.
std::string CamtekParametersText(CAMTEK_SETUP& setup) {
    if (!setup.Load()) {
        return {};
    }
    MACRO_ARGS list(", ");
    BuildCamtekParameterList(setup, list);
    return list.text;
}

bool SetCamtekParametersText(CAMTEK_SETUP& setup, std::string_view text) {
    if (!setup.Load()) {
        return false;
    }
    // The record must exist by now, because the callback refuses each item without one.
    const bool done = ParseScriptOptions(
        ", ", text, kCamtekParameterKeys,
        [&setup](const std::string& item, int key) { return SetCamtekParameter(setup, key, item); },
        false);
    // Recorded as the text it was given, and only when the parsing succeeded, so a refused text
    // does not enter the macro.
    if (done) {
        FileService().RecordMacroStatementCode(kMacroCamtekParameters, {std::string(text)});
    }
    return done;
}

// One "key = value" line for each parameter, in the form RestoreCamtekParameterFile reads. It does
// not load the record itself; the caller must have done so.
std::string CamtekParameterFileText(CAMTEK_SETUP& setup) {
    MACRO_ARGS list("\n");
    list.keySign = " = ";
    BuildCamtekParameterList(setup, list);
    if (setup.frame.text) {
        // Added directly and not through AddItem, as the corner text has its own parentheses and
        // is read back raw.
        list.AddText("Shape = " + setup.frame.text());
    }
    return list.text + "\n";
}

bool SaveCamtekParameterFile(CAMTEK_SETUP& setup, const std::string& path) {
    // Without a record there is nothing to list, and the file at path is left untouched.
    if (!setup.Load()) {
        return false;
    }
    if (!WriteTextFile(path, CamtekParameterFileText(setup))) {
        ReportWriteError(path);
        return false;
    }
    InfoBox("Parameters saved to '%s'", path);
    return true;
}

bool RestoreCamtekParameterFile(CAMTEK_SETUP& setup, const std::string& path) {
    std::string text;
    // Comes before the load, so an unreadable parameter file is reported without the ini file
    // being opened.
    if (!ReadSmallTextFile(path, text, kParameterFileLimit)) {
        ReportError(kErrFileAccess, "read", path);
        return false;
    }
    if (!setup.Load()) {
        return false;
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string line(TrimSpace(rest.substr(0, end)));
        // A last line without a line feed is still handled; the rest then becomes empty and ends
        // the loop.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.empty()) {
            continue;
        }
        const int key = FindKeywordByPrefix(KeyOfKeyValue(line), kCamtekParameterKeys);
        // Lines take effect one by one: an unknown key or a refused value stops the reading, and
        // the lines before it stay set.
        if (key < 0 || !SetCamtekParameter(setup, key, line)) {
            ReportError(kErrSyntaxError, line);
            return false;
        }
    }
    StatusMessage("Parameters restored from '%s'", path);
    return true;
}

// Sets the magnification and pixel size for the chosen resolution. False leaves both unchanged, so
// the result must be checked before they are used.
bool SelectCamtekResolution(CAMTEK_PARAMS& params) {
    const std::vector<USER_RES>& table = params.ChosenTable();
    // Entries were added by rising magnification, so the backward search picks the highest one
    // when several share a resolution.
    for (auto entry = table.rbegin(); entry != table.rend(); ++entry) {
        // An exact comparison: the resolution must be one of the table's own values, as no nearest
        // entry is looked for.
        if (entry->resolution != params.resMils) {
            continue;
        }
        // Magnification numbers count from 1, so this keeps the index below inside the list.
        if (entry->magnification < 1 ||
            entry->magnification > static_cast<std::int32_t>(params.magnifications.size())) {
            return false;
        }
        params.magnification = entry->magnification;
        // The pixel size falls as the magnification value rises: 4 gives 250 and 8 gives 125.
        params.pixelSize =
            1000.0 / params.magnifications[static_cast<std::size_t>(entry->magnification - 1)];
        return true;
    }
    return false;
}

} // namespace kv
