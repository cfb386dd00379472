/*
 * Reads an NC drill or rout program from memory into hits, slots, circles, texts and rout paths
 * kept by tool, and stores them on the import layer. ReadNCFile guards the run and NCImport::Read
 * picks the dialect and its reading method. NextLine supplies the blocks, at_ marks the place in
 * the current one, and CoordinateValue turns its digits into database units. BlockPoint applies
 * offsets and mirrors, and the Add methods file the result under the tool that ToolForHit gives.
 * ResetState clears the modal state before a program, and errors that stop the read are thrown.
 */
#include "io/nc/nc_reader.hpp"

#include "board/dcodes/import_dcodes.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/arcs/arc_fit.hpp"
#include "io/gerber/read/tool_dcodes.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_sink.hpp"
#include "io/nc/nc_codes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kv {

namespace {

// A line reaching this many characters is too long to be a block.
constexpr std::size_t kLongestLine = 3000;
// Points beyond this many database units are outside the database.
constexpr double kLargestCoordinate = 1000000000.0;
constexpr std::size_t kMostTextCharacters = 80;
constexpr std::uint8_t kDrillLayerType = 2;
constexpr int kSignalLayerType = 0;
constexpr int kCopperUpperLayerType = 5;
constexpr int kCopperLowerLayerType = 6;

// Any other number is read as ASCII.
CharacterCoding NcCodingOf(std::uint8_t coding) {
    switch (coding) {
    case 1:
        return kCodingEbcdic;
    case 2:
        return kCodingEia;
    default:
        return kCodingAscii;
    }
}

// Converting a double outside the integer range is undefined, so it is limited first: 3e9 becomes
// 2147483647 and NaN becomes 0.
std::int32_t NcClamped(double v) {
    constexpr double limit = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::isnan(v) ? 0.0 : v, -limit, limit));
}

// 10^n for the few digits a coordinate is padded by, without pow.
double PowerOfTen(int n) {
    constexpr std::array<double, 19> kPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                                1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                                1e14, 1e15, 1e16, 1e17, 1e18};
    // Negative exponents and those above 18 lie outside the table and go through std::pow.
    return n >= 0 && n < static_cast<int>(kPowers.size()) ? kPowers[static_cast<std::size_t>(n)]
                                                          : std::pow(10.0, n);
}

bool IsCopperLayerType(int type) {
    return type == kSignalLayerType || type == kCopperUpperLayerType ||
           type == kCopperLowerLayerType || IsPlaneLayerType(type);
}

// The file function's drill span on the layer's name when it lies within the
// job's copper layers (numbered from 1) without spanning all of them.
void SetDrillSpanWithinCopper(int layer, const FILE_FUNCTION_INFO& function) {
    if (function.drillSpanLow == kNoDrillSpanLow) {
        return;
    }
    int copper = 0;
    for (int other = 1; other < 256; ++other) {
        // The import layer itself is not counted, nor are layers without data.
        copper +=
            other != layer && LayerHasData(other) && IsCopperLayerType(LayerDesc(other).cfg.type)
                ? 1
                : 0;
    }
    // With four copper layers, a span of 1 to 2 goes into the name. 1 to 4 is a through drill and
    // 2 to 6 reaches past the copper, so neither is added.
    const bool inside = function.drillSpanLow >= 1 && function.drillSpanHigh <= copper;
    if (inside && (function.drillSpanLow != 1 || function.drillSpanHigh != copper)) {
        SetDrillSpanName(WritableLayerDesc(layer).name,
                         {function.drillSpanLow, function.drillSpanHigh});
    }
}

} // namespace

NCImport::NCImport(IMPORT_FORMAT& format, const ImportRequest& request)
    : format_(format), request_(request) {
    // nc_ is a working copy: units and dialect found in the file change it and leave the block in
    // format as it was.
    std::copy(format.ncFormat.begin(), format.ncFormat.end(), nc_.begin());
}

// Gives the next line that is not empty, without its line end, and false at the end of the file. A
// last line without a line end still counts, because endOfFile_ is looked at only before a line is
// begun.
bool NCImport::NextLine() {
    line_.clear();
    at_ = 0;
    while (!endOfFile_) {
        lineNumber_ = nextLineNumber_;
        bool tooLong = false;
        for (;;) {
            const int c = channel_.ReadCodedChar();
            if (c < 0) {
                endOfFile_ = true;
                break;
            }
            if (c == '\n' || c == '\r') {
                // Either character ends a line but only the line feed counts it. With CR LF the
                // feed is then read as an empty line and skipped, so the pair counts once.
                if (c == '\n') {
                    ++nextLineNumber_;
                }
                break;
            }
            // The rest of an overlong line is read and dropped, so that reading resumes at the
            // next line.
            if (tooLong) {
                continue;
            }
            if (c == '\t') {
                line_.push_back(' ');
            } else if (c >= ' ' && c != 127) {
                line_.push_back(static_cast<char>(c));
            }
            if (line_.size() >= kLongestLine) {
                tooLong = true;
            }
        }
        if (tooLong) {
            BlockError(kNcErrBlockTooLong);
            line_.clear();
            continue;
        }
        if (!line_.empty()) {
            return true;
        }
    }
    return false;
}

// The line number must come with the position, since the channel is moved without reading the
// lines between. Clearing endOfFile_ lets a repeat at the very end of the file go back.
void NCImport::SeekTo(long position, int line) {
    channel_.Seek(position);
    nextLineNumber_ = line;
    endOfFile_ = false;
}

// Returns only when reading is to continue, and the caller then has to drop the block itself.
// Otherwise the exception, with an empty text, ends the read.
void NCImport::BlockError(int code) {
    if (!ContinueAfterError("Block will be ignored", code, lineNumber_, LineText())) {
        throw QXT_EXCEPTION(std::string());
    }
}

void NCImport::SyntaxError(const char* reason) {
    if (!ContinueAfterError("Block will be ignored", kNcErrBlock, lineNumber_, LineText(),
                            reason)) {
        throw QXT_EXCEPTION(std::string());
    }
}

void NCImport::FatalDigitExpected(std::size_t column) {
    // at_ counts from 0 and the message from 1.
    throw QXT_EXCEPTION(kNcErrDigitExpected, lineNumber_, LineText(), static_cast<int>(column + 1));
}

void NCImport::ReportOutOfRange(double x, double y) {
    ReportOutOfRange(FormatXYText(NcClamped(x), NcClamped(y)));
}

// Does not return, so callers convert to integers after their range checks without a further test.
void NCImport::ReportOutOfRange(const std::string& mapsTo) {
    throw QXT_EXCEPTION(kNcErrCoordinateRange, request_.path, std::string(CoordinateExtentText()),
                        line_.substr(0, 50), mapsTo, CoordinateFormatText(coord_));
}

// Checks before rounding, because the rounded value has to fit 32 bits.
std::int32_t NCImport::ToolDiameter(std::int32_t tool, double diameter) {
    if (std::abs(diameter) > kLargestCoordinate) {
        ReportOutOfRange(FormatString("T%d diameter %s %s", tool, FormatLengthDouble(diameter),
                                      std::string(CurrentUnitsName())));
    }
    return RoundToInt(diameter);
}

void NCImport::SkipBlanks() {
    while (at_ < line_.size() && line_[at_] == ' ') {
        ++at_;
    }
}

// Returns -1 when there is no digit. Digits beyond maxDigits are skipped together with signs,
// points and blanks: "0102" read with two digits gives 1 and leaves at_ behind the last 2.
int NCImport::ReadCodeNumber(int maxDigits) {
    if (Peek() == '+') {
        ++at_;
    }
    int value = 0;
    int digits = 0;
    while (digits < maxDigits && IsAsciiDigit(static_cast<char>(Peek()))) {
        value = value * 10 + (line_[at_++] - '0');
        ++digits;
    }
    if (digits == 0) {
        return -1;
    }
    while (at_ < line_.size() && (IsAsciiDigit(line_[at_]) || line_[at_] == '+' ||
                                  line_[at_] == '-' || line_[at_] == '.' || line_[at_] == ' ')) {
        ++at_;
    }
    return value;
}

int NCImport::ReadCode(int maxDigits) {
    // Kept because ReadCodeNumber may step over a plus sign before it finds no digit.
    const std::size_t column = at_;
    const int code = ReadCodeNumber(maxDigits);
    if (code < 0) {
        FatalDigitExpected(column);
    }
    return code;
}

std::optional<NC_NUMBER> NCImport::ReadNumber() {
    SkipBlanks();
    return ParseNCNumber(line_, at_);
}

// A number with a point is in file units whatever the digit format says. Without one, its digits
// are a whole number that coordinateScale turns into database units. The sign is applied last, to
// the magnitude.
double NCImport::CoordinateValue(const NC_NUMBER& number) const {
    const READER_PLACEMENT& placement = ImportReaderPlacement();
    double value = 0;
    if (number.point) {
        value = number.decimal * placement.unitsPerFileUnit;
    } else if (numbers_.padTrailing) {
        const int total = numbers_.totalDigits;
        std::int64_t digits = number.leading;
        int kept = number.leadingDigits;
        // Surplus digits on the right are cut off, not rounded.
        while (kept > total) {
            digits /= 10;
            --kept;
        }
        // Restores omitted trailing zeros: 125 read from four digits in a six digit format becomes
        // 125 * 100 = 12500.
        value = static_cast<double>(digits) * PowerOfTen(total - kept) * placement.coordinateScale;
    } else {
        value = static_cast<double>(number.leading) * placement.coordinateScale;
    }
    return number.negative ? -value : value;
}

// An empty result differs from zero: BlockPoint keeps the last absolute coordinate for it.
std::optional<double> NCImport::ReadCoordinate() {
    const std::optional<NC_NUMBER> number = ReadNumber();
    if (!number) {
        return std::nullopt;
    }
    return CoordinateValue(*number);
}

// Takes the number as written, without the coordinate format's scale; a missing number counts as
// 0.
double NCImport::ReadDecimal() {
    const std::optional<NC_NUMBER> number = ReadNumber();
    if (!number) {
        return 0;
    }
    return number->negative ? -number->decimal : number->decimal;
}

bool NCImport::LineHas(std::string_view word, std::size_t from) const {
    // The first test also keeps substr from throwing when from lies behind the end of the line.
    return from < line_.size() && FindNoCase(std::string_view(line_).substr(from), word) >= 0;
}

// Has to run after each change of nc_, because numbers_, coord_ and absolute_ are derived from it.
void NCImport::ApplyFormat() {
    coord_.flags = nc_[kNcMode];
    coord_.integers = nc_[kNcIntegers];
    coord_.decimals = nc_[kNcDecimals];
    // With all digits present or a decimal point there are no trailing zeros to restore, so these
    // are handled like omitted leading zeros.
    if ((nc_[kNcOptions] & (kNcAllDigitsPresent | kNcDecimalPoint)) != 0) {
        coord_.flags |= kCoordLeadingZerosOmitted;
    }
    ApplyFormatToState(numbers_, coord_);
    absolute_ = numbers_.absolute;
}

void NCImport::SetUnitsStated(bool metric) {
    unitsStated_ = metric ? 1 : 2;
    // A guessed format already has its unit; the file's statement is only noted in unitsStated_.
    if ((format_.flags & kImportFormatFromGuess) != 0) {
        return;
    }
    nc_[kNcMode] =
        static_cast<std::uint8_t>(metric ? nc_[kNcMode] | kNcMetric : nc_[kNcMode] & ~kNcMetric);
    ApplyFormat();
}

// Reads absolute_, so ApplyFormat must have run before. It also empties frames_, so a caller has
// to add the first frame again afterwards. The number in currentTool_ stays, although its data
// pointer is cleared.
void NCImport::ResetState() {
    origin_ = {0, 0};
    srOffset_ = absolute_ ? lPOINT{0, 0}
                          : lPOINT{RoundToInt(-request_.offset.x), RoundToInt(-request_.offset.y)};
    position_ = {0, 0};
    lastX_ = 0;
    lastY_ = 0;
    currentData_ = nullptr;
    format1_ = format_.excellonFormat1 != 0;
    rout_ = false;
    arc_ = false;
    counterClockwise_ = false;
    compensation_ = kNcCompNone;
    unitsStated_ = 0;
    // 0 starts with block delete on and lets the file switch it, 1 turns it off and any other
    // value keeps it on.
    switch (format_.ncBlockDelete) {
    case 0:
        blockDelete_ = kBlockDeleteOn | kBlockDeleteFollowsFile;
        break;
    case 1:
        blockDelete_ = 0;
        break;
    default:
        blockDelete_ = kBlockDeleteOn;
        break;
    }
    mirror_ = 0;
    frames_.clear();
    patternLevel_ = 0;
    builder_ = NC_PATH{};
    builderOpen_ = false;
}

// A negative number is reported and leaves the selected tool as it was. Tool 0 means none, so
// currentData_ is null until ToolForHit needs a tool.
void NCImport::SelectTool(std::int32_t tool) {
    if (tool < 0) {
        BlockError(kNcErrToolNumber);
        return;
    }
    incrementTool_ = false;
    currentTool_ = tool;
    currentData_ = tool == 0 ? nullptr : &GetNCToolData(tool);
}

NCToolData& NCImport::ToolForHit() {
    if (currentData_ == nullptr || incrementTool_) {
        // Without a selected tool the next number is taken, so holes before the first tool code go
        // to T1. SelectTool clears incrementTool_, so one request advances by one tool.
        SelectTool(currentTool_ + 1);
    }
    return *currentData_;
}

// The signs change before the axes are swapped, and the order matters: (10, 20) with X mirror and
// swap becomes (-10, 20) and then (20, -10), while swapping first would give (-20, 10).
lPOINT NCImport::Mirrored(lPOINT v) const {
    if ((mirror_ & kNcMirrorX) != 0) {
        v.x = -v.x;
    }
    if ((mirror_ & kNcMirrorY) != 0) {
        v.y = -v.y;
    }
    if ((mirror_ & kNcMirrorSwap) != 0) {
        std::swap(v.x, v.y);
    }
    return v;
}

lPOINT NCImport::AbsolutePoint(double x, double y) {
    const double px = x - request_.offset.x;
    const double py = y - request_.offset.y;
    if (std::abs(px) > kLargestCoordinate || std::abs(py) > kLargestCoordinate) {
        ReportOutOfRange(px, py);
    }
    // The file offset comes off before mirroring and the origins are added after it, so a mirrored
    // copy does not mirror its own placement.
    const lPOINT mirrored = Mirrored({RoundToInt(px), RoundToInt(py)});
    const double fx = static_cast<double>(mirrored.x) + origin_.x + srOffset_.x + request_.origin.x;
    const double fy = static_cast<double>(mirrored.y) + origin_.y + srOffset_.y + request_.origin.y;
    // The sum is checked again in double: 900 million plus an origin of 200 million passes the
    // first test but not this one.
    if (std::abs(fx) > kLargestCoordinate || std::abs(fy) > kLargestCoordinate) {
        ReportOutOfRange(fx, fy);
    }
    return {static_cast<std::int32_t>(fx), static_cast<std::int32_t>(fy)};
}

lPOINT NCImport::IncrementalPoint(double dx, double dy) {
    if (std::abs(dx) > kLargestCoordinate || std::abs(dy) > kLargestCoordinate) {
        ReportOutOfRange(dx, dy);
    }
    // Only the move is mirrored and added to position_; the origins are not added again at each
    // step.
    const lPOINT delta = Mirrored({RoundToInt(dx), RoundToInt(dy)});
    const double fx = static_cast<double>(position_.x) + delta.x;
    const double fy = static_cast<double>(position_.y) + delta.y;
    if (std::abs(fx) > kLargestCoordinate || std::abs(fy) > kLargestCoordinate) {
        ReportOutOfRange(fx, fy);
    }
    return {static_cast<std::int32_t>(fx), static_cast<std::int32_t>(fy)};
}

// In absolute mode a missing axis keeps its last value, in incremental mode it does not move.
// lastX_ and lastY_ hold values from before offset and mirror, so they stay usable when a pattern
// copy changes these.
lPOINT NCImport::BlockPoint(std::optional<double> x, std::optional<double> y) {
    if (!absolute_) {
        return IncrementalPoint(x.value_or(0), y.value_or(0));
    }
    if (x) {
        lastX_ = *x;
    }
    if (y) {
        lastY_ = *y;
    }
    return AbsolutePoint(lastX_, lastY_);
}

void NCImport::AddHit(lPOINT point) {
    position_ = point;
    ToolForHit().hits.push_back(point);
}

void NCImport::AddSlot(lPOINT from, lPOINT to) {
    // A slot without length is a plain hole.
    if (from == to) {
        AddHit(to);
        return;
    }
    position_ = to;
    ToolForHit().slots.push_back({from, to});
}

// The stored circle is the path of the tool's centre: a diameter of 100 with a tool of 20 gives a
// radius of 40. The tool's size must therefore be known by now; one without a size counts as 0.
void NCImport::AddCircle(lPOINT centre, std::int32_t diameter) {
    NCToolData& data = ToolForHit();
    position_ = centre;
    const std::int32_t tool = std::max(data.def.diameter, 0);
    // Widened to 64 bits for the subtraction. If the tool already fills the circle to within one
    // unit, nothing is added and only the position moves.
    if (static_cast<std::int64_t>(diameter) - tool > 1) {
        data.circles.push_back(lARC::SetCircle(centre, (diameter - tool) / 2));
    }
}

void NCImport::AddText(std::string_view text, lPOINT position, bool turned) {
    NC_TEXT entry;
    entry.text = std::string(text.substr(0, kMostTextCharacters));
    entry.position = position;
    entry.turned = turned;
    entry.mirrorX = (mirror_ & kNcMirrorX) != 0;
    entry.mirrorY = (mirror_ & kNcMirrorY) != 0;
    position_ = position;
    ToolForHit().texts.push_back(std::move(entry));
}

// The first move opens a path at its start point and later ones add edges until EndRoutPath stores
// it.
void NCImport::AddRoutMove(lPOINT from, lPOINT to) {
    if (!builderOpen_) {
        builder_ = NC_PATH{};
        builder_.start = from;
        builderOpen_ = true;
    }
    position_ = to;
    // The path stays open without an edge, which EndRoutPath turns into a hole if no real move
    // follows.
    if (from == to) {
        return;
    }
    NC_PATH_EDGE edge;
    edge.end = to;
    double radius = ijLatest_ ? std::hypot(i_, j_) : radius_;
    bool counterClockwise = counterClockwise_;
    if (radius < 0) {
        // A negative radius reverses the direction, so -50 clockwise is handled as 50
        // counterclockwise.
        radius = -radius;
        counterClockwise = !counterClockwise;
    }
    if (arc_ && radius != 0) {
        DPOINT centre{};
        if (ijLatest_ && dialect_ == kDialectSiebMeyer &&
            smVersion_ >= kSiebMeyerCentreOffsetVersion) {
            centre = {from.x + i_, from.y + j_};
        } else {
            centre =
                ArcCentreFromRadius(from.x, from.y, to.x, to.y, radius, nullptr, !counterClockwise);
        }
        edge.arc = true;
        edge.counterClockwise = counterClockwise;
        edge.centre = FitCentreBetween(
            centre, DPOINT{static_cast<double>(from.x), static_cast<double>(from.y)},
            DPOINT{static_cast<double>(to.x), static_cast<double>(to.y)}, true);
    }
    builder_.edges.push_back(edge);
}

// Does nothing when no path is open, so it can be called at any point where a path might end.
void NCImport::EndRoutPath() {
    if (!builderOpen_) {
        return;
    }
    builderOpen_ = false;
    if (builder_.edges.empty()) {
        const bool rout = rout_;
        rout_ = false;
        // The tool went down without moving sideways, which is a single hole.
        AddHit(builder_.start);
        rout_ = rout;
        return;
    }
    // The whole path gets the compensation in force at its end.
    builder_.compensation = compensation_;
    builder_.closed = builder_.edges.back().end == builder_.start;
    builder_.precedence = RoutPathSequence().Number(0);
    ToolForHit().paths.push_back(std::move(builder_));
    // The old contents were moved out, so the builder is given a defined state again.
    builder_ = NC_PATH{};
}

void NCImport::AddCannedCircle(lPOINT centre, double radius, bool counterClockwise,
                               std::uint8_t compensation) {
    // An open path is dropped, not stored; a caller that wants to keep it must end it first.
    builderOpen_ = false;
    // The whole circle must lie in the coordinate range, not only its centre.
    const double reach =
        std::max(std::abs(static_cast<double>(centre.x)), std::abs(static_cast<double>(centre.y))) +
        std::abs(radius);
    if (reach > kLargestCoordinate) {
        ReportOutOfRange(centre.x + std::abs(radius), centre.y);
    }
    const std::int32_t r = RoundToInt(std::abs(radius));
    // A radius that rounds to zero leaves only a hole at the centre.
    if (r <= 0) {
        AddHit(centre);
        return;
    }
    NC_PATH path;
    // The circle is one arc edge that ends at its own start, on the right of the centre.
    path.start = {centre.x + r, centre.y};
    NC_PATH_EDGE edge;
    edge.end = path.start;
    edge.centre = centre;
    edge.arc = true;
    edge.counterClockwise = counterClockwise;
    path.edges.push_back(edge);
    path.compensation = compensation;
    path.closed = true;
    const std::int32_t leadDistance = ResolutionFactor() * 1000;
    // This limit puts the lead-in start inside the circle. With a lead distance of 1000 and a
    // radius of 5000 around zero it is (4000, -1000), about 4123 from the centre.
    if (r > leadDistance) {
        path.leadKind = kNcLeadDiagonal;
        path.leadStart = {path.start.x - leadDistance, path.start.y - leadDistance};
    }
    path.precedence = RoutPathSequence().Number(0);
    position_ = centre;
    ToolForHit().paths.push_back(std::move(path));
}

void NCImport::AddCannedRectangle(lPOINT centre, std::int32_t width, std::int32_t height,
                                  bool left) {
    builderOpen_ = false;
    // Halved as integers, so a width of 101 gives a contour 100 wide.
    const std::int32_t w = std::abs(width) / 2;
    const std::int32_t h = std::abs(height) / 2;
    NC_PATH path;
    // Starts at the middle of the right side, so that a straight lead-in from
    // the centre meets the contour square on.
    path.start = {centre.x + w, centre.y};
    const std::array<lPOINT, 5> ccw = {
        lPOINT{centre.x + w, centre.y + h}, lPOINT{centre.x - w, centre.y + h},
        lPOINT{centre.x - w, centre.y - h}, lPOINT{centre.x + w, centre.y - h}, path.start};
    const std::array<lPOINT, 5> cw = {
        lPOINT{centre.x + w, centre.y - h}, lPOINT{centre.x - w, centre.y - h},
        lPOINT{centre.x - w, centre.y + h}, lPOINT{centre.x + w, centre.y + h}, path.start};
    // Four corners and the return to the start make five edges. Left compensation on a
    // counterclockwise contour and right compensation on a clockwise one both keep the tool
    // inside.
    for (const lPOINT& corner : left ? ccw : cw) {
        NC_PATH_EDGE edge;
        edge.end = corner;
        path.edges.push_back(edge);
    }
    path.compensation = left ? kNcCompLeft : kNcCompRight;
    path.closed = true;
    path.leadKind = kNcLeadStraight;
    path.leadStart = centre;
    path.precedence = RoutPathSequence().Number(0);
    position_ = centre;
    ToolForHit().paths.push_back(std::move(path));
}

// The open path must be ended first, or ResetState would discard it. The new frame starts behind
// the end code, so a program that follows in the same file has its own pattern start.
void NCImport::EndOfProgram() {
    EndRoutPath();
    StoreData();
    ResetState();
    frames_.push_back(SR_FRAME{.start = Position(), .startLine = nextLineNumber_});
}

void NCImport::StoreData() {
    SetLayerFlagBits(ImportContext().importLayer, true, kLayerVisible);
    Store((format_.flags & kImportAutotranscode) != 0);
}

void NCImport::Store(bool renumberAll) {
    // Without geometry the layer keeps its type and name.
    if (!AnyGeometry()) {
        return;
    }
    SetTextFont(dialect_ == kDialectSiebMeyer ? "5X7" : "4X7");
    NCDataMap::Store(renumberAll);
    const int layer = ImportContext().importLayer;
    SetLayerType(layer, kDrillLayerType);
    // Comes after the layer type is set and the geometry stored.
    SetDrillSpanWithinCopper(layer, fileFunction_);
}

// Order matters here: the dialect is settled before the channel opens, since it may change the
// coding, and ApplyFormat runs before ResetState, which needs absolute_.
void NCImport::Read() {
    if (!request_.bytes) {
        ReportReadError(request_.path);
        throw QXT_EXCEPTION(std::string());
    }
    const std::string_view bytes = request_.Bytes();
    CharacterCoding coding = NcCodingOf(format_.coding);
    dialect_ = static_cast<NcDialect>(nc_[kNcLanguage]);
    // A guessed format is kept as it is. Otherwise a dialect recognised in the bytes replaces the
    // one in the settings, and the coding becomes ASCII with it.
    if ((format_.flags & kImportFormatFromGuess) == 0) {
        const std::optional<NcDialect> detected = DetectNCDialect(bytes);
        if (detected && IsReadNCDialect(*detected)) {
            dialect_ = *detected;
            nc_[kNcLanguage] = dialect_;
            coding = kCodingAscii;
        }
    }
    channel_.OpenBytes(bytes, coding, false);
    if (!request_.quiet) {
        WorkingStatus("Reading %s NC file '%s'", std::string(NCDialectName(dialect_)),
                      request_.path);
    }
    ApplyFormat();
    SelectTool(0);
    currentType_ = kToolTypeNotGiven;
    ResetState();
    // Added after ResetState, which empties the list; EndPattern ignores pattern ends while there
    // is no frame.
    frames_.push_back(SR_FRAME{});
    switch (dialect_) {
    case kDialectExcellon:
        ReadExcellon();
        break;
    case kDialectWessel:
        ReadWessel();
        break;
    case kDialectSiebMeyer:
        ReadSiebMeyer();
        break;
    default:
        throw QXT_EXCEPTION(
            FormatString("%s NC files cannot be read", std::string(NCDialectName(dialect_))));
    }
    // Saves what is left when the file stops without an end of program.
    EndRoutPath();
    StoreData();
    if (UndefinedTool() != 0 && !request_.quiet) {
        AskContinue(kInformOnly, true, "Tool T%d is used but not defined; its holes have no size",
                    UndefinedTool());
    }
}

// Returns false when reading was stopped by an exception. The transcode report has the file's name
// during the read; it gets its former name back unless a heading was written meanwhile.
bool ReadNCFile(const ImportRequest& request) {
    const CWarningsScope warnings;
    ResetRoutPathSequence();
    // Renumbered tools go to the transcode report under the file's name.
    TRANSCODE_STATE& transcoding = ImportTranscoding();
    const std::string reportName = transcoding.name;
    if (!transcoding.headingWritten) {
        transcoding.name = request.path;
    }
    NCImport reader(ImportContext().format, request);
    const bool read = RunGuarded([&reader] {
        try {
            reader.Read();
        } catch (const ErrorGuardAbort& abort) {
            ReportError(abort.code);
            // Turns the abort into the exception type used for the other failures, with an empty
            // text because the error has just been reported.
            throw QXT_EXCEPTION(std::string());
        }
    });
    // Runs after a failed read as well, so no tool data is left behind.
    reader.Clear();
    if (!transcoding.headingWritten) {
        transcoding.name = reportName;
    }
    return read;
}

} // namespace kv
