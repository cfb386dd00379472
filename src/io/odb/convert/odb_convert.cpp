/*
 * Turns an ODB++ job into the text files of the neutral folder. ImportODB finds the job, sorts the
 * matrix rows and has STEP_LAYER_LISTS walk the main step and the steps it repeats, once per
 * layer. Each features text goes through one shared ODB_FEATURES_CONVERTER, which returns element
 * records in mm and collects the D-codes and tools they refer to. The D-code and tool tables are
 * therefore complete only after the last layer, and are written after it.
 */
#include "io/odb/convert/odb_convert.hpp"

#include "foundation/layer_types.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"
#include "foundation/text/tokens.hpp"
#include "io/odb/convert/odb_archive.hpp"
#include "io/odb/convert/odb_export.hpp"
#include "io/odb/convert/odb_text.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>

namespace kv {

namespace {

namespace fs = std::filesystem;

// D-codes count upward from here: with three already known, the next is D13.
constexpr int kFirstDCode = 10;
// Drill sizes within this many mm are one tool.
constexpr double kToolSizeTolerance = 0.0015;

// The line without its attributes (after ';') and without the CR of CRLF.
std::string_view Geometry(std::string_view line) {
    // "P 1 2 0 P 0 0;2=5" gives "P 1 2 0 P 0 0". Without a semicolon the search returns npos, and
    // the whole line is kept.
    const std::size_t semicolon = line.find(';');
    return TrimSpace(line.substr(0, semicolon));
}

// A structured text: KEY=VALUE lines, blocks "NAME {" ... "}".
struct STRUCTURED {
    // The pairs outside any block. A key that occurs twice keeps its last value, here as within a
    // block.
    std::map<std::string, std::string> values;
    // A list rather than a map, because names such as LAYER or STEP-REPEAT occur many times and
    // their order counts.
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> blocks;
};

// Reads line by line, with `block` naming where the pairs go: the open block, or the top level
// when it is null. Blocks do not nest: a second "{" line starts another block, and the next "}"
// leads back to the top level. Lines that fit no form are passed over.
STRUCTURED ReadStructured(std::string_view text) {
    STRUCTURED result;
    std::map<std::string, std::string>* block = nullptr;
    ForEachOdbLine(text, [&](std::string_view line) {
        if (line.empty() || line.front() == '#') {
            return;
        }
        if (line.back() == '{') {
            result.blocks.emplace_back(std::string(TrimSpace(line.substr(0, line.size() - 1))),
                                       std::map<std::string, std::string>{});
            // Set again for each new block, as growing the list can move the earlier ones and
            // leave an old pointer dangling.
            block = &result.blocks.back().second;
            return;
        }
        if (line == "}") {
            block = nullptr;
            return;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            return;
        }
        std::string key(TrimSpace(line.substr(0, eq)));
        // Keys are looked up in upper case, so "units" and "UNITS" are the same here. Block names
        // and values keep their case.
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        (block != nullptr ? *block : result.values)[key] = TrimSpace(line.substr(eq + 1));
    });
    return result;
}

double Number(std::string_view token) {
    return LeadingDouble(token);
}

struct POINT2 {
    double x = 0;
    double y = 0;
};

// The point halfway along the arc from a to b about c.
POINT2 ArcMidPoint(POINT2 a, POINT2 b, POINT2 c, bool clockwise) {
    // The radius comes from a alone; b gives only its direction. From (1, 0) to (0, 1) about the
    // origin the counter-clockwise sweep is 90 degrees and the midpoint (0.707, 0.707). Clockwise
    // the sweep is 270 degrees and the midpoint (-0.707, -0.707).
    const double r = std::hypot(a.x - c.x, a.y - c.y);
    const double sa = std::atan2(a.y - c.y, a.x - c.x);
    const double ea = std::atan2(b.y - c.y, b.x - c.x);
    constexpr double kTurn = 2 * std::numbers::pi;
    double sweep = clockwise ? sa - ea : ea - sa;
    // Brings the sweep above zero. Equal start and end angles thus give a full turn rather than an
    // arc of no length.
    while (sweep <= 1e-12) {
        sweep += kTurn;
    }
    while (sweep > kTurn + 1e-12) {
        sweep -= kTurn;
    }
    const double mid = clockwise ? sa - sweep / 2 : sa + sweep / 2;
    return {c.x + r * std::cos(mid), c.y + r * std::sin(mid)};
}

std::string PointText(POINT2 p) {
    return OdbNumber(p.x) + ", " + OdbNumber(p.y);
}

// Parameters of a standard symbol name after its prefix, split at 'x'.
std::vector<double> Params(std::string_view rest) {
    // "10x20" gives 10 and 20. A part that does not start like a number becomes NaN, which keeps
    // its place in the count but makes AllNumbers fail. Even an empty text gives one value, so
    // reading element 0 is allowed without a test.
    std::vector<double> values;
    std::size_t at = 0;
    while (at <= rest.size()) {
        std::size_t x = rest.find('x', at);
        if (x == std::string_view::npos) {
            x = rest.size();
        }
        const std::string_view part = rest.substr(at, x - at);
        if (part.empty() || (std::isdigit(static_cast<unsigned char>(part.front())) == 0 &&
                             part.front() != '.' && part.front() != '-')) {
            values.push_back(std::nan(""));
        } else {
            values.push_back(Number(part));
        }
        at = x + 1;
    }
    return values;
}

bool AllNumbers(const std::vector<double>& values, std::size_t count) {
    // The count must match exactly: "r10x5" is no round symbol, and neither is a user symbol that
    // merely begins with "r".
    return values.size() == count &&
           std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The width and height of the points' box, as a polygon record gives them.
std::string BoxSizeText(const std::vector<POINT2>& points) {
    // Starts from the first point, so the list must not be empty.
    double x0 = points[0].x, x1 = points[0].x, y0 = points[0].y, y1 = points[0].y;
    for (const POINT2& q : points) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return OdbNumber(x1 - x0) + ", " + OdbNumber(y1 - y0);
}

// A closed polygon of straight edges in the neutral element syntax.
std::string PolygonRecord(const std::vector<POINT2>& points, const std::vector<POINT2>& hole) {
    // The index wraps around, so the last edge leads back to the first point. Callers must not
    // repeat that point at the end.
    const auto edges = [](const std::vector<POINT2>& p) {
        std::string text;
        for (std::size_t i = 0; i < p.size(); ++i) {
            text +=
                "Straight, " + PointText(p[i]) + ", " + PointText(p[(i + 1) % p.size()]) + "\r\n";
        }
        return text;
    };
    // The number after E is the count of edges, which equals the count of points: a rectangle with
    // four cut corners has E8.
    std::string text = "1, Polygon, Start, " + BoxSizeText(points) + ", E" +
                       std::to_string(points.size()) + "\r\n" + edges(points);
    if (!hole.empty()) {
        text += "Polygon, Hole, " + BoxSizeText(hole) + ", E" + std::to_string(hole.size()) +
                "\r\n" + edges(hole);
    }
    return text + "Polygon, End\r\n";
}

// Counter-clockwise from (d/2, 0), with the corners on the circle itself.
std::vector<POINT2> CirclePoints(double d, int n) {
    std::vector<POINT2> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        points.push_back({d / 2 * std::cos(a), d / 2 * std::sin(a)});
    }
    return points;
}

// How far each corner of a regular octagon across its flats is cut.
double RegularOctagonCut(double across) {
    // The side of a regular octagon is its width divided by 1 + sqrt(2), and the two cuts share
    // the rest. A width of 100 has a side of 41.42 and a cut of 29.29.
    return (across - across / (1 + std::sqrt(2.0))) / 2;
}

// The corner cut of an octagon symbol that is taken as regular, relative to
// its size: the cut is written in microns with rounding.
constexpr double kOctagonTolerance = 0.001;

// The corners of a w x h rectangle with its corners cut by c.
std::vector<POINT2> ChamferedRect(double w, double h, double c) {
    // Centred on the origin and listed counter-clockwise from the right end of the bottom edge.
    // For w 4, h 2 and c 0.5 the first two corners are (1.5, -1) and (2, -0.5).
    const double x = w / 2;
    const double y = h / 2;
    return {{x - c, -y}, {x, -y + c}, {x, y - c},   {x - c, y},
            {-x + c, y}, {-x, y - c}, {-x, -y + c}, {-x + c, -y}};
}

} // namespace

void ODB_FEATURES_CONVERTER::WriteSymbol(const std::string& base, const std::string& text) const {
    // Without a neutral folder no symbol file is written, while the numbering and the definitions
    // go on as usual.
    if (!neutral_.empty()) {
        WriteOdbText(neutral_ / (base + ".txt"), text);
    }
}

int ODB_FEATURES_CONVERTER::ToolFor(double diameter, const std::string& type) {
    // Compares with the diameter the tool was created with, so close sizes do not drift together.
    // After 1.000 mm, 1.001 shares its tool, but 1.002 is 0.002 away and gets a new one. The same
    // size with another type is a separate tool.
    for (const TOOL& tool : tools_) {
        if (tool.type == type && std::abs(tool.diameter - diameter) <= kToolSizeTolerance) {
            return tool.number;
        }
    }
    // Numbers start at 1, which leaves 0 free to mean "no tool" in Convert.
    const int number = static_cast<int>(tools_.size()) + 1;
    tools_.push_back({number, diameter, type});
    return number;
}

std::string ODB_FEATURES_CONVERTER::UserSymbol(const std::string& name, double angle, bool mirror) {
    // A symbol is converted once. Later uses refer to the same file and differ only in the angle
    // and mirror written after M.
    auto file = symbolFiles_.find(name);
    if (file == symbolFiles_.end()) {
        const fs::path features = jobRoot_ / "symbols" / name / "features";
        // symbolsOpen_ holds the symbols being converted right now. One that contains itself,
        // directly or through others, ends here with "?" instead of recursing without end, as does
        // a symbol that has no features file.
        if (jobRoot_.empty() || symbolsOpen_.contains(name) || !fs::is_regular_file(features)) {
            return "?";
        }
        symbolsOpen_.insert(name);
        // Symbols can hold symbols, so this may come back here through DCodeFor. Convert keeps its
        // parsing state in locals, and the nested run shares only the members, such as the
        // D-codes.
        const std::string text = Convert(ReadOdbText(features), false, {});
        symbolsOpen_.erase(name);
        // The number must be taken after the conversion. Symbols nested in this one have added
        // their files by then, and a number taken earlier could equal one of theirs.
        const std::string base = "S" + std::to_string(symbolFiles_.size() + 1);
        WriteSymbol(base, text);
        file = symbolFiles_.emplace(name, base).first;
    }
    return "M, " + OdbNumber(angle) + ", " + file->second + (mirror ? ", M" : "");
}

std::string ODB_FEATURES_CONVERTER::DCodeFor(const std::string& symbol, double sizeScale,
                                             double angle, bool mirror) {
    // The same symbol at another scale, angle or mirror state is another D-code. Numbers enter as
    // text, so values that print alike share one.
    const std::string key =
        symbol + "|" + OdbNumber(sizeScale) + "|" + OdbNumber(angle) + "|" + (mirror ? "1" : "0");
    const auto found = dcodeNumbers_.find(key);
    if (found != dcodeNumbers_.end()) {
        return "D" + std::to_string(found->second);
    }
    // The number is claimed before the definition is built. A user symbol can ask for D-codes of
    // its own on the way, and with this one stored as D10 the first of them becomes D11.
    const int number = kFirstDCode + static_cast<int>(dcodeNumbers_.size());
    dcodeNumbers_[key] = number;
    // The prefixes longest first, so that "rect" is not read as "r".
    static constexpr std::string_view kPrefixes[] = {"donut_r", "rect", "oval", "oct", "thr",
                                                     "ths",     "hole", "di",   "r",   "s"};
    std::string definition;
    const std::string turned = OdbNumber(angle);
    for (const std::string_view prefix : kPrefixes) {
        if (!symbol.starts_with(prefix)) {
            continue;
        }
        std::string_view rest = std::string_view(symbol).substr(prefix.size());
        double corner = 0;
        bool chamfer = false;
        if (prefix == "rect") {
            const std::size_t xr = rest.find("xr");
            const std::size_t xc = rest.find("xc");
            // An absent mark gives npos, the largest value, so the minimum picks the mark that is
            // there. "20x60xr5" is cut into the sizes "20x60" and the corner 5.
            const std::size_t cut = std::min(xr, xc);
            if (cut != std::string_view::npos) {
                chamfer = xc < xr;
                const std::vector<double> c = Params(rest.substr(cut + 2));
                corner = c.empty() || !std::isfinite(c[0]) ? 0 : c[0] * sizeScale;
                rest = rest.substr(0, cut);
            }
        }
        const std::vector<double> p = Params(rest);
        // Scales a size to mm. The index is not checked, so the conditions below establish the
        // count of parameters first.
        const auto size = [&p, sizeScale](std::size_t i) { return p[i] * sizeScale; };
        // The second size of C, S and D is their hole.
        if ((prefix == "r" || prefix == "s") && AllNumbers(p, 1)) {
            definition = std::string(prefix == "r" ? "C" : "S") + ", " + turned + ", " +
                         OdbNumber(size(0)) + ", 0";
        } else if (prefix == "rect" && AllNumbers(p, 2)) {
            // A cut corner has no record of its own, so the outline goes into a file named after
            // the D-code and the definition refers to that file. A corner of 0 falls through to
            // the plain rectangle.
            if (chamfer && corner > 0) {
                WriteSymbol("D" + std::to_string(number),
                            PolygonRecord(ChamferedRect(size(0), size(1), corner), {}));
                definition = "M, " + turned + ", D" + std::to_string(number);
            } else if (corner > 0) {
                definition = "Q, " + turned + ", " + OdbNumber(size(0)) + ", " +
                             OdbNumber(size(1)) + ", " + OdbNumber(corner);
            } else {
                definition = "R, " + turned + ", " + OdbNumber(size(0)) + ", " + OdbNumber(size(1));
            }
        } else if (prefix == "oval" && AllNumbers(p, 2)) {
            definition = "O, " + turned + ", " + OdbNumber(size(0)) + ", " + OdbNumber(size(1));
        } else if (prefix == "di" && AllNumbers(p, 2) && p[0] == p[1]) {
            definition = "D, " + turned + ", " + OdbNumber(size(0)) + ", 0";
        } else if (prefix == "di" && AllNumbers(p, 2)) {
            WriteOdbText(
                neutral_ / ("D" + std::to_string(number) + ".txt"),
                PolygonRecord(
                    {{size(0) / 2, 0}, {0, size(1) / 2}, {-size(0) / 2, 0}, {0, -size(1) / 2}},
                    {}));
            definition = "M, " + turned + ", D" + std::to_string(number);
        } else if (prefix == "oct" && AllNumbers(p, 3) && p[0] == p[1] &&
                   std::abs(p[2] - RegularOctagonCut(p[0])) <= kOctagonTolerance * p[0]) {
            // For "oct100x100x29.3" the regular cut is 29.29, and the difference of about 0.01
            // lies below the allowed 0.1. The test uses the unscaled numbers, since it depends
            // only on their ratio.
            definition = "E, " + turned + ", " + OdbNumber(size(0)) + ", 0";
        } else if (prefix == "hole" && !p.empty() && std::isfinite(p[0])) {
            // Only the first parameter is used. The second is a plating letter, which is why this
            // branch does not ask for all of them to be numbers.
            definition = "C, " + turned + ", " + OdbNumber(size(0)) + ", 0";
        } else if (prefix == "oct" && AllNumbers(p, 3)) {
            WriteSymbol("D" + std::to_string(number),
                        PolygonRecord(ChamferedRect(size(0), size(1), size(2)), {}));
            definition = "M, " + turned + ", D" + std::to_string(number);
        } else if (prefix == "donut_r" && AllNumbers(p, 2)) {
            // The ring is written as two polygons, outline and hole, with this many sides each.
            constexpr int kCircleSides = 64;
            WriteSymbol("D" + std::to_string(number),
                        PolygonRecord(CirclePoints(size(0), kCircleSides),
                                      CirclePoints(size(1), kCircleSides)));
            // A ring looks the same at any angle, so its definition always has angle 0.
            definition = "M, 0, D" + std::to_string(number);
        } else if ((prefix == "thr" || prefix == "ths") && AllNumbers(p, 5)) {
            // The third parameter is an angle and the fourth a count, so neither is scaled.
            // "thr60x40x45x4x10" at angle 0 gives H with 45, 60, 10, 4 and 40, the sizes 60, 10
            // and 40 scaled to mm.
            definition = "H, " + OdbNumber(p[2] + angle) + ", " + OdbNumber(size(0)) + ", " +
                         OdbNumber(size(4)) + ", " + std::to_string(static_cast<int>(p[3])) + ", " +
                         OdbNumber(size(1));
        }
        // The first matching prefix settles the matter even if its parameters did not fit.
        // "round_pad" matches "r", gets no definition and is then looked up as a user symbol.
        break;
    }
    if (definition.empty()) {
        definition = UserSymbol(symbol, angle, mirror);
    }
    // Stored last, because building the definition may have added nested D-codes in the meantime.
    dcodes_[number] = definition;
    return "D" + std::to_string(number);
}

// Goes through the lines once and writes records as they are complete. Two kinds must be buffered,
// since their header states a box and a count or closure known only at their end: polygon contours
// and rout paths. All coordinates leave in mm. The drill flag turns round pads into holes, with
// layerTools giving their types.
std::string ODB_FEATURES_CONVERTER::Convert(std::string_view features, bool drillLayer,
                                            const std::vector<TOOL>& layerTools) {
    // Inches apply until a units line says otherwise.
    double unit = kMillimetresPerInch;
    // From the symbol's number to its name and the factor that turns its sizes into mm.
    std::map<int, std::pair<std::string, double>> symbols;
    std::string out;
    // Numbers the elements of this text from 1; surface lines and polygon holes get no number.
    int record = 0;
    bool inSurface = false;
    POINT2 last;
    POINT2 first;
    // Edges of the contour being read, held back until its box and edge count are known.
    std::vector<std::string> polygon;
    std::string polygonHead;
    std::vector<POINT2> box;
    int islands = 0;
    // Lines and arcs of one rout chain (attribute .rout_chain) form a path.
    int routChainAttribute = -1;
    // 0 means that no path is open, and also that a record belongs to no chain.
    int pathChain = 0;
    double pathWidth = 0;
    std::vector<std::string> pathEdges;
    std::vector<POINT2> pathBox;
    POINT2 pathStart;
    POINT2 pathEnd;
    // Writes the open path, if there is one. It counts as closed when its ends lie within 1e-6 mm
    // of each other. Resetting the chain to 0 makes the next chained edge begin a new path.
    const auto flushPath = [&]() {
        if (pathEdges.empty()) {
            return;
        }
        const bool closed = std::hypot(pathStart.x - pathEnd.x, pathStart.y - pathEnd.y) < 1e-6;
        out += std::to_string(++record) + ", Path, T" + std::to_string(ToolFor(pathWidth, "Rout")) +
               ", " + BoxSizeText(pathBox) + ", 0, " + (closed ? "Closed" : "Open") + "\r\n";
        for (const std::string& edge : pathEdges) {
            out += edge;
        }
        out += "Path, End\r\n";
        pathEdges.clear();
        pathBox.clear();
        pathChain = 0;
    };
    // The chain number of a record's attributes; 0 when it has none.
    const auto chainOf = [&routChainAttribute](std::string_view raw) {
        // Works on the raw line, since Geometry has already cut off the attributes. With
        // .rout_chain defined as attribute 2, ";2=5,3" gives chain 5.
        const std::size_t semicolon = raw.find(';');
        if (routChainAttribute < 0 || semicolon == std::string_view::npos) {
            return 0;
        }
        std::string_view rest = raw.substr(semicolon + 1);
        while (!rest.empty()) {
            const std::size_t end = rest.find_first_of(", ;");
            const std::string_view item = rest.substr(0, end);
            const std::size_t eq = item.find('=');
            // The item must begin with a digit, so that text such as "ID=123" is not taken for an
            // attribute number.
            if (eq != std::string_view::npos &&
                LeadingInt(item.substr(0, eq)) == routChainAttribute &&
                std::isdigit(static_cast<unsigned char>(item.front())) != 0) {
                return LeadingInt(item.substr(eq + 1));
            }
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        return 0;
    };
    const auto addPathEdge = [&](int chain, double width, POINT2 a, POINT2 b,
                                 const std::string& edge) {
        // An edge continues the path only with the same chain and width and when it starts where
        // the last one ended. A gap within one chain therefore gives two paths.
        if (chain != pathChain || std::abs(width - pathWidth) > 1e-9 ||
            std::hypot(a.x - pathEnd.x, a.y - pathEnd.y) > 1e-6) {
            flushPath();
            pathChain = chain;
            pathWidth = width;
            pathStart = a;
            pathBox = {a};
        }
        pathEdges.push_back(edge);
        pathBox.push_back(b);
        pathEnd = b;
    };
    // Holds the unit by reference, so a units line affects the points read after it.
    const auto point = [&unit](std::string_view x, std::string_view y) {
        return POINT2{Number(x) * unit, Number(y) * unit};
    };
    const auto symbolOf =
        [&symbols, this](std::string_view index) -> std::optional<std::pair<std::string, double>> {
        // A record with an undefined symbol number is dropped and counted in skipped_, and the
        // conversion goes on.
        const auto found = symbols.find(LeadingInt(index));
        if (found == symbols.end()) {
            ++skipped_;
            return std::nullopt;
        }
        return found->second;
    };
    const auto flushPolygon = [&]() {
        // A contour that has no edges leaves no trace in the output.
        if (polygon.empty()) {
            return;
        }
        out += polygonHead + BoxSizeText(box) + ", E" + std::to_string(polygon.size()) + "\r\n";
        for (const std::string& edge : polygon) {
            out += edge;
        }
        polygon.clear();
        box.clear();
    };
    // Holes belong to the island before them, so a polygon is ended only when the next island
    // begins or the surface is over. Before the first island there is nothing to end.
    const auto endIsland = [&]() {
        flushPolygon();
        if (islands > 0) {
            out += "Polygon, End\r\n";
        }
    };
    ForEachOdbLine(features, [&](std::string_view raw) {
        const std::string_view line = Geometry(raw);
        // "@2 .rout_chain" sets the attribute number to 2. Without such a line it stays at -1, and
        // no record belongs to a chain.
        if (!line.empty() && line.front() == '@') {
            const std::vector<std::string_view> a = SplitAtBlanks(line);
            if (a.size() >= 2 && a[1] == ".rout_chain") {
                routChainAttribute = LeadingInt(a[0].substr(1));
            }
            return;
        }
        // These lines return before the path is flushed, so a comment between two edges does not
        // split a path.
        if (line.empty() || line.front() == '#' || line.front() == '&') {
            return;
        }
        const int chain = line.front() == 'L' || line.front() == 'A' ? chainOf(raw) : 0;
        // Any other record ends the open path first, which keeps the output in the order of the
        // input.
        if (chain == 0) {
            flushPath();
        }
        if (IsPrefixNoCase("UNITS", line) || line.starts_with("U ")) {
            // Handles both "UNITS=MM" and "U MM": the value starts after the first equals sign or
            // blank.
            const std::string_view value = TrimSpace(line.substr(line.find_first_of("= ") + 1));
            unit = IsPrefixNoCase("MM", value) ? 1.0 : kMillimetresPerInch;
            return;
        }
        const std::vector<std::string_view> t = SplitAtBlanks(line);
        if (line.front() == '$') {
            if (t.size() >= 2) {
                // A third token of "I" means mils, any other means microns. Without one the file's
                // unit decides, so the units line must come first. "$0 r100 I" is 100 mils and
                // measures 2.54 mm.
                const bool inchSizes = t.size() > 2 ? t[2] == "I" : unit != 1.0;
                symbols[LeadingInt(t[0].substr(1))] = {
                    std::string(t[1]), inchSizes ? kMillimetresPerInch / 1000 : 0.001};
            }
            return;
        }
        // Until SE each line is taken as part of the surface, and those that are no contour record
        // are ignored.
        if (inSurface) {
            if (t[0] == "OB" && t.size() >= 4) {
                // Must run before polygonHead changes below, because the previous contour is
                // written with its own head.
                flushPolygon();
                const bool island = t[3] == "I";
                if (island) {
                    endIsland();
                    ++islands;
                    polygonHead = std::to_string(++record) + ", Polygon, Start, ";
                } else {
                    polygonHead = "Polygon, Hole, ";
                }
                last = first = point(t[1], t[2]);
                box = {last};
            } else if (t[0] == "OS" && t.size() >= 3) {
                const POINT2 p = point(t[1], t[2]);
                polygon.push_back("Straight, " + PointText(last) + ", " + PointText(p) + "\r\n");
                // The box collects the points along with the edges, as the header needs its size.
                box.push_back(p);
                last = p;
            } else if (t[0] == "OC" && t.size() >= 6) {
                const POINT2 p = point(t[1], t[2]);
                const POINT2 c = point(t[3], t[4]);
                // Contour arcs name only their end, so the start is the point reached last. The
                // midpoint replaces the centre in the output and also widens the box.
                const POINT2 m = ArcMidPoint(last, p, c, t[5] == "Y");
                polygon.push_back("Arc, " + PointText(last) + ", " + PointText(m) + ", " +
                                  PointText(p) + "\r\n");
                box.push_back(p);
                box.push_back(m);
                last = p;
            } else if (t[0] == "SE") {
                endIsland();
                out += "Surface, End\r\n";
                inSurface = false;
            }
            return;
        }
        // Negative records carry a minus sign ahead of their type, as in "-Pad".
        const auto polarity = [](std::string_view p) { return p == "N" ? "-" : ""; };
        if (t[0] == "P" && t.size() >= 6) {
            // "P x y sym pol dcode orient [angle]"; a resized symbol is
            // "-1 sym resize" in place of sym, its resize passed over.
            const bool resized = t[3] == "-1";
            // Index of the polarity. The orientation stands two further on: token 6 for a plain
            // pad and 8 for a resized one.
            const std::size_t next = resized ? 6 : 4;
            if (t.size() < next + 3) {
                ++skipped_;
                return;
            }
            const auto symbol = symbolOf(resized ? t[4] : t[3]);
            if (!symbol) {
                return;
            }
            const std::string_view pol = t[next];
            const int orient = LeadingInt(t[next + 2]);
            // Values 0 to 3 are quarter turns and 4 to 7 the same turns mirrored, so 6 means 180
            // degrees and mirrored. 8 and 9 take their angle from the next token, 9 being
            // mirrored.
            double angle = orient < 4 ? orient * 90.0 : orient < 8 ? (orient - 4) * 90.0 : 0;
            if ((orient == 8 || orient == 9) && next + 3 < t.size()) {
                angle = Number(t[next + 3]);
            }
            const bool mirror = (orient >= 4 && orient <= 7) || orient == 9;
            const POINT2 p = point(t[1], t[2]);
            const std::string_view name(symbol->first);
            const bool round = name.starts_with('r') && AllNumbers(Params(name.substr(1)), 1);
            // Element 0 exists even for a bare "hole", where it is NaN and fails the test.
            const bool hole = name.starts_with("hole") && std::isfinite(Params(name.substr(4))[0]);
            // Such pads become holes that refer to a tool and need no D-code. Other shapes on a
            // drill layer go on as pads.
            if (drillLayer && (round || hole)) {
                const double d = Number(name.substr(round ? 1 : 4)) * symbol->second;
                // A hole symbol names its plating: p, n or v.
                const std::vector<std::string> parts = SplitAtText(symbol->first, "x");
                // "hole10xnx1x1" splits into "hole10", "n", "1" and "1", which makes it
                // non-plated. Round pads and holes without a letter count as plated.
                const char plating =
                    hole && parts.size() > 1 && !parts[1].empty() ? parts[1][0] : 'p';
                const std::string holeType = plating == 'n'   ? "Non-plated"
                                             : plating == 'v' ? "Via"
                                                              : "Plated";
                int tool = 0;
                // The layer's own tool list goes first, matched by diameter, and its type wins
                // over the symbol's. If several tools fit, the last one counts.
                for (const TOOL& candidate : layerTools) {
                    if (std::abs(candidate.diameter - d) <= kToolSizeTolerance) {
                        tool = ToolFor(candidate.diameter, candidate.type);
                    }
                }
                // No listed tool fits. A hole symbol keeps its own plating, while a round pad
                // takes the type of the layer's first tool if there is one.
                if (tool == 0) {
                    tool =
                        ToolFor(d, hole || layerTools.empty() ? holeType : layerTools.front().type);
                }
                out += std::to_string(++record) + ", Hole, T" + std::to_string(tool) + ", " +
                       PointText(p) + "\r\n";
                return;
            }
            // Clockwise in ODB++, counter-clockwise here; a mirrored
            // symmetric shape turns the other way.
            double turned = std::fmod(mirror ? angle : 360.0 - angle, 360.0);
            // Clears rounding residue and a negative zero, so that unturned pads share one D-code.
            // An angle of 90 has become 270 here, or stays 90 when mirrored.
            if (std::abs(turned) < 1e-9) {
                turned = 0;
            }
            out += std::to_string(++record) + ", " + polarity(pol) + "Pad, " +
                   DCodeFor(symbol->first, symbol->second, turned, mirror) + ", " + PointText(p) +
                   "\r\n";
            return;
        }
        // The diameter (mm) of a round pen; 0 for any other.
        const auto roundPen = [](const std::pair<std::string, double>& symbol) {
            // The name must be "r" and a single number; "rect10x20" fails the test and gives 0.
            const std::string_view name(symbol.first);
            return name.starts_with('r') && AllNumbers(Params(name.substr(1)), 1)
                       ? Number(name.substr(1)) * symbol.second
                       : 0.0;
        };
        if (t[0] == "L" && t.size() >= 7) {
            const auto symbol = symbolOf(t[5]);
            if (!symbol) {
                return;
            }
            const POINT2 a = point(t[1], t[2]);
            const POINT2 b = point(t[3], t[4]);
            // Only a round pen can stand for a rout tool, so chained lines drawn with other
            // symbols are written as ordinary lines.
            if (chain != 0 && roundPen(*symbol) > 0) {
                addPathEdge(chain, roundPen(*symbol), a, b,
                            "Straight, 0, 0, " + PointText(a) + ", " + PointText(b) + "\r\n");
                return;
            }
            const std::string dcode = DCodeFor(symbol->first, symbol->second, 0, false);
            // A line without length is written as a single pad at that place.
            if (a.x == b.x && a.y == b.y) {
                out += std::to_string(++record) + ", " + polarity(t[6]) + "Pad, " + dcode + ", " +
                       PointText(a) + "\r\n";
                return;
            }
            out += std::to_string(++record) + ", " + polarity(t[6]) + "Straight, " + dcode + ", " +
                   PointText(a) + ", " + PointText(b) + "\r\n";
            return;
        }
        if (t[0] == "A" && t.size() >= 11) {
            const auto symbol = symbolOf(t[7]);
            if (!symbol) {
                return;
            }
            const POINT2 a = point(t[1], t[2]);
            const POINT2 b = point(t[3], t[4]);
            const POINT2 c = point(t[5], t[6]);
            const bool clockwise = t[10] == "Y";
            // A full circle (start on end) passes through the opposite point.
            const POINT2 m = ArcMidPoint(a, b, c, clockwise);
            // Arcs are given by start, midpoint and end, which fixes the direction without naming
            // the centre.
            const std::string through =
                PointText(a) + ", " + PointText(m) + ", " + PointText(b) + "\r\n";
            if (chain != 0 && roundPen(*symbol) > 0) {
                addPathEdge(chain, roundPen(*symbol), a, b, "Arc, 0, 0, " + through);
                return;
            }
            out += std::to_string(++record) + ", " + polarity(t[8]) + "Arc, " +
                   DCodeFor(symbol->first, symbol->second, 0, false) + ", " + through;
            return;
        }
        if (t[0] == "S" && t.size() >= 2) {
            inSurface = true;
            // Islands are counted per surface, so the first one here does not end a polygon of the
            // surface before.
            islands = 0;
            out += std::string(polarity(t[1])) + "Surface, Start\r\n";
            return;
        }
        // Records of an unknown kind, or with too few tokens, are counted and dropped. F and ID
        // lines are dropped without being counted.
        if (t[0] != "F" && !t[0].starts_with("ID")) {
            ++skipped_;
        }
    });
    // The text can end within a path, which no further record would then flush.
    flushPath();
    // A surface without its SE line still gets its closing records, so starts and ends balance.
    if (inSurface) {
        endIsland();
        out += "Surface, End\r\n";
    }
    return out;
}

std::string ODB_FEATURES_CONVERTER::DCodesText() const {
    std::string text;
    // Call this after the last Convert, since each conversion can add definitions. A line reads
    // like "D10, C, 0, 2.54, 0".
    for (const auto& [number, definition] : dcodes_) {
        text += "D" + std::to_string(number) + ", " + definition + "\r\n";
    }
    return text;
}

std::string ODB_FEATURES_CONVERTER::ToolsText() const {
    std::string text;
    // Tools come in the order they were first needed, so their numbers rise without gaps.
    for (const TOOL& tool : tools_) {
        text += "T" + std::to_string(tool.number) + ", " + OdbNumber(tool.diameter) + ", " +
                tool.type + "\r\n";
    }
    return text;
}

namespace {

struct MATRIX_ROW {
    int row = 0;
    std::string type;
    std::string name;
    bool negative = false;
    // The layer names between which a drill row runs; empty when the matrix gives none.
    std::string start;
    std::string end;
};

bool IsCopperRow(const std::string& type) {
    return type == "SIGNAL" || type == "POWER_GROUND" || type == "MIXED";
}

// The neutral type code of a matrix row; sided layers by their place in the
// stack against the copper.
std::string TypeCode(const MATRIX_ROW& row, int firstCopper, int lastCopper) {
    // With copper on rows 4 to 7, a solder mask on row 3 is MSU and one on row 8 is MSL. Without
    // any copper row, sided layers count as upper.
    const bool lower = firstCopper > 0 && row.row > lastCopper;
    if (row.type == "SIGNAL" || row.type == "MIXED") {
        return "SIG";
    }
    if (row.type == "POWER_GROUND") {
        return "P01";
    }
    if (row.type == "SOLDER_MASK") {
        return lower ? "MSL" : "MSU";
    }
    if (row.type == "SOLDER_PASTE") {
        return lower ? "SPL" : "SPU";
    }
    if (row.type == "SILK_SCREEN") {
        return lower ? "SKL" : "SKU";
    }
    if (row.type == "COMPONENT") {
        return lower ? "CML" : "CMU";
    }
    if (row.type == "DRILL") {
        return "DRI";
    }
    if (row.type == "ROUT") {
        return "ROU";
    }
    return "OTH";
}

std::vector<ODB_FEATURES_CONVERTER::TOOL> LayerTools(const fs::path& file) {
    std::vector<ODB_FEATURES_CONVERTER::TOOL> tools;
    // With an empty list, Convert takes the tool types from the symbols instead.
    if (!fs::is_regular_file(file)) {
        return tools;
    }
    const STRUCTURED structured = ReadStructured(ReadOdbText(file));
    const auto units = structured.values.find("UNITS");
    // Sizes are in microns for a metric file and in mils otherwise, and become mm here.
    const double scale = units != structured.values.end() && IsPrefixNoCase("MM", units->second)
                             ? 0.001
                             : kMillimetresPerInch / 1000;
    for (const auto& [name, block] : structured.blocks) {
        if (name != "TOOLS") {
            continue;
        }
        ODB_FEATURES_CONVERTER::TOOL tool;
        const auto size = block.find("DRILL_SIZE");
        const auto finish = block.find("FINISH_SIZE");
        // The drill size goes before the finished size, which is used only when the former is
        // absent.
        tool.diameter = Number(size != block.end()     ? size->second
                               : finish != block.end() ? finish->second
                                                       : "") *
                        scale;
        const auto type = block.find("TYPE");
        const std::string t = type != block.end() ? type->second : "";
        // A missing or unknown type counts as plated.
        tool.type = t == "VIA" ? "Via" : t == "NON_PLATED" ? "Non-plated" : "Plated";
        tools.push_back(tool);
    }
    return tools;
}

// The netlist of the step with its units line first; empty without one.
std::string NeutralNetlist(const fs::path& step) {
    const fs::path file = step / "netlists" / "cadnet" / "netlist";
    if (!fs::is_regular_file(file)) {
        return {};
    }
    std::string text;
    ForEachOdbLine(ReadOdbText(file), [&text](std::string_view line) {
        // Besides comments, lines starting with H are left out.
        if (!line.empty() && line.front() != '#' && line.front() != 'H') {
            text.append(line).append("\r\n");
        }
    });
    return text;
}

// The folder of an entity named case-insensitively.
fs::path FindChild(const fs::path& folder, std::string_view name) {
    // With the error code a missing folder gives an empty listing instead of an exception.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (EqualNoCase(entry.path().filename().string(), name)) {
            return entry.path();
        }
    }
    // Without a match the name is joined as it stands, so callers get a path that may not exist.
    return folder / name;
}

std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The list lines of one layer of a step: its own features as an element
// file and, for each step it repeats that holds features of the layer, a
// SAR_OFFSET reference to that step's list file.
class STEP_LAYER_LISTS {
public:
    STEP_LAYER_LISTS(fs::path steps, fs::path neutral, ODB_FEATURES_CONVERTER& converter,
                     QXT::IUserMessages& messages)
        : steps_(std::move(steps)), neutral_(std::move(neutral)), converter_(converter),
          messages_(messages) {}

    // Writes the files of one step and returns the lines that refer to them, calling itself for
    // each repeated step. An empty result means that neither the step nor anything it repeats has
    // features on this layer, and the caller then leaves the reference out.
    std::string Lines(const std::string& step, const std::string& layerName, int number,
                      bool drill) {
        // Detects a step that is its own descendant. Names are compared in upper case, as the
        // folder lookup ignores case too.
        if (!open_.insert(UpperCase(step)).second) {
            messages_.Error("Step \"%s\" repeats itself", PackFormatArgs(step));
        }
        const fs::path folder = FindChild(steps_, step);
        const fs::path layer = FindChild(folder / "layers", layerName);
        std::string lines;
        const std::string features = ReadOdbText(layer / "features");
        const std::string elements =
            converter_.Convert(features, drill, LayerTools(layer / "tools"));
        if (!elements.empty()) {
            // Element and list files draw from one counter that runs on across layers, so no two
            // names are equal: L2.5.geom.txt may be followed by L2.6.list.txt.
            const std::string name =
                "L" + std::to_string(number) + "." + std::to_string(++files_) + ".geom.txt";
            WriteOdbText(neutral_ / name, elements);
            lines += name + "\r\n";
        }
        const STRUCTURED header = ReadStructured(ReadOdbText(folder / "stephdr"));
        const auto units = header.values.find("UNITS");
        const double scale = units != header.values.end() && IsPrefixNoCase("MM", units->second)
                                 ? 1.0
                                 : kMillimetresPerInch;
        for (const auto& entry : header.blocks) {
            if (entry.first != "STEP-REPEAT") {
                continue;
            }
            const auto& block = entry.second;
            const auto get = [&block](const char* key) {
                const auto found = block.find(key);
                return found != block.end() ? found->second : std::string();
            };
            const std::string child = get("NAME");
            // The child is converted again for each block that names it, so a step repeated by two
            // blocks gets two sets of files.
            const std::string childLines = Lines(child, layerName, number, drill);
            if (childLines.empty()) {
                continue;
            }
            const std::string name =
                "L" + std::to_string(number) + "." + std::to_string(++files_) + ".list.txt";
            WriteOdbText(neutral_ / name, childLines);
            // The datum belongs to the child and is in the child's units, which may differ from
            // those of the step that repeats it.
            const STRUCTURED childHeader =
                ReadStructured(ReadOdbText(FindChild(steps_, child) / "stephdr"));
            const auto childUnits = childHeader.values.find("UNITS");
            const double childScale =
                childUnits != childHeader.values.end() && IsPrefixNoCase("MM", childUnits->second)
                    ? 1.0
                    : kMillimetresPerInch;
            const auto datum = [&childHeader, childScale](const char* key) {
                const auto found = childHeader.values.find(key);
                return OdbNumber(
                    found != childHeader.values.end() ? Number(found->second) * childScale : 0);
            };
            // Offsets and pitches come from this step's header and use its units.
            const auto length = [&get, scale](const char* key) {
                return OdbNumber(Number(get(key)) * scale);
            };
            // ODB++ turns clockwise, the neutral folder counter-clockwise.
            const double angle = std::fmod(360.0 - Number(get("ANGLE")), 360.0);
            // Counts below 1 or missing are raised to 1, so one copy at least is placed. A child
            // placed once, unturned, at (10, 20) mm ends its line with "10 20 0 N".
            lines += name + " SAR_OFFSET 0 " + std::to_string(std::max(1, LeadingInt(get("NX")))) +
                     " " + std::to_string(std::max(1, LeadingInt(get("NY")))) + " " + length("DX") +
                     " " + length("DY") + " " + datum("X_DATUM") + " " + datum("Y_DATUM") + " " +
                     length("X") + " " + length("Y") + " " + OdbNumber(angle) + " " +
                     (EqualNoCase(get("MIRROR"), "YES") ? "X" : "N") + "\r\n";
        }
        // Releases the name, so that the same step may appear again beside this one; only nesting
        // within itself is an error.
        open_.erase(UpperCase(step));
        return lines;
    }

private:
    fs::path steps_;
    fs::path neutral_;
    // One converter serves all layers, so a D-code or tool number means the same throughout the
    // job.
    ODB_FEATURES_CONVERTER& converter_;
    QXT::IUserMessages& messages_;
    // The steps on the way from the main step down to the current one.
    std::set<std::string> open_;
    int files_ = 0;
};

} // namespace

void ImportODB(const std::string& input, const std::string& neutralFolder,
               const std::string& workFolder, QXT::IUserMessages& messages,
               const std::string& /*programFolder*/, bool /*verbose*/) {
    std::string root;
    // A folder is read where it lies; only an archive needs the work folder.
    if (fs::is_directory(input)) {
        root = FindOdbJobRoot(input);
    } else {
        messages.Status("Unpacking \"%s\"", PackFormatArgs(input));
        UnpackOdbArchive(input, workFolder, messages);
        root = FindOdbJobRoot(workFolder);
    }
    if (root.empty()) {
        messages.Error("No ODB++ job in \"%s\": matrix/matrix is missing or not unique",
                       PackFormatArgs(input));
    }
    const STRUCTURED matrix = ReadStructured(ReadOdbText(fs::path(root) / "matrix" / "matrix"));
    std::string stepName;
    std::vector<MATRIX_ROW> rows;
    for (const auto& entry : matrix.blocks) {
        const std::string& name = entry.first;
        const auto get = [&block = entry.second](const char* key) {
            const auto found = block.find(key);
            return found != block.end() ? found->second : std::string();
        };
        // The first step in the matrix is the one converted. Others enter only where it repeats
        // them, directly or through further steps.
        if (name == "STEP" && stepName.empty()) {
            stepName = get("NAME");
        } else if (name == "LAYER") {
            rows.push_back({LeadingInt(get("ROW")), get("TYPE"), get("NAME"),
                            get("POLARITY") == "NEGATIVE", get("START_NAME"), get("END_NAME")});
        }
    }
    if (stepName.empty()) {
        messages.Error("The ODB++ job \"%s\" has no step", PackFormatArgs(input));
    }
    // The blocks may stand in any order, while the layer numbers and the test for upper and lower
    // sides rely on ascending rows.
    std::sort(rows.begin(), rows.end(),
              [](const MATRIX_ROW& a, const MATRIX_ROW& b) { return a.row < b.row; });
    int firstCopper = 0;
    int lastCopper = 0;
    for (const MATRIX_ROW& row : rows) {
        if (IsCopperRow(row.type)) {
            // 0 stands for "none yet", so the first copper row stays and lastCopper moves on with
            // each further one.
            firstCopper = firstCopper == 0 ? row.row : firstCopper;
            lastCopper = row.row;
        }
    }
    const fs::path neutral(neutralFolder);
    ODB_FEATURES_CONVERTER converter(root, neutral);
    STEP_LAYER_LISTS lists(fs::path(root) / "steps", neutral, converter, messages);
    std::string setup;
    int number = 0;
    for (const MATRIX_ROW& row : rows) {
        // Layers are numbered by position, not by ROW: rows 1, 3 and 4 become L1, L2 and L3, in
        // step with the count written to Job.txt.
        ++number;
        messages.Status("Converting layer %s", PackFormatArgs(row.name));
        const bool drill = row.type == "DRILL";
        WriteOdbText(neutral / ("Layer" + std::to_string(number) + ".txt"),
                     lists.Lines(stepName, row.name, number, drill));
        // Our own export keeps the layer's type code, which the ODB++ types
        // cannot all tell apart.
        const STRUCTURED attributes = ReadStructured(ReadOdbText(
            FindChild(FindChild(fs::path(root) / "steps", stepName) / "layers", row.name) /
            "attrlist"));
        // Looked up in upper case because ReadStructured stores its keys that way.
        const auto kept = attributes.values.find(UpperCase(kOdbLayerTypeAttribute));
        // A kept code counts only if it parses as a layer type; otherwise the code is derived from
        // the matrix row.
        const bool keptType = kept != attributes.values.end() && ParseLayerType(kept->second) >= 0;
        std::string name = row.name;
        // The span follows the name after TABs, as in drill, TAB, top, TAB, bottom. It needs both
        // ends, and a kept type that is no via layer type goes without it.
        if (drill && !row.start.empty() && !row.end.empty() &&
            (!keptType || IsViaLayerType(ParseLayerType(kept->second)))) {
            name += "\t" + row.start + "\t" + row.end;
        }
        // A positive signal layer in second place gives "L2, P, SIG, On, 000000, top".
        setup += "L" + std::to_string(number) + ", " + (row.negative ? "N" : "P") + ", " +
                 (keptType ? kept->second : TypeCode(row, firstCopper, lastCopper)) +
                 ", On, 000000, " + name + "\r\n";
    }
    const STRUCTURED info = ReadStructured(ReadOdbText(fs::path(root) / "misc" / "info"));
    const auto jobName = info.values.find("JOB_NAME");
    // Without a JOB_NAME the input's file name without its extension serves, so board.tgz gives
    // "board".
    WriteOdbText(
        neutral / "Job.txt",
        "Version=1\r\nName=" +
            (jobName != info.values.end() ? jobName->second : fs::path(input).stem().string()) +
            "\r\nUnits=mm\r\nNumberOfLayers=" + std::to_string(rows.size()) + "\r\n");
    WriteOdbText(neutral / "LayersSetup.txt", setup);
    // These tables must follow the loop over the layers, which fills them.
    WriteOdbText(neutral / "DCodes.txt", converter.DCodesText());
    WriteOdbText(neutral / "Tools.txt", converter.ToolsText());
    const std::string netlist = NeutralNetlist(FindChild(fs::path(root) / "steps", stepName));
    // A job without a netlist gets no netlist.txt, rather than an empty one.
    if (!netlist.empty()) {
        WriteOdbText(neutral / "netlist.txt", netlist);
    }
}

} // namespace kv
