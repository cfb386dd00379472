/*
 * Turns the text of an IPC-D-356 file into calls on a sink, one record at a time. The reader cuts
 * the bytes into records, dispatches on the first character and then the operation code, and reads
 * fields by column. What is done with a record depends on the mode: the collecting pass reports
 * shapes, the net-info pass reports nets with positions, and the generating pass reports flashes
 * and draws. Via spans and the highest access travel between passes in the shared file state, so
 * collecting must run before generating with the same state. Failures are reported and then thrown
 * as ErrorGuardAbort.
 */
#include "netlist/ipc356/net_records.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/store/net_names.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/field_checks.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

namespace kv {

namespace {

// Serves both as the reported error number and as the code carried by the thrown abort.
constexpr int kErrRecord = 62;
constexpr int kWarnAccessEmpty = 51;
constexpr int kWarnHoleDiameterZero = 58;
constexpr int kWarnBadConductorLayer = 63;
constexpr int kWarnArcs = 67;

// Records are 80 columns; lines longer than this are cut.
constexpr std::size_t kRecordColumns = 80;
// Columns 81 to 133 are kept because test records can carry an extension there and long conductors
// or names can run on past column 80.
constexpr std::size_t kLongestLine = 133;
// A file with a line feed this early is a file of lines.
constexpr std::size_t kLineFeedLookahead = 560;
// Below the 32-bit limit of about 2.147 billion, so a value that passes this check can be cast to
// int32 without overflow.
constexpr std::int64_t kLargestCoordinate = 1'000'000'000;
constexpr auto kProgressInterval = std::chrono::seconds(3);
// The clock is looked at when the record number is a multiple of this, which keeps the time query
// out of most records.
constexpr int kProgressEvery = 16;

// Set in a tool shape's data next to the type. The plated type is 0, so without the tag its data
// would be 0 as well.
constexpr std::uint8_t kToolTypeTag = 0x80;
constexpr std::uint8_t kToolPlatedType = 0;
constexpr std::uint8_t kToolUnplatedType = 1;
constexpr std::uint8_t kToolToolingType = 2;
constexpr std::uint8_t kToolKeyedType = 6;

// Upper limit for tool numbers from an extension and from keyed records.
constexpr std::int32_t kLastToolNumber = 255;
// The fourth extension field of records the reader leaves out.
constexpr std::int32_t kIgnoredExtensionCodes[] = {30, 31};

// A test for the space alone is enough, since the reader drops tabs and other control characters
// before a record is parsed.
bool IsBlank(char c) {
    return c == ' ';
}

// An integer as scanf's %d reads it: blanks, a sign, digits. Values beyond
// 32 bits are refused as no number.
std::optional<std::int32_t> ScanInt(std::string_view text, std::size_t& at) {
    // Works on a copy of the position, so the caller's position stays where it was when no number
    // is read.
    std::size_t i = at;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digits = i;
    std::int64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the digit run
        // is. The test comes before the sign is applied, so -2147483648 is refused too.
        if (value > 0x7FFFFFFF) {
            return std::nullopt;
        }
        ++i;
    }
    // A lone sign or a field of blanks has no digits and counts as no number, not as 0.
    if (i == digits) {
        return std::nullopt;
    }
    at = i;
    return static_cast<std::int32_t>(negative ? -value : value);
}

// Sizes after the letter: "X%d Y%d R%d" reads as far as it matches.
struct FIELD_VALUES {
    int count = 0;
    std::int32_t values[3] = {0, 0, 0};
};
// Takes the letters in the given order and stops at the first that is missing or has no number.
// With "XYR", the text "X120Y60" gives count 2 and values 120, 60, 0; "Y60" gives count 0 because
// X must come first. Callers must test count to tell an absent value from a 0. At most three
// letters fit.
FIELD_VALUES ScanLettered(std::string_view text, std::string_view letters) {
    FIELD_VALUES found;
    std::size_t at = 0;
    for (const char letter : letters) {
        while (at < text.size() && IsBlank(text[at])) {
            ++at;
        }
        if (at >= text.size() || text[at] != letter) {
            break;
        }
        ++at;
        const std::optional<std::int32_t> value = ScanInt(text, at);
        if (!value) {
            break;
        }
        found.values[found.count++] = *value;
    }
    return found;
}

// The ":"-separated fields of the text.
std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        const std::size_t colon = text.find(':', at);
        // The last field takes the rest of the text. Empty fields are kept, so "a::b" gives three
        // fields and an empty text gives one; callers can rely on the positions.
        fields.push_back(text.substr(at, colon == std::string_view::npos ? colon : colon - at));
        if (colon == std::string_view::npos) {
            return fields;
        }
        at = colon + 1;
    }
}

// The tool number rides in the second size; 0 until one is given.
DC_SHAPE ToolShape(std::int32_t diameter, std::uint8_t type, std::int32_t tool) {
    // The number goes into y, which is why ScaledShape scales x alone for tools.
    DC_SHAPE shape = MakeShape(kShapeTool, diameter, tool);
    shape.secondary = kShapeTool;
    shape.data = static_cast<std::uint32_t>(type | kToolTypeTag);
    return shape;
}

// One reader serves one pass. Its members hold what later records inherit: the net for 007, 017
// and 027, the conductor's width and access, and the last point for omitted coordinates. Whatever
// must outlive the pass belongs in state_.
class NET_RECORD_READER {
public:
    NET_RECORD_READER(const std::string& name, NetReadMode mode, NET_FILE_STATE& state,
                      NET_RECORD_SINK& sink)
        : name_(name), mode_(mode), state_(state), sink_(sink) {}

    // Works in one of two framings: records end at line feeds, or, when no line feed shows up
    // early, after 80 kept characters. The pass numbers affect the progress display alone.
    void Read(std::string_view bytes, int passIndex, int passCount) {
        const bool lines = bytes.substr(0, kLineFeedLookahead).find('\n') != std::string_view::npos;
        std::string record;
        record.reserve(kLongestLine);
        auto lastProgress = std::chrono::steady_clock::now();
        // Handles the gathered record, if there is one, and then may update the progress. An empty
        // line leaves record empty and does not count as a record.
        const auto finish = [&](std::size_t position) {
            if (!record.empty()) {
                Record(record);
                record.clear();
            }
            if (number_ % kProgressEvery == 0) {
                const auto now = std::chrono::steady_clock::now();
                if (now - lastProgress >= kProgressInterval) {
                    lastProgress = now;
                    const double size = static_cast<double>(bytes.size());
                    // Spreads the percentage over the passes: half way through the second of two
                    // passes gives (0.5 + 1) / 2, shown as 75%.
                    const double done =
                        (static_cast<double>(position) + size * passIndex) / (size * passCount);
                    WorkingStatus("Reading net file %s (%d%%)", name_,
                                  static_cast<int>(std::lround(done * 100)));
                    // An abort by the user is noticed here, so at most about every three seconds.
                    CheckUserAbort();
                }
            }
        };
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '\n' && lines) {
                finish(i);
                continue;
            }
            // Drops control characters, including the carriage return of a CR LF pair. In a file
            // of fixed records a late line feed also ends here and takes up no column.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                continue;
            }
            // Further characters of an overlong line are dropped, but the loop goes on to its line
            // feed, so the excess is not taken for a new record.
            if (record.size() < kLongestLine) {
                record += c;
            }
            if (!lines && record.size() == kRecordColumns) {
                finish(i);
            }
        }
        // Handles the last record when the file ends without a line feed or within a fixed record.
        finish(bytes.size());
    }

private:
    // Sets the views and the record number that the other methods read, then dispatches on the
    // first character. Digits start an operation, C a comment and P a parameter; a leading blank
    // passes the record over.
    void Record(std::string& text) {
        if (text == " ") {
            return;
        }
        // Padding must come before the views are taken, because resizing may move the string's
        // storage. It also lets the parsers read blanks in the missing columns of a short line.
        if (text.size() < kRecordColumns) {
            text.resize(kRecordColumns, ' ');
        }
        // Counts handled records, not lines, so the number in messages falls behind an editor's
        // line number after empty lines.
        ++number_;
        // text_ is the 80-column part shown in messages, while line_ keeps the whole line for the
        // fields beyond it. Both point into the caller's string and are valid until it is cleared
        // after this call.
        text_ = std::string_view(text).substr(0, kRecordColumns);
        line_ = text;
        const char first = text[0];
        if (first >= '0' && first <= '9') {
            Operation();
        } else if (first == 'C') {
            Comment();
        } else if (first == 'P') {
            Parameter();
        } else if (first != ' ' && first != '\0') {
            Fail(FormatString("Unexpected character encountered: %d",
                              static_cast<int>(static_cast<unsigned char>(first))));
        }
    }

    // 1-based columns, as the format counts them.
    char Column(std::size_t column) const {
        // Columns past the end of the line read as blanks, so callers need no length check of
        // their own.
        return column <= line_.size() ? line_[column - 1] : ' ';
    }
    // Without a count this reads to the end of line_, which can lie past column 80. Beyond the end
    // it gives an empty view.
    std::string_view From(std::size_t column, std::size_t count = std::string_view::npos) const {
        return column <= line_.size() ? line_.substr(column - 1, count) : std::string_view();
    }

    // Does not return, so callers go on without a return of their own and may rely on the checked
    // condition afterwards.
    [[noreturn]] void Fail(const std::string& message) {
        ReportError(kErrRecord, number_, message, std::string(text_));
        throw ErrorGuardAbort{kErrRecord};
    }
    // A yes lets the caller go on with the stated consequence; a no ends the whole read by
    // throwing the warning's code.
    void Warn(int code, const char* message, const char* consequence) {
        if (!AskWarning(code, kAskYesDefault, number_, message, std::string(text_), consequence)) {
            throw ErrorGuardAbort{code};
        }
    }

    // The highest access stays fixed while generating, because the numbers of via spans and the
    // far side of through pads are derived from it. Raising it half way would give equal spans
    // different numbers.
    void RaiseAccess(int access) {
        if (mode_ != NetReadMode::kGenerate) {
            state_.highestAccess = std::max(state_.highestAccess, access);
        }
    }

    // Brings one file value to database units, rounded to the nearest. The limit is tested on the
    // double, before the cast that could overflow.
    std::int32_t Scaled(std::int32_t value) {
        if (state_.scale == 1.0) {
            return value;
        }
        const double scaled = std::round(value * state_.scale);
        if (std::abs(scaled) > static_cast<double>(kLargestCoordinate)) {
            Fail("Coordinate exceeds largest allowed value");
        }
        return static_cast<std::int32_t>(scaled);
    }
    lPOINT ScaledPoint(std::int32_t x, std::int32_t y) { return {Scaled(x), Scaled(y)}; }

    // An aperture in file units brought to database units; fails when the
    // result is no valid shape.
    DC_SHAPE ScaledShape(DC_SHAPE shape, std::string_view text) {
        // Takes a shape in file units, so it must be applied once to each shape. Before scaling it
        // reduces shapes with one effective size to the simpler kind, so that equal pads are
        // described in the same way.
        const double factor = state_.scale;
        const auto scale = [this, factor, text](std::int32_t v) {
            const double scaled = std::round(v * factor);
            if (std::abs(scaled) > static_cast<double>(kLargestCoordinate)) {
                Fail(FormatString("Cannot generate shape %s", std::string(TrimSpace(text))));
            }
            return static_cast<std::int32_t>(scaled);
        };
        // A rectangle of equal sizes (or one of them 0) is a square, an
        // obround so is a circle.
        const bool oneSize = shape.x == shape.y || shape.x == 0 || shape.y == 0;
        if (shape.kind == kShapeRect && oneSize) {
            shape.kind = kShapeSquare;
        } else if (shape.kind == kShapeObround && (shape.x == shape.y || shape.y == 0)) {
            shape.kind = kShapeRound;
        }
        switch (shape.kind) {
        case kShapeRound:
        case kShapeSquare:
        case kShapeDiamond:
        case kShapeOctagon:
            // These kinds have one size, kept in x. The larger of the two is taken because either
            // may be 0: a rectangle of 0 by 50 became a square above and gets 50 here.
            shape.x = scale(std::max(std::abs(shape.x), std::abs(shape.y)));
            shape.y = 0;
            break;
        case kShapeCustom:
            // A custom shape is scaled as a whole and returned without the size check below. At a
            // factor of 1 nothing has to be done.
            if (factor != 1.0 && !ScaleShape(shape, factor, false)) {
                Fail(FormatString("Cannot generate shape %s", std::string(text)));
            }
            return shape;
        case kShapeTool:
            // y holds the tool number and must not be scaled.
            shape.x = scale(shape.x);
            return shape;
        case kShapeThermal:
            shape.x = scale(shape.x);
            shape.y = scale(shape.y);
            // Called after scaling, since it takes the scaled y as an argument.
            if (!SetThermalShape(shape, shape.y, 0, 4)) {
                Fail(FormatString("Cannot generate shape %s", std::string(TrimSpace(text))));
            }
            return shape;
        default:
            shape.x = scale(shape.x);
            shape.y = scale(shape.y);
            break;
        }
        if (!ValidateShapeDims(shape, true)) {
            Fail(FormatString("Cannot generate shape %s", std::string(TrimSpace(text))));
        }
        return shape;
    }

    // Handles two keywords, NNAME for aliases and UNITS for the scale. UNITS is read in each pass,
    // and the new scale applies to the records after it, not to those already handled.
    void Parameter() {
        const std::string_view keyword = From(4, 5);
        if (keyword == "NNAME" && mode_ != NetReadMode::kGenerate) {
            // The key is the word from column 9 up to the first blank. An empty key or one of more
            // than five characters is passed over.
            const std::string_view rest = From(9);
            const std::string_view key = rest.substr(0, rest.find(' '));
            if (key.empty() || key.size() > 5) {
                return;
            }
            // The first definition of a key wins. This also keeps the list from growing when
            // several passes read the same parameters.
            const bool known = std::any_of(
                state_.aliases.begin(), state_.aliases.end(), [key](const std::string& alias) {
                    return std::string_view(alias).substr(0, alias.find(' ')) == key;
                });
            if (!known) {
                const std::string_view text = From(9);
                // Stores key and name together as one text without trailing blanks, the form that
                // the search above splits at its first blank.
                state_.aliases.emplace_back(text.substr(0, text.find_last_not_of(' ') + 1));
            }
        } else if (keyword == "UNITS") {
            bool metric = false;
            if (Column(10) == 'S') {
                metric = true;
                state_.radians = true;
            } else {
                // "CUST 1" selects millimetres with degrees and "CUST 2" inches with radians;
                // other texts that do not start with S mean inches with degrees.
                metric = From(10, 6) == "CUST 1";
                state_.radians = From(10, 6) == "CUST 2";
            }
            // 0.0001 inch or 0.001 mm, in database units.
            const double system =
                MetricDatabase() ? (metric ? 1.0 : 2.54) : (metric ? 1.0 / 2.54 : 1.0);
            // For a metric file in an inch database, 0.001 mm is 1/2.54 of 0.0001 inch: a value of
            // 254 becomes 100 before the resolution factor.
            state_.scale = system * ResolutionFactor();
        }
    }

    // Layer comments are left out when generating, while the keyed records matter in each mode.
    void Comment() {
        if (Column(2) == ' ' && mode_ != NetReadMode::kGenerate) {
            LayerComment();
        } else if (Column(2) == '$' && (Column(3) == 'V' || Column(3) == 'T')) {
            KeyedRecord(Column(3) == 'T');
        }
    }

    // "C$V" (a via pad) and "C$T" (a trace): the net up to the first ":",
    // then access, D-code, shape letter, the point or the two ends, and the
    // two sizes, ":"-separated. Records that do not read so are passed over.
    void KeyedRecord(bool trace) {
        const std::string_view text = From(4);
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos) {
            return;
        }
        // The fields are 0 access, 1 D-code, 2 letter, then one or two points, then the two sizes.
        // A via therefore needs 6 fields and a trace 7.
        const std::vector<std::string_view> fields = SplitFields(text.substr(colon + 1));
        const std::size_t points = trace ? 2 : 1;
        if (fields.size() < 5 + points || TrimSpace(fields[2]).empty()) {
            return;
        }
        std::int32_t values[4] = {};
        for (std::size_t i = 0; i < 4; ++i) {
            std::size_t at = 0;
            // The first two numbers are fields 0 and 1, the other two follow the points: fields 4
            // and 5 for a via, 5 and 6 for a trace.
            const std::size_t field = i < 2 ? i : 3 + points + (i - 2);
            const std::optional<std::int32_t> value = ScanInt(fields[field], at);
            if (!value) {
                return;
            }
            values[i] = *value;
        }
        const auto [access, dcode, size1, size2] = values;
        lPOINT ends[2] = {};
        for (std::size_t i = 0; i < points; ++i) {
            const FIELD_VALUES xy = ScanLettered(fields[3 + i], "XY");
            if (xy.count < 2) {
                return;
            }
            ends[i] = {xy.values[0], xy.values[1]};
        }
        // A via gets equal ends, which makes it a flash below and a single point for the net-info
        // sink.
        if (!trace) {
            ends[1] = ends[0];
        }
        // Collecting does not take names, so it needs no net here and uses up none of the numbers
        // given to no-connect nets.
        if (mode_ != NetReadMode::kCollect && !TakeNetName(text.substr(0, colon))) {
            return;
        }
        if (mode_ != NetReadMode::kGenerate && (access < 1 || access > kMaxNetAccess)) {
            if (!AskWarning(kWarnBadConductorLayer, kAskYesDefault, access, number_,
                            std::string(text_))) {
                throw ErrorGuardAbort{kWarnBadConductorLayer};
            }
            return;
        }
        RaiseAccess(access);
        record_.access = access;
        // The net-info pass needs position and net alone and leaves before the aperture is
        // examined, so an unmappable shape cannot fail it.
        if (mode_ == NetReadMode::kNetInfo) {
            record_.a = ScaledPoint(ends[0].x, ends[0].y);
            record_.b = ScaledPoint(ends[1].x, ends[1].y);
            sink_.NetInfo(record_);
            return;
        }
        record_.dcode = 0;
        DC_SHAPE shape;
        // A code above the highest D-code stands for a tool: the excess is the tool number, so 5
        // above the highest is tool 5. record_.dcode stays 0 for it.
        if (dcode > kHighestDCode) {
            if (dcode - kHighestDCode > kLastToolNumber) {
                Fail("Cannot map shape");
            }
            shape = ToolShape(size1, kToolKeyedType, dcode - kHighestDCode);
        } else {
            const char letter = ToUpperByte(TrimSpace(fields[2])[0]);
            const int kind = letter == 'M' ? kShapeBlank : ShapeKindFromLetter(letter);
            if (letter == ' ' || kind == kShapeUndefined || dcode < kLowestDCode) {
                Fail("Cannot map shape");
            }
            shape = MakeShape(kind, size1, size2);
            record_.dcode = dcode;
        }
        shape = ScaledShape(shape, fields[2]);
        if (mode_ == NetReadMode::kCollect) {
            sink_.Collect(shape, record_.dcode);
            return;
        }
        const lPOINT a = ScaledPoint(ends[0].x, ends[0].y);
        const lPOINT b = ScaledPoint(ends[1].x, ends[1].y);
        // Compared after scaling, so a trace whose ends round to the same point becomes a flash
        // instead of a draw without length.
        if (a == b) {
            sink_.Flash(record_, access, shape, a);
        } else {
            sink_.Draw(record_, shape, a, b);
        }
    }

    // "C  Layer n TYPE An name", "C  Primary TYPE An name" or the same with
    // "Secondary".
    void LayerComment() {
        // Limited to columns 4 to 80, so text past the record does not become part of the layer
        // name.
        std::string_view rest = From(4, kRecordColumns - 3);
        // Takes the next blank-separated word off rest, so the calls below must stay in the order
        // of the words. At the end of the text it returns an empty view.
        const auto field = [&rest]() {
            const auto first = rest.find_first_not_of(' ');
            if (first == std::string_view::npos) {
                rest = {};
                return std::string_view();
            }
            rest = rest.substr(first);
            const std::string_view word = rest.substr(0, rest.find(' '));
            rest = rest.substr(word.size());
            return word;
        };
        const std::string_view side = field();
        NET_LAYER_COMMENT comment;
        int layerNumber = 0;
        if (side == "Layer") {
            std::size_t at = 0;
            const std::string_view number = field();
            const std::optional<std::int32_t> value = ScanInt(number, at);
            if (!value || *value < 1 || *value > kMaxNetAccess) {
                return;
            }
            layerNumber = *value;
        } else if (side != "Primary" && side != "Secondary") {
            return;
        }
        // Type and access must both read properly, otherwise the comment counts as ordinary text
        // and is passed over without a message.
        const int type = ParseLayerType(field());
        const std::string_view access = field();
        if (type < 0 || access.empty() || access[0] != 'A') {
            return;
        }
        std::size_t at = 1;
        const std::optional<std::int32_t> value = ScanInt(access, at);
        // Access 0 is accepted on a "Primary" comment alone.
        if (!value || *value < 0 || *value > kMaxNetAccess || (*value == 0 && side != "Primary")) {
            return;
        }
        // Cuts the name before a trailing "Netlist number"; without that text the whole rest is
        // the name.
        std::string_view fileName = rest.substr(0, rest.find("Netlist number"));
        // The net-info pass identifies the layer by its number, the collecting pass by its access.
        // For "Layer 3" with "A5" they report 3 and 5.
        comment.access = mode_ == NetReadMode::kNetInfo ? layerNumber : *value;
        comment.type = static_cast<std::uint8_t>(type);
        comment.name = std::string(TrimSpace(fileName));
        if (mode_ == NetReadMode::kCollect) {
            RaiseAccess(*value);
            // "Primary" and "Secondary" carry no layer number, so the net-info pass has nothing to
            // report for them and leaves below.
            state_.layerComments = true;
        } else if (layerNumber == 0) {
            return;
        }
        sink_.LayerComment(comment);
    }

    // The codes starting with 0 continue the record before them and take over its net or its chain
    // of points. The listed codes at the end are passed over, 999 included, so reading goes on to
    // the end of the bytes; other codes fail.
    void Operation() {
        const std::string_view code = From(1, 3);
        if (code == "317" || code == "327" || code == "367" || code == "307") {
            TestRecord(code, false);
        } else if (code == "007" || code == "017" || code == "027") {
            TestRecord(code, true);
        } else if (code == "378") {
            Conductor(false);
        } else if (code == "078") {
            // Continuations of a skipped conductor are dropped too, since their points would
            // otherwise be read without a valid width and layer.
            if (!conductorSkipped_) {
                Conductor(true);
            }
        } else if (code == "389") {
            Outline(false);
        } else if (code == "089") {
            if (!outlineSkipped_) {
                Outline(true);
            }
        } else if (code == "099") {
            ExtraTestPoint();
        } else if (code != "309" && code != "370" && code != "379" && code != "380" &&
                   code != "390" && code != "070" && code != "079" && code != "080" &&
                   code != "088" && code != "090" && code != "999") {
            Fail("Unsupported operation code: " + std::string(code));
        }
    }

    int CheckedAccess(int access) {
        if (access > kMaxNetAccess) {
            Fail(FormatString("Invalid layer number (%d).\nMust be between 0 and %d", access,
                              kMaxNetAccess));
        }
        return access;
    }

    // The net of columns 4-17; false when the record names none.
    bool TakeNetName() { return TakeNetName(From(4, 14)); }
    bool TakeNetName(std::string_view field) {
        const std::string_view name = TrimSpace(field);
        if (name.empty()) {
            return false;
        }
        // The flags are reset together with the name, so a record that keeps the net keeps its
        // no-connect mark as well.
        record_.flags = 0;
        if (IsNoConnectName(name)) {
            record_.flags |= kNetRecordNoConnect;
            // A counter above 0 turns renaming on and gives each no-connect record a net of its
            // own: from 1, two such records become N/C-1 and N/C-2 and are not joined into one
            // net.
            if (state_.noConnectCounter > 0) {
                record_.net = NetIdOfText(FormatString("N/C-%d", state_.noConnectCounter++));
                return true;
            }
        }
        record_.net = NetIdOfText(name);
        return true;
    }

    // The text after column 81's ":": a tool number ("T") or an explicit
    // D-code, a shape letter and two numbers. Records without one give none;
    // an extension that does not read as four fields is passed over.
    struct RECORD_EXTENSION {
        std::int32_t tool = 0;
        std::int32_t dcode = 0;
        // 0 when the record has no extension.
        char letter = 0;
        bool ignored = false;
    };
    RECORD_EXTENSION Extension() const {
        RECORD_EXTENSION found;
        if (line_.size() <= kRecordColumns || Column(kRecordColumns + 1) != ':') {
            return found;
        }
        const std::vector<std::string_view> fields = SplitFields(From(kRecordColumns + 2));
        if (fields.size() < 4 || fields[0].empty() || TrimSpace(fields[1]).empty()) {
            return found;
        }
        // Starts behind the prefix letter: "T12" gives tool 12, while another prefix, as in "D20",
        // gives D-code 20.
        std::size_t at = 1;
        const std::optional<std::int32_t> number = ScanInt(fields[0], at);
        at = 0;
        const std::optional<std::int32_t> code = ScanInt(fields[3], at);
        if (!number) {
            return found;
        }
        (fields[0][0] == 'T' ? found.tool : found.dcode) = *number;
        found.letter = TrimSpace(fields[1])[0];
        // A fourth field that is no number does not spoil the extension; it is then just not one
        // of the ignored ones.
        found.ignored =
            code && std::find(std::begin(kIgnoredExtensionCodes), std::end(kIgnoredExtensionCodes),
                              *code) != std::end(kIgnoredExtensionCodes);
        return found;
    }

    // The kind the extension's letter gives the pad: "R" keeps a square (or
    // a tool) square, "M" draws nothing.
    static DC_SHAPE WithExtensionKind(DC_SHAPE shape, const RECORD_EXTENSION& extension) {
        // Callers must have made sure that the record has an extension, since the letter 0 would
        // go to the kind lookup here.
        const char letter = ToUpperByte(extension.letter);
        if (letter == 'R' && (shape.kind == kShapeSquare || shape.kind == kShapeTool)) {
            shape.kind = kShapeSquare;
            shape.y = 0;
        } else if (letter == 'M') {
            shape.kind = kShapeBlank;
        } else {
            shape.kind = static_cast<std::uint8_t>(ShapeKindFromLetter(letter));
        }
        return shape;
    }

    // An unknown letter, a tool number beyond the table or an explicit
    // D-code outside 4..99999 is no shape.
    void CheckExtension(const RECORD_EXTENSION& extension) {
        const char letter = ToUpperByte(extension.letter);
        // A letter of 0 marks a record without an extension and passes. The D-code 0 means that
        // none was given.
        if (extension.letter != 0 &&
            (letter == ' ' || ShapeKindFromLetter(letter) == kShapeUndefined ||
             extension.tool < 0 || extension.tool > kLastToolNumber ||
             (extension.dcode != 0 &&
              (extension.dcode < kLowestDCode || extension.dcode > kHighestDCode)))) {
            Fail("Shape problem");
        }
    }

    // Reads a test record in the order access, net, position, hole, pad, and each mode leaves once
    // it has what it needs. keepsNet is set for 007, 017 and 027, which carry no name and use the
    // one in record_.
    void TestRecord(std::string_view code, bool keepsNet) {
        const RECORD_EXTENSION extension = Extension();
        if (extension.ignored) {
            return;
        }
        // Must be cleared before the hole is sent out, because an explicit D-code belongs to the
        // pad and is set further down.
        record_.dcode = 0;
        // The second digit tells the kind of record: 2 for surface pads (327, 027) and 6 for
        // tooling holes (367).
        const bool surface = Column(2) == '2';
        const bool tooling = Column(2) == '6';
        int access = 0;
        if (code == "307") {
            // The span stands as two "L" numbers in columns 75 to 80, the lower layer first; equal
            // numbers are accepted.
            const FIELD_VALUES span = ScanLettered(From(75, 6), "LL");
            if (span.count < 2 || span.values[1] < span.values[0]) {
                Fail("Via record (307) has no layer info");
            }
            // One number for each span: L01L04 gives 4 * 100 + 1 = 401.
            const int key = span.values[1] * 100 + span.values[0];
            if (mode_ == NetReadMode::kNetInfo) {
                return;
            }
            if (mode_ == NetReadMode::kCollect) {
                state_.viaSpans.insert(key);
            } else {
                const auto at = state_.viaSpans.find(key);
                // Spans get the accesses after the highest real one, by their place in viaSpans.
                // With highest access 4, the first span is 5 and the second 6. The collecting pass
                // must have finished, or places would still shift.
                access = state_.highestAccess + 1 +
                         static_cast<int>(std::distance(state_.viaSpans.begin(), at));
            }
        } else if (Column(40) == ' ' && Column(41) == ' ') {
            Warn(kWarnAccessEmpty, "Access field (col #40) is empty",
                 surface ? "01 will be assumed" : "00 will be assumed");
            access = surface ? 1 : 0;
        } else {
            std::size_t at = 0;
            access = ScanInt(From(40, 2), at).value_or(0);
        }
        // Derived span numbers lie above the highest access and must not raise it.
        if (code != "307") {
            RaiseAccess(access);
        }
        access = CheckedAccess(access);

        if (mode_ != NetReadMode::kCollect) {
            if (!keepsNet && !TakeNetName()) {
                return;
            }
            // Keeps the no-connect mark that came with the net but sets the mid mark afresh from
            // column 32, so a continuation does not inherit it.
            record_.flags = static_cast<std::uint8_t>((record_.flags & kNetRecordNoConnect) |
                                                      (Column(32) == 'M' ? kNetRecordMid : 0));
            record_.reference = std::string(TrimSpace(From(21, 6)));
            record_.pin = std::string(TrimSpace(From(28, 4)));
            record_.access = access;
        }
        const FIELD_VALUES x = ScanLettered(From(42, 8), "X");
        const FIELD_VALUES y = ScanLettered(From(50, 8), "Y");
        if (mode_ != NetReadMode::kCollect) {
            if (x.count == 0) {
                Fail("X field");
            }
            if (y.count == 0) {
                Fail("Y field");
            }
            // Both ends are the same point, which is how a test point differs from a conductor
            // segment for the net-info sink.
            record_.a = record_.b = ScaledPoint(x.values[0], y.values[0]);
        }
        if (mode_ == NetReadMode::kNetInfo) {
            sink_.NetInfo(record_);
            return;
        }
        CheckExtension(extension);

        // The hole.
        const bool unplated = Column(38) == 'U';
        const FIELD_VALUES hole = ScanLettered(From(33, 5), "D");
        bool holeAdded = false;
        // A hole with a positive diameter is sent first, on the record's own access. An unplated
        // one ends the record, so its feature size is not read.
        if (hole.count > 0 && hole.values[0] > 0) {
            const std::uint8_t type = unplated  ? kToolUnplatedType
                                      : tooling ? kToolToolingType
                                                : kToolPlatedType;
            Emit(access, ScaledShape(ToolShape(hole.values[0], type, extension.tool), From(33, 5)));
            holeAdded = true;
            if (unplated) {
                return;
            }
        } else if (unplated && hole.count == 0) {
            // Unplated without a diameter field yields nothing. With an explicit D0 the record
            // goes on to its pad.
            return;
        } else if (!unplated && !surface && !keepsNet && hole.count > 0) {
            // An explicit diameter of 0 on a plated, non-surface record still marks a hole.
            // Continuations are left out, so they do not add a second one.
            ZeroHole(access);
            holeAdded = true;
        }
        if (tooling) {
            return;
        }

        // The pad.
        const std::optional<DC_SHAPE> pad = PadShape(From(58, 15));
        if (!pad && holeAdded) {
            return;
        }
        // A continuation exists to add a pad, so without a size there is nothing to send.
        if (keepsNet && (!pad || (pad->x == 0 && pad->y == 0))) {
            return;
        }
        // Access 0 means both sides joined by a hole. Without a hole no pad is flashed: a surface
        // record is dropped and others leave a zero-size hole.
        if (!holeAdded && access == 0) {
            if (!surface) {
                ZeroHole(access);
            }
            return;
        }
        // Reached without a pad when a main record names a layer but gives neither hole nor size.
        // It goes out as an empty shape, which has no sizes to scale.
        DC_SHAPE shape = pad ? *pad : MakeShape(kShapeEmpty, 0, 0);
        // A pad turned to a custom contour keeps it, and the extension's D-code is then not used
        // either.
        if (extension.letter != 0 && shape.kind != kShapeCustom) {
            shape = WithExtensionKind(shape, extension);
            record_.dcode = extension.dcode;
        }
        if (shape.kind != kShapeEmpty) {
            shape = ScaledShape(shape, From(58, 15));
        }
        if (mode_ == NetReadMode::kCollect) {
            sink_.Collect(shape, record_.dcode);
        } else if (access == 0) {
            // A through pad is flashed on both outer sides: with highest access 4, on 1 and 4. The
            // test avoids a second flash in a file with a single side.
            sink_.Flash(record_, 1, shape, record_.a);
            if (state_.highestAccess != 1) {
                sink_.Flash(record_, state_.highestAccess, shape, record_.a);
            }
        } else {
            sink_.Flash(record_, access, shape, record_.a);
        }
    }

    // A plated hole of diameter 0 is drawn as the zero-width polygon.
    void ZeroHole(int access) {
        // The warning comes first, so a refusal ends the read before the sink gets the shape.
        Warn(kWarnHoleDiameterZero, "Hole diameter is 0", "It will be mapped to \"F\" D Code");
        Emit(access, MakeShape(kShapePolygon, 0, 0));
    }

    // Sends a hole the way the mode wants it: the shape alone for collecting, with position and
    // net for generating.
    void Emit(int access, const DC_SHAPE& shape) {
        if (mode_ == NetReadMode::kCollect) {
            sink_.Collect(shape, record_.dcode);
        } else {
            sink_.Flash(record_, access, shape, record_.a);
        }
    }

    // The feature size "X%d Y%d R%d" in file units; none when absent.
    std::optional<DC_SHAPE> PadShape(std::string_view field) {
        // Stays in file units, since ScaledShape follows. X600 gives a round 600, X600Y600 a
        // square 600 and X600Y1200R90 a rectangle of 1200 by 600.
        const FIELD_VALUES size = ScanLettered(field, "XYR");
        if (size.count == 0) {
            return std::nullopt;
        }
        std::int32_t width = std::abs(size.values[0]);
        std::int32_t height = size.count > 1 ? std::abs(size.values[1]) : 0;
        if (height == 0) {
            return MakeShape(kShapeRound, width, 0);
        }
        if (width == 0) {
            width = height;
        }
        std::int32_t rotation = size.count > 2 ? size.values[2] : 0;
        if (rotation != 0 && state_.radians) {
            // Radians come in hundredths, so 314 is half a turn: 157 * 180 / 314 gives 90. The
            // multiplication comes first because the integer division drops the fraction.
            rotation = rotation * 180 / 314;
        }
        const std::int32_t turn = std::abs(rotation);
        DC_SHAPE shape = MakeShape(width == height ? kShapeSquare : kShapeRect, width,
                                   width == height ? 0 : height);
        // Quarter turns just swap the sizes, and 180 changes nothing. This keeps such pads
        // standard shapes; other angles need a contour.
        if (turn == 90 || turn == 270) {
            if (shape.kind == kShapeRect) {
                std::swap(shape.x, shape.y);
            }
        } else if (rotation != 0 && turn != 180) {
            // The conversion must precede the rotation, as a plain rectangle has no place for an
            // angle.
            if (!ConvertShapeToCustom(shape)) {
                Fail("Invalid feature size field");
            }
            RotateShape(shape, rotation);
            return shape;
        }
        if (!ValidateShapeDims(shape, true)) {
            if (width != 0 || height != 0) {
                Fail("Invalid feature size field");
            }
            return MakeShape(kShapePolygon, 0, 0);
        }
        return shape;
    }

    // Conductors: "L" and the access at column 19, the width at 23, then the
    // points; a continuation (078) goes on from column 5.
    void Conductor(bool continuation) {
        if (!continuation) {
            // Reset by each new 378, so skipping one conductor does not affect the next.
            conductorSkipped_ = false;
            conductorAccess_ = 0;
            if (Column(19) == 'L') {
                std::size_t at = 0;
                conductorAccess_ = ScanInt(From(20, 3), at).value_or(0);
                if (mode_ != NetReadMode::kGenerate &&
                    (conductorAccess_ < 1 || conductorAccess_ > kMaxNetAccess)) {
                    if (!AskWarning(kWarnBadConductorLayer, kAskYesDefault, conductorAccess_,
                                    number_, std::string(text_))) {
                        throw ErrorGuardAbort{kWarnBadConductorLayer};
                    }
                    // Remembered so that Operation drops the 078 records that follow.
                    conductorSkipped_ = true;
                    return;
                }
                RaiseAccess(conductorAccess_);
            }
            std::string_view rest = From(23);
            const FIELD_VALUES width = ScanLettered(rest, "XY");
            if (width.count == 0) {
                Fail("Invalid trace shape");
            }
            // A second size missing or 0 means a round pen: X10Y0 is a circle of 10, X10Y10 a
            // square and X10Y20 a rectangle.
            conductorShape_ =
                width.count == 1 || width.values[1] == 0
                    ? MakeShape(kShapeRound, width.values[0], 0)
                    : MakeShape(width.values[0] == width.values[1] ? kShapeSquare : kShapeRect,
                                width.values[0],
                                width.values[0] == width.values[1] ? 0 : width.values[1]);
            conductorShape_ = ScaledShape(conductorShape_, From(23, 10));
            if (mode_ == NetReadMode::kCollect) {
                // Collecting needs the width alone; the points of this record and of its
                // continuations are not read.
                sink_.Collect(conductorShape_, 0);
                return;
            }
            if (!TakeNetName()) {
                // A conductor without a name must not take over the net of an earlier record.
                record_.net = -1;
            }
            record_.access = conductorAccess_;
            record_.dcode = 0;
            // Keeps the new conductor from being joined to the last point of the one before.
            // Continuations leave the flag alone and go on from that point.
            chainStarted_ = false;
            Points(rest.substr(WidthFieldLength(rest, width.count)), false);
        } else if (mode_ != NetReadMode::kCollect) {
            Points(From(5), false);
        }
    }

    // Outlines of the generating pass: zero-width draws on access 0.
    void Outline(bool continuation) {
        if (mode_ == NetReadMode::kNetInfo) {
            return;
        }
        std::string_view rest = From(continuation ? 5 : 23);
        if (!continuation) {
            const char kind = Column(19);
            // Accepted are a blank, P or S in column 19 with columns 20 and 21 blank. Other
            // outlines are dropped together with their 089 continuations.
            outlineSkipped_ = (kind != ' ' && kind != 'P' && kind != 'S') || Column(20) != ' ' ||
                              Column(21) != ' ';
            if (outlineSkipped_) {
                return;
            }
            if (mode_ == NetReadMode::kCollect) {
                // The zero-size polygon is announced here because it is the shape the generating
                // pass draws outlines with.
                sink_.Collect(MakeShape(kShapePolygon, 0, 0), 0);
                return;
            }
            if (kind == ' ') {
                rest = rest.substr(WidthFieldLength(rest, 2));
            }
            chainStarted_ = false;
        }
        if (mode_ != NetReadMode::kGenerate) {
            return;
        }
        NET_RECORD outline;
        outline.net = -1;
        // record_ is swapped out while the outline is drawn, because Points and Segment work on it
        // and later 007, 017 or 027 records still need its net.
        const NET_RECORD kept = record_;
        record_ = outline;
        conductorShape_ = MakeShape(kShapePolygon, 0, 0);
        Points(rest, true);
        record_ = kept;
    }

    // The length of up to count leading X or Y tokens.
    static std::size_t WidthFieldLength(std::string_view text, int count) {
        // Skips the width tokens so that Points does not take them for a point. Like ScanLettered
        // it allows blanks before a token, so both agree where the width ends.
        std::size_t at = 0;
        for (int i = 0; i < count; ++i) {
            std::size_t next = at;
            while (next < text.size() && IsBlank(text[next])) {
                ++next;
            }
            if (next >= text.size() || (text[next] != 'X' && text[next] != 'Y')) {
                break;
            }
            ++next;
            if (!ScanInt(text, next)) {
                break;
            }
            at = next;
        }
        return at;
    }

    // Blank-separated points of "X%d" and "Y%d" tokens, a missing one keeping
    // its value; "*" starts a new chain; arcs are passed over.
    void Points(std::string_view text, bool outline) {
        // A point is a run of X and Y tokens without blanks between them. From "X100Y200 X300"
        // come (100,200) and (300,200), joined by one segment.
        std::size_t at = 0;
        bool skippingArc = false;
        while (at < text.size()) {
            while (at < text.size() && IsBlank(text[at])) {
                ++at;
            }
            if (at >= text.size()) {
                break;
            }
            const char c = text[at];
            if (c == '*') {
                chainStarted_ = false;
                skippingArc = false;
                ++at;
                continue;
            }
            if (c == 'A') {
                Warn(kWarnArcs, "Arcs are not currently supported", "They will be ignored");
                // Points behind the arc mark are read but not used until a "*" starts a new chain.
                // They do not change filePoint_ either.
                skippingArc = true;
                ++at;
                continue;
            }
            if (c != 'X' && c != 'Y') {
                // Another character, such as one of a trailing remark, ends the points without an
                // error.
                break;
            }
            lPOINT point = filePoint_;
            while (at < text.size() && (text[at] == 'X' || text[at] == 'Y')) {
                const char axis = text[at++];
                const std::optional<std::int32_t> value = ScanInt(text, at);
                if (!value) {
                    Fail(FormatString("%c field", axis));
                }
                (axis == 'X' ? point.x : point.y) = *value;
            }
            if (skippingArc) {
                continue;
            }
            // Kept in file units and across records, so an omitted coordinate takes the file's own
            // last value and rounding does not add up along a chain.
            filePoint_ = point;
            const lPOINT scaled = ScaledPoint(point.x, point.y);
            if (chainStarted_) {
                Segment(chainPoint_, scaled, outline);
            }
            chainPoint_ = scaled;
            chainStarted_ = true;
        }
    }

    // Net info also gets segments without length, whereas draws are sent only when the ends
    // differ.
    void Segment(lPOINT a, lPOINT b, bool outline) {
        record_.a = a;
        record_.b = b;
        if (mode_ == NetReadMode::kNetInfo) {
            if (!outline) {
                // The box goes into a copy. From (0,50) to (30,10) it becomes (0,10) to (30,50),
                // so the direction of the slant is lost.
                NET_RECORD segment = record_;
                // A slanted segment is kept as its box.
                if (a.x != b.x && a.y != b.y) {
                    segment.a = {std::min(a.x, b.x), std::min(a.y, b.y)};
                    segment.b = {std::max(a.x, b.x), std::max(a.y, b.y)};
                }
                sink_.NetInfo(segment);
            }
        } else if (a != b) {
            sink_.Draw(record_, conductorShape_, a, b);
        }
    }

    void ExtraTestPoint() {
        if (mode_ != NetReadMode::kGenerate) {
            return;
        }
        std::size_t at = 0;
        // An unreadable access counts as 0, which like 1 makes the sink's first argument true.
        const int access = ScanInt(From(40, 2), at).value_or(0);
        const FIELD_VALUES x = ScanLettered(From(42, 8), "X");
        const FIELD_VALUES y = ScanLettered(From(50, 8), "Y");
        if (x.count == 0 || y.count == 0) {
            Fail(x.count == 0 ? "X field" : "Y field");
        }
        sink_.TestPoint(access < 2, ScaledPoint(x.values[0], y.values[0]));
    }

    // A reference, not a copy: the name, the state and the sink must outlive the reader.
    const std::string& name_;
    NetReadMode mode_;
    NET_FILE_STATE& state_;
    NET_RECORD_SINK& sink_;
    int number_ = 0;
    std::string_view text_;
    std::string_view line_;
    // The record's net is kept between records: 007, 017 and 027 take it.
    NET_RECORD record_;
    bool conductorSkipped_ = false;
    bool outlineSkipped_ = false;
    int conductorAccess_ = 0;
    DC_SHAPE conductorShape_;
    bool chainStarted_ = false;
    lPOINT chainPoint_{0, 0};
    // The last point in file units, where chainPoint_ holds the last one in database units. A "*"
    // or a new conductor ends the chain but leaves this value.
    lPOINT filePoint_{0, 0};
};

} // namespace

std::int32_t NetWordOfRecord(const NET_RECORD& record) {
    // A record marked as having several nets is stored under the no-connect number, since a net
    // word holds one net.
    const std::int32_t id = record.net == kNetNumberSeveral ? kNetNumberNoConnect : record.net;
    // Without the mid mark a record counts as an end point. Net 12 without marks thus gives the
    // end-point flag with number 12.
    std::int32_t flags = (record.flags & kNetRecordMid) == 0 ? kNetEndPointFlag : 0;
    if ((record.flags & kNetRecordNoConnect) != 0 || id == 0) {
        flags |= kNetNoConnectFlag;
    }
    return WithNetNumber(flags, id);
}

double DefaultNetFileScale() {
    // The scale for files without a UNITS parameter. It equals what Parameter computes for inches,
    // and the two must stay in step.
    return (MetricDatabase() ? 2.54 : 1.0) * ResolutionFactor();
}

void ReadNetRecords(std::string_view bytes, const std::string& name, NetReadMode mode,
                    int passIndex, int passCount, NET_FILE_STATE& state, NET_RECORD_SINK& sink) {
    // A new reader for each pass resets the inherited net, the chain and the record number, while
    // state goes on to the next pass.
    NET_RECORD_READER(name, mode, state, sink).Read(bytes, passIndex, passCount);
}

} // namespace kv
