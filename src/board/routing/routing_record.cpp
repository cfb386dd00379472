/*
 * Supplies the operations a stored routing path needs as a board record: copying, equality,
 * extent, move, transform and memory size. The geometric ones delegate to the functions on routing
 * paths. The cached tool-centre polygon is owned by its record, so copies duplicate it and the
 * size counts it.
 */
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_storage.hpp"
#include "geometry/primitives/coordinate_range.hpp"
#include "geometry/primitives/point_transforms.hpp"

#include <cmath>

namespace kv {

namespace {

// The record as the design counts it: links, the inline polygon, tag,
// properties, precedence, flags, lead, tool, two lead edges and the normal.
constexpr std::uint32_t kRoutingPathRecordBytes = 188;

} // namespace

// Duplicates the polygon rather than sharing it, so either record can drop or change its own.
COMPENSATION_CACHE::COMPENSATION_CACHE(const COMPENSATION_CACHE& other)
    : polygon(other.polygon != nullptr ? std::make_unique<lPOLY>(*other.polygon) : nullptr),
      diameter(other.diameter), made(other.made), failed(other.failed) {}

COMPENSATION_CACHE& COMPENSATION_CACHE::operator=(const COMPENSATION_CACHE& other) {
    if (this != &other) {
        // The new polygon is complete before the old one is released, so a failed allocation
        // leaves this cache as it was.
        polygon = other.polygon != nullptr ? std::make_unique<lPOLY>(*other.polygon) : nullptr;
        diameter = other.diameter;
        made = other.made;
        failed = other.failed;
    }
    return *this;
}

COMPENSATION_CACHE::~COMPENSATION_CACHE() = default;

void COMPENSATION_CACHE::Drop() {
    polygon.reset();
    made = false;
    failed = false;
    diameter = 0;
}

// Precedence counts here, unlike in RoutingPathsEqual. Properties and the derived data, the cached
// polygon and the lead edges, are left out.
bool operator==(const ROUTING_PATH& a, const ROUTING_PATH& b) {
    return a.path == b.path && a.path.IsOpen() == b.path.IsOpen() && a.tool == b.tool &&
           a.flags == b.flags && a.lead == b.lead && a.precedence == b.precedence;
}

lRECT ROUTING_PATH::Extent() const {
    return GetRoutingPathExtent(*this, false);
}

void ROUTING_PATH::Move(lPOINT offset) {
    TransformRoutingPath(*this, offset.x, offset.y);
}

bool ROUTING_PATH::Transform() {
    try {
        return ApplyTransformToRoutingPathChecked(*this, !CurrentTransformMirrors());
    } catch (const CoordinateRangeError&) {
        // A coordinate out of range is reported the same way as an invalid polygon; other
        // exceptions pass through.
        return false;
    }
}

std::uint32_t ROUTING_PATH::MemorySize() const {
    std::uint32_t size =
        kRoutingPathRecordBytes +
        static_cast<std::uint32_t>(kPolyWordBytes) * static_cast<std::uint32_t>(path.used) +
        PropListMemorySize(props);
    // The cached polygon is a separate allocation, so its own record size is added to its words.
    // With no cache and 10 words in use the total is 188 plus 10 words plus the properties.
    if (const lPOLY* cached = compensation.polygon.get()) {
        size += static_cast<std::uint32_t>(kPolyRecordBytes + kPolyWordBytes * cached->used);
    }
    return size;
}

} // namespace kv
