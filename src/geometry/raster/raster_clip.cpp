/*
 * Clips a polygon ring to the frame and links what remains into a closed ring. Points stream one
 * by one through four stages, which remember only their first and previous point, so no
 * intermediate rings are stored. The last stage writes into the caller's output, and Finish must
 * run after the final point to close the ring in every stage. The cleaning step then links those
 * same nodes in place, so the result lives only as long as the output buffer.
 */
#include "geometry/raster/raster_clip.hpp"

#include "foundation/numbers/numeric.hpp"

#include <array>
#include <cmath>

namespace kv {

namespace {

// Stage order: y >= 0, x <= maxX, y <= maxY, x >= 0.
constexpr int kClipStages = 4;

// previous gives the start of the edge now arriving; first is kept so that Finish can test the
// edge that closes the ring.
struct CLIP_STAGE {
    lPOINT first{0, 0};
    lPOINT previous{0, 0};
    bool hasFirst = false;
};

std::int32_t RoundedQuotient(double numerator, double denominator) {
    return static_cast<std::int32_t>(std::llround(numerator / denominator));
}

// Serves one ring only, since the stages and the count are not reset. The output is borrowed, not
// owned.
class RING_CLIPPER {
public:
    RING_CLIPPER(const RASTER_CONTEXT& raster, std::span<RASTER_NODE> output)
        : maxX_(raster.maxX), maxY_(raster.maxY), output_(output) {}

    // The stages are template arguments, so each stage hands on to the next
    // without a run-time index that could pass the last one.
    template <int STAGE>
    void Offer(lPOINT p) {
        if constexpr (STAGE == kClipStages) {
            Write(p);
        } else {
            CLIP_STAGE& s = stages_[STAGE];
            if (!s.hasFirst) {
                s.first = p;
                s.hasFirst = true;
            } else if (CrossesStrictly(STAGE, s.previous, p)) {
                // The crossing goes on before the point itself, which keeps the points in ring
                // order for the next stage.
                Offer<STAGE + 1>(Crossing(STAGE, s.previous, p));
            }
            s.previous = p;
            if (Inside(STAGE, p)) {
                Offer<STAGE + 1>(p);
            }
        }
    }
    // In pipeline order, each stage's closing crossing goes to the next.
    template <int STAGE = 0>
    void Finish() {
        if constexpr (STAGE < kClipStages) {
            const CLIP_STAGE& s = stages_[STAGE];
            if (s.hasFirst && CrossesStrictly(STAGE, s.previous, s.first)) {
                Offer<STAGE + 1>(Crossing(STAGE, s.previous, s.first));
            }
            // The next stage may close only now: the crossing just offered can still change its
            // previous point.
            Finish<STAGE + 1>();
        }
    }
    bool Overflowed() const { return overflowed_; }
    std::size_t Count() const { return count_; }

private:
    // Signed distance inside the stage's line: positive inside.
    std::int64_t Side(int stage, lPOINT p) const {
        // The numbering must agree with Crossing, which solves for the same lines. The differences
        // are taken in 64 bits so that far-off coordinates cannot overflow.
        switch (stage) {
        case 0:
            return p.y;
        case 1:
            return std::int64_t{maxX_} - p.x;
        case 2:
            return std::int64_t{maxY_} - p.y;
        default:
            return p.x;
        }
    }
    bool Inside(int stage, lPOINT p) const { return Side(stage, p) >= 0; }
    // A point exactly on the line has side 0 and passes as inside, so it makes no crossing;
    // otherwise it would be handed on twice.
    bool CrossesStrictly(int stage, lPOINT a, lPOINT b) const {
        const std::int64_t sa = Side(stage, a);
        const std::int64_t sb = Side(stage, b);
        return (sa < 0 && sb > 0) || (sa > 0 && sb < 0);
    }
    // Needs a strict crossing, which guarantees a nonzero divisor. With maxX 10, the edge (6, 0)
    // to (14, 4) has dx 8 and dy 4, so y is 0 - 4 * (6 - 10) / 8 = 2 and the result is (10, 2).
    lPOINT Crossing(int stage, lPOINT a, lPOINT b) const {
        const double dx = ExactDifference(b.x, a.x);
        const double dy = ExactDifference(b.y, a.y);
        switch (stage) {
        case 1:
            return {maxX_, a.y - RoundedQuotient(dy * ExactDifference(a.x, maxX_), dx)};
        case 3:
            return {0, b.y - RoundedQuotient(dy * b.x, dx)};
        default: {
            const std::int32_t line = stage == 0 ? 0 : maxY_;
            return {a.x - RoundedQuotient(dx * ExactDifference(a.y, line), dy), line};
        }
        }
    }
    void Write(lPOINT p) {
        // Points beyond the capacity are dropped and only the flag records it, so the count alone
        // does not tell whether the ring is complete.
        if (count_ == output_.size()) {
            overflowed_ = true;
            return;
        }
        output_[count_++] = {p.x, p.y, nullptr, nullptr};
    }

    std::int32_t maxX_;
    std::int32_t maxY_;
    std::span<RASTER_NODE> output_;
    std::array<CLIP_STAGE, kClipStages> stages_{};
    std::size_t count_ = 0;
    bool overflowed_ = false;
};

void Unlink(RASTER_NODE* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
}

// -1, 0 or 1 as v is below, on or above y.
int SideOfRow(std::int32_t v, std::int32_t y) {
    return (v > y) - (v < y);
}

} // namespace

RASTER_NODE* ClipPolygonToRaster(const RASTER_CONTEXT& raster, const RASTER_NODE* ring,
                                 std::span<RASTER_NODE> output) {
    if (ring == nullptr) {
        return nullptr;
    }
    RING_CLIPPER clipper(raster, output);
    const RASTER_NODE* node = ring;
    // Accepts a list that ends in null as well as a circular one; Finish supplies the closing edge
    // in both cases.
    do {
        clipper.Offer<0>({node->x, node->y});
        node = node->next;
    } while (node != nullptr && node != ring);
    clipper.Finish();
    if (clipper.Overflowed()) {
        return nullptr;
    }
    const auto count = static_cast<std::ptrdiff_t>(clipper.Count());
    return CleanClippedRing(output.data(), output.data() + count, true);
}

RASTER_NODE* CleanClippedRing(RASTER_NODE* begin, RASTER_NODE* end, bool collapse) {
    RASTER_NODE* head = nullptr;
    RASTER_NODE* tail = nullptr;
    std::size_t size = 0;
    for (RASTER_NODE* node = begin; node != end; ++node) {
        if (tail != nullptr && tail->x == node->x && tail->y == node->y) {
            continue;
        }
        if (tail == nullptr) {
            head = node;
        } else {
            tail->next = node;
            node->prev = tail;
        }
        tail = node;
        ++size;
    }
    // One removal is enough: neighbouring kept points differ, so the point before the tail cannot
    // equal the head too.
    if (size >= 2 && tail->x == head->x && tail->y == head->y) {
        tail = tail->prev;
        --size;
    }
    if (size < 2) {
        return nullptr;
    }
    tail->next = head;
    head->prev = tail;

    RASTER_NODE* node = head;
    // The step count is fixed at the starting size, so the walk goes round once even while size
    // shrinks. A ring lying wholly on one row is reduced to a single point and gives null.
    for (std::size_t step = 0, steps = size; step < steps && size >= 2; ++step) {
        RASTER_NODE* following = node->next;
        if (node->y == following->y) {
            const std::int32_t y = node->y;
            bool remove = node->prev->y == y;
            if (!remove && collapse) {
                // With the neighbours on rows 3 and 8 and the edge on row 5, the product is -1 *
                // 1, so node goes and following alone marks the row.
                remove = SideOfRow(node->prev->y, y) * SideOfRow(following->next->y, y) < 0;
            }
            if (remove) {
                // The head is the returned entry into the ring, so it must not stay on an unlinked
                // node.
                if (node == head) {
                    head = following;
                }
                Unlink(node);
                --size;
            }
        }
        node = following;
    }
    return size >= 2 ? head : nullptr;
}

} // namespace kv
