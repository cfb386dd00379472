#include "geometry/raster/raster_trace.hpp"

#include "foundation/numbers/numeric.hpp"

#include <algorithm>
#include <functional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kv {

// The trace works on the pixel grid with y up: vertex (x, y) is the corner
// shared by the pixels of columns x - 1 and x and of rows h - y - 1 and
// h - y. A ring walks the edges between dark and light with dark on its
// left, so outlines run counter-clockwise and holes clockwise. At a corner
// where two dark pixels meet only diagonally the walk turns left, keeping to
// the pixel it follows: that is what keeps such pixels apart. Such a corner
// can be passed twice by one ring; the ring is then cut there into loops,
// each of which passes every point once.

namespace {

enum HEADING : std::uint8_t { kEast, kNorth, kWest, kSouth };

struct RUN {
    std::int32_t x1; // first dark pixel
    std::int32_t x2; // one past the last
    std::int32_t parent;
};

struct CORNER {
    std::int32_t x;
    std::int32_t y;
    bool diagonal; // where two dark pixels meet at a corner only
    bool operator==(const CORNER& other) const { return x == other.x && y == other.y; }
};

// A closed loop of corners, held in the tracer's one corner store.
struct LOOP {
    std::int32_t component;
    std::int64_t doubleArea;
    std::size_t first;
    std::size_t count;
};

std::int32_t FindRoot(std::vector<RUN>& runs, std::int32_t i) {
    std::int32_t root = i;
    while (runs[static_cast<std::size_t>(root)].parent != root) {
        root = runs[static_cast<std::size_t>(root)].parent;
    }
    while (runs[static_cast<std::size_t>(i)].parent != root) {
        i = std::exchange(runs[static_cast<std::size_t>(i)].parent, root);
    }
    return root;
}

std::int64_t DoubleArea(std::span<const CORNER> corners) {
    std::int64_t sum = 0;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        sum += (static_cast<std::int64_t>(corners[j].x) * corners[i].y) -
               (static_cast<std::int64_t>(corners[i].x) * corners[j].y);
    }
    return sum;
}

class RASTER_TRACER {
public:
    explicit RASTER_TRACER(const PACKED_RASTER& raster)
        : raster_(raster), height_(raster.height),
          visitedWords_((static_cast<std::size_t>(raster.width) + 63) / 64),
          visited_(visitedWords_ * static_cast<std::size_t>(raster.height)) {}

    // Hands every loop to the sink as soon as its ring is walked: an area's
    // outline before its holes, since the first ring met of an area (at its
    // top row) is the one round its outside.
    void Trace(const std::function<void(const LOOP&, std::span<const CORNER>)>& sink) {
        FindRuns();
        std::vector<LOOP>& loops = ringLoops_;
        for (std::int32_t row = 0; row < height_; ++row) {
            for (std::int32_t k = rowStart_[static_cast<std::size_t>(row)];
                 k < rowStart_[static_cast<std::size_t>(row) + 1]; ++k) {
                const RUN run = runs_[static_cast<std::size_t>(k)];
                for (std::int32_t x = run.x1; x < run.x2; ++x) {
                    // Every ring has a top side of some dark pixel.
                    if (!raster_.Dark(x, row - 1) && !Visited(x, row)) {
                        loops.clear();
                        TraceRing(x, row, FindRoot(runs_, k), loops);
                        EmitRingLoops(sink);
                    }
                }
            }
        }
    }

private:
    void EmitRingLoops(const std::function<void(const LOOP&, std::span<const CORNER>)>& sink) {
        for (const bool outline : {true, false}) {
            for (const LOOP& loop : ringLoops_) {
                if ((loop.doubleArea > 0) == outline) {
                    sink(loop, std::span(all_).subspan(loop.first, loop.count));
                }
            }
        }
    }

    // The dark runs of each row, joined into areas where they share a column
    // with a run of the row above.
    void FindRuns() {
        rowStart_.reserve(static_cast<std::size_t>(height_) + 1);
        for (std::int32_t row = 0; row < height_; ++row) {
            rowStart_.push_back(static_cast<std::int32_t>(runs_.size()));
            for (std::int32_t x = 0; x < raster_.width; ++x) {
                if (!raster_.Dark(x, row)) {
                    continue;
                }
                const std::int32_t x1 = x;
                while (x + 1 < raster_.width && raster_.Dark(x + 1, row)) {
                    ++x;
                }
                const auto self = static_cast<std::int32_t>(runs_.size());
                runs_.push_back({x1, x + 1, self});
            }
        }
        rowStart_.push_back(static_cast<std::int32_t>(runs_.size()));
        for (std::int32_t row = 1; row < height_; ++row) {
            std::int32_t a = rowStart_[static_cast<std::size_t>(row) - 1];
            const std::int32_t aEnd = rowStart_[static_cast<std::size_t>(row)];
            std::int32_t b = aEnd;
            const std::int32_t bEnd = rowStart_[static_cast<std::size_t>(row) + 1];
            while (a < aEnd && b < bEnd) {
                const RUN& above = runs_[static_cast<std::size_t>(a)];
                const RUN& below = runs_[static_cast<std::size_t>(b)];
                if (above.x1 < below.x2 && below.x1 < above.x2) {
                    const std::int32_t ra = FindRoot(runs_, a);
                    const std::int32_t rb = FindRoot(runs_, b);
                    runs_[static_cast<std::size_t>(std::max(ra, rb))].parent = std::min(ra, rb);
                }
                if (above.x2 < below.x2) {
                    ++a;
                } else {
                    ++b;
                }
            }
        }
    }

    bool Visited(std::int32_t x, std::int32_t row) const {
        const std::size_t word =
            (static_cast<std::size_t>(row) * visitedWords_) + (static_cast<std::size_t>(x) / 64);
        return ((visited_[word] >> (x % 64)) & 1U) != 0;
    }
    void MarkVisited(std::int32_t x, std::int32_t row) {
        const std::size_t word =
            (static_cast<std::size_t>(row) * visitedWords_) + (static_cast<std::size_t>(x) / 64);
        visited_[word] |= std::uint64_t{1} << (x % 64);
    }

    // The pixel whose corner (x, y) is its lower-left one, and so on.
    bool NorthEast(std::int32_t x, std::int32_t y) const {
        return raster_.Dark(x, height_ - 1 - y);
    }
    bool NorthWest(std::int32_t x, std::int32_t y) const {
        return raster_.Dark(x - 1, height_ - 1 - y);
    }
    bool SouthEast(std::int32_t x, std::int32_t y) const { return raster_.Dark(x, height_ - y); }
    bool SouthWest(std::int32_t x, std::int32_t y) const {
        return raster_.Dark(x - 1, height_ - y);
    }

    // From the top side of pixel (x, row), walked westward, round to it.
    void TraceRing(std::int32_t x, std::int32_t row, std::int32_t component,
                   std::vector<LOOP>& loops) {
        const std::int32_t startX = x + 1;
        const std::int32_t startY = height_ - row;
        std::int32_t vx = startX;
        std::int32_t vy = startY;
        HEADING heading = kWest;
        all_.clear();
        const std::size_t first = 0;
        bool passesCornerTwice = false;
        diagonalCorners_.clear();
        do {
            switch (heading) {
            case kEast:
                ++vx;
                break;
            case kNorth:
                ++vy;
                break;
            case kWest:
                MarkVisited(vx - 1, height_ - vy);
                --vx;
                break;
            case kSouth:
                --vy;
                break;
            }
            bool aheadLeft = false;
            bool aheadRight = false;
            switch (heading) {
            case kEast:
                aheadLeft = NorthEast(vx, vy);
                aheadRight = SouthEast(vx, vy);
                break;
            case kNorth:
                aheadLeft = NorthWest(vx, vy);
                aheadRight = NorthEast(vx, vy);
                break;
            case kWest:
                aheadLeft = SouthWest(vx, vy);
                aheadRight = NorthWest(vx, vy);
                break;
            case kSouth:
                aheadLeft = SouthEast(vx, vy);
                aheadRight = SouthWest(vx, vy);
                break;
            }
            HEADING next = heading;
            if (!aheadLeft) {
                next = static_cast<HEADING>((heading + 1) % 4);
            } else if (aheadRight) {
                next = static_cast<HEADING>((heading + 3) % 4);
            }
            if (next != heading) {
                const bool diagonal = !aheadLeft && aheadRight;
                all_.push_back({vx, vy, diagonal});
                if (diagonal) {
                    diagonalCorners_.push_back((static_cast<std::uint64_t>(vx) << 32) |
                                               static_cast<std::uint32_t>(vy));
                }
                heading = next;
            }
        } while (vx != startX || vy != startY || heading != kWest);

        if (diagonalCorners_.size() > 1) {
            std::sort(diagonalCorners_.begin(), diagonalCorners_.end());
            passesCornerTwice =
                std::adjacent_find(diagonalCorners_.begin(), diagonalCorners_.end()) !=
                diagonalCorners_.end();
        }
        const std::size_t count = all_.size() - first;
        if (!passesCornerTwice) {
            loops.push_back(
                {component, DoubleArea(std::span(all_).subspan(first, count)), first, count});
            return;
        }
        ring_.assign(all_.begin() + static_cast<std::ptrdiff_t>(first), all_.end());
        all_.resize(first);
        SplitAtDiagonalCorners(component, loops);
    }

    void AddLoop(std::int32_t component, std::span<const CORNER> corners,
                 std::vector<LOOP>& loops) {
        const std::size_t first = all_.size();
        all_.insert(all_.end(), corners.begin(), corners.end());
        loops.push_back({component, DoubleArea(corners), first, corners.size()});
    }

    // Each return to a diagonal corner passed before closes the loop walked
    // since; what is left at the end is the last loop.
    void SplitAtDiagonalCorners(std::int32_t component, std::vector<LOOP>& loops) {
        std::vector<CORNER> stack;
        std::unordered_map<std::uint64_t, std::size_t> placed;
        for (const CORNER& corner : ring_) {
            if (!corner.diagonal) {
                stack.push_back(corner);
                continue;
            }
            const std::uint64_t key =
                (static_cast<std::uint64_t>(corner.x) << 32) | static_cast<std::uint32_t>(corner.y);
            const auto found = placed.find(key);
            if (found != placed.end() && found->second < stack.size() &&
                stack[found->second] == corner) {
                AddLoop(component, std::span(stack).subspan(found->second), loops);
                stack.resize(found->second + 1);
                placed.erase(found);
                continue;
            }
            placed[key] = stack.size();
            stack.push_back(corner);
        }
        AddLoop(component, stack, loops);
    }

    const PACKED_RASTER& raster_;
    std::int32_t height_;
    std::size_t visitedWords_;
    std::vector<std::uint64_t> visited_; // the top sides walked
    std::vector<RUN> runs_;
    std::vector<std::int32_t> rowStart_;
    std::vector<CORNER> all_;  // the loops of the ring being walked
    std::vector<CORNER> ring_; // a ring being cut into loops
    std::vector<LOOP> ringLoops_;
    std::vector<std::uint64_t> diagonalCorners_;
};

lPOLY* ScaledRing(std::span<const CORNER> corners, double pixelSize) {
    auto* poly = new lPOLY(static_cast<std::int32_t>(corners.size()));
    std::int32_t* word = poly->words;
    for (const CORNER& corner : corners) {
        *word++ = RoundToInt(corner.x * pixelSize);
        *word++ = RoundToInt(corner.y * pixelSize);
    }
    poly->RecomputeBBox();
    return poly;
}

} // namespace

GroupListPtr TraceRasterAreas(const PACKED_RASTER& raster, double pixelSize) {
    if (raster.width <= 0 || raster.height <= 0 ||
        raster.bits.size() <
            PACKED_RASTER::RowBytes(raster.width) * static_cast<std::size_t>(raster.height)) {
        return nullptr;
    }
    // Holes find their group by the area they belong to.
    std::vector<lPOLYGROUP*> groupOf;
    GroupListPtr list;
    lPOLYGROUP* tail = nullptr;
    RASTER_TRACER(raster).Trace([&](const LOOP& loop, std::span<const CORNER> corners) {
        const auto area = static_cast<std::size_t>(loop.component);
        if (area >= groupOf.size()) {
            groupOf.resize(std::max(area + 1, groupOf.size() * 2), nullptr);
        }
        if (loop.doubleArea < 0) {
            groupOf[area]->AddHole(ScaledRing(corners, pixelSize));
            return;
        }
        lPOLYGROUP* group = NewPolyGroup(ScaledRing(corners, pixelSize));
        if (tail == nullptr) {
            list.reset(group);
        } else {
            tail->next = group;
        }
        tail = group;
        groupOf[area] = group;
    });
    return list;
}

} // namespace kv
