/*
 * Moves points by a mirror, a rotation and an offset, and builds such placements from text or from
 * two others. SetRotation brings the angle into range and fills sine and cosine only when it is no
 * right angle. The rotate methods choose their branch by the same test, so an angle written
 * directly into the field would be turned with stale factors. Right angles only swap and negate
 * coordinates.
 */
#include "io/placement/placement_xfm.hpp"

#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/rotations.hpp"

#include <cmath>
#include <cstdint>

namespace kv {

namespace {

// 0..3 for a right angle, -1 for any other.
int QuarterTurns(double angle) {
    // Unturned is by far the most common: no division per point for it.
    if (angle == 0) {
        return 0;
    }
    // The angle must already lie in [0, 360): 270 gives 3 and 45 gives 0.5, hence -1, but 360
    // would give 4 and end in the default branches without its sine and cosine.
    const double quarters = angle / 90.0;
    return quarters == std::floor(quarters) ? static_cast<int>(quarters) : -1;
}

double NormalizedAngle(double degrees) {
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0) {
        angle += 360.0;
    }
    // Adding 360 to a tiny negative remainder such as -1e-20 rounds to exactly 360, which has to
    // become 0 to stay in range.
    return angle >= 360.0 ? 0.0 : angle;
}

std::int32_t Negated(std::int32_t v) {
    // Widened first, since negating the lowest 32-bit value would overflow; that value comes back
    // unchanged.
    return static_cast<std::int32_t>(-std::int64_t{v});
}

// The next comma-separated field of rest, trimmed; rest moves past it.
std::string_view NextField(std::string_view& rest) {
    const std::size_t comma = rest.find(',');
    const std::string_view field = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    return TrimSpace(field);
}

} // namespace

void PLACEMENT_XFM::SetMirror(int mirrorX, int mirrorY) {
    const auto apply = [this](int flag, std::uint32_t bit) {
        if (flag > 0) {
            mirror |= bit;
        } else if (flag == 0) {
            mirror &= ~bit;
        }
    };
    apply(mirrorX, kMirrorX);
    apply(mirrorY, kMirrorY);
}

void PLACEMENT_XFM::SetRotation(double degrees) {
    angle = NormalizedAngle(degrees);
    if (QuarterTurns(angle) < 0) {
        sine = std::sin(angle * kRadiansPerDegree);
        cosine = std::cos(angle * kRadiansPerDegree);
    }
}

lPOINT PLACEMENT_XFM::MirrorPoint(lPOINT p) const {
    return {(mirror & kMirrorX) != 0 ? Negated(p.x) : p.x,
            (mirror & kMirrorY) != 0 ? Negated(p.y) : p.y};
}

DPOINT PLACEMENT_XFM::MirrorPointD(DPOINT p) const {
    return {(mirror & kMirrorX) != 0 ? -p.x : p.x, (mirror & kMirrorY) != 0 ? -p.y : p.y};
}

lPOINT PLACEMENT_XFM::RotatePoint(lPOINT p) const {
    switch (QuarterTurns(angle)) {
    case 0:
        return p;
    case 1:
        return {Negated(p.y), p.x};
    case 2:
        return {Negated(p.x), Negated(p.y)};
    case 3:
        return {p.y, Negated(p.x)};
    default:
        return RoundPoint(RotatePointD({static_cast<double>(p.x), static_cast<double>(p.y)}));
    }
}

DPOINT PLACEMENT_XFM::RotatePointD(DPOINT p) const {
    switch (QuarterTurns(angle)) {
    case 0:
        return p;
    case 1:
        return {-p.y, p.x};
    case 2:
        return {-p.x, -p.y};
    case 3:
        return {p.y, -p.x};
    default:
        return {p.x * cosine - p.y * sine, p.x * sine + p.y * cosine};
    }
}

lPOINT PLACEMENT_XFM::Apply(lPOINT p) const {
    const lPOINT turned = RotatePoint(MirrorPoint(p));
    return {static_cast<std::int32_t>(std::int64_t{turned.x} + dx),
            static_cast<std::int32_t>(std::int64_t{turned.y} + dy)};
}

PLACEMENT_XFM PLACEMENT_XFM::Parse(std::string_view text) {
    PLACEMENT_XFM xfm;
    std::string_view rest = text;
    // Each field is read in a statement of its own: NextField moves rest, and the order in which
    // call arguments are evaluated is not fixed.
    const int mirrorX = LeadingInt(NextField(rest));
    const int mirrorY = LeadingInt(NextField(rest));
    xfm.SetMirror(mirrorX, mirrorY);
    xfm.SetRotation(LeadingDouble(NextField(rest)));
    xfm.dx = LeadingInt(NextField(rest));
    xfm.dy = LeadingInt(NextField(rest));
    return xfm;
}

PLACEMENT_XFM PLACEMENT_XFM::Compose(const PLACEMENT_XFM& current) const {
    PLACEMENT_XFM result;
    result.mirror = mirror ^ current.mirror;
    // With this angle 30 and current at 90, the result is 120, or 60 when current mirrors one
    // axis. Mirroring both axes equals a half turn, which does not reverse the turn.
    result.SetRotation(current.angle + (current.MirrorsOneAxis() ? -angle : angle));
    // This offset is a point in current's input, so current mirrors, turns and moves it like any
    // other.
    const lPOINT offset = current.Apply({dx, dy});
    result.dx = offset.x;
    result.dy = offset.y;
    return result;
}

} // namespace kv
