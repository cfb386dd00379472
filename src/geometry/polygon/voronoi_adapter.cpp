#include "geometry/polygon/voronoi_adapter.hpp"

#include "geometry/polygon/voronoi_kit_data.hpp"

#include <algorithm>
#include <boost/polygon/polygon.hpp>
#include <boost/polygon/segment_utils.hpp>
#include <cmath>
#include <numbers>
#include <utility>

namespace kv {

namespace {

// Largest height of an arc's chords over the arc, board units: a quarter of a
// unit, well under the rounding of the results, so that offsets and medial
// axes of chords stay within a unit of those of the arc; an arc of more than
// 5000 units may rise a 20000th of its radius, which holds a circle to about
// 300 chords and keeps the diagram of a layer of pads cheap.
constexpr double kChordSagitta = 0.25;
constexpr double kChordRelativeSagitta = 5e-5;
// Largest turn of one chord, so that small arcs keep their shape too.
constexpr double kMaxChordTurn = std::numbers::pi / 8.0;
// Ends closer than this (board units) make a full circle.
constexpr double kFullCircleGap = 1e-9;

double TurnFromTo(double from, double to, int direction) {
    double sweep = direction > 0 ? to - from : from - to;
    while (sweep <= 0.0) {
        sweep += 2.0 * std::numbers::pi;
    }
    while (sweep > 2.0 * std::numbers::pi) {
        sweep -= 2.0 * std::numbers::pi;
    }
    return sweep;
}

std::int32_t ChordCount(double radius, double sweep) {
    double turn = kMaxChordTurn;
    const double sagitta = std::max(kChordSagitta, radius * kChordRelativeSagitta);
    if (radius > sagitta) {
        turn = std::min(turn, 2.0 * std::acos(1.0 - sagitta / radius));
    }
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::ceil(sweep / turn)));
}

// The power of two that maps the largest distance from the centre onto the
// kit's range.
double KitScale(double halfExtent) {
    if (!(halfExtent > 0.0) || !std::isfinite(halfExtent)) {
        throw VORONOI_KIT_ERROR("the input has no extent");
    }
    int exponent = 0;
    std::frexp(kKitHalfRange / halfExtent, &exponent);
    return std::ldexp(1.0, exponent - 1);
}

KIT_SEGMENT::point_type KitPoint(const VORONOI_KIT::DATA& data, DPOINT p) {
    DPOINT k = data.ToKit(p.x, p.y);
    return {static_cast<std::int32_t>(std::llround(k.x)),
            static_cast<std::int32_t>(std::llround(k.y))};
}

void ScaleIntoKitFrame(VORONOI_KIT::DATA& data) {
    double minX = data.input.front().start.x;
    double maxX = minX;
    double minY = data.input.front().start.y;
    double maxY = minY;
    for (const KIT_INPUT_SEGMENT& s : data.input) {
        for (DPOINT p : {s.start, s.end}) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    data.shift = {(minX + maxX) / 2.0, (minY + maxY) / 2.0};
    data.scale = KitScale(std::max(maxX - minX, maxY - minY) / 2.0);
    for (std::size_t i = 0; i < data.input.size(); ++i) {
        KIT_SEGMENT segment(KitPoint(data, data.input[i].start), KitPoint(data, data.input[i].end));
        if (segment.low() != segment.high()) {
            data.segments.push_back(segment);
            data.source.push_back(static_cast<std::int32_t>(i));
        }
    }
    if (data.segments.empty()) {
        throw VORONOI_KIT_ERROR("the input has no extent");
    }
}

// Runs of segments that join end to start; a run whose last end meets its
// first start is a closed loop.
void LinkLoops(VORONOI_KIT::DATA& data) {
    const std::size_t n = data.segments.size();
    data.previous.assign(n, -1);
    data.next.assign(n, -1);
    std::size_t first = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && data.segments[i - 1].high() == data.segments[i].low()) {
            data.previous[i] = static_cast<std::int32_t>(i - 1);
            data.next[i - 1] = static_cast<std::int32_t>(i);
        } else {
            first = i;
        }
        bool runEnds = i + 1 == n || data.segments[i].high() != data.segments[i + 1].low();
        if (runEnds && i != first && data.segments[i].high() == data.segments[first].low()) {
            data.next[i] = static_cast<std::int32_t>(first);
            data.previous[first] = static_cast<std::int32_t>(i);
        }
    }
}

// Boost's diagram needs segments that meet at shared ends only: no crossing,
// no touching of an end and an inside, no overlap. Boost's own segment sweep
// splits every segment at the points where another meets it; a segment that
// comes back in more than one piece, or twice, breaks the rule.
void CheckSegmentsMeetAtEnds(const std::vector<KIT_SEGMENT>& segments) {
    std::vector<std::pair<std::size_t, KIT_SEGMENT>> pieces;
    boost::polygon::intersect_segments(pieces, segments.begin(), segments.end());
    std::vector<std::size_t> ids;
    ids.reserve(pieces.size());
    for (const auto& piece : pieces) {
        ids.push_back(piece.first);
    }
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) {
        throw VORONOI_KIT_ERROR("input segments cross or overlap");
    }
    using ENDS =
        std::pair<std::pair<std::int32_t, std::int32_t>, std::pair<std::int32_t, std::int32_t>>;
    std::vector<ENDS> ends;
    ends.reserve(segments.size());
    for (const KIT_SEGMENT& s : segments) {
        std::pair<std::int32_t, std::int32_t> a{s.low().x(), s.low().y()};
        std::pair<std::int32_t, std::int32_t> b{s.high().x(), s.high().y()};
        ends.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(ends.begin(), ends.end());
    if (std::adjacent_find(ends.begin(), ends.end()) != ends.end()) {
        throw VORONOI_KIT_ERROR("input segments cross or overlap");
    }
}

} // namespace

void PrepareKitSegments(VORONOI_KIT::DATA& data) {
    ScaleIntoKitFrame(data);
    LinkLoops(data);
    CheckSegmentsMeetAtEnds(data.segments);
}

VORONOI_KIT_ERROR::VORONOI_KIT_ERROR(const std::string& what)
    : std::runtime_error("Voronoi kit error: " + what) {}

VORONOI_KIT::VORONOI_KIT() : data_(std::make_unique<DATA>()) {}

VORONOI_KIT::~VORONOI_KIT() = default;

void VORONOI_KIT::ResetData() {
    data_ = std::make_unique<DATA>();
}

void VORONOI_KIT::StoreSegment(double x1, double y1, double x2, double y2) {
    if (!data_) {
        ResetData();
    }
    data_->input.push_back({{x1, y1}, {x2, y2}, -1});
}

void VORONOI_KIT::StoreArc(double x1, double y1, double x2, double y2, double cx, double cy,
                           int direction) {
    if (!data_) {
        ResetData();
    }
    double radius = (std::hypot(x1 - cx, y1 - cy) + std::hypot(x2 - cx, y2 - cy)) / 2.0;
    if (!(radius > 0.0)) {
        StoreSegment(x1, y1, x2, y2);
        return;
    }
    direction = direction < 0 ? -1 : 1;
    double from = std::atan2(y1 - cy, x1 - cx);
    double sweep = std::hypot(x2 - x1, y2 - y1) <= kFullCircleGap
                       ? 2.0 * std::numbers::pi
                       : TurnFromTo(from, std::atan2(y2 - cy, x2 - cx), direction);
    auto arc = static_cast<std::int32_t>(data_->arcs.size());
    data_->arcs.push_back({{cx, cy}, radius, direction});
    std::int32_t n = ChordCount(radius, sweep);
    DPOINT previous{x1, y1};
    for (std::int32_t k = 1; k <= n; ++k) {
        double angle = from + direction * sweep * k / n;
        DPOINT p = k == n ? DPOINT{x2, y2}
                          : DPOINT{cx + radius * std::cos(angle), cy + radius * std::sin(angle)};
        data_->input.push_back({previous, p, arc});
        previous = p;
    }
}

void VORONOI_KIT::ComputeVD() {
    if (!data_ || data_->input.empty()) {
        throw VORONOI_KIT_ERROR("no input to build a diagram of");
    }
    DATA& data = *data_;
    data.segments.clear();
    data.source.clear();
    data.diagram.clear();
    data.hasDiagram = false;
    data.offsets.clear();
    try {
        PrepareKitSegments(data);
    } catch (const VORONOI_KIT_ERROR&) {
        FreeData();
        throw;
    }
    boost::polygon::construct_voronoi(data.segments.begin(), data.segments.end(), &data.diagram);
    data.hasDiagram = true;
}

void VORONOI_KIT::FreeData() {
    data_.reset();
}

} // namespace kv
