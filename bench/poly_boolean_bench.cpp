// Union, difference and intersection of the pads and traces of real copper
// layers, against Boost.Geometry and Clipper 1 on chord-approximated copies;
// the whole-layer unions also over 4 and 16 tiled copies of a layer, and the
// offsets of those united layers.
// Until the Gerber reader exists, the layers' D01/D03 records with their C,
// R and O apertures are read here in a few lines: round, rectangular and
// oblong pads, round-ended traces (rectangular-aperture draws and regions are
// left out).
#include "bench_samples.hpp"
#include "boost_polygons.hpp"
#include "chord_points.hpp"
#include "clipper_oracle.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/medial_axis.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/polygon/voronoi_adapter.hpp"
#include "geometry/records/poly_builder.hpp"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

// Database units per inch.
constexpr double kUnitsPerInch = 1e6;
// One mil is 1e6 / 1000 = 1000 database units; MeasureOffset uses this to turn its mil argument
// into units.
constexpr double kUnitsPerMil = kUnitsPerInch / 1000.0;

// The kind is the letter after the D-code number, and the sizes are already in database units. The
// zero width of a default-made aperture matters: AddFlashOrDraw draws nothing with it, so
// selecting an undefined D-code is harmless to the geometry.
struct APERTURE {
    char kind = 'C';
    double w = 0.0;
    double h = 0.0;
};

// One outline in the form each engine takes: exact arcs for the library under test, chords for
// Boost and for Clipper. The box comes from the exact outline and serves as the shared first test
// for overlap, so the engines compared on pairs get the same pairs.
struct ELEMENT {
    lPOLYGROUP group;
    BPoly chords;
    ClipperLib::Path clipper;
    lRECT box;
};

// Parsing stops at the first character that cannot belong to a number, so "0.5X0.2" gives 0.5.
// Text with no number at its start leaves v untouched and gives 0.
double Number(const std::string& text) {
    double v = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Halves go away from zero (2.5 to 3, -2.5 to -3). The value must fit 32 bits, as the cast does
// not check it.
std::int32_t Round(double v) {
    return static_cast<std::int32_t>(std::lround(v));
}

// The outline with arcs as chords within 1 unit of the arc.
BPoly Chords(const lPOLY& poly) {
    BPoly out;
    for (const DPOINT p : ChordPoints(poly, 1.0)) {
        out.outer().emplace_back(p.x, p.y);
    }
    // The ring is closed by repeating its first point, so there must be at least one; correct()
    // then gives the ring the direction that its Boost type expects.
    out.outer().push_back(out.outer().front());
    bg::correct(out);
    return out;
}

// The counter-clockwise half turn about c from c + v to c - v, split at the
// axis points it passes like every arc of a polygon.
void AddHalfTurn(POLY_BUILDER& builder, lPOINT c, lPOINT v, std::int32_t r) {
    // Both v and minus are offsets from c, not board positions. Stadium passes -n at b, which runs
    // from b - n to b + n, and n at a for the way back.
    const lPOINT minus{-v.x, -v.y};
    lARC arc{minus, v, c, r, 0};
    builder.AddArc(arc, 1, false);
}

// A trace of width w from a to b with round ends.
lPOLY Stadium(lPOINT a, lPOINT b, double w) {
    // Widening to double before subtracting keeps the difference of two far apart 32-bit
    // coordinates from overflowing.
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const double len = std::hypot(dx, dy);
    // The radius is rounded, so the width drawn is the even number 2 * r: w = 7 gives r = 4 and a
    // trace 8 wide.
    const std::int32_t r = Round(w / 2.0);
    // Ends closer than one unit have no usable direction, and dividing by len below could divide
    // by zero. The trace becomes a round pad of the same diameter instead.
    if (len < 1.0) {
        return lPOLY(a.x, a.y, 2 * r);
    }
    // n is the left-hand normal of a to b, scaled to the radius. For a = (0, 0), b = (1000, 0) and
    // w = 100, r is 50 and n is (0, 50), so the outline starts at (0, -50) and runs
    // counter-clockwise.
    const lPOINT n{Round(-dy / len * r), Round(dx / len * r)};
    const lPOINT right{-n.x, -n.y};
    // a - n, round b from b - n to b + n, a + n, round a back to a - n.
    POLY_BUILDER builder;
    builder.AddPoint(a.x - n.x, a.y - n.y);
    AddHalfTurn(builder, b, right, r);
    builder.AddPoint(b.x + n.x, b.y + n.y);
    AddHalfTurn(builder, a, n, r);
    return builder.ToPoly(0);
}

void Add(std::vector<ELEMENT>& out, const lPOLY& poly) {
    // Degenerate outlines are dropped here, before Chords reads the first point of the ring, so a
    // layer can hold fewer elements than polygons read.
    if (lPOLY::IsDegenerate(&poly)) {
        return;
    }
    // Both approximations are asked for with the same 1.0 so that the areas of Boost and Clipper
    // can be compared. Each one is made here once, outside the engines' own work.
    ELEMENT e{lPOLYGROUP(poly), Chords(poly), ClipperPath(poly, 1.0), poly.box};
    out.push_back(std::move(e));
}

// A pad of the aperture at `to` (D03) or a round-ended trace from `at` (D01).
void AddFlashOrDraw(std::vector<lPOLY>& out, const APERTURE& aperture, int op, lPOINT at,
                    lPOINT to) {
    // Half sizes are rounded separately from the full size, so a rectangular pad is 2 * hw by 2 *
    // hh and stays centred on `to`.
    const std::int32_t hw = Round(aperture.w / 2.0);
    const std::int32_t hh = Round(aperture.h / 2.0);
    if (op == 3 && aperture.w > 0.0) {
        if (aperture.kind == 'C') {
            out.emplace_back(to.x, to.y, Round(aperture.w));
        } else if (aperture.kind == 'R') {
            out.emplace_back(lRECT{to.x - hw, to.y - hh, to.x + hw, to.y + hh});
        } else if (aperture.kind == 'O') {
            // Half the distance between the centres of the two round ends, along the longer side.
            // A 600 x 200 oblong has hw = 300 and hh = 100, so half is (200, 0), and a stadium 200
            // wide from -200 to +200 spans 600. With equal sides half is (0, 0) and Stadium
            // returns a round pad.
            const lPOINT half = hw > hh ? lPOINT{hw - hh, 0} : lPOINT{0, hh - hw};
            out.push_back(Stadium(to - half, to + half, std::min(aperture.w, aperture.h)));
        }
    } else if (op == 1 && aperture.kind == 'C' && aperture.w >= 10.0) {
        // Draws narrower than 10 units, a hundredth of a mil, are left out. D02 matches neither
        // branch, so it adds nothing and only moves the position in ReadLayer.
        out.push_back(Stadium(at, to, aperture.w));
    }
}

// Database units per file unit: the unit from %MO, the decimals from %FS.
struct FILE_UNITS {
    double perUnit = kUnitsPerInch;
    int decimals = 4;

    void Read(const std::string& token) {
        // In "FSLAX24Y24" index 5 is the count of integer digits and index 6 the count of
        // decimals, here 4. The X format is taken for both axes.
        if (token.rfind("FSLAX", 0) == 0 && token.size() > 6) {
            decimals = token[6] - '0';
        } else if (token == "MOMM" || token == "MOIN") {
            // A millimetre is 1e6 / 25.4, about 39370.08 units.
            perUnit = token == "MOMM" ? kUnitsPerInch / 25.4 : kUnitsPerInch;
        }
    }
    // Inches with 4 decimals give 1e6 / 10^4 = 100 units per file step; millimetres with 6
    // decimals give about 0.039.
    double Coordinate() const { return perUnit / std::pow(10.0, decimals); }
};

// Appends to `out`, so several files can be gathered in one list. A file that cannot be opened
// yields no tokens and adds nothing.
void ReadLayer(const std::string& path, std::vector<lPOLY>& out) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    std::map<int, APERTURE> apertures;
    APERTURE current;
    FILE_UNITS units;
    bool inRegion = false;
    lPOINT at{0, 0};
    std::string token;
    while (std::getline(all, token, '*')) {
        // Splitting at '*' leaves line ends and the '%' of extended commands in the tokens.
        // Without this, the tests on how a token begins would miss "%MOIN" or a record on a new
        // line.
        std::erase_if(token, [](char c) { return c == '\n' || c == '\r' || c == '%'; });
        units.Read(token);
        // Between G36 and G37 the records outline a region, not traces. They still move the
        // position below, so the first draw after the region starts in the right place.
        if (token == "G36" || token == "G37") {
            inRegion = token == "G36";
            continue;
        }
        // For "ADD10C,0.0100" k is 5: the letter is 'C', the number between is 10, and k + 2 skips
        // the letter and the comma to reach the sizes. Sizes are scaled with the unit known at
        // this moment, so %MO has to come before the apertures.
        if (token.rfind("ADD", 0) == 0) {
            const std::size_t k = token.find_first_not_of("0123456789", 3);
            APERTURE a{token[k], 0.0, 0.0};
            const std::string dims = token.substr(k + 2);
            const std::size_t x = dims.find('X');
            a.w = Number(dims.substr(0, x)) * units.perUnit;
            // With a single size the height equals the width. A third size, as for a hole, is not
            // read, because Number stops at the next 'X'.
            a.h = x == std::string::npos ? a.w : Number(dims.substr(x + 1)) * units.perUnit;
            apertures[std::stoi(token.substr(3, k - 3))] = a;
            continue;
        }
        // Numbers from 10 up select an aperture; the lower ones are operations. The digit check
        // comes before stoi, which would throw on text that is not a number.
        if (token.size() >= 2 && token[0] == 'D' &&
            token.find_first_not_of("0123456789", 1) == std::string::npos &&
            std::stoi(token.substr(1)) >= 10) {
            current = apertures[std::stoi(token.substr(1))];
            continue;
        }
        const std::size_t d = token.find('D');
        if (token.empty() || (token[0] != 'X' && token[0] != 'Y') || d == std::string::npos) {
            continue;
        }
        // An axis that the record does not name keeps its last value, so "X500D01" moves along X
        // only.
        lPOINT to = at;
        const std::size_t x = token.find('X');
        const std::size_t y = token.find('Y');
        if (x != std::string::npos) {
            // The X digits end at 'Y', or at 'D' when there is no Y. In "X1000Y2000D01" x, y and d
            // are 0, 5 and 10, giving 1000 and 2000, or 100000 and 200000 units at 100 units per
            // step.
            to.x = Round(Number(token.substr(x + 1, (y == std::string::npos ? d : y) - x - 1)) *
                         units.Coordinate());
        }
        if (y != std::string::npos) {
            to.y = Round(Number(token.substr(y + 1, d - y - 1)) * units.Coordinate());
        }
        if (!inRegion) {
            AddFlashOrDraw(out, current, std::stoi(token.substr(d + 1)), at, to);
        }
        at = to;
    }
}

// The values are the first benchmark argument, so they must agree with the numbers in WholeLayers,
// SmallLayers and OffsetLayers.
enum BOARD : int { CopperPair = 0, KicadFrontCopper = 1 };

// For the copper pair both layers go into one list, so top and bottom shapes overlap as if they
// lay on one layer.
std::vector<lPOLY> BoardPolygons(int board) {
    std::vector<lPOLY> polys;
    if (board == CopperPair) {
        ReadLayer(SampleBoardPath("top_copper.GTL"), polys);
        ReadLayer(SampleBoardPath("bottom_copper.GBL"), polys);
    } else {
        ReadLayer(SampleBoardPath("kicad-older/chibi_2024-F.Cu.gbr"), polys);
    }
    return polys;
}

// The board's elements, `tiles` copies of them (1, 4 or 16) side by side.
const std::vector<ELEMENT>& Layer(int board, int tiles) {
    // Kept for the whole run, so a layer is read and converted once for each board and tiling.
    // References handed out stay valid as more layers are added, since a std::map does not move
    // its entries.
    static std::map<std::pair<int, int>, std::vector<ELEMENT>> layers;
    auto& elements = layers[{board, tiles}];
    if (!elements.empty()) {
        return elements;
    }
    const std::vector<lPOLY> polys = BoardPolygons(board);
    lRECT box = kEmptyRect;
    for (const lPOLY& p : polys) {
        box.Include(p.box);
    }
    // The tiles form a square, so the number has to be a perfect square: 16 gives side 4, while 5
    // would give side 2 and only 4 copies.
    const auto side = static_cast<std::int32_t>(std::lround(std::sqrt(tiles)));
    for (std::int32_t t = 0; t < side * side; ++t) {
        // Tile 5 at side 4 goes to column 1, row 1. The extra 1000 units leave a one mil gap, so
        // neighbouring copies never merge and the united area grows with the number of tiles.
        const lPOINT offset{(t % side) * (box.maxx - box.minx + 1000),
                            (t / side) * (box.maxy - box.miny + 1000)};
        for (const lPOLY& p : polys) {
            lPOLY moved(p);
            moved.Translate(offset);
            Add(elements, moved);
        }
    }
    return elements;
}

const std::vector<ELEMENT>& Elements() {
    return Layer(CopperPair, 1);
}

// Internal errors met on the way; the operation counts as not done.
long g_engineErrors = 0;

// Only the engine's own error is swallowed; other exceptions pass through. Callers here ignore the
// returned flag and instead give their result variable a fallback before the call, which stays in
// place when the engine throws.
template <typename Fn>
bool Guarded(Fn fn) {
    try {
        return fn();
    } catch (const POLYGON_ENGINE_ERROR&) {
        ++g_engineErrors;
        return false;
    }
}

bool BoxesMeet(const lRECT& a, const lRECT& b) {
    return !a.IsDisjoint(b);
}

// Compares each element with all later ones, so a pair appears once, with i < j. The time is
// quadratic, which is why MeasurePairs does it before the timed loop.
std::vector<std::pair<std::size_t, std::size_t>> OverlappingPairs() {
    const auto& e = Elements();
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < e.size(); ++i) {
        for (std::size_t j = i + 1; j < e.size(); ++j) {
            if (BoxesMeet(e[i].box, e[j].box)) {
                pairs.emplace_back(i, j);
            }
        }
    }
    return pairs;
}

// Folds each element into the union pieces whose boxes it meets.
double FoldUnion(const std::vector<ELEMENT>& elements) {
    std::vector<lPOLYGROUP> pieces;
    for (const ELEMENT& e : elements) {
        lPOLYGROUP g(e.group);
        // k stays put after a merge, because erasing moves the next piece into its place. Pieces
        // already passed need no second look: they met neither g nor, being separate from it, the
        // piece just absorbed, unless a union failed.
        for (std::size_t k = 0; k < pieces.size();) {
            // Starting from NoMerge means that a union that throws leaves the piece in the list
            // and the fold goes on.
            UNION_KIND kind = UNION_KIND::NoMerge;
            if (BoxesMeet(g.polys->box, pieces[k].polys->box)) {
                Guarded([&] {
                    kind = UnionTwoGroups(g, pieces[k]);
                    return true;
                });
            }
            if (kind == UNION_KIND::NoMerge) {
                ++k;
            } else {
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
        pieces.push_back(std::move(g));
    }
    double area = 0.0;
    for (const lPOLYGROUP& g : pieces) {
        area += PolyGroupArea(&g);
    }
    return area;
}

double FoldUnionBoost(const std::vector<ELEMENT>& elements) {
    std::vector<BMulti> pieces;
    for (const ELEMENT& e : elements) {
        BMulti g{e.chords};
        for (std::size_t k = 0; k < pieces.size();) {
            // The meeting test is made on the chord outlines themselves, with no box test of our
            // own before it.
            if (bg::intersects(g, pieces[k])) {
                // The result goes to a fresh object because g is still being read as an input.
                BMulti u;
                bg::union_(g, pieces[k], u);
                g = std::move(u);
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(k));
            } else {
                ++k;
            }
        }
        pieces.push_back(std::move(g));
    }
    double area = 0.0;
    for (const BMulti& g : pieces) {
        area += bg::area(g);
    }
    return area;
}

// The same union pairwise in a balanced tree: the area reference, since
// Boost's one-by-one fold loses a large piece of this data on the way.
double CascadeUnionBoost(const std::vector<ELEMENT>& elements) {
    std::vector<BMulti> parts;
    for (const ELEMENT& e : elements) {
        parts.push_back(BMulti{e.chords});
    }
    return bg::area(BalancedUnion(std::move(parts)));
}

// Clipper's own way: every element in one union.
double UnionClipper(const std::vector<ELEMENT>& elements) {
    ClipperLib::Paths all;
    for (const ELEMENT& e : elements) {
        all.push_back(e.clipper);
        // All outlines are turned the same way, so that overlapping ones add up under a
        // winding-number fill rule and do not cancel each other.
        if (!ClipperLib::Orientation(all.back())) {
            ClipperLib::ReversePath(all.back());
        }
    }
    return ClipperArea(ClipperResult(all, {}, ClipperLib::ctUnion));
}

// The whole list at once, partitioned into strips.
double ListUnion(const std::vector<ELEMENT>& elements) {
    GroupListPtr list;
    // Prepending while walking backwards leaves the list in element order. release() hands the
    // rest of the list to the new head before reset() takes it, so no group is freed on the way.
    // Building this list is part of the timed work, as the union consumes it.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        auto* g = new lPOLYGROUP(it->group);
        g->next = list.release();
        list.reset(g);
    }
    Guarded([&] {
        UnionPolygonList(list, true);
        return true;
    });
    // The head is read again after the union, which receives the list by reference and may change
    // it.
    return PolyGroupListArea(list.get());
}

// The united layer, made once per board and tiling.
const lPOLYGROUP* UnitedLayer(int board, int tiles) {
    static std::map<std::pair<int, int>, GroupListPtr> united;
    GroupListPtr& list = united[{board, tiles}];
    // The static map owns the list, so callers must not change or free it; MeasureOffset works on
    // copies.
    if (!list) {
        const std::vector<ELEMENT>& elements = Layer(board, tiles);
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            auto* g = new lPOLYGROUP(it->group);
            g->next = list.release();
            list.reset(g);
        }
        UnionPolygonList(list, true);
    }
    return list.get();
}

double Subtract() {
    const auto& e = Elements();
    double area = 0.0;
    // Every tenth element is a subtrahend. Its trees are prepared once here and reused for all
    // minuends j, which are set up afresh for each subtraction.
    for (std::size_t i = 0; i < e.size(); i += 10) {
        GROUP_EDGE_TREES b;
        b.group = new lPOLYGROUP(e[i].group);
        b.Ensure(0);
        for (std::size_t j = 0; j < e.size(); ++j) {
            if (j == i || !BoxesMeet(e[i].box, e[j].box)) {
                continue;
            }
            SUBTRACT_STACK stack;
            auto a = std::make_unique<GROUP_EDGE_TREES>(e[j].group);
            int status = 0;
            Guarded([&] {
                status = BooleanSubtractGroups(stack, a, b);
                return true;
            });
            // With status 0 or 2 what `a` holds counts towards the result; with other values only
            // the pieces on the stack do. As 0 is also the starting value, an engine error takes
            // this branch too.
            if (status == 0 || status == 2) {
                area += PolyGroupArea(a->group);
            }
            for (const auto& piece : stack) {
                area += PolyGroupArea(piece->group);
            }
        }
    }
    return area;
}

// The areas of every element that meets one of every tenth element, with
// that element taken away by difference(minuend, subtrahend).
template <typename Difference>
double SumOfDifferences(Difference difference) {
    const auto& e = Elements();
    double area = 0.0;
    // The pairs are chosen exactly as in Subtract, since the areas are only comparable over the
    // same pairs. Here both operands are handed over anew for each pair.
    for (std::size_t i = 0; i < e.size(); i += 10) {
        for (std::size_t j = 0; j < e.size(); ++j) {
            if (j != i && BoxesMeet(e[i].box, e[j].box)) {
                area += difference(e[j], e[i]);
            }
        }
    }
    return area;
}

double SubtractBoost() {
    return SumOfDifferences([](const ELEMENT& minuend, const ELEMENT& subtrahend) {
        BMulti d;
        bg::difference(minuend.chords, subtrahend.chords, d);
        return bg::area(d);
    });
}

double SubtractClipper() {
    return SumOfDifferences([](const ELEMENT& minuend, const ELEMENT& subtrahend) {
        return ClipperArea(
            ClipperResult({minuend.clipper}, {subtrahend.clipper}, ClipperLib::ctDifference));
    });
}

// Sums over pairs, so copper shared by three elements counts once for each of their three pairs.
// The total is a figure to compare between engines, not the area of a region.
double Intersect(const std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
    const auto& e = Elements();
    double area = 0.0;
    for (const auto& [i, j] : pairs) {
        GroupListPtr out;
        Guarded([&] {
            out = IntersectGroups(e[i].group, e[j].group);
            return true;
        });
        area += PolyGroupListArea(out.get());
    }
    return area;
}

double IntersectBoost(const std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
    const auto& e = Elements();
    double area = 0.0;
    for (const auto& [i, j] : pairs) {
        BMulti out;
        bg::intersection(e[i].chords, e[j].chords, out);
        area += bg::area(out);
    }
    return area;
}

double IntersectClipper(const std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
    const auto& e = Elements();
    double area = 0.0;
    for (const auto& [i, j] : pairs) {
        area +=
            ClipperArea(ClipperResult({e[i].clipper}, {e[j].clipper}, ClipperLib::ctIntersection));
    }
    return area;
}

// The error count covers all iterations since the last report, while the area is that of the last
// one. Clearing the count keeps errors of one benchmark out of the next.
void Report(benchmark::State& state, double area, std::size_t elements) {
    state.counters["elements"] = double(elements);
    state.counters["area"] = area;
    state.counters["engine_errors"] = double(g_engineErrors);
    g_engineErrors = 0;
}

// Runs one operation per iteration and reports the area of its last result.
template <typename Operation>
void Measure(benchmark::State& state, Operation operation) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    double area = 0.0;
    for (auto _ : state) {
        area = operation();
    }
    Report(state, area, Elements().size());
}

// Runs a whole-layer union of board range(0), tiled range(1) times.
template <typename Operation>
void MeasureLayer(benchmark::State& state, Operation operation) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    // Fetched before the loop so that reading, tiling and converting the layer are not timed.
    const auto& elements =
        Layer(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    double area = 0.0;
    for (auto _ : state) {
        area = operation(elements);
    }
    Report(state, area, elements.size());
}

// Offsets the united layer of board range(0), tiled range(1) times, so that
// its boundary moves by range(2) mils (out when positive), round corners.
void MeasureOffset(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const lPOLYGROUP* united =
        UnitedLayer(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The offset takes the full change in width, twice the movement of the boundary: 2 mils become
    // 4000 units, -10 mils become -20000.
    const auto d = Round(2.0 * static_cast<double>(state.range(2)) * kUnitsPerMil);
    double area = 0.0;
    std::size_t groups = 0;
    long kitErrors = 0;
    for (auto _ : state) {
        // The offset works in place, so each iteration needs its own copy of the cached layer. The
        // copying is timed, as are the area and the count below.
        GroupListPtr list = CopyPolyGroupList(united);
        try {
            OffsetPolygonList(list, d, false, nullptr);
        } catch (const VORONOI_KIT_ERROR&) {
            ++kitErrors;
        }
        area = PolyGroupListArea(list.get());
        // Counted afresh in each iteration, so the "elements" reported are the groups left after
        // the last offset, not the elements of the layer.
        groups = 0;
        for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
            ++groups;
        }
    }
    Report(state, area, groups);
    state.counters["kit_errors"] = double(kitErrors);
}

// The same over the pairs of elements whose boxes meet.
template <typename Operation>
void MeasurePairs(benchmark::State& state, Operation operation) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const auto pairs = OverlappingPairs();
    // The lambda holds the pairs by reference, which is sound because Measure has finished with it
    // before they go out of scope.
    Measure(state, [&pairs, operation] { return operation(pairs); });
    state.counters["pairs"] = double(pairs.size());
}

void BM_UnionList(benchmark::State& state) {
    MeasureLayer(state, ListUnion);
}
void BM_UnionFold(benchmark::State& state) {
    MeasureLayer(state, FoldUnion);
}
void BM_UnionFoldBoost(benchmark::State& state) {
    MeasureLayer(state, FoldUnionBoost);
}
void BM_UnionCascadeBoost(benchmark::State& state) {
    MeasureLayer(state, CascadeUnionBoost);
}
void BM_UnionClipper(benchmark::State& state) {
    MeasureLayer(state, UnionClipper);
}
void BM_OffsetUnitedLayer(benchmark::State& state) {
    MeasureOffset(state);
}
void BM_SubtractEveryTenth(benchmark::State& state) {
    Measure(state, Subtract);
}
void BM_SubtractEveryTenthBoost(benchmark::State& state) {
    Measure(state, SubtractBoost);
}
void BM_IntersectOverlappingPairs(benchmark::State& state) {
    MeasurePairs(state, Intersect);
}
void BM_IntersectOverlappingPairsBoost(benchmark::State& state) {
    MeasurePairs(state, IntersectBoost);
}
void BM_SubtractEveryTenthClipper(benchmark::State& state) {
    Measure(state, SubtractClipper);
}
void BM_IntersectOverlappingPairsClipper(benchmark::State& state) {
    MeasurePairs(state, IntersectClipper);
}

// The piece of largest area of board range(0)'s united copper, united once.
const lPOLYGROUP& LargestUnitedPiece(int board) {
    // Pieces are stored by value, and the reference returned stays valid while other boards are
    // added.
    static std::map<int, lPOLYGROUP> pieces;
    auto found = pieces.find(board);
    if (found != pieces.end()) {
        return found->second;
    }
    const auto& elements = Layer(board, 1);
    GroupListPtr list;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        auto* g = new lPOLYGROUP(it->group);
        g->next = list.release();
        list.reset(g);
    }
    UnionPolygonList(list, true);
    // The board must give at least one piece, as the largest is dereferenced below. Among equal
    // areas the first is kept.
    const lPOLYGROUP* largest = list.get();
    for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        if (PolyGroupArea(g) > PolyGroupArea(largest)) {
            largest = g;
        }
    }
    // The piece is copied out because the united list is freed on return.
    return pieces.emplace(board, lPOLYGROUP(*largest)).first->second;
}

void ReportPiece(benchmark::State& state, const lPOLYGROUP& piece) {
    std::int32_t vertices = 0;
    // Starts at -1 because the first polygon of the group is its outer contour: three polygons
    // make two holes.
    std::int32_t holes = -1;
    for (const lPOLY* p = piece.polys; p != nullptr; p = p->next) {
        vertices += p->count;
        ++holes;
    }
    state.counters["vertices"] = vertices;
    state.counters["holes"] = holes;
}

void BM_InscribedCircleOfLargestPiece(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const lPOLYGROUP& piece = LargestUnitedPiece(static_cast<int>(state.range(0)));
    INSCRIBED_CIRCLE circle;
    for (auto _ : state) {
        circle = InscribedCircleOfPolyGroup(piece);
    }
    ReportPiece(state, piece);
    state.counters["radius"] = circle.radius;
}

void BM_MedialAxisOfLargestPiece(benchmark::State& state) {
    if (SkipWithoutSamples(state)) {
        return;
    }
    const lPOLYGROUP& piece = LargestUnitedPiece(static_cast<int>(state.range(0)));
    std::int64_t count = 0;
    for (auto _ : state) {
        // Orienting changes the group, so it is done on a copy and the cached piece stays as it
        // was for later iterations and benchmarks.
        lPOLYGROUP copy(piece);
        OrientPolyGroup(&copy, 1);
        WMAT::PolygonToWMAT input(copy);
        WMAT_COMPUTATION computation;
        // Reset in each iteration, so the counter gives the pieces of one computation whatever the
        // number of iterations.
        count = 0;
        computation.ComputeWMAT(input, kWmatAngleThreshold, kWmatSecondThreshold,
                                [&count](double, double, double, double) { ++count; });
    }
    ReportPiece(state, piece);
    state.counters["axis_pieces"] = double(count);
}

} // namespace

// Arguments: board (0 the copper pair, 1 the front copper of a KiCad board),
// tiles. The folds grow too slow for 16 tiles.
void WholeLayers(benchmark::internal::Benchmark* b) {
    // Six combinations. The tile numbers are squares, as Layer needs.
    for (const std::int64_t board : {0, 1}) {
        for (const std::int64_t tiles : {1, 4, 16}) {
            b->Args({board, tiles});
        }
    }
}
// One tile only, for the folds, which test each element against the pieces gathered so far.
void SmallLayers(benchmark::internal::Benchmark* b) {
    for (const std::int64_t board : {0, 1}) {
        b->Args({board, 1});
    }
}

// Arguments: board, tiles, distance in mils.
void OffsetLayers(benchmark::internal::Benchmark* b) {
    // 2 boards x 3 tilings x 4 distances make 24 runs; negative distances shrink the copper.
    for (const std::int64_t board : {0, 1}) {
        for (const std::int64_t tiles : {1, 4, 16}) {
            for (const std::int64_t mils : {-10, -2, 2, 10}) {
                b->Args({board, tiles, mils});
            }
        }
    }
}

BENCHMARK(BM_UnionList)->Apply(WholeLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetUnitedLayer)->Apply(OffsetLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnionClipper)->Apply(WholeLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnionCascadeBoost)->Apply(WholeLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnionFold)->Apply(SmallLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnionFoldBoost)->Apply(SmallLayers)->Unit(benchmark::kMillisecond);
// These take no arguments: they work on Elements(), the untiled copper pair.
BENCHMARK(BM_SubtractEveryTenth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubtractEveryTenthBoost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubtractEveryTenthClipper)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectOverlappingPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectOverlappingPairsBoost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectOverlappingPairsClipper)->Unit(benchmark::kMillisecond);
// The argument is the board number.
BENCHMARK(BM_InscribedCircleOfLargestPiece)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedialAxisOfLargestPiece)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace kv
