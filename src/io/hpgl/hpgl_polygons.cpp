// Polygon mode and its buffer, the edges and fills drawn from it, and the
// wedges and rectangles that build one of their own.
#include "automation/option_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "io/hpgl/hpgl_reader.hpp"
#include "io/hpgl/hpgl_units.hpp"
#include "io/import/import_fill.hpp"
#include "io/import/import_sink.hpp"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Past this many records a polygon buffer is refused rather than grown.
constexpr std::size_t kPolygonRecordLimit = 10'000'000;
constexpr std::size_t kPolygonRecordStart = 300;

} // namespace

// Discards the polygon held so far and opens a new one at the pen. The first record is marked pen
// down whatever the pen does, so the starting point always counts as a corner.
void HPGL_READER::StartPolygonBuffer() {
    buffer_.clear();
    buffer_.reserve(kPolygonRecordStart);
    AppendRecord(current_, kRecordStart | kRecordPenDown | kRecordPoint);
}

void HPGL_READER::AppendRecord(lPOINT point, std::uint8_t flags) {
    if (buffer_.size() >= kPolygonRecordLimit) {
        Error("Too many points in polygon mode");
    }
    buffer_.push_back({.point = point, .flags = flags});
}

// Stores the arc from current_ about arcCentre_ through sweep_, all of which must be set
// beforehand. It becomes either a run of chord points or a pair of records: end point with sweep,
// then the centre without flags. Nothing is stored when ComputeArc finds no arc.
void HPGL_READER::AppendArcRecord() {
    HPGL_ARC arc;
    if (!ComputeArc(current_, true, arc)) {
        return;
    }
    const std::uint8_t pen = penDown_ ? kRecordPenDown : 0;
    if (chordFlag_) {
        ChordArc(arc, [this, pen](lPOINT, lPOINT to) {
            AppendRecord(to, static_cast<std::uint8_t>(kRecordPoint | pen));
        });
        return;
    }
    AppendRecord(arc.end, static_cast<std::uint8_t>(kRecordArc | pen));
    buffer_.back().sweep = arc.sweep;
    AppendRecord(arc.centre, 0);
}

// Inside PM only the plotting, arc and circle commands count; the letters of
// their mnemonics and PM's digit are the very next characters.
void HPGL_READER::PolygonMode() {
    const PEN_STATE kept = SavePen();
    polygonMode_ = true;
    StartPolygonBuffer();
    for (;;) {
        // The character may already have been read as lookahead. It is dropped straight after, so
        // that the ReadChar below gets the second letter and not the first one again.
        const char first = look_ != 0 ? HpglUpper(look_) : NextSignificantChar();
        DropLookahead();
        if (end_) {
            break;
        }
        // Everything else, parameters and separators included, is passed over one character at a
        // time.
        if (first != 'P' && first != 'A' && first != 'C' && first != 'I') {
            continue;
        }
        const char second = HpglUpper(ReadChar());
        command_ = {first, second};
        commandRead_ = true;
        if (first == 'P' && (second == 'A' || second == 'D' || second == 'R' || second == 'U')) {
            Plot(second);
        } else if (first == 'P' && second == 'M') {
            // Plotting programs write "PM 2" as well as "PM2".
            const char digit = NextSignificantChar();
            if (digit == '2') {
                break;
            }
            if (digit != '1') {
                Error({});
            }
            // PM1 ends one outline and stays in polygon mode. The record has no type, so a fill
            // takes no corner from it and only closes the polygon; the edges take it as a move
            // with the pen up.
            AppendRecord(current_, kRecordStart);
        } else if (first == 'A' && (second == 'A' || second == 'R')) {
            Arc(second == 'A');
        } else if (first == 'C' && second == 'I') {
            Circle();
        } else if (first == 'I' && second == 'N') {
            // IN only ends the polygon here; the defaults are not reset.
            break;
        }
    }
    polygonMode_ = false;
    RestorePen(kept);
}

// Replays the buffer with the pen state of each record, using current_, arcCentre_ and sweep_ as
// working values. The buffer is left as it is, so EP and FP can both use one polygon.
void HPGL_READER::DrawPolygonEdges() {
    const PEN_STATE kept = SavePen();
    penDown_ = false;
    std::optional<lPOINT> first;
    const auto close = [this, &first] {
        // An outline left open is closed to the point where its pen first went down. Records
        // (0,0), (100,0), (100,100), all pen down, get a last line from (100,100) to (0,0); when
        // the last record has the pen up, none is added.
        if (first && penDown_) {
            AddLine(current_, *first, SegmentKind::kNoPads);
        }
    };
    for (std::size_t i = 0; i < buffer_.size(); ++i) {
        const POLY_RECORD& record = buffer_[i];
        if ((record.flags & kRecordStart) != 0) {
            close();
            current_ = record.point;
            first.reset();
        }
        penDown_ = (record.flags & kRecordPenDown) != 0;
        if (!first && penDown_) {
            first = current_;
        }
        const bool hasNext = i + 1 < buffer_.size();
        switch (record.flags & kRecordTypes) {
        case kRecordPoint:
            if (penDown_) {
                AddLine(current_, record.point, SegmentKind::kNoPads);
            }
            current_ = record.point;
            break;
        case kRecordArc:
            if (hasNext) {
                // Stepping i here uses up the partner record; left to the loop, the centre would
                // be taken for a move of its own. An arc without a partner is skipped.
                arcCentre_ = buffer_[++i].point;
                sweep_ = record.sweep;
                HPGL_ARC arc;
                if (ComputeArc(current_, true, arc) && penDown_) {
                    DrawArc(arc);
                }
                labelPosition_ = current_;
            }
            break;
        case kRecordCircle:
            if (hasNext) {
                const std::int32_t radius = buffer_[++i].radius;
                if (radius != 0) {
                    DrawArc({.centre = record.point,
                             .start = {record.point.x + radius, record.point.y},
                             .end = {record.point.x + radius, record.point.y},
                             .sweep = 360,
                             .full = true});
                }
            }
            // A circle closes itself, so the start noted for this record must go, or close would
            // add a line to the centre.
            first.reset();
            break;
        default:
            current_ = record.point;
            break;
        }
    }
    close();
    RestorePen(kept);
}

// Turns the buffer into closed polygons and hands them over in a single fill, so that all outlines
// of one polygon are seen together. Pen up or down makes no difference here: each point is a
// corner.
void HPGL_READER::FillPolygons() {
    if ((options_.flags & kHpglIgnorePolygonFills) != 0 || buffer_.empty()) {
        return;
    }
    IMPORT_POLYGON_FILL fill;
    std::vector<lPOINT> polygon;
    const auto closePolygon = [&fill, &polygon] {
        if (!polygon.empty()) {
            fill.polygons.push_back(std::exchange(polygon, {}));
        }
    };
    const auto add = [this, &polygon](lPOINT p) { polygon.push_back(Place(p)); };
    lPOINT previous = buffer_.front().point;
    for (std::size_t i = 0; i < buffer_.size(); ++i) {
        const POLY_RECORD& record = buffer_[i];
        if ((record.flags & kRecordStart) != 0) {
            closePolygon();
        }
        const bool hasNext = i + 1 < buffer_.size();
        switch (record.flags & kRecordTypes) {
        case kRecordPoint:
            add(record.point);
            previous = record.point;
            break;
        case kRecordArc:
            if (hasNext) {
                const lPOINT centre = buffer_[++i].point;
                const lPOINT start = previous;
                // The end is found by turning the start about the centre: from (100,0) about (0,0)
                // through 90 degrees it is (0,100). What follows starts from the stored end point
                // instead, so rounding does not add up over a chain of arcs.
                lPOINT turned = start - centre;
                turned.RotateDegrees(record.sweep);
                ChordArc({.centre = centre,
                          .start = start,
                          .end = centre + turned,
                          .sweep = record.sweep},
                         [&add](lPOINT, lPOINT to) { add(to); });
                previous = record.point;
            }
            break;
        case kRecordCircle:
            if (hasNext) {
                const std::int32_t radius = buffer_[++i].radius;
                const lPOINT start{record.point.x + radius, record.point.y};
                // ChordArc hands on only the end of each chord as used here, so the circle's first
                // point is added by hand. An arc needs no such step, its start being the corner
                // before it.
                add(start);
                ChordArc({.centre = record.point,
                          .start = start,
                          .end = start,
                          .sweep = 360,
                          .full = true},
                         [&add](lPOINT, lPOINT to) { add(to); });
                closePolygon();
            }
            break;
        default:
            break;
        }
    }
    closePolygon();
    // Comes before penDCode_ is read, since a change of pen or width leaves it at 0.
    SelectPenDCode();
    fill.dcode = penDCode_;
    // Types 3 and 4 are hatches at the FT spacing and angle, type 4 with a second angle of 90. The
    // other types fill with the pen.
    if (fillType_ == 3 || fillType_ == 4) {
        fill.width = fillSpacing_;
        fill.firstAngle = fillAngle_;
        fill.secondAngle = fillType_ == 4 ? 90 : 0;
    } else {
        // One mil is 0.0254 mm. Taking it off the pen width sets the strokes slightly closer than
        // they are wide, so neighbours overlap and leave no gaps.
        const auto unitsPerMil = RoundToInt(unitsPerMm_ * 0.0254);
        fill.width = penWidths_[static_cast<std::size_t>(pen_)] - unitsPerMil;
    }
    FillImportPolygons(fill);
    SetImportDCode(penDCode_);
}

void HPGL_READER::FillType() {
    if (AtParameterEnd()) {
        return SetDefaultFillType();
    }
    const std::int32_t type = ReadSmallInteger(1);
    if (type >= 1 && type <= 6) {
        fillType_ = type;
    }
    double spacing = 0;
    // Without a valid spacing the old spacing and angle both stay, though a new type has already
    // been taken over.
    if (!ReadReal(spacing, true) || spacing < 0) {
        return;
    }
    fillSpacing_ = HeldCoordinate(spacing * scaleX_);
    double angle = 0;
    if (ReadReal(angle, true)) {
        fillAngle_ = std::fmod(angle, 360.0);
    }
}

void HPGL_READER::Wedge(bool fill) {
    if (AtParameterEnd()) {
        return;
    }
    std::int32_t radius = 0;
    double startAngle = 0;
    double sweep = 0;
    ReadIntegerToken(radius, false);
    ReadReal(startAngle, false);
    ReadReal(sweep, false);
    ReadChordTolerance(radius);
    const PEN_STATE kept = SavePen();
    // The pen stands at the centre of the wedge, and the radius arm is turned from there to the
    // start angle.
    const lPOINT centre = current_;
    lPOINT arm{HeldCoordinate(radius * scaleX_), 0};
    arm.RotateDegrees(startAngle);
    const lPOINT start = centre + arm;
    penDown_ = true;
    arcCentre_ = centre;
    sweep_ = sweep;
    if (!fill) {
        HPGL_ARC arc;
        if (ComputeArc(start, false, arc)) {
            DrawArc(arc);
            AddLine(arc.end, centre, SegmentKind::kPads);
        }
        AddLine(centre, start, SegmentKind::kPads);
        RestorePen(kept);
        return;
    }
    // StartPolygonBuffer and AppendArcRecord both begin at current_, so it has to stand on the
    // start of the arc first. The outline then runs along the arc, to the centre and back to the
    // start, and replaces any polygon held from PM.
    current_ = start;
    StartPolygonBuffer();
    AppendArcRecord();
    AppendRecord(centre, kRecordPoint | kRecordPenDown);
    AppendRecord(start, kRecordPoint | kRecordPenDown);
    FillPolygons();
    RestorePen(kept);
}

void HPGL_READER::Rectangle(bool absolute, bool fill) {
    const PEN_STATE kept = SavePen();
    if (!ReadPoint(absolute)) {
        return;
    }
    const lPOINT from = current_;
    const lPOINT corner = target_;
    // The corners in drawing order, ending where the pen stands so that the outline closes. From
    // (0,0) to (10,5) they are (10,0), (10,5), (0,5) and (0,0).
    const lPOINT corners[4] = {{corner.x, from.y}, corner, {from.x, corner.y}, from};
    penDown_ = true;
    if (fill) {
        // Opens the outline at the pen, so that point need not be added separately. As with a
        // filled wedge, a polygon held from PM is lost.
        StartPolygonBuffer();
    }
    lPOINT at = from;
    for (const lPOINT next : corners) {
        if (fill) {
            AppendRecord(next, kRecordPoint | kRecordPenDown);
        } else {
            AddLine(at, next, SegmentKind::kPads);
        }
        at = next;
    }
    if (fill) {
        FillPolygons();
    }
    RestorePen(kept);
}

} // namespace kv
