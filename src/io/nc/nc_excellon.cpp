/*
 * Reads the header, the tool definitions and the comments of an Excellon drill file. ReadExcellon
 * first scans ahead for tool sizes written with a decimal point, goes back to the start and hands
 * each line to the header or the body reader, as inHeader_ says. Format lines and comments change
 * the digit counts and zero mode in nc_ and state the units, so the order of the lines matters for
 * the numbers after them. A tool definition combines its T line with the type left by earlier
 * comments and ends in MergeToolDefinition.
 */
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_request.hpp"
#include "io/nc/nc_codes.hpp"
#include "io/nc/nc_reader.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

namespace {

// Six digits keep a tool number at 999999 or below, so the sum in ReadToolField cannot overflow
// its 32 bits.
constexpr int kHeaderToolDigits = 6;
constexpr std::size_t kSyntaxScanBytes = 100;

// Keeps empty fields: "M71, LZ" split at ", " gives "M71", "" and "LZ", and an empty text gives
// one empty field, so callers may take fields[0] without a check. The fields are views into text,
// which must outlive them.
std::vector<std::string_view> SplitAt(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A whole number whose digits are filled up with trailing zeros to width
// digits; one written with a point reads as 0.
double PaddedWholeNumber(const NC_NUMBER& number, int width) {
    if (number.point) {
        return 0;
    }
    // A 2 written with one digit becomes 200 at width 3; a number that has width digits or more
    // keeps its value.
    double value = static_cast<double>(number.leading);
    for (int n = number.leadingDigits; n < width; ++n) {
        value *= 10;
    }
    return number.negative ? -value : value;
}

// The unit a suffix written directly after a tool size names, and its length.
NcUnit ToolSizeSuffix(std::string_view text, std::size_t& length) {
    std::size_t n = 0;
    while (n < text.size() && IsLetter(text[n])) {
        ++n;
    }
    const std::string word = ToLowerBytes(text.substr(0, n));
    length = n;
    if (word == "c" || word == "cm") {
        return kUnitCm;
    }
    if (word == "mm") {
        return kUnitMm;
    }
    if (word == "u" || word == "um") {
        return kUnitMicron;
    }
    if (word.starts_with("mic")) {
        length = word.starts_with("micr") ? 4 : 3;
        return kUnitMicron;
    }
    // A lone "m" counts as mils here, not as millimetres.
    if (word == "m" || word == "mi" || word == "mil" || word == "mils") {
        return kUnitMils;
    }
    // Two or more letters from the start of "inches" will do, such as "in" or "inch"; a lone "i"
    // names no unit.
    if (word.size() >= 2 && std::string_view("inches").starts_with(word)) {
        return kUnitInches;
    }
    // Length 0 leaves the letters for the caller to read as the next field, such as the F in
    // "C.035F200".
    length = 0;
    return kUnitNone;
}

} // namespace

// Looks through the lines ahead, up to the first tool size with a decimal point, because that one
// size decides how sizes without a point are read in the whole file. It moves the reading
// position, which the caller has to put back.
void NCImport::ScanDecimalToolSizes() {
    while (NextLine()) {
        if (line_[0] != 'T') {
            continue;
        }
        const std::size_t c = line_.find('C');
        std::size_t at = c != std::string::npos ? c + 1 : 1;
        // In "T01C0.035" the search starts behind the C, passes the 0 and stops at the point.
        // Without a C it starts behind the T, so the tool number is passed over too.
        while (at < line_.size() && (line_[at] == ' ' || IsAsciiDigit(line_[at]))) {
            ++at;
        }
        if (at < line_.size() && line_[at] == '.') {
            decimalToolSizes_ = true;
            return;
        }
    }
}

void NCImport::ReadExcellon() {
    const std::string_view head = request_.Bytes().substr(0, kSyntaxScanBytes);
    // A "%%" with a digit right behind it near the start of the file is reported once, however
    // often it occurs.
    for (std::size_t at = head.find("%%"); at != std::string_view::npos;
         at = head.find("%%", at + 1)) {
        if (at + 2 < head.size() && IsAsciiDigit(head[at + 2])) {
            SyntaxError("Syntax error");
            break;
        }
    }
    // The scan must come before the first tool definition is read, and the line number goes back
    // to 1 with the position so that messages name the right line.
    const long start = Position();
    ScanDecimalToolSizes();
    SeekTo(start, 1);
    // The mode is looked at anew for each line: a % or M95 line leaves the header, and an M48 in
    // the body enters it again.
    while (!stop_ && NextLine()) {
        if (inHeader_) {
            ReadExcellonHeaderLine();
        } else {
            ReadExcellonBody();
        }
    }
}

// Takes the unit from the caller, who knows it from the first word, and the number format from the
// fields behind that word.
void NCImport::ReadFormatLine(std::string_view text, bool metric) {
    SetUnitsStated(metric);
    // A guessed format keeps its digit counts and zero mode; the stated unit has been noted by
    // then, since tool sizes are checked against it.
    if ((format_.flags & kImportFormatFromGuess) != 0) {
        return;
    }
    const std::vector<std::string_view> fields = SplitAt(text, ", ");
    for (std::size_t n = 1; n < fields.size(); ++n) {
        const std::string_view field = TrimSpace(fields[n]);
        if (field == "LZ") {
            // LZ says that leading zeros are present, so the "omitted" bit is cleared; TZ sets it.
            nc_[kNcMode] &= static_cast<std::uint8_t>(~kNcLeadingZerosOmitted);
        } else if (field == "TZ") {
            nc_[kNcMode] |= kNcLeadingZerosOmitted;
        } else if (field == "1" || field == "2" || field == "3") {
            // Field 1 stands for 3 whole and 2 decimal digits, 2 for 4 and 2, and 3 for 3 and 3.
            nc_[kNcIntegers] = field == "2" ? 4 : 3;
            nc_[kNcDecimals] = field == "3" ? 3 : 2;
        } else if (const std::size_t point = field.find('.');
                   point != std::string_view::npos && !field.empty() &&
                   std::all_of(field.begin(), field.end(),
                               [](char c) { return c == '0' || c == '.'; })) {
            // A pattern of zeros shows the digits: "000.000" has its point at 3 and 7 - 3 - 1 = 3
            // places behind it.
            nc_[kNcIntegers] = static_cast<std::uint8_t>(point);
            nc_[kNcDecimals] = static_cast<std::uint8_t>(field.size() - point - 1);
        }
    }
    // Runs once after the loop, when both the digit counts and the zero mode have their final
    // values.
    ApplyFormat();
}

// Tests the start of the first field in turn and takes the first match; a line that matches
// nothing is passed over without a message.
void NCImport::ReadExcellonHeaderLine() {
    const std::string_view line = line_;
    if (line[0] == ';') {
        ReadComment(line.substr(1));
        return;
    }
    const std::vector<std::string_view> fields = SplitAt(line, ",");
    const std::string_view first = TrimSpace(fields[0]);
    const std::string_view second = fields.size() > 1 ? TrimSpace(fields[1]) : std::string_view();
    if (first.starts_with('%') || first.starts_with("M95")) {
        inHeader_ = false;
        // A type set by a TYPE= comment in the header must not reach tools defined later in the
        // body.
        currentType_ = kToolTypeNotGiven;
        return;
    }
    if (IsPrefixNoCase("IN", first)) {
        ReadFormatLine(line, false);
    } else if (IsPrefixNoCase("ICI", first)) {
        if ((format_.flags & kImportFormatFromGuess) == 0) {
            // ICI switches incremental input, so OFF means absolute coordinates; a missing or
            // other value means incremental.
            absolute_ = EqualNoCase(second, "OFF");
        }
    } else if (first.starts_with("M71") || first.starts_with("M72")) {
        SetUnitsStated(first[2] == '1');
    } else if (first.size() > 1 && first[0] == 'M' && ToUpperByte(first[1]) == 'E') {
        ReadFormatLine(line, true);
    } else if (first.starts_with('F')) {
        format1_ = second == "1";
    } else if (first.starts_with('B')) {
        if ((blockDelete_ & kBlockDeleteFollowsFile) != 0) {
            // The second letter tells ON from OFF. The file's wish counts only when the setting
            // lets block delete follow the file.
            const bool on = second.size() > 1 && ToUpperByte(second[1]) == 'N';
            blockDelete_ = static_cast<std::uint8_t>(on ? blockDelete_ | kBlockDeleteOn
                                                        : blockDelete_ & ~kBlockDeleteOn);
        }
    } else if (first.starts_with('T')) {
        // The field is a view into line_, so the difference of the pointers is its column; one
        // more puts at_ behind the T, where ReadToolField expects it.
        at_ = static_cast<std::size_t>(first.data() - line_.data()) + 1;
        ReadToolField(true);
    } else if (first.starts_with('Z') && fields.size() > 1) {
        std::size_t at = 0;
        const std::string_view point = second;
        std::optional<double> x;
        std::optional<double> y;
        // Reads letter and number pairs such as "X1Y2" up to the first letter without a number. An
        // axis that is not given counts as 0.
        while (at < point.size()) {
            const char letter = point[at++];
            std::optional<NC_NUMBER> number = ParseNCNumber(point, at);
            if (!number) {
                break;
            }
            (letter == 'X' ? x : y) = CoordinateValue(*number);
        }
        const lPOINT p{RoundToInt(x.value_or(0)), RoundToInt(y.value_or(0))};
        if (first.size() > 1 && first[1] == 'C') {
            // With C as the second letter the point is added to the origin; the other Z commands
            // replace the origin through ZeroSet.
            origin_ = origin_ + p;
        } else {
            ZeroSet(p);
        }
    } else if (first.starts_with('X') || first.starts_with('Y')) {
        // Coordinates before the end of the header stop the reading of the file.
        throw QXT_EXCEPTION(kNcErrHeaderCoordinates, line_);
    }
}

// Makes the point the new origin, replacing the old one, and puts the tool there, shifted by the
// current step-and-repeat offset. Nothing happens when the import settings ignore zero sets.
void NCImport::ZeroSet(lPOINT point) {
    if (format_.ncIgnoreZeroSet != 0) {
        return;
    }
    origin_ = point;
    position_ = origin_ + srOffset_;
}

// Reads the field behind a T, with at_ on the first digit. In the header it defines a tool; in the
// body it selects one and may carry a first point or a definition as well.
void NCImport::ReadToolField(bool header) {
    const std::size_t column = at_;
    std::int32_t tool = 0;
    int digits = 0;
    while (digits < kHeaderToolDigits && IsAsciiDigit(static_cast<char>(Peek()))) {
        tool = tool * 10 + (line_[at_++] - '0');
        ++digits;
    }
    if (digits == 0) {
        FatalDigitExpected(column);
    }
    // Four digits in the body hold the tool in the first two: T0203 gives 203 / 100 = 2. In the
    // header the four digits are one number.
    if (!header && digits == 4) {
        tool /= 100;
    }
    // The open path belongs to the old tool and must be closed before the new one is selected.
    if (rout_) {
        EndRoutPath();
    }
    // Text in brackets behind a tool change would otherwise be read as definition fields.
    if (!header && LineHas("(", at_)) {
        line_.resize(line_.find('(', at_));
    }
    SelectTool(tool);
    // Tool 0 has no definition, so the rest of the line is dropped.
    if (tool == 0) {
        at_ = line_.size();
        return;
    }
    SkipBlanks();
    // For "T01X100Y200" the point is used with the tool just selected.
    if (!header && (Peek() == 'X' || Peek() == 'Y')) {
        ReadExcellonPoint();
        return;
    }
    ReadToolDefinition(tool);
    // The hole kind from an attribute comment outranks the type found on the line, so it is set
    // after the definition has been merged. It applies to the header tools that follow the comment
    // until another such comment changes it.
    if (header && holeKind_ != kToolUndefined && currentData_ != nullptr) {
        currentData_->def.type = holeKind_;
    }
    at_ = line_.size();
}

// Gathers the fields behind the tool number into a definition, works out the diameter at the end,
// when both size and unit are known, and merges the result into the tool's data. Fields may come
// in a free order.
void NCImport::ReadToolDefinition(std::int32_t tool) {
    std::string text = line_.substr(at_);
    // A comma before a digit is a decimal comma: "0,8" becomes "0.8".
    for (std::size_t n = 0; n + 1 < text.size(); ++n) {
        if (text[n] == ',' && IsAsciiDigit(text[n + 1])) {
            text[n] = '.';
        }
    }
    NC_TOOL_DEF def;
    def.tool = static_cast<std::uint32_t>(tool);
    def.type = currentType_;
    std::optional<NC_NUMBER> size;
    NcUnit unit = kUnitNone;
    bool unknownField = false;
    std::optional<double> sizeOverride;
    // A "size:" entry stands for the whole definition: the other fields on the line are not read.
    // Its number is in millimetres or inches, as the file's mode says, and skips the unit
    // correction further down.
    if (const int found = FindNoCase(text, "size:"); found >= 0) {
        std::size_t at = static_cast<std::size_t>(found) + 5;
        while (at < text.size() && text[at] == ' ') {
            ++at;
        }
        if (const std::optional<NC_NUMBER> value = ParseNCNumber(text, at)) {
            sizeOverride = (value->negative ? -value->decimal : value->decimal) *
                           NCUnitFactor((nc_[kNcMode] & kNcMetric) != 0 ? kUnitMm : kUnitInches);
        }
    } else {
        std::size_t at = 0;
        while (at < text.size()) {
            const char c = text[at];
            if (c == ' ') {
                ++at;
                continue;
            }
            // A size may stand alone or behind a C, with blanks between them. When there are
            // several, the last one counts.
            if (IsAsciiDigit(c) || c == '.' || c == 'C') {
                const std::size_t start = at;
                at += c == 'C' ? 1 : 0;
                while (at < text.size() && text[at] == ' ') {
                    ++at;
                }
                size = ParseNCNumber(text, at);
                // One bare size with a point switches this tool and the later ones to decimal
                // sizes, as the scan at the start does.
                if (size && size->point && c != 'C') {
                    decimalToolSizes_ = true;
                }
                std::size_t suffix = 0;
                // Unit letters directly behind a size are looked for only with decimal sizes;
                // otherwise they are read as a word in the next turn.
                if (size && decimalToolSizes_) {
                    if (const NcUnit u = ToolSizeSuffix(std::string_view(text).substr(at), suffix);
                        u != kUnitNone) {
                        unit = u;
                    }
                }
                at += suffix;
                // A point that starts no number is passed over.
                at += at == start ? 1 : 0;
                continue;
            }
            const std::size_t wordStart = at;
            ++at;
            if (c == 'F' || c == 'S' || c == 'B' || c == 'Z' || c == 'H') {
                // A letter without a number makes the line doubtful but does not end it; reading
                // goes on behind the letter.
                const std::optional<NC_NUMBER> value = ParseNCNumber(text, at);
                if (!value) {
                    unknownField = true;
                    continue;
                }
                const double decimal = value->negative ? -value->decimal : value->decimal;
                switch (c) {
                case 'F':
                    // F and B are whole numbers with their trailing zeros left off: F2 means 200
                    // and B1 means 1000. S and Z are taken as written.
                    def.params.p[1] = PaddedWholeNumber(*value, 3);
                    break;
                case 'S':
                    def.params.p[0] = decimal;
                    break;
                case 'B':
                    def.params.p[2] = PaddedWholeNumber(*value, 4);
                    break;
                case 'Z':
                    def.params.p[4] = decimal;
                    break;
                default:
                    // When "Holesize" follows the H number, the line defines nothing here, and the
                    // fields read so far are dropped.
                    if (FindNoCase(std::string_view(text).substr(at), "Holesize") >= 0) {
                        return;
                    }
                    // A count of 0 or less leaves q as it was.
                    if (decimal > 0) {
                        def.params.q = static_cast<std::int32_t>(decimal);
                    }
                    break;
                }
                continue;
            }
            while (at < text.size() && text[at] != ' ' && !IsAsciiDigit(text[at])) {
                ++at;
            }
            const std::string_view word = std::string_view(text).substr(wordStart, at - wordStart);
            if (EqualNoCase(word, "PLATED")) {
                // These words replace the type taken from an earlier TYPE= comment.
                def.type = kToolPlated;
            } else if (EqualNoCase(word, "NON_PLATED")) {
                def.type = kToolNonPlated;
            } else if (const NcUnit u = LookUpNCUnitWord(word); u != kUnitNone && word.size() > 1) {
                // A unit word may stand before or behind the size, since it is applied after the
                // loop.
                unit = u;
            } else {
                unknownField = true;
            }
        }
    }
    // Asked once for the line, however many fields were unknown. A refusal cancels the import
    // before the tool is changed.
    if (unknownField &&
        !AskWarning(kNcWarnUnknownToolField, kAskYesDefault, lineNumber_, LineText())) {
        ThrowUserCancel();
    }
    // With these values at 0 and q at 1 there is no cutting value for a unit to belong to, so the
    // unit is marked unknown instead of being taken from the file's mode.
    if (def.params.p[0] == 0.0 && def.params.p[1] == 0.0 && def.params.p[2] == 0.0 &&
        def.params.p[4] == 0.0 && def.params.q == 1) {
        def.params.units = kToolUnitsUnknown;
    } else {
        def.params.units = (nc_[kNcMode] & kNcMetric) != 0 ? kToolUnitsMetric : kToolUnitsEnglish;
    }
    double diameter = 0;
    if (sizeOverride) {
        diameter = *sizeOverride;
    } else if (size) {
        const double value = size->negative ? -size->decimal : size->decimal;
        if (unit != kUnitNone) {
            diameter = value * NCUnitFactor(unit);
        } else {
            const bool fileMetric = (nc_[kNcMode] & kNcMetric) != 0;
            // A size written as a decimal is scaled by the file unit. A size without a point is
            // read like a coordinate, with the digit counts and zero mode of the format.
            diameter = decimalToolSizes_ || size->point
                           ? value * ImportReaderPlacement().unitsPerFileUnit
                           : CoordinateValue(*size);
            const bool statedOther = unitsStated_ != 0 && (unitsStated_ == 1) != fileMetric;
            // The size was scaled in the file's unit but is meant in the other one. In a metric
            // file 0.1 first becomes 0.1 mm, and times 25.4 gives 2.54 mm, which is 0.1 inch. The
            // two conditions share one test so that the correction is made once.
            if ((nc_[kNcOptions] & kNcToolsInOtherUnits) != 0 || statedOther) {
                diameter = fileMetric ? diameter * 25.4 : diameter / 25.4;
            }
        }
    }
    const std::int32_t rounded = ToolDiameter(tool, diameter);
    // Without a usable size the whole definition is dropped, type and cutting values included.
    if (rounded <= 0) {
        return;
    }
    def.diameter = rounded;
    // The plating named for the whole file is the last resort, used when neither the line nor a
    // comment gave a type.
    if (def.type == kToolTypeNotGiven && fileFunctionSeen_ && fileFunction_.plated == 0) {
        def.type = kToolNonPlated;
    }
    MergeToolDefinition(GetNCToolData(tool), def);
}

// Sorts a comment by the first marker it holds, so one comment has one effect. The general format
// test comes last because it accepts free text, and it is left out when the format was guessed.
void NCImport::ReadComment(std::string_view text) {
    while (!text.empty() && (text.front() == ';' || text.front() == ' ')) {
        text.remove_prefix(1);
    }
    if (text.find("#@!") != std::string_view::npos) {
        ReadAttributeComment(text);
    } else if (FindNoCase(text, "Holesize") >= 0) {
        ReadHolesizeComment(text);
    } else if (const std::size_t type = text.find("TYPE="); type != std::string_view::npos) {
        const std::string_view value = text.substr(type + 5);
        if (IsPrefixNoCase("NON_PLATED", value)) {
            currentType_ = kToolNonPlated;
        } else if (IsPrefixNoCase("PLATED", value)) {
            currentType_ = kToolPlated;
        }
    } else if ((format_.flags & kImportFormatFromGuess) == 0) {
        ReadFormatComment(text);
    }
}

void NCImport::ReadAttributeComment(std::string_view text) {
    if (const std::size_t at = text.find("TA.AperFunction"); at != std::string_view::npos) {
        const std::vector<std::string_view> fields = SplitAt(text.substr(at), ",");
        if (fields.size() < 2) {
            // Without a value the hole kind is cleared, and later tools keep the type from their
            // own line.
            holeKind_ = kToolUndefined;
        } else if (TrimSpace(fields[1]) == "ViaDrill") {
            holeKind_ = kToolVia;
        } else if (TrimSpace(fields[1]) == "CutOut") {
            holeKind_ = kToolRout;
        } else {
            // Other functions say nothing about plating, so it is taken from the file function,
            // which has to come earlier in the file.
            holeKind_ = fileFunction_.plated != 0 ? kToolPlated : kToolNonPlated;
        }
        return;
    }
    constexpr std::string_view kFileFunctionComment = "TF.FileFunction,";
    if (const std::size_t at = text.find(kFileFunctionComment); at != std::string_view::npos) {
        fileFunction_ = MapFileFunction(TrimSpace(text.substr(at + kFileFunctionComment.size())));
        fileFunctionSeen_ = true;
    }
}

// Reads a tool from a comment such as "T1 Holesize 2 = 0.8 mm". Number, equals sign and size must
// be there, or the comment is passed over.
void NCImport::ReadHolesizeComment(std::string_view text) {
    const std::size_t at = static_cast<std::size_t>(FindNoCase(text, "Holesize"));
    int tool = 0;
    std::size_t p = 0;
    const std::string_view before = text.substr(0, at);
    const std::size_t t = before.find('T');
    bool toolGiven = false;
    if (t != std::string_view::npos) {
        p = t + 1;
        // A whole number behind a T wins over the one behind "Holesize": the example above defines
        // tool 1, not 2.
        if (const std::optional<NC_NUMBER> number = ParseNCNumber(before, p);
            number && !number->point) {
            tool = static_cast<int>(number->negative ? -number->leading : number->leading);
            toolGiven = true;
        }
    }
    std::string_view rest = text.substr(at + 8);
    p = 0;
    while (p < rest.size() && rest[p] == ' ') {
        ++p;
    }
    std::size_t q = p;
    // This number is required even when the T gave the tool, because the search for the equals
    // sign starts behind it.
    const std::optional<NC_NUMBER> number = ParseNCNumber(rest, q);
    if (!number) {
        return;
    }
    if (!toolGiven) {
        tool = static_cast<int>(number->negative ? -number->leading : number->leading);
    }
    const std::size_t equals = rest.find('=', q);
    if (equals == std::string_view::npos) {
        return;
    }
    std::size_t s = equals + 1;
    while (s < rest.size() && rest[s] == ' ') {
        ++s;
    }
    const std::optional<NC_NUMBER> size = ParseNCNumber(rest, s);
    if (!size) {
        return;
    }
    NcUnit unit = kUnitNone;
    std::uint8_t type = kToolTypeNotGiven;
    bool typeFound = false;
    // The first unit word and the first type word count. A word taken as the unit is not tried as
    // a type.
    for (const std::string_view word : SplitAt(text.substr(at), " ")) {
        if (word.empty()) {
            continue;
        }
        if (unit == kUnitNone && !IsAsciiDigit(word[0])) {
            unit = LookUpNCUnitWord(word);
            if (unit != kUnitNone) {
                continue;
            }
        }
        if (!typeFound && IsNCToolTypeWord(word) && IsLetter(word[0])) {
            type = LookUpNCToolTypeWord(word);
            typeFound = true;
        }
    }
    if (tool < 0) {
        BlockError(kNcErrToolNumber);
        return;
    }
    const double value = size->negative ? -size->decimal : size->decimal;
    // A size without a unit word is multiplied by 10, so 35 gives 350 before ToolDiameter rounds
    // it.
    const double diameter = value * (unit == kUnitNone ? 10.0 : NCUnitFactor(unit));
    const std::int32_t rounded = ToolDiameter(tool, diameter);
    if (tool == 0 || rounded <= 0) {
        return;
    }
    NC_TOOL_DEF def;
    def.tool = static_cast<std::uint32_t>(tool);
    def.diameter = rounded;
    def.type = type;
    MergeToolDefinition(GetNCToolData(tool), def);
}

// Takes the number format from a comment, either exactly from "FILE_FORMAT=2:4" or loosely from a
// text with the word "format" in it.
void NCImport::ReadFormatComment(std::string_view text) {
    constexpr std::string_view kFileFormat = "FILE_FORMAT=";
    if (const std::size_t at = text.find(kFileFormat); at != std::string_view::npos) {
        std::size_t p = at + kFileFormat.size();
        const std::optional<NC_NUMBER> left = ParseNCNumber(text, p);
        // A broken pair changes nothing: both numbers are read before either count is stored.
        if (!left || p >= text.size() || text[p] != ':') {
            return;
        }
        ++p;
        const std::optional<NC_NUMBER> right = ParseNCNumber(text, p);
        if (!right) {
            return;
        }
        // For "2:4" this gives 2 whole and 4 decimal digits; larger counts are held at 9.
        nc_[kNcIntegers] = static_cast<std::uint8_t>(std::min<std::int64_t>(left->leading, 9));
        nc_[kNcDecimals] = static_cast<std::uint8_t>(std::min<std::int64_t>(right->leading, 9));
        ApplyFormat();
        return;
    }
    // The words are views into this copy, so it has to live until the end of the method.
    const std::string lower = ToLowerBytes(text);
    const std::vector<std::string_view> words = SplitAt(lower, ";:/ ");
    if (std::find(words.begin(), words.end(), "format") == words.end()) {
        return;
    }
    const auto has = [&words](std::string_view w) {
        return std::find(words.begin(), words.end(), w) != words.end();
    };
    // The word names the zeros that are left out, the reverse of LZ in a format line, which names
    // those that are kept.
    if (has("leading")) {
        nc_[kNcMode] |= kNcLeadingZerosOmitted;
    } else if (has("trailing")) {
        nc_[kNcMode] &= static_cast<std::uint8_t>(~kNcLeadingZerosOmitted);
    }
    if (has("mm")) {
        SetUnitsStated(true);
    } else if (has("inch")) {
        SetUnitsStated(false);
    }
    std::string_view digits;
    for (const std::string_view word : words) {
        // Of the words that begin with a digit the lowest in character order is taken, so "2.4"
        // wins over "4.2".
        if (!word.empty() && IsAsciiDigit(word[0]) && (digits.empty() || word < digits)) {
            digits = word;
        }
    }
    if (!digits.empty()) {
        std::size_t p = 0;
        const std::optional<NC_NUMBER> left = ParseNCNumber(digits, p);
        const std::size_t point = digits.find('.');
        if (left && point != std::string_view::npos) {
            std::size_t r = point + 1;
            const std::optional<NC_NUMBER> right = ParseNCNumber(digits, r);
            // "2.4" reads as 2.4, cut down to 2 whole digits; the 4 behind the point is read as a
            // number of its own. Without a point the counts stay as they are.
            nc_[kNcIntegers] = static_cast<std::uint8_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(left->decimal), 9));
            nc_[kNcDecimals] =
                static_cast<std::uint8_t>(right ? std::min<std::int64_t>(right->leading, 9) : 0);
        }
    }
    ApplyFormat();
}

} // namespace kv
