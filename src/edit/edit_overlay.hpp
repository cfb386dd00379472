#pragma once

#include "board/store/board_database.hpp"
#include "edit/traces/chamfer_edit.hpp"
#include "edit/traces/group_moves.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/group_trees.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// Where the edit overlay draws: the view's XOR writers, in database units.
// Drawing anything twice removes it again.
class EDIT_OVERLAY_PAINTER {
public:
    virtual ~EDIT_OVERLAY_PAINTER() = default;
    virtual void XorLine(lPOINT from, lPOINT to) = 0;
    // The measuring label of the vector, which the status bar shows too,
    // with the second text above it.
    virtual void XorDistanceLabel(lPOINT from, lPOINT to, const std::string& secondText) = 0;
    // Each group of the list as one path with true arcs, outlined or filled.
    virtual void XorPolyGroups(const lPOLYGROUP* list, bool fill) = 0;
    // The polygon's edges with true arcs; an open one without its closing edge.
    virtual void XorPath(const lPOLY& path) = 0;
};

// The overlay flag bits; they keep their values.
enum EditOverlayFlag : std::uint8_t {
    kOverlayPolar = 0x02,
    kOverlayMeasuring = 0x04,
};

// The edit mode; the resting modes are Idle and Ready.
enum EditMode : std::int32_t {
    kEditIdle = 0,
    kEditReady = 1,
    kEditInsertTrace = 4,
    kEditInsertOrthoTrace = 5,
    kEditInsertTracePair = 6,
    kEditInsertElbow = 7,
    kEditInsertElbow90 = 8,
    kEditInsertArrow = 9,
    kEditInsertOutlineRect = 10,
    kEditInsertRectPolygon = 11,
    kEditInsertRoundPolygon = 12,
    kEditInsertEdgePolygon = 13,
    kEditInsertCircle = 14,
    kEditInsertArc3Point = 15,
    kEditInsertArcChordTangent = 16,
    kEditInsertArcChordPoint = 17,
    kEditInsertArcCenter = 18,
    kEditArcChord = 19,
    kEditStretchTrace = 20,
    kEditStretchTraceOrtho = 21,
    kEditMoveArcEnd = 22,
    kEditDragChamfer = 25,
    kEditMoveParallel = 29,
    kEditMoveChamferGroup = 31,
    kEditMoveTracePair = 32,
    kEditStretchVertex = 33,
    kEditMoveKeepJunctions = 34,
    kEditMidpoint = 36,
    kEditMoveLayerByPick = 37,
    kEditDraggedOutline = 38,
    kEditBreakByLine = 39,
    kEditCheckPointBox = 40,
};

// The direction of the vector in degrees, as the labels show it.
std::string VectorAngleText(lPOINT vector);
// A rectangle's size as the polygon rectangle tool shows it: the lengths of
// its first and second sides as a point with " X " between them and, for a
// turned one, the direction of its first side; empty without corners.
std::string RectSizeText(const std::vector<lPOINT>& corners, bool turned);

// The crosshair taken from the anchor to the nearest of the horizontal,
// vertical and diagonal directions (the borders at 22.5 and 67.5 degrees);
// a diagonal keeps the smaller of the two extents.
lPOINT OrthoSnap(lPOINT anchor, lPOINT crosshair);
// A trace's end being dragged, freely or orthogonally.
bool IsStretchMode(EditMode mode);
// The corner of a 90-degree pair from a to p: (a.x, p.y) when the pair runs
// vertically first, else (p.x, a.y).
lPOINT PairCorner(lPOINT a, lPOINT p, bool verticalFirst);

// The overlay of the view's editing tools: the relative origin,
// the polar read-out and the distance measurement, drawn over the view in XOR.
// Every change is erase, change, draw, so what is on the screen always matches
// the state. The crosshair comes with every call: the overlay never reads the
// view. UI thread only.
class EDIT_OVERLAY {
public:
    // Null draws nothing; the state still changes.
    void SetPainter(EDIT_OVERLAY_PAINTER* painter);

    // The view was painted afresh: nothing of the overlay is on it any more.
    void RedrawAfterPaint();
    // The crosshair moved: the rubber lines follow it.
    void Redraw(lPOINT crosshair);
    // The tool ended or was cancelled: the measurement, the mode and the
    // highlight go; the polar read-out stays.
    void End();

    // A two-click mode of the view's tools (Midpoint, MoveLayerByPick): the
    // rubber line runs from the anchor to the crosshair, Midpoint's with its
    // distance label. The view reads the anchor at the second click.
    void StartTwoClickMode(EditMode mode, lPOINT anchor);
    lPOINT Anchor() const { return anchor_; }

    // An insertion tool was chosen and waits for its first click.
    void SetReady();
    // A click of a trace insertion tool (modes 4 to 6) at the point. The first
    // starts the chain there; each later one hands back the path to insert
    // from the anchor (A-P, A to P snapped, or A-K-P) and goes on from its
    // end; a click at the anchor ends the chain (Ready) and hands back none.
    // The rubber band shows the path to the crosshair meanwhile.
    std::vector<lPOINT> TraceClick(EditMode mode, lPOINT point);
    // A click of a two-point tool (the arrow, modes 10 to 12 and 14, the cut
    // line 39): the first sets the anchor (the arrow's head, a corner, the
    // centre of a circle or the line's start), the second hands back the
    // anchor and its point (a rectangle its four corners, none when it has
    // no area) and waits for the next shape; a second click at the anchor
    // ends the shape and hands back nothing. A rectangle started with three
    // clicks takes its first edge from the second click and its height
    // across that edge from the third. The rubber band shows the line, the
    // rectangle or the circle to the crosshair meanwhile.
    std::optional<std::vector<lPOINT>> ShapeClick(EditMode mode, lPOINT point,
                                                  bool threeClicks = false);
    // A click of an arc tool (modes 15 to 18): the first starts the chord
    // (mode 19), the second ends it, the third hands back the arc the rubber
    // band shows (none when it has no centre) and the tool waits for the next
    // chord. A click at the chord's start ends the chord and hands back none.
    std::optional<lARC> ArcClick(EditMode mode, lPOINT point);
    // Counter-clockwise arcs for the arc tools (cleared at start).
    void SetCounterClockwiseArcs(bool on);
    bool CounterClockwiseArcs() const { return ccwArcs_; }
    // An elbow tool picked the straight trace at the point: the rubber band
    // shows the trace bent to the crosshair. The overlay keeps a copy of the
    // picked record.
    void StartElbow(EditMode mode, const ELEMENT_REC& trace, lPOINT point);
    const ELEMENT_REC& PickedTrace() const { return picked_; }
    // The elbow's second click: the path that replaces the picked trace
    // (ElbowPath); the tool waits for the next pick.
    std::vector<lPOINT> ElbowClick(lPOINT point);
    // A chamfer tool set up its edit on the picked trace and the straight
    // traces of its layer (whose indices the edit's rails are): the rubber
    // band shows the rails and the chamfer through the crosshair.
    void StartChamfer(std::unique_ptr<CHAMFER_EDIT> edit, ELEMENT_REC picked,
                      std::vector<ELEMENT_REC> traces, bool newChamfer, lPOINT point);
    // The chamfer's second click: the chamfer where the rubber band shows it
    // replaces the old one in one edit step, and the tool waits for the next
    // pick. False when nothing was committed.
    bool ChamferClick(lPOINT point);
    // A group move picked its straight trace and found the traces joined to
    // it among the layer's (the group's indices): the rubber band shows them
    // moved by the crosshair's displacement from the pick.
    void StartGroupMove(GroupMove move, ELEMENT_REC picked, std::vector<ELEMENT_REC> traces,
                        const MOVE_GROUP& group, lPOINT pick);
    // The move's second click: the moved traces replace the group in one
    // edit step. False when nothing was committed.
    bool GroupMoveClick(lPOINT point);
    // A stretch tool picked the straight trace by its end nearer the pick:
    // the rubber band runs from its other end, which stays, to the
    // crosshair.
    // Orthogonally, the dragged end keeps to the horizontal, vertical and
    // diagonal directions from the end that stays.
    void StartStretch(const ELEMENT_REC& trace, lPOINT pick, bool orthogonal);
    // The stretch's second click: the trace from the end that stays to the
    // point; the tool waits for the next pick.
    END_PTS StretchClick(lPOINT point);
    // A stretch tool picked an arc: its end nearer the pick follows the
    // crosshair, the arc turned and scaled about its other end.
    void StartArcEndMove(const ELEMENT_REC& arc, lPOINT pick);
    // The arc's second click: the arc with its end moved (none when the
    // move leaves the valid range); the tool waits for the next pick.
    std::optional<lARC> ArcEndClick(lPOINT point);
    // A click of the edge polygon tool (13): a click away from the last
    // vertex enters the edge to it; a click on it closes the polygon when at
    // least two edges were entered (their vertices handed back, the tool at
    // rest), else only clears the edges.
    std::optional<std::vector<lPOINT>> EdgePolygonClick(lPOINT point);
    // The entered vertex nearest the crosshair among those inside the window
    // (the first of equally near ones); none outside the edge polygon tool,
    // before its first edge or without a vertex in the window.
    std::optional<lPOINT> NearestEnteredVertex(lPOINT crosshair, const lRECT& window) const;

    // A script's brush outline, round or square, of the width (database
    // units) follows the crosshair until the overlay ends; a width of 0
    // shows nothing.
    void ShowDraggedOutline(bool round, std::int32_t width, lPOINT crosshair);

    // Shift in the pair mode: the corner goes to the other side. False in
    // any other mode.
    bool TogglePairOrder();
    // The outline drawn where it lies (an element a tool picked); null takes
    // it away.
    void SetHighlight(GroupListPtr outline);
    bool HasHighlight() const { return highlight_ != nullptr; }

    // The relative origin becomes the crosshair (the polar read-out's start
    // too while polar); says so in the status bar.
    void SetRelativeOrigin(lPOINT crosshair);
    // Coordinates shown relative to the relative origin, or absolute.
    void SetRelativeInUse(bool on);
    // Absolute coordinates again, the relative origin back at (0, 0).
    void ClearRelativeOrigin();
    // The job was scaled (a unit or resolution change): the overlay's points
    // follow, undrawn and drawn again.
    void Rescale(double factor);
    void SetPolarDisplay(bool on, lPOINT crosshair);
    // Whether distances are measured from the edges of elements: from an
    // outline's point nearest the crosshair instead of a clicked point.
    void SetMeasureFromEdges(bool on);
    bool MeasureFromEdges() const { return fromEdges_; }
    // On with an outline: the distance is measured from its nearest point;
    // on without one while measuring from edges: from the outlines of the
    // selected elements (error 36 and no measurement when none has one); on
    // otherwise: from the point. Off: no measurement. False when refused.
    bool SetMeasureReference(bool on, lPOINT point, GroupListPtr outline = nullptr);
    // The measuring tool's click: the first starts a measurement at the point,
    // the second holds it there (the label and the status bar show the
    // distance), the next starts a new one.
    void MeasuringClick(lPOINT point);

    // The position bar's first (0) or second (1) value: the measured vector,
    // the polar distance and angle, or the crosshair (relative to the
    // relative origin when that is in use) in the display units.
    std::string PositionText(int which, lPOINT crosshair) const;
    // The vector the position bar shows while measuring or polar.
    lPOINT CurrentVector(lPOINT crosshair) const;

    std::uint8_t Flags() const { return flags_; }
    EditMode Mode() const { return mode_; }
    lPOINT RelativeOrigin() const { return relativeOrigin_; }
    bool RelativeOriginInUse() const { return relativeInUse_; }
    lPOINT MeasureReference() const { return measureFrom_; }
    bool MeasuresFromOutline() const { return !referenceOutlines_.empty(); }
    bool MeasurementHeld() const { return measureHeld_; }
    // The vector the measuring tool's second click held; none otherwise.
    std::optional<lPOINT> HeldMeasurement() const;

private:
    bool HasDrawing() const;
    void Erase();
    void Draw();
    // Puts the reference on the reference outlines' point nearest the
    // measured point.
    void FollowReferenceOutlines();
    void DrawHighlight();
    // The path of the trace insertion mode from the anchor to the cursor.
    std::vector<lPOINT> PendingPath() const;
    lPOINT StretchedEnd(lPOINT cursor) const;
    std::optional<lARC> ArcWithEndAt(lPOINT cursor) const;
    // The rectangle of a box mode to the cursor; empty without area.
    std::vector<lPOINT> PendingCorners() const;
    void DrawClosedPath(const std::vector<lPOINT>& corners);
    void DrawArcMode();
    void DrawChamfer();
    void DrawDraggedOutline();
    std::vector<END_PTS> MovedGroupAt(lPOINT cursor) const;

    EDIT_OVERLAY_PAINTER* painter_ = nullptr;
    bool drawn_ = false;
    EditMode mode_ = kEditIdle;
    std::uint8_t flags_ = 0;
    lPOINT cursor_{};
    lPOINT relativeOrigin_{};
    bool relativeInUse_ = false;
    lPOINT polarFrom_{};
    lPOINT measureFrom_{};
    lPOINT measureTo_{};
    bool measureHeld_ = false;
    bool fromEdges_ = false;
    std::vector<std::unique_ptr<pkPOLY_D>> referenceOutlines_;
    lPOINT anchor_{};
    bool pairVerticalFirst_ = false;
    GroupListPtr highlight_;
    // A box mode entered with three clicks, and its first edge once given.
    bool threeClicks_ = false;
    std::optional<END_PTS> frameEdge_;
    // The arc tool the chord is for, and the chord once given.
    EditMode arcMode_ = kEditIdle;
    END_PTS chord_{};
    bool ccwArcs_ = false;
    // The trace an elbow tool bends, or the arc whose end moves (its end,
    // not its start, when arcEndMoves_).
    ELEMENT_REC picked_;
    bool arcEndMoves_ = false;
    // The chamfer being dragged, the traces its rails index, and whether the
    // picked trace is a chamfer to replace.
    std::unique_ptr<CHAMFER_EDIT> chamfer_;
    std::vector<ELEMENT_REC> chamferTraces_;
    bool newChamfer_ = false;
    // The group a move takes, among chamferTraces_.
    MOVE_GROUP moveGroup_;
    // The edges entered in the edge polygon mode, each from the previous end.
    std::vector<END_PTS> edges_;
    // The dragged outline's brush.
    bool draggedRound_ = true;
    std::int32_t draggedWidth_ = 0;
};

EDIT_OVERLAY& TheEditOverlay();

} // namespace kv
