/*
 * Writes the drill hits, slots, circles, texts and routing paths of the chosen layers as an
 * Excellon, Wessel or Sieb & Meyer program. Regions are first collected into regs_ with their
 * tools, sorted, and grouped into items, one for each run of equal tools; the header and then the
 * sections are written from these. WriteRegion handles one region for the tool in drillTool_ and
 * descends into step-and-repeat blocks, which become pattern codes or are expanded. Lines are
 * built up in line_, and toolChanged_ and pendingMarkers_ carry what the next block must still
 * announce. What a dialect cannot hold is counted by layer and asked about at the end.
 */
#include "io/nc/nc_writer.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/elements/machine_text.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "io/gerber/write/layer_export_helpers.hpp"
#include "io/nc/nc_syntax.hpp"
#include "io/text/text_channel.hpp"

#include <algorithm>
#include <string_view>

namespace kv {

namespace {

// Canned text: M97 along the x axis, M98 turned a quarter.
constexpr int kCannedText = 97;
constexpr int kCannedTextTurned = 98;
// More pattern ends than this ask warning 22.
constexpr int kMostPatternEnds = 3;

// Step-and-repeat blocks sort before every other kind, the others by kind.
int DrillKindRank(std::uint8_t kind) {
    return kind == kStepRepeat ? -1 : kind;
}

std::string_view TrimmedRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view Trimmed(std::string_view text) {
    text = TrimmedRight(text);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) {
        text.remove_prefix(1);
    }
    // Newlines and blanks can alternate at the end, so the blanks are trimmed again after each
    // newline: "A \n \n" shrinks to "A".
    while (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
        text = TrimmedRight(text);
    }
    return text;
}

// Other fonts, angles and mirrored texts do not qualify; WriteRegion drills those from the
// elements in the text's chain.
bool IsCannedTextBlock(const TEXT_BLOCK_NODE& text) {
    return IsMachineFontText(text) && !text.form.mirror &&
           (text.form.angle == 0.0 || text.form.angle == 90.0);
}

} // namespace

NC_WRITER::NC_WRITER(NC_FORMAT& format, const NC_EXPORT_SETTINGS& settings, TEXT_CHANNEL& out)
    : format_(format), settings_(settings), out_(out) {}

// Returns false when the user declines to go on with a tool of undefined type; an unsupported
// dialect is reported through ThrowError.
bool NC_WRITER::WriteNCLayer(const std::string& fileName, const SET_OF_SMALL_INTS& layers) {
    if (format_.dialect > NC_FORMAT::kDialectSiebMeyer) {
        ThrowError("NC programs can be written as Excellon, Wessel or Sieb & Meyer only, not as %s",
                   std::string(NCDialectName(format_.dialect)));
    }
    numbers_.InitNC(format_.NumberFormat());
    fileKind_ = format_.dialect + kNcFileExcellon;
    WorkingStatus("Writing to '%s' (%s)", fileName, std::string(NCDialectName(format_.dialect)));
    CollectHits(layers);
    // The tool must be the first key, because MakeItems and WriteDrillSection take neighbouring
    // entries with equal tools as one run.
    std::stable_sort(regs_.begin(), regs_.end(), [](const TOOL_REG& a, const TOOL_REG& b) {
        if (a.tool != b.tool) {
            return a.tool < b.tool;
        }
        const int la = GetRegionLayerNumber(a.region);
        const int lb = GetRegionLayerNumber(b.region);
        if (la != lb) {
            return la < lb;
        }
        return DrillKindRank(a.region->kind) < DrillKindRank(b.region->kind);
    });
    // A block with three regions of one tool was collected three times. Since WriteRegion writes
    // the whole block at once, the repeats would drill it again. The stable sort keeps them next
    // to each other.
    regs_.erase(std::unique(regs_.begin(), regs_.end(),
                            [](const TOOL_REG& a, const TOOL_REG& b) {
                                return a.region == b.region && a.tool == b.tool;
                            }),
                regs_.end());
    BuildExportPathList(paths_, layers);
    // Must run before the header is written, so that used_ and the tool records are filled in by
    // then.
    MakeItems();
    if (Excellon()) {
        WriteExcellonHeader();
    } else if (SiebMeyer()) {
        WriteSiebMeyerHeader();
    }
    // Within one layer and tool, drilling comes before routing. Only the items move; regs_ and the
    // paths stay in place, so the start index in each item remains valid.
    std::stable_sort(items_.begin(), items_.end(), [](const NC_ITEM& a, const NC_ITEM& b) {
        if (a.layer != b.layer) {
            return a.layer < b.layer;
        }
        if (a.tool != b.tool) {
            return a.tool < b.tool;
        }
        return a.isDrill && !b.isDrill;
    });
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!items_[i].isDrill) {
            WriteRoutSection(items_[i], i + 1 == items_.size());
        } else if (!WriteDrillSection(items_[i])) {
            return false;
        }
    }
    WriteProgramEnd();
    // Asked when the whole program has already gone to the channel.
    AskLeftOut();
    return true;
}

void NC_WRITER::CollectHits(const SET_OF_SMALL_INTS& layers) {
    for (const int layer : layers.ToVector()) {
        // The number is used as an index below, so layers outside 1 to 255 are skipped without a
        // message.
        if (layer < 1 || layer > 255) {
            continue;
        }
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            if (!IsBankShown(bank)) {
                continue;
            }
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                CollectChain(s->chain, nullptr);
            }
        }
    }
}

// Records the outermost step-and-repeat block in place of the region inside it: a hit of tool 3 in
// block B within block A is filed as A with tool 3. Writing can then start at A and apply both
// repeats. Routing paths are left out here because BuildExportPathList gathers them.
void NC_WRITER::CollectChain(const REGION* chain, const REGION* top) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        if (r->kind == kRoutingPath) {
            continue;
        }
        if (r->kind == kStepRepeat) {
            if (r->contents != nullptr) {
                CollectChain(r->contents->chain, top != nullptr ? top : r);
            }
            continue;
        }
        const std::int32_t tool = RegionTool(*r);
        if (tool != 0) {
            regs_.push_back({top != nullptr ? top : r, tool});
        }
    }
}

// Returns the tool number from the region's D-code, 1 to 255, or 0 after a warning if the shape is
// not a tool. The first call for a tool also fills its record in tools_, on which the later steps
// rely.
std::int32_t NC_WRITER::RegionTool(const REGION& region) {
    const DC_SHAPE& shape = BoardDCodes().Record(region.dcode).shape;
    if (shape.kind == kShapeTool && shape.y > 0 && shape.y < 256) {
        const auto tool = static_cast<std::size_t>(shape.y);
        if (tools_[tool].tool == 0) {
            tools_[tool] = GetNCToolOfShape(shape);
            // A shape without a diameter of its own takes the one in the board's tool table.
            if (tools_[tool].diameter <= 0) {
                tools_[tool].diameter = BoardTools().diameter[tool];
            }
        }
        return shape.y;
    }
    AskWarningOrAbort(askedWarnings_, kWarnNotToolShape,
                      PackFormatArgs(static_cast<std::int32_t>(GetRegionLayerNumber(&region))));
    return 0;
}

void NC_WRITER::MakeItems() {
    for (std::size_t i = 0; i < regs_.size(); ++i) {
        // regs_ is sorted by tool, so a change of number starts a new item. Tools 1, 1, 4 give two
        // items, starting at indexes 0 and 2. The item takes the layer of its first region.
        if (i == 0 || regs_[i].tool != regs_[i - 1].tool) {
            items_.push_back({GetRegionLayerNumber(regs_[i].region), regs_[i].tool, true, i});
            used_[static_cast<std::size_t>(regs_[i].tool)] = true;
        }
    }
    const std::vector<EXPORT_PATH>& paths = paths_.paths;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto tool = static_cast<std::int32_t>(paths[i].path->tool);
        // Wessel output gets no rout items; the paths are only counted for the closing question.
        if (Wessel()) {
            ++LeftOutOf(*paths[i].region).paths;
            continue;
        }
        if (i > 0 && paths[i - 1].path->tool == paths[i].path->tool) {
            continue;
        }
        items_.push_back({GetRegionLayerNumber(paths[i].region), tool, false, i});
        const auto index = static_cast<std::size_t>(tool);
        used_[index] = true;
        // A tool that only routes has not passed through RegionTool, so its record is fetched
        // here.
        if (tools_[index].tool == 0) {
            tools_[index] = GetNCTool(BoardTools(), static_cast<std::uint32_t>(tool));
        }
    }
}

bool NC_WRITER::WriteDrillSection(const NC_ITEM& item) {
    // After a rout section the Excellon program has to be put back into drill mode before the next
    // hit.
    if (lastWasRout_ && Excellon()) {
        out_.OutputLine(Format1() ? "G81" : "G05");
    }
    lastWasRout_ = false;
    // Tool numbers start at 1, so 0 makes the first region select its tool, even if the previous
    // drill section used the same one.
    drillTool_ = 0;
    for (std::size_t i = item.first; i < regs_.size() && regs_[i].tool == item.tool; ++i) {
        if (regs_[i].tool != drillTool_ && !SelectDrillTool(regs_[i].tool)) {
            return false;
        }
        WriteRegion(*regs_[i].region, 0);
    }
    return true;
}

// Writes the tool change as its own line, for tool 5 "T05" in Excellon and "M20X5" in Wessel. Sieb
// & Meyer gets no line here: toolChanged_ stays set and AppendSiebMeyerTail puts the T on the next
// block.
bool NC_WRITER::SelectDrillTool(std::int32_t tool) {
    toolChanged_ = true;
    drillTool_ = tool;
    if (tools_[static_cast<std::size_t>(tool)].type == kToolUndefined &&
        !AskWarning(kWarnUnmappedTool, kAskYesDefault, tool)) {
        ShowAborted();
        return false;
    }
    if (Excellon()) {
        out_.OutputFormatLine("T%02d", tool);
    } else if (Wessel()) {
        out_.OutputFormatLine("M20X%d", tool);
    }
    return true;
}

NC_WRITER::LEFT_OUT& NC_WRITER::LeftOutOf(const REGION& region) {
    // The entry is made on first use.
    return leftOut_[GetRegionLayerNumber(&region)];
}

bool NC_WRITER::WriteChain(const REGION* chain, int level) {
    bool wrote = false;
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        // WriteRegion stands first in the expression, since the other order would skip the
        // remaining regions once one had written something.
        wrote = WriteRegion(*r, level) || wrote;
    }
    return wrote;
}

// Tells whether the region was written, which the Excellon pattern needs to know before it adds
// repeats. The level is the depth of step-and-repeat nesting, 0 outside any block.
bool NC_WRITER::WriteRegion(const REGION& region, int level) {
    if (region.kind == kStepRepeat) {
        return region.contents != nullptr && WriteStepAndRepeat(region, level);
    }
    if (region.kind == kRoutingPath) {
        return false;
    }
    // A block may hold several tools. It is walked once for each of them, and only the regions of
    // the current tool are written.
    if (RegionTool(region) != drillTool_) {
        return false;
    }
    switch (region.kind) {
    case kTextBlock: {
        // Drilled text follows the visibility of flashes, whether written as canned text or hit by
        // hit.
        if (region.contents == nullptr || !IsElementKindShown(kFlash)) {
            return false;
        }
        const auto& text = static_cast<const TEXT_BLOCK_NODE&>(*region.contents);
        if (!Wessel() && IsCannedTextBlock(text)) {
            WriteCannedText(text);
            return true;
        }
        return WriteChain(text.chain, level);
    }
    case kFlash:
        if (!IsElementKindShown(kFlash)) {
            return false;
        }
        WriteFlashes(region);
        return true;
    case kStraight:
        if (!IsElementKindShown(kStraight)) {
            return false;
        }
        if (Wessel()) {
            for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
                ++LeftOutOf(region).slots;
            }
            return false;
        }
        WriteSlots(region);
        return true;
    case kArc:
        if (!IsElementKindShown(kArc)) {
            return false;
        }
        WriteCircles(region);
        return true;
    default:
        for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
            ++LeftOutOf(region).others;
        }
        return false;
    }
}

void NC_WRITER::AppendHitPoint(lPOINT point) {
    std::string_view text = numbers_.FormatCoordinates(point.x, point.y, toolChanged_);
    if (text.empty()) {
        // A second hit where the last one lay still needs a block of its own.
        text = numbers_.FormatCoordinates(point.x, point.y, true);
    }
    line_ += text;
}

// The T goes only on the first block after a tool change, and the caller clears toolChanged_ after
// this call, not before.
void NC_WRITER::AppendSiebMeyerTail() {
    if (toolChanged_) {
        line_ += FormatString("T%d", drillTool_);
    }
    AppendPendingMarkers();
}

// Counts down to zero, so the markers opened by enclosing patterns appear once, on the first block
// written inside them; two pending patterns give "M31M31".
void NC_WRITER::AppendPendingMarkers() {
    for (; pendingMarkers_ > 0; --pendingMarkers_) {
        line_ += "M31";
    }
}

void NC_WRITER::EndLine() {
    out_.OutputLine(line_);
    line_.clear();
}

void NC_WRITER::WriteFlashes(const REGION& region) {
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        const lPOINT point = static_cast<const FLASH_RECORD*>(e)->point;
        if (Wessel()) {
            line_ += "M1";
        }
        AppendHitPoint(point);
        if (SiebMeyer()) {
            AppendSiebMeyerTail();
        }
        toolChanged_ = false;
        EndLine();
    }
    // Closes each region's hits; ReadWessel passes over M3 lines.
    if (Wessel()) {
        out_.OutputLine("M3X0Y0");
    }
}

void NC_WRITER::WriteSlots(const REGION& region) {
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        const END_PTS& slot = static_cast<const STRAIGHT_RECORD*>(e)->segment;
        line_ += numbers_.FormatCoordinates(slot.start.x, slot.start.y, true);
        line_ += "G85";
        // Sieb & Meyer splits a slot into two lines, the start with G85 and the tail, then the end
        // point. Excellon keeps both points on one line around the G85.
        if (SiebMeyer()) {
            AppendSiebMeyerTail();
            EndLine();
        }
        toolChanged_ = false;
        line_ += numbers_.FormatCoordinates(slot.end.x, slot.end.y, true);
        EndLine();
    }
}

void NC_WRITER::WriteCircles(const REGION& region) {
    const std::int32_t diameter = tools_[static_cast<std::size_t>(drillTool_)].diameter;
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        const lARC& arc = static_cast<const ARC_RECORD*>(e)->arc;
        // Anything but a full circle is counted as left out, in every dialect.
        if (arc.mask != 31) {
            ++LeftOutOf(region).arcs;
            continue;
        }
        if (Wessel()) {
            ++LeftOutOf(region).circles;
            continue;
        }
        // The arc's radius is that of the tool's centre, so the tool's width is added to get the
        // finished hole. With tool diameter 100 and radius 200 the outer diameter is 500: Excellon
        // gets 500 after X, Sieb & Meyer the radius 250 after R.
        const std::int32_t outer = diameter + 2 * arc.radius;
        line_ += numbers_.FormatCoordinates(arc.centre.x, arc.centre.y, true);
        line_ += "G84";
        if (Excellon()) {
            line_ += numbers_.FormatAxisLength('X', outer);
        } else {
            line_ += numbers_.FormatAxisLength('R', outer / 2);
            AppendSiebMeyerTail();
        }
        toolChanged_ = false;
        EndLine();
    }
}

// Writes one canned text command for each line of the text. Sieb & Meyer takes position, tool and
// text on one line; Excellon takes the text first and its position on the next line.
void NC_WRITER::WriteCannedText(const TEXT_BLOCK_NODE& text) {
    const int code = text.form.angle == 90.0 ? kCannedTextTurned : kCannedText;
    const lPOINT advance = TextLineAdvance(text);
    lPOINT position = text.origin;
    std::string_view rest = Trimmed(text.text);
    while (true) {
        const std::size_t end = rest.find('\n');
        const std::string_view textLine = TrimmedRight(rest.substr(0, end));
        if (SiebMeyer()) {
            line_ += numbers_.FormatCoordinates(position.x, position.y, true);
            line_ += FormatString("T%d M%d,", drillTool_, code);
            line_ += textLine;
            AppendPendingMarkers();
            EndLine();
        } else {
            line_ += FormatString("M%d,", code);
            line_ += textLine;
            AppendPendingMarkers();
            EndLine();
            line_ += numbers_.FormatCoordinates(position.x, position.y, true);
            EndLine();
        }
        // Empty lines within the text advance the position as well, which keeps the spacing.
        position = position + advance;
        // The last line must leave here: npos + 1 wraps to 0, so remove_prefix would take nothing
        // away and the loop would not end.
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
}

// Looks through nested blocks without writing or warning, so that a block without hits of the tool
// is dropped before any pattern code is put out.
bool NC_WRITER::HoldsToolHit(const REGION* chain, std::int32_t tool) const {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        if (r->kind == kStepRepeat) {
            if (r->contents != nullptr && HoldsToolHit(r->contents->chain, tool)) {
                return true;
            }
            continue;
        }
        const DC_SHAPE& shape = BoardDCodes().Record(r->dcode).shape;
        if (r->kind != kRoutingPath && shape.kind == kShapeTool && shape.y == tool) {
            return true;
        }
    }
    return false;
}

bool NC_WRITER::WriteStepAndRepeat(const REGION& block, int level) {
    const auto& node = static_cast<const SR_NODE&>(*block.contents);
    if (!HoldsToolHit(node.chain, drillTool_)) {
        return false;
    }
    // A block of one by one needs no pattern and is expanded, which writes it once.
    if (ZeroFlag(NC_FORMAT::kStepRepeatCodes) && node.xCount * node.yCount > 1) {
        if (Excellon()) {
            return WriteExcellonPattern(block, level);
        }
        if (SiebMeyer()) {
            return WriteSiebMeyerPattern(block, level);
        }
    }
    return ExpandStepAndRepeat(block, level);
}

void NC_WRITER::RaisePatternEnds() {
    // The count restarts at each outermost block. Three pattern ends pass, the fourth raises the
    // warning.
    if (++patternEnds_ > kMostPatternEnds) {
        AskWarningOrAbort(askedWarnings_, kWarnTooManyPatternEnds, {});
    }
    out_.OutputLine(Format1() ? "M24" : "M01");
}

bool NC_WRITER::WriteExcellonPattern(const REGION& block, int level) {
    const auto& node = static_cast<const SR_NODE&>(*block.contents);
    const char* const copy = Format1() ? "M26" : "M02";
    // Nested blocks share one pattern start and end, written at the outermost level.
    if (level == 0) {
        out_.OutputLine("M25");
        patternEnds_ = 0;
    }
    const bool wrote = WriteChain(node.chain, level + 1);
    if (wrote && !ZeroFlag(NC_FORMAT::kNoRepeatBlocks)) {
        // The x repeat comes first and makes a row; the y repeat then copies that whole row. Three
        // columns by two rows give a repeat of 3 and one of 2, each after a pattern end of its
        // own.
        if (node.xCount > 1) {
            RaisePatternEnds();
            out_.OutputFormatLine("R%d%s%s", node.xCount, copy,
                                  std::string(numbers_.FormatOffsetXY(node.xStep, 0)));
        }
        if (node.yCount > 1) {
            RaisePatternEnds();
            out_.OutputFormatLine("R%d%s%s", node.yCount, copy,
                                  std::string(numbers_.FormatOffsetXY(0, node.yStep)));
        }
    } else if (wrote) {
        // Without repeat blocks each copy gets a line, its offset counted from the copy before.
        // Three columns by two rows with steps 100 and 50 give (100, 0) twice, then (-200, 50)
        // back to the first column, then (100, 0) twice. A copy code without offset closes the
        // list.
        RaisePatternEnds();
        for (std::int32_t row = 0; row < node.yCount; ++row) {
            if (row > 0) {
                out_.OutputFormatLine("%s%s", copy,
                                      std::string(numbers_.FormatOffsetXY(
                                          -(node.xCount - 1) * node.xStep, node.yStep)));
            }
            for (std::int32_t column = 1; column < node.xCount; ++column) {
                out_.OutputFormatLine("%s%s", copy,
                                      std::string(numbers_.FormatOffsetXY(node.xStep, 0)));
            }
        }
        out_.OutputLine(copy);
    }
    if (level == 0) {
        out_.OutputLine(Format1() ? "M27" : "M08");
    }
    return wrote;
}

bool NC_WRITER::WriteSiebMeyerPattern(const REGION& block, int level) {
    const auto& node = static_cast<const SR_NODE&>(*block.contents);
    // Must be raised before the contents are written, because the first block inside carries one
    // M31 for each direction that repeats.
    pendingMarkers_ += (node.xCount > 1 ? 1 : 0) + (node.yCount > 1 ? 1 : 0);
    const bool wrote = WriteChain(node.chain, level + 1);
    const auto writeOffsets = [this](std::int32_t count, lPOINT step) {
        // Offsets count from the original, not from the previous copy, and include it: three
        // copies at step 100 give 0, 100 and 200. The last line adds M30.
        for (std::int32_t k = 0; k < count; ++k) {
            line_ += numbers_.FormatOffsetXY(k * step.x, k * step.y);
            line_ += k + 1 < count ? "M50" : "M50M30";
            EndLine();
        }
    };
    if (node.xCount > 1) {
        writeOffsets(node.xCount, {node.xStep, 0});
    }
    if (node.yCount > 1) {
        writeOffsets(node.yCount, {0, node.yStep});
    }
    return wrote;
}

// Writes the contents once for each place by shifting the number formatter, from the last column
// and row back to the first. Two by two with steps 100 and 50 gives (100, 50), (100, 0), (0, 50),
// (0, 0). A nested block adds its steps to the offset it finds.
bool NC_WRITER::ExpandStepAndRepeat(const REGION& block, int level) {
    const auto& node = static_cast<const SR_NODE&>(*block.contents);
    const lPOINT base = offset_;
    bool wrote = false;
    for (std::int32_t column = node.xCount - 1; column >= 0; --column) {
        for (std::int32_t row = node.yCount - 1; row >= 0; --row) {
            offset_ = {base.x + column * node.xStep, base.y + row * node.yStep};
            numbers_.SetGlobalOffset(offset_);
            wrote = WriteChain(node.chain, level + 1) || wrote;
        }
    }
    // Regions after this block must again be written at the offset of the enclosing one.
    offset_ = base;
    numbers_.SetGlobalOffset(base);
    return wrote;
}

void NC_WRITER::AskLeftOut() {
    std::string text;
    for (const auto& [layer, left] : leftOut_) {
        // Entries whose counters are all zero would give a line without counts.
        if (!left.Any()) {
            continue;
        }
        std::string counts;
        // Puts a comma before all but the first count, as in "Layer #3: 2 slots, 1 routing path".
        const auto add = [&counts](int n, const char* one, const char* many) {
            if (n > 0) {
                counts +=
                    FormatString("%s%d %s", counts.empty() ? "" : ", ", n, n == 1 ? one : many);
            }
        };
        add(left.slots, "slot", "slots");
        add(left.circles, "routed circle", "routed circles");
        add(left.arcs, "arc that is not a full circle", "arcs that are not full circles");
        add(left.paths, "routing path", "routing paths");
        add(left.others, "element of another kind", "elements of other kinds");
        add(left.tools, "tool above T15 in the tool table", "tools above T15 in the tool table");
        text += FormatString("Layer #%d: %s\n", layer, counts);
    }
    if (text.empty()) {
        return;
    }
    if (!AskContinue(kAskYesDefault, false,
                     FormatString("While exporting as %s, what the format cannot hold is left "
                                  "out:\n%sContinue?",
                                  std::string(NCDialectName(format_.dialect)), text)
                         .c_str())) {
        AbortExport();
    }
}

bool WriteNCLayer(NC_FORMAT& format, const NC_EXPORT_SETTINGS& settings, TEXT_CHANNEL& out,
                  const std::string& fileName, const SET_OF_SMALL_INTS& layers) {
    // WriteNCLayer appends to regs_ and items_ without emptying them first, so each export gets a
    // new writer.
    NC_WRITER writer(format, settings, out);
    return writer.WriteNCLayer(fileName, layers);
}

} // namespace kv
