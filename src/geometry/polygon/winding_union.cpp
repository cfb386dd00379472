#include "geometry/polygon/winding_union.hpp"

#include "foundation/containers/chains.hpp"
#include "geometry/polygon/boolean_engine.hpp"
#include "geometry/polygon/boxed_edges.hpp"
#include "geometry/polygon/edge_overlap.hpp"
#include "geometry/polygon/engine_context.hpp"
#include "geometry/polygon/result_assembly.hpp"
#include "geometry/polygon/union_progress.hpp"
#include "geometry/search/point_location.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Whether the two groups hold the same polygons word for word: a layer's
// repeated flashes and draws, whose boundaries would run together along
// their whole length.
bool SameGroup(const lPOLYGROUP& a, const lPOLYGROUP& b) {
    const lPOLY* p = a.polys;
    const lPOLY* q = b.polys;
    for (; p != nullptr && q != nullptr; p = p->next, q = q->next) {
        if (p->used != q->used || !std::equal(p->words, p->words + p->used, q->words)) {
            return false;
        }
    }
    return p == nullptr && q == nullptr;
}

std::size_t GroupHash(const lPOLYGROUP& g) {
    std::size_t h = 0;
    for (const lPOLY* p = g.polys; p != nullptr; p = p->next) {
        for (std::int32_t i = 0; i < p->used; ++i) {
            h = h * 1000003U ^ static_cast<std::uint32_t>(p->words[i]);
        }
    }
    return h;
}

// The usable groups, each repeated one once.
std::vector<const lPOLYGROUP*> DistinctGroups(const std::vector<const lPOLYGROUP*>& listed) {
    std::unordered_map<std::size_t, std::vector<const lPOLYGROUP*>> seen;
    std::vector<const lPOLYGROUP*> groups;
    for (const lPOLYGROUP* g : listed) {
        if (IsPolyGroupDegenerate(g)) {
            continue;
        }
        std::vector<const lPOLYGROUP*>& same = seen[GroupHash(*g)];
        if (std::none_of(same.begin(), same.end(),
                         [g](const lPOLYGROUP* other) { return SameGroup(*g, *other); })) {
            same.push_back(g);
            groups.push_back(g);
        }
    }
    // In an order of their own content, so that the union does not depend on
    // the order they were listed in (an undone command refiles its elements
    // in another).
    std::stable_sort(groups.begin(), groups.end(), [](const lPOLYGROUP* a, const lPOLYGROUP* b) {
        const lPOLY* p = a->polys;
        const lPOLY* q = b->polys;
        for (; p != nullptr && q != nullptr; p = p->next, q = q->next) {
            if (const int c = ComparePolygons(*p, *q); c != 0) {
                return c < 0;
            }
        }
        return p == nullptr && q != nullptr;
    });
    return groups;
}

// Copies of every polygon of the usable groups in one chain, outlines
// counter-clockwise and holes clockwise, so that the winding sum counts the
// groups covering a point.
PolyChainPtr AllPolygonsOriented(const std::vector<const lPOLYGROUP*>& groups,
                                 std::vector<std::int32_t>& groupOf) {
    PolyChainPtr chain;
    lPOLY* tail = nullptr;
    std::int32_t group = 0;
    for (const lPOLYGROUP* g : DistinctGroups(groups)) {
        ++group;
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            groupOf.push_back(group);
            auto* copy = new lPOLY(*p);
            copy->next = nullptr;
            copy->SetOrientation(p == g->polys ? 0 : 1);
            AppendToChain(chain, tail, copy);
        }
    }
    return chain;
}

// The polygons of the chain whose extents hold a point, found through a
// grid of cells over the chain, each listing the polygons its area meets:
// a closed polygon around nothing of the point adds nothing to its winding,
// and a ray across the whole chain would pass most of them. Each polygon has
// its edges filed by bands, which answer as its edge tree would; none of
// them is filed in a tree of polygons.
class WINDING_INDEX {
public:
    WINDING_INDEX(lPOLY* chain, const std::vector<std::int32_t>& groupOf) {
        std::size_t count = 0;
        for (const lPOLY* p = chain; p != nullptr; p = p->next) {
            ++count;
        }
        // Reserved first: the entries point at the bands.
        bands_.reserve(count);
        entries_.reserve(count);
        frame_ = kEmptyRect;
        std::size_t i = 0;
        for (lPOLY* p = chain; p != nullptr; p = p->next, ++i) {
            bands_.emplace_back(*p);
            lRECT extent = PolygonExtent(*p);
            extent.Inflate(kReach);
            entries_.push_back({&bands_.back(), extent, groupOf[i]});
            runGroup_.emplace(p, groupOf[i]);
            frame_.Include(extent);
        }
        FileInCells();
    }

    // The number of groups other than the run's own that hold the point;
    // none within the boundary tolerance of one of their edges.
    std::optional<std::int32_t> Others(const RUN& run, DPOINT p) {
        const std::int32_t own = GroupOf(run.poly);
        // A run along another group's boundary meets it at probe after probe:
        // that group is asked first until a probe comes clear.
        if (lastBoundary_ >= 0 && LocatedOnBoundary(lastBoundary_, own, p)) {
            return std::nullopt;
        }
        std::int32_t sum = 0;
        for (const std::int32_t e : Cell(p)) {
            const ENTRY& entry = entries_[static_cast<std::size_t>(e)];
            if (entry.group == own || !Holds(entry.extent, p)) {
                continue;
            }
            const int located = LocateInBands(*entry.bands, p.x, p.y, kBoundaryMark, &lastEdge_);
            if (located == kBoundaryMark) {
                lastBoundary_ = e;
                return std::nullopt;
            }
            sum += located;
        }
        lastBoundary_ = -1;
        return sum;
    }

    // The summed winding beside runs that lie on other boundaries all along.
    // A boundary that another group repeats within the tolerances (a trace's
    // end cap beside its neighbour's, as chords) is cut into runs probed at
    // the same points, so each point's sum is worked out once; the sums are
    // asked under the probes' one location tolerance only.
    std::int32_t At(DPOINT p) {
        const std::uint64_t x = std::bit_cast<std::uint64_t>(p.x);
        const std::uint64_t y = std::bit_cast<std::uint64_t>(p.y);
        if (2 * (sumsKept_ + 1) > sums_.size()) {
            GrowSums();
        }
        KEPT_SUM& slot = SlotOf(x, y);
        if (!slot.used) {
            slot = {x, y, 0, true};
            ++sumsKept_;
            for (const std::int32_t e : Cell(p)) {
                const ENTRY& entry = entries_[static_cast<std::size_t>(e)];
                if (Holds(entry.extent, p)) {
                    slot.sum += WindingNumberInBands(*entry.bands, p.x, p.y);
                }
            }
        }
        return slot.sum;
    }

private:
    struct ENTRY {
        const EDGE_BANDS* bands;
        lRECT extent;
        std::int32_t group;
    };

    // A point's sum, filed by the point's bits in a table at most half full.
    struct KEPT_SUM {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::int32_t sum = 0;
        bool used = false;
    };

    static constexpr std::size_t kFewestSumSlots = 1024;

    KEPT_SUM& SlotOf(std::uint64_t x, std::uint64_t y) {
        std::uint64_t h = (x ^ (y * 0x9E3779B97F4A7C15ULL)) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 31U;
        const std::size_t mask = sums_.size() - 1;
        for (auto i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
            KEPT_SUM& slot = sums_[i];
            if (!slot.used || (slot.x == x && slot.y == y)) {
                return slot;
            }
        }
    }

    void GrowSums() {
        std::vector<KEPT_SUM> old = std::exchange(
            sums_, std::vector<KEPT_SUM>(std::max(kFewestSumSlots, 2 * sums_.size())));
        for (const KEPT_SUM& kept : old) {
            if (kept.used) {
                SlotOf(kept.x, kept.y) = kept;
            }
        }
    }

    // Past the extents by more than the location tolerances.
    static constexpr std::int32_t kReach = 2;
    // Distinct from any winding a location can return.
    static constexpr int kBoundaryMark = 0x40000000;
    // Cells per polygon, on average, along each axis of the grid.
    static constexpr double kCellsPerPolygon = 1.0;
    static constexpr std::int64_t kMostCellsPerSide = 2048;

    // A run is probed at point after point, and runs of one polygon follow
    // each other.
    std::int32_t GroupOf(const lPOLY* poly) {
        if (poly != lastPoly_) {
            lastPoly_ = poly;
            lastGroup_ = runGroup_.at(poly);
        }
        return lastGroup_;
    }

    // The edge found last is tried first.
    bool LocatedOnBoundary(std::int32_t e, std::int32_t own, DPOINT p) {
        const ENTRY& entry = entries_[static_cast<std::size_t>(e)];
        return entry.group != own && Holds(entry.extent, p) &&
               (LiesNearBandEdge(*entry.bands, lastEdge_, p.x, p.y) ||
                LocateInBands(*entry.bands, p.x, p.y, kBoundaryMark, &lastEdge_) == kBoundaryMark);
    }

    static bool Holds(const lRECT& box, DPOINT p) {
        return p.x >= box.minx && p.x <= box.maxx && p.y >= box.miny && p.y <= box.maxy;
    }

    std::int64_t Column(double x) const {
        const auto c = static_cast<std::int64_t>((x - frame_.minx) / cellWidth_);
        return std::clamp<std::int64_t>(c, 0, columns_ - 1);
    }

    std::int64_t Row(double y) const {
        const auto r = static_cast<std::int64_t>((y - frame_.miny) / cellHeight_);
        return std::clamp<std::int64_t>(r, 0, rows_ - 1);
    }

    std::span<const std::int32_t> Cell(DPOINT p) const {
        const auto cell = static_cast<std::size_t>(Row(p.y) * columns_ + Column(p.x));
        return {filed_.data() + starts_[cell], filed_.data() + starts_[cell + 1]};
    }

    void FileInCells() {
        const double width = static_cast<double>(frame_.maxx) - frame_.minx + 1.0;
        const double height = static_cast<double>(frame_.maxy) - frame_.miny + 1.0;
        const double side = std::sqrt(static_cast<double>(entries_.size()) * kCellsPerPolygon);
        const double aspect = std::sqrt(width / height);
        columns_ = std::clamp<std::int64_t>(std::llround(side * aspect), 1, kMostCellsPerSide);
        rows_ = std::clamp<std::int64_t>(std::llround(side / aspect), 1, kMostCellsPerSide);
        cellWidth_ = width / static_cast<double>(columns_);
        cellHeight_ = height / static_cast<double>(rows_);
        const auto cells = static_cast<std::size_t>(columns_ * rows_);
        starts_.assign(cells + 1, 0);
        const auto visit = [this](const ENTRY& entry, auto&& fn) {
            for (std::int64_t r = Row(entry.extent.miny); r <= Row(entry.extent.maxy); ++r) {
                for (std::int64_t c = Column(entry.extent.minx); c <= Column(entry.extent.maxx);
                     ++c) {
                    fn(static_cast<std::size_t>(r * columns_ + c));
                }
            }
        };
        for (const ENTRY& entry : entries_) {
            visit(entry, [this](std::size_t cell) { ++starts_[cell + 1]; });
        }
        for (std::size_t cell = 0; cell < cells; ++cell) {
            starts_[cell + 1] += starts_[cell];
        }
        filed_.resize(starts_[cells]);
        std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
        for (std::size_t e = 0; e < entries_.size(); ++e) {
            visit(entries_[e],
                  [&](std::size_t cell) { filed_[next[cell]++] = static_cast<std::int32_t>(e); });
        }
    }

    std::vector<EDGE_BANDS> bands_;
    std::vector<ENTRY> entries_;
    std::unordered_map<const lPOLY*, std::int32_t> runGroup_;
    lRECT frame_ = kEmptyRect;
    std::int64_t columns_ = 1;
    std::int64_t rows_ = 1;
    double cellWidth_ = 1.0;
    double cellHeight_ = 1.0;
    std::vector<std::size_t> starts_;
    std::vector<std::int32_t> filed_;
    std::vector<KEPT_SUM> sums_;
    std::size_t sumsKept_ = 0;
    const lPOLY* lastPoly_ = nullptr;
    std::int32_t lastGroup_ = 0;
    // The entry the last probe lay on the boundary of, -1 after a clear one,
    // and the edge of it the probe lay near.
    std::int32_t lastBoundary_ = -1;
    std::uint32_t lastEdge_ = 0;
};

// The groups ordered by their outlines' content, so that the same area comes
// out the same however its pieces were listed.
GroupListPtr InContentOrder(GroupListPtr list) {
    std::vector<lPOLYGROUP*> groups;
    // Room made while the list still owns its groups: nothing below allocates.
    groups.reserve(static_cast<std::size_t>(CountPolyGroups(list.get())));
    for (lPOLYGROUP* g = list.release(); g != nullptr;) {
        lPOLYGROUP* next = std::exchange(g->next, nullptr);
        groups.push_back(g);
        g = next;
    }
    std::stable_sort(groups.begin(), groups.end(), [](const lPOLYGROUP* a, const lPOLYGROUP* b) {
        return ComparePolygons(*a->polys, *b->polys) < 0;
    });
    GroupListPtr ordered;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        (*it)->next = ordered.release();
        ordered.reset(*it);
    }
    return ordered;
}

} // namespace

GroupListPtr UnionByWinding(std::vector<const lPOLYGROUP*> groups) {
    const ENGINE_CONTEXT_SCOPE context;
    std::vector<std::int32_t> groupOf;
    PolyChainPtr chain = AllPolygonsOriented(groups, groupOf);
    if (chain == nullptr) {
        return nullptr;
    }
    if (lPOLY::IsDegenerate(chain.get())) {
        return nullptr;
    }
    // The engine's operand: its polygons are found through the index below,
    // so no trees are built for it.
    GROUP_EDGE_TREES all;
    all.group = new lPOLYGROUP();
    all.group->polys = chain.release();
    POLY_BOOLEAN engine(&all, &all, BOOLEAN_OP::RepairByPositiveWinding);
    // Shares of the whole pass, by what each phase took on real layers.
    UNION_PROGRESS progress;
    {
        const UNION_PROGRESS::FRAME frame(progress, 0, 35, 100, 1);
        FindCrossingsAmongPolygons(engine.tables, all);
        engine.roundedCrossings = RoundedCrossings(engine.tables);
        progress.Step();
    }
    {
        const UNION_PROGRESS::FRAME frame(progress, 35, 10, 100, 1);
        BuildRuns(engine);
        progress.Step();
    }
    // The runs are cut: the tables' room goes to the index, which the runs
    // are judged through alone.
    engine.tables = CROSSING_TABLES{};
    WINDING_INDEX index(all.group->polys, groupOf);
    engine.windingAt = [&index](DPOINT p) { return index.At(p); };
    engine.othersAt = [&index](const RUN& run, DPOINT p) { return index.Others(run, p); };
    {
        const UNION_PROGRESS::FRAME frame(progress, 45, 40, 100,
                                          static_cast<std::int32_t>(engine.runs.size()));
        engine.progress = &progress;
        ClassifyRuns(engine);
        engine.progress = nullptr;
    }
    const UNION_PROGRESS::FRAME frame(progress, 85, 15, 100, 2);
    TraceResultContours(engine);
    progress.Step();
    GroupListPtr united = AssembleResultGroups(engine, EmitTracedContours(engine), 0);
    progress.Step();
    return InContentOrder(std::move(united));
}

} // namespace kv
