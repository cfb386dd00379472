#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace kv {

// Traces meeting at less than this angle (radians, 1 degree) make no corner.
inline constexpr double kLeastCornerAngle = 0.017453292519943295;

// The trace is more than a point and meets the line at more than
// kLeastCornerAngle.
bool MakesCorner(const END_PTS& t, const dLINE& line);

// What a chamfer tool does with the trace it picked.
enum class ChamferAction : std::uint8_t {
    // The picked straight trace and the one meeting it at its nearer end
    // get a new chamfer across their corner.
    kNew,
    // The picked trace is a chamfer, dragged along its two rails.
    kDrag,
    // The picked chamfer goes, its rails extended to their corner.
    kDelete,
};

// The path a chamfer edit gives: rail A from its far end to p1, the chamfer
// p1-p2 (an arc when arc is set; nothing when p1 is p2), rail B from p2 to
// its far end.
struct CHAMFER_POINTS {
    lPOINT farA;
    lPOINT p1;
    lPOINT p2;
    lPOINT farB;
    std::optional<lARC> arc;
};

class CHAMFER_EDIT;

// A chamfer edit set up, or why it cannot be.
struct CHAMFER_START {
    std::unique_ptr<CHAMFER_EDIT> edit;
    std::string refusal;
};

// The geometry of dragging, inserting and deleting the chamfer at the
// corner where two straight traces (the rails) meet, on copies of the
// traces: V is where the rails' lines cross, a rail's far end is its end away
// from the corner. UI thread only; one edit at a time.
class CHAMFER_EDIT {
public:
    // From the picked trace (its ends; an arc chamfer by its chord) and the
    // straight traces of its layer, the picked one among them or not. A new
    // chamfer's rails are the picked trace (rail B) and the first trace with
    // an end on its end nearer to the pick; an existing chamfer's rails the
    // first traces with an end on its start (A) and on its end (B), each
    // meeting it at more than kLeastCornerAngle. The refusals: "This point
    // does not connect two straight traces" (no rail, or only one), "Cannot
    // remove - rails are parallel", "This arc is not a chamfer".
    static CHAMFER_START Start(ChamferAction action, const END_PTS& picked, bool pickedIsArc,
                               std::span<const END_PTS> traces, lPOINT pick, bool arcChamfer);

    // The path with the chamfer through the cursor: a straight chamfer
    // parallel to itself, an arc tangent to both rails through it; both ends
    // must stay on their rails, else the last cursor that kept them there
    // counts; none before the first.
    std::optional<CHAMFER_POINTS> PointsFor(lPOINT cursor);
    // The rails extended to V, without a chamfer.
    CHAMFER_POINTS Deleted() const;
    // A new chamfer's arc of the radius tangent to both rails; none when the
    // rails are too short for it or nearly folded back.
    std::optional<CHAMFER_POINTS> RadiusArc(std::int32_t radius) const;

    // Indices into the traces given to Start; -1 for none.
    std::int32_t RailA() const { return railA_; }
    std::int32_t RailB() const { return railB_; }
    bool IsArc() const { return arc_; }
    lPOINT Vertex() const { return v_; }

private:
    struct RAIL {
        // The far end and the inner end, which starts at V.
        lPOINT far{};
        lPOINT inner{};
        // The original far end, which a rail made unbounded keeps for the commit.
        lPOINT keptFar{};
        dLINE line{};
    };

    CHAMFER_EDIT() = default;
    // Rail lines, V, the chamfer line and, for an arc, the frame.
    std::string SetUp(ChamferAction action, const END_PTS& chamfer);
    void BuildCornerFrame();
    std::optional<CHAMFER_POINTS> StraightPoints(lPOINT cursor) const;
    std::optional<CHAMFER_POINTS> ArcPoints(lPOINT cursor) const;
    std::optional<CHAMFER_POINTS> PointsThrough(lPOINT cursor) const;
    CHAMFER_POINTS Path(lPOINT p1, lPOINT p2) const;

    bool arc_ = false;
    std::int32_t railA_ = -1;
    std::int32_t railB_ = -1;
    RAIL a_;
    RAIL b_;
    lPOINT v_ = kNoPoint;
    dLINE chamferLine_{};
    // The bisector into the corner: the frame's +y axis through V.
    double bisectorAngle_ = 0;
    double k_ = 2.0;
    lPOINT lastValid_ = kNoPoint;
};

} // namespace kv
