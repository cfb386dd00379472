/*
 * Writes the files that carry a job to an engine and reads back its answer. The ini file serves
 * both directions under one name: it goes out with the parameters and comes back with the result,
 * so it must be written before the engine runs and read after. The section name in its first line
 * ties the two together. The format and parse functions work on text alone and must agree on the
 * order of lines.
 */
#include "checks/drc/vector_handoff.hpp"

#include "board/job.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/text_lines.hpp"
#include "job/file/environment_file.hpp"
#include "job/settings/cam_settings.hpp"

#include <charconv>
#include <filesystem>
#include <vector>

namespace kv {

namespace {

// In bytes, applied both when a result is written and when it is read.
constexpr std::size_t kMessageLimit = 80;
constexpr std::uint64_t kResultFileLimit = 1 << 16;
// The message that stands until a well-formed result replaces it.
constexpr std::string_view kNotPerformed = "was not performed";
constexpr int kHandOffJobVersion = -14;

// The text after "key=" when the line starts so.
std::optional<std::string_view> ValueOf(std::string_view line, std::string_view key) {
    // The length test comes first so that the character after the key exists. "NumPads=" gives an
    // empty value, not a missing one.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') {
        return std::nullopt;
    }
    return line.substr(key.size() + 1);
}

// The number must fill the whole value: "12" is taken, while "12x", "-1" and an empty value are
// refused.
std::optional<std::uint32_t> CountOf(std::string_view line, std::string_view key) {
    const std::optional<std::string_view> value = ValueOf(line, key);
    std::uint32_t count = 0;
    if (!value || value->empty() ||
        std::from_chars(value->data(), value->data() + value->size(), count).ptr !=
            value->data() + value->size()) {
        return std::nullopt;
    }
    return count;
}

std::string SectionLine(std::string_view section) {
    return "[" + std::string(section) + "]";
}

// The Gerber format bytes of the settings, metric bit from the database.
ENV_GERBER_FORMAT HandOffFormat() {
    const CAM_SETTINGS& s = CamSettings();
    ENV_GERBER_FORMAT format{s.Get(settings::kGerberImportMode),
                             s.Get(settings::kGerberImportIntegers),
                             s.Get(settings::kGerberImportDecimals)};
    // The bit is set or cleared outright, so the import setting's own metric bit has no effect.
    format.mode = static_cast<std::uint8_t>(MetricDatabase() ? format.mode | kEnvMetricMode
                                                             : format.mode & ~kEnvMetricMode);
    return format;
}

} // namespace

std::string HandOffPath(const std::string& folder, std::string_view base,
                        std::string_view extension) {
    return (std::filesystem::path(folder) / (std::string(base) + "." + std::string(extension)))
        .string();
}

// ParseHandOffParameters finds these lines by position, so a change of order or wording here must
// be made there too.
std::string FormatHandOffParameters(const HANDOFF_PARAMETERS& p) {
    return FormatString("[%s]\nUnits=%s\nDirectory=%s\nNumPads=%d\nNumTraces=%d\nNumArcs=%d\n",
                        p.section, p.metric ? "metric" : "English", p.directory, p.counts.flashes,
                        p.counts.straights, p.counts.arcs);
}

// The first six lines must stand in the written order, with the unit words in exact case; lines
// after them are ignored. One bad line refuses the whole text.
std::optional<HANDOFF_PARAMETERS> ParseHandOffParameters(std::string_view text) {
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.size() < 6 || lines[0].size() < 2 || lines[0].front() != '[' ||
        lines[0].back() != ']') {
        return std::nullopt;
    }
    HANDOFF_PARAMETERS p;
    p.section = std::string(lines[0].substr(1, lines[0].size() - 2));
    const std::optional<std::string_view> units = ValueOf(lines[1], "Units");
    const std::optional<std::string_view> directory = ValueOf(lines[2], "Directory");
    const std::optional<std::uint32_t> pads = CountOf(lines[3], "NumPads");
    const std::optional<std::uint32_t> traces = CountOf(lines[4], "NumTraces");
    const std::optional<std::uint32_t> arcs = CountOf(lines[5], "NumArcs");
    if (!units || (*units != "metric" && *units != "English") || !directory || !pads || !traces ||
        !arcs) {
        return std::nullopt;
    }
    p.metric = *units == "metric";
    p.directory = std::string(*directory);
    p.counts = {*pads, *traces, *arcs};
    return p;
}

// Reads line by line, and each early return leaves the "was not performed" failure. A parameters
// file that no engine has replaced ends this way too: its second line starts with "Units=", where
// "DCode=" or "Message=" is expected.
HANDOFF_RESULT ParseHandOffResult(std::string_view text, std::string_view section) {
    HANDOFF_RESULT result{false, std::string(kNotPerformed)};
    const std::vector<std::string_view> lines = SplitLines(text);
    std::size_t next = 0;
    if (next >= lines.size() || lines[next++] != SectionLine(section)) {
        return result;
    }
    if (section == kDrcSection &&
        (next >= lines.size() || lines[next++].substr(0, 6) != "DCode=")) {
        return result;
    }
    const std::optional<std::string_view> message =
        next < lines.size() ? ValueOf(lines[next++], "Message") : std::nullopt;
    if (!message) {
        return result;
    }
    result.message = std::string(message->substr(0, kMessageLimit));
    // A prefix is enough and case is ignored, so "Success: error limit reached" is a success.
    result.success = IsPrefixNoCase("Success", result.message);
    if (result.success && next < lines.size()) {
        const std::optional<std::string_view> shorts = ValueOf(lines[next], "Shorts");
        // The first letter decides, and it must be a small y. The note is added after the cut to
        // 80 bytes, so the message can reach 95.
        if (shorts && !shorts->empty() && shorts->front() == 'y') {
            result.message += " (Shorts found)";
        }
    }
    return result;
}

// The message must hold no line break, or the parser would take its second part for the Shorts
// line.
std::string FormatHandOffResult(std::string_view section, std::string_view message, bool shorts) {
    std::string text = SectionLine(section) + "\n";
    if (section == kDrcSection) {
        text += "DCode=0 \n";
    }
    text += "Message=" + std::string(message.substr(0, kMessageLimit)) + "\n";
    text += shorts ? "Shorts=y\n" : "Shorts=n\n";
    return text;
}

bool WriteHandOffFiles(Job& job, const std::string& folder, std::string_view base, JobSaveMode mode,
                       std::string_view section, const SET_OF_SMALL_INTS& layers) {
    WorkingStatus("Working");
    const ENV_GERBER_FORMAT format = HandOffFormat();
    // The environment file and the job file get the same layers and format mode, so that they
    // describe the same board.
    if (!WriteEnvironmentFile(HandOffPath(folder, base, "env"), kEnvLatestVersion, layers,
                              format)) {
        return false;
    }
    if (!SaveJobFile(job, HandOffPath(folder, base, "bn"), kHandOffJobVersion, format.mode, layers,
                     mode)) {
        return false;
    }
    // Joining an empty name gives the directory its trailing separator. The counts are those of
    // the last job save, so the job file must be saved before this.
    const HANDOFF_PARAMETERS parameters{std::string(section), MetricDatabase(),
                                        (std::filesystem::path(folder) / "").string(),
                                        LastJobSaveCounts()};
    // Written last, so an earlier failure returns before any parameters are put out.
    return WriteTextFile(HandOffPath(folder, base, "ini"), FormatHandOffParameters(parameters));
}

// A file that is missing, too large or malformed ends as the same "was not performed" failure.
// Failures are shown to the user here, so callers need not report them again; a success is left
// for the caller to announce.
HANDOFF_RESULT ReadHandOffResult(const std::string& folder, std::string_view base,
                                 std::string_view section, std::string_view title) {
    const std::string path = HandOffPath(folder, base, "ini");
    std::string text;
    HANDOFF_RESULT result{false, std::string(kNotPerformed)};
    if (ReadSmallTextFile(path, text, kResultFileLimit)) {
        result = ParseHandOffResult(text, section);
    }
    std::error_code ignored;
    // The answer is used up by one reading, so a later run cannot take it for its own. A failed
    // removal does not change the result.
    std::filesystem::remove(path, ignored);
    if (!result.success) {
        if (MessageLevel() > 0) {
            BeepWarning();
        }
        InfoBox("%s: %s", title, result.message);
    }
    return result;
}

} // namespace kv
