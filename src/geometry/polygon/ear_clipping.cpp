#include "geometry/polygon/triangulation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kv {

namespace {

// The loops as one ring of nodes; holes are spliced in through bridges, which
// duplicate the two nodes they join. Before clipping, the ring's nodes are
// also chained in Morton (z) order of their positions, so that the nodes
// within a triangle's bounding box are those between the z values of its two
// corners: an ear test then looks at the nodes near the ear, not at all.
constexpr std::size_t kNoNode = std::numeric_limits<std::size_t>::max();

struct EAR_NODE {
    std::int32_t index;
    double x;
    double y;
    std::size_t prev;
    std::size_t next;
};

// A node's place in the z chain, kept apart so that the walks along the ring
// while holes are bridged touch small nodes.
struct Z_LINK {
    std::uint32_t z = 0;
    std::size_t prev = kNoNode;
    std::size_t next = kNoNode;
};

// Spreads the low 16 bits of v to the even bit positions.
std::uint32_t SpreadBits(std::uint32_t v) {
    v &= 0x0000FFFF;
    v = (v | (v << 8)) & 0x00FF00FF;
    v = (v | (v << 4)) & 0x0F0F0F0F;
    v = (v | (v << 2)) & 0x33333333;
    v = (v | (v << 1)) & 0x55555555;
    return v;
}

class EAR_RING {
public:
    explicit EAR_RING(std::span<const double> coordinates) : coordinates_(coordinates) {}

    // Links a loop in the given turning sense and returns its leftmost node
    // (lowest x, then lowest y).
    std::size_t LinkLoop(std::int32_t first, std::int32_t count, bool counterClockwise) {
        const bool reverse = (SignedArea(first, count) > 0) != counterClockwise;
        const std::size_t start = nodes_.size();
        for (std::int32_t k = 0; k < count; ++k) {
            const std::int32_t index = reverse ? first + count - 1 - k : first + k;
            const std::size_t n = nodes_.size();
            nodes_.push_back({index, X(index), Y(index), n == start ? n : n - 1, start});
            if (n != start) {
                nodes_[n - 1].next = n;
            }
        }
        nodes_[start].prev = nodes_.size() - 1;
        std::size_t leftmost = start;
        for (std::size_t n = start; n < nodes_.size(); ++n) {
            if (nodes_[n].x < nodes_[leftmost].x ||
                (nodes_[n].x == nodes_[leftmost].x && nodes_[n].y < nodes_[leftmost].y)) {
                leftmost = n;
            }
        }
        return leftmost;
    }

    double LeftX(std::size_t n) const { return nodes_[n].x; }

    // Chains the ring that holds the node in z order; call once every hole
    // is bridged.
    void IndexByZOrder(std::size_t start) {
        double minX = nodes_[start].x;
        double minY = nodes_[start].y;
        double maxX = minX;
        double maxY = minY;
        std::vector<std::size_t> order;
        std::size_t p = start;
        do {
            minX = std::min(minX, nodes_[p].x);
            minY = std::min(minY, nodes_[p].y);
            maxX = std::max(maxX, nodes_[p].x);
            maxY = std::max(maxY, nodes_[p].y);
            order.push_back(p);
            p = nodes_[p].next;
        } while (p != start);
        minX_ = minX;
        minY_ = minY;
        const double size = std::max(maxX - minX, maxY - minY);
        zScale_ = size > 0 ? 65535 / size : 0;
        zChain_.assign(nodes_.size(), Z_LINK{});
        for (const std::size_t n : order) {
            zChain_[n].z = ZOrder(nodes_[n].x, nodes_[n].y);
        }
        std::sort(order.begin(), order.end(),
                  [this](std::size_t a, std::size_t b) { return zChain_[a].z < zChain_[b].z; });
        for (std::size_t k = 0; k < order.size(); ++k) {
            zChain_[order[k]].prev = k == 0 ? kNoNode : order[k - 1];
            zChain_[order[k]].next = k + 1 == order.size() ? kNoNode : order[k + 1];
        }
    }

    // Joins the hole whose leftmost node is given to the outer ring; false
    // when no bridge is found.
    bool BridgeHole(std::size_t hole, std::size_t outer) {
        const std::size_t bridge = FindHoleBridge(hole, outer);
        if (bridge == kNoNode) {
            return false;
        }
        Split(bridge, hole);
        return true;
    }

    // Appends triangles while there is room; false when the ring cannot be
    // clipped or the room runs out.
    bool Clip(std::size_t ear, std::span<std::int32_t> indices, std::int32_t& written) {
        std::size_t stop = ear;
        std::size_t remaining = CountRing(ear);
        while (remaining > 2) {
            const std::size_t prev = nodes_[ear].prev;
            const std::size_t next = nodes_[ear].next;
            if (Area(prev, ear, next) == 0 || IsEar(ear)) {
                if (Area(prev, ear, next) != 0) {
                    if (static_cast<std::size_t>(written) * 3 + 3 > indices.size()) {
                        return false;
                    }
                    indices[static_cast<std::size_t>(written) * 3] = nodes_[prev].index;
                    indices[static_cast<std::size_t>(written) * 3 + 1] = nodes_[ear].index;
                    indices[static_cast<std::size_t>(written) * 3 + 2] = nodes_[next].index;
                    ++written;
                }
                Remove(ear);
                --remaining;
                ear = nodes_[next].next;
                stop = ear;
                continue;
            }
            ear = next;
            if (ear == stop) {
                return false;
            }
        }
        return true;
    }

private:
    double X(std::int32_t i) const { return coordinates_[static_cast<std::size_t>(i) * 2]; }
    double Y(std::int32_t i) const { return coordinates_[static_cast<std::size_t>(i) * 2 + 1]; }

    double SignedArea(std::int32_t first, std::int32_t count) const {
        double sum = 0;
        for (std::int32_t k = 0; k < count; ++k) {
            const std::int32_t i = first + k;
            const std::int32_t j = first + (k + 1) % count;
            sum += X(i) * Y(j) - X(j) * Y(i);
        }
        return sum;
    }

    // Positive for a left turn p, q, r.
    double Area(std::size_t p, std::size_t q, std::size_t r) const {
        const EAR_NODE& a = nodes_[p];
        const EAR_NODE& b = nodes_[q];
        const EAR_NODE& c = nodes_[r];
        return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    }

    static bool PointInTriangle(double ax, double ay, double bx, double by, double cx, double cy,
                                double px, double py) {
        return (cx - px) * (ay - py) >= (ax - px) * (cy - py) &&
               (ax - px) * (by - py) >= (bx - px) * (ay - py) &&
               (bx - px) * (cy - py) >= (cx - px) * (by - py);
    }

    bool SamePoint(std::size_t p, std::size_t q) const {
        return nodes_[p].x == nodes_[q].x && nodes_[p].y == nodes_[q].y;
    }

    std::uint32_t ZOrder(double x, double y) const {
        const auto cell = [this](double v, double min) {
            return static_cast<std::uint32_t>(std::clamp((v - min) * zScale_, 0.0, 65535.0));
        };
        return SpreadBits(cell(x, minX_)) | (SpreadBits(cell(y, minY_)) << 1);
    }

    // Whether the node p keeps the triangle a, ear, c from being an ear:
    // a reflex or flat node inside or on it (nodes that coincide with a
    // corner, as bridges make, do not count).
    bool Blocks(std::size_t p, std::size_t a, std::size_t ear, std::size_t c) const {
        if (p == a || p == ear || p == c || SamePoint(p, a) || SamePoint(p, ear) ||
            SamePoint(p, c)) {
            return false;
        }
        return PointInTriangle(nodes_[a].x, nodes_[a].y, nodes_[ear].x, nodes_[ear].y, nodes_[c].x,
                               nodes_[c].y, nodes_[p].x, nodes_[p].y) &&
               Area(nodes_[p].prev, p, nodes_[p].next) <= 0;
    }

    // Convex, and no node of the ring blocks it. Only the nodes whose z
    // value lies between those of the triangle's box corners can be inside.
    bool IsEar(std::size_t ear) const {
        const std::size_t a = nodes_[ear].prev;
        const std::size_t c = nodes_[ear].next;
        if (Area(a, ear, c) <= 0) {
            return false;
        }
        const std::uint32_t minZ = ZOrder(std::min({nodes_[a].x, nodes_[ear].x, nodes_[c].x}),
                                          std::min({nodes_[a].y, nodes_[ear].y, nodes_[c].y}));
        const std::uint32_t maxZ = ZOrder(std::max({nodes_[a].x, nodes_[ear].x, nodes_[c].x}),
                                          std::max({nodes_[a].y, nodes_[ear].y, nodes_[c].y}));
        for (std::size_t p = zChain_[ear].next; p != kNoNode && zChain_[p].z <= maxZ;
             p = zChain_[p].next) {
            if (Blocks(p, a, ear, c)) {
                return false;
            }
        }
        for (std::size_t p = zChain_[ear].prev; p != kNoNode && zChain_[p].z >= minZ;
             p = zChain_[p].prev) {
            if (Blocks(p, a, ear, c)) {
                return false;
            }
        }
        return true;
    }

    bool LocallyInside(std::size_t a, std::size_t b) const {
        const std::size_t prev = nodes_[a].prev;
        const std::size_t next = nodes_[a].next;
        if (Area(prev, a, next) > 0) {
            return Area(a, b, next) <= 0 && Area(a, prev, b) <= 0;
        }
        return Area(a, b, prev) > 0 || Area(a, next, b) > 0;
    }

    // A node of the outer ring that the hole's leftmost node sees: the ray
    // to the left meets an edge; its left end, or the reflex node inside the
    // triangle so formed that is nearest to the ray in angle.
    std::size_t FindHoleBridge(std::size_t hole, std::size_t outer) const {
        const double hx = nodes_[hole].x;
        const double hy = nodes_[hole].y;
        double qx = -std::numeric_limits<double>::infinity();
        std::size_t m = kNoNode;
        std::size_t p = outer;
        do {
            const EAR_NODE& a = nodes_[p];
            const EAR_NODE& b = nodes_[a.next];
            if (hy <= a.y && hy >= b.y && b.y != a.y) {
                const double x = a.x + (hy - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x <= hx && x > qx) {
                    qx = x;
                    m = a.x < b.x ? p : a.next;
                    if (x == hx) {
                        return m;
                    }
                }
            }
            p = a.next;
        } while (p != outer);
        if (m == kNoNode) {
            return m;
        }
        const std::size_t stop = m;
        const double mx = nodes_[stop].x;
        const double my = nodes_[stop].y;
        double tanMin = std::numeric_limits<double>::infinity();
        p = stop;
        do {
            const EAR_NODE& n = nodes_[p];
            if (hx >= n.x && n.x >= mx && hx != n.x &&
                PointInTriangle(hy < my ? hx : qx, hy, mx, my, hy < my ? qx : hx, hy, n.x, n.y)) {
                const double tan = std::abs(hy - n.y) / (hx - n.x);
                if (LocallyInside(p, hole) &&
                    (tan < tanMin || (tan == tanMin && n.x > nodes_[m].x))) {
                    m = p;
                    tanMin = tan;
                }
            }
            p = n.next;
        } while (p != stop);
        return m;
    }

    // Links a to b with a copy of each, so that the ring runs a, b, ..., b', a'.
    void Split(std::size_t a, std::size_t b) {
        const std::size_t a2 = nodes_.size();
        const std::size_t b2 = a2 + 1;
        const std::size_t an = nodes_[a].next;
        const std::size_t bp = nodes_[b].prev;
        nodes_.push_back(nodes_[a]);
        nodes_.push_back(nodes_[b]);
        nodes_[a].next = b;
        nodes_[b].prev = a;
        nodes_[a2].next = an;
        nodes_[an].prev = a2;
        nodes_[b2].next = a2;
        nodes_[a2].prev = b2;
        nodes_[bp].next = b2;
        nodes_[b2].prev = bp;
    }

    void Remove(std::size_t n) {
        const EAR_NODE& node = nodes_[n];
        nodes_[node.prev].next = node.next;
        nodes_[node.next].prev = node.prev;
        const Z_LINK& link = zChain_[n];
        if (link.prev != kNoNode) {
            zChain_[link.prev].next = link.next;
        }
        if (link.next != kNoNode) {
            zChain_[link.next].prev = link.prev;
        }
    }

    std::size_t CountRing(std::size_t start) const {
        std::size_t count = 0;
        std::size_t p = start;
        do {
            ++count;
            p = nodes_[p].next;
        } while (p != start);
        return count;
    }

    std::span<const double> coordinates_;
    std::vector<EAR_NODE> nodes_;
    std::vector<Z_LINK> zChain_;
    double minX_ = 0;
    double minY_ = 0;
    double zScale_ = 0;
};

} // namespace

bool EarClipLoops(std::span<const std::int32_t> counts, std::span<const double> coordinates,
                  std::int32_t& triangleCount, std::span<std::int32_t> indices) {
    std::int64_t total = 0;
    for (const std::int32_t count : counts) {
        if (count < 3) {
            return false;
        }
        total += count;
    }
    if (counts.empty() || static_cast<std::int64_t>(coordinates.size()) != total * 2 ||
        triangleCount < 0 || static_cast<std::size_t>(triangleCount) * 3 > indices.size()) {
        return false;
    }
    EAR_RING ring(coordinates);
    const std::size_t outer = ring.LinkLoop(0, counts[0], true);
    std::vector<std::size_t> holes;
    std::int32_t first = counts[0];
    for (std::size_t k = 1; k < counts.size(); ++k) {
        holes.push_back(ring.LinkLoop(first, counts[k], false));
        first += counts[k];
    }
    std::sort(holes.begin(), holes.end(),
              [&ring](std::size_t a, std::size_t b) { return ring.LeftX(a) < ring.LeftX(b); });
    for (const std::size_t hole : holes) {
        if (!ring.BridgeHole(hole, outer)) {
            return false;
        }
    }
    ring.IndexByZOrder(outer);
    std::int32_t written = 0;
    if (!ring.Clip(outer, indices.first(static_cast<std::size_t>(triangleCount) * 3), written)) {
        return false;
    }
    triangleCount = written;
    return true;
}

} // namespace kv
