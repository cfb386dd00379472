#pragma once

#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <vector>

namespace kv {
namespace QXT {
struct ComponentInfo;
}
} // namespace kv

namespace kv::view {

// The look of the components of one package, turn and mirror below the
// detail size: their outline's pixels about the centre pixel, rows of
// rowBytes (the first pixel the high bit) from (left, top) of it. Nothing
// kept for those drawn by themselves (at the detail size, or larger than
// the window).
struct COMPONENT_STAMP {
    // The extent about the centre, kept from the first component asked.
    bool measured = false;
    lRECT extent{0, 0, 0, 0};
    // The extent spans three pixels or more either way, so a component of
    // this look never lies within 2 x 2 pixels.
    bool wide = false;
    bool made = false;
    bool stamped = false;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t rowBytes = 0;
    std::vector<std::uint8_t> rows;
};

// The placement moves a package's points by the centre only after mirroring
// and turning them, so components alike but for their centre look alike and
// share one stamp, kept for one render (or one rasteriser) at one scale.
class COMPONENT_STAMPS {
public:
    // The component's stamp, not made the first time; what is kept is
    // dropped first when the scale or the body's fill differ from the last
    // call's. Null for a turn that is not a number and for a package id
    // beyond any list's. The stamp stays where it is until the next call.
    COMPONENT_STAMP* For(const QXT::ComponentInfo& component, double scale, bool fillBody);
    void Clear();

private:
    struct LOOK {
        double ccwDegrees;
        bool mirrorX;
        COMPONENT_STAMP stamp;
    };
    // By package id: a package has a few looks.
    std::vector<std::vector<LOOK>> looks_;
    double scale_ = 0;
    bool fillBody_ = false;
};

} // namespace kv::view
