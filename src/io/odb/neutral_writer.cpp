/*
 * Turns the chosen layers of a job into a folder of text files, the form the ODB++ export hands to
 * its converter. A run first sorts the layers into groups and fixes units and decimals, because
 * the later steps read both. It then writes the job, layer, D-code and tool tables, followed by a
 * list file for each group, which recurses into the contents of step-and-repeat blocks. Record
 * numbers run on through all list files, and repeats receive their ids while those files are
 * written, so the repeat table has to come last.
 */
#include "io/odb/neutral_writer.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_fitting.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/job.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <cmath>
#include <filesystem>

namespace kv {

namespace {

namespace fs = std::filesystem;

// Arcs shorter than this (database units, rounded) are written as straights.
constexpr double kShortestArc = 4;

// The length is rounded before the comparison: 3.4 becomes 3 and counts as short, 3.5 becomes 4
// and stays an arc.
bool IsShortArc(double length) {
    return std::round(length) < kShortestArc;
}

// The replacement stands before the searched text in the call. A line feed left inside a text
// would split its entry in the list file, which holds one entry per line.
std::string LineFeedsAsTabs(std::string text) {
    ReplaceAllCounted(text, "\t", "\n");
    return text;
}

} // namespace

// Binary mode keeps the CR LF that Line writes as it is; a text mode that expands line feeds would
// make it CR CR LF. An existing file of the name is emptied.
NEUTRAL_WRITER::OUT_FILE::OUT_FILE(const std::string& path)
    : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) {
        ThrowError("Cannot create file \"%s\"", path_);
    }
}

void NEUTRAL_WRITER::OUT_FILE::Line(const std::string& text) {
    out_ << text << "\r\n";
}

void NEUTRAL_WRITER::OUT_FILE::Text(const std::string& text) {
    out_ << text;
}

// The stream buffers its output, so a full disk may show up as late as here. The stream's
// destructor would swallow that error, hence the explicit close. The state also keeps failures of
// earlier writes.
void NEUTRAL_WRITER::OUT_FILE::Close() {
    out_.close();
    if (!out_) {
        ThrowError("Cannot write file \"%s\"", path_);
    }
}

NEUTRAL_WRITER::NEUTRAL_WRITER(Job& job, std::string folder, QXT::IUserMessages& messages,
                               NEUTRAL_JOB_TEXTS texts)
    : job_(job), folder_(std::move(folder)), messages_(messages), texts_(std::move(texts)) {
    // File names are appended directly to folder_, so it needs the closing slash. An empty folder
    // stays empty, as a lone slash would mean the root.
    if (!folder_.empty() && folder_.back() != '/') {
        folder_ += '/';
    }
}

void NEUTRAL_WRITER::WriteNeutralFolder() {
    CurrentJobScope scope(job_);
    SET_OF_SMALL_INTS layers;
    for (int layer = 1; layer <= 255; ++layer) {
        if (LayerHasData(layer)) {
            layers.Set(layer, true);
        }
    }
    WriteNeutralFolder(layers);
}

void NEUTRAL_WRITER::WriteNeutralFolder(const SET_OF_SMALL_INTS& layers) {
    CurrentJobScope scope(job_);
    std::error_code error;
    fs::create_directories(folder_, error);
    // The folder's existence decides, not the result of create_directories, so a folder that was
    // there before will do.
    if (!fs::is_directory(folder_)) {
        messages_.Error("Can't create folder \"%s\"", PackFormatArgs(folder_));
    }
    // Clears what an earlier call on the same writer left, so that record numbers and repeat ids
    // start at 1 again.
    record_ = 0;
    repeats_.clear();
    groups_.clear();
    layers.ForEach([this](int layer) {
        if (layer <= 0 || layer > 255) {
            return;
        }
        // Compares with the last group alone, so equal bnum values form one group just when they
        // are neighbours in the set: layers 1, 2, 3, 4 with bnum 1, 1, 2, 1 give {1, 2}, {3} and
        // {4}.
        if (!groups_.empty() &&
            LayerDesc(layer).cfg.bnum == LayerDesc(groups_.back().front()).cfg.bnum) {
            groups_.back().push_back(layer);
        } else {
            groups_.push_back({layer});
        }
    });
    // Length divides by this factor and rounds to these decimals, so both must be set before the
    // tables with sizes are written.
    const int units = MetricDatabase() ? kUnitsMm : kUnitsInch;
    unitsFactor_ = UnitsToDatabaseFactor(units);
    decimals_ = CoordinateDecimals(units);
    WriteJob(groups_.size());
    WriteLayersSetup();
    WriteDCodes();
    WriteTools();
    for (const std::vector<int>& group : groups_) {
        messages_.Status("Preparing layer %d", PackFormatArgs(group.front()));
        std::vector<const REGION*> chains;
        for (const int layer : group) {
            // For each layer the unselected elements come before the selected ones. The chains of
            // all layers in the group end up in one list file, named after the group's first
            // layer.
            for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
                const LAYER_ENTRY& entry =
                    Board().banks[bank].entries[static_cast<std::size_t>(layer)];
                for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                    chains.push_back(s->chain);
                }
            }
        }
        WriteListFile("Layer" + std::to_string(group.front()), chains, "");
    }
    // WriteListFile fills repeats_, so this has to follow the loop.
    WriteStepAndRepeat();
}

std::string NEUTRAL_WRITER::Length(double value) const {
    return FormatNumberTrimmed(value / unitsFactor_, decimals_);
}

// The cast to double comes before the subtraction, so a very wide box cannot overflow the
// coordinate type.
std::string NEUTRAL_WRITER::BoxSize(const lRECT& box) const {
    return Length(static_cast<double>(box.maxx) - box.minx) + ", " +
           Length(static_cast<double>(box.maxy) - box.miny);
}

std::string NEUTRAL_WRITER::Point(const lPOINT& p) const {
    return Length(p.x) + ", " + Length(p.y);
}

// The count is that of the groups, not of the board layers: {1, 2} and {3} make NumberOfLayers=2.
void NEUTRAL_WRITER::WriteJob(std::size_t layerCount) {
    OUT_FILE out(folder_ + "Job.txt");
    out.Line("Version=1");
    out.Line("Name=" + texts_.title);
    out.Line(FormatString("%s=%s", "Units", MetricDatabase() ? "mm" : "inch"));
    out.Line(FormatString("%s=%d", "NumberOfLayers", static_cast<int>(layerCount)));
    out.Close();
}

void NEUTRAL_WRITER::WriteLayersSetup() {
    OUT_FILE out(folder_ + "LayersSetup.txt");
    for (const std::vector<int>& group : groups_) {
        // The first layer speaks for the whole group: its polarity, type, visibility and name are
        // written, and its number also names the list file, so L3 belongs to Layer3.txt. Without a
        // colour callback the colour is 000000; the mask below keeps %06X to six digits.
        const int layer = group.front();
        const LYDESC& desc = LayerDesc(layer);
        const std::uint32_t colour = texts_.layerColour ? texts_.layerColour(layer) : 0;
        out.Line(FormatString(
            "L%d, %c, %s, %s, %06X, %s", layer, (desc.cfg.state & kLayerNegative) != 0 ? 'N' : 'P',
            LayerTypeAbbreviation(desc.cfg.type),
            (desc.cfg.state & kLayerVisible) != 0 ? "On" : "Off", colour & 0xFFFFFFU, desc.name));
    }
    out.Close();
}

void NEUTRAL_WRITER::WriteDCodes() {
    OUT_FILE out(folder_ + "DCodes.txt");
    DCODE_TABLE& dcodes = *Board().dcodes;
    DCODE_ITERATOR it;
    while (dcodes.NextDCodeRecord(it)) {
        const DIX_DESC& record = *it.record;
        if (!record.IsUsed()) {
            continue;
        }
        DC_SHAPE shape = record.shape;
        // The conversion works on the local shape and may change its kind, so the kind is read
        // again before the switch.
        if (shape.VisibleKind() == kShapeCustom) {
            ConvertCustomShapeToPolygons(shape);
        }
        const int number = static_cast<int>(record.number);
        std::string line = FormatString("D%d, ", number);
        const int kind = shape.VisibleKind();
        const char letter = ShapeKindLetter(kind);
        switch (kind) {
        case kShapeTarget:
        case kShapeNamedCustom:
        case kShapeCustom:
        // These shapes are written as polygons in a symbol file of their own. The leading "1, "
        // stands where WriteRegionRecords puts a record number. D12 gives a D12.txt that starts
        // with "1, Polygon, Start" and the table line "D12, M, 0.0, D12".
        case kShapeBullet: {
            const std::string base = FormatString("D%d", number);
            OUT_FILE symbol(folder_ + base + ".txt");
            symbol.Text("1, ");
            GroupListPtr groups;
            ShapeToPolyGroups(groups, shape, true);
            for (const lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
                WritePolygonRecord(*g, true, symbol);
            }
            symbol.Close();
            line += "M, 0.0, " + base;
            break;
        }
        case kShapePolygon:
        case kShapeEmpty:
            line += letter;
            break;
        case kShapeTool:
            // For this kind y is written as a plain integer and not through Length, so no unit
            // conversion applies to it.
            line += FormatString("N, 0.0, %d", shape.y);
            break;
        case kShapeThermal: {
            const THERMAL_PARAMS params = ThermalParamsFromShape(shape);
            line +=
                FormatString("%c, %.2f, %s, %s, %d, %s", letter, params.angle, Length(params.outer),
                             Length(params.cutWidth), params.cutCount, Length(params.inner));
            break;
        }
        case kShapeRoundRect:
            line += FormatString("%c, %.2f, %s, %s, %s", letter, shape.rotation, Length(shape.x),
                                 Length(shape.y), Length(shape.data));
            break;
        case kShapeRound:
        case kShapeSquare:
        case kShapeRect:
        case kShapeObround:
        case kShapeDiamond:
        case kShapeOctagon:
            line += FormatString("%c, %.2f, %s, %s", letter, shape.rotation, Length(shape.x),
                                 Length(shape.y));
            break;
        default:
            line += FormatString("%c, ", letter);
            break;
        }
        out.Line(line);
    }
    out.Close();
}

void NEUTRAL_WRITER::WriteTools() {
    OUT_FILE out(folder_ + "Tools.txt");
    const NC_TOOL_TABLE& tools = Board().tools;
    // Starts at 1 because tool 0 means "no tool", as in WriteRegionRecords, where it selects the
    // D-code instead.
    for (std::uint32_t tool = 1; tool <= 255; ++tool) {
        if (IsNCToolUnused(tools, *Board().dcodes, tool)) {
            continue;
        }
        out.Line(FormatString("T%d, %s, %s", static_cast<int>(tool),
                              std::string(ToolTypeName(tools.type[tool])),
                              Length(tools.diameter[tool])));
    }
    out.Close();
}

void NEUTRAL_WRITER::WriteStepAndRepeat() {
    OUT_FILE out(folder_ + "StepAndRepeat.txt");
    // The map is sorted by key text, not by id, so ids can appear out of sequence. The levels of a
    // nested repeat are joined by line feeds in the key and shown as "outer --> inner".
    for (const auto& [key, id] : repeats_) {
        std::string shown = key;
        ReplaceAllCounted(shown, " --> ", "\n");
        out.Line(FormatString("%d) %s", id, shown));
    }
    out.Close();
}

// Plain regions gather in pending until a repeat or a text interrupts them; each such run becomes
// one element file. Repeats and texts get files of their own, and the list file names them all in
// the order met.
void NEUTRAL_WRITER::WriteListFile(const std::string& base,
                                   const std::vector<const REGION*>& chains,
                                   const std::string& parentKey) {
    OUT_FILE list(folder_ + base + ".txt");
    int k = 0;
    int m = 0;
    std::vector<const REGION*> pending;
    struct GROUP {
        std::string base;
        std::vector<const REGION*> contents;
    };
    std::map<std::string, GROUP> groups;
    for (const REGION* chain : chains) {
        for (const REGION* r = chain; r != nullptr; r = r->next) {
            if (r->kind == kStepRepeat && r->contents != nullptr) {
                // Writes the waiting elements first, so that their file is listed before the
                // repeat. k rises even when nothing waits, which leaves gaps: flash, repeat, an
                // equal repeat, text, flash under Layer3 give Layer3.1.geom, Layer3.1.group,
                // Layer3.4.geom for the text and Layer3.5.geom for the last flash.
                FlushElementFile(base, ++k, pending, list);
                const auto& node = static_cast<const SR_NODE&>(*r->contents);
                std::string key =
                    FormatString("%d\t%d\t%s", node.xCount, node.yCount,
                                 FormatPointInUnits(node.xStep, node.yStep, " ", true));
                // With the parent's key in front, equal counts and steps inside different parents
                // get different ids.
                if (!parentKey.empty()) {
                    key = parentKey + "\n" + key;
                }
                // emplace returns an existing entry unchanged, so a repeat met again, even on
                // another layer, keeps its id. The size is read before the insertion, so the ids
                // run 1, 2, 3.
                const int id =
                    repeats_.emplace(key, static_cast<int>(repeats_.size()) + 1).first->second;
                // Unlike repeats_, this map belongs to one list file. Blocks with equal keys share
                // one group file, listed where the first was met; later ones add just their
                // chains.
                auto [group, added] = groups.try_emplace(key);
                if (added) {
                    group->second.base = FormatString("%s.%d.%s", base, ++m, "group");
                    list.Line(FormatString("%s.txt %s %d %d %d %s %s", group->second.base, "SAR",
                                           id, node.xCount, node.yCount, Length(node.xStep),
                                           Length(node.yStep)));
                }
                group->second.contents.push_back(node.chain);
            } else if (r->kind == kTextBlock && r->contents != nullptr) {
                FlushElementFile(base, ++k, pending, list);
                const auto& text = static_cast<const TEXT_BLOCK_NODE&>(*r->contents);
                const std::string name = FormatString("%s.%d.%s", base, ++k, "geom");
                list.Line(FormatString("%s.txt %s \"%s\" %s %c %g %s", name, "Text", text.fontName,
                                       Length(text.form.height), text.form.mirror ? 'Y' : 'N',
                                       text.form.angle, LineFeedsAsTabs(text.text)));
                OUT_FILE elements(folder_ + name + ".txt");
                for (const REGION* s = text.chain; s != nullptr; s = s->next) {
                    WriteRegionRecords(*s, elements);
                }
                elements.Close();
            } else {
                pending.push_back(r);
            }
        }
    }
    // Elements after the last repeat or text are still waiting here.
    FlushElementFile(base, k + 1, pending, list);
    list.Close();
    // Runs after the list file is closed, so nested repeats do not hold one open file per level.
    // The group's key becomes the parent key of the next level.
    for (const auto& [key, group] : groups) {
        WriteListFile(group.base, group.contents, key);
    }
}

// With nothing pending there is neither a file nor a list entry, and the number k stays unused.
// Clearing pending at the end lets the caller go on collecting.
void NEUTRAL_WRITER::FlushElementFile(const std::string& base, int k,
                                      std::vector<const REGION*>& pending, OUT_FILE& list) {
    if (pending.empty()) {
        return;
    }
    const std::string name = FormatString("%s.%d.%s", base, k, "geom");
    list.Line(name + ".txt");
    OUT_FILE elements(folder_ + name + ".txt");
    for (const REGION* r : pending) {
        WriteRegionRecords(*r, elements);
    }
    elements.Close();
    pending.clear();
}

void NEUTRAL_WRITER::WriteRegionRecords(const REGION& region, OUT_FILE& out) {
    const bool paint = !IsRegionClear(&region);
    const std::string prefix = paint ? "" : "-";
    std::string shape;
    // A tool number takes precedence over the D-code. The letter in front, T or D, decides further
    // down between a hole and a pad.
    if (region.kind <= kArc || region.kind == kTextBlock) {
        const std::uint32_t tool = RegionToolNumber(region);
        shape = tool != 0
                    ? FormatString("T%d", static_cast<int>(tool))
                    : FormatString("D%d",
                                   static_cast<int>(Board().dcodes->Record(region.dcode).number));
    }
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        // The number rises for every record, also for kinds that write nothing below, and runs on
        // from file to file.
        const std::string number = std::to_string(++record_);
        switch (region.kind) {
        case kFlash: {
            const lPOINT& p = static_cast<const FLASH_RECORD*>(e)->point;
            // A flash with a tool is a hole and gets no minus sign, even in a clear region.
            const std::string keyword = shape.starts_with('D') ? prefix + "Pad" : "Hole";
            out.Line(number + ", " + keyword + ", " + shape + ", " + Point(p));
            break;
        }
        case kStraight: {
            const END_PTS& s = static_cast<const STRAIGHT_RECORD*>(e)->segment;
            out.Line(number + ", " + prefix + "Straight, " + shape + ", " + Point(s.start) + ", " +
                     Point(s.end));
            break;
        }
        case kArc: {
            const lARC& arc = static_cast<const ARC_RECORD*>(e)->arc;
            // The arc keeps its ends relative to the centre, so the centre is added to get board
            // coordinates.
            const lPOINT start = arc.start + arc.centre;
            const lPOINT end = arc.end + arc.centre;
            // Radius times sweep is the arc length: radius 10 and sweep 0.3 give 3, which is
            // written as a straight between the same ends.
            if (IsShortArc(arc.radius * arc.Sweep())) {
                out.Line(number + ", " + prefix + "Straight, " + shape + ", " + Point(start) +
                         ", " + Point(end));
            } else {
                // Two arcs join the same ends around one centre; the midpoint tells which one is
                // meant.
                out.Line(number + ", " + prefix + "Arc, " + shape + ", " + Point(start) + ", " +
                         Point(arc.MidPoint()) + ", " + Point(end) + ", " + Point(arc.centre));
            }
            break;
        }
        case kRegionKind:
            // Text leaves the line open, so that the polygon's first line continues it: "7,
            // Polygon, Start, ...".
            out.Text(number + ", ");
            WritePolygonRecord(static_cast<const REGION_RECORD*>(e)->group, paint, out);
            break;
        case kRoutingPath: {
            const ROUTING_PATH& path = static_cast<const ROUTING_PATH_RECORD*>(e)->path;
            const lRECT box = GetRoutingPathExtent(path, false);
            // The tool comes from the path itself, not from the region. The edges follow without
            // numbers of their own, up to the closing "Path, End".
            out.Line(FormatString("%s, Path, T%d, %s, %s, P%d, %s", number,
                                  static_cast<int>(path.tool),
                                  Length(static_cast<double>(box.maxx) - box.minx),
                                  Length(static_cast<double>(box.maxy) - box.miny), path.precedence,
                                  path.path.IsOpen() ? "Open" : "Closed"));
            std::vector<std::string> lines;
            WriteEdgeLines(path.path, lines);
            for (const std::string& line : lines) {
                out.Line(line);
            }
            out.Line("Path, End");
            break;
        }
        default:
            break;
        }
    }
}

void NEUTRAL_WRITER::WritePolygonRecord(const lPOLYGROUP& group, bool paint, OUT_FILE& out) {
    // The first polygon of the group is the outline, and those linked after it are its holes.
    const lPOLY* outline = group.polys;
    if (outline == nullptr) {
        return;
    }
    const std::string prefix = paint ? "" : "-";
    int holes = 0;
    for (const lPOLY* h = outline->next; h != nullptr; h = h->next) {
        ++holes;
    }
    // The edges are collected first because the header states their number: a square with one hole
    // starts with E4, H1. An open polygon's closing edge is not counted, as WriteEdgeLines leaves
    // it out.
    std::vector<std::string> lines;
    WriteEdgeLines(*outline, lines);
    out.Line(FormatString("%sPolygon, Start, %s, E%d, H%d", prefix, BoxSize(outline->box),
                          static_cast<int>(lines.size()), holes));
    for (const std::string& line : lines) {
        out.Line(line);
    }
    for (const lPOLY* h = outline->next; h != nullptr; h = h->next) {
        lines.clear();
        WriteEdgeLines(*h, lines);
        out.Line(FormatString("Polygon, Hole, %s, E%d", BoxSize(h->box),
                              static_cast<int>(lines.size())));
        for (const std::string& line : lines) {
            out.Line(line);
        }
    }
    out.Line(prefix + "Polygon, End");
}

void NEUTRAL_WRITER::WriteEdgeLines(const lPOLY& poly, std::vector<std::string>& lines) const {
    // The loop below reads an edge before it tests anything, so an empty polygon has to leave
    // here.
    if (poly.used == 0) {
        return;
    }
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE edge = poly.GetEdgeAndAdvance(index);
        // The index returns to 0 once the last edge is read. That edge leads back to the first
        // point, so an open polygon drops it: four points give four edges when closed and three
        // when open.
        if (index == 0 && poly.IsOpen()) {
            break;
        }
        lines.push_back(EdgeLine(edge));
    } while (index != 0);
}

std::string NEUTRAL_WRITER::EdgeLine(const lPOLY_EDGE& edge) const {
    const lPOINT start = edge.StartPoint();
    const lPOINT end = edge.EndPoint();
    // Follows the same rule for short arcs as WriteRegionRecords, so tiny arcs become straights in
    // polygons and paths too.
    if (!edge.IsArc() || IsShortArc(edge.Length())) {
        return "Straight, " + Point(start) + ", " + Point(end);
    }
    return "Arc, " + Point(start) + ", " + Point(edge.MidPoint()) + ", " + Point(end) + ", " +
           Point(edge.centre);
}

} // namespace kv
