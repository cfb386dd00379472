/*
 * Carries out coordinate blocks: it turns the fields of block_ into a point and then draws, moves
 * or flashes there. ExecuteCoordinateBlock selects the aperture, updates the modal operation,
 * computes the point and calls Draw, Move or Flash. Positions are kept twice: lastRaw_ in file
 * steps, for increments and arc offsets, and previous_ and current_ in database units, for output.
 * lastRaw_ must change last, since arcs still need the old start. contour_ goes from requested to
 * open at the first draw, and back when a move closes the outline. Arcs whose centre does not fit
 * both ends are reconciled before output.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/errors.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/arcs/arc_fit.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_group.hpp"
#include "io/gerber/read/gerber_codes.hpp"
#include "io/gerber/read/gerber_reader.hpp"
#include "io/gerber/read/inexact_arcs.hpp"
#include "io/import/import_file_record.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_sink.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

namespace {

// Zero-length draws: 0 dropped, 1 asked, 2 flashed.
constexpr std::int32_t kZeroLengthAsk = 1;
constexpr std::int32_t kZeroLengthFlash = 2;
// Centre corrections beyond this are reported.
constexpr double kSignificantCentreMils = 10;

// For message texts. Converting a double outside the integer's range is undefined, so it is
// clamped first; NaN, which clamp would let through, becomes 0.
std::int32_t Clamped(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    constexpr double limit = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(v, -limit, limit));
}

// Within the valid coordinates; false for NaN too.
bool InRange(DPOINT p) {
    return std::abs(p.x) <= kMaxCoordinate && std::abs(p.y) <= kMaxCoordinate;
}

double Distance(DPOINT a, DPOINT b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A filled box with its first corner at the point, clockwise.
GroupListPtr MakeBoxRegion(lPOINT corner, std::int32_t width, std::int32_t height) {
    POLY_BUILDER builder;
    builder.AddPoint(corner.x, corner.y);
    builder.AddPoint(corner.x, corner.y + height);
    builder.AddPoint(corner.x + width, corner.y + height);
    builder.AddPoint(corner.x + width, corner.y);
    return GroupListPtr(new lPOLYGROUP(builder.ToPoly(0)));
}

DPOINT ToD(lPOINT p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

} // namespace

// Never returns: the file is given up even after the message. Text embedded in another file gets
// the shorter message, without file name and block.
void GERBER_READER::ReportCoordinateRange(DPOINT point) {
    if (file_.parentText.empty()) {
        ReportError(kGerberCoordinateRange, file_.fileName, std::string(CoordinateExtentText()),
                    TEXT_CHANNEL::BlockTextForMessage(text_, true),
                    FormatXYText(Clamped(point.x), Clamped(point.y)),
                    CoordinateFormatText(coordFormat_));
    } else {
        ReportError(kGerberEmbeddedCoordinateRange, std::string(CoordinateExtentText()));
    }
    AbortFile();
}

// Sets current_ in database units and returns the same point in file steps. lastRaw_ is left
// alone, because the caller still needs the old position.
RAW_POINT GERBER_READER::ComputeBlockPoint() {
    RAW_POINT raw;
    if (numbers_.absolute) {
        if (block_.Has(kFieldX)) {
            // An axis the block leaves out keeps its last value. After X100Y200, a block X50 gives
            // (50, 200) here, but (150, 200) in incremental mode.
            x_ = block_.x;
        }
        if (block_.Has(kFieldY)) {
            y_ = block_.y;
        }
        raw = {x_, y_};
    } else {
        raw = {lastRaw_.x + (block_.Has(kFieldX) ? block_.x : 0),
               lastRaw_.y + (block_.Has(kFieldY) ? block_.y : 0)};
    }
    DPOINT p = ImportReaderPlacement().TransformPointD(static_cast<double>(raw.x),
                                                       static_cast<double>(raw.y));
    p.x -= request_.offset.x;
    p.y -= request_.offset.y;
    // Checked while still a double, before rounding to 32 bits could overflow.
    if (!InRange(p)) {
        ReportCoordinateRange(p);
    }
    current_ = {RoundToInt(p.x), RoundToInt(p.y)};
    return raw;
}

// Returns false when the block is finished, either as a D9 rectangle or as an invalid code. The
// lowest aperture is 10, or 4 when the import flag allows it, and then 9 is an ordinary aperture.
bool GERBER_READER::SelectBlockAperture() {
    const bool fromFour = (format_.flags & kImportD04ToD09Apertures) != 0;
    const std::int64_t number = block_.aperture;
    if (number < (fromFour ? 4 : 10)) {
        if (number == 9 && !fromFour) {
            ComputeBlockPoint();
            AddRectangleFromD9();
        } else {
            ReportBlockError(kGerberInvalidDCode, TEXT_CHANNEL::BlockTextForMessage(text_, false));
        }
        return false;
    }
    // A new selection, even of the same aperture, means that the next flash is not taken for a
    // repeat.
    hasLastMark_ = false;
    SetImportDCode(static_cast<std::uint32_t>(number));
    return true;
}

void GERBER_READER::ExecuteCoordinateBlock(bool arc) {
    if (block_.Has(kFieldT) && !SelectBlockAperture()) {
        return;
    }
    if (block_.dOperation != 0) {
        // Remembered even when the block has no coordinates; 0 means no operation was given and
        // leaves the old one in force.
        modalD_ = block_.dOperation;
    }
    // A block that only selects an aperture ends here. A D operation alone goes on and acts at the
    // current point.
    if (!block_.Has(kFieldD | kFieldX | kFieldY | kFieldI | kFieldJ)) {
        return;
    }
    // Must come before ComputeBlockPoint, which overwrites current_.
    previous_ = current_;
    const RAW_POINT raw = ComputeBlockPoint();
    if (modalD_ == 0) {
        AskWarning(kGerberNoDCommand, kInformOnly, TEXT_CHANNEL::BlockTextForMessage(text_, true),
                   format_.missingDAfterDCode != 0 ? "D2 will be assumed"
                                                   : "Last encountered D command will be assumed");
        // The assumed move stays in force, so later blocks without a D code are not asked about
        // again.
        modalD_ = 2;
    }
    switch (modalD_) {
    case 1:
        Draw(arc, raw);
        break;
    case 2:
        Move();
        break;
    default:
        Flash(raw);
        break;
    }
    lastRaw_ = raw;
}

void GERBER_READER::Draw(bool arc, RAW_POINT raw) {
    // The contour starts where the pen stood before this draw, and contour mode must be on before
    // the first edge is added.
    if (contour_ == kContourRequested) {
        contour_ = kContourOpen;
        contourStart_ = previous_;
        SetImportContourMode(true, true);
    }
    // The order counts, as each step acts only if the one before drew nothing: first the arc, then
    // a straight line, then the zero-length draw. That last one needs a block naming X or Y, or
    // the flag for isolated draws, and is not made inside a contour.
    if (!(arc && InterpolateArc(raw)) && !AddImportStraight(previous_, current_) &&
        contour_ == kNoContour &&
        (block_.Has(kFieldX | kFieldY) || (format_.flags & kImportIsolatedD01Draws) != 0)) {
        AddZeroLengthDraw();
    }
    CheckUndefinedShape(raw);
}

void GERBER_READER::AddZeroLengthDraw() {
    if (format_.zeroLengthDraws == kZeroLengthFlash) {
        AddImportFlash(current_);
    } else if (format_.zeroLengthDraws == kZeroLengthAsk &&
               AskWarning(kGerberZeroLengthDraw, kAskYesDefault,
                          FormatPointInUnits(current_.x, current_.y, " ", true),
                          TEXT_CHANNEL::BlockTextForMessage(text_, true))) {
        AddImportFlash(current_);
    }
}

void GERBER_READER::Move() {
    // A contour that is only requested has no edges to close, so it stays requested.
    if (contour_ != kContourOpen) {
        return;
    }
    // A D02 that stays where an unclosed contour is would close it: asked.
    if (current_ == previous_ && current_ != contourStart_ &&
        AskWarning(kGerberMoveInContour, kAskNoDefault)) {
        return;
    }
    // Closed from previous_, because current_ is already the target of the move. The next draw
    // then opens another contour.
    EndContour(previous_, true);
    contour_ = kContourRequested;
}

void GERBER_READER::Flash(RAW_POINT raw) {
    const bool modalFlash = !block_.Has(kFieldD);
    if (modalFlash) {
        // Inside a contour, coordinates without a D code are passed over after a D03.
        if (contour_ != kNoContour) {
            return;
        }
        if ((format_.flags & kImportD03Modal) == 0) {
            if (!AskWarning(kGerberModalFlash, kAskYesDefault,
                            TEXT_CHANNEL::BlockTextForMessage(text_, true))) {
                return;
            }
            // Consent holds from here on; a refusal skips just this flash.
            format_.flags |= kImportD03Modal;
        }
    }
    // The same raw point with the same aperture and no selection in between. Draws leave marks as
    // well, so a flash at the end of a draw is also a repeat.
    const bool repeated =
        hasLastMark_ && lastMarkRaw_ == raw && lastMarkDCode_ == CurrentImportDCode();
    if (repeated) {
        // With modal flashes, a repeat counts if the block names a coordinate: after X100Y100D03,
        // a lone D03 is dropped but X100D03 flashes again.
        const bool keep = (format_.flags & kImportD03Modal) != 0
                              ? block_.Has(kFieldX | kFieldY)
                              : (format_.flags & kImportKeepAllFlashes) != 0;
        if (!keep) {
            return;
        }
    }
    AddImportFlash(current_);
    CheckUndefinedShape(raw);
}

void GERBER_READER::CheckUndefinedShape(RAW_POINT raw) {
    // The mark is recorded before the early return, since Flash needs it in contours and quiet
    // files too.
    lastMarkRaw_ = raw;
    lastMarkDCode_ = CurrentImportDCode();
    hasLastMark_ = true;
    if (contour_ != kNoContour || file_.quiet != 0 || !file_.parentText.empty() ||
        file_.definesApertures == 0) {
        return;
    }
    const auto number = static_cast<std::int32_t>(lastMarkDCode_);
    const DIX_DESC* record = FindImportDCode(number);
    const bool undefined = record == nullptr || record->shape.kind == kShapeEmpty ||
                           record->shape.kind == kShapeUndefined;
    if (undefined && !AskWarning(kGerberUndefinedShape, kAskYesDefault, number)) {
        AbortFile();
    }
}

void GERBER_READER::EndContour(lPOINT from, bool close) {
    // The closing edge must be added while contour mode is still on. An outline that already ends
    // at its start gets none.
    if (contour_ == kContourOpen && close && from != contourStart_) {
        AddImportStraight(from, contourStart_);
    }
    if (contour_ == kContourOpen) {
        SetImportContourMode(false, close);
    }
    contour_ = kNoContour;
}

// Returns true when the draw has been dealt with, even by a straight line, and false when Draw
// should go on as if no arc were given.
bool GERBER_READER::InterpolateArc(RAW_POINT raw) {
    std::int64_t i = block_.Has(kFieldI) ? block_.i : 0;
    std::int64_t j = block_.Has(kFieldJ) ? block_.j : 0;
    if (i == 0 && j == 0) {
        return false;
    }
    const bool unsignedOffsets = !fullCircle_ && i >= 0 && j >= 0;
    // Offsets without signs get them from the direction of travel. Clockwise from (0, 0) to (100,
    // 100) with I100, the end is higher, so i stays 100 and the centre is (100, 0).
    // Counterclockwise with J100, j turns to -100 and back to 100, giving (0, 100).
    if (unsignedOffsets) {
        j = raw.x > lastRaw_.x ? -j : (raw.x == lastRaw_.x ? 0 : j);
        i = raw.y < lastRaw_.y ? -i : (raw.y == lastRaw_.y ? 0 : i);
        if (interpolation_ == 3) {
            i = -i;
            j = -j;
        }
    } else if (!fullCircle_) {
        // If this is passed over, the offsets are used with the signs they carry.
        ReportBlockError(kGerberSignedOffsets, TEXT_CHANNEL::BlockTextForMessage(text_, false));
    }
    DPOINT centreD = ImportReaderPlacement().TransformPointD(static_cast<double>(lastRaw_.x + i),
                                                             static_cast<double>(lastRaw_.y + j));
    centreD.x -= request_.offset.x;
    centreD.y -= request_.offset.y;
    // A centre this far away means an almost flat arc, so a straight line replaces it. Without any
    // length, Draw decides.
    if (!InRange(centreD)) {
        if (previous_ == current_) {
            return false;
        }
        AddImportStraight(previous_, current_);
        return true;
    }
    const lPOINT centre{RoundToInt(centreD.x), RoundToInt(centreD.y)};
    if (previous_ == current_) {
        // The ends differ in the file but round to one database point: too short for an arc, and
        // not a full circle.
        if (raw != lastRaw_) {
            return false;
        }
        // With equal ends the rules above have set both offsets to 0, which leaves no radius.
        if (unsignedOffsets) {
            ReportBlockError(kGerberNullArc, TEXT_CHANNEL::BlockTextForMessage(text_, false));
        }
        AddArc(centre, previous_, current_);
        return true;
    }
    const DPOINT s = ToD(previous_);
    const DPOINT e = ToD(current_);
    const DPOINT c = ToD(centre);
    // Zero when start, end and centre lie on one line, where no circle through both ends has the
    // stated centre unless it is their midpoint.
    const double cross = (e.x - s.x) * (c.y - s.y) - (e.y - s.y) * (c.x - s.x);
    if (cross == 0) {
        const double chord = Distance(s, e);
        // A centre between the ends means a half circle, recentred on the midpoint. From (0, 0) to
        // (100, 0), centre (30, 0) gives 30 + 70 = 100 and becomes (50, 0); centre (150, 0) gives
        // 200 and a straight line.
        if (Distance(s, c) + Distance(c, e) <= chord + 1) {
            AddArc({static_cast<std::int32_t>((s.x + e.x) / 2),
                    static_cast<std::int32_t>((s.y + e.y) / 2)},
                   previous_, current_);
        } else {
            AddImportStraight(previous_, current_);
        }
        return true;
    }
    ReconcileArc(centre, raw);
    return true;
}

void GERBER_READER::ReconcileArc(lPOINT centre, RAW_POINT raw) {
    const DPOINT s = ToD(previous_);
    const DPOINT e = ToD(current_);
    const lPOINT fitted = FitCentreBetween(ToD(centre), s, e, false);
    const double error = Distance(ToD(centre), ToD(fitted));
    // Outlines take the fitted centre, which keeps both ends in place and needs no join.
    if (error == 0 || ImportDrawsAreOutlines()) {
        AddArc(error == 0 ? centre : fitted, previous_, current_);
        return;
    }
    if (fullCircle_ && std::abs(raw.x - lastRaw_.x) < 2 && std::abs(raw.y - lastRaw_.y) < 2) {
        // Ends a rounding step apart on an arc that runs the long way round:
        // the writer meant a full circle.
        const DPOINT c = ToD(centre);
        // The sign tells on which side of the start the end lies, seen from the centre. With
        // centre (0, 0), start (100, 0) and end (100, -1) it is -100, so a counterclockwise arc
        // runs nearly all the way round.
        const double turn = (s.x - c.x) * (e.y - c.y) - (s.y - c.y) * (e.x - c.x);
        if (interpolation_ == 3 ? turn < 0 : turn > 0) {
            AddArc(centre, previous_, previous_);
            return;
        }
    }
    const double mil = MilsToDbUnits(1);
    bool significant = false;
    if ((format_.flags & kImportMoveArcCentres) != 0) {
        significant = error > kSignificantCentreMils * mil;
        AddArc(fitted, previous_, current_);
    } else {
        const DPOINT c = ToD(centre);
        const DPOINT toStart{s.x - c.x, s.y - c.y};
        const DPOINT toEnd{e.x - c.x, e.y - c.y};
        const double rs = std::hypot(toStart.x, toStart.y);
        const double re = std::hypot(toEnd.x, toEnd.y);
        // A product other than zero also proves that both radii are above zero, so the division
        // below is defined.
        if (toStart.x * toEnd.y - toStart.y * toEnd.x != 0) {
            // The longer radius is shortened; a draw joins the arc's end to
            // the true end.
            const bool shortenEnd = re > rs;
            const DPOINT longer = shortenEnd ? toEnd : toStart;
            // With radii 100 and 104, the end is pulled in by 100/104 to radius 100, and a join of
            // about 4 units leads to the true end.
            const double factor = std::min(rs, re) / std::max(rs, re);
            const lPOINT cut{RoundToInt(c.x + longer.x * factor),
                             RoundToInt(c.y + longer.y * factor)};
            const lPOINT joinFrom = shortenEnd ? cut : previous_;
            const lPOINT joinTo = shortenEnd ? current_ : cut;
            const double join = Distance(ToD(joinFrom), ToD(joinTo));
            significant = join > kSignificantArcJoinMils * mil;
            // Arc and join are added in the order of travel, so that the pieces connect from
            // previous_ to current_.
            if (shortenEnd) {
                AddArc(centre, previous_, cut);
                AddJoin(joinFrom, joinTo, join);
            } else {
                AddJoin(joinFrom, joinTo, join);
                AddArc(centre, cut, current_);
            }
        } else {
            significant = error > kSignificantCentreMils * mil;
            AddArc({RoundToInt((s.x + e.x) / 2), RoundToInt((s.y + e.y) / 2)}, previous_, current_);
        }
    }
    if (significant) {
        AskWarning(kGerberInexactArc, kInformOnly,
                   FormatString("File: %s\n%s", file_.fileName,
                                TEXT_CHANNEL::BlockTextForMessage(text_, true)));
    }
}

void GERBER_READER::AddJoin(lPOINT from, lPOINT to, double length) {
    const READER_PLACEMENT& placement = ImportReaderPlacement();
    const double stepX = std::abs(placement.factorX);
    const double stepY = std::abs(placement.factorY);
    // A gap smaller than one file step on both axes is mere rounding and gets no join; the arc
    // then ends at the cut.
    const bool differsInSteps = std::abs(static_cast<double>(to.x) - from.x) >= stepX ||
                                std::abs(static_cast<double>(to.y) - from.y) >= stepY;
    if (length >= kShortestArcJoin && differsInSteps) {
        AddImportStraight(from, to);
    }
}

void GERBER_READER::AddArc(lPOINT centre, lPOINT start, lPOINT end) {
    // Mirroring one axis reverses the sense of rotation; mirroring both does not.
    const bool ccw = (interpolation_ == 3) != ImportReaderPlacement().MirrorsOneAxis();
    lARC arc{start - centre, end - centre, centre, 0, 0};
    try {
        arc.InitArc(ccw);
    } catch (const BadArcError&) {
        // Ends from which no arc can be made are joined by a straight line, so the path keeps its
        // continuity.
        AddImportStraight(start, end);
        return;
    }
    AddImportArc(arc);
}

void GERBER_READER::AddRectangleFromD9() {
    const READER_PLACEMENT& placement = ImportReaderPlacement();
    const DPOINT size = placement.RotatePointD(
        placement.MirrorPointD({static_cast<double>(block_.u) * placement.factorX,
                                static_cast<double>(block_.v) * placement.factorY}));
    // Computed in doubles, so a large size cannot wrap before the range check. Only absolute sizes
    // count: the box grows towards larger x and y from current_, whatever the mirroring.
    const DPOINT far{current_.x + std::abs(size.x), current_.y + std::abs(size.y)};
    const std::int32_t w = RoundToInt(std::abs(size.x));
    const std::int32_t h = RoundToInt(std::abs(size.y));
    // A box without width or height, or one reaching out of range, is dropped without a message.
    if (w == 0 || h == 0 || !InRange(far)) {
        return;
    }
    ClearImportNet();
    AddImportRegion(MakeBoxRegion(current_, w, h));
}

} // namespace kv
