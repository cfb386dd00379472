/*
 * Writes board layers as DPF records. WriteHeader comes first when nets are wanted, because it
 * collects them and fixes the base from which WriteNet numbers the named ones. WriteLayer then
 * hands each sublayer's chain to WriteRegionChain, which writes an aperture and then the elements
 * that use it, and goes down into blocks and texts. Nearly all output passes through one shared
 * line, so a record that needs a line of its own ends the current one first. Within a text, the
 * element methods get an origin: flashes, draws and arcs are then relative to it and name no net.
 */
#include "io/dpf/dpf_records.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_poly_cache.hpp"
#include "board/edit/region_copies.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/paint_scratch.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/net_names.hpp"
#include "board/store/text_block_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/text_font_table.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/polygon/hole_cutting.hpp"
#include "geometry/primitives/segment_records.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/dpf/dpf_writer.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/layer_export_helpers.hpp"
#include "io/text/text_channel.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

namespace {

// The walk over strokes starts here, so that its first stroke is not taken for a continuation and
// gets a move.
constexpr lPOINT kNoCurrentPoint{0x7FFFFFFF, 0x7FFFFFFF};
// The DPF text height is the character cell's ink height.
constexpr double kDpfTextHeightRatio = 0.8421;

const char* DpfUnitWord(int unit) {
    switch (unit) {
    case kUnitsInch:
        return "INCH";
    case kUnitsMil:
        return "MIL";
    default:
        return "MM";
    }
}

// Searches the names by number, one after the other, and gives an empty string when no entry has
// the index.
std::string NetName(std::int32_t index) {
    for (const auto& [name, number] : NetNames().Entries()) {
        if (number == index) {
            return name;
        }
    }
    return {};
}

// Zero-size apertures of drawing kinds draw nothing; they are written as a
// round aperture of size 0.
void NormalizeZeroSizeAperture(DC_SHAPE& shape) {
    if (shape.x == 0 && shape.kind != kShapeBlank && shape.kind != kShapePolygon &&
        shape.kind != kShapeEmpty) {
        shape = MakeShape(kShapeRound, 0, 0);
    }
}

lPOINT Relative(lPOINT p, std::optional<lPOINT> origin) {
    return origin ? lPOINT{p.x - origin->x, p.y - origin->y} : p;
}

// A draw or arc as the writer walks it: its ends, and for an arc the centre
// and direction.
struct DPF_STROKE {
    lPOINT start;
    lPOINT end;
    lPOINT centre;
    bool clockwise;
    std::int32_t net;

    // An arc walked from its other end covers the same curve only if its direction changes too;
    // the centre stays.
    void TurnAbout() {
        std::swap(start, end);
        clockwise = !clockwise;
    }
};

} // namespace

DPF_FILE_WRITER::DPF_FILE_WRITER(TEXT_CHANNEL& out, int unit, bool netlistInfo,
                                 std::set<int>& askedWarnings)
    : line_(out, unit), unit_(unit), netlistInfo_(netlistInfo), askedWarnings_(askedWarnings) {}

DPF_FILE_WRITER::~DPF_FILE_WRITER() {
    line_.Clear();
}

// With a box from 1.5 to 20.5 in x and 2.5 to 30.5 in y, the first line reads "U=MM
// X1.5,20.5Y2.5,30.5". The net names follow only when netlist information is wanted.
void DPF_FILE_WRITER::WriteHeader(const SET_OF_SMALL_INTS& layers) {
    const lRECT box = GetLayerSetExtent(layers, true, false);
    line_.Text("U=");
    line_.Text(DpfUnitWord(unit_));
    line_.Text(" X");
    line_.Coordinate(box.minx);
    line_.CommaCoordinate(box.maxx);
    line_.Character('Y');
    line_.Coordinate(box.miny);
    line_.CommaCoordinate(box.maxy);
    line_.End();
    // Lines 2 and 3 go straight to the channel.
    WriteOutputByHeader(line_.Channel(), ";%s");
    if (!netlistInfo_) {
        return;
    }
    // Starts the collection afresh, so that nets of an earlier header do not count.
    netBase_ = 0;
    highestNet_ = -1;
    namedNets_.clear();
    layers.ForEach([this](int layer) {
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            if (!IsBankShown(bank)) {
                continue;
            }
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                CollectNets(s->chain);
            }
        }
    });
    // Numbered nets keep their index, and named ones go above the base so that the two cannot
    // clash. A highest net of 37 gives base 100, 100 stays 100 and 101 gives 200; the named net
    // with index -2 then becomes N102.
    netBase_ = highestNet_ <= 0 ? 0 : (highestNet_ + 99) / 100 * 100;
    // The set runs from the lowest index up, so walking it backwards writes -2 before -3 and the
    // numbers N102, N103 ascend.
    for (auto it = namedNets_.rbegin(); it != namedNets_.rend(); ++it) {
        line_.Text(FormatString("N%d,name=\"%s\"", netBase_ - *it, NetName(*it)));
        line_.End();
    }
}

void DPF_FILE_WRITER::CollectNets(const REGION* chain) {
    const auto note = [this](std::int32_t netWord) {
        // A net word of 320 gives index 5 and -128 gives -2. Words from -64 to -1 give -1, which
        // stands for no net and is not noted.
        const std::int32_t index = DpfNetIndex(netWord);
        if (index >= 0) {
            highestNet_ = std::max(highestNet_, index);
        } else if (index != -1) {
            namedNets_.insert(index);
        }
    };
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        // A block's content is searched once, whatever its number of copies, since the copies
        // share the same nets.
        if (r->kind == kStepRepeat) {
            if (r->contents != nullptr) {
                CollectNets(r->contents->chain);
            }
            continue;
        }
        if (r->kind > kRoutingPath || !IsElementKindShown(r->kind)) {
            continue;
        }
        for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
            switch (r->kind) {
            case kFlash:
                note(static_cast<const FLASH_RECORD&>(*e).net);
                break;
            case kStraight:
                note(static_cast<const STRAIGHT_RECORD&>(*e).net);
                break;
            case kArc:
                note(static_cast<const ARC_RECORD&>(*e).net);
                break;
            case kRegionKind:
                // A contour group carries its net word in its tag; WriteContours reads it from the
                // same place.
                note(static_cast<const REGION_RECORD&>(*e).group.tag);
                break;
            default:
                note(static_cast<const ROUTING_PATH_RECORD&>(*e).path.net);
                break;
            }
        }
    }
}

// Relies on the base set by WriteHeader: with base 100, the word 320 is written as N5 and -128 as
// N102.
void DPF_FILE_WRITER::WriteNet(std::int32_t netWord) {
    const std::int32_t index = DpfNetIndex(netWord);
    if (!netlistInfo_ || index == -1) {
        return;
    }
    line_.Text(" N");
    line_.Integer(index >= 0 ? index : netBase_ - index);
}

void DPF_FILE_WRITER::WriteComment(const std::string& text) {
    line_.End();
    line_.Character(';');
    line_.Text(text);
    line_.End();
}

void DPF_FILE_WRITER::WriteLayer(int layer, const std::string& displayName) {
    CheckUserAbort();
    SET_OF_SMALL_INTS only;
    only.Set(layer, true);
    const SUBL_ARRAY sublayers = InitSublayerArray(only, true);
    // Tested before the polarity, so a negative layer without sublayers to write is passed over
    // and raises no error.
    if (sublayers.empty()) {
        return;
    }
    ProgressText("Writing to '%s' (DPF) layer #%d", displayName, layer);
    // Stops the export before any record of this layer is written.
    if ((LayerDesc(layer).cfg.state & kLayerNegative) != 0) {
        throw QXT_EXCEPTION(kErrDpfNegativeLayer, layer);
    }
    for (const SUBLAYER* sublayer : sublayers) {
        WriteRegionChain(sublayer->chain, 0);
    }
}

// Writes the regions in chain order. The depth counts the blocks around the chain and serves only
// to number the apertures of nested blocks.
void DPF_FILE_WRITER::WriteRegionChain(const REGION* chain, int depth) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        switch (r->kind) {
        case kStepRepeat:
            WriteBlock(*r, depth);
            break;
        case kTextBlock:
            WriteTextBlock(*r, depth);
            break;
        case kFlash:
        case kStraight:
        case kArc:
        case kRegionKind:
            // Visibility is tested first, because WriteAperture already writes a record. Contour
            // regions skip that call, as WriteContours starts each group with an aperture record
            // of its own. A region without an aperture to export is left out with its elements.
            if (!IsRegionShown(r) || (r->kind != kRegionKind && !WriteAperture(*r))) {
                break;
            }
            WriteRegionElements(*r, std::nullopt);
            line_.End();
            break;
        default:
            break;
        }
    }
}

// The block's content once, then a flash per copy: column by column from
// column 0, rows ascending in even columns and descending in odd ones.
void DPF_FILE_WRITER::WriteBlock(const REGION& block, int depth) {
    if (block.contents == nullptr) {
        return;
    }
    const auto& node = static_cast<const SR_NODE&>(*block.contents);
    // Each nesting level has its own number, so a block inside another does not redefine the
    // aperture of the outer one before its steps are written. Blocks at the same depth share a
    // number, which works because each is defined directly before its own steps.
    const std::int32_t number = kDpfFirstBlockAperture + depth;
    line_.End();
    line_.Text(FormatString("A%d=BLOCK,(", number));
    line_.End();
    WriteRegionChain(node.chain, depth + 1);
    line_.End();
    line_.Character(')');
    line_.End();
    WriteComment(FormatString("***Steps for A%d", number));
    for (std::int32_t column = 0; column < node.xCount; ++column) {
        for (std::int32_t i = 0; i < node.yCount; ++i) {
            // With 2 columns and 3 rows the steps go (0,0), (0,1), (0,2), (1,2), (1,1), (1,0), so
            // that each column starts at the row where the last one ended.
            const std::int32_t row = column % 2 == 0 ? i : node.yCount - 1 - i;
            line_.Command('F', {column * node.xStep, row * node.yStep});
            line_.EndIfLong();
        }
    }
    line_.End();
    WriteComment(FormatString("***End of steps for A%d", number));
}

void DPF_FILE_WRITER::WriteTextBlock(const REGION& block, int depth) {
    if (block.contents == nullptr) {
        return;
    }
    const auto& text = static_cast<const TEXT_BLOCK_NODE&>(*block.contents);
    // The text command holds its string in quotes on one line. A text with line breaks is
    // therefore written as the ordinary elements of its chain, with their own apertures.
    if (text.text.find_first_of("\r\n") != std::string::npos) {
        WriteRegionChain(text.chain, depth);
        return;
    }
    // The elements inside the text command state no aperture, so the one they use has to come
    // before it.
    if (WriteAperture(block)) {
        WriteText(block);
        line_.End();
    }
}

// Writes the origin, the string, the height and the font, then the elements in parentheses, and
// last the angle and mirror if there are any. The visibility of the first region in the chain
// decides for the whole text.
void DPF_FILE_WRITER::WriteText(const REGION& block) {
    const auto& text = static_cast<const TEXT_BLOCK_NODE&>(*block.contents);
    if (text.chain == nullptr || !IsRegionShown(text.chain)) {
        return;
    }
    line_.Command('V', text.origin);
    // The height is scaled to the ink height before conversion: 10 mm is written as 8.421.
    line_.Text(FormatString(
        ",(\"%s\"),%s,%s,(", text.text,
        FormatNumberTrimmed(text.form.height * kDpfTextHeightRatio / UnitsToDatabaseFactor(unit_),
                            CoordinateDecimals(unit_)),
        text.fontName));
    // A turned or mirrored text in a font of its own is written as its upright
    // copy's elements, the angle and mirror stated after them.
    const bool upright =
        IsTextFontName(text.fontName) && (text.form.angle != 0 || text.form.mirror);
    const REGION* content = text.chain;
    if (upright) {
        // The copy is made in a work bank, on the layer and sublayer of the original, so the text
        // on the board is not changed.
        const POSITION at = GetSublayerPosition(FindRegionSublayer(&block));
        NODE* target = GetTargetSublayer(kNewUnselectedBank, at.layer, at.sublayer);
        REGION* copy = CopyRegionInto(*target, &block);
        auto& copyText = static_cast<TEXT_BLOCK_NODE&>(*copy->contents);
        copyText.form.angle = 0;
        copyText.form.mirror = false;
        // The copied geometry is still turned or mirrored. It has to be cleared and built again
        // after the form is reset, and only then can the chain be taken from the copy.
        TextBlockService().ClearTextBlockGeometry(*copy);
        TextBlockService().BuildTextBlockGeometry(*copy);
        content = copyText.chain;
    }
    for (const REGION* r = content; r != nullptr; r = r->next) {
        if (r->kind <= kRegionKind) {
            WriteRegionElements(*r, text.origin);
        }
    }
    line_.Character(')');
    // The content just written belongs to the copy, so the work banks can be emptied only after
    // the loop.
    if (upright) {
        ClearBankNoUndo(kNewUnselectedBank);
        ClearBankNoUndo(kNewSelectedBank);
    }
    // Read from the original text, since the copy's angle and mirror were reset.
    if (text.form.angle != 0) {
        line_.Text(FormatString(",R=%g", text.form.angle));
    }
    if (text.form.mirror) {
        line_.Text(",M=X");
    }
}

// Returns false when the region has no aperture to export. Nothing has been written by then, and
// the caller must leave out the elements, which would otherwise be drawn with the aperture before.
bool DPF_FILE_WRITER::WriteAperture(const REGION& region) {
    const DIX_DESC* record = ExportApertureOfRegion(region, askedWarnings_);
    if (record == nullptr) {
        return false;
    }
    const auto number = static_cast<std::int32_t>(record->number);
    if (record->shape.kind >= kShapeUndefined) {
        throw QXT_EXCEPTION(kErrUndefinedShape, number);
    }
    line_.End();
    line_.Text(FormatString("A%d=", number));
    // Works on a copy, because both the zero-size rule and the conversion below may change the
    // shape, and the aperture table must stay as it is.
    DC_SHAPE shape = record->shape;
    NormalizeZeroSizeAperture(shape);
    // The named shapes in WriteShape state no rotation, so a turned shape is converted to a custom
    // one and written as its outline.
    if (shape.rotation != 0 && ConvertShapeToCustom(shape)) {
        WriteComplexShape(shape);
    } else {
        WriteShape(shape);
    }
    if (IsRegionClear(&region)) {
        line_.Text(",REVERSE");
    }
    line_.End();
    return true;
}

// Uses a named DPF shape where one fits and otherwise falls through to the outline at the end. For
// round, square and octagon shapes, y = 0 means that both sizes are equal: a round shape of 1.5 by
// 0 is written as "C,1.5", one of 1.5 by 0.5 as "D,1.5,0.5".
void DPF_FILE_WRITER::WriteShape(const DC_SHAPE& shape) {
    const auto sizes = [this](const char* name, std::int32_t x, std::int32_t y) {
        line_.Text(name);
        line_.CommaCoordinate(x);
        line_.CommaCoordinate(y);
    };
    switch (shape.kind) {
    case kShapeRound:
        if (shape.y == 0) {
            line_.Text("C");
            line_.CommaCoordinate(shape.x);
        } else {
            sizes("D", shape.x, shape.y);
        }
        return;
    case kShapeSquare:
        if (shape.y == 0) {
            line_.Text("S");
            line_.CommaCoordinate(shape.x);
        } else {
            sizes("D", shape.x, shape.y);
            line_.Text(",SR");
        }
        return;
    case kShapeRect:
        sizes("R", shape.x, shape.y);
        return;
    case kShapeObround:
    case kShapeObroundX:
        sizes("BOX", shape.x, shape.y);
        line_.Text(",R=");
        // Half the shorter side rounds the ends fully: a box of 3 by 1 gets R=0.5.
        line_.Coordinate(std::min(shape.x, shape.y) / 2);
        return;
    case kShapeRoundRect:
        sizes("BOX", shape.x, shape.y);
        line_.Text(",R=");
        line_.Coordinate(static_cast<std::int32_t>(shape.data));
        return;
    case kShapeThermal:
        if (shape.thermal != nullptr) {
            line_.Text("THERMAL");
            line_.CommaCoordinate(shape.x);
            line_.CommaCoordinate(shape.thermal->inner);
            line_.CommaCoordinate(shape.y);
            line_.Text(FormatString(",%d,%g,RS", shape.thermal->cutCount, shape.thermal->angle));
            return;
        }
        // Without its thermal data the shape has no cuts or inner size to state, so it goes to the
        // outline.
        break;
    case kShapeTool:
        line_.Text("C");
        line_.CommaCoordinate(shape.x);
        return;
    case kShapeOctagon:
        if (shape.y == 0) {
            line_.Text("O");
            line_.CommaCoordinate(shape.x);
            return;
        }
        break;
    case kShapePolygon:
        line_.Text("C,0");
        return;
    default:
        break;
    }
    WriteComplexShape(shape);
}

void DPF_FILE_WRITER::WriteComplexShape(const DC_SHAPE& shape) {
    // The aperture number and equals sign are already on the line, so a shape without an outline
    // still needs a value: a circle of size 0.
    if (!BuildShapePolyCache(shape) || ShapePolyCache().polys == nullptr) {
        line_.Text("C,0");
        return;
    }
    // Takes the list out of the shared cache, since the hole cutting below works on the list
    // itself.
    GroupListPtr polys = std::move(ShapePolyCache().polys);
    // A hundredth of a mil keeps the cut open in every unit.
    const auto gap =
        static_cast<std::int32_t>(std::lround(UnitsToDatabaseFactor(kUnitsMil) / 100.0));
    // WritePolygon has no mark for a hole, so holes are joined to their outline by narrow cuts.
    // The gap is at least one database unit: 254 units per mil give 2.54, rounded to 3, while 40
    // give 0.4, which rounds to 0 and is raised to 1.
    CutInHoles(polys, std::max(gap, 1));
    line_.Text("COMPLEX,(");
    line_.End();
    for (const lPOLYGROUP* g = polys.get(); g != nullptr; g = g->next) {
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            WritePolygon(*p);
        }
    }
    line_.Character(')');
}

void DPF_FILE_WRITER::WriteRegionElements(const REGION& region, std::optional<lPOINT> origin) {
    switch (region.kind) {
    case kFlash:
        WriteFlashes(region, origin);
        break;
    case kStraight:
        WriteDraws(region, origin);
        break;
    case kArc:
        WriteArcs(region, origin);
        break;
    case kRegionKind:
        WriteContours(region);
        break;
    default:
        break;
    }
}

void DPF_FILE_WRITER::WriteFlashes(const REGION& region, std::optional<lPOINT> origin) {
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        const auto& flash = static_cast<const FLASH_RECORD&>(*e);
        if (!origin) {
            WriteNet(flash.net);
        }
        line_.Command('F', Relative(flash.point, origin));
        line_.EndIfLong();
    }
}

namespace {

// Walks strokes as one path where they meet: a stroke whose end is the
// current point is turned about and continues it; one that starts elsewhere
// is turned about when its start meets the next stroke, so that the path can
// go on into it, and begins with a move.
template <typename MOVE, typename DRAW>
void WalkStrokes(std::vector<DPF_STROKE>& strokes, const MOVE& move, const DRAW& draw) {
    // The strokes (0,0)-(10,0) and (20,0)-(10,0) give one path: a move to (0,0), a draw to (10,0)
    // and, with the second stroke turned about, a draw to (20,0).
    lPOINT current = kNoCurrentPoint;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        DPF_STROKE& s = strokes[i];
        if (s.end == current) {
            s.TurnAbout();
        } else if (s.start != current) {
            // The strokes (10,0)-(0,0) and (10,0)-(20,0) meet at the first one's start. Turning it
            // makes the path run from (0,0) through (10,0) to (20,0) with a single move.
            if (i + 1 < strokes.size() &&
                MatchSegmentEnd({strokes[i + 1].start, strokes[i + 1].end}, s.start) != 0) {
                s.TurnAbout();
            }
            move(s);
        }
        draw(s);
        // Taken after any turn, so it is the point where the output really stands.
        current = s.end;
    }
}

} // namespace

void DPF_FILE_WRITER::MoveToChain(lPOINT start, std::int32_t netWord,
                                  std::optional<lPOINT> origin) {
    if (!origin) {
        WriteNet(netWord);
    }
    line_.Command('M', Relative(start, origin));
}

void DPF_FILE_WRITER::WriteDraws(const REGION& region, std::optional<lPOINT> origin) {
    std::vector<DPF_STROKE> strokes;
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        const auto& draw = static_cast<const STRAIGHT_RECORD&>(*e);
        // The centre and direction only fill the record; draws never write them.
        strokes.push_back({draw.segment.start, draw.segment.end, {0, 0}, true, draw.net});
    }
    WalkStrokes(
        strokes, [&](const DPF_STROKE& s) { MoveToChain(s.start, s.net, origin); },
        [&](const DPF_STROKE& s) {
            line_.Command('D', Relative(s.end, origin));
            line_.EndIfLong();
        });
}

void DPF_FILE_WRITER::WriteArcs(const REGION& region, std::optional<lPOINT> origin) {
    std::vector<DPF_STROKE> strokes;
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        const auto& record = static_cast<const ARC_RECORD&>(*e);
        lARC arc = record.arc;
        // The walk compares end points between arcs, so they must be absolute. The conversion is
        // made on a copy and leaves the board's record alone.
        arc.MakeAbsolute();
        // Each arc enters the walk as clockwise from start to end, and only turning it about makes
        // it counterclockwise.
        strokes.push_back({arc.start, arc.end, arc.centre, true, record.net});
    }
    WalkStrokes(
        strokes, [&](const DPF_STROKE& s) { MoveToChain(s.start, s.net, origin); },
        [&](const DPF_STROKE& s) {
            WriteArc(Relative(s.end, origin), Relative(s.centre, origin), s.clockwise);
            line_.EndIfLong();
        });
}

// A clockwise arc to (10,0) about (5,0) is written as " C10,0,5,0,CW". Its start is not stated; it
// is the point the command before it reached.
void DPF_FILE_WRITER::WriteArc(lPOINT end, lPOINT centre, bool clockwise) {
    line_.Command('C', end);
    line_.CommaCoordinate(centre.x);
    line_.CommaCoordinate(centre.y);
    line_.Text(clockwise ? ",CW" : ",CCW");
}

void DPF_FILE_WRITER::WriteContours(const REGION& region) {
    const bool clear = IsRegionClear(&region);
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        const lPOLYGROUP& group = static_cast<const REGION_RECORD&>(*e).group;
        // Skipped before the aperture record is written, so that an empty group leaves no contour
        // without a polygon.
        if (group.polys == nullptr) {
            continue;
        }
        // The new aperture record needs a fresh line. It is not ended after the net, so the first
        // polygon's move follows on the same line.
        line_.End();
        line_.Text(FormatString("A%d=CONTOUR", kDpfContourAperture));
        if (clear) {
            line_.Text(",REVERSE");
        }
        WriteNet(group.tag);
        for (const lPOLY* p = group.polys; p != nullptr; p = p->next) {
            WritePolygon(*p);
        }
    }
}

void DPF_FILE_WRITER::WritePolygon(const lPOLY& poly) {
    VERTEX_ITER it{0, &poly, -1};
    bool first = true;
    while (it.Step()) {
        const lPOLY_EDGE edge = it.Edge();
        if (first) {
            // An arc edge holds its ends relative to its centre: with centre (5,5) and start
            // (-5,0) the move goes to (0,5). Straight edges hold absolute points.
            line_.Command('M', edge.IsArc() ? edge.centre + edge.start : edge.start);
            first = false;
        }
        if (edge.IsArc()) {
            WriteArc(edge.centre + edge.end, edge.centre, (edge.flags & EF_CCW) == 0);
        } else {
            line_.Command('D', edge.end);
        }
        line_.EndIfLong();
    }
    // Ends the line even when it is short, so that the next polygon or the closing parenthesis
    // starts a new one.
    line_.End();
}

} // namespace kv
