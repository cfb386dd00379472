/*
 * Turns the text of an HPGL plot into lines, arcs and flashes on the current import layer.
 * Characters pass through a single lookahead slot into number readers, whose values become user
 * points, then database positions, and are moved to their final place only when an element goes to
 * the import sink. The pen position is held both in user units and in database units, and the two
 * are converted into each other by a pair of inverse mappings. The native read works in a bank
 * that is kept only if the whole text was read; a refused command unwinds the read by exception
 * and sends the file to the translator instead.
 */
#include "io/hpgl/hpgl_reader.hpp"

#include "automation/option_texts.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/dcodes/transcoding.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/digit_runs.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/arc_fit.hpp"
#include "geometry/primitives/range_checks.hpp"
#include "geometry/primitives/rotation.hpp"
#include "io/hpgl/hpgl_fallback.hpp"
#include "io/hpgl/hpgl_units.hpp"
#include "io/import/import_run.hpp"
#include "io/import/import_sink.hpp"
#include "io/import/import_work_bank.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>

namespace kv {

namespace {

constexpr std::size_t kExcerptLength = 30;
// A number token this long is refused.
constexpr std::size_t kTokenLimit = 80;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whatever fails this test is skipped between tokens, so blanks, commas, line breaks and control
// characters carry no meaning there.
bool IsSignificant(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ':' || c == ';' ||
           c == '+' || c == '-' || c == '.' || c == kHpglEscape;
}

// A sign and this many digits read as an integer are exact as a double and
// within an int.
constexpr std::size_t kShortRealDigits = 15;
// Nine digits give at most 999,999,999, below the int limit of 2,147,483,647; ten digits could
// pass it.
constexpr std::size_t kShortIntegerDigits = 9;

} // namespace

HPGL_OPTIONS HpglOptionsFromSettings() {
    const CAM_SETTINGS& settings = CamSettings();
    return {.firstDCode = settings.Get(settings::kHpglPenScale),
            .flags = settings.Get(settings::kHpglImportFlags)};
}

// The request is held by reference and must outlive the reader. The pen position is copied from
// p1_ last, so that it starts from what ResetDefaults left there.
HPGL_READER::HPGL_READER(const ImportRequest& request, HPGL_OPTIONS options)
    : request_(request), options_(options) {
    const double factor = ResolutionFactor();
    unitsPerMm_ = MetricDatabase() ? factor * 1000 : factor * 1000 / 2.54;
    // A plotter unit is 0.025 mm, hence 25 here against 1000 for a millimetre, in metric and inch
    // databases alike.
    unitsPerPlotterUnit_ = MetricDatabase() ? factor * 25 : factor * 25 / 2.54;
    frame_ = BoardViewService().FrameRect();
    ResetDefaults();
    current_ = p1_;
}

// The text is only viewed, so its bytes must stay alive during the read. Neither at_ nor end_ is
// reset here: one reader serves one text.
void HPGL_READER::Read(std::string_view text) {
    text_ = text;
    while (!end_) {
        Dispatch();
    }
}

// Characters.

char HPGL_READER::ReadChar() {
    // The end of the text looks like an endless run of semicolons, so loops waiting for a
    // terminator stop even when the last command has none.
    if (at_ >= text_.size()) {
        end_ = true;
        return ';';
    }
    const char c = text_[at_++];
    if (c == '\n') {
        previousLine_ = line_;
        // at_ is already past the break, hence the - 1: after "AB\n" at_ is 3 and the column kept
        // is 2. Error needs it when the break was the last character read.
        previousColumn_ = static_cast<std::uint32_t>(at_ - 1 - lineStart_);
        ++line_;
        lineStart_ = at_;
    }
    return c;
}

char HPGL_READER::NextSignificantChar() {
    for (;;) {
        const char c = ReadChar();
        if (end_ || IsSignificant(c)) {
            return HpglUpper(c);
        }
    }
}

char HPGL_READER::Look() {
    // Zero marks the slot as empty. Once it is filled, at_ stands past the held character, so code
    // reading straight from at_ must take look_ into account first.
    if (look_ == 0) {
        look_ = NextSignificantChar();
    }
    return look_;
}

void HPGL_READER::DropLookahead() {
    look_ = 0;
}

// Looks without consuming: the semicolon or the first letter of the next command stays in the
// slot.
bool HPGL_READER::AtParameterEnd() {
    const char c = Look();
    return c == ';' || (c >= 'A' && c <= 'Z');
}

// Leaves the stopping character in look_, where the next command is read from. The slot is tested
// directly rather than through Look, because an empty one needs no filling before the scan.
void HPGL_READER::SkipParameters() {
    if (look_ == ';' || (look_ >= 'A' && look_ <= 'Z')) {
        return;
    }
    for (;;) {
        const char c = ReadChar();
        if (c == ';' || (c >= 'A' && c <= 'Z')) {
            look_ = c;
            return;
        }
    }
}

// Numbers.

// Nearly every number of a plot is a sign and a few digits ended by a
// separator: read straight from the text. False, having read nothing, for
// anything else (a fraction, a line break, an exponent-like run of signs,
// too many digits, the end of the text), which ReadToken takes.
bool HPGL_READER::ReadShortToken(bool real, bool& negative, std::int64_t& magnitude) {
    // Powers of ten from 1 to 10^15, used to put the lookahead digit in front of the run that
    // follows it.
    static constexpr auto kPowers = [] {
        std::array<std::int64_t, kShortRealDigits + 1> powers{1};
        for (std::size_t k = 1; k < powers.size(); ++k) {
            powers[k] = powers[k - 1] * 10;
        }
        return powers;
    }();
    // This may fill the lookahead slot, which does not disturb the fallback: ReadToken starts from
    // the same slot, and at_ moves only once the number is accepted.
    const char first = Look();
    negative = first == '-';
    const bool leadingDigit = IsDigit(first);
    if (!leadingDigit && first != '+' && !negative) {
        return false;
    }
    const std::size_t limit = real ? kShortRealDigits : kShortIntegerDigits;
    const char* const begin = text_.data() + at_;
    const char* const end = text_.data() + text_.size();
    const char* after = begin;
    std::int64_t run = 0;
    if (begin != end && IsDigit(*begin)) {
        // A digit in the lookahead uses up one place of the limit, so a real may have 14 more
        // digits after it but 15 after a sign.
        after = ReadDigitRun(begin, end, static_cast<int>(limit - (leadingDigit ? 1 : 0)), run);
        if (after == nullptr) {
            return false;
        }
    } else if (!leadingDigit || begin == end) {
        return false;
    }
    const char next = *after;
    // These characters may continue the number in ReadToken, so stopping here would cut it short.
    // For an integer a line break is an ordinary separator and does not force the slow path.
    if (next == '+' || next == '-' || (real && (next == '.' || next == '\r' || next == '\n'))) {
        return false;
    }
    const auto count = static_cast<std::size_t>(after - begin);
    // For "1250" the lookahead is 1, the run is 250 and count is 3, giving 1 * 1000 + 250. After a
    // sign the run alone is the magnitude; a lone digit has count 0 and is multiplied by 1.
    magnitude = (leadingDigit ? (first - '0') * kPowers[count] : 0) + run;
    at_ += count;
    const char c = ReadChar();
    // A separator is dropped together with the insignificant characters after it. Anything else,
    // such as a semicolon or a command letter, has to stay as the lookahead, since it may end the
    // parameters.
    look_ = (c == '\n' || c == '\r' || c == ' ' || c == ',') ? NextSignificantChar() : HpglUpper(c);
    return true;
}

bool HPGL_READER::ReadToken(std::string& token, bool real) {
    token.clear();
    char c = Look();
    // Signs are gathered wherever they occur, so "5-3" is one token; the conversion in the caller
    // decides what it is worth.
    while (IsDigit(c) || c == '+' || c == '-' || (real && c == '.')) {
        if (token.size() + 1 >= kTokenLimit) {
            Unsupported();
        }
        token += c;
        c = ReadChar();
        // A line break inside a real number is not part of it: "12\n34" is 1234.
        while (real && !end_ && (c == '\r' || c == '\n')) {
            c = ReadChar();
        }
    }
    if (token.empty()) {
        return false;
    }
    look_ = (c == '\n' || c == '\r' || c == ' ' || c == ',') ? NextSignificantChar() : HpglUpper(c);
    return true;
}

// An absent number returns false and leaves value untouched if it is optional; otherwise the whole
// file is refused by exception, so callers passing false need not test the result.
bool HPGL_READER::ReadReal(double& value, bool optional) {
    bool negative = false;
    std::int64_t magnitude = 0;
    if (ReadShortToken(true, negative, magnitude)) {
        const auto exact = static_cast<double>(magnitude);
        value = negative ? -exact : exact;
        return true;
    }
    std::string token;
    if (!ReadToken(token, true)) {
        if (!optional) {
            Unsupported();
        }
        return false;
    }
    value = LeadingDouble(token);
    return true;
}

bool HPGL_READER::ReadIntegerToken(std::int32_t& value, bool optional) {
    bool negative = false;
    std::int64_t magnitude = 0;
    if (ReadShortToken(false, negative, magnitude)) {
        value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
        return true;
    }
    std::string token;
    if (!ReadToken(token, false)) {
        if (!optional) {
            Unsupported();
        }
        return false;
    }
    value = LeadingInt(token);
    return true;
}

// Takes digits only: a sign, a missing number or one digit too many refuses the file. With
// maxDigits of 9 or less the value cannot overflow.
std::int32_t HPGL_READER::ReadSmallInteger(int maxDigits) {
    char c = Look();
    if (!IsDigit(c)) {
        Unsupported();
    }
    std::int32_t value = 0;
    int digits = 0;
    while (IsDigit(c)) {
        if (++digits > maxDigits) {
            Unsupported();
        }
        value = value * 10 + (c - '0');
        c = ReadChar();
    }
    look_ = (c == '\n' || c == '\r' || c == ' ' || c == ',') ? NextSignificantChar() : HpglUpper(c);
    return value;
}

// A missing x means there are no more points and changes nothing, but an x without a y refuses the
// file. Only user_ and target_ move here; current_ is left for the caller, which can still draw
// from it.
bool HPGL_READER::ReadPoint(bool absolute) {
    double x = 0;
    double y = 0;
    if (!ReadReal(x, true)) {
        return false;
    }
    ReadReal(y, false);
    if (!absolute) {
        x += user_.x;
        y += user_.y;
    }
    user_ = {HeldCoordinate(x), HeldCoordinate(y)};
    // Mapped from the doubles rather than from user_, which holds whole units: with a scale of
    // 1000, an x of 0.5 must land at 500.
    target_ = MapUser(x, y);
    return true;
}

// Returns how many pairs were given, 0 to 2. Entries of pairs that were not given keep what the
// caller put there.
int HPGL_READER::ReadCorners(std::array<std::int32_t, 4>& corners) {
    int pairs = 0;
    while (pairs < 2 && ReadIntegerToken(corners[static_cast<std::size_t>(pairs * 2)], true)) {
        ReadIntegerToken(corners[static_cast<std::size_t>(pairs * 2 + 1)], false);
        ++pairs;
    }
    return pairs;
}

// Errors.

void HPGL_READER::Unsupported() {
    throw HPGL_UNSUPPORTED{
        commandRead_ ? std::string(command_.data(), command_.size()) : std::string(), line_};
}

// The printable characters read of the current line, in pieces of the
// excerpt's length: the last piece.
std::string HPGL_READER::LineExcerpt() const {
    std::string excerpt;
    for (std::size_t i = lineStart_; i < at_; ++i) {
        const char c = text_[i];
        if (c >= 32 && c <= 126) {
            // Cleared only when a further character arrives, so a line of exactly 30 is shown
            // whole, while after 65 characters the last 5 remain.
            if (excerpt.size() >= kExcerptLength) {
                excerpt.clear();
            }
            excerpt += c;
        }
    }
    return excerpt;
}

void HPGL_READER::Error(std::string_view text) {
    std::uint32_t line = line_;
    auto column = static_cast<std::uint32_t>(at_ - lineStart_);
    std::string excerpt;
    // Column 0 means that a line break was just read, so the fault belongs to the line before; it
    // is reported without an excerpt.
    if (column == 0) {
        line = previousLine_;
        column = previousColumn_;
    } else {
        excerpt = LineExcerpt();
        // The rest of the line, so that the excerpt shows where the fault is.
        while (excerpt.size() < kExcerptLength && at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n' || c == '\r' || c == ';') {
                break;
            }
            excerpt += c;
            ++at_;
        }
    }
    std::string message = FormatString("Error in line %u col %u:\n%s", line, column, excerpt);
    if (!text.empty()) {
        message += '\n';
        message += text;
    }
    ErrorBoxText(message);
    // The text is empty because the message box has already shown the message.
    throw QXT_EXCEPTION(std::string());
}

// Coordinates.

DPOINT HPGL_READER::TurnQuarters(DPOINT p, bool back) const {
    // Going back completes the full turn: one quarter forward is undone by three more. The modulo
    // keeps zero turns at zero.
    const int turns = back ? (4 - quarterTurns_) % 4 : quarterTurns_;
    for (int i = 0; i < turns; ++i) {
        p.TurnQuarter(true);
    }
    return p;
}

// The order matters: the window's corner is taken off, the point is turned, and only then scaled,
// so scaleX_ belongs to the axis after turning. Without turns, an x of 130 with xmin 100, scale 2
// and p1_.x 50 becomes 30, 60 and finally 110.
lPOINT HPGL_READER::MapUser(double x, double y) const {
    DPOINT p{x, y};
    if (scaling_) {
        p = {x - window_[0], y - window_[1]};
    }
    p = TurnQuarters(p, false);
    p.x *= scaleX_;
    p.y *= scaleY_;
    if (scaling_) {
        p.x += p1_.x;
        p.y += p1_.y;
    }
    return {HeldCoordinate(p.x), HeldCoordinate(p.y)};
}

// Undoes MapUser step by step in reverse order, so a change to one must be mirrored in the other.
// It is needed after current_ was set directly, because relative coordinates are added to user_. A
// zero scale gives 0 instead of a division by zero.
void HPGL_READER::UpdateUserPosition() {
    const auto divide = [](double v, double scale) { return scale != 0 ? v / scale : 0.0; };
    DPOINT p{static_cast<double>(current_.x), static_cast<double>(current_.y)};
    if (scaling_) {
        p.x -= p1_.x;
        p.y -= p1_.y;
    }
    p = TurnQuarters({divide(p.x, scaleX_), divide(p.y, scaleY_)}, true);
    if (scaling_) {
        p.x += window_[0];
        p.y += window_[1];
    }
    user_ = {HeldCoordinate(p.x), HeldCoordinate(p.y)};
}

// To be applied once, as an element leaves for the sink. A placed point fed back into the reader's
// state would be shifted a second time.
lPOINT HPGL_READER::Place(lPOINT p) const {
    return {HeldCoordinate(p.x - request_.offset.x + request_.origin.x),
            HeldCoordinate(p.y - request_.offset.y + request_.origin.y)};
}

std::int32_t HPGL_READER::PlotterUnits(double value) const {
    return HeldCoordinate(value * unitsPerPlotterUnit_);
}

// Drawing.

void HPGL_READER::DefineRound(std::uint32_t number, std::int32_t width) {
    // The number is set first because the transcoding call below receives the shape without it.
    BoardDCodes().currentNumber = number;
    if (!TranscodeImportedShape(ImportTranscoding(), MakeShape(kShapeRound, width, 0), true, 0.1)) {
        AbortImport();
    }
}

void HPGL_READER::SelectPenDCode() {
    // Zero means the D-code of the current pen is not worked out yet, so code changing pen_ or its
    // width must zero penDCode_ for the change to take effect here. With firstDCode 101, pen 3
    // gets 103.
    if (penDCode_ == 0) {
        penDCode_ = static_cast<std::uint32_t>(options_.firstDCode + pen_ - 1);
        if ((options_.flags & kHpglDefinePenApertures) != 0) {
            DefineRound(penDCode_, penWidths_[static_cast<std::size_t>(pen_)]);
        }
    }
    if (penDCode_ != CurrentImportDCode()) {
        SetImportDCode(penDCode_);
    }
}

// Labels are stroked a tenth of their character height wide, one D-code per
// height from the first new D-code + 100.
std::uint32_t HPGL_READER::TextDCode() {
    if ((options_.flags & kHpglAutoSelectTextDCode) == 0) {
        SelectPenDCode();
        return penDCode_;
    }
    const auto found = textDCodes_.find(charHeight_);
    if (found != textDCodes_.end()) {
        return found->second;
    }
    // The map's size before the insertion serves as the counter: with firstDCode 101 the first
    // height gets 201, the second 202.
    const auto number = static_cast<std::uint32_t>(options_.firstDCode + 100) +
                        static_cast<std::uint32_t>(textDCodes_.size());
    // A height of 250 gives a width of 25; the lower bound keeps tiny characters from getting
    // width 0.
    DefineRound(number, std::max(1, RoundToInt(charHeight_ / 10.0)));
    textDCodes_.emplace(charHeight_, number);
    return number;
}

void HPGL_READER::AddLine(lPOINT start, lPOINT end, SegmentKind kind) {
    const lPOINT from = Place(start);
    const lPOINT to = Place(end);
    // The check is made on placed points, so a plot within range can still fail through its
    // origin. The limit is divided by scaleX_ to show it in the plot's own units.
    if (!IsValidRect({from.x, from.y, to.x, to.y})) {
        Error(FormatString("Largest possible coordinate=%d",
                           RoundToInt(kHpglLargestCoordinate / scaleX_)));
    }
    SelectPenDCode();
    // When the sink adds no line, a flash can stand in for it, provided the caller allows pads and
    // the option is on.
    if (!AddImportStraight(from, to) && kind == SegmentKind::kPads &&
        (options_.flags & kHpglZeroLengthPads) != 0) {
        AddImportFlash(from);
    }
}

// Expects sweep_ and arcCentre_ to be set. False means there is nothing to draw: no sweep, no
// radius, or out of range. In the last case the pen has already moved to the arc's end if update
// was asked for.
bool HPGL_READER::ComputeArc(lPOINT start, bool update, HPGL_ARC& arc) {
    if (sweep_ == 0 || arcCentre_ == start) {
        return false;
    }
    arc.centre = arcCentre_;
    arc.start = start;
    const lPOINT radius = start - arcCentre_;
    if (std::abs(sweep_) < 360) {
        lPOINT turned = radius;
        turned.RotateDegrees(sweep_);
        arc.end = arcCentre_ + turned;
        arc.sweep = sweep_;
        arc.full = false;
    } else {
        // A sweep of 360 degrees or more either way becomes one positive turn, and sweep_ itself
        // is overwritten, so later users of it see 360 too.
        sweep_ = 360;
        arc.end = start;
        arc.sweep = 360;
        arc.full = true;
    }
    if (update) {
        current_ = arc.end;
        UpdateUserPosition();
    }
    // Tests the whole circle's extent even for a short arc: with centre x 1000 and radius 200,
    // 1200 must be within the limit. Rounding the radius up keeps the test on the strict side.
    const double r = std::ceil(AxisExactLength(radius));
    return std::abs(static_cast<double>(arc.centre.x)) + r <= kHpglLargestCoordinate &&
           std::abs(static_cast<double>(arc.centre.y)) + r <= kHpglLargestCoordinate;
}

void HPGL_READER::ChordArc(const HPGL_ARC& arc,
                           const std::function<void(lPOINT, lPOINT)>& chord) const {
    constexpr double kRightAngle = std::numbers::pi / 2;
    // A deviation far below the radius would ask for millions of chords: no
    // chord turns by less than half a degree, the least angle mode allows.
    constexpr double kLeastChordAngle = 0.5 * std::numbers::pi / 180;
    // The upper bound gives a full circle at least four chords. With a step of 360 degrees it
    // would be a single chord from the start to itself, which is skipped below.
    const double step = std::clamp(chordAngle_, kLeastChordAngle, kRightAngle);
    const double sweep = arc.sweep * std::numbers::pi / 180;
    const int chords = std::max(1, RoundToInt(std::abs(sweep) / step));
    const DPOINT radius{static_cast<double>(arc.start.x) - arc.centre.x,
                        static_cast<double>(arc.start.y) - arc.centre.y};
    lPOINT from = arc.start;
    for (int i = 1; i <= chords; ++i) {
        // The last chord takes the arc's stored end, so that the next element joins without a
        // rounding gap.
        lPOINT to = arc.end;
        if (i < chords) {
            DPOINT p = radius;
            // Each point is turned from the original radius, not from the previous point, so
            // rounding errors do not add up.
            p.Rotate(sweep * i / chords);
            to = {HeldCoordinate(arc.centre.x + p.x), HeldCoordinate(arc.centre.y + p.y)};
        }
        if (to != from) {
            chord(from, to);
        }
        from = to;
    }
}

void HPGL_READER::DrawArc(const HPGL_ARC& arc) {
    if (chordFlag_) {
        ChordArc(arc, [this](lPOINT a, lPOINT b) { AddLine(a, b, SegmentKind::kPads); });
        return;
    }
    SelectPenDCode();
    const lPOINT centre = Place(arc.centre);
    // A full circle starts and ends at the same point, so the two ends could not define it; it is
    // built from centre and radius.
    if (arc.full) {
        AddImportArc(lARC::SetCircle(centre, static_cast<std::int32_t>(std::lround(
                                                 AxisExactLength(arc.start - arc.centre)))));
        return;
    }
    // The ends are relative to the centre, and placement only shifts, so the centre alone has to
    // be placed.
    lARC placed{arc.start - arc.centre, arc.end - arc.centre, centre, 0, 0};
    try {
        placed.InitArc(arc.sweep > 0);
    } catch (const BadArcError&) {
        // Ends that yield no valid arc are joined by a straight line, which keeps the outline
        // connected.
        AddImportStraight(Place(arc.start), Place(arc.end));
        return;
    }
    AddImportArc(placed);
}

// Without a usable tolerance chordFlag_ stays false and DrawArc emits a true arc. In deviation
// mode radius and parameter are subtracted, so both must be in the same unit.
void HPGL_READER::ReadChordTolerance(double radius) {
    chordFlag_ = false;
    double d = 0;
    if (!ReadReal(d, true)) {
        return;
    }
    d = std::abs(d);
    double angle = 0;
    if (chordDeviation_) {
        if (radius == 0) {
            return;
        }
        // The angle of a chord whose middle lies d inside the circle: radius 1000 and d 10 give 2
        // * acos(0.99), about 16.2 degrees. A d above twice the radius gives NaN, and 0 gives 0;
        // both are rejected below.
        angle = 2 * std::acos((radius - d) / radius);
    } else {
        if (d < 0.5 || d > 180) {
            return;
        }
        angle = d * std::numbers::pi / 180;
    }
    if (angle != 0 && !std::isnan(angle)) {
        chordAngle_ = angle;
        chordFlag_ = true;
    }
}

// Counterpart of SavePen. Both forms of the position are restored together, so no conversion is
// needed.
void HPGL_READER::RestorePen(const PEN_STATE& pen) {
    current_ = pen.current;
    user_ = pen.user;
    penDown_ = pen.penDown;
}

// The read.

namespace {

// The file, placed into the import layer, and read natively; nothing of it
// stays unless the whole read succeeded.
enum class NativeRead { kRead, kFailed, kUnsupported };

// The optional must come in empty, since a value in it is what tells a refused file from a failed
// one.
NativeRead ReadNatively(const ImportRequest& request,
                        std::optional<HPGL_UNSUPPORTED>& unsupported) {
    // RO turns the reader's points only; whatever else may set the global
    // rotation meanwhile, the program's transform is as before afterwards.
    const ScopedTransformState transform;
    IMPORT_WORK_BANK bank;
    bool read = false;
    RunGuarded([&] {
        try {
            HPGL_READER reader(request, HpglOptionsFromSettings());
            reader.Read(request.Bytes());
            // Reached only if Read returned normally; an exception skips it.
            bank.Keep();
            read = true;
        } catch (const HPGL_UNSUPPORTED& refused) {
            unsupported = refused;
        } catch (const ErrorGuardAbort& abort) {
            ReportError(abort.code);
        }
    });
    if (read) {
        return NativeRead::kRead;
    }
    return unsupported ? NativeRead::kUnsupported : NativeRead::kFailed;
}

} // namespace

bool ReadHPGLFile(const ImportRequest& request) {
    WorkingStatus("Reading HPGL file '%s'", request.path);
    std::optional<HPGL_UNSUPPORTED> unsupported;
    switch (ReadNatively(request, unsupported)) {
    case NativeRead::kRead:
        return true;
    case NativeRead::kFailed:
        return false;
    case NativeRead::kUnsupported:
        break;
    }
    // By now ReadNatively has returned and its work bank is gone, so the translator does not start
    // on top of a partial read. The optional holds a value whenever kUnsupported is returned.
    return TranslateUnsupportedHpgl(request, *unsupported);
}

} // namespace kv
