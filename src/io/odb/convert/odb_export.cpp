/*
 * Converts a folder of neutral text files into an ODB++ job tree and packs that tree into one
 * archive. Run reads the job, layer, tool and aperture tables first, because element records are
 * resolved against them while they are parsed. It then follows each layer's list file down to the
 * element files, which become text records kept in memory per step and layer. Symbols, tools in
 * use and the bounding box are gathered along the way. The tree is written only after all input
 * has been read, so an input error that throws leaves an existing output file alone.
 */
#include "io/odb/convert/odb_export.hpp"

#include "foundation/layer_types.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/tokens.hpp"
#include "io/odb/convert/neutral_fields.hpp"
#include "io/odb/convert/odb_archive.hpp"
#include "io/odb/convert/odb_text.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace kv {

namespace {

namespace fs = std::filesystem;

constexpr double kMicronsPerMm = 1000;
// The step that Run always creates. Every layer's own list file is read into it, and it alone
// receives the profile and tools files.
constexpr const char* kTopStep = "pcb";

struct XY {
    double x = 0;
    double y = 0;
};

// Cross product of o-a and o-b: positive when b lies counter-clockwise from a as seen from o,
// negative when clockwise, zero when the three are in line. With o at the origin, a = (1, 0) and b
// = (0, 1) the result is 1.
double Cross(XY o, XY a, XY b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// One edge of a contour: a straight to `end`, or an arc through `mid` about
// `centre`.
struct EDGE {
    XY start;
    XY end;
    bool arc = false;
    // Set, like the centre and the direction, only for arcs; a straight keeps the defaults, so
    // test `arc` before using them.
    XY mid;
    XY centre;
    bool clockwise = false;
};

// The symbol table and records of one layer of one step.
class FEATURES {
public:
    // Gives the number by which a record refers to a symbol. The first use of a name takes the
    // next free number, the current size of order_, and later uses get that same number back, so
    // numbers run from 0 without gaps.
    int Symbol(const std::string& name) {
        const auto [it, added] = symbols_.try_emplace(name, static_cast<int>(order_.size()));
        if (added) {
            order_.push_back(name);
        }
        return it->second;
    }
    void Add(const std::string& record) { records_ += record + "\n"; }
    bool Empty() const { return records_.empty(); }
    // Assembles the whole features file from what has been gathered so far. The symbol table
    // stands before the records but is complete only once the last record has been added, which is
    // why records are buffered and the text is built at the end.
    std::string Text() const {
        std::string text = "UNITS=MM\n#\n#Feature symbol names\n#\n";
        for (std::size_t i = 0; i < order_.size(); ++i) {
            text += "$" + std::to_string(i) + " " + order_[i] + "\n";
        }
        // Path records end in " ;0=" and a chain number. That 0 refers to the attribute declared
        // here, so the index in this line and the one in ReadElements must stay the same.
        if (rout_) {
            text += "#\n#Feature attribute names\n#\n@0 .rout_chain\n";
        }
        return text + "#\n#Layer features\n#\n" + records_;
    }
    void MarkRout() { rout_ = true; }

private:
    std::map<std::string, int> symbols_;
    // Holds the names in the order of their numbers: order_[i] is the name that symbols_ maps to
    // i. The map is sorted by name and could not give the table its order.
    std::vector<std::string> order_;
    std::string records_;
    bool rout_ = false;
};

// A grid of copies of another step. The first copy sits at the parent's origin, as the header is
// written with X=0 and Y=0; nx = 3 with dx = 50 puts copies at x = 0, 50 and 100 mm.
struct STEP_REPEAT {
    std::string step;
    int nx = 1;
    int ny = 1;
    double dx = 0;
    double dy = 0;
};

struct STEP {
    // Keyed by the index into layers_, not by the layer's own number.
    std::map<std::size_t, FEATURES> layers;
    std::vector<STEP_REPEAT> repeats;
};

struct LAYER {
    // Picks the list file: number 3 is read from "Layer3.txt".
    int number = 0;
    bool negative = false;
    // The type code as it stands in the setup file, written back unchanged into the layer's
    // attribute list; `type` is its parsed form.
    std::string code;
    int type = -1;
    std::string name;
    // Unique among the layers, since it names both the matrix row and the folder of the layer in
    // each step.
    std::string odbName;
};

struct APERTURE {
    std::string symbol;
    double angle = 0; // counter-clockwise
};

struct TOOL {
    double diameter = 0; // mm
    std::string type;
};

// The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
// char may hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An entity name: lower case letters, digits and "_-+.", at most 64.
std::string EntityName(const std::string& text) {
    std::string name;
    for (const char c : Lower(text)) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                             c == '-' || c == '+' || c == '.';
        name += allowed ? c : '_';
    }
    constexpr std::size_t kLongest = 64;
    return name.substr(0, kLongest);
}

// Symbol sizes are given in microns while coordinates stay in millimetres, as ODB++ has it for
// UNITS=MM. A 0.5 mm pad therefore has size 500.
std::string Microns(double mm) {
    return OdbNumber(mm * kMicronsPerMm);
}

// Maps a numeric layer type to the matrix TYPE. The fixed numbers are tested before the drill and
// rout predicates, so they win if both would match; whatever no test claims becomes DOCUMENT.
std::string OdbLayerType(int type) {
    if (type == 0 || type == 5 || type == 6 || (type >= 13 && type <= 22)) {
        return "SIGNAL";
    }
    if ((type >= 23 && type <= 32) || (type >= 36 && type <= 134)) {
        return "POWER_GROUND";
    }
    if (type == 7 || type == 8) {
        return "SILK_SCREEN";
    }
    if (type == 9 || type == 10) {
        return "SOLDER_MASK";
    }
    if (type == 11 || type == 12) {
        return "SOLDER_PASTE";
    }
    if (type == 148 || type == 149) {
        return "COMPONENT";
    }
    if (IsDrillLayerType(type)) {
        return "DRILL";
    }
    if (IsRoutLayerType(type)) {
        return "ROUT";
    }
    return "DOCUMENT";
}

// Stack order: upper-side layers, copper, lower-side layers, the rest.
int StackRank(int type) {
    const std::string odb = OdbLayerType(type);
    if (odb == "SIGNAL" || odb == "POWER_GROUND") {
        return 1;
    }
    if (IsUpperSideLayerType(type)) {
        return 0;
    }
    if (type == 8 || type == 10 || type == 12 || type == 149) {
        return 2;
    }
    return 3;
}

class ODB_EXPORTER {
public:
    // Keeps a reference to params, which must outlive the exporter, and dereferences the messages
    // pointer at once, so the caller has to rule out null beforehand.
    explicit ODB_EXPORTER(const ExportODBParameters& params)
        : params_(params), messages_(*params.messages), neutral_(params.neutralFolder) {}

    void Run();

private:
    std::string ReadNeutral(const std::string& name, bool required) const;
    [[noreturn]] void Fail(const std::string& file, const std::string& why) const;
    void ReadJob();
    void ReadLayers();
    void ReadApertures();
    void ReadTools();
    void ReadList(const std::string& file, const std::string& step, std::size_t layer);
    void ReadElements(const std::string& file, FEATURES& out, std::size_t layer);
    std::vector<EDGE> ReadEdges(const std::string& file, const std::vector<std::string>& lines,
                                std::size_t& at, int count);
    void WriteSurface(FEATURES& out, bool dark,
                      const std::vector<std::pair<std::vector<EDGE>, bool>>& contours);
    std::string UserSymbol(int number);
    // Reads a length in the job's units and returns millimetres. The factor comes from ReadJob, so
    // that must run before anything that holds lengths is read.
    double Length(std::string_view field) const { return NeutralNumber(field) * toMm_; }
    XY Point(const std::vector<std::string>& f, std::size_t i) const {
        return {Length(f[i]), Length(f[i + 1])};
    }
    void Extend(XY p) {
        box_[0] = std::min(box_[0], p.x);
        box_[1] = std::min(box_[1], p.y);
        box_[2] = std::max(box_[2], p.x);
        box_[3] = std::max(box_[3], p.y);
    }
    // Formatting a point also widens the bounding box. Arc centres are written through OdbNumber
    // instead, so that a centre far from its arc does not stretch the box.
    std::string PointText(XY p) {
        Extend(p);
        return OdbNumber(p.x) + " " + OdbNumber(p.y);
    }
    void WriteJobTree(const fs::path& root) const;
    std::string MatrixText() const;

    const ExportODBParameters& params_;
    QXT::IUserMessages& messages_;
    fs::path neutral_;
    std::string jobName_;
    // Stays at inches when Job.txt has no Units line.
    double toMm_ = kMillimetresPerInch;
    std::vector<LAYER> layers_;
    std::map<int, APERTURE> apertures_;
    std::map<int, std::string> userSymbols_;
    // Complete features texts of the user symbols by symbol name; UserSymbol fills it and
    // WriteJobTree gives each entry a folder.
    std::map<std::string, std::string> symbolFeatures_;
    std::map<int, TOOL> tools_;
    std::map<std::string, STEP> steps_;
    std::vector<std::string> stepOrder_;
    // The list files being read at this moment, from the layer's own file down to the innermost
    // nested one.
    std::set<std::string> openLists_;
    // Tools met on drill and rout layers, by layer index and tool number. Steps are not told
    // apart, so tools used in nested steps are gathered here too.
    std::map<std::size_t, std::map<int, TOOL>> layerTools_;
    // Minimum x and y, then maximum x and y, in millimetres. It starts inside out, so the first
    // point sets all four values, and a minimum above the maximum means that no point was written.
    std::array<double, 4> box_{
        std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    // Number of the last routed path. It runs on across layers and steps, so no two paths of a job
    // share a chain number.
    int chain_ = 0;
};

// A missing optional file reads as empty text. A missing required file is reported as an error,
// and empty text is returned only if that report comes back.
std::string ODB_EXPORTER::ReadNeutral(const std::string& name, bool required) const {
    const fs::path path = neutral_ / name;
    if (!fs::is_regular_file(path)) {
        if (required) {
            messages_.Error("Missing \"%s\"", PackFormatArgs(name));
        }
        return {};
    }
    return ReadOdbText(path);
}

void ODB_EXPORTER::Fail(const std::string& file, const std::string& why) const {
    messages_.Error("Cannot convert \"%s\" to ODB++: %s", PackFormatArgs(file, why));
    // Only a messages object that breaks its contract returns.
    throw std::runtime_error(why);
}

// Takes the job name and the unit from "key = value" lines; lines without "=" and other keys are
// passed over, and a repeated key overrides the earlier one. With inches, a length of 0.1 becomes
// 2.54 mm.
void ODB_EXPORTER::ReadJob() {
    ForEachOdbLine(ReadNeutral("Job.txt", true), [this](std::string_view line) {
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            return;
        }
        const std::string_view key = TrimSpace(line.substr(0, eq));
        const std::string_view value = TrimSpace(line.substr(eq + 1));
        if (EqualNoCase(key, "Name")) {
            jobName_ = EntityName(std::string(value));
        } else if (EqualNoCase(key, "Units")) {
            toMm_ = IsPrefixNoCase("mm", value) ? 1.0 : kMillimetresPerInch;
        }
    });
    if (jobName_.empty()) {
        jobName_ = "job";
    }
}

void ODB_EXPORTER::ReadLayers() {
    std::set<std::string> taken;
    ForEachOdbLine(ReadNeutral("LayersSetup.txt", true), [&](std::string_view line) {
        if (line.empty()) {
            return;
        }
        const std::vector<std::string> f = SplitNeutralFields(line);
        if (f.size() < 6) {
            Fail("LayersSetup.txt", "a line has fewer than six fields");
        }
        LAYER layer;
        layer.number = NumberAfterFirst(f[0]);
        layer.negative = f[1] == "N";
        layer.code = f[2];
        layer.type = ParseLayerType(f[2]);
        // The name runs to the end of the line: it may hold commas.
        std::size_t at = 0;
        // Skips five commas, which leaves `at` at the start of the sixth field.
        for (int comma = 0; comma < 5; ++comma) {
            at = line.find(',', at) + 1;
        }
        layer.name = std::string(TrimSpace(line.substr(at)));
        // An entity is named, not placed: a layer name holding a path
        // gives its last part.
        const std::size_t slash = layer.name.find_last_of("/\\");
        std::string base =
            EntityName(slash == std::string::npos ? layer.name : layer.name.substr(slash + 1));
        if (base.empty()) {
            base = "layer" + std::to_string(layer.number);
        }
        std::string name = base;
        // Names that differ only in case or in replaced characters meet here as equals. "Top" and
        // "TOP" both reduce to "top", and the second becomes "top_2"; without this the two layers
        // would share one folder.
        for (int n = 2; taken.contains(name); ++n) {
            name = base + "_" + std::to_string(n);
        }
        taken.insert(name);
        layer.odbName = name;
        layers_.push_back(layer);
    });
}

// Turns each aperture line into an ODB++ symbol name plus a rotation. What follows the first comma
// is split anew, so f[0] is the shape letter, f[1] the angle and f[2] onwards the sizes. A
// repeated number replaces the earlier aperture.
void ODB_EXPORTER::ReadApertures() {
    ForEachOdbLine(ReadNeutral("DCodes.txt", true), [this](std::string_view line) {
        const std::size_t comma = line.find(',');
        if (line.empty() || comma == std::string_view::npos) {
            return;
        }
        const int number = NumberAfterFirst(TrimSpace(line.substr(0, comma)));
        const std::vector<std::string> f = SplitNeutralFields(line.substr(comma + 1));
        const char letter = f[0].empty() ? '?' : f[0][0];
        // A size in microns, ready for a symbol name; a field that is not there counts as 0.
        const auto size = [&f, this](std::size_t i) {
            return i < f.size() ? Microns(Length(f[i])) : std::string("0");
        };
        const double angle = f.size() > 1 ? NeutralNumber(f[1]) : 0;
        const double y = f.size() > 3 ? Length(f[3]) : 0;
        // "r0", a round of no size, stands until a known letter replaces it, so an unknown letter
        // still yields an aperture that records can refer to.
        APERTURE aperture{"r0", angle};
        switch (letter) {
        case 'C':
            // A second size above zero is the inner diameter and makes a ring; otherwise the shape
            // is solid. In a job in inches, a C of 0.05 is 1.27 mm and becomes a round of 1270
            // microns.
            aperture.symbol = y > 0 ? "donut_r" + size(2) + "x" + size(3) : "r" + size(2);
            break;
        case 'S':
            aperture.symbol = y > 0 ? "donut_sr" + size(2) + "x" + size(3) : "s" + size(2);
            break;
        case 'R':
            aperture.symbol = "rect" + size(2) + "x" + size(3);
            break;
        case 'O':
            aperture.symbol = "oval" + size(2) + "x" + size(3);
            break;
        case 'D':
            aperture.symbol = "di" + size(2) + "x" + size(2);
            break;
        case 'E': {
            // A regular octagon across its flats: each corner cut by half
            // of what its side leaves.
            const double across = Length(f[2]);
            // A regular octagon of width w has sides of w / (1 + sqrt 2). For w = 1 mm the side is
            // about 0.414 mm, which leaves 0.586 mm, so each corner is cut by about 0.293 mm.
            const double cut = (across - across / (1 + std::sqrt(2.0))) / 2;
            aperture.symbol = "oct" + size(2) + "x" + size(2) + "x" + Microns(cut);
            break;
        }
        case 'Q':
            aperture.symbol = "rect" + size(2) + "x" + size(3) + "xr" + size(4);
            break;
        case 'H':
            // Outer, inner, own angle, spokes, gap; the thermal keeps its
            // angle in the name.
            aperture.symbol = "thr" + size(2) + "x" + size(5) + "x" + OdbNumber(angle) + "x" +
                              (f.size() > 4 ? std::to_string(LeadingInt(f[4])) : "4") + "x" +
                              size(3);
            // With the angle already in the name, keeping it here as well would make ReadElements
            // turn each pad a second time.
            aperture.angle = 0;
            break;
        case 'M':
            aperture.symbol = f.size() > 2 ? UserSymbol(number) : "r0";
            // UserSymbol returns an empty name when the shape's own file is missing or blank; the
            // aperture then falls back to "r0".
            if (f.size() > 2 && aperture.symbol.empty()) {
                aperture.symbol = "r0";
            }
            break;
        default:
            break;
        }
        apertures_[number] = aperture;
    });
}

// Builds a user-defined symbol from the file "D<number>.txt", which holds polygons only, and
// stores its features text for WriteJobTree. The returned name is what records refer to; it is
// empty when there is no content.
std::string ODB_EXPORTER::UserSymbol(int number) {
    const std::string base = "D" + std::to_string(number);
    const std::string text = ReadNeutral(base + ".txt", false);
    if (TrimSpace(text).empty()) {
        return {};
    }
    FEATURES features;
    const fs::path file = neutral_ / (base + ".txt");
    std::vector<std::string> lines;
    ForEachOdbLine(text, [&lines](std::string_view line) {
        if (!line.empty()) {
            lines.emplace_back(line);
        }
    });
    std::size_t at = 0;
    while (at < lines.size()) {
        std::vector<std::string> f = SplitNeutralFields(lines[at++]);
        // A leading record number is optional here. Dropping it leaves the keyword at f[0],
        // "Start" at f[1] and the edge count at f[4] in both forms.
        if (!f.empty() && !f[0].empty() && std::isdigit(static_cast<unsigned char>(f[0][0]))) {
            f.erase(f.begin());
        }
        if (f.size() < 5 || f[1] != "Start") {
            Fail(base + ".txt", "a polygon record is expected");
        }
        const bool dark = !f[0].starts_with('-');
        std::vector<std::pair<std::vector<EDGE>, bool>> contours;
        contours.emplace_back(ReadEdges(base + ".txt", lines, at, NumberAfterFirst(f[4])), true);
        // One outline, then any number of holes up to the "End" line. The end of the file also
        // closes the last polygon here, whereas ReadElements rejects a polygon without its end.
        while (at < lines.size()) {
            const std::vector<std::string> h = SplitNeutralFields(lines[at++]);
            if (h.size() >= 2 && h[1] == "End") {
                break;
            }
            if (h.size() < 5 || h[1] != "Hole") {
                Fail(base + ".txt", "\"Polygon, Hole\" or \"Polygon, End\" is expected");
            }
            contours.emplace_back(ReadEdges(base + ".txt", lines, at, NumberAfterFirst(h[4])),
                                  false);
        }
        WriteSurface(features, dark, contours);
    }
    const std::string name = "user_d" + std::to_string(number);
    symbolFeatures_[name] = features.Text();
    return name;
}

// The file is optional, and lines with fewer than three fields are ignored. ReadElements copes
// with a tool that is not listed by taking its diameter as 0.
void ODB_EXPORTER::ReadTools() {
    ForEachOdbLine(ReadNeutral("Tools.txt", false), [this](std::string_view line) {
        const std::vector<std::string> f = SplitNeutralFields(line);
        if (f.size() < 3) {
            return;
        }
        tools_[NumberAfterFirst(f[0])] = {Length(f[2]), f[1]};
    });
}

// Reads `count` edge lines from `at` on and leaves `at` on the line after them, so the caller can
// carry on with the next record. A count of zero or less gives an empty contour and consumes
// nothing.
std::vector<EDGE> ODB_EXPORTER::ReadEdges(const std::string& file,
                                          const std::vector<std::string>& lines, std::size_t& at,
                                          int count) {
    std::vector<EDGE> edges;
    for (int i = 0; i < count; ++i) {
        if (at >= lines.size()) {
            Fail(file, "a polygon ends early");
        }
        const std::vector<std::string> e = SplitNeutralFields(lines[at++]);
        EDGE edge;
        if (e[0] == "Arc" && e.size() >= 9) {
            edge.arc = true;
            edge.start = Point(e, 1);
            edge.mid = Point(e, 3);
            edge.end = Point(e, 5);
            edge.centre = Point(e, 7);
            // The mid point tells which way the arc runs, provided it lies less than half a turn
            // from the start. About a centre at the origin, start (1, 0) and mid (0, -1) give -1:
            // clockwise. A result of exactly 0 counts as counter-clockwise.
            edge.clockwise = Cross(edge.centre, edge.start, edge.mid) < 0;
        } else if (e[0] == "Straight" && e.size() >= 5) {
            edge.start = Point(e, 1);
            edge.end = Point(e, 3);
        } else {
            Fail(file, "an edge line is expected");
        }
        edges.push_back(edge);
    }
    return edges;
}

// Twice the signed area, arcs by their chords through the mid point:
// positive for counter-clockwise contours.
double SignedArea(const std::vector<EDGE>& edges) {
    double sum = 0;
    for (const EDGE& e : edges) {
        if (e.arc) {
            sum += e.start.x * e.mid.y - e.mid.x * e.start.y;
            sum += e.mid.x * e.end.y - e.end.x * e.mid.y;
        } else {
            sum += e.start.x * e.end.y - e.end.x * e.start.y;
        }
    }
    return sum;
}

// Writes one surface record: each contour is given the direction its kind needs, then written as a
// start point, its edges and an end mark. The flag in each pair tells an island (true) from a
// hole; empty contours are left out.
void ODB_EXPORTER::WriteSurface(FEATURES& out, bool dark,
                                const std::vector<std::pair<std::vector<EDGE>, bool>>& contours) {
    out.Add(std::string("S ") + (dark ? "P" : "N") + " 0");
    for (const auto& [given, island] : contours) {
        if (given.empty()) {
            continue;
        }
        std::vector<EDGE> edges = given;
        // Islands clockwise, holes counter-clockwise.
        if ((SignedArea(edges) > 0) == island) {
            // Turning a contour round takes three changes together: the order of the edges, the
            // two ends of each edge and the direction of each arc. The mid and centre points stay
            // valid as they are.
            std::reverse(edges.begin(), edges.end());
            for (EDGE& e : edges) {
                std::swap(e.start, e.end);
                e.clockwise = !e.clockwise;
            }
        }
        out.Add("OB " + PointText(edges.front().start) + (island ? " I" : " H"));
        for (const EDGE& e : edges) {
            if (e.arc) {
                out.Add("OC " + PointText(e.end) + " " + OdbNumber(e.centre.x) + " " +
                        OdbNumber(e.centre.y) + (e.clockwise ? " Y" : " N"));
            } else {
                out.Add("OS " + PointText(e.end));
            }
        }
        // Adds a straight back to the start when the last edge does not end there. The comparison
        // is exact, so even a tiny gap gets its closing edge.
        if (edges.back().end.x != edges.front().start.x ||
            edges.back().end.y != edges.front().start.y) {
            out.Add("OS " + PointText(edges.front().start));
        }
        out.Add("OE");
    }
    out.Add("SE");
}

// Reads one list file into the given step and layer. A line is either the name of an element file,
// alone or followed by "Text", or a "SAR" line that places another list file as a repeated child
// step. Child lists are read recursively with the same layer index, so their elements land on that
// layer of the child step.
void ODB_EXPORTER::ReadList(const std::string& file, const std::string& step, std::size_t layer) {
    // Catches a list that includes itself, directly or through others, which would otherwise
    // recurse without end. The name is removed again at the end, so the same file may be used in
    // several places as long as the uses are not nested.
    if (!openLists_.insert(file).second) {
        Fail(file, "the file refers to itself");
    }
    // The reference stays valid while nested lists add further steps, because inserting into a
    // std::map does not move its existing elements. A vector here would break it.
    FEATURES& features = steps_[step].layers[layer];
    ForEachOdbLine(ReadNeutral(file, true), [&](std::string_view line) {
        if (line.empty()) {
            return;
        }
        const std::vector<std::string_view> t = SplitAtBlanks(line);
        if (t.size() == 1) {
            ReadElements(std::string(t[0]), features, layer);
            return;
        }
        if (t.size() >= 7 && t[1] == "SAR") {
            std::string child(t[0]);
            // The child step is named after its file without the last four characters, so
            // "unit.txt" gives "unit".
            child = EntityName(child.substr(0, child.size() - 4));
            // Must be tested before steps_[child] creates the entry; the other way round, no child
            // would ever enter stepOrder_, and neither the matrix nor the step folders would
            // include it.
            if (!steps_.contains(child)) {
                stepOrder_.push_back(child);
            }
            steps_[child];
            steps_[step].repeats.push_back(
                {child, LeadingInt(t[3]), LeadingInt(t[4]), Length(t[5]), Length(t[6])});
            ReadList(std::string(t[0]), child, layer);
            return;
        }
        if (t.size() >= 2 && t[1] == "Text") {
            ReadElements(std::string(t[0]), features, layer);
            return;
        }
        Fail(file, "unknown line \"" + std::string(line) + "\"");
    });
    openLists_.erase(file);
}

// Parses one element file and adds its records to `out`. `at` always points to the next unread
// line: simple records take one line, while polygons and paths go on to consume the lines that
// belong to them. A minus before the keyword makes the record negative.
void ODB_EXPORTER::ReadElements(const std::string& file, FEATURES& out, std::size_t layer) {
    std::vector<std::string> lines;
    ForEachOdbLine(ReadNeutral(file, true), [&lines](std::string_view line) {
        if (!line.empty()) {
            lines.emplace_back(line);
        }
    });
    const LAYER& info = layers_[layer];
    const bool drill = IsDrillLayerType(info.type) || IsRoutLayerType(info.type);
    const auto polarity = [](const std::string& keyword) {
        return keyword.starts_with('-') ? "N" : "P";
    };
    const auto keywordOf = [](const std::string& keyword) {
        return keyword.starts_with('-') || keyword.starts_with('+') ? keyword.substr(1) : keyword;
    };
    // A pen or pad symbol: the aperture's, or a tool's round one.
    const auto symbolOf = [&](const std::string& shape, bool pad) -> std::pair<int, double> {
        if (shape.starts_with('T')) {
            const int number = NumberAfterFirst(shape);
            const auto tool = tools_.find(number);
            const double d = tool != tools_.end() ? tool->second.diameter : 0;
            // Tools become plain rounds on drill and rout layers, for drawn lines and arcs, and
            // for pads when nPadsRound is set. Only the remaining pads get a "hole" symbol, which
            // also carries the plating: a 0.8 mm tool is a round of 800 or a hole of 800 with n, v
            // or p.
            if (drill || !pad || params_.nPadsRound) {
                if (drill) {
                    // Notes the tool for this layer's tools file. One without a definition is
                    // still listed, with diameter 0 and as plated.
                    layerTools_[layer][number] =
                        tool != tools_.end() ? tool->second : TOOL{d, "Plated"};
                }
                return {out.Symbol("r" + Microns(d)), 0};
            }
            const std::string type = tool != tools_.end() ? Lower(tool->second.type) : "";
            const char plating = type.starts_with("non")   ? 'n'
                                 : type.starts_with("via") ? 'v'
                                                           : 'p';
            return {out.Symbol("hole" + Microns(d) + "x" + plating + "x0x0"), 0};
        }
        const auto found = apertures_.find(NumberAfterFirst(shape));
        if (found == apertures_.end()) {
            Fail(file, "no definition of \"" + shape + "\"");
        }
        return {out.Symbol(found->second.symbol), found->second.angle};
    };
    std::size_t at = 0;
    while (at < lines.size()) {
        const std::vector<std::string> f = SplitNeutralFields(lines[at++]);
        if (f.size() < 2) {
            Fail(file, "a record has too few fields");
        }
        const std::string keyword = keywordOf(f[1]);
        const std::string pol = polarity(f[1]);
        if ((keyword == "Pad" || keyword == "Hole") && f.size() >= 5) {
            const auto [symbol, angle] = symbolOf(f[2], true);
            // Apertures turn counter-clockwise while the record wants a clockwise angle: 90
            // becomes 270, and 0 becomes 360, which fmod brings back to 0.
            double cw = std::fmod(360.0 - angle, 360.0);
            // The second test catches angles a hair above zero, which come out just below 360;
            // they too are written as the plain unrotated form.
            const std::string orient = std::abs(cw) < 1e-9 || std::abs(cw - 360) < 1e-9
                                           ? std::string("0")
                                           : "8 " + OdbNumber(cw);
            out.Add("P " + PointText(Point(f, 3)) + " " + std::to_string(symbol) + " " + pol +
                    " 0 " + orient);
        } else if (keyword == "Straight" && f.size() >= 7) {
            const int symbol = symbolOf(f[2], false).first;
            out.Add("L " + PointText(Point(f, 3)) + " " + PointText(Point(f, 5)) + " " +
                    std::to_string(symbol) + " " + pol + " 0");
        } else if (keyword == "Arc" && f.size() >= 11) {
            const int symbol = symbolOf(f[2], false).first;
            const XY s = Point(f, 3);
            const XY m = Point(f, 5);
            const XY e = Point(f, 7);
            const XY c = Point(f, 9);
            out.Add("A " + PointText(s) + " " + PointText(e) + " " + OdbNumber(c.x) + " " +
                    OdbNumber(c.y) + " " + std::to_string(symbol) + " " + pol + " 0 " +
                    (Cross(c, s, m) < 0 ? "Y" : "N"));
        } else if (keyword == "Polygon" && f.size() >= 6) {
            // Element records keep their leading field, so the edge count of the outline is at
            // index 5 here, one further than in UserSymbol. "Hole" lines have the same form in
            // both.
            std::vector<std::pair<std::vector<EDGE>, bool>> contours;
            contours.emplace_back(ReadEdges(file, lines, at, NumberAfterFirst(f[5])), true);
            while (true) {
                if (at >= lines.size()) {
                    Fail(file, "a polygon has no end");
                }
                const std::vector<std::string> h = SplitNeutralFields(lines[at++]);
                if (h.size() >= 2 && h[1] == "End") {
                    break;
                }
                if (h.size() < 5 || h[1] != "Hole") {
                    Fail(file, "\"Polygon, Hole\" or \"Polygon, End\" is expected");
                }
                contours.emplace_back(ReadEdges(file, lines, at, NumberAfterFirst(h[4])), false);
            }
            WriteSurface(out, pol[0] == 'P', contours);
        } else if (keyword == "Path" && f.size() >= 7) {
            const int tool = NumberAfterFirst(f[2]);
            const auto found = tools_.find(tool);
            const int symbol =
                out.Symbol("r" + Microns(found != tools_.end() ? found->second.diameter : 0));
            if (drill) {
                layerTools_[layer][tool] = found != tools_.end() ? found->second : TOOL{0, "Rout"};
            }
            // Has to accompany every path, or the chain attribute on its records would refer to a
            // table line that Text does not write.
            out.MarkRout();
            ++chain_;
            std::vector<EDGE> edges;
            while (true) {
                if (at >= lines.size()) {
                    Fail(file, "a path has no end");
                }
                // Only looks at the line. An edge line has to stay in place for ReadEdges, which
                // advances `at` itself; just the closing "Path" line is skipped here.
                const std::vector<std::string> e = SplitNeutralFields(lines[at]);
                if (e[0] == "Path") {
                    ++at;
                    break;
                }
                const std::vector<EDGE> one = ReadEdges(file, lines, at, 1);
                edges.push_back(one.front());
            }
            // All edges of one path carry the same chain number, which is what holds them together
            // as one routed contour.
            const std::string attribute = " ;0=" + std::to_string(chain_);
            for (const EDGE& e : edges) {
                if (e.arc) {
                    out.Add("A " + PointText(e.start) + " " + PointText(e.end) + " " +
                            OdbNumber(e.centre.x) + " " + OdbNumber(e.centre.y) + " " +
                            std::to_string(symbol) + " P 0 " + (e.clockwise ? "Y" : "N") +
                            attribute);
                } else {
                    out.Add("L " + PointText(e.start) + " " + PointText(e.end) + " " +
                            std::to_string(symbol) + " P 0" + attribute);
                }
            }
        } else {
            Fail(file, "unknown record \"" + lines[at - 1] + "\"");
        }
    }
}

// Lists the steps in the order they were met, then the layers as rows from top to bottom of the
// stack. Sorting works on indices, so layers_ keeps its order and the indices used as keys
// elsewhere remain valid.
std::string ODB_EXPORTER::MatrixText() const {
    std::string text;
    int column = 0;
    for (const std::string& step : stepOrder_) {
        text += "STEP {\n   COL=" + std::to_string(++column) + "\n   NAME=" + step + "\n}\n\n";
    }
    std::vector<std::size_t> order(layers_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return StackRank(layers_[a].type) < StackRank(layers_[b].type);
    });
    // Names of the copper layers from top to bottom; copper layer n of a drill span is element n -
    // 1.
    std::vector<std::string> copper;
    for (const std::size_t i : order) {
        if (StackRank(layers_[i].type) == 1) {
            copper.push_back(layers_[i].odbName);
        }
    }
    int row = 0;
    for (const std::size_t i : order) {
        const LAYER& layer = layers_[i];
        const std::string type = OdbLayerType(layer.type);
        std::string start;
        std::string end;
        const int prefix = DrillSpanPrefixLength(layer.name);
        // Takes the span of a via layer from its name. "L1-L4" gives 1 and 4, so the drill runs
        // from the first to the fourth copper layer. If a number is below 1 or exceeds the count
        // of copper layers, both names stay empty.
        if (IsViaLayerType(layer.type) && prefix > 0) {
            const std::string_view name(layer.name);
            const std::size_t second = name.find_first_of("Ll", name.find_first_of("Ll") + 1);
            const int from = LeadingInt(name.substr(name.find_first_of("Ll") + 1));
            const int to = LeadingInt(name.substr(second + 1));
            if (from >= 1 && to >= 1 &&
                static_cast<std::size_t>(std::max(from, to)) <= copper.size()) {
                start = copper[static_cast<std::size_t>(from - 1)];
                end = copper[static_cast<std::size_t>(to - 1)];
            }
        }
        text += "LAYER {\n   ROW=" + std::to_string(++row) +
                "\n   CONTEXT=" + (type == "DOCUMENT" ? "MISC" : "BOARD") + "\n   TYPE=" + type +
                "\n   NAME=" + layer.odbName +
                "\n   POLARITY=" + (layer.negative ? "NEGATIVE" : "POSITIVE") +
                "\n   START_NAME=" + start + "\n   END_NAME=" + end + "\n   OLD_NAME=\n}\n\n";
    }
    return text;
}

// Writes everything gathered to disk below `root`: the matrix, the job information, the user
// symbols and then each step with its layers. It changes none of the gathered data, so all reading
// has to be finished before it is called.
void ODB_EXPORTER::WriteJobTree(const fs::path& root) const {
    fs::create_directories(root / "matrix");
    fs::create_directories(root / "misc");
    fs::create_directories(root / "symbols");
    WriteOdbText(root / "matrix" / "matrix", MatrixText());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // gmtime_r gives UTC, so the creation and save dates do not depend on the time zone of the
    // machine.
    gmtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y%m%d.%H%M%S", &local);
    WriteOdbText(root / "misc" / "info",
                 "UNITS=MM\nODB_VERSION_MAJOR=8\nODB_VERSION_MINOR=1\nODB_SOURCE=neutral folder\n"
                 "CREATION_DATE=" +
                     std::string(date) + "\nSAVE_DATE=" + date +
                     "\nSAVE_APP=Kelvarine\nSAVE_USER=\nJOB_NAME=" + jobName_ + "\nMAX_UID=0\n");
    WriteOdbText(root / "misc" / "attrlist",
                 "UNITS=INCH\n_panel_size = " + OdbNumber(params_.panelWidth) + " " +
                     OdbNumber(params_.panelHeight) + "\n");
    for (const auto& [name, text] : symbolFeatures_) {
        fs::create_directories(root / "symbols" / name);
        WriteOdbText(root / "symbols" / name / "features", text);
    }
    for (const std::string& name : stepOrder_) {
        const STEP& step = steps_.at(name);
        const fs::path folder = root / "steps" / name;
        fs::create_directories(folder / "layers");
        std::string header = "UNITS=MM\nX_DATUM=0\nY_DATUM=0\nX_ORIGIN=0\nY_ORIGIN=0\n";
        for (const STEP_REPEAT& r : step.repeats) {
            header += "STEP-REPEAT {\n   NAME=" + r.step +
                      "\n   X=0\n   Y=0\n   DX=" + OdbNumber(r.dx) + "\n   DY=" + OdbNumber(r.dy) +
                      "\n   NX=" + std::to_string(r.nx) + "\n   NY=" + std::to_string(r.ny) +
                      "\n   ANGLE=0\n   FLIP=NO\n   MIRROR=NO\n}\n";
        }
        WriteOdbText(folder / "stephdr", header);
        // Without any point the box is still inside out and no profile is written. Otherwise the
        // profile is the bounding rectangle, run up the left side first and so clockwise, as
        // WriteSurface does for islands.
        if (name == kTopStep && box_[0] <= box_[2]) {
            const std::string x0 = OdbNumber(box_[0]);
            const std::string y0 = OdbNumber(box_[1]);
            const std::string x1 = OdbNumber(box_[2]);
            const std::string y1 = OdbNumber(box_[3]);
            WriteOdbText(folder / "profile", "UNITS=MM\n#\n#Layer features\n#\nS P 0\nOB " + x0 +
                                                 " " + y0 + " I\nOS " + x0 + " " + y1 + "\nOS " +
                                                 x1 + " " + y1 + "\nOS " + x1 + " " + y0 + "\nOS " +
                                                 x0 + " " + y0 + "\nOE\nSE\n");
        }
        // Each step gets a folder for each layer, even where it has nothing on it; such a layer
        // receives a features file with headers only. Steps and matrix rows thus always agree.
        for (std::size_t i = 0; i < layers_.size(); ++i) {
            const fs::path layer = folder / "layers" / layers_[i].odbName;
            fs::create_directories(layer);
            const auto features = step.layers.find(i);
            WriteOdbText(layer / "features", features != step.layers.end() ? features->second.Text()
                                                                           : FEATURES().Text());
            WriteOdbText(layer / "attrlist",
                         std::string(kOdbLayerTypeAttribute) + " = " + layers_[i].code + "\n");
            const auto tools = layerTools_.find(i);
            if (name == kTopStep && tools != layerTools_.end()) {
                std::string text = "UNITS=MM\nTHICKNESS=0\nUSER_PARAMS=\n";
                for (const auto& [number, tool] : tools->second) {
                    // Sorts the tool types by the same prefixes as the hole symbols in
                    // ReadElements: "non", "via", and anything else as plated. Keep the two in
                    // step.
                    const std::string type = Lower(tool.type);
                    text += "TOOLS {\n   NUM=" + std::to_string(number) + "\n   TYPE=" +
                            (type.starts_with("non")   ? "NON_PLATED"
                             : type.starts_with("via") ? "VIA"
                                                       : "PLATED") +
                            "\n   TYPE2=STANDARD\n   MIN_TOL=0\n   MAX_TOL=0\n   BIT=\n"
                            "   FINISH_SIZE=" +
                            Microns(tool.diameter) + "\n   DRILL_SIZE=" + Microns(tool.diameter) +
                            "\n}\n";
                }
                WriteOdbText(layer / "tools", text);
            }
        }
    }
}

// The order is binding: ReadJob sets the unit that tools, apertures and elements are scaled by,
// and the layer lists need all the tables in place.
void ODB_EXPORTER::Run() {
    ReadJob();
    ReadLayers();
    ReadTools();
    ReadApertures();
    stepOrder_.push_back(kTopStep);
    // Creates the top step even if there are no layers; WriteJobTree looks up every name in
    // stepOrder_ with at(), which throws for a missing one.
    steps_[kTopStep];
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        messages_.Status("Converting layer %s", PackFormatArgs(layers_[i].name));
        ReadList("Layer" + std::to_string(layers_[i].number) + ".txt", kTopStep, i);
    }
    const fs::path work(params_.workFolder);
    const fs::path root = work / "odb";
    std::error_code error;
    // Clears the tree of an earlier export, whose leftover layers or symbols would otherwise
    // remain beside the new ones. The error_code form keeps this call from throwing if the removal
    // fails.
    fs::remove_all(root, error);
    WriteJobTree(root);
    messages_.Status("Writing \"%s\"", PackFormatArgs(params_.outputPath));
    PackOdbArchive(root.string(), params_.outputPath, messages_);
}

} // namespace

void ExportODB(const ExportODBParameters& params) {
    // Has to come before the exporter is built, as its constructor dereferences this pointer.
    if (params.messages == nullptr) {
        throw std::invalid_argument("ExportODB needs its messages");
    }
    ODB_EXPORTER exporter(params);
    exporter.Run();
}

} // namespace kv
