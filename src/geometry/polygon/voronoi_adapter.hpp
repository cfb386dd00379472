#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace kv {

class iOFFSETS_TO_POLYGONS;

// A failure inside the Voronoi kit. The computation is abandoned and the kit's
// data freed; the text starts "Voronoi kit error: ".
class VORONOI_KIT_ERROR : public std::runtime_error {
public:
    explicit VORONOI_KIT_ERROR(const std::string& what);
};

// One straight piece of the medial axis in the frame that UnscaleWmatPoint
// undoes.
using WMAT_SEGMENT_CALLBACK = std::function<void(double x1, double y1, double x2, double y2)>;

// Voronoi diagram, offset curves, medial axis and inscribed circle of one
// polygon boundary made of segments and arcs (board units, doubles). One object
// per computation; operations in the order reset, store, compute the diagram,
// then offsets or medial axis or circle, free.
class VORONOI_KIT {
public:
    VORONOI_KIT();
    ~VORONOI_KIT();
    VORONOI_KIT(const VORONOI_KIT&) = delete;
    VORONOI_KIT& operator=(const VORONOI_KIT&) = delete;

    void ResetData();
    void StoreSegment(double x1, double y1, double x2, double y2);
    // direction +1 counter-clockwise, -1 clockwise, from (x1, y1) to (x2, y2).
    void StoreArc(double x1, double y1, double x2, double y2, double cx, double cy, int direction);
    void ComputeVD();
    // Offset curves at the distance on the chosen side of the directed input
    // boundary (left is the inside of a counter-clockwise boundary).
    void ComputeOffsets(double distance, bool leftSide, bool rightSide);
    void WalkOffsets(iOFFSETS_TO_POLYGONS& receiver) const;
    void ComputeWMAT(double firstThreshold, double secondThreshold);
    // The medial axis in board units; WMAT_COMPUTATION hands it on in its frame.
    void WalkWMAT(const WMAT_SEGMENT_CALLBACK& callback) const;
    // The inside point of largest clearance of the diagram, in board units.
    void ComputeMIC(double& x, double& y, double& radius) const;
    // The same point straight from the stored input, in place of ComputeVD and
    // ComputeMIC: a long boundary's diagram is built only of the pieces within
    // reach of its widest places.
    void ComputeMICNearWidest(double& x, double& y, double& radius);
    void FreeData();

    struct DATA;

private:
    std::unique_ptr<DATA> data_;
};

} // namespace kv
