/*
 * Reads the body of an Excellon file block by block and turns it into hits, slots, circles, texts
 * and rout paths. ReadExcellonBody takes one line field by field; the G and M readers return true
 * when the rest of the block is to be skipped. Modes such as routing, arc and compensation live in
 * members and last from one block to the next. A rout move or canned circle is held back until the
 * line is read, because its radius or centre may follow the coordinates. Canned patterns also take
 * their points from the lines behind the command.
 */
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/strings.hpp"
#include "io/import/import_format.hpp"
#include "io/nc/nc_codes.hpp"
#include "io/nc/nc_reader.hpp"

#include <array>
#include <cmath>

namespace kv {

namespace {

// The choices for the code that ends a program, as ReadMCode tests them against the import
// settings. Skip has no branch of its own: the block then ends without effect.
enum BodyM00 : std::uint8_t { kM00End = 0, kM00Skip = 1, kM00NextTool = 2 };

constexpr int kCodeDigits = 2;
constexpr int kCountDigits = 4;
// The pitch and row spacing that G82 uses when its X or Y is missing.
constexpr double kPinPitchMils = 100.0;
constexpr double kRowSpacingMils = 300.0;
constexpr double kPackRadiusInches = 0.2;
// The cosine of 45 degrees, for the four holes between the axes.
constexpr double kPackDiagonal = 0.7071067811865476;

} // namespace

void NCImport::ReadExcellonBody() {
    // What is held back belongs to one line, so nothing may be left over from the line before.
    pendingMove_.reset();
    pendingCanned_ = 0;
    at_ = 0;
    bool done = false;
    while (!done && !stop_) {
        SkipBlanks();
        const int c = Peek();
        // The end of the line or an equals sign ends the block.
        if (c == 0 || c == '=') {
            break;
        }
        ++at_;
        switch (c) {
        case '/':
            // With block delete on, the rest of the line is skipped; otherwise the slash is passed
            // over and the line counts.
            done = (blockDelete_ & kBlockDeleteOn) != 0;
            break;
        case ';':
            ReadComment(std::string_view(line_).substr(at_));
            done = true;
            break;
        case '%':
            frames_.clear();
            // The next line has its position taken here, so the one remaining frame starts behind
            // the % and repeats do not include the header.
            frames_.push_back(SR_FRAME{.start = Position(), .startLine = nextLineNumber_});
            srOffset_ = {0, 0};
            mirror_ = 0;
            lastX_ = 0;
            lastY_ = 0;
            // No tool is current until the body selects one.
            currentData_ = nullptr;
            done = true;
            break;
        case 'A':
            radius_ = std::abs(ReadCoordinate().value_or(0));
            ijLatest_ = false;
            done = true;
            break;
        case 'D':
            BlockError(kNcErrDField);
            done = true;
            break;
        case 'F':
            if (const std::optional<NC_NUMBER> feed = ReadNumber();
                feed && currentData_ != nullptr && !feed->point) {
                double value = static_cast<double>(feed->leading);
                // Trailing zeros may be left off a feed, so F2 means 200. A feed with a point, or
                // one given while no tool is current, is ignored.
                for (int n = feed->leadingDigits; n < 3; ++n) {
                    value *= 10;
                }
                SetRoutFeed(*currentData_, value, (nc_[kNcMode] & kNcMetric) != 0);
            }
            done = true;
            break;
        case 'G':
            done = ReadGCode();
            break;
        case 'I':
        case 'J':
            // "INCH" and "METRIC" may stand in the body too and begin with letters that are fields
            // of their own, so they are tested first.
            if (c == 'I' && line_.compare(at_, 2, "NC") == 0) {
                ReadFormatLine(line_, false);
                done = true;
                break;
            }
            (c == 'I' ? i_ : j_) = ReadCoordinate().value_or(0);
            ijLatest_ = true;
            break;
        case 'M':
            if (line_.compare(at_, 3, "ETR") == 0) {
                ReadFormatLine(line_, true);
                done = true;
                break;
            }
            done = ReadMCode(0);
            break;
        case 'N':
            // The block number is read past and not used.
            ReadNumber();
            break;
        case 'P':
            BlockError(kNcErrPatterns);
            done = true;
            break;
        case 'R':
            ReadRepeat(true);
            done = true;
            break;
        case 'T':
            ReadToolField(false);
            done = true;
            break;
        case 'X':
        case 'Y':
            // Steps back to the letter, since ReadXY wants to see it. The loop then goes on, so
            // fields behind the point are still read.
            --at_;
            ReadExcellonPoint();
            break;
        default:
            SyntaxError(
                FormatString("Unknown field delimiter: '%c'", static_cast<char>(c)).c_str());
            done = true;
            break;
        }
    }
    // Runs after the whole line: in "G02X1Y1A0.5" the radius comes behind the point. A canned
    // circle goes before a move, and a move is dropped when routing is off by now.
    if (pendingCanned_ != 0) {
        const bool clockwise = pendingCanned_ == 32;
        AddCannedCircle(cannedPoint_, radius_, !clockwise, clockwise ? kNcCompRight : kNcCompLeft);
    } else if (pendingMove_ && rout_) {
        AddRoutMove(position_, *pendingMove_);
    }
    pendingMove_.reset();
}

// An axis that is not written stays empty, so that the caller can tell it from 0. When a letter
// occurs twice the later value counts, and a letter without a number is fatal.
void NCImport::ReadXY(std::optional<double>& x, std::optional<double>& y) {
    for (SkipBlanks(); Peek() == 'X' || Peek() == 'Y'; SkipBlanks()) {
        const char letter = static_cast<char>(line_[at_++]);
        const std::size_t column = at_;
        const std::optional<double> value = ReadCoordinate();
        if (!value) {
            FatalDigitExpected(column);
        }
        (letter == 'X' ? x : y) = value;
    }
}

std::optional<lPOINT> NCImport::ReadBlockCoordinates() {
    std::optional<double> x;
    std::optional<double> y;
    ReadXY(x, y);
    if (!x && !y) {
        return std::nullopt;
    }
    return BlockPoint(x, y);
}

// Uses the coordinates at at_ according to what follows them: a slot, a circle, a row of hits, or
// a plain point for the current mode.
void NCImport::ReadExcellonPoint() {
    std::optional<double> x;
    std::optional<double> y;
    ReadXY(x, y);
    // The tool is selected before the point is used, so the hit is made with the new tool. As in
    // ReadToolField, T0203 means tool 2.
    if (Peek() == 'T') {
        ++at_;
        std::int32_t tool = 0;
        int digits = 0;
        while (IsAsciiDigit(static_cast<char>(Peek())) && digits < 6) {
            tool = tool * 10 + (line_[at_++] - '0');
            ++digits;
        }
        SelectTool(digits == 4 ? tool / 100 : tool);
    }
    if (line_.compare(at_, 3, "G85") == 0) {
        at_ += 3;
        // The first point is worked out before the second is read. If there is no second, both
        // ends of the slot are the same.
        const lPOINT first = BlockPoint(x, y);
        const std::optional<lPOINT> second = ReadBlockCoordinates();
        if (rout_) {
            EndRoutPath();
        }
        AddSlot(first, second.value_or(first));
        at_ = line_.size();
        return;
    }
    if (line_.compare(at_, 3, "G84") == 0) {
        at_ += 3;
        const lPOINT centre = BlockPoint(x, y);
        SkipBlanks();
        double diameter = 0;
        // The X behind G84 is the diameter of the circle, not a coordinate.
        if (Peek() == 'X') {
            ++at_;
            diameter = ReadCoordinate().value_or(0);
        }
        AddCircle(centre, RoundToInt(std::abs(diameter)));
        at_ = line_.size();
        return;
    }
    if (Peek() == 'R') {
        ++at_;
        const int count = std::max(ReadCodeNumber(kCountDigits), 0);
        const lPOINT step{RoundToInt(x.value_or(0)), RoundToInt(y.value_or(0))};
        for (int n = 0; n < count; ++n) {
            // The coordinates are a step here, not a place. It is added to position_ anew for each
            // hit, so the row relies on position_ moving along with the hits.
            AddHit(position_ + Mirrored(step));
        }
        at_ = line_.size();
        return;
    }
    if (Peek() == 'M') {
        ++at_;
        // The M code acts before the point does: with M15, for example, the path starts at the old
        // position. What follows the code on the line is dropped.
        ReadMCode(0);
        at_ = line_.size();
    }
    const lPOINT point = BlockPoint(x, y);
    // The order counts: a canned circle takes the point as its own even while routing is on.
    if (pendingCanned_ != 0) {
        cannedPoint_ = point;
    } else if (rout_) {
        pendingMove_ = point;
    } else {
        AddHit(point);
    }
}

// Reads a count and what to repeat: "R3X100" makes three hits with a step in X and none in Y,
// while "R3M02" hands the count to the M code. At the start of a block the count has to be there.
void NCImport::ReadRepeat(bool atBlockStart) {
    const std::size_t column = at_;
    const int count = ReadCodeNumber(kCountDigits);
    if (count < 0 && atBlockStart) {
        FatalDigitExpected(column);
    }
    SkipBlanks();
    if (Peek() == 'M') {
        ++at_;
        ReadMCode(std::max(count, 0));
        return;
    }
    if (Peek() != 'X' && Peek() != 'Y') {
        SyntaxError("Syntax error");
        return;
    }
    std::optional<double> dx;
    std::optional<double> dy;
    ReadXY(dx, dy);
    for (int n = 0; n < count; ++n) {
        AddHit(IncrementalPoint(dx.value_or(0), dy.value_or(0)));
    }
}

// Codes that return false leave the rest of the block to be read, because coordinates or offsets
// may follow them.
bool NCImport::ReadGCode() {
    const int code = ReadCode(kCodeDigits);
    switch (code) {
    case 0: {
        // G00 closes the open path, begins routing with plain straight moves and sets position_
        // without cutting.
        EndRoutPath();
        rout_ = true;
        compensation_ = kNcCompNone;
        arc_ = false;
        if (const std::optional<lPOINT> point = ReadBlockCoordinates()) {
            position_ = *point;
        }
        return true;
    }
    case 1:
        arc_ = false;
        return false;
    case 2:
    case 3:
        arc_ = true;
        counterClockwise_ = code == 3;
        return false;
    case 4:
        return true;
    case 5:
    case 81:
        EndRoutPath();
        rout_ = false;
        return true;
    case 32:
    case 33:
        pendingCanned_ = code;
        // Until the block gives coordinates, the circle lies at the current position.
        cannedPoint_ = position_;
        return false;
    case 40:
    case 41:
    case 42:
        // Takes 0, 1 or 2 straight from the code, so renumbering the kNcComp constants would
        // change the meaning of G41 and G42.
        compensation_ = static_cast<std::uint8_t>(code - 40);
        return false;
    case 70:
    case 71:
        SetUnitsStated(code == 71);
        return true;
    case 82: {
        std::optional<double> pitch;
        std::optional<double> rows;
        ReadXY(pitch, rows);
        // X is the pitch within a row and Y the spacing of the rows; their signs do not matter.
        ReadDualInLine(
            {RoundToInt(std::abs(pitch.value_or(kPinPitchMils * NCUnitFactor(kUnitMils)))),
             RoundToInt(std::abs(rows.value_or(kRowSpacingMils * NCUnitFactor(kUnitMils))))});
        return true;
    }
    case 83:
        ReadEightPinPack();
        return true;
    case 90:
    case 91:
        absolute_ = code == 90;
        return true;
    case 92:
    case 93: {
        std::optional<double> x;
        std::optional<double> y;
        ReadXY(x, y);
        ZeroSet({RoundToInt(x.value_or(0)), RoundToInt(y.value_or(0))});
        return true;
    }
    default:
        BlockError(kNcErrUnsupported);
        return true;
    }
}

// Carries out one M code. The count comes from an R field in front of it and is 0 without one; the
// codes that repeat a pattern use it.
bool NCImport::ReadMCode(int count) {
    const int code = ReadCode(kCodeDigits);
    switch (code) {
    case 0:
    case 2:
        // M00 and M02 swap roles between the formats. In format 1 M00 does nothing here and M02
        // goes on to the end handling below; in format 2 M02 repeats the pattern and M00 goes on.
        if (format1_ == (code == 0)) {
            if (code == 2) {
                RepeatPattern(count);
            }
            return true;
        }
        if (format_.excellonM00 == kM00NextTool) {
            incrementTool_ = true;
        } else if (format_.excellonM00 == kM00End) {
            EndOfProgram();
        }
        return true;
    case 1:
        if (!format1_) {
            EndPattern();
        }
        return true;
    case 4:
    case 6:
    case 9:
    case 18:
    case 60:
    case 61:
        return true;
    case 8:
    case 27:
        EndStepAndRepeat();
        SkipBlanks();
        // Whatever else stands on the line is not read; it ends the program.
        if (Peek() != 0) {
            EndOfProgram();
        }
        return true;
    case 15:
        builder_ = NC_PATH{};
        builder_.start = position_;
        builderOpen_ = true;
        // The path is open now, and the moves on the rest of the line belong to it.
        return false;
    case 16:
    case 17:
        EndRoutPath();
        return true;
    case 24:
        EndPattern();
        return true;
    case 25:
    case 31:
        BeginPattern();
        return true;
    case 26:
        RepeatPattern(count);
        return true;
    case 30:
        EndOfProgram();
        return true;
    case 47: {
        const std::size_t comma = line_.find(',', at_);
        OperatorMessage(comma == std::string::npos ? std::string_view()
                                                   : std::string_view(line_).substr(comma + 1));
        return true;
    }
    case 48:
        inHeader_ = true;
        // A new header makes the frames begin again behind this line.
        frames_.clear();
        frames_.push_back(SR_FRAME{.start = Position(), .startLine = nextLineNumber_});
        return true;
    case 70:
    case 72:
        SetUnitsStated(false);
        return true;
    case 71:
        SetUnitsStated(true);
        return true;
    case 97:
    case 98:
        ReadCannedText(code == 98);
        return true;
    case 99:
        BlockError(kNcErrPatterns);
        // The line behind M99 belongs to the command, so it is passed over as well.
        NextLine();
        return true;
    default:
        BlockError(kNcErrUnsupported);
        return true;
    }
}

void NCImport::OperatorMessage(std::string_view text) {
    if (!AskYesNoFormatted("Operator message: '%s'\nContinue", std::string(text))) {
        // A refusal ends the import through an exception with an empty text.
        throw QXT_EXCEPTION(std::string());
    }
}

// Reads the next line if it is a point; otherwise it puts the reader back, with the old line and
// its number, and leaves point alone. On success line_ holds the point's line. The column at_ is
// not put back, so callers set it or end the block.
bool NCImport::NextPointLine(lPOINT& point) {
    const long position = Position();
    const int line = nextLineNumber_;
    const std::string saved = line_;
    const int savedNumber = lineNumber_;
    if (NextLine() && (line_[0] == 'X' || line_[0] == 'Y')) {
        at_ = 0;
        if (const std::optional<lPOINT> read = ReadBlockCoordinates()) {
            point = *read;
            return true;
        }
    }
    SeekTo(position, line);
    line_ = saved;
    lineNumber_ = savedNumber;
    return false;
}

void NCImport::ReadCannedText(bool turned) {
    const std::size_t comma = line_.find(',', at_);
    // The text is copied first, because NextPointLine may replace line_. Without a point line the
    // text goes to the current position, set beforehand.
    const std::string text = comma == std::string::npos ? std::string() : line_.substr(comma + 1);
    lPOINT point = position_;
    NextPointLine(point);
    AddText(text, point, turned);
    at_ = line_.size();
}

// Drills two rows of holes between two opposite corners taken from the next two lines. With pitch
// 100, row spacing 300 and corners (0,0) and (300,700), the X distance equals the row spacing, so
// the rows run along Y with 700 / 100 + 1 = 8 hits at X 0 and 8 at X 300.
void NCImport::ReadDualInLine(lPOINT pitch) {
    lPOINT first{};
    lPOINT last{};
    // A pitch of 0 would divide by zero below. If the second point is missing, the first line has
    // been used up all the same.
    if (!NextPointLine(first) || !NextPointLine(last) || pitch.x <= 0) {
        return;
    }
    const bool alongY = std::abs(last.x - first.x) == pitch.y;
    for (const lPOINT& pin : {first, last}) {
        const std::int64_t length = alongY ? static_cast<std::int64_t>(last.y) - first.y
                                           : static_cast<std::int64_t>(last.x) - first.x;
        const std::int64_t hits = std::abs(length) / pitch.x + 1;
        for (std::int64_t n = 0; n < hits; ++n) {
            // The hits are spread evenly between the corners, so the last one lands on the far
            // corner even when the length is no exact multiple of the pitch. A single hit stays at
            // the start.
            const double t = hits > 1 ? static_cast<double>(n) / static_cast<double>(hits - 1) : 0;
            const std::int32_t along =
                RoundToInt((alongY ? first.y : first.x) + t * static_cast<double>(length));
            AddHit(alongY ? lPOINT{pin.x, along} : lPOINT{along, pin.y});
        }
    }
}

// Drills eight holes on a circle of 0.2 inch radius. The first point is a hole on that circle; the
// second gives the direction to the centre, while its distance does not matter.
void NCImport::ReadEightPinPack() {
    lPOINT first{};
    lPOINT second{};
    if (!NextPointLine(first) || !NextPointLine(second)) {
        return;
    }
    const std::int32_t radius = RoundToInt(kPackRadiusInches * NCUnitFactor(kUnitInches));
    const std::int32_t diagonal = RoundToInt(radius * kPackDiagonal);
    lPOINT centre = first;
    const std::int64_t dx = static_cast<std::int64_t>(second.x) - first.x;
    const std::int64_t dy = static_cast<std::int64_t>(second.y) - first.y;
    // The longer axis decides, and X wins a tie. With the second point to the right, the centre is
    // one radius to the right, and the offset (-radius, 0) leads back to the first hole.
    if (std::abs(dx) >= std::abs(dy)) {
        centre.x += dx >= 0 ? radius : -radius;
    } else {
        centre.y += dy >= 0 ? radius : -radius;
    }
    const std::array<lPOINT, 8> offsets = {lPOINT{radius, 0},  lPOINT{diagonal, diagonal},
                                           lPOINT{0, radius},  lPOINT{-diagonal, diagonal},
                                           lPOINT{-radius, 0}, lPOINT{-diagonal, -diagonal},
                                           lPOINT{0, -radius}, lPOINT{diagonal, -diagonal}};
    for (const lPOINT& offset : offsets) {
        AddHit(centre + offset);
    }
}

} // namespace kv
