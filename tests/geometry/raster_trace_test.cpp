/*
 * Checks the raster tracer against independent counts, and the conversion of contour trees into
 * polygon groups. Pictures drawn as text are packed into bits and traced; the groups are then
 * compared with a flood fill of the same pixels, with Boost's validity rules and with a point test
 * at each pixel's centre. The second half builds contour trees by hand or by extraction and sends
 * them down two paths: one keeps holes with their outline, the other makes a group of each
 * contour. Polygon counts and areas tell the results apart.
 */
#include "boost_polygons.hpp"
#include "geometry/raster/raster_trace.hpp"
#include "geometry/raster/rex_extraction.hpp"
#include "geometry/records/poly_group.hpp"

#include <algorithm>
#include <boost/geometry/algorithms/is_valid.hpp>
#include <gtest/gtest.h>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kv {
namespace {

// A picture of '#' (dark) and '.' rows, first row on top, packed as the
// tracer reads it.
struct PICTURE {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Rows lie RowBytes(width) bytes apart, top row first. A zero bit is light, so a new picture
    // is light all over until Set is called.
    std::vector<std::uint8_t> bits;

    PICTURE(std::int32_t w, std::int32_t h)
        : width(w), height(h), bits(PACKED_RASTER::RowBytes(w) * static_cast<std::size_t>(h)) {}
    // Delegating first gives bits its full size before Set writes into it. There must be at least
    // one row, and the first one fixes the width, so no later row may be longer.
    explicit PICTURE(const std::vector<std::string>& rows)
        : PICTURE(static_cast<std::int32_t>(rows.front().size()),
                  static_cast<std::int32_t>(rows.size())) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t x = 0; x < rows[r].size(); ++x) {
                if (rows[r][x] == '#') {
                    Set(static_cast<std::int32_t>(x), static_cast<std::int32_t>(r));
                }
            }
        }
    }
    // The leftmost pixel is the highest bit of its byte: x = 10 lands in byte 1 of its row with
    // mask 0x80 >> 2 = 0x20. Nothing checks the range, so x and row must lie inside the picture.
    void Set(std::int32_t x, std::int32_t row) {
        bits[(static_cast<std::size_t>(row) * PACKED_RASTER::RowBytes(width)) +
             (static_cast<std::size_t>(x) / 8)] |= static_cast<std::uint8_t>(0x80U >> (x % 8));
    }
    PACKED_RASTER Raster() const { return {bits, width, height}; }
};

// The words hold x and y in turn and count is in vertices: vertex 1 is words[2] and words[3].
std::vector<lPOINT> Points(const lPOLY& poly) {
    std::vector<lPOINT> points;
    for (std::int32_t i = 0; i < poly.count; ++i) {
        points.push_back({poly.words[2 * i], poly.words[(2 * i) + 1]});
    }
    return points;
}

// The false argument declares the ring counter-clockwise, and Boost rings are closed by default.
// That is why the first point is repeated at the end, and why poly needs at least one vertex.
bg::model::ring<BPoint, false> Ring(const lPOLY& poly) {
    bg::model::ring<BPoint, false> ring;
    for (const lPOINT p : Points(poly)) {
        ring.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    }
    ring.push_back(ring.front());
    return ring;
}

// The group as a polygon of its own rings, not repaired, so that its
// validity is the tracer's.
BPoly AsBoost(const lPOLYGROUP& group) {
    BPoly poly;
    // The first polygon of a group is its outline and the ones linked after it are its holes.
    // Boost's correct() is not called, so a ring running the wrong way makes the validity check
    // fail instead of being turned round.
    poly.outer() = Ring(*group.polys);
    for (const lPOLY* hole = group.polys->next; hole != nullptr; hole = hole->next) {
        poly.inners().push_back(Ring(*hole));
    }
    return poly;
}

// Flood fill over the four side neighbours, written without the tracer so that the two can be
// compared. Pixels meeting only at a corner count as separate areas: "#." above ".#" gives 2.
int CountDarkAreas(const PICTURE& picture) {
    const PACKED_RASTER raster = picture.Raster();
    std::vector<bool> seen(static_cast<std::size_t>(picture.width * picture.height));
    int areas = 0;
    for (std::int32_t row = 0; row < picture.height; ++row) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const auto at = static_cast<std::size_t>((row * picture.width) + x);
            if (!raster.Dark(x, row) || seen[at]) {
                continue;
            }
            ++areas;
            std::queue<std::pair<std::int32_t, std::int32_t>> open;
            open.emplace(x, row);
            // Pixels are marked when they enter the queue, not when they leave it, so none is
            // queued twice.
            seen[at] = true;
            while (!open.empty()) {
                const auto [px, py] = open.front();
                open.pop();
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const std::int32_t nx = px + dx;
                    const std::int32_t ny = py + dy;
                    const auto n = static_cast<std::size_t>((ny * picture.width) + nx);
                    // Dark must be asked before seen is read. At the border nx or ny falls outside
                    // the picture, where n is a wrong or huge index; the test counts on Dark
                    // answering false there.
                    if (raster.Dark(nx, ny) && !seen[n]) {
                        seen[n] = true;
                        open.emplace(nx, ny);
                    }
                }
            }
        }
    }
    return areas;
}

// Everything the tracer promises of any picture.
void ExpectFaithfulTrace(const PICTURE& picture, const std::string& name) {
    SCOPED_TRACE(name);
    // An even pixel size puts the centres on whole coordinates, 5 units from the nearest pixel
    // edge, so the point test below never has to decide about a point on an outline.
    constexpr std::int32_t kPixel = 10;
    const GroupListPtr groups = TraceRasterAreas(picture.Raster(), kPixel);
    EXPECT_EQ(CountPolyGroups(groups.get()), CountDarkAreas(picture));
    for (const lPOLYGROUP* group = groups.get(); group != nullptr; group = group->next) {
        const BPoly poly = AsBoost(*group);
        std::string reason;
        EXPECT_TRUE(bg::is_valid(poly, reason)) << reason;
        // Boost's area is positive for a ring that runs in its declared direction, so this also
        // pins the outline as counter-clockwise.
        EXPECT_GT(bg::area(poly), 0);
        for (const lPOLY* ring = group->polys; ring != nullptr; ring = ring->next) {
            const std::vector<lPOINT> points = Points(*ring);
            // Areas touching themselves at a corner must not be joined into a ring that visits the
            // corner twice. The set drops duplicates, so a repeated point makes it smaller than
            // the list.
            std::set<std::pair<std::int32_t, std::int32_t>> distinct;
            for (const lPOINT p : points) {
                distinct.emplace(p.x, p.y);
            }
            EXPECT_EQ(distinct.size(), points.size()) << "a ring passes a point twice";
            // The indices wrap round, so the corners at the seam between last and first vertex are
            // checked as well. Three successive points with the same x or the same y mean the
            // middle one is needless.
            for (std::size_t i = 0; i < points.size(); ++i) {
                const lPOINT a = points[i];
                const lPOINT b = points[(i + 1) % points.size()];
                const lPOINT c = points[(i + 2) % points.size()];
                EXPECT_FALSE((a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y))
                    << "collinear corner at " << b.x << "," << b.y;
            }
        }
    }
    const PACKED_RASTER raster = picture.Raster();
    for (std::int32_t row = 0; row < picture.height; ++row) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            // Rows count down from the top while y grows upwards. In a picture 3 rows high, the
            // centre of row 0 is at y = (3 - 1 - 0) * 10 + 5 = 25.
            const lPOINT centre{(x * kPixel) + (kPixel / 2),
                                ((picture.height - 1 - row) * kPixel) + (kPixel / 2)};
            EXPECT_EQ(PolyGroupListContainsPoint(groups.get(), centre), raster.Dark(x, row))
                << "pixel " << x << "," << row;
        }
    }
}

struct SHAPE_CASE {
    const char* name;
    std::vector<std::string> rows;
    std::vector<int> holesPerGroup; // in the order the areas are met, top row first
};

TEST(RasterTrace, AreasHolesAndCornerContacts) {
    const std::vector<SHAPE_CASE> cases = {
        {"annulus", {".....", ".###.", ".#.#.", ".###.", "....."}, {1}},
        {"island in the hole", {"#####", "#...#", "#.#.#", "#...#", "#####"}, {1, 0}},
        {"pixels touching at a corner", {"#.", ".#"}, {0, 0}},
        // The pocket reaches the outside only through a corner: a hole of
        // its own, touching the outline there.
        {"pocket open at a corner", {".##", "#.#", "###"}, {1}},
        // Two light pixels meeting at a corner inside: two holes.
        {"holes touching at a corner", {"####", "#.##", "##.#", "####"}, {2}},
        {"checkerboard", {"#.#.", ".#.#", "#.#.", ".#.#"}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"dark to the raster's edge", {"###", "###"}, {0}},
    };
    for (const SHAPE_CASE& c : cases) {
        const PICTURE picture(c.rows);
        ExpectFaithfulTrace(picture, c.name);
        // Traced again to count holes, with one unit per pixel since the size does not matter for
        // that. Comparing whole vectors checks the number of groups and their order too: the ring
        // met in row 0 comes before the island met in row 2.
        const GroupListPtr groups = TraceRasterAreas(picture.Raster(), 1);
        std::vector<int> holes;
        for (const lPOLYGROUP* group = groups.get(); group != nullptr; group = group->next) {
            int n = 0;
            for (const lPOLY* hole = group->polys->next; hole != nullptr; hole = hole->next) {
                ++n;
            }
            holes.push_back(n);
        }
        EXPECT_EQ(holes, c.holesPerGroup) << c.name;
    }
}

TEST(RasterTrace, RowZeroIsOnTopAndPixelsScale) {
    // One dark pixel in the top row, column 2, of a 4 x 3 raster.
    const PICTURE picture({"..#.", "....", "...."});
    // Column 2 spans x from 5 to 7.5, and the top one of 3 rows spans y over the same range,
    // because two rows lie below it.
    const GroupListPtr groups = TraceRasterAreas(picture.Raster(), 2.5);
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->polys->box, (lRECT{5, 5, 8, 8})); // 7.5 rounds away from zero
    EXPECT_GT(groups->polys->SignedArea(), 0);
}

TEST(RasterTrace, EmptyOrShortRastersGiveNothing) {
    EXPECT_EQ(TraceRasterAreas(PICTURE(5, 5).Raster(), 1), nullptr);
    // Four bytes are too few for two rows of 8 pixels once rows are padded; the tracer must give
    // up instead of reading past the end.
    const std::vector<std::uint8_t> tooShort(4);
    EXPECT_EQ(TraceRasterAreas({tooShort, 8, 2}, 1), nullptr);
}

TEST(RasterTrace, RandomPicturesAreTracedFaithfully) {
    // The fixed seed repeats the same pictures on each run with the same standard library, so a
    // failing round can be found again by its number.
    std::mt19937 random(86);
    for (int round = 0; round < 300; ++round) {
        // Widths run from 1 to 40, so some rows need more than 32 bits and others leave most of
        // their last byte unused.
        const std::int32_t width = 1 + static_cast<std::int32_t>(random() % 40);
        const std::int32_t height = 1 + static_cast<std::int32_t>(random() % 12);
        // Density climbs from 0.2 to 0.8 in steps of 0.1 and starts over after 7 rounds; round 3
        // gives 0.5. Sparse pictures make many islands, dense ones many holes.
        const double density = 0.2 + (0.6 * (round % 7) / 6.0);
        PICTURE picture(width, height);
        std::bernoulli_distribution dark(density);
        for (std::int32_t row = 0; row < height; ++row) {
            for (std::int32_t x = 0; x < width; ++x) {
                if (dark(random)) {
                    picture.Set(x, row);
                }
            }
        }
        ExpectFaithfulTrace(picture, "round " + std::to_string(round));
        // Stops at the first bad picture, so that the log shows one round and not hundreds.
        if (HasFailure()) {
            break;
        }
    }
}

} // namespace
} // namespace kv

namespace kv {
namespace {

// Squares in thousands of units, well above the converters' tolerance.
REX_CONTOUR Square(std::int32_t x0, std::int32_t y0, std::int32_t size) {
    constexpr std::int32_t k = 1000;
    // Counter-clockwise from the lower left corner, with no closing point.
    return {{x0 * k, y0 * k},
            {(x0 + size) * k, y0 * k},
            {(x0 + size) * k, (y0 + size) * k},
            {x0 * k, (y0 + size) * k}};
}

// What each group of the sink holds: its polygon count and its area.
struct SUNK {
    std::int32_t polygons;
    double area;
    // Compares the areas exactly, which works because the squares and pixels used here give whole
    // numbers after scaling.
    friend bool operator==(const SUNK&, const SUNK&) = default;
};

// Runs the path that keeps holes with their outline. Dividing by 1e6 undoes the factor of 1000 per
// axis, so a square of size 100 reports 10000. Sorting by area frees the tests from the order of
// delivery; groups of equal area would have no fixed order, so the expected areas within a test
// differ.
std::vector<SUNK> Sink(const REX_TREE_NODE& tree, int& count) {
    std::vector<SUNK> sunk;
    count = RexTreeToGroups(&tree, [&sunk](GroupListPtr group) {
        sunk.push_back({CountPolygonsInList(group.get()), PolyGroupArea(group.get()) / 1e6});
    });
    std::sort(sunk.begin(), sunk.end(),
              [](const SUNK& a, const SUNK& b) { return a.area < b.area; });
    return sunk;
}

// Trees as an extraction could hand them over: contours too short to be a
// polygon vanish, and an item without outlines gives nothing of its holes.
TEST(RexTreeTest, TreesConvertToGroupsWithTheirHoles) {
    const struct {
        const char* what;
        REX_POLY_ITEM item;
        std::vector<SUNK> groups;
        // Contours left over on the other path, which does not tie holes to outlines: a square
        // hole whose outline vanished still counts as 1 here though groups is empty.
        std::int32_t contours;
    } cases[] = {
        {"a square", {{Square(0, 0, 100)}, {}}, {{1, 10000}}, 1},
        {"two points", {{{{0, 0}, {100, 0}}}, {}}, {}, 0},
        {"a square with a hole", {{Square(0, 0, 100)}, {Square(20, 20, 50)}}, {{2, 7500}}, 2},
        {"holes without an outline", {{{{0, 0}, {5, 0}}}, {Square(20, 20, 50)}}, {}, 1},
        {"a vanishing hole", {{Square(0, 0, 100)}, {{{20, 20}}}}, {{1, 10000}}, 1},
    };
    for (const auto& c : cases) {
        REX_TREE_NODE tree;
        tree.items.push_back(c.item);
        int count = -1;
        EXPECT_EQ(Sink(tree, count), c.groups) << c.what;
        EXPECT_EQ(count, static_cast<int>(c.groups.size())) << c.what;
        GroupListPtr list;
        RexTreeToGroupList(&tree, list);
        // Both counts must match: one polygon per group shows that no hole was attached to an
        // outline.
        EXPECT_EQ(CountPolyGroups(list.get()), c.contours) << c.what;
        EXPECT_EQ(CountPolygonsInList(list.get()), c.contours) << c.what;
    }
}

// Children are converted too, each of their groups counted once.
TEST(RexTreeTest, ChildrenAddTheirGroups) {
    REX_TREE_NODE tree;
    tree.items.push_back({{Square(0, 0, 10)}, {}});
    // Slots 0 and 2 stay unset, so the walk has to step over gaps, and the node under slot 3 shows
    // that it goes deeper than one level.
    tree.children[1] = std::make_unique<REX_TREE_NODE>();
    tree.children[1]->items.push_back({{Square(100, 0, 20)}, {}});
    tree.children[3] = std::make_unique<REX_TREE_NODE>();
    tree.children[3]->items.push_back({{Square(200, 0, 30)}, {}});
    tree.children[3]->children[0] = std::make_unique<REX_TREE_NODE>();
    tree.children[3]->children[0]->items.push_back({{Square(300, 0, 40)}, {}});
    int count = 0;
    EXPECT_EQ(Sink(tree, count), (std::vector<SUNK>{{1, 100}, {1, 400}, {1, 900}, {1, 1600}}));
    EXPECT_EQ(count, 4);
    GroupListPtr list;
    RexTreeToGroupList(&tree, list);
    EXPECT_EQ(CountPolyGroups(list.get()), 4);
    // A null tree counts as no groups, and the callback must not run at all.
    EXPECT_EQ(RexTreeToGroups(nullptr, [](GroupListPtr) { FAIL(); }), 0);
}

// A ring with an island in its hole, extracted and converted: the ring keeps
// its hole, the island is a group of its own; contour by contour there are
// three groups.
TEST(RexTreeTest, AnIslandInAHoleIsItsOwnGroup) {
    const PICTURE picture({
        ".......",
        ".#####.",
        ".#...#.",
        ".#.#.#.",
        ".#...#.",
        ".#####.",
        ".......",
    });
    RexTreePtr tree;
    ASSERT_EQ(rex_extract_polygons({picture.bits, picture.width, picture.height, 10000.0}, tree,
                                   [] { return false; }),
              RexStatus::kDone);
    ASSERT_NE(tree, nullptr);
    int count = 0;
    // At 10000 units a pixel covers 1e8, or 100 after scaling. The ring has 25 - 9 = 16 pixels,
    // hence 1600 with two polygons; the island is a single pixel.
    EXPECT_EQ(Sink(*tree, count), (std::vector<SUNK>{{1, 100}, {2, 1600}}));
    EXPECT_EQ(count, 2);
    GroupListPtr list;
    RexTreeToGroupList(tree.get(), list);
    EXPECT_EQ(CountPolyGroups(list.get()), 3);
    // Releasing also clears the caller's pointer, which the next line checks.
    rex_release_poly_tree(tree);
    EXPECT_EQ(tree, nullptr);
}

// A raster whose sizes disagree with its bytes is refused before tracing; a
// cancel leaves no tree.
TEST(RexTreeTest, BadRastersAndCancelsGiveNoTree) {
    const PICTURE picture({"##", "##"});
    // The span only points into picture, which must stay alive while the cases use it. It also
    // allows cutting off the last byte with first(7).
    const std::span<const std::uint8_t> bits = picture.bits;
    const struct {
        const char* what;
        REX_RASTER raster;
        RexStatus status;
    } cases[] = {
        {"one row too many", {bits, 2, 3, 1.0}, RexStatus::kBadRaster},
        {"a byte short", {bits.first(7), 2, 2, 1.0}, RexStatus::kBadRaster},
        {"rows beyond a word", {bits, 33, 2, 1.0}, RexStatus::kBadRaster},
        {"no width", {bits, 0, 2, 1.0}, RexStatus::kBadRaster},
        {"no pixel size", {bits, 2, 2, 0.0}, RexStatus::kBadRaster},
        {"good", {bits, 2, 2, 1.0}, RexStatus::kDone},
    };
    for (const auto& c : cases) {
        RexTreePtr tree;
        // An empty cancel callback is allowed and means the extraction runs to its end.
        EXPECT_EQ(rex_extract_polygons(c.raster, tree, nullptr), c.status) << c.what;
        EXPECT_EQ(tree != nullptr, c.status == RexStatus::kDone) << c.what;
    }
    RexTreePtr tree;
    // The raster is the one accepted above, so the callback's answer alone makes the difference.
    EXPECT_EQ(rex_extract_polygons({bits, 2, 2, 1.0}, tree, [] { return true; }),
              RexStatus::kCancelled);
    EXPECT_EQ(tree, nullptr);
}

} // namespace
} // namespace kv
