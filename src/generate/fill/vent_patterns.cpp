/*
 * Works out the geometry of the vent patterns: the pitches, the places of flashes along a span,
 * and the stretches of a scan line that a starburst keeps free. VentPitches comes first, as its
 * results reach the lattice code through FILL_STATE, which also supplies phases, pen and
 * destination layer. Results leave through state.storeFlash or as obstacle crossings appended to
 * state.crossings.
 */
#include "generate/fill/vent_patterns.hpp"

#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <numbers>

namespace kv::polyfill {

namespace {

// Rounds towards minus infinity where plain division cuts towards zero: -7 by 2 gives -4, not -3.
// This keeps lattice spacing even across the origin. b must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void AddInterval(FILL_STATE& state, std::int64_t from, std::int64_t to, std::int32_t& id) {
    // Inside the line's sentinels, which hold INT_MIN and INT_MAX.
    const auto clamp = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT_MIN + 1, INT_MAX - 1));
    };
    // An empty interval adds nothing and uses no id; a single point is kept.
    if (from > to) {
        return;
    }
    state.crossings.push_back({clamp(from), id, kCrossingObstacleBegins});
    state.crossings.push_back({clamp(to), id, kCrossingObstacleEnds});
    ++id;
}

} // namespace

std::string_view VentKindName(VENT_KIND kind) {
    static constexpr std::array<std::string_view, kVentKindCount> kNames{
        "Pads", "Positive VPI", "Negative VPI", "Starburst", "Solid", "Hatched", "Crosshatched"};
    return kNames[static_cast<std::size_t>(kind)];
}

bool IsLatticePattern(std::uint8_t kind) {
    return kind == static_cast<std::uint8_t>(VENT_KIND::Pads) ||
           kind == static_cast<std::uint8_t>(VENT_KIND::PositiveVPI);
}

VENT_PITCHES VentPitches(VENT_KIND kind, std::int32_t gap, std::int32_t size, std::int32_t pen,
                         bool stagger) {
    const std::int64_t d = pen;
    VENT_PITCHES p{gap, gap};
    switch (kind) {
    case VENT_KIND::Pads: {
        const std::int64_t start = size / 2 + std::int64_t{gap};
        // With size and pen 20 and gap 10, start is 20: the square lattice gets 40 both ways, the
        // staggered one 60 along and 30 between.
        if (stagger) {
            const std::int64_t h = (d + 1) / 2;
            p = {2 * (start + h), start + h};
        } else {
            p = {start + d, start + d};
        }
        break;
    }
    case VENT_KIND::PositiveVPI:
        // The factor makes the gap hold at right angles between slanted sides: size 20 and gap 10
        // give 17 between and 34 along, which puts facing sides about 9.9 apart.
        p.between = (std::llround(static_cast<double>(gap) * std::numbers::sqrt2) + d) / 2;
        p.along = 2 * p.between;
        break;
    case VENT_KIND::NegativeVPI:
        p.between = (std::llround(static_cast<double>(d) * std::numbers::sqrt2) + gap) / 2;
        break;
    case VENT_KIND::Starburst:
    case VENT_KIND::Solid: {
        const std::int64_t mil = MilsToDbUnits(1);
        // Taking a mil off a pen of exactly one mil would leave no pitch.
        p.between = d > mil ? d - mil : d;
        break;
    }
    case VENT_KIND::Hatched:
    case VENT_KIND::Crosshatched:
        p.between = std::int64_t{gap} + d;
        break;
    }
    return p;
}

std::int32_t FirstLatticeRow(std::int32_t y, std::int32_t origin, std::int32_t pitch) {
    // Swapped operands and the negation turn the floor into a ceiling: with origin 0 and pitch 10,
    // y 25 gives 30 and y -25 gives -20.
    const std::int64_t rows = -FloorDiv(std::int64_t{origin} - y, pitch);
    return SaturateToInt32(origin + rows * pitch);
}

void StoreLatticeFlashes(const FILL_STATE& state, std::int32_t y, std::int32_t x1,
                         std::int32_t x2) {
    const std::int64_t px = state.pitch1;
    const std::int64_t x0 = state.phase1;
    std::int64_t x = x0 - FloorDiv(x0 - x1, px) * px;
    bool shifted = (state.destinationLayer & 1) != 0;
    // On an odd layer an odd row shifts back, so the two shifts cancel.
    if (state.stagger && (FloorDiv(std::int64_t{y} - state.phase2, state.pitch2) & 1) != 0) {
        shifted = !shifted;
    }
    if (shifted) {
        x -= px / 2;
        // The half step back can fall before the span: with x1 27 and pitch 10, 30 goes to 25 and
        // then to 35.
        if (x < x1) {
            x += px;
        }
    }
    for (; x <= x2; x += px) {
        state.storeFlash({static_cast<std::int32_t>(x), y}, state.penDCode);
    }
}

int StarburstRayCount(double angle) {
    // 15 degrees gives 6 rays; 30 gives 3, cut to 2.
    return RoundToInt(90.0 / angle) & ~1;
}

STARBURST::STARBURST(const FILL_STATE& state, const lRECT& box)
    : centre_{static_cast<std::int32_t>((std::int64_t{box.minx} + box.maxx) / 2),
              static_cast<std::int32_t>((std::int64_t{box.miny} + box.maxy) / 2)},
      oddLayer_((state.destinationLayer & 1) != 0) {
    const int n = StarburstRayCount(state.starburstAngle);
    const double band = static_cast<double>(state.penRadius) + state.polygonClearance;
    for (int i = 0; i < n; ++i) {
        // Measured from the vertical. The half step keeps rays off 90 degrees, where the tangent
        // has no value: two rays stand at 22.5 and 67.5.
        const double a = (i + 0.5) * (std::numbers::pi / 2) / n;
        tangents_.push_back(std::tan(a));
        // The band's half width along the scan line: 10 across the ray at 67.5 degrees becomes 26.
        halfWidths_.push_back(RoundToInt(band / std::cos(a)));
    }
}

void STARBURST::AddCrossings(FILL_STATE& state, std::int32_t y) const {
    const auto n = static_cast<int>(tangents_.size());
    if (n == 0) {
        return;
    }
    const double dy = std::abs(static_cast<double>(y) - centre_.y);
    const std::int64_t cx = centre_.x;
    std::vector<std::int64_t> o(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        o[static_cast<std::size_t>(i)] = std::llround(tangents_[static_cast<std::size_t>(i)] * dy);
    }
    std::int32_t id = 0;
    // Wedge k lies between rays k - 1 and k, wedge 0 across the centre and
    // wedge n beyond the last ray; even layers vent the odd wedges.
    for (int k = oddLayer_ ? 1 : 0; k <= n; k += 2) {
        const std::int64_t inner = k == 0 ? 0 : o[static_cast<std::size_t>(k - 1)];
        const std::int64_t outer = k == n ? std::int64_t{INT_MAX} : o[static_cast<std::size_t>(k)];
        if (k == 0) {
            AddInterval(state, cx - outer, cx + outer, id);
        } else {
            AddInterval(state, cx - outer, cx - inner, id);
            AddInterval(state, cx + inner, cx + outer, id);
        }
    }
    // Bands are added on either parity and may overlap the wedges; nothing is sorted or merged
    // here.
    for (int i = 0; i < n; ++i) {
        const std::int64_t w = halfWidths_[static_cast<std::size_t>(i)];
        const std::int64_t at = o[static_cast<std::size_t>(i)];
        AddInterval(state, cx - at - w, cx - at + w, id);
        AddInterval(state, cx + at - w, cx + at + w, id);
    }
}

} // namespace kv::polyfill
