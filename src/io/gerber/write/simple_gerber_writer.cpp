/*
 * Writes a job's active layers as terse Gerber, leaving out axes and operation codes that the
 * previous block already set. WriteSimpleGerberFile fixes the layer range, opens the file, writes
 * an optional header through GERBER_WRITER and then walks the elements. The region filter calls
 * StartRegion, and the action table passes the elements to Flash, StraightDraw, Arc or Polygons.
 * These share the pen position and the last operation code, which decide what the next block may
 * omit. The job must be current and the layer range set before the header or the walk.
 */
#include "io/gerber/write/simple_gerber_writer.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/reports/element_counts_text.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/action_loop.hpp"
#include "camcommon/output_format.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/gerber_layer_export.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/text/text_channel.hpp"

#include <vector>

namespace kv {

namespace {

constexpr std::uint32_t kPolygonCleanTolerance = 1;

// The export record of the terse files: GERBER Extended V2's flags in the
// database's own number format.
GERBER_FORMAT SimpleGerberFormat() {
    // The flags go to the GERBER_WRITER; the body spells out its own G and D words without
    // consulting them.
    GERBER_FORMAT format = DatabaseGerberFormat();
    format.outputFlags =
        kOutDCodeEachBlock | kOutNewLinePerBlock | kOutTwoDigitCodes | kOutCutInHoles;
    format.layerName = false;
    format.onePerFile = false;
    format.dialect = kGerberExtendedV2;
    return format;
}

// The body: every element a few unseparated blocks, coordinates as plain
// integers, only the changed axes after the first block of a REGION.
class SIMPLE_GERBER_BODY {
public:
    SIMPLE_GERBER_BODY(TEXT_CHANNEL& out, const OUTPUT_FORMAT& numbers, KindCounts& counts)
        : out_(out), numbers_(numbers), counts_(counts) {}

    // Zero in lastD_ makes the region's next block name the D-code and both axes. The pen is kept,
    // because a change of aperture does not move the plotter.
    void StartRegion(std::int32_t dcode) {
        dcode_ = dcode;
        lastD_ = 0;
    }
    void Flash(lPOINT point);
    void StraightDraw(const END_PTS& segment);
    void Arc(const lARC& arc);
    void Polygons(const lPOLYGROUP& group);

private:
    // The pen is stored in these output units, so a point must pass through here before it is
    // compared with pen_.
    lPOINT Out(lPOINT p) const { return numbers_.TransformPoint(p.x, p.y); }
    bool Axes(lPOINT p);
    void SelectAndPlace(lPOINT p);
    void EndCode(int code);
    void MoveOrDraw(lPOINT p, int code);
    void PendingArcMode();
    void Contour(const lPOLY& poly);
    void ArcEdge(const lPOLY_EDGE& edge);
    void StraightEdge(lPOINT start, lPOINT end);

    TEXT_CHANNEL& out_;
    const OUTPUT_FORMAT& numbers_;
    KindCounts& counts_;
    lPOINT pen_{0, 0};
    // The operation code last in effect: 1 draw, 2 move, 3 flash, or 0 while the region has no
    // block yet.
    int lastD_ = 0;
    std::int32_t dcode_ = 0;
    bool arcModePending_ = true;
};

// With the pen at (100,200), the point (100,500) writes just "Y500". False means the point is the
// pen's own and nothing was written.
bool SIMPLE_GERBER_BODY::Axes(lPOINT p) {
    if (p == pen_) {
        return false;
    }
    if (p.x != pen_.x) {
        out_.OutputFormat("X%d", p.x);
    }
    if (p.y != pen_.y) {
        out_.OutputFormat("Y%d", p.y);
    }
    pen_ = p;
    return true;
}

// The first block of a REGION names its D-code and both axes. Polygons are
// filed without a D-code, and "D0" would select no aperture.
void SIMPLE_GERBER_BODY::SelectAndPlace(lPOINT p) {
    if (dcode_ != 0) {
        out_.OutputFormat("D%d*", dcode_);
    }
    out_.OutputFormat("X%dY%d", p.x, p.y);
    pen_ = p;
}

// Relies on the operation code being modal: after one D1 a further draw ends in a bare '*'. At the
// start of a region lastD_ is 0, which matches no code, so the code is written out.
void SIMPLE_GERBER_BODY::EndCode(int code) {
    if (lastD_ == code) {
        out_.OutputChar('*');
    } else {
        out_.OutputFormat("D%d*", code);
    }
    lastD_ = code;
}

void SIMPLE_GERBER_BODY::MoveOrDraw(lPOINT p, int code) {
    if (lastD_ == 0) {
        SelectAndPlace(p);
    } else if (!Axes(p)) {
        lastD_ = code;
        return;
    }
    EndCode(code);
}

void SIMPLE_GERBER_BODY::PendingArcMode() {
    if (arcModePending_) {
        out_.OutputText("G75*");
        arcModePending_ = false;
    }
}

void SIMPLE_GERBER_BODY::Flash(lPOINT point) {
    const lPOINT p = Out(point);
    if (lastD_ == 0) {
        SelectAndPlace(p);
    } else {
        // A repeated flash at the same point writes no axes, but the D3 below still exposes it.
        Axes(p);
    }
    out_.OutputText("D3*");
    lastD_ = 3;
    ++counts_[kFlash];
}

void SIMPLE_GERBER_BODY::StraightDraw(const END_PTS& segment) {
    const lPOINT start = Out(segment.start);
    const lPOINT end = Out(segment.end);
    if (start == end) {
        return;
    }
    out_.OutputText("G1");
    // A segment may be drawn from either end, so one that touches the pen needs no move.
    if (end == pen_) {
        MoveOrDraw(start, 1);
    } else if (start == pen_) {
        MoveOrDraw(end, 1);
    } else {
        // With the pen at (0,0) in a new D10 region, (100,200) to (300,200) gives
        // "G1D10*X100Y200D2*X300D1*". A following segment to (300,500) starts at the pen and gives
        // "G1Y500*".
        MoveOrDraw(start, 2);
        MoveOrDraw(end, 1);
    }
    ++counts_[kStraight];
}

void SIMPLE_GERBER_BODY::Arc(const lARC& arc) {
    const lPOINT start = Out(arc.centre + arc.start);
    const lPOINT end = Out(arc.centre + arc.end);
    const lPOINT centre = Out(arc.centre);
    PendingArcMode();
    MoveOrDraw(start, 2);
    out_.OutputText("G2");
    Axes(end);
    out_.OutputFormat("I%dJ%dD1*", centre.x - start.x, centre.y - start.y);
    lastD_ = 1;
    ++counts_[kArc];
}

void SIMPLE_GERBER_BODY::Polygons(const lPOLYGROUP& group) {
    // Edge cleaning changes the polygons, so it works on a copy and the stored record keeps its
    // shape.
    GroupListPtr copy = CopyPolyGroupList(&group);
    copy->next = nullptr;
    CleanPolyGroupEdges(*copy, 1, kPolygonCleanTolerance);
    for (const lPOLY* poly = copy->polys; poly != nullptr; poly = poly->next) {
        // Skipping here, before G36, keeps an empty region out of the file and out of the count.
        if (lPOLY::IsDegenerate(poly)) {
            continue;
        }
        out_.OutputText("G36*");
        Contour(*poly);
        out_.OutputText("G37*");
        ++counts_[kRegionKind];
    }
}

void SIMPLE_GERBER_BODY::Contour(const lPOLY& poly) {
    VERTEX_ITER it{0, &poly, -1};
    while (it.Step()) {
        const lPOLY_EDGE edge = it.Edge();
        if (edge.IsArc()) {
            ArcEdge(edge);
        } else {
            StraightEdge(Out(edge.start), Out(edge.end));
        }
    }
}

// The edge's ends are relative to its centre, in travel order.
void SIMPLE_GERBER_BODY::ArcEdge(const lPOLY_EDGE& edge) {
    const lPOINT start = Out(edge.centre + edge.start);
    const lPOINT end = Out(edge.centre + edge.end);
    const lPOINT centre = Out(edge.centre);
    PendingArcMode();
    bool moved = true;
    if (lastD_ == 0) {
        SelectAndPlace(start);
    } else {
        moved = Axes(start);
    }
    // The move is closed only if a coordinate was written; an edge that starts at the pen
    // continues from there.
    if (moved) {
        EndCode(2);
    }
    // Unlike arc records, which are written as G2, a polygon edge carries its direction in a flag.
    out_.OutputText((edge.flags & EF_CCW) != 0 ? "G3" : "G2");
    Axes(end);
    out_.OutputFormat("I%dJ%dD1*", centre.x - start.x, centre.y - start.y);
    lastD_ = 1;
}

void SIMPLE_GERBER_BODY::StraightEdge(lPOINT start, lPOINT end) {
    if (start == end) {
        return;
    }
    out_.OutputText("G1");
    lPOINT target = end;
    if (end == pen_) {
        target = start;
    } else if (start != pen_) {
        MoveOrDraw(start, 2);
    }
    if (lastD_ == 0) {
        SelectAndPlace(target);
    } else {
        Axes(target);
    }
    EndCode(1);
}

// Both ends of the range are included; a last layer below the first gives an empty list.
std::vector<int> ActiveLayers() {
    std::vector<int> layers;
    const ACTION_CONTEXT& action = Board().action;
    for (int layer = action.firstActiveLayer; layer <= action.lastActiveLayer; ++layer) {
        layers.push_back(layer);
    }
    return layers;
}

bool WriteSimpleGerberBody(SIMPLE_GERBER_BODY& body, bool paintLevelsOnly, bool insideAreaOnly) {
    // Besides choosing regions, the filter resets the body's state for each one it accepts. It
    // must stay in scope until the walk ends.
    const ActionRegionFilterScope filter([&body, paintLevelsOnly](REGION* region) {
        if (paintLevelsOnly && IsRegionInScratchSublayer(region)) {
            return false;
        }
        // The region's dcode is a key into the table; the number written to the file comes from
        // the record.
        body.StartRegion(static_cast<std::int32_t>(BoardDCodes().Record(region->dcode).number));
        return true;
    });
    const auto record = [] { return Board().currentDbp.element; };
    // Each slot casts the current element to its own record type, so the order of the slots has to
    // follow the element kinds. ACT_KEEP leaves the elements in the database.
    const KIND_ACTION_TABLE table{
        [&] {
            body.Flash(static_cast<const FLASH_RECORD*>(record())->point);
            return ACT_KEEP;
        },
        [&] {
            body.StraightDraw(static_cast<const STRAIGHT_RECORD*>(record())->segment);
            return ACT_KEEP;
        },
        [&] {
            body.Arc(static_cast<const ARC_RECORD*>(record())->arc);
            return ACT_KEEP;
        },
        [&] {
            body.Polygons(static_cast<const REGION_RECORD*>(record())->group);
            return ACT_KEEP;
        },
        nullptr,
        nullptr,
    };
    return ForEachActiveLayer(table, {.areaFilter = insideAreaOnly});
}

} // namespace

bool WriteSimpleGerberFile(Job& job, const std::string& path, const SIMPLE_GERBER_OPTIONS& options,
                           KindCounts& counts) {
    // The board, D-code and layer calls below take no job argument, so the job has to be current
    // first.
    const CurrentJobScope jobScope(job);
    GERBER_FORMAT format = SimpleGerberFormat();
    counts = KindCounts{};
    // A quiet run covers the current layer alone and asks no overwrite question; otherwise the
    // active range is computed.
    if (options.quiet) {
        ACTION_CONTEXT& action = job.board.action;
        action.firstActiveLayer = action.lastActiveLayer = CurrentLayer();
    } else {
        ComputeActiveLayerRange();
    }
    EXPORT_RUN run;
    run.SetOverwriteConfirmed(options.quiet);
    EXPORT_FILE file;
    if (!file.OpenExportFile(run, path, format.coding)) {
        return false;
    }
    if (!options.quiet) {
        WorkingStatus("Writing to '%s'", path);
    }
    GERBER_WRITER writer(job, format, file.Channel());
    if (options.withHeader) {
        writer.WriteFormatStatements();
        writer.WriteApertureList(ActiveLayers());
    }
    OUTPUT_FORMAT& numbers = writer.Formatter();
    // The body reads this formatter by reference, so the origin must be set before the first
    // element is transformed.
    numbers.SetOrigin(options.origin);
    SIMPLE_GERBER_BODY body(file.Channel(), numbers, counts);
    // Elements are counted as they are written, so after a failure counts may hold a partial
    // tally.
    if (!WriteSimpleGerberBody(body, options.paintLevelsOnly, options.insideAreaOnly)) {
        return false;
    }
    // The end code must be in the channel before the file is finished, and success is reported
    // only after that.
    file.Channel().OutputText("M02*\r\n");
    if (!file.FinishExportFile()) {
        return false;
    }
    if (!options.quiet) {
        InfoBox("%s written to '%s'", FormatElementCounts(counts), path);
    }
    return true;
}

} // namespace kv
