/*
 * Saves a job's violations as a line-based text file and reads such a file back. Writing puts the
 * lengths in the current display unit, which a Units line in the header names. Reading goes line
 * by line: the signature and version, the header up to the begin line, then rows whose numbers are
 * scaled to database units by the header's unit. A violation with two marks takes two rows sharing
 * one sequence number, and the parser joins them again.
 */
#include "checks/drc/drc_errors_file.hpp"

#include "board/job.hpp"
#include "checks/run/dfm_windows.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace kv {

namespace {

// The recorded statement DRCErrorsFile and the warning that a file names
// another job.
constexpr auto kMacroDrcErrorsFile = static_cast<MacroStatementCode>(175);
constexpr int kWarnErrorsFromOtherJob = 14;

constexpr std::string_view kDrcFileSignature = "Tessaralon DRC Violations V";
constexpr std::string_view kDrcBeginLine = "<Begin>";
constexpr std::string_view kDrcEndLine = "<End>";
// A rounded value may reach this limit in either direction; it lies below 2,147,483,647, the
// largest 32-bit integer, so the cast in ScaleToDatabase cannot overflow.
constexpr double kDrcCoordinateLimit = 1'000'000'000.0;
constexpr int kDrcHighestLayer = 255;
constexpr int kDrcHighestCode = kDrcCodeCount - 1;

std::string LengthText(std::int32_t value) {
    return FormatLengthDouble(value);
}

// The distance is rounded to a multiple of kDrcDistanceStep before it is formatted, so a saved and
// reloaded record may differ there slightly; the coordinates are not stepped. The points come
// apart from the record, which lets one record give a row for each of its marks.
void AppendRow(std::string& text, int sequence, const CDRCViolation& v, std::int32_t x1,
               std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    text += FormatString("%d) %d, %d, %s, %s, %s, %s, %s\n", sequence, v.code, v.boardLayer,
                         LengthText(RoundToStep(v.distance, kDrcDistanceStep)), LengthText(x1),
                         LengthText(y1), LengthText(x2), LengthText(y2));
}

// With English names the text keeps its width of 24 characters, because %e pads a one-digit day
// with a space; with its terminator that fits the 32 bytes.
std::string CurrentDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
    return text;
}

// One line of the text, without its newline (and a carriage return before
// it); false at the end.
class DRC_LINE_READER {
public:
    explicit DRC_LINE_READER(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line) {
        if (at_ >= text_.size()) {
            return false;
        }
        // Without a further newline find gives npos, which min cuts to the text's end. at_ then
        // lands one past the size, and the test above ends the next call; a final newline yields
        // no extra empty line.
        const std::size_t end = std::min(text_.find('\n', at_), text_.size());
        line = text_.substr(at_, end - at_);
        at_ = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// scanf's rules: white space before a number or a separator is skipped.
class DRC_ROW_SCANNER {
public:
    explicit DRC_ROW_SCANNER(std::string_view text) : text_(text) {}
    bool Int(int& value) {
        SkipBlanks();
        const char* first = text_.data() + at_;
        const char* last = text_.data() + text_.size();
        // from_chars takes a minus sign but no plus sign, so a plus is stepped over here. A number
        // too large for int is an error too, and value then keeps what it had.
        if (first != last && *first == '+') {
            ++first;
        }
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc()) {
            return false;
        }
        at_ = static_cast<std::size_t>(end - text_.data());
        return true;
    }
    bool Double(double& value) {
        // Blanks are not skipped here as in Int and Separator; the rest of the text goes to
        // ReadLeadingDouble as it stands, and length tells how far to move on.
        const LeadingNumber number = ReadLeadingDouble(text_.substr(at_));
        if (number.length == 0) {
            return false;
        }
        value = number.value;
        at_ += number.length;
        return true;
    }
    bool Separator(char c) {
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

private:
    void SkipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) {
            ++at_;
        }
    }
    std::string_view text_;
    std::size_t at_ = 0;
};

struct DRC_ROW {
    int sequence = 0;
    int code = 0;
    int layer = 0;
    // Distance, then x1, y1, x2, y2, in the file's unit.
    double values[5]{};
};

// The line "3) 12, 2, 0.13, 1.5, 2, 1.6, 2" gives sequence 3, code 12, layer 2, distance 0.13 and
// the points (1.5, 2) and (1.6, 2). Whatever follows the fifth value is ignored. After false the
// row may be partly filled, so callers must drop it.
bool ScanRow(std::string_view line, DRC_ROW& row) {
    DRC_ROW_SCANNER scan(line);
    if (!scan.Int(row.sequence) || !scan.Separator(')') || !scan.Int(row.code) ||
        !scan.Separator(',') || !scan.Int(row.layer)) {
        return false;
    }
    for (double& value : row.values) {
        if (!scan.Separator(',') || !scan.Double(value)) {
            return false;
        }
    }
    return true;
}

// The value in database units, rounded half away from zero; false beyond
// the coordinate range.
bool ScaleToDatabase(double value, double scale, std::int32_t& out) {
    // Rounding comes before the range check so that the number tested is the number stored: 12.345
    // at a scale of 1000 gives 12345. Infinity and NaN are turned away before the cast, which is
    // undefined for them.
    const double scaled = std::round(value * scale);
    if (!std::isfinite(scaled) || std::fabs(scaled) > kDrcCoordinateLimit) {
        return false;
    }
    out = static_cast<std::int32_t>(scaled);
    return true;
}

// Splits at the first colon only, so "Job: C:\boards\a.bin" keeps the drive's colon and gives
// "C:\boards\a.bin". No colon gives an empty text, and blanks at the end stay.
std::string_view AfterColon(std::string_view line) {
    const std::size_t colon = line.find(':');
    std::string_view rest =
        colon == std::string_view::npos ? std::string_view{} : line.substr(colon + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
        rest.remove_prefix(1);
    }
    return rest;
}

// The whole file as text; false (reported) when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& text) {
    std::FILE* file = OpenFileOrReport(path, "r");
    if (file == nullptr) {
        return false;
    }
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(file);
    return true;
}

DRC_ERRORS_FILE_READ Invalid(std::string reason = {}) {
    DRC_ERRORS_FILE_READ read;
    read.reason = std::move(reason);
    return read;
}

// Header lines up to "<Begin>": the job check and the unit's scale; 0 when
// the file is to be refused.
double ReadHeader(DRC_LINE_READER& lines, std::string_view jobName) {
    // Stays 0 until a Units line sets it, so a header that reaches the begin line without a known
    // unit is refused through the same 0 as a declined warning.
    double scale = 0;
    std::string_view line;
    while (lines.Next(line)) {
        if (line == kDrcBeginLine) {
            return scale;
        }
        if (IsPrefixNoCase("Job", line)) {
            if (line.find(':') == std::string_view::npos) {
                return 0;
            }
            const std::string_view fileJob = AfterColon(line);
            // Only the file names are compared, without regard to case, so a job moved to another
            // folder raises no question. The order of the operands matters: the user is asked only
            // when the names differ.
            if (!EqualNoCase(GetFileNamePart(fileJob), GetFileNamePart(jobName)) &&
                !AskWarning(kWarnErrorsFromOtherJob, kAskYesDefault, std::string(fileJob))) {
                return 0;
            }
        } else if (IsPrefixNoCase("Units", line)) {
            const int code = FindUnitKeyword(AfterColon(line));
            // An unknown unit sets 0 again, even after an earlier good Units line; the last one
            // before the begin line counts.
            scale = code < 0 ? 0 : UnitsToDatabaseFactor(code);
        }
    }
    return 0;
}

} // namespace

std::string JobNameForDrcFiles() {
    const std::string name = ShellService().JobPathName();
    return name.empty() ? name : StripExtension(name) + ".bin";
}

std::string FormatDRCErrorsFile(const std::vector<CDRCViolation>& records, std::string_view jobName,
                                std::string_view date) {
    std::string text =
        FormatString("%s%d\n", std::string(kDrcFileSignature), kDrcErrorsFileVersion);
    text += FormatString("Job: %s\n", std::string(jobName));
    text += FormatString("Date: %s\n", std::string(date));
    text += FormatString("Units: %s\n", std::string(CurrentUnitsName()));
    text += "Format: <seq #>) <violation code>, <board layer number>, <distance>, <X1>, <Y1>, "
            "<X2>, <Y2>\n";
    text += std::string(kDrcBeginLine) + "\n";
    int sequence = 0;
    for (const CDRCViolation& v : records) {
        // Counts records, not rows: if the third record has a second mark, two rows start with
        // "3)" and the next record starts with "4)".
        ++sequence;
        AppendRow(text, sequence, v, v.x1, v.y1, v.x2, v.y2);
        if (v.hasSecondMark) {
            AppendRow(text, sequence, v, v.x3, v.y3, v.x4, v.y4);
        }
    }
    text += std::string(kDrcEndLine) + "\n";
    return text;
}

DRC_ERRORS_FILE_READ ParseDRCErrorsFile(std::string_view text, std::string_view jobName) {
    DRC_LINE_READER lines(text);
    std::string_view line;
    if (!lines.Next(line) || !line.starts_with(kDrcFileSignature)) {
        return Invalid();
    }
    DRC_ROW_SCANNER signature(line.substr(kDrcFileSignature.size()));
    int version = 0;
    if (!signature.Int(version)) {
        return Invalid();
    }
    if (version > kDrcErrorsFileVersion) {
        return Invalid(FormatString("Version %d not supported.\nHighest version supported is %d",
                                    version, kDrcErrorsFileVersion));
    }
    const double scale = ReadHeader(lines, jobName);
    if (scale == 0) {
        return Invalid();
    }
    DRC_ERRORS_FILE_READ read;
    bool haveRecord = false;
    int lastSequence = 0;
    // Rows end at the end line or with the text; later lines are not read. Each line before that
    // must hold a full row, so one blank line makes the whole file invalid.
    while (lines.Next(line) && line != kDrcEndLine) {
        DRC_ROW row;
        if (!ScanRow(line, row) || row.layer < 0 || row.layer > kDrcHighestLayer || row.code < 0 ||
            row.code > kDrcHighestCode) {
            return Invalid();
        }
        std::int32_t scaled[5];
        for (int i = 0; i < 5; ++i) {
            if (!ScaleToDatabase(row.values[i], scale, scaled[i])) {
                return Invalid();
            }
        }
        // Only neighbouring rows are joined. haveRecord keeps a first row numbered 0 from matching
        // the starting value of lastSequence, which would call back() on an empty list. From the
        // second row only the points are taken; its code, layer and distance are checked but
        // dropped.
        if (haveRecord && row.sequence == lastSequence) {
            CDRCViolation& last = read.records.back();
            last.x3 = scaled[1];
            last.y3 = scaled[2];
            last.x4 = scaled[3];
            last.y4 = scaled[4];
            last.hasSecondMark = true;
            continue;
        }
        CDRCViolation v;
        v.distance = scaled[0];
        v.x1 = scaled[1];
        v.y1 = scaled[2];
        v.x2 = scaled[3];
        v.y2 = scaled[4];
        v.boardLayer = row.layer;
        v.code = row.code;
        read.records.push_back(v);
        haveRecord = true;
        lastSequence = row.sequence;
    }
    read.valid = true;
    return read;
}

bool SaveDRCErrorsFile(Job& job, const std::string& path) {
    FileService().RecordMacroStatementCode(kMacroDrcErrorsFile, {kDrcErrorsSave, path});
    const std::string text =
        FormatDRCErrorsFile(job.violations.records, JobNameForDrcFiles(), CurrentDateText());
    std::FILE* file = OpenFileOrReport(path, "w");
    if (file == nullptr) {
        return false;
    }
    const bool written = WriteTextToStream(file, text);
    // The close stands first in the condition so that it also runs after a failed write.
    if (!CloseFileOrReport(path, file) || !written) {
        return false;
    }
    StatusMessage("DRC errors saved to %s", path);
    return true;
}

bool LoadDRCErrorsFile(Job& job, const std::string& path, bool append) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        return false;
    }
    // A file that cannot be opened leaves no statement, but one that turns out invalid does.
    FileService().RecordMacroStatementCode(kMacroDrcErrorsFile,
                                           {append ? kDrcErrorsAdd : kDrcErrorsLoad, path});
    // Read whole before anything changes: a bad file leaves the list and
    // the markers as they were.
    DRC_ERRORS_FILE_READ read = ParseDRCErrorsFile(text, JobNameForDrcFiles());
    if (!read.valid) {
        const std::string message = FormatString("%s is not a valid DRC errors file", path);
        ErrorBoxText(read.reason.empty() ? message : message + "\n" + read.reason);
        return false;
    }
    DRC_VIOLATION_ARRAY& violations = job.violations;
    // Adding leaves the position, the shown count and the markers alone.
    if (append) {
        violations.records.insert(violations.records.end(), read.records.begin(),
                                  read.records.end());
        return true;
    }
    DfmWindowsService().CloseMarkersNavigator();
    ClearDrcViolations(violations);
    violations.records = std::move(read.records);
    if (violations.shownCount >= 1) {
        violations.position = 1;
    }
    ClearMarkerList(job.markers);
    return true;
}

bool DRCErrorsFile(Job& job, int mode, const std::string& path) {
    if (mode == kDrcErrorsSave) {
        return SaveDRCErrorsFile(job, path);
    }
    return LoadDRCErrorsFile(job, path, mode == kDrcErrorsAdd);
}

} // namespace kv
