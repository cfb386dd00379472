// The commands of the HPGL reader: the mnemonic table, scaling, pens and
// labels. Polygons, fills, wedges and rectangles are in hpgl_polygons.cpp.
#include "automation/option_texts.hpp"
#include "board/elements/label_text.hpp"
#include "board/elements/text_block_geometry.hpp"
#include "board/store/board_services.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/text/format.hpp"
#include "geometry/primitives/range_checks.hpp"
#include "io/hpgl/hpgl_reader.hpp"
#include "io/hpgl/hpgl_units.hpp"
#include "io/import/import_sink.hpp"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace kv {

namespace {

constexpr char kEndOfText = 3;
constexpr double kDefaultPenMm = 0.3;
constexpr double kDefaultCharHeightMm = 3.75;
constexpr double kDefaultCharWidthMm = 4.9582476;
// A size given as SI and SR give it is times this as a character width.
constexpr double kWidthPerSize = 1.739736;
// A cell is the character itself plus the default gap below, in character widths and heights: 1 +
// 0.013876 across and 1 + 0.56789 up. Change both pairs together, or the steps of CP and ES no
// longer match the spacing the labels are drawn with.
constexpr double kCellAcross = 1.013876;
constexpr double kCellUp = 1.56789;
constexpr double kDefaultExtraAcross = 0.013876;
constexpr double kDefaultExtraUp = 0.56789;
constexpr std::size_t kLabelLimit = 150;
constexpr std::uint8_t kDmplFont = 3;
constexpr std::int8_t kCentredOrigin = 5;
// The plot area of an A-size plotter in plotter units: P1 and P2 when the
// job has no frame to take them from.
constexpr lPOINT kPlotterAreaA{10365, 7962};

// The first letters of the table's groups; any other is dropped.
bool OpensGroup(char c) {
    switch (c) {
    case 'H':
    case 'J':
    case 'K':
    case 'M':
    case 'Q':
    case 'Z':
        return false;
    default:
        return c >= 'A' && c <= 'Z';
    }
}

bool EndsEscapeWithColon(char c) {
    switch (c) {
    case '@':
    case 'H':
    case 'I':
    case 'M':
    case 'N':
    case 'P':
    case 'Q':
    case 'S':
    case 'T':
        return true;
    default:
        return false;
    }
}

} // namespace

// Takes one step from the lookahead: an escape sequence, a single dropped character, or a
// two-letter command. Separators and digits open no group, so they fall out here one at a time;
// that is why a handler may return on an unknown second letter without skipping its parameters.
void HPGL_READER::Dispatch() {
    const char first = HpglUpper(Look());
    if (first == kHpglEscape) {
        DropLookahead();
        ReadEscape();
        return;
    }
    if (!OpensGroup(first)) {
        look_ = NextSignificantChar();
        return;
    }
    DropLookahead();
    const char second = NextSignificantChar();
    command_ = {first, second};
    commandRead_ = true;
    switch (first) {
    case 'A':
        return DispatchA(second);
    case 'B':
        if (second == 'L') {
            return ReadLabelText();
        }
        return SkipParameters();
    case 'C':
        return DispatchC(second);
    case 'D':
        return DispatchD(second);
    case 'E':
        return DispatchE(second);
    case 'F':
        return DispatchF(second);
    case 'G':
    case 'X':
    case 'Y':
        // No return follows, here or in the other switches: the code counts on Unsupported not
        // coming back, or G, X and Y would run on into DispatchI.
        Unsupported();
    case 'I':
        return DispatchI(second);
    case 'L':
        return DispatchL(second);
    case 'N':
    case 'O':
        return SkipParameters();
    case 'P':
        return DispatchP(second);
    case 'R':
        return DispatchR(second);
    case 'S':
        return DispatchS(second);
    case 'T':
    case 'U':
    case 'W':
        if (second == 'G') {
            return Wedge(true);
        }
        return SkipParameters();
    case 'V':
        if (second == 'S') {
            return SkipParameters();
        }
        Unsupported();
    default:
        return;
    }
}

void HPGL_READER::DispatchA(char second) {
    switch (second) {
    case 'A':
        return Arc(true);
    case 'R':
        return Arc(false);
    case 'C':
    case 'F':
    case 'H':
    case 'P':
    case 'S':
        return SkipParameters();
    case 'D':
        Unsupported();
    default:
        return;
    }
}

void HPGL_READER::DispatchC(char second) {
    switch (second) {
    case 'I':
        return Circle();
    case 'P':
        return CharacterPlot();
    case 'T':
        // A bare CT and CT0 both switch deviation mode off; any other digit switches it on.
        chordDeviation_ = !AtParameterEnd() && ReadSmallInteger(1) != 0;
        return;
    default:
        return SkipParameters();
    }
}

void HPGL_READER::DispatchD(char second) {
    switch (second) {
    case 'C':
    case 'L':
    case 'P':
    case 'S':
        return SkipParameters();
    case 'F':
        SkipParameters();
        return ResetDefaults();
    case 'I':
        return Direction(false);
    case 'R':
        return Direction(true);
    case 'T': {
        const char c = ReadChar();
        // A bare DT meets its ';' or the line end at once, and either one puts the end-of-text
        // character back as the label terminator.
        terminator_ = (c == '\n' || c == ';') ? kEndOfText : c;
        return SkipParameters();
    }
    default:
        return;
    }
}

void HPGL_READER::DispatchE(char second) {
    switch (second) {
    case 'A':
        return Rectangle(true, false);
    case 'R':
        return Rectangle(false, false);
    case 'C':
        return SkipParameters();
    case 'P':
        return DrawPolygonEdges();
    case 'S':
        return ExtraSpace();
    case 'W':
        return Wedge(false);
    default:
        return;
    }
}

void HPGL_READER::DispatchF(char second) {
    switch (second) {
    case 'P':
        SkipParameters();
        return FillPolygons();
    case 'R':
    case 'S':
        return SkipParameters();
    case 'T':
        return FillType();
    default:
        return;
    }
}

void HPGL_READER::DispatchI(char second) {
    switch (second) {
    case 'N':
        // IN is DF plus raising the pen; ResetDefaults itself leaves penDown_ alone.
        ResetDefaults();
        penDown_ = false;
        return;
    case 'P':
        if ((options_.flags & kHpglIgnoreIp) != 0) {
            return SkipParameters();
        }
        return InputP1P2();
    case 'M':
    case 'V':
    case 'W':
        return SkipParameters();
    default:
        return;
    }
}

void HPGL_READER::DispatchL(char second) {
    switch (second) {
    case 'A':
        Unsupported();
    case 'B':
        // LB is BL and PB in one. The text stays in label_, so a later PB draws the same label
        // again from wherever the label position is by then.
        ReadLabelText();
        return DrawLabel();
    case 'O':
        return LabelOrigin();
    default:
        return SkipParameters();
    }
}

void HPGL_READER::DispatchP(char second) {
    switch (second) {
    case 'A':
    case 'D':
    case 'R':
    case 'U':
        return Plot(second);
    case 'B':
        return DrawLabel();
    case 'E':
        Unsupported();
    case 'G':
        FlushPendingImportElement();
        return;
    case 'M':
        // Only PM and PM0 open a polygon here. The PM1 and PM2 that belong to it are consumed
        // inside PolygonMode, so one met at this point has nothing to act on.
        if (AtParameterEnd() || ReadSmallInteger(1) == 0) {
            PolygonMode();
        }
        return;
    case 'T':
        return PenWidth(false);
    case 'W':
        return PenWidth(true);
    default:
        return SkipParameters();
    }
}

void HPGL_READER::DispatchR(char second) {
    switch (second) {
    case 'A':
        return Rectangle(true, true);
    case 'R':
        return Rectangle(false, true);
    case 'O': {
        // 90 gives 1, 270 gives 3, 360 comes round to 0, and 45 counts as no turn.
        const std::int32_t angle = AtParameterEnd() ? 0 : ReadSmallInteger(3);
        // Only whole quarter turns turn the points read.
        quarterTurns_ = angle % 90 == 0 ? (angle / 90) % 4 : 0;
        return;
    }
    default:
        return SkipParameters();
    }
}

void HPGL_READER::DispatchS(char second) {
    switch (second) {
    case 'A':
    case 'G':
    case 'L':
    case 'S':
        return SkipParameters();
    case 'C':
        return Scale();
    case 'I':
        return CharSize(false);
    case 'R':
        return CharSize(true);
    case 'M': {
        const char c = ReadChar();
        // A bare SM ends symbol mode: 0 is the value Plot tests for.
        symbol_ = c == ';' ? 0 : c;
        return;
    }
    case 'P':
        if (!AtParameterEnd()) {
            const std::int32_t pen = ReadSmallInteger(2);
            // Any other number, 0 included, keeps the pen in use. A change clears penDCode_, so
            // the D-code of the previous pen is not carried over to the new one.
            if (pen >= 1 && pen <= 99) {
                pen_ = pen;
                penDCode_ = 0;
            }
        }
        return;
    default:
        return;
    }
}

// The last character each form names stays as the lookahead.
void HPGL_READER::ReadEscape() {
    const char c = ReadChar();
    // A dot sequence of one of the listed kinds runs to its colon, so the numbers and letters in
    // between are not taken for plotter commands. The end_ tests here and below stop the loops
    // when the plot breaks off inside a sequence.
    if (c == '.') {
        const char kind = ReadChar();
        if (!EndsEscapeWithColon(kind)) {
            look_ = kind;
            return;
        }
        char last = kind;
        while (!end_ && last != ':') {
            last = ReadChar();
        }
        look_ = last;
        return;
    }
    if (c >= 48 && c <= 126) {
        look_ = ReadChar();
        return;
    }
    if (c >= 33 && c <= 47) {
        char last = c;
        do {
            last = ReadChar();
        } while (!end_ && !(last >= 64 && last <= 94));
        look_ = last;
        return;
    }
    look_ = c;
}

// PA and PR change only how points are read, PU and PD only the pen, so a PD with points reads
// them in the mode the last PA or PR left. The loop then takes points until ReadPoint finds no
// more, and with none given only the state changes.
void HPGL_READER::Plot(char second) {
    if (second == 'A' || second == 'R') {
        absolute_ = second == 'A';
    } else {
        penDown_ = second == 'D';
    }
    while (ReadPoint(absolute_)) {
        // In polygon mode points are stored, not drawn, and the pen state goes along in each
        // record so that the edges can later skip the moves made with the pen up. The label
        // position and the symbol are left out of it.
        if (polygonMode_) {
            current_ = target_;
            AppendRecord(target_,
                         static_cast<std::uint8_t>(kRecordPoint | (penDown_ ? kRecordPenDown : 0)));
            continue;
        }
        if (penDown_) {
            AddLine(current_, target_, SegmentKind::kPads);
        }
        current_ = target_;
        labelPosition_ = target_;
        if (symbol_ != 0) {
            // The symbol is drawn as a one-character centred label through DrawLabel, which works
            // on the members and moves the pen. Text, origin, pen state and label position must
            // all be put back, or the next point would start from the end of the symbol.
            const PEN_STATE kept = SavePen();
            const std::string text = std::exchange(label_, std::string(1, symbol_));
            const std::int8_t origin = std::exchange(labelOrigin_, kCentredOrigin);
            DrawLabel();
            label_ = text;
            labelOrigin_ = origin;
            RestorePen(kept);
            labelPosition_ = target_;
        }
    }
}

void HPGL_READER::Arc(bool absolute) {
    // Kept before ReadPoint moves user_ to the centre: the distance between the two is the radius
    // in user units, which the chord tolerance is measured against.
    const lPOINT from = user_;
    if (!ReadPoint(absolute)) {
        UpdateUserPosition();
        return;
    }
    arcCentre_ = target_;
    ReadReal(sweep_, false);
    // Deviation mode measures the chords against this arc's own radius.
    ReadChordTolerance(
        std::hypot(static_cast<double>(user_.x) - from.x, static_cast<double>(user_.y) - from.y));
    if (polygonMode_) {
        AppendArcRecord();
    } else {
        HPGL_ARC arc;
        const lPOINT start = current_;
        if (ComputeArc(start, true, arc) && penDown_) {
            DrawArc(arc);
        }
        labelPosition_ = current_;
    }
    // user_ still holds the centre at this point, so it is brought back in line with the pen;
    // otherwise a following relative move would count from the centre.
    UpdateUserPosition();
}

void HPGL_READER::Circle() {
    if (AtParameterEnd()) {
        return;
    }
    std::int32_t radius = 0;
    ReadIntegerToken(radius, false);
    ReadChordTolerance(radius);
    // The radius follows the x scale alone, so a circle stays round when the two scales differ.
    // With radius 50 and scaleX_ 4 it is 200 units, and the circle starts 200 to the right of the
    // pen. The pen stays at the centre.
    const std::int32_t units = RoundToInt(radius * scaleX_);
    HPGL_ARC circle{.centre = current_,
                    .start = {current_.x + units, current_.y},
                    .end = {current_.x + units, current_.y},
                    .sweep = 360,
                    .full = true};
    if (!polygonMode_) {
        if (units != 0) {
            DrawArc(circle);
        }
        return;
    }
    const std::uint8_t pen = penDown_ ? kRecordPenDown : 0;
    if (!chordFlag_) {
        // A circle takes two records: the centre with its flags, then a bare one holding only the
        // radius. Readers of the buffer must take both together, since the second has no type of
        // its own.
        AppendRecord(current_, kRecordStart | kRecordPenDown | kRecordCircle);
        buffer_.push_back({.point = {0, 0}, .radius = units});
        return;
    }
    // With chords asked for, the circle goes in as ordinary points, a start and then the end of
    // each chord, and needs no special handling later.
    AppendRecord(circle.start, kRecordStart | kRecordPenDown);
    ChordArc(circle, [this, pen](lPOINT, lPOINT to) {
        AppendRecord(to, static_cast<std::uint8_t>(kRecordPoint | pen));
    });
}

// Scaling.

void HPGL_READER::InputP1P2() {
    std::array<std::int32_t, 4> corners{};
    const int pairs = ReadCorners(corners);
    UpdateUserPosition();
    if (pairs == 0) {
        SetDefaultP1P2();
    } else {
        const lPOINT p1{PlotterUnits(corners[0]), PlotterUnits(corners[1])};
        // One pair moves P1 and leaves p2Delta_ as it is, so the area shifts without changing
        // size. Nothing derived from the size needs working out again.
        if (pairs == 1) {
            p1_ = p1;
            return;
        }
        // Corners on one line would give a scale of 0, which later code divides by; a difference
        // of 0 is therefore held at 1. Negative differences stay and mirror the plot.
        const auto difference = [](std::int32_t a, std::int32_t b) {
            const std::int32_t d = a - b;
            return d == 0 ? 1 : d;
        };
        p2Delta_ = {difference(PlotterUnits(corners[2]), p1.x),
                    difference(PlotterUnits(corners[3]), p1.y)};
        p1_ = p1;
    }
    // Relative character sizes and the scale are both fractions of p2Delta_, so they follow a new
    // P1 and P2.
    if (relativeSize_) {
        ApplyRelativeCharSize();
    }
    if (scaling_) {
        ComputeScale(true, false);
    }
}

// SC alone returns to plain plotter units. Otherwise it reads x1, x2, y1, y2 and an optional type;
// a list that stops before y1, or a type outside 0 to 2, is refused as unsupported.
void HPGL_READER::Scale() {
    if (AtParameterEnd()) {
        ComputeScale(false, false);
        scaling_ = false;
        return;
    }
    double v[4] = {0, 0, 0, 0};
    ReadReal(v[0], false);
    ReadReal(v[1], false);
    if (!ReadReal(v[2], true)) {
        Unsupported();
    }
    ReadReal(v[3], false);
    std::int32_t type = 0;
    if (!AtParameterEnd()) {
        ReadIntegerToken(type, false);
    }
    if (type < 0 || type > 2) {
        Unsupported();
    }
    // window_ is held as min x, min y, max x, max y, while the command gives both x values first.
    // Since each pair is sorted, the sign of the scale comes from p2Delta_ alone.
    window_[0] = std::min(v[0], v[1]);
    window_[2] = std::max(v[0], v[1]);
    window_[1] = std::min(v[2], v[3]);
    window_[3] = std::max(v[2], v[3]);
    scaling_ = true;
    if (type == 2) {
        scaleX_ = window_[2] * unitsPerPlotterUnit_;
        scaleY_ = window_[3] * unitsPerPlotterUnit_;
        p1_ = {HeldCoordinate(window_[0] * scaleX_), HeldCoordinate(window_[1] * scaleY_)};
        return;
    }
    ComputeScale(true, type == 1);
}

// Sets the factors from user units to database units, using window_ and p2Delta_, which must be
// current. Off means one user unit is one plotter unit.
void HPGL_READER::ComputeScale(bool on, bool isotropic) {
    if (!on) {
        scaleX_ = unitsPerPlotterUnit_;
        scaleY_ = unitsPerPlotterUnit_;
        return;
    }
    const double width = window_[2] - window_[0];
    const double height = window_[3] - window_[1];
    // A window of no width or height scales by nothing a plot could use.
    if (width == 0 || height == 0) {
        Unsupported();
    }
    scaleX_ = p2Delta_.x / width;
    scaleY_ = p2Delta_.y / height;
    // Both axes take the smaller factor, each keeping its own sign. For a window of 100 by 100 on
    // an area of 20000 by 10000 the factors 200 and 100 both become 100, and the area shrinks to
    // 10000 by 10000 so that p2Delta_ still matches the window.
    if (isotropic || (options_.flags & kHpglIsotropic) != 0) {
        const double s = std::min(std::abs(scaleX_), std::abs(scaleY_));
        scaleX_ = scaleX_ > 0 ? s : -s;
        scaleY_ = scaleY_ > 0 ? s : -s;
        p2Delta_ = {HeldCoordinate(width * scaleX_), HeldCoordinate(height * scaleY_)};
    }
}

// Pens.

void HPGL_READER::PenWidth(bool perPen) {
    // Widths outside 0.1 to 5.0 mm are replaced by the default, not clamped: 7 becomes 0.3, not
    // 5.0.
    const auto width = [this](double mm) {
        return HeldCoordinate((mm >= 0.1 && mm <= 5.0 ? mm : kDefaultPenMm) * unitsPerMm_);
    };
    double mm = kDefaultPenMm;
    const bool given = ReadReal(mm, true);
    // PT, and PW without a width, set the current pen. PW with a width sets pen 1 unless a valid
    // number follows: PW0.5,3 makes pen 3 half a millimetre wide, while PW0.5 changes pen 1 even
    // when another pen is in use.
    int pen = pen_;
    if (perPen && given) {
        pen = 1;
        if (!AtParameterEnd()) {
            const std::int32_t n = ReadSmallInteger(2);
            pen = n >= 1 && n <= 99 ? n : 1;
        }
    }
    penWidths_[static_cast<std::size_t>(pen)] = width(given ? mm : kDefaultPenMm);
    penDCode_ = 0;
}

// Labels.

void HPGL_READER::CharSize(bool relative) {
    double w = 0;
    double h = 0;
    // Leaving out either value resets more than the size: origin, direction and extra space go
    // back to their defaults as well.
    if (!ReadReal(w, true) || !ReadReal(h, true)) {
        SetDefaultCharSize();
        relativeSize_ = false;
        labelOrigin_ = 1;
        direction_ = 0;
        extraAcross_ = kDefaultExtraAcross;
        extraUp_ = kDefaultExtraUp;
        return;
    }
    if (!relative) {
        // The sizes of SI are in centimetres, hence the factor 10. The sign of the width is
        // dropped, that of the height is kept.
        charHeight_ = HeldCoordinate(h * 10 * unitsPerMm_);
        charWidth_ = HeldCoordinate(std::abs(w) * kWidthPerSize * 10 * unitsPerMm_);
        relativeSize_ = false;
        return;
    }
    // SR gives percentages of the P1 to P2 distance. Only the fractions are kept, so that
    // InputP1P2 can work the size out again: a height of 1.5 is 0.015, or 150 units on an area
    // 10000 high.
    relativeWidth_ = std::abs(w) * kWidthPerSize / 100;
    relativeHeight_ = h / 100;
    relativeSize_ = true;
    ApplyRelativeCharSize();
}

void HPGL_READER::ApplyRelativeCharSize() {
    charWidth_ = std::abs(HeldCoordinate(p2Delta_.x * relativeWidth_));
    charHeight_ = std::abs(HeldCoordinate(p2Delta_.y * relativeHeight_));
}

void HPGL_READER::CharacterPlot() {
    double spaces = 0;
    // Stands for CP without parameters: no step across and one line down. Once a first value is
    // given, a missing second one means no line step.
    double lines = -1;
    if (ReadReal(spaces, true)) {
        lines = 0;
        ReadReal(lines, true);
    }
    DPOINT offset{spaces * kCellAcross * charWidth_, lines * kCellUp * charHeight_};
    // The step is worked out along the label and then turned, so spaces follow the writing
    // direction and lines run square to it.
    offset.Rotate(direction_ * std::numbers::pi / 180);
    const lPOINT from = labelPosition_;
    labelPosition_ = {HeldCoordinate(from.x + offset.x), HeldCoordinate(from.y + offset.y)};
    // CP is a real pen move: with the pen down it leaves a line, and current_ goes along with the
    // label position.
    if (penDown_) {
        AddLine(from, labelPosition_, SegmentKind::kPads);
    }
    current_ = labelPosition_;
    UpdateUserPosition();
}

// Turns run and rise into an angle in degrees: DI1,1 gives 45. DR first weighs them by the area,
// so on 20000 by 10000 the same 1,1 gives about 26.6. Without a run the text is level again.
void HPGL_READER::Direction(bool relative) {
    double run = 0;
    double rise = 0;
    if (!ReadReal(run, true)) {
        direction_ = 0;
        return;
    }
    ReadReal(rise, false);
    if (relative) {
        run *= p2Delta_.x;
        rise *= p2Delta_.y;
    }
    direction_ = std::atan2(rise, run) * 180 / std::numbers::pi;
}

// Extra space is given in cells and added to the default gap: ES1 makes 0.013876 + 1.013876 =
// 1.027752 character widths between characters. A missing second value leaves the line gap at its
// default.
void HPGL_READER::ExtraSpace() {
    double across = 0;
    double up = 0;
    if (!ReadReal(across, true)) {
        extraAcross_ = kDefaultExtraAcross;
        extraUp_ = kDefaultExtraUp;
        return;
    }
    ReadReal(up, true);
    extraAcross_ = kDefaultExtraAcross + across * kCellAcross;
    extraUp_ = kDefaultExtraUp + up * kCellUp;
}

void HPGL_READER::LabelOrigin() {
    if (AtParameterEnd()) {
        labelOrigin_ = 1;
        return;
    }
    const std::int32_t origin = ReadSmallInteger(2);
    // A number out of range keeps the origin already set; only a bare LO goes back to 1.
    if (origin >= 1 && origin <= 19) {
        labelOrigin_ = static_cast<std::int8_t>(origin);
    }
}

void HPGL_READER::ReadLabelText() {
    label_.clear();
    for (;;) {
        const char c = ReadChar();
        if (end_ || c == terminator_) {
            break;
        }
        // Characters past the limit are read but dropped, so the reader still reaches the
        // terminator and does not take the rest of a long label for commands.
        if (label_.size() < kLabelLimit) {
            label_ += c;
        }
    }
    // The terminator is used up, so a ';' stands in as the lookahead: the command looks finished,
    // and Dispatch drops it as a character that opens no group.
    look_ = ';';
}

void HPGL_READER::DrawLabel() {
    const std::uint32_t dcode = TextDCode();
    SetImportDCode(dcode);
    LABEL_TEXT label{.width = charWidth_,
                     .height = charHeight_,
                     .angle = direction_,
                     .charSpacing = extraAcross_,
                     .lineSpacing = extraUp_,
                     .pen = labelPosition_,
                     .lineStart = labelPosition_,
                     .text = label_,
                     .origin = labelOrigin_,
                     .font = kDmplFont};
    // The kv:: is needed, since inside the class the plain name finds this member function. The
    // strokes come in plot coordinates; Place is applied to each before the range check, so the
    // check sees what will be stored.
    const bool drawn = kv::DrawLabel(ProgramTextEngine(), label, [this](const END_PTS& stroke) {
        const lPOINT from = Place(stroke.start);
        const lPOINT to = Place(stroke.end);
        if (!IsValidRect({from.x, from.y, to.x, to.y})) {
            // Divided by the scale, so that the limit is given in the user units the plot is
            // written in.
            Error(FormatString("Largest possible coordinate=%d",
                               RoundToInt(kHpglLargestCoordinate / scaleX_)));
        }
        AddImportStraight(from, to);
    });
    if (!drawn) {
        Error("The label font DMPL cannot be loaded");
    }
    // The label's own pen and lineStart are read back after drawing, so a following plot command
    // goes on from the pen and a following label from the line start.
    current_ = label.pen;
    labelPosition_ = label.lineStart;
    UpdateUserPosition();
    SetImportDCode(CurrentImportDCode());
}

// Defaults.

void HPGL_READER::ResetDefaults() {
    terminator_ = kEndOfText;
    label_.clear();
    SetDefaultCharSize();
    labelOrigin_ = 1;
    relativeSize_ = false;
    symbol_ = 0;
    absolute_ = true;
    direction_ = 0;
    extraAcross_ = kDefaultExtraAcross;
    extraUp_ = kDefaultExtraUp;
    // Must come before SetDefaultFillType, which takes its spacing from p2Delta_.
    SetDefaultP1P2();
    scaling_ = false;
    ComputeScale(false, false);
    quarterTurns_ = 0;
    pen_ = 1;
    penWidths_.fill(HeldCoordinate(kDefaultPenMm * unitsPerMm_));
    chordAngle_ = 5 * std::numbers::pi / 180;
    penDCode_ = 0;
    chordDeviation_ = false;
    SetDefaultFillType();
}

void HPGL_READER::SetDefaultP1P2() {
    // Only a frame with both width and height above zero is used, so p2Delta_ is never zero from
    // this branch and can serve as a size to scale by.
    if (frame_.maxx > frame_.minx && frame_.maxy > frame_.miny) {
        p1_ = {frame_.minx, frame_.miny};
        p2Delta_ = {frame_.maxx - frame_.minx, frame_.maxy - frame_.miny};
        return;
    }
    // Without a frame the plot area of an A-size plotter stands in, so that
    // scaling and relative character sizes have an area to work on.
    p1_ = {0, 0};
    p2Delta_ = {PlotterUnits(kPlotterAreaA.x), PlotterUnits(kPlotterAreaA.y)};
}

void HPGL_READER::SetDefaultCharSize() {
    charHeight_ = HeldCoordinate(kDefaultCharHeightMm * unitsPerMm_);
    charWidth_ = HeldCoordinate(kDefaultCharWidthMm * unitsPerMm_);
}

void HPGL_READER::SetDefaultFillType() {
    fillType_ = 1;
    // One hundredth of the area's width, taken when this runs: 100 units for a width of 10000. A
    // later IP does not change it.
    fillSpacing_ = std::abs(p2Delta_.x) / 100;
    fillAngle_ = 0;
}

} // namespace kv
