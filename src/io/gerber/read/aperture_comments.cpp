/*
 * Reads aperture shapes described in Gerber comments. PercentCommentText extracts the text between
 * percent signs, ParseApertureUnitsLine finds the scale, and APERTURE_COMMENT_LIST::Add collects
 * text until a "." completes a statement such as "A12:CIR,50". DefineFromComment then walks the
 * part after the colon with a COMMENT_CURSOR, adds one primitive per keyword to a shape builder
 * and hands the result to FinishImportedCustomShape. Every reader moves the same cursor, so the
 * order of the calls is the order of the fields in the text.
 */
#include "io/gerber/read/aperture_comments.hpp"

#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_primitive_adders.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "geometry/records/poly_builder.hpp"
#include "io/gerber/read/aperture_reader.hpp"
#include "io/gerber/read/gerber_codes.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace kv {

namespace {

// Sweeps are written in 1/3,600,000 of a degree.
constexpr double kSweepUnitsPerDegree = 3600000.0;
constexpr double kFullTurnSweep = 360 * kSweepUnitsPerDegree;

// The values are the 1-based positions in kCommentKeywords, as COMMENT_CURSOR::Keyword returns
// them; a keyword added to one has to go to the same place in the other.
enum CommentKeyword : int {
    kKeyCircle = 1,
    kKeySquare = 2,
    kKeyRect = 3,
    kKeyFlatLine = 4,
    kKeyRoundLine = 5,
    kKeyDiamond = 6,
    kKeyPolygon = 7,
    kKeyArc = 8,
    kKeyRoundArc = 9,
};

constexpr std::array<std::string_view, 9> kCommentKeywords = {"CIR", "SQR", "REC", "LNE", "REL",
                                                              "DIA", "POL", "ARC", "REA"};

bool IsDigitChar(char c) {
    return c >= '0' && c <= '9';
}

// Reads one statement's primitives: values, points and keywords, each
// followed by one separator.
class COMMENT_CURSOR {
public:
    // Only a view of the text is kept, so its owner must outlive the cursor. The unit is the
    // number of database units in one count of the text.
    COMMENT_CURSOR(std::string_view text, double unit) : text_(text), unit_(unit) {}

    bool AtEnd() const { return at_ >= text_.size(); }
    // The '\0' at the end is no digit, sign or letter, so the reading loops stop there without a
    // test of their own.
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    void Skip() {
        if (!AtEnd()) {
            ++at_;
        }
    }
    // The keyword's number (1 based) in the list, the keyword and the
    // character after it skipped; 0 when the text up to the next "," begins
    // with none.
    template <std::size_t N>
    int Keyword(const std::array<std::string_view, N>& keywords) {
        // In "CIR,50" the text compared is "CIR"; the cursor then stands on "5" and the result is
        // 1. Without a further comma the comparison takes in the rest of the text.
        const std::string_view rest = text_.substr(at_, text_.find(',', at_) - at_);
        for (std::size_t i = 0; i < N; ++i) {
            if (IsPrefixNoCase(keywords[i], rest)) {
                at_ += keywords[i].size();
                Skip();
                return static_cast<int>(i) + 1;
            }
        }
        return 0;
    }
    // A decimal integer in database units; nullopt beyond the limit.
    std::optional<std::int32_t> Value() {
        const bool negative = Peek() == '-';
        if (negative || Peek() == '+') {
            Skip();
        }
        // Summed as a double, so a long run of digits grows past the limit instead of overflowing
        // an integer. With a unit of 10, "250," gives 2500; no digits at all give 0.
        double digits = 0;
        for (; IsDigitChar(Peek()); Skip()) {
            digits = digits * 10 + (Peek() - '0');
        }
        Skip();
        const double units = (negative ? -digits : digits) * unit_;
        // Written as a negated "<=" so that a value that is not a number is rejected too.
        if (!(std::abs(units) <= kCommentValueLimit)) {
            return std::nullopt;
        }
        return RoundToInt(units);
    }
    // "X" x, a separator, a letter, y; nullopt when no "X" begins it or a
    // value is out of range.
    std::optional<lPOINT> Point() {
        // For "X100,Y200," Value takes "100,", the Skip passes the "Y" unchecked, and the second
        // Value takes "200,", leaving the cursor at the next field.
        if (Peek() != 'X') {
            return std::nullopt;
        }
        Skip();
        const std::optional<std::int32_t> x = Value();
        Skip();
        const std::optional<std::int32_t> y = Value();
        if (!x || !y) {
            return std::nullopt;
        }
        return lPOINT{*x, *y};
    }
    // The raw integer of a sweep, not scaled.
    double Sweep() {
        // No limit is applied here, as SweptArc treats anything from a full turn upwards as a full
        // circle.
        const bool negative = Peek() == '-';
        if (negative || Peek() == '+') {
            Skip();
        }
        double digits = 0;
        for (; IsDigitChar(Peek()); Skip()) {
            digits = digits * 10 + (Peek() - '0');
        }
        Skip();
        return negative ? -digits : digits;
    }

private:
    std::string_view text_;
    double unit_;
    std::size_t at_ = 0;
};

// Positive degrees turn counter-clockwise: (100, 0) about the origin by 90 gives (0, 100).
// SweptArc bounds the radius before it calls this.
lPOINT TurnedAbout(lPOINT p, lPOINT centre, double degrees) {
    const double r = degrees * std::numbers::pi / 180;
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    return {centre.x + RoundToInt(dx * std::cos(r) - dy * std::sin(r)),
            centre.y + RoundToInt(dx * std::sin(r) + dy * std::cos(r))};
}

// The arc from start about the centre through the sweep (sweep units); a
// sweep of 0 or a full turn is the full circle. Nullopt for a radius beyond
// the limit, whose turned end would leave the coordinate range.
std::optional<lARC> SweptArc(lPOINT centre, lPOINT start, double sweep) {
    // Taken as doubles, since the difference of two 32-bit coordinates may not fit in 32 bits.
    const double dx = static_cast<double>(start.x) - centre.x;
    const double dy = static_cast<double>(start.y) - centre.y;
    if (!(std::hypot(dx, dy) <= kCommentValueLimit)) {
        return std::nullopt;
    }
    const bool full = sweep == 0 || std::abs(sweep) >= kFullTurnSweep;
    // A sweep of 324000000 units is 90 degrees. For a full circle the end is the start itself, so
    // no rounding can open it.
    const lPOINT end = full ? start : TurnedAbout(start, centre, sweep / kSweepUnitsPerDegree);
    // Start and end are stored relative to the centre, so callers add the centre to get board
    // coordinates.
    lARC arc{start - centre, end - centre, centre, 0, 0};
    arc.InitArc(sweep > 0 && !full);
    return arc;
}

// The "POL" outline after its keyword: "X" x0, "Y" y0, then "STR" and "CUR"
// edges until a text that is neither. False for a malformed outline; a
// degenerate one adds nothing.
bool ReadCommentPolygon(COMMENT_CURSOR& in, CUSTOM_SHAPE_BUILDER& builder, std::uint8_t polarity,
                        bool& added) {
    static constexpr std::array<std::string_view, 2> kEdges = {"STR", "CUR"};
    const std::optional<lPOINT> first = in.Point();
    if (!first) {
        return false;
    }
    POLY_BUILDER outline;
    outline.Start(nullptr);
    lPOINT current = *first;
    for (int edge = in.Keyword(kEdges); edge != 0; edge = in.Keyword(kEdges)) {
        const double sweep = edge == 2 ? in.Sweep() : 0.0;
        // For "STR" this is the end of the edge, for "CUR" the centre of the arc, whose end
        // follows from the sweep.
        const std::optional<lPOINT> p = in.Point();
        if (!p) {
            return false;
        }
        // A straight edge adds the point it leaves, not the one it reaches. From (0, 0) through
        // (100, 0) and (100, 100) back to (0, 0), three points are added and the return to the
        // start adds no fourth.
        if (edge == 1) {
            outline.AddPoint(current.x, current.y);
            // A "CUR" with a sweep of 0 adds nothing and leaves the current point where it is,
            // though its centre has been read.
            current = *p;
        } else if (sweep != 0) {
            const std::optional<lARC> arc = SweptArc(*p, current, sweep);
            if (!arc) {
                return false;
            }
            outline.AddArc(*arc, sweep > 0 ? 1 : 0, false);
            // With kTwinMaskBit set, the point the sweep arrives at is held in the arc's start
            // instead of its end.
            current = arc->centre + ((arc->mask & kTwinMaskBit) != 0 ? arc->start : arc->end);
        }
    }
    // An outline that does not return to its first point still has its last point to add.
    if (current != *first) {
        outline.AddPoint(current.x, current.y);
    }
    const lPOLY polygon = outline.ToPoly(16);
    added = !lPOLY::IsDegenerate(&polygon);
    if (added) {
        AddSinglePolygonPrimitive(builder, polygon, polarity);
    }
    return true;
}

} // namespace

// Returns the number after the "A", or 0 when the prefix is not valid. At most six digits are
// taken, so the sum cannot overflow. "A12" gives 12 and "A9" gives 0; "A4" gives 4 only when
// lowest is 4.
std::int32_t ParseApertureNumberPrefix(std::string_view prefix, std::int32_t lowest) {
    if (prefix.size() < 2 || prefix.size() > 7 || prefix[0] != 'A') {
        return 0;
    }
    std::int32_t number = 0;
    for (const char c : prefix.substr(1)) {
        if (!IsDigitChar(c)) {
            return 0;
        }
        number = number * 10 + (c - '0');
    }
    const bool valid = (number == 4 && lowest == 4) || (number >= 10 && number <= 99999);
    return valid ? number : 0;
}

// Blanks are dropped first, then the text must hold exactly two percent signs, at its ends: "%
// A12: CIR,50. %" gives "A12:CIR,50.". On false, text still holds the comment without its blanks.
bool PercentCommentText(std::string_view comment, std::string& text) {
    text.clear();
    for (const char c : comment) {
        if (c != ' ' && c != '\t') {
            text.push_back(c);
        }
    }
    if (text.size() < 2 || text.front() != '%' || text.back() != '%' ||
        text.find('%', 1) != text.size() - 1) {
        return false;
    }
    text = text.substr(1, text.size() - 2);
    return true;
}

bool ParseApertureUnitsLine(std::string_view text, double& unit) {
    if (!IsPrefixNoCase("APR", text)) {
        return false;
    }
    // A bare "APR" means 1000 counts per inch. In an inch database with a resolution factor of 1
    // that makes the unit 10000 / 1000 = 10, so a size of 50 becomes 500. A count of 0 is refused
    // before the division, and unit then stays as it was.
    double per = 1000;
    if (text.size() > 3 && text[3] == ',') {
        per = 0;
        for (std::size_t i = 4; i < text.size() && IsDigitChar(text[i]); ++i) {
            per = per * 10 + (text[i] - '0');
        }
        if (per == 0) {
            return false;
        }
    }
    const double unitsPerInch = ResolutionFactor() * 10000.0 * (MetricDatabase() ? 2.54 : 1.0);
    unit = unitsPerInch / per;
    return true;
}

APERTURE_COMMENT_LIST::Result APERTURE_COMMENT_LIST::Add(std::string_view text) {
    // A statement may span several comments: "A10:CIR," followed by "50." is complete only with
    // the second call, so the unfinished rest stays in pending_.
    pending_ += text;
    for (std::size_t dot = pending_.find('.'); dot != std::string::npos; dot = pending_.find('.')) {
        const std::string statement = pending_.substr(0, dot);
        // Removed before it is handled, so a return from inside the loop does not leave the same
        // statement to be read again.
        pending_.erase(0, dot + 1);
        if (statement == "EOA") {
            return Result::kEnd;
        }
        const std::size_t colon = statement.find(':');
        const std::int32_t number =
            colon == std::string::npos
                ? 0
                : ParseApertureNumberPrefix(std::string_view(statement).substr(0, colon), 4);
        // Statements without a valid aperture number before a colon are passed over without an
        // error.
        if (number == 0) {
            continue;
        }
        const std::string_view body = std::string_view(statement).substr(colon + 1);
        // With keepDCode_ the number in the text only has to be valid; the D-code and input name
        // already set in the reader stay in force.
        if (keepDCode_) {
            if (apertures_.DefineFromComment(body, unit_, apertures_.inputName) ==
                ApertureOutcome::kAborted) {
                return Result::kAborted;
            }
            continue;
        }
        apertures_.dcode = number;
        // Set ahead of the call because DefineFromComment names the aperture by it when it reports
        // an error; cleared afterwards so the name does not stay for later input.
        apertures_.inputName = FormatString("A%d", number);
        const ApertureOutcome outcome = apertures_.DefineFromComment(body, unit_, "<Embedded>");
        apertures_.inputName.clear();
        if (outcome == ApertureOutcome::kAborted) {
            return Result::kAborted;
        }
    }
    return Result::kMore;
}

// Builds one aperture from its description. Any malformed field reports an error and returns
// kAborted before the builder is handed on, so no partly read shape is finished.
ApertureOutcome APERTURE_READER::DefineFromComment(std::string_view text, double unit,
                                                   std::string_view shapeName) {
    CUSTOM_SHAPE_BUILDER builder(shapeName, kCustomKindGerberX);
    SHAPE_PROGRESS state;
    COMMENT_CURSOR in(text, unit);
    const auto error = [this] {
        ReportError(kGerberShapeError, inputName);
        return ApertureOutcome::kAborted;
    };
    const auto add = [&state, &builder](std::span<const std::uint8_t> bytes, std::uint8_t polarity,
                                        bool line) {
        // firstClear notes whether the shape begins with a clearing primitive, so it is set before
        // the count goes up.
        if (state.primitives == 0) {
            state.firstClear = polarity == kPrimScratch;
        }
        ++state.primitives;
        if (line) {
            AddLinePrimitive(builder, bytes, polarity);
        } else {
            builder.AddShapePrimitive(bytes, polarity);
        }
    };
    while (!in.AtEnd()) {
        // A leading "-" makes the primitive clear what lies under it. With a unit of 10,
        // "CIR,100,-CIR,50" paints a circle of 1000 and clears one of 500 from it, leaving a ring.
        std::uint8_t polarity = kPrimPaint;
        if (in.Peek() == '-' || in.Peek() == '+') {
            polarity = in.Peek() == '-' ? kPrimScratch : kPrimPaint;
            in.Skip();
        }
        const int keyword = in.Keyword(kCommentKeywords);
        if (keyword == 0) {
            return error();
        }
        const auto size = [&in]() -> std::optional<std::int32_t> {
            const std::optional<std::int32_t> v = in.Value();
            // A sign on a size is accepted and dropped.
            return v ? std::optional<std::int32_t>(std::abs(*v)) : std::nullopt;
        };
        const auto optionalPoint = [&in]() -> std::optional<lPOINT> {
            return in.Peek() == 'X' ? in.Point() : std::optional<lPOINT>(lPOINT{0, 0});
        };
        switch (keyword) {
        case kKeyCircle: {
            const std::optional<std::int32_t> d = size();
            const std::optional<lPOINT> c = optionalPoint();
            if (!d || !c) {
                return error();
            }
            add(CirclePrimitive(*d, *c), polarity, false);
            // A painted circle at the origin that comes first is also noted as a plain round
            // shape. Later primitives do not reset this; the count in state shows whether any
            // followed.
            if (state.primitives == 1 && *c == lPOINT{0, 0} && polarity == kPrimPaint) {
                state.standard = MakeShape(kShapeRound, *d, 0);
            }
            break;
        }
        case kKeySquare:
        case kKeyRect: {
            const std::optional<std::int32_t> w = size();
            const std::optional<std::int32_t> h = keyword == kKeySquare ? w : size();
            const std::optional<lPOINT> at = optionalPoint();
            if (!w || !h || !at) {
                return error();
            }
            if (*w == 0 && *h == 0) {
                break;
            }
            // A rectangle is stored as a flat-ended line along its longer side, with the shorter
            // side as line width. 300 by 100 runs from (-150, 0) to (150, 0) at width 100; an odd
            // length of 25 runs from -12 to 13, which keeps its full size.
            const bool along = *h <= *w;
            const std::int32_t length = along ? *w : *h;
            const std::int32_t first = -(length / 2);
            const lPOINT start = along ? lPOINT{first, 0} : lPOINT{0, first};
            const lPOINT end = along ? lPOINT{first + length, 0} : lPOINT{0, first + length};
            add(LinePrimitive(kPrimFlatLine, along ? *h : *w, start + *at, end + *at), polarity,
                false);
            break;
        }
        case kKeyFlatLine:
        case kKeyRoundLine: {
            const std::optional<std::int32_t> w = size();
            const std::optional<lPOINT> a = optionalPoint();
            const std::optional<lPOINT> b = optionalPoint();
            if (!w || !a || !b) {
                return error();
            }
            // A round-ended line of no length covers just a circle of its width, so it is stored
            // as one.
            if (keyword == kKeyRoundLine && *a == *b) {
                add(CirclePrimitive(*w, *a), polarity, false);
            } else {
                add(LinePrimitive(keyword == kKeyFlatLine ? kPrimFlatLine : kPrimRoundLine, *w, *a,
                                  *b),
                    polarity, true);
            }
            break;
        }
        case kKeyDiamond: {
            const std::optional<std::int32_t> d = size();
            if (!d) {
                return error();
            }
            // Defines a standard shape at once and ends the reading; primitives gathered before it
            // and text after it are not used.
            return DefineCurrentAperture(MakeShape(kShapeDiamond, *d, 0));
        }
        case kKeyPolygon: {
            bool added = false;
            if (!ReadCommentPolygon(in, builder, polarity, added)) {
                return error();
            }
            // ReadCommentPolygon writes to the builder itself, so the bookkeeping of add is
            // repeated here, and only for an outline that was really added.
            if (added) {
                state.firstClear =
                    state.primitives == 0 ? polarity == kPrimScratch : state.firstClear;
                ++state.primitives;
            }
            break;
        }
        case kKeyArc:
        case kKeyRoundArc: {
            const std::optional<std::int32_t> w = size();
            // The sweep may be left out: an "X" straight after the width gives 0, which SweptArc
            // turns into a full circle.
            const double sweep = in.Peek() == 'X' ? 0.0 : in.Sweep();
            const std::optional<lPOINT> c = optionalPoint();
            const std::optional<lPOINT> s = optionalPoint();
            const std::optional<lARC> arc =
                c && s ? SweptArc(*c, *s, sweep) : std::optional<lARC>();
            if (!w || !arc) {
                return error();
            }
            std::vector<std::uint8_t> bytes = ArcLinePrimitive(*w, *arc);
            if (keyword == kKeyRoundArc) {
                // "REA" differs from "ARC" only in this kind byte; width and geometry are the
                // same.
                bytes[1] = kPrimArcLineAlt;
            }
            add(bytes, polarity, false);
            break;
        }
        default:
            return error();
        }
    }
    // An empty body skips the loop and arrives here with a primitive count of 0.
    return FinishImportedCustomShape(builder, state);
}

} // namespace kv
