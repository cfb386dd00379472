#pragma once

#include "board/walks/action_loop.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kv {

// Where a point snaps to (the view's nearest grid point, a padmaster flash).
using SnapFunction = std::function<lPOINT(lPOINT)>;

// How far a snap may move a point on either axis; 0 has no limit.
struct SNAP_LIMIT {
    SnapFunction snap;
    std::int32_t tolerance = 0;
};

// The point takes its snapped place when that is a valid coordinate pair,
// differs from it and lies within the tolerance.
bool SnapPoint(const SNAP_LIMIT& limit, lPOINT& point);
// Both ends snapped. Ends that would meet leave the segment alone when only
// one moved; when both moved onto one point only a takes it. True when the
// segment changed.
bool SnapSegment(const SNAP_LIMIT& limit, lPOINT& a, lPOINT& b);

// The element callbacks of a snap over the action loop: flashes, and with
// traces straight draws and arcs, changed in place and counted; with a
// D-code only the elements of that D-code index. Arcs keep their shape (the
// radius scaled with the chord), full circles move whole, and an arc whose
// ends snap onto one point is deleted.
class ELEMENT_SNAP {
public:
    explicit ELEMENT_SNAP(const SNAP_LIMIT& limit, std::optional<std::uint32_t> onlyDCode = {});

    KIND_ACTION_TABLE Table(bool traces);
    int Changed() const { return changed_; }

private:
    ACT_V Counted(ACT_V verdict);
    bool Passes() const;
    ACT_V Flash();
    ACT_V Straight();
    ACT_V Arc();

    const SNAP_LIMIT& limit_;
    std::optional<std::uint32_t> onlyDCode_;
    int changed_ = 0;
};

// Every point of the selected elements of the used layers snapped, in one
// undo step taken back whole on a failure; the snapped elements become the
// selection and "... snapped to grid=<gridText>" is shown. True when the walk
// succeeded.
bool SnapSelectionToGrid(const SNAP_LIMIT& limit, const std::string& gridText);

} // namespace kv
