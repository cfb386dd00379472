/*
 * Reads a drill and rout program whose head gives a version number, whose body holds nested
 * step-and-repeat sections, and whose tool table follows the body behind a line starting with '$'.
 * ReadSiebMeyer scans the head first, then the table, and reads the body last, so that number
 * format and tool sizes are known before geometry is made. Each section is passed over twice: once
 * to find its end and repeat blocks, then once per copy with its own offset and mirror state. The
 * parsing methods share line_ and at_ as their cursor, and modal state such as canned_, rout_ and
 * twoBlock_ carries over from line to line.
 */
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/exceptions.hpp"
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

constexpr int kSmVersionDigits = 4;
constexpr int kSmCodeDigits = 2;
constexpr int kSmToolDigits = 6;
constexpr int kSmCountDigits = 5;
// A smaller number after the percent sign still marks a header, but leaves smVersion_ at 0, so
// neither a version format nor the tool table is applied.
constexpr int kSmFirstVersion = 1000;
// From this version on the table has one lettered line per tool; below it, the table is a run of
// '$' fields whose order gives the tool number.
constexpr int kSmToolLineVersion = 3000;
constexpr std::size_t kSmLongestToolText = 2000;
constexpr int kSmToolsInTable = 15;
constexpr int kSmFieldsPerTool = 6;
// Feed and retract rates of metric files are taken in these units.
constexpr double kSmMetricRateFactor = 16.666666666666668;
// Hits of a row without a count lie this many inches apart.
constexpr double kSmRowPitchInches = 0.1;

struct SM_FORMAT {
    bool metric;
    bool leadingOmitted;
    std::uint8_t integers;
    std::uint8_t decimals;
};

// Multiples of 1000 are metric with 3.2 digits below 3000 and 3.3 from there; otherwise the last
// digit decides. So 3000 gives metric 3.3 and 3007 gives inch 3.3, while 3010, ending in 0 without
// being a multiple of 1000, falls to the default, inch 2.4.
SM_FORMAT FormatOfVersion(int version) {
    if (version % 1000 == 0) {
        return {true, true, 3, static_cast<std::uint8_t>(version < 3000 ? 2 : 3)};
    }
    switch (version % 10) {
    case 1:
        return {true, true, 4, 2};
    case 2:
        return {true, true, 3, 3};
    case 3:
        return {true, false, 3, 2};
    case 4:
        return {true, false, 4, 2};
    case 5:
        return {true, false, 3, 3};
    case 6:
        return {true, false, 4, 3};
    case 7:
        return {false, true, 3, 3};
    case 8:
        return {false, true, 2, 4};
    case 9:
        return {false, false, 2, 3};
    default:
        return {false, false, 2, 4};
    }
}

// The M codes of a line's fields, up to a comma (the text of M47, M97, M98).
std::vector<int> LineMCodes(std::string_view line) {
    std::vector<int> codes;
    for (std::size_t at = 0; at < line.size() && line[at] != ','; ++at) {
        if (line[at] != 'M') {
            continue;
        }
        int code = 0;
        int digits = 0;
        // At most two digits belong to a code. The inner step leaves at on the last digit taken,
        // so the loop's own increment moves past it, and "M31M31" yields 31 twice, which the
        // nesting count depends on.
        while (digits < kSmCodeDigits && at + 1 < line.size() && IsAsciiDigit(line[at + 1])) {
            code = code * 10 + (line[++at] - '0');
            ++digits;
        }
        if (digits > 0) {
            codes.push_back(code);
        }
    }
    return codes;
}

bool Holds(const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool IsRepeatBlock(const std::vector<int>& codes) {
    return std::any_of(codes.begin(), codes.end(), [](int code) {
        return code == 50 || code == 60 || code == 70 || code == 80 || code == 90;
    });
}

// The mirror state of a repeat block's codes; -1 for an unknown combination.
int MirrorOfCodes(const std::vector<int>& codes) {
    const bool m60 = Holds(codes, 60);
    // M60 is left out of this count because it may accompany one of the other three; two of those
    // together have no state. M50 adds nothing, so alone it gives state 0.
    const int others =
        (Holds(codes, 70) ? 1 : 0) + (Holds(codes, 80) ? 1 : 0) + (Holds(codes, 90) ? 1 : 0);
    if (others > 1) {
        return -1;
    }
    if (Holds(codes, 70)) {
        return m60 ? 4 : 1;
    }
    if (Holds(codes, 80)) {
        return m60 ? 7 : 2;
    }
    if (Holds(codes, 90)) {
        return m60 ? 5 : 3;
    }
    return m60 ? 6 : 0;
}

} // namespace

// Reads on to the first '$' line or the end of the file. With no header line, bodyStart and
// bodyLine keep the caller's values; with several, the last one sets both the body start and the
// version.
void NCImport::ScanSiebMeyerHead(long& bodyStart, int& bodyLine, long& tableStart, int& tableLine) {
    bool headerSeen = false;
    tableStart = -1;
    while (true) {
        const long lineStart = Position();
        if (!NextLine()) {
            break;
        }
        if (line_[0] == '$') {
            // The start of the line is kept, not the position behind it, because the table's first
            // fields stand on this same line and it also marks the end of the body.
            tableStart = lineStart;
            tableLine = lineNumber_;
            break;
        }
        if (line_[0] == '%') {
            at_ = line_.starts_with("%%") ? 2 : 1;
            const int number = ReadCodeNumber(kSmVersionDigits);
            if (number >= 0) {
                headerSeen = true;
                bodyStart = Position();
                bodyLine = nextLineNumber_;
                smVersion_ = number >= kSmFirstVersion ? number : 0;
            }
            continue;
        }
        if (headerSeen && line_.starts_with("M49")) {
            const std::size_t fa = line_.find("FA");
            if (fa != std::string::npos) {
                at_ = fa + 2;
                std::optional<double> x;
                std::optional<double> y;
                ReadXY(x, y);
                ZeroSet({RoundToInt(x.value_or(0)), RoundToInt(y.value_or(0))});
            }
        }
    }
    // The format is replaced only when a version was found and the flag for a guessed format is
    // not set; otherwise nc_ stays as it was.
    if (smVersion_ != 0 && (format_.flags & kImportFormatFromGuess) == 0) {
        const SM_FORMAT sm = FormatOfVersion(smVersion_);
        nc_[kNcMode] = static_cast<std::uint8_t>(kNcAbsolute | (sm.metric ? kNcMetric : 0) |
                                                 (sm.leadingOmitted ? kNcLeadingZerosOmitted : 0));
        nc_[kNcIntegers] = sm.integers;
        nc_[kNcDecimals] = sm.decimals;
        nc_[kNcOptions] = 0;
        ApplyFormat();
    }
}

// Takes the raw table values and scales them by the file's unit, so the number format must be
// applied beforehand. A negative diameter marks a rout tool, and its absolute value is the size.
void NCImport::DefineSiebMeyerTool(std::int32_t tool, double diameter, NC_TOOL_PARAMS params) {
    const bool metric = (nc_[kNcMode] & kNcMetric) != 0;
    if (metric) {
        params.p[1] *= kSmMetricRateFactor;
        params.p[2] *= kSmMetricRateFactor;
    }
    params.units = metric ? kToolUnitsMetric : kToolUnitsEnglish;
    NC_TOOL_DEF def;
    def.tool = static_cast<std::uint32_t>(tool);
    def.type = kToolTypeNotGiven;
    if (diameter < 0) {
        def.type = kToolRout;
    }
    // A metric size counts hundredths of a millimetre, so 80 means 0.8 mm; an inch size is taken
    // as whole inches.
    def.diameter = ToolDiameter(tool, std::abs(diameter) * (metric ? NCUnitFactor(kUnitMm) / 100.0
                                                                   : NCUnitFactor(kUnitInches)));
    def.params = params;
    // A tool without a size adds no definition, yet is still selected below.
    if (def.diameter > 0) {
        MergeToolDefinition(GetNCToolData(tool), def);
    }
    SelectTool(tool);
}

void NCImport::ReadSiebMeyerTools() {
    if (smVersion_ >= kSmToolLineVersion) {
        while (NextLine()) {
            std::optional<std::int32_t> tool;
            double diameter = 0;
            NC_TOOL_PARAMS params;
            for (at_ = 0; at_ < line_.size();) {
                const char c = line_[at_++];
                switch (c) {
                case 'T':
                    tool = std::max(ReadCodeNumber(kSmToolDigits), 0);
                    break;
                case 'D':
                    diameter = ReadDecimal();
                    break;
                case 'F':
                case 'R': {
                    const std::optional<NC_NUMBER> number = ReadNumber();
                    // Rates written without a decimal point count tenths: F25 and F2.5 both give
                    // 2.5.
                    const double value = !number         ? 0
                                         : number->point ? number->decimal
                                                         : number->decimal / 10;
                    params.p[c == 'F' ? 1 : 2] = number && number->negative ? -value : value;
                    break;
                }
                case 'N':
                    // The count is given in hundreds and kept at 1 or more, so N5 becomes 500 and
                    // N0 becomes 1.
                    params.q = std::max(1, static_cast<std::int32_t>(ReadDecimal()) * 100);
                    break;
                case 'S':
                    params.p[0] = static_cast<double>(static_cast<std::int64_t>(ReadDecimal()));
                    break;
                default:
                    break;
                }
            }
            // A line without a T names no tool, so its other values are dropped.
            if (tool) {
                DefineSiebMeyerTool(*tool, diameter, params);
            }
        }
        return;
    }
    // Lines are joined before parsing because the fields follow one another regardless of line
    // ends, and one tool's fields may span several lines.
    std::string text;
    while (NextLine()) {
        // The length is tested before the line is added, so the text may pass the limit by the
        // last line taken.
        if (text.size() > kSmLongestToolText) {
            SyntaxError("Syntax error");
        }
        text += line_;
    }
    std::size_t at = 0;
    // The position in the run gives the number: the first six fields belong to tool 1, the next
    // six to tool 2. The sixth field of each tool is read to keep this step but its value is not
    // used.
    for (int tool = 1; tool <= kSmToolsInTable; ++tool) {
        std::array<double, kSmFieldsPerTool> fields{};
        for (int n = 0; n < kSmFieldsPerTool; ++n) {
            while (at < text.size() && text[at] == ' ') {
                ++at;
            }
            // A missing '$' ends the table, and a tool whose six fields are not complete is not
            // defined.
            if (at >= text.size() || text[at] != '$') {
                return;
            }
            ++at;
            while (at < text.size() && text[at] == ' ') {
                ++at;
            }
            const std::optional<NC_NUMBER> number = ParseNCNumber(text, at);
            const double value = !number            ? 0
                                 : number->negative ? -number->decimal
                                                    : number->decimal;
            // The diameter alone keeps its fraction; the other fields are cut to whole numbers,
            // and an empty field counts as 0.
            fields[static_cast<std::size_t>(n)] = n == 0 ? value : std::trunc(value);
        }
        NC_TOOL_PARAMS params;
        params.p[0] = fields[1];
        params.p[1] = fields[2] / 10;
        params.p[2] = fields[3] / 10;
        params.q = std::max(1, static_cast<std::int32_t>(fields[4]) * 100);
        DefineSiebMeyerTool(tool, fields[0], params);
    }
}

void NCImport::ReadSiebMeyer() {
    long bodyStart = 0;
    int bodyLine = 1;
    long tableStart = -1;
    int tableLine = 0;
    ScanSiebMeyerHead(bodyStart, bodyLine, tableStart, tableLine);
    if (tableStart >= 0 && smVersion_ >= kSmFirstVersion) {
        SeekTo(tableStart, tableLine);
        ReadSiebMeyerTools();
    }
    // The body stops at the table even when, for lack of a version, the table was not read.
    bodyEnd_ = tableStart >= 0 ? tableStart : static_cast<long>(request_.Bytes().size());
    frames_.clear();
    // This bottom frame makes frames_.size() 1 for an outermost section and larger for a nested
    // one, which is how ReadSiebMeyerSection tells whether a closing M30 is required.
    frames_.push_back(SR_FRAME{.offset = srOffset_,
                               .mirror = mirror_,
                               .start = bodyStart,
                               .startLine = bodyLine,
                               .end = bodyEnd_});
    SeekTo(bodyStart, bodyLine);
    // An M30 at depth zero closes an outermost section before the body ends, so another may follow
    // it.
    while (Position() < bodyEnd_ && !endOfFile_) {
        ReadSiebMeyerSection(Position(), nextLineNumber_, 0);
    }
}

// Finds the section's end and its repeat blocks, then reads it once per copy.
// A section opened by M31 markers on a hit line holds that hit: the writer
// appends the markers to the first line of the repeated contents.
void NCImport::ReadSiebMeyerSection(long start, int startLine, int openers) {
    if (frames_.size() > kMostSections) {
        throw QXT_EXCEPTION(std::string("Step and Repeat nesting is too deep"));
    }
    SeekTo(start, startLine);
    SR_FRAME frame{.offset = srOffset_, .mirror = mirror_, .start = start, .startLine = startLine};
    // The first line is read again here with the markers that opened this section still on it.
    // Starting below zero cancels them: with one opener, a single M31 brings the depth to 0, while
    // two bring it to 1 for a section nested inside.
    int depth = -openers;
    std::vector<std::pair<std::string, std::string>> repeatBlocks;
    bool closed = false;
    while (!closed && Position() < bodyEnd_) {
        if (!NextLine()) {
            break;
        }
        const std::vector<int> codes = LineMCodes(line_);
        // Messages are reported during this scan and their lines skipped by ReadSiebMeyerLines, so
        // the copies made below don't repeat them. At a greater depth they are left to the nested
        // section's own scan.
        if (Holds(codes, 47) && depth == 0) {
            const std::size_t comma = line_.find(',');
            OperatorMessage(comma == std::string::npos ? std::string_view()
                                                       : std::string_view(line_).substr(comma + 1));
        }
        depth += static_cast<int>(std::count(codes.begin(), codes.end(), 31));
        depth = std::max(depth, 0);
        // Repeat blocks met deeper down belong to a nested section, which collects them itself.
        if (depth == 0 && IsRepeatBlock(codes)) {
            std::string block = line_;
            const long after = Position();
            const int afterLine = nextLineNumber_;
            std::string next;
            // The following line is read ahead because a two-point repeat takes its second point
            // from it. The seek back lets the scan still see that line's own codes.
            if (NextLine()) {
                next = line_;
            }
            SeekTo(after, afterLine);
            repeatBlocks.emplace_back(std::move(block), std::move(next));
        }
        for (const int code : codes) {
            if (code != 30) {
                continue;
            }
            // An M30 at depth zero ends this section; deeper, it ends one nested level.
            if (depth == 0) {
                closed = true;
                break;
            }
            --depth;
        }
    }
    // The outermost section may run to the end of the body without an M30, a nested one may not.
    if (!closed && frames_.size() > 1) {
        throw QXT_EXCEPTION(std::string("Unbalanced brackets"));
    }
    frame.end = Position();
    frame.endLine = nextLineNumber_;
    std::vector<std::pair<lPOINT, std::uint8_t>> copies;
    for (const auto& [block, next] : repeatBlocks) {
        SiebMeyerCopies(block, next, copies);
    }
    // Without repeat blocks the section is read once in place. With them it is read only where
    // they put it, and not at all if they yield no copies.
    if (repeatBlocks.empty()) {
        copies = {{{0, 0}, 0}};
    }
    frames_.push_back(frame);
    const lPOINT base = srOffset_;
    const std::uint8_t baseMirror = mirror_;
    for (const auto& [offset, mirror] : copies) {
        CountCopy();
        // Offsets are taken from the saved base, so copies don't add up on one another, while a
        // nested section still builds on the offset and mirror state of its parent.
        srOffset_ = base + offset;
        mirror_ = static_cast<std::uint8_t>(baseMirror ^ mirror);
        // The first half of a pair left open in one copy must not be completed by a point of the
        // next.
        twoBlock_ = 0;
        SeekTo(frame.start, frame.startLine);
        ReadSiebMeyerLines(frame, openers);
        // Ends the path here so that routing in the next copy doesn't continue it from this one.
        EndRoutPath();
    }
    srOffset_ = base;
    mirror_ = baseMirror;
    frames_.pop_back();
    // The caller goes on from the current position, so it must stand behind the section, whatever
    // the copies did to it.
    SeekTo(frame.end, frame.endLine);
}

void NCImport::SiebMeyerCopies(const std::string& block, const std::string& next,
                               std::vector<std::pair<lPOINT, std::uint8_t>>& copies) {
    // The number readers work on line_ and at_, so the stored block is lent to them as the current
    // line and the real one put back on every way out.
    const std::string saved = line_;
    line_ = block;
    const std::vector<int> codes = LineMCodes(line_);
    const int mirror = MirrorOfCodes(codes);
    if (mirror < 0) {
        SyntaxError("Unknown M code");
        line_ = saved;
        return;
    }
    std::optional<double> x;
    std::optional<double> y;
    // Stays -1 when no W is given, which makes one copy; W0 makes none.
    int count = -1;
    bool twoPoint = false;
    for (at_ = 0; at_ < line_.size();) {
        const char c = line_[at_];
        if (c == 'X' || c == 'Y') {
            ReadXY(x, y);
        } else if (c == 'W') {
            ++at_;
            count = std::max(ReadCodeNumber(kSmCountDigits), 0);
        } else if (c == 'V') {
            ++at_;
            twoPoint = ReadCodeNumber(kSmCodeDigits) == 2;
        } else {
            ++at_;
        }
    }
    lPOINT first{0, 0};
    lPOINT last = Mirrored({RoundToInt(x.value_or(0)), RoundToInt(y.value_or(0))});
    // With V2 the block's own point is the first copy and the next line's point the last.
    // Otherwise the row starts at the section's own place, 0,0.
    if (twoPoint) {
        first = last;
        line_ = next;
        at_ = 0;
        std::optional<double> x2;
        std::optional<double> y2;
        ReadXY(x2, y2);
        last = Mirrored({RoundToInt(x2.value_or(0)), RoundToInt(y2.value_or(0))});
    }
    line_ = saved;
    const auto state = static_cast<std::uint8_t>(mirror);
    if (count == 0) {
        return;
    }
    if (count < 2) {
        copies.push_back({last, state});
        return;
    }
    // Each place is worked out from the ends, not from its neighbour, so rounding doesn't build
    // up. W3 from 0 to 1000 gives 0, 500 and 1000, and both ends are included in the count.
    for (int n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / (count - 1);
        copies.push_back({{RoundToInt(first.x + t * (last.x - first.x)),
                           RoundToInt(first.y + t * (last.y - first.y))},
                          state});
    }
}

void NCImport::ReadSiebMeyerLines(const SR_FRAME& frame, int openers) {
    while (Position() < frame.end) {
        const long lineStart = Position();
        const int lineNumber = nextLineNumber_;
        if (!NextLine()) {
            break;
        }
        const std::vector<int> codes = LineMCodes(line_);
        // Markers on the section's first line that already opened it or its parents are
        // discounted; without this the line would open the same section without end. With two M31
        // on a hit line, the first call takes one, the nested call the second, and the innermost
        // then reads the hit.
        const int taken = lineStart == frame.start ? openers : 0;
        if (std::count(codes.begin(), codes.end(), 31) > taken) {
            ReadSiebMeyerSection(lineStart, lineNumber, taken + 1);
            continue;
        }
        // The scan has already turned this block into copies, so here it just cancels a pending
        // pair.
        if (IsRepeatBlock(codes)) {
            twoBlock_ = 0;
            continue;
        }
        if (Holds(codes, 30) || Holds(codes, 47)) {
            continue;
        }
        ReadSiebMeyerBlock();
    }
}

// Works in two steps: the loop takes in the letters and updates the modal state, then the point is
// used according to that state. A return inside the loop drops the line's point, but changes made
// up to there stay in force.
void NCImport::ReadSiebMeyerBlock() {
    std::optional<double> x;
    std::optional<double> y;
    bool gGiven = false;
    bool toolZero = false;
    int twoBlock = 0;
    std::optional<lPOINT> before;
    int count = -1;
    for (at_ = 0; at_ < line_.size();) {
        const char c = line_[at_++];
        switch (c) {
        case ' ':
            break;
        case 'C':
        case 'N':
        case 'S':
            ReadNumber();
            break;
        case 'F':
            if (currentData_ != nullptr) {
                SetRoutFeed(*currentData_, ReadDecimal() * kSmMetricRateFactor,
                            (nc_[kNcMode] & kNcMetric) != 0);
            }
            break;
        case 'G': {
            const int code = ReadCode(kSmCodeDigits);
            gGiven = true;
            if (code == 1 || code == 2 || code == 3) {
                rout_ = true;
                arc_ = code != 1;
                counterClockwise_ = code == 3;
                // A canned cycle is looked at before rout_ further down, so it must be cleared for
                // plain routing moves to take effect.
                canned_ = 0;
            } else if (code == 11 || (code >= 45 && code <= 50) || code == 84) {
                canned_ = code;
            } else if (code >= 40 && code <= 42) {
                compensation_ = static_cast<std::uint8_t>(code - 40);
                canned_ = 0;
            } else if (code == 85) {
                twoBlock = 85;
                // The point given ahead of the code is kept as the first of the pair; without one,
                // the pair starts at the current position.
                if (x || y) {
                    before = BlockPoint(x, y);
                }
                canned_ = 0;
            } else if (code == 90 || code == 91) {
                absolute_ = code == 90;
                canned_ = 0;
            } else {
                SyntaxError("Unsupported G command");
                return;
            }
            break;
        }
        case 'I':
        case 'J':
            (c == 'I' ? i_ : j_) = ReadCoordinate().value_or(0);
            // Remembers whether I/J or R came last, also across lines; canned rectangles take
            // their size from the later one.
            ijLatest_ = true;
            break;
        case 'M': {
            const int code = ReadCode(kSmCodeDigits);
            if (code == 20 || (code >= 34 && code <= 42)) {
                return;
            }
            // The marker stands on a hit line, and its section is already open by now, so the rest
            // of the line is read as usual.
            if (code == 31) {
                break;
            }
            if (code == 97 || code == 98) {
                // A point given before the code on the text's own line places it.
                const lPOINT at = x || y ? BlockPoint(x, y) : position_;
                const std::size_t comma = line_.find(',', at_);
                if (currentData_ != nullptr) {
                    AddText(comma == std::string::npos ? std::string_view()
                                                       : std::string_view(line_).substr(comma + 1),
                            at, code == 98);
                }
                return;
            }
            BlockError(kNcErrUnsupported);
            return;
        }
        case 'R': {
            const std::optional<NC_NUMBER> number = ReadNumber();
            radius_ = number ? CoordinateValue(*number) : 0;
            ijLatest_ = false;
            break;
        }
        case 'T': {
            const int tool = std::max(ReadCodeNumber(kSmToolDigits), 0);
            if (tool == 0) {
                // A routed circle leaves its cycle in force, and the hits of
                // the next tool must not repeat it.
                EndRoutPath();
                rout_ = false;
                compensation_ = kNcCompNone;
                canned_ = 0;
                toolZero = true;
            } else {
                SelectTool(tool);
            }
            break;
        }
        case 'V': {
            const int code = ReadCode(kSmCodeDigits);
            if (code == 1 || code == 2) {
                twoBlock = code;
                if (x || y) {
                    before = BlockPoint(x, y);
                }
            }
            break;
        }
        case 'W':
            count = std::max(ReadCodeNumber(kSmCountDigits), 0);
            if (count < 2) {
                SyntaxError("Syntax error");
                return;
            }
            break;
        case 'X':
        case 'Y':
            // The loop has already stepped past the letter, and ReadXY must start on it.
            --at_;
            ReadXY(x, y);
            break;
        default:
            BlockError(kNcErrUnsupported);
            return;
        }
    }
    if (twoBlock != 0) {
        // A second opening code while a pair is still waiting drops both.
        if (twoBlock_ != 0) {
            SyntaxError("Syntax error");
            twoBlock_ = 0;
            return;
        }
        twoBlock_ = twoBlock;
        twoBlockFirst_ = before.value_or(position_);
        return;
    }
    // Without a point or a G code the line has changed state only. A G code alone is enough to go
    // on, with the current position as its point.
    if (!x && !y && !gGiven) {
        return;
    }
    const lPOINT point = x || y ? BlockPoint(x, y) : position_;
    // A waiting pair takes the point before canned cycles and routing do, and its hit count comes
    // from the W on this second line.
    if (twoBlock_ != 0) {
        CompleteSiebMeyerPair(point, count);
        return;
    }
    // T0 keeps the tool for the paths that follow; its block only moves.
    if (toolZero) {
        position_ = point;
        return;
    }
    if (currentData_ == nullptr) {
        return;
    }
    const bool useR = !ijLatest_;
    switch (canned_) {
    case 45:
    case 46:
    case 47:
    case 48:
        AddCannedCircle(point, radius_, canned_ == 45 || canned_ == 47,
                        canned_ == 45 || canned_ == 48 ? kNcCompLeft : kNcCompRight);
        return;
    case 49:
    case 50: {
        const std::int32_t width = RoundToInt(useR ? radius_ : i_);
        const std::int32_t height = RoundToInt(useR ? radius_ : j_);
        AddCannedRectangle(point, width, height, canned_ == 49);
        return;
    }
    case 84:
        AddCircle(point, RoundToInt(std::abs(2 * radius_)));
        // This circle serves one block only, unlike codes 45 to 50, which stay in force for the
        // points that follow.
        canned_ = 0;
        return;
    default:
        break;
    }
    if (rout_) {
        AddRoutMove(position_, point);
    } else {
        AddHit(point);
    }
}

void NCImport::CompleteSiebMeyerPair(lPOINT second, int count) {
    // The pending kind is cleared at once, so the next line starts afresh whichever way this
    // method ends.
    const int kind = std::exchange(twoBlock_, 0);
    const lPOINT first = twoBlockFirst_;
    if (currentData_ == nullptr) {
        position_ = second;
        return;
    }
    if (kind == 85) {
        AddSlot(first, second);
        return;
    }
    // With a count, the hits divide the whole distance: 5 hits over 4000 lie 1000 apart. Without
    // one, they follow the fixed pitch along the given axis: 0.7 inch gives 8 hits. In routing
    // mode no hits are made, and the position just moves to the row's end.
    const auto row = [this, count](lPOINT from, lPOINT to, bool alongY) {
        if (rout_) {
            position_ = to;
            return;
        }
        const double pitch = kSmRowPitchInches * NCUnitFactor(kUnitInches);
        int hits = count;
        double stepX = 0;
        double stepY = 0;
        if (hits >= 2) {
            stepX = static_cast<double>(to.x - from.x) / (hits - 1);
            stepY = static_cast<double>(to.y - from.y) / (hits - 1);
        } else {
            const double length =
                std::abs(static_cast<double>(alongY ? to.y - from.y : to.x - from.x));
            // The number of pitches is rounded, so the last hit may not lie on the end point: 0.73
            // inch also gives 8 hits, the last at 0.7.
            hits = static_cast<int>(std::lround(length / pitch)) + 1;
            const double sign = (alongY ? to.y - from.y : to.x - from.x) < 0 ? -1.0 : 1.0;
            (alongY ? stepY : stepX) = sign * pitch;
        }
        for (int n = 0; n < hits; ++n) {
            AddHit({RoundToInt(from.x + n * stepX), RoundToInt(from.y + n * stepY)});
        }
    };
    // V2 makes a single row. Without a count it runs straight along Y from the first point, and
    // the second point's X has no effect.
    if (kind == 2) {
        row(first, second, true);
        return;
    }
    // V1 makes two parallel rows with the points at opposite corners, and the corner order sets
    // their direction. From (0,300) to (700,0) they run along X at Y 300 and Y 0; from (0,0) to
    // (300,700) along Y at X 0 and X 300. The count holds for each row, so W8 makes 16 hits.
    if (first.y > second.y) {
        row(first, {second.x, first.y}, false);
        row({first.x, second.y}, second, false);
    } else {
        row(first, {first.x, second.y}, true);
        row({second.x, first.y}, second, true);
    }
}

} // namespace kv
