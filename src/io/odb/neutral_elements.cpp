/*
 * Turns the neutral text files of a layer into board elements. List files name element files,
 * component files or further lists, and the list readers call each other down to the element
 * records, which become flashes, traces, arcs, regions or routing paths. They share the placement
 * stack that maps file points to the board, the stack of repeat blocks and the group now open,
 * which is closed before a block is pushed or popped. A second path reads a symbol's records
 * without drawing them and merges them, in file order and by polarity, into one polygon list.
 */
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_primitive_adders.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/group_ids.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/keywords.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "io/odb/convert/neutral_fields.hpp"
#include "io/odb/neutral_reader.hpp"
#include "io/odb/odb_component_readers.hpp"

#include <cmath>
#include <filesystem>
#include <utility>

namespace kv {

namespace {

// The values only tell record kinds apart. Pad and Hole share kKeyFlash, since both place one
// shape at one point.
enum NeutralKeyword : int {
    kKeyFlash = 0,
    kKeyStraight = 1,
    kKeyArc = 2,
    kKeyPolygon = 3,
    kKeyPath = 4,
    kKeyText = 7,
    kKeyUnknown = -1,
};

// The match is exact, so the polarity sign has to be stripped first; "-Pad" as it stands would
// give kKeyUnknown.
int KeywordOf(std::string_view word) {
    if (word == "Pad" || word == "Hole") {
        return kKeyFlash;
    }
    if (word == "Straight") {
        return kKeyStraight;
    }
    if (word == "Arc") {
        return kKeyArc;
    }
    if (word == "Polygon") {
        return kKeyPolygon;
    }
    if (word == "Path") {
        return kKeyPath;
    }
    if (word == "TextODB") {
        return kKeyText;
    }
    return kKeyUnknown;
}

// The keyword without its polarity prefix; dark unless the prefix is '-'.
std::string_view StripPolarity(std::string_view word, bool& dark) {
    dark = true;
    if (!word.empty() && (word.front() == '-' || word.front() == '+')) {
        dark = word.front() == '+';
        word.remove_prefix(1);
    }
    return word;
}

// The copies one step-and-repeat level may stand for, the enclosing ones
// included.
bool ExceedsCopies(std::int32_t xCount, std::int32_t yCount) {
    // Counts below 1 stand for one copy, and the product is taken in 64 bits so that two large
    // counts cannot overflow. Dividing the limit by the copies already open tests the whole nest:
    // inside blocks of 10 copies, a 20 x 5 step passes only while a tenth of the limit is at least
    // 100.
    const std::int64_t copies = std::int64_t{std::max(xCount, 1)} * std::max(yCount, 1);
    return copies > kMaxBlockCopies / std::max<std::uint32_t>(CountBlockCopies(), 1);
}

// Every polygon of the list united (dark) with, or cut (clear) out of, the result.
void MergeWithPolarity(GroupListPtr& result, GroupListPtr& parts, bool dark) {
    if (!parts) {
        return;
    }
    // A clear part with nothing painted before it has nothing to cut and is dropped. The parts are
    // used up in either case, so the caller can go on collecting in the same pointer.
    if (dark) {
        AppendPolyGroupList(result, std::move(parts));
        UnionPolygonList(result, true);
    } else if (result) {
        SubtractPolygonList(result, parts.get());
    }
    parts.reset();
}

} // namespace

// The name is cut to kCustomNameLimit characters, so names that differ only beyond that give the
// same shape name. Each group becomes one paint primitive at offset 0, 0; the list is only read
// and stays with the caller.
DC_SHAPE CustomShapeFromGroups(std::string_view name, const lPOLYGROUP* groups) {
    CUSTOM_SHAPE_BUILDER builder(name.substr(0, kCustomNameLimit));
    for (const lPOLYGROUP* group = groups; group != nullptr; group = group->next) {
        AddPolygonPrimitive(builder, *group, kPrimPaint, 0, 0);
    }
    DC_SHAPE shape;
    FinishCustomShape(builder, shape);
    return shape;
}

// Clearing the current position together with the kind makes the next OpenGroup start a region of
// its own, even for the same kind and D code. A region that got no elements is discarded first, so
// opening a group without adding to it leaves nothing behind.
void NEUTRAL_READER::CloseGroup() {
    DiscardCurrentRegionIfEmpty();
    Board().currentDbp = {nullptr, nullptr};
    groupKind_ = 0xFF;
}

// Makes a region current that fits the next element. Neighbouring records of the same kind, D code
// and polarity share one region: two dark pads and then a clear pad of one D code give two
// regions, the second on the other sub-layer. Records are never gathered across a change, because
// later clear elements must stay behind the dark ones they cut.
void NEUTRAL_READER::OpenGroup(std::uint8_t kind, std::uint32_t dcode, bool dark) {
    // The readers set sublayerCode_ to 0 before a layer or element text, which equals neither
    // code, so the first element there always goes through the change of sub-layer.
    const int code = dark ? -1 : -2;
    if (code != sublayerCode_) {
        sublayerCode_ = code;
        CloseGroup();
        // The blocks open at the new sub-layer start again there.
        for (SR_LEVEL& level : Board().blockStack) {
            level.cached = nullptr;
        }
    } else if (groupKind_ == kind && groupDCode_ == dcode && Board().currentDbp.region != nullptr) {
        return;
    }
    OpenRegion({kUnselectedBank, layer_, sublayerCode_}, kind, dcode);
    groupKind_ = kind;
    groupDCode_ = dcode;
}

// Starts from empty block and placement stacks whatever an earlier read left open, so a layer
// never inherits the repeat or the transformation of another one.
void NEUTRAL_READER::ReadLayerFile(int fileLayer) {
    while (!Board().blockStack.empty()) {
        PopBlockLevel();
    }
    placement_ = PLACEMENT_STACK{};
    openLists_.clear();
    sublayerCode_ = 0;
    ReadListFile("Layer" + std::to_string(fileLayer) + ".txt");
    CloseGroup();
    while (!Board().blockStack.empty()) {
        PopBlockLevel();
    }
    placement_ = PLACEMENT_STACK{};
}

// A line with one token names an element or component file; a line with thirteen places another
// list file and leads back here through ReadSarOffset. openLists_ holds only the files on the way
// down to this one, since each name is erased at its end: a step may be placed many times side by
// side, but not within itself.
void NEUTRAL_READER::ReadListFile(const std::string& name) {
    CloseGroup();
    if (openLists_.contains(name)) {
        ThrowError("File %s refers to itself", name);
    }
    // A missing list or layer file would lose a layer without a word.
    const std::string text = ReadFolderFile(name, true);
    openLists_.insert(name);
    std::size_t at = 0;
    std::string_view line;
    while (NextLine(text, at, line)) {
        const std::vector<std::string> tokens = SplitNeutralTokens(line);
        if (tokens.size() == 1) {
            // Reading the named file moves the position used in error texts, so the name and line
            // of this list are put back afterwards.
            const int lineNumber = lineNumber_;
            ReadElementOrComponentFile(tokens[0]);
            fileName_ = name;
            lineNumber_ = lineNumber;
            continue;
        }
        if (tokens[1] != "SAR_OFFSET") {
            ReportNeutralError("Unknown directive: %s", PackFormatArgs(tokens[1]));
        }
        if (tokens.size() != 13) {
            ReportNeutralError("Expected at least %d items", PackFormatArgs(13));
        }
        const int lineNumber = lineNumber_;
        ReadSarOffset(tokens);
        fileName_ = name;
        lineNumber_ = lineNumber;
    }
    openLists_.erase(name);
}

// Places the list file tokens[0]: counts in tokens 3 and 4, step in 5 and 6, datum in 7 and 8,
// offset in 9 and 10, angle in 11, mirror axis in 12. A repeat becomes a block level around the
// contents, which are read just once; the rest becomes transformations on the placement stack.
// Both are taken off again at the end, so the stacks are as the caller left them.
void NEUTRAL_READER::ReadSarOffset(const std::vector<std::string>& tokens) {
    std::int32_t xCount = LeadingInt(tokens[3]);
    std::int32_t yCount = LeadingInt(tokens[4]);
    bool pushedLevel = false;
    if (xCount > 1 || yCount > 1) {
        // Under a quarter turn columns become rows. A 3 x 1 repeat with step (10, 0) turns into 1
        // x 3, and ApplyLinear turns the step to lie along y in the same way, without adding the
        // placement's offset.
        if (placement_.Current().SwapsAxes()) {
            std::swap(xCount, yCount);
        }
        lPOINT step = Point(tokens[5], tokens[6]);
        step = placement_.Current().ApplyLinear(step);
        // An axis with a single copy gets no step. If nothing is left on the repeated axis, as
        // with counts 1 x 4 and step (5, 0), all copies would fall on one spot, and this is
        // reported as an error.
        const std::int32_t xStep = xCount > 1 ? step.x : 0;
        const std::int32_t yStep = yCount > 1 ? step.y : 0;
        if (xStep == 0 && yStep == 0) {
            ThrowError("Step and repeat with zero offset");
        }
        if (ExceedsCopies(xCount, yCount)) {
            ThrowError("Step and repeat of %s exceeds %d copies", tokens[0],
                       static_cast<int>(kMaxBlockCopies));
        }
        // The region open so far belongs outside the repeat, so it is closed before the level is
        // pushed. Otherwise the first elements of the block could join it and would not be
        // repeated.
        CloseGroup();
        PushBlockLevel({std::max(xCount, 1), std::max(yCount, 1), xStep, yStep, {0, 0}},
                       NextGroupId());
        pushedLevel = true;
    }
    const std::size_t depth = placement_.Depth();
    const lPOINT offset = Point(tokens[9], tokens[10]);
    const lPOINT datum = Point(tokens[7], tokens[8]);
    const double angle = NeutralNumber(tokens[11]);
    // Identity steps are left out, so the number of pushes varies from line to line; the depth
    // taken above tells how many to pop.
    const auto push = [this](const TWO_D_TRANSFORMATION& t) {
        if (!t.IsIdentityMapping()) {
            placement_.Push(t);
        }
    };
    // The transformation pushed last acts on a point first. With datum (2, 1) and offset (10, 5),
    // the point (2, 1) moves to (0, 0), stays there under rotation and mirror, and lands on (10,
    // 5).
    push(TWO_D_TRANSFORMATION::Translation(offset.x, offset.y));
    if (tokens[12].starts_with('X') || tokens[12].starts_with('Y')) {
        push(TWO_D_TRANSFORMATION::Mirror(tokens[12].starts_with('X')));
    }
    if (angle != 0) {
        push(TWO_D_TRANSFORMATION::Rotation(angle));
    }
    push(TWO_D_TRANSFORMATION::Translation(-datum.x, -datum.y));
    ReadListFile(tokens[0]);
    while (placement_.Depth() > depth) {
        placement_.Pop();
    }
    // The region drawn inside the block ends before its level goes, for the same reason as at the
    // push.
    if (pushedLevel) {
        CloseGroup();
        PopBlockLevel();
    }
}

// A name holding ".comp." is a component list, and the part before it names the package file:
// "a.comp.b" needs "a.eda.txt". Without that file the components are passed over silently; without
// registered readers, with a warning. Any other name is an element file and must be readable.
void NEUTRAL_READER::ReadElementOrComponentFile(const std::string& name) {
    const std::size_t comp = name.find(".comp.");
    if (comp == std::string::npos) {
        ReadElementRecords(ReadFolderFile(name, true));
        return;
    }
    const std::string packages = name.substr(0, comp) + ".eda.txt";
    fileName_ = packages;
    if (!std::filesystem::exists(folder_ + packages)) {
        return;
    }
    const ODB_COMPONENT_READERS& readers = OdbComponentReaders();
    if (!readers.readPackageTextFile || !readers.readComponentTextFile) {
        messages_.Warning(1, "Components not read: " + name,
                          "Reading components is not available; \"%s\" is passed over.",
                          PackFormatArgs(name));
        return;
    }
    // This reader's group ends before other readers work on the job, and packages of an earlier
    // file are cleared so that components are matched only against their own package file.
    CloseGroup();
    packages_.clear();
    readers.readPackageTextFile(CurrentJob(), folder_ + packages, packages_);
    readers.readComponentTextFile(CurrentJob(), folder_ + name, layer_, packages_);
}

// Reads the text of an element file, and also that of a composite symbol flashed within one.
// Polygons between the two Surface lines are collected and added together by AddSurfaceBlock;
// every other record is added as it comes, because the order of dark and clear elements decides
// the picture.
void NEUTRAL_READER::ReadElementRecords(std::string_view text) {
    CloseGroup();
    sublayerCode_ = 0;
    surfaceOutlines_.reset();
    surfaceHoles_.reset();
    std::size_t at = 0;
    std::string_view line;
    bool inSurface = false;
    bool surfaceDark = true;
    while (NextLine(text, at, line)) {
        const std::size_t surface = line.find("Surface");
        if (surface != std::string_view::npos) {
            if (line.find("Start", 1) != std::string_view::npos) {
                inSurface = true;
                // The sign stands directly before the word: "-Surface" is clear, while "+Surface"
                // or a line that begins with "Surface" is dark. Polygons inside the surface take
                // this polarity, not one of their own.
                surfaceDark = !(surface > 0 && line[surface - 1] == '-');
            } else if (inSurface) {
                AddSurfaceBlock(surfaceDark);
                inSurface = false;
            }
            continue;
        }
        const std::vector<std::string> f = Fields(line, 5);
        bool dark = true;
        const int keyword = KeywordOf(StripPolarity(f[1], dark));
        if (keyword == kKeyUnknown) {
            ReportNeutralError("Unknown directive: %s", PackFormatArgs(f[1]));
        }
        if (keyword == kKeyPolygon) {
            GroupListPtr group(ReadPolygonWithHoles(f, text, at));
            if (inSurface) {
                if (group) {
                    // Holes are taken off their outline, since AddSurfaceBlock decides anew which
                    // outline contains each of them. The link to the next hole is cut before
                    // wrapping, so that each new group holds exactly one polygon.
                    for (lPOLY* hole = group->DetachHoles(); hole != nullptr;) {
                        lPOLY* next = std::exchange(hole->next, nullptr);
                        AppendPolyGroupList(surfaceHoles_, GroupListPtr(NewPolyGroup(hole)));
                        hole = next;
                    }
                    AppendPolyGroupList(surfaceOutlines_, std::move(group));
                }
            } else if (group && !lPOLYGROUP::IsDegenerate(group.get())) {
                OpenGroup(kRegionKind, kNoDCode, dark);
                AddRegionElement(group.release());
            }
            continue;
        }
        if (keyword == kKeyPath) {
            ReadPath(f, text, at);
            continue;
        }
        if (keyword == kKeyText) {
            ReportNeutralError("Not supported: %s", PackFormatArgs(f[1]));
        }
        ReadShapeRecord(f, keyword, dark);
    }
    // A surface still open at the end of the text is added all the same.
    if (inSurface) {
        AddSurfaceBlock(surfaceDark);
    }
    CloseGroup();
}

// A flash reads up to f[4], a trace up to f[6] and an arc up to f[8], so the last two need more
// than the five fields the caller asked for. A flashed composite symbol is expanded from its text;
// drawing with one falls back to the D code from CustomToFDCode, with a warning.
void NEUTRAL_READER::ReadShapeRecord(const std::vector<std::string>& f, int keyword, bool dark) {
    if (keyword == kKeyStraight && f.size() < 7) {
        ReportNeutralError("Expected at least %d items", PackFormatArgs(7));
    }
    if (keyword == kKeyArc && f.size() < 9) {
        ReportNeutralError("Expected at least %d items", PackFormatArgs(9));
    }
    const std::string& name = f[2];
    std::uint32_t dcode = 0;
    if (composites_.contains(name)) {
        if (keyword == kKeyFlash) {
            ReadCompositeUse(name, f, keyword);
            return;
        }
        dcode = CustomToFDCode();
        messages_.Warning(1, "Custom shape used for drawing", "Shape will be set to F (D Code %d)",
                          PackFormatArgs(static_cast<int>(BoardDCodes().Record(dcode).number)));
    } else {
        dcode = MapShapeName(name);
    }
    switch (keyword) {
    case kKeyFlash:
        OpenGroup(kFlash, dcode, dark);
        AddFlashElement(Placed(Point(f[3], f[4])));
        break;
    case kKeyStraight:
        AddStraight(f, dcode, dark);
        break;
    default:
        AddArc(f, dcode, dark);
        break;
    }
}

// Draws a composite symbol by reading its stored text like an element file, with the pad's point
// and the symbol's own mirror and angle on the placement stack. openSymbols_ holds the symbols now
// being expanded, so one that leads back to itself ends in an error instead of endless recursion.
void NEUTRAL_READER::ReadCompositeUse(const std::string& name, const std::vector<std::string>& f,
                                      int /*keyword*/) {
    if (openSymbols_.contains(name)) {
        ThrowError("Symbol %s uses itself", name);
    }
    // Taken as a copy, so the text being read stays alive whatever happens to the map meanwhile.
    const COMPOSITE_SYMBOL symbol = composites_.at(name);
    const std::size_t depth = placement_.Depth();
    const lPOINT at = Point(f[3], f[4]);
    if (at.x != 0 || at.y != 0) {
        placement_.Push(TWO_D_TRANSFORMATION::Translation(at.x, at.y));
    }
    if (symbol.mirror) {
        placement_.Push(TWO_D_TRANSFORMATION::Mirror(true));
    }
    if (symbol.angle != 0) {
        placement_.Push(TWO_D_TRANSFORMATION::Rotation(symbol.angle));
    }
    openSymbols_.insert(name);
    const std::string file = fileName_;
    const int line = lineNumber_;
    const int code = sublayerCode_;
    fileName_ = name;
    lineNumber_ = 0;
    ReadElementRecords(symbol.text);
    // The nested read has reset the sub-layer code and closed the group. With the code put back
    // and no group current, the next record of the outer text opens a fresh region.
    fileName_ = file;
    lineNumber_ = line;
    sublayerCode_ = code;
    openSymbols_.erase(name);
    while (placement_.Depth() > depth) {
        placement_.Pop();
    }
}

// Round, polygon and tool shapes are kept as a trace of their D code. A square or rectangle is
// turned into a filled outline instead, and any other shape is replaced with a warning.
void NEUTRAL_READER::AddStraight(const std::vector<std::string>& f, std::uint32_t dcode,
                                 bool dark) {
    const lPOINT a = Placed(Point(f[3], f[4]));
    const lPOINT b = Placed(Point(f[5], f[6]));
    // A trace without length is dropped; this also keeps the divisions by length below from
    // dividing by zero.
    if (a == b) {
        return;
    }
    const DC_SHAPE& shape = BoardDCodes().Record(dcode).shape;
    const int kind = shape.VisibleKind();
    if (kind == kShapeSquare || kind == kShapeRect) {
        const std::int32_t width = shape.x;
        const std::int32_t lengthen = kind == kShapeSquare ? shape.x : shape.y;
        const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        // Half the shape's extent along the trace is added at each end, as the outline itself is
        // built with flat ends. For a trace from (0, 0) to (100, 0) with a rectangle of x 20 and y
        // 40, ux is 20, so the outline runs from x -20 to 120 with width 20. A square of 20 gives
        // -10 to 110.
        const double ux = (b.x - a.x) / length * lengthen / 2.0;
        const double uy = (b.y - a.y) / length * lengthen / 2.0;
        lPOLY outline;
        MakeTraceOutline(outline, static_cast<std::int32_t>(std::lround(a.x - ux)),
                         static_cast<std::int32_t>(std::lround(a.y - uy)),
                         static_cast<std::int32_t>(std::lround(b.x + ux)),
                         static_cast<std::int32_t>(std::lround(b.y + uy)),
                         static_cast<std::uint32_t>(width), kFlatEnds);
        if (outline.count == 0) {
            return;
        }
        OpenGroup(kRegionKind, kNoDCode, dark);
        AddRegionElement(new lPOLYGROUP(std::move(outline)));
        return;
    }
    if (kind != kShapeRound && kind != kShapePolygon && kind != kShapeTool) {
        dcode = CustomToFDCode();
        messages_.Warning(
            1, "Invalid Trace Shape",
            "Traces can only be drawn with C,S or R.\nShape will be changed to F (D Code %d)",
            PackFormatArgs(static_cast<int>(BoardDCodes().Record(dcode).number)));
    }
    OpenGroup(kStraight, dcode, dark);
    AddStraightElement({a, b});
}

void NEUTRAL_READER::AddArc(const std::vector<std::string>& f, std::uint32_t dcode, bool dark) {
    const lPOINT a = Placed(Point(f[3], f[4]));
    const lPOINT m = Placed(Point(f[5], f[6]));
    const lPOINT b = Placed(Point(f[7], f[8]));
    if (a == b && m != a) {
        // Back to its start through another point: the circle on that diameter.
        const lPOINT centre = MidPoint(a, m);
        const double radius =
            std::hypot(static_cast<double>(a.x) - centre.x, static_cast<double>(a.y) - centre.y);
        const lARC circle = lARC::SetCircle(centre, static_cast<std::int32_t>(std::lround(radius)));
        OpenGroup(kArc, dcode, dark);
        AddArcElement(circle);
        return;
    }
    lPOLY_EDGE edge(a, m, b);
    // Points that form no arc, such as three on one line, are drawn as the straight from start to
    // end, or not at all when these coincide.
    if (!edge.IsArc()) {
        if (a != b) {
            OpenGroup(kStraight, dcode, dark);
            AddStraightElement({a, b});
        }
        return;
    }
    edge.NormalizeDirection();
    OpenGroup(kArc, dcode, dark);
    AddArcElement(edge);
}

// The opening line gives the tool in f[2] and the precedence in f[5]; the edges follow up to the
// next line whose first field is "Path". On return the read position stands behind that line, so
// ReadElementRecords goes on with the record after it.
void NEUTRAL_READER::ReadPath(const std::vector<std::string>& f, std::string_view text,
                              std::size_t& at) {
    if (f.size() < 6) {
        ReportNeutralError("Expected at least %d items", PackFormatArgs(6));
    }
    // The file's tool number, mapped as the tools file mapped it.
    const int fileTool = NumberAfterFirst(f[2]);
    const auto mapped = tools_.find(fileTool);
    if (mapped == tools_.end()) {
        ThrowError("Cannot find definition for tool T%d", fileTool);
    }
    const int tool = static_cast<int>(mapped->second.tool);
    const int precedence = LeadingInt(f[5]);
    lPOLY_EDGE_LIST list;
    std::string_view line;
    while (true) {
        if (!NextLine(text, at, line)) {
            ReportNeutralError("Missing \"%s\" delimiter line", PackFormatArgs("Path"));
        }
        const std::vector<std::string> e = Fields(line, 2);
        if (e[0] == "Path") {
            break;
        }
        // Every line that is not an arc is read as a straight. Inside a path the keyword is the
        // first field and the points begin at e[3], unlike the records outside.
        const bool arc = e[0] == "Arc";
        if (e.size() < (arc ? 9U : 7U)) {
            ReportNeutralError("Expected at least %d items", PackFormatArgs(arc ? 9 : 7));
        }
        const lPOINT a = Placed(Point(e[3], e[4]));
        const lPOINT b = Placed(Point(e[5], e[6]));
        if (arc) {
            const lPOLY_EDGE edge(a, b, Placed(Point(e[7], e[8])));
            if (!edge.IsDegenerate()) {
                list.AddEdge(edge);
            }
        } else if (a != b) {
            list.AddEdge(lPOLY_EDGE::Straight(a, b));
        }
    }
    // Tested only after the whole path is read, so that a skipped one does not leave its edge
    // lines to be taken for records.
    if (list.count == 0 || tool < 1 || tool > 255) {
        return;
    }
    // A route is a line to follow, not an area, so it is marked open even when its ends meet.
    // Polygon outlines let UpdateOpenFlag decide instead.
    list.open = 1;
    lPOLY polygon;
    BuildPolyFromEdgeList(polygon, list, true);
    OpenGroup(kRoutingPath, static_cast<std::uint32_t>(tool), true);
    // OpenGroup has just made the tool's region current, and the record is added to that one, so
    // no other group may be opened in between.
    auto* record = new ROUTING_PATH_RECORD;
    MakeRoutingPath(record->path, polygon, static_cast<std::uint32_t>(tool), precedence, 0);
    AddRecordToCurrentRegion(record);
}

// Reads exactly count lines, even where an edge has shrunk to nothing and is left out, so that the
// position stays right for the line after them. Returns null when no edge or no area remains;
// otherwise the caller owns the polygon.
lPOLY* NEUTRAL_READER::ReadEdgeLines(int count, std::string_view text, std::size_t& at) {
    lPOLY_EDGE_LIST list;
    std::string_view line;
    for (int i = 0; i < count; ++i) {
        if (!NextLine(text, at, line)) {
            ReportNeutralError("Missing \"Polygon\" delimiter line", PackFormatArgs());
        }
        const std::vector<std::string> f = Fields(line, 5);
        if (f[0] == "Arc") {
            if (f.size() < 7) {
                ReportNeutralError("Expected at least %d items", PackFormatArgs(7));
            }
            const lPOLY_EDGE edge(Placed(Point(f[1], f[2])), Placed(Point(f[3], f[4])),
                                  Placed(Point(f[5], f[6])));
            if (!edge.IsDegenerate()) {
                list.AddEdge(edge);
            }
        } else if (f[0] == "Straight") {
            const lPOINT a = Placed(Point(f[1], f[2]));
            const lPOINT b = Placed(Point(f[3], f[4]));
            if (a != b) {
                list.AddEdge(lPOLY_EDGE::Straight(a, b));
            }
        } else {
            ReportNeutralError("Invalid syntax", PackFormatArgs());
        }
    }
    if (list.count == 0) {
        return nullptr;
    }
    list.UpdateOpenFlag();
    auto poly = std::make_unique<lPOLY>();
    BuildPolyFromEdgeList(*poly, list, true);
    if (lPOLY::IsDegenerate(poly.get())) {
        return nullptr;
    }
    return poly.release();
}

// The start line gives the number of outline edges in f[5]. Hole blocks follow, each with its own
// count in field 4, until a line with "Polygon" and "End". The caller owns the result, which is
// null when the outline encloses no area.
lPOLYGROUP* NEUTRAL_READER::ReadPolygonWithHoles(const std::vector<std::string>& f,
                                                 std::string_view text, std::size_t& at) {
    if (f.size() < 6 || f[2] != "Start") {
        ReportNeutralError("Invalid polygon description", PackFormatArgs());
    }
    const int edges = NumberAfterFirst(f[5]);
    if (edges <= 0) {
        ReportNeutralError("Polygon description has 0 edges", PackFormatArgs());
    }
    GroupListPtr group(NewPolyGroup(ReadEdgeLines(edges, text, at)));
    std::string_view line;
    while (true) {
        if (!NextLine(text, at, line) || line.find("Polygon") == std::string_view::npos) {
            ReportNeutralError("Missing \"Polygon\" delimiter line", PackFormatArgs());
        }
        // Steps over the seven letters of "Polygon", so "End" and "Hole" are looked for only
        // behind the word.
        const std::size_t after = line.find("Polygon") + 7;
        if (line.find("End", after) != std::string_view::npos) {
            break;
        }
        if (line.find("Hole", after) == std::string_view::npos) {
            ReportNeutralError("Expected \"Polygon, Hole\"", PackFormatArgs());
        }
        const std::vector<std::string> h = Fields(line, 5);
        const int holeEdges = NumberAfterFirst(h[4]);
        if (holeEdges > 0) {
            if (lPOLY* hole = ReadEdgeLines(holeEdges, text, at)) {
                group->AddHole(hole);
            }
        }
    }
    // Tested only here, because the hole blocks of a vanished outline have to be read past as
    // well.
    if (group->polys == nullptr || lPOLYGROUP::IsDegenerate(group.get())) {
        return nullptr;
    }
    OrientPolyGroup(group.get(), 1);
    return group.release();
}

// Sorts the holes of a surface into its outlines and adds all of it as one region list. Outlines
// and holes arrive separately because the file may list a hole under another outline than the one
// around it.
void NEUTRAL_READER::AddSurfaceBlock(bool dark) {
    // Moving the members out leaves both empty for the next surface.
    GroupListPtr outlines = std::move(surfaceOutlines_);
    GroupListPtr holes = std::move(surfaceHoles_);
    std::vector<lPOLYGROUP*> waiting;
    for (lPOLYGROUP* g = outlines.get(); g != nullptr; g = g->next) {
        if (!lPOLYGROUP::IsDegenerate(g)) {
            waiting.push_back(g);
        }
    }
    std::vector<lPOLY*> looseHoles;
    for (lPOLYGROUP* g = holes.get(); g != nullptr; g = g->next) {
        if (g->polys != nullptr && !lPOLY::IsDegenerate(g->polys)) {
            looseHoles.push_back(g->polys);
        }
    }
    GroupListPtr result;
    // Outermost outlines first: each takes the holes inside it, so an island
    // inside a hole keeps none of the outer outline's holes.
    while (!waiting.empty()) {
        std::vector<lPOLYGROUP*> pass;
        std::vector<lPOLYGROUP*> rest;
        for (lPOLYGROUP* g : waiting) {
            // One interior point stands for the whole outline, which holds as long as outlines do
            // not cross each other.
            const lPOINT p = InteriorPointOfPolyGroup(*g);
            bool inside = false;
            for (lPOLYGROUP* other : waiting) {
                inside = inside || (other != g && other->ContainsPoint(p.x, p.y));
            }
            (inside ? rest : pass).push_back(g);
        }
        // Outlines that contain each other's point, such as two equal ones, would all wait for
        // ever. Taking them all in this round makes sure the loop ends.
        if (pass.empty()) {
            pass.swap(rest);
        }
        for (lPOLYGROUP* g : pass) {
            auto group = std::make_unique<lPOLYGROUP>(*g->polys);
            // A hole goes to the first outline of the pass that contains its interior point and is
            // then struck off, so it is not cut twice. The group gets a copy, because the original
            // still belongs to the holes list.
            for (lPOLY*& hole : looseHoles) {
                if (hole == nullptr) {
                    continue;
                }
                lPOLYGROUP probe(*hole);
                const lPOINT p = InteriorPointOfPolyGroup(probe);
                if (g->ContainsPoint(p.x, p.y)) {
                    group->AddHole(new lPOLY(*hole));
                    hole = nullptr;
                }
            }
            group->next = result.release();
            result.reset(group.release());
        }
        waiting.swap(rest);
    }
    // Whatever is not struck off by now lies in none of the outlines and is reported as an error.
    for (const lPOLY* hole : looseHoles) {
        if (hole != nullptr) {
            ReportNeutralError("Could not find container for hole", PackFormatArgs());
        }
    }
    if (!result) {
        return;
    }
    OrientPolyGroupList(result.get(), 1);
    OpenGroup(kRegionKind, kNoDCode, dark);
    lPOLYGROUP* head = result.release();
    AddPolygonListElements(head);
}

// Neighbouring parts of one polarity gather in pending and are merged only when the polarity
// changes. For dark, dark, clear, dark, the first two are united, the third is cut out of them,
// and the last is painted over the cut. The merge after the read brings in the final run, which no
// change of polarity has triggered.
GroupListPtr NEUTRAL_READER::ReadSymbolPolygons(const std::string& file) {
    GroupListPtr result;
    GroupListPtr pending;
    bool pendingDark = true;
    const std::string text = ReadFolderFile(file, false);
    ReadSymbolRecords(text, 0, result, pending, pendingDark);
    MergeWithPolarity(result, pending, pendingDark);
    return result;
}

// Nested composite symbols are read with the same result, pending list and polarity, so their
// parts take their place in the drawing order of the outer symbol.
void NEUTRAL_READER::ReadSymbolRecords(std::string_view text, int depth, GroupListPtr& result,
                                       GroupListPtr& pending, bool& pendingDark) {
    const auto join = [&](GroupListPtr part, bool dark) {
        if (dark != pendingDark) {
            MergeWithPolarity(result, pending, pendingDark);
            pendingDark = dark;
        }
        AppendPolyGroupList(pending, std::move(part));
    };
    std::size_t at = 0;
    std::string_view line;
    bool surfaceDark = true;
    bool inSurface = false;
    while (NextLine(text, at, line)) {
        const std::size_t surface = line.find("Surface");
        if (surface != std::string_view::npos) {
            if (!inSurface && line.find("Start") == std::string_view::npos) {
                ReportNeutralError("Expecting Surface, Start", PackFormatArgs());
            }
            // Surface lines alternate between start and end, and only the first of a pair must
            // carry "Start".
            inSurface = !inSurface;
            surfaceDark = !(surface > 0 && line[surface - 1] == '-');
            continue;
        }
        const std::vector<std::string> f = Fields(line, 5);
        bool dark = true;
        const int keyword = KeywordOf(StripPolarity(f[1], dark));
        if (inSurface) {
            // Within a surface only unsigned or "+" polygons are accepted; they then take the
            // polarity of the surface line.
            if (keyword != kKeyPolygon || !dark) {
                ReportNeutralError("Expecting Paint Polygon", PackFormatArgs());
            }
            dark = surfaceDark;
        }
        if (keyword == kKeyPolygon) {
            join(GroupListPtr(ReadPolygonWithHoles(f, text, at)), dark);
            continue;
        }
        if (keyword != kKeyFlash && keyword != kKeyStraight && keyword != kKeyArc) {
            ReportNeutralError("Not allowed in custom shape", PackFormatArgs());
        }
        const auto composite = composites_.find(f[2]);
        if (composite != composites_.end()) {
            // A symbol already being read, or a nesting deeper than 32, is an error, so the
            // recursion is bounded.
            if (depth > 32 || openSymbols_.contains(f[2])) {
                ThrowError("Symbol %s uses itself", f[2]);
            }
            openSymbols_.insert(f[2]);
            ReadSymbolRecords(composite->second.text, depth + 1, result, pending, pendingDark);
            openSymbols_.erase(f[2]);
            continue;
        }
        const DC_SHAPE& shape = BoardDCodes().Record(MapShapeName(f[2])).shape;
        GroupListPtr part;
        if (keyword == kKeyFlash) {
            ShapeToPolyGroups(part, shape, true);
            const lPOINT p = Point(f[3], f[4]);
            // The shape may consist of several groups, and each is moved to the pad's point.
            for (lPOLYGROUP* g = part.get(); g != nullptr; g = g->next) {
                TranslatePolyChain(g, p);
            }
        } else if (keyword == kKeyStraight) {
            if (f.size() < 7) {
                ReportNeutralError("Expected at least %d items", PackFormatArgs(7));
            }
            const lPOINT a = Point(f[3], f[4]);
            const lPOINT b = Point(f[5], f[6]);
            lPOLY outline;
            // The shape's x size alone gives the width, and only a square draws with square ends;
            // all other shapes draw with round ones.
            MakeTraceOutline(outline, a.x, a.y, b.x, b.y, static_cast<std::uint32_t>(shape.x),
                             shape.VisibleKind() == kShapeSquare ? kSquareEnds : kRoundEnds);
            if (outline.count > 0) {
                part.reset(new lPOLYGROUP(std::move(outline)));
            }
        } else {
            if (f.size() < 9) {
                ReportNeutralError("Expected at least %d items", PackFormatArgs(9));
            }
            const lPOLY_EDGE edge(Point(f[3], f[4]), Point(f[5], f[6]), Point(f[7], f[8]));
            // Three points that form no arc add nothing to the symbol.
            if (edge.IsArc()) {
                auto group = std::make_unique<lPOLYGROUP>();
                MakeArcOutline(*group, edge, static_cast<std::uint32_t>(shape.x), kRoundEnds);
                part.reset(group.release());
            }
        }
        join(std::move(part), dark);
    }
}

} // namespace kv
