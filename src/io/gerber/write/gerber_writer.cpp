/*
 * Turns the layers of a board into the blocks of one Gerber file: header, layer bodies and end
 * code. An ordinary layer is taken sub-layer by sub-layer, and within one the filled polygons come
 * first, then draws and arcs, then flashes, then step-and-repeat blocks. Coordinates and codes go
 * out through small writers that leave out what the reader still remembers, so lastD_, aperture_,
 * polarity_, forceBoth_ and the last point in numbers_ must match what has been written. The
 * header has to precede the layers, and the end code closes the file.
 */
#include "io/gerber/write/gerber_writer.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/arc_segments.hpp"
#include "geometry/arcs/arc_split.hpp"
#include "geometry/polygon/hole_cutting.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/read/file_function.hpp"
#include "io/gerber/write/gerber_aperture_writer.hpp"
#include "io/gerber/write/include_file_copy.hpp"
#include "io/gerber/write/layer_export_helpers.hpp"
#include "io/text/text_channel.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

// The sub-layers of both banks of a layer in drawing order.
std::vector<const SUBLAYER*> SublayerArray(int layer) {
    std::vector<const SUBLAYER*> sublayers;
    for (std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (const SUBLAYER* s = Board().banks[bank].entries[static_cast<std::size_t>(layer)].first;
             s != nullptr; s = s->next) {
            if (s->chain != nullptr) {
                sublayers.push_back(s);
            }
        }
    }
    // Stable sorting keeps the unselected bank ahead of the selected one where two sub-layers
    // share a number. Sub-layers with an empty chain were left out above.
    std::stable_sort(sublayers.begin(), sublayers.end(),
                     [](const SUBLAYER* a, const SUBLAYER* b) { return a->number < b->number; });
    return sublayers;
}

bool IsScratchLevel(const SUBLAYER& sublayer) {
    return (sublayer.number & 1) == 0;
}

// A "\\u" and four hexadecimal digits.
bool StartsUnicodeEscape(std::string_view text) {
    // The first character is left to the caller, which has already matched the backslash.
    if (text.size() < 6 || text[1] != 'u') {
        return false;
    }
    return std::all_of(text.begin() + 2, text.begin() + 6,
                       [](char h) { return std::isxdigit(static_cast<unsigned char>(h)) != 0; });
}

} // namespace

lARC StoredClockwise(const lPOLY_EDGE& edge) {
    lARC arc = edge;
    if ((edge.flags & EF_CCW) != 0) {
        std::swap(arc.start, arc.end);
    }
    // Swapping the ends changes which quadrants the clockwise sweep covers, so the mask has to be
    // computed afterwards.
    arc.ComputeQuadrantMask();
    return arc;
}

std::vector<END_PTS> QuadrantPieceEnds(const lARC& arc, bool counterClockwise) {
    ArcPieceList list;
    SplitArcAtQuadrants(arc, list);
    std::vector<END_PTS> pieces;
    for (const lARC& piece : list.pieces) {
        pieces.push_back({arc.centre + piece.start, arc.centre + piece.end});
    }
    // Going backwards needs both steps: clockwise pieces A to B and B to C become C to B and B to
    // A. Reversing only the list would leave gaps between the pieces.
    if (counterClockwise) {
        std::reverse(pieces.begin(), pieces.end());
        for (END_PTS& piece : pieces) {
            std::swap(piece.start, piece.end);
        }
    }
    return pieces;
}

// Works on the part after the last separator: "out/top:1" gives "top_1". Leading dots and spaces
// go last, so ".." ends up empty and layer 3 falls back to "layer3".
std::string SafeLayerFileName(const std::string& layerName, int layer) {
    std::string name = layerName;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    std::string safe;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        safe += u < 32 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
                        c == '|'
                    ? '_'
                    : c;
    }
    while (!safe.empty() && (safe.front() == '.' || safe.front() == ' ')) {
        safe.erase(0, 1);
    }
    return safe.empty() ? FormatString("layer%d", layer) : safe;
}

// Both references are kept, so the export record and the channel must outlive the writer. The
// digits and flags go to numbers_ once here, while WriteFormatStatements reads them from format_
// later; the two must still agree by then.
GERBER_WRITER::GERBER_WRITER(Job& job, GERBER_FORMAT& format, TEXT_CHANNEL& channel)
    : current_(job), format_(format), out_(channel) {
    numbers_.InitGerber({format.coordinateFlags, format.integerDigits, format.decimalDigits});
    numbers_.SetGFormat((format.outputFlags & kOutTwoDigitCodes) != 0);
    SetGerberCodeStyle();
}

bool GERBER_WRITER::CheckCharacterCoding() const {
    const bool extended =
        format_.dialect == kGerberExtended || format_.dialect == kGerberExtendedV2;
    if (extended && format_.coding == kCodingEia) {
        ReportError(kErrEiaForExtended);
        return false;
    }
    if (format_.dialect == kGerberExtendedV2 && format_.coding == kCodingEbcdic) {
        ReportError(kErrMessageText, "Character coding is set to EBCDIC.\nEBCDIC cannot hold the "
                                     "attribute texts of Gerber Extended V2");
        return false;
    }
    return true;
}

void GERBER_WRITER::SetGerberCodeStyle() {
    terminator_ = (format_.outputFlags & kOutNewLinePerBlock) != 0 ? "*\r\n" : "*";
}

void GERBER_WRITER::Terminate() {
    out_.OutputText(terminator_);
}

void GERBER_WRITER::WriteCode(int d) {
    out_.OutputText((format_.outputFlags & kOutTwoDigitCodes) != 0 ? FormatString("D%02d", d)
                                                                   : FormatString("D%d", d));
    Terminate();
    lastD_ = d;
}

// An empty text from the formatter means no block is written. A code that is written stands in a
// block of its own, and the next coordinate then carries both axes.
void GERBER_WRITER::WriteGCodeBlock(int g) {
    const std::string_view text = numbers_.FormatGCode(g, false);
    if (!text.empty()) {
        out_.OutputText(text);
        Terminate();
        forceBoth_ = true;
    }
}

// With the default record this gives "%FSLAX25Y25*%" and "%MOIN*%": leading zeros omitted,
// absolute, 2 integer and 5 decimal digits, inches.
void GERBER_WRITER::WriteFormatStatements() {
    const std::uint8_t flags = format_.coordinateFlags;
    out_.OutputFormatLine(
        "%%FS%c%cX%d%dY%d%d*%%", (flags & kCoordLeadingZerosOmitted) != 0 ? 'L' : 'T',
        (flags & kCoordAbsolute) != 0 ? 'A' : 'I', int{format_.integerDigits},
        int{format_.decimalDigits}, int{format_.integerDigits}, int{format_.decimalDigits});
    out_.OutputFormatLine("%%MO%s*%%", (flags & kCoordMetric) != 0 ? "MM" : "IN");
}

void GERBER_WRITER::WriteGerberHeader(const std::vector<int>& layers) {
    if (format_.dialect == kGerberExtendedV2) {
        WriteX2Header(layers);
        return;
    }
    const int first = layers.empty() ? 0 : layers.front();
    const LYDESC& desc = LayerDesc(first);
    if (format_.timeStamp) {
        WriteOutputByHeader(out_, "G04 %s*");
    }
    if (format_.onePerFile && format_.layerName && !desc.name.empty()) {
        out_.OutputFormatLine("%%LN%s*%%", EscapeGerberText(SafeLayerFileName(desc.name, first)));
    }
    filePolarityNegative_ = (desc.cfg.state & kLayerNegative) != 0;
    out_.OutputLine(filePolarityNegative_ ? "%IPNEG*%" : "%IPPOS*%");
    WriteFormatStatements();
    if (format_.dialect == kGerberExtended) {
        CopyIncludeFile(out_, kGerberHeaderAddition);
    }
    WriteApertureList(layers);
}

void GERBER_WRITER::AskWarningOrAbort(int code, std::int32_t dcode) {
    kv::AskWarningOrAbort(format_.askedWarnings, code, PackFormatArgs(dcode));
}

void GERBER_WRITER::AskRoutingPathWarning(int layer, const ROUTING_PATH_RECORD& path) {
    const lPOINT start = GetRoutingPathStart(path.path);
    kv::AskWarningOrAbort(format_.askedWarnings, kWarnRoutingPath,
                          PackFormatArgs(layer, FormatPointInUnits(start.x, start.y, ",", true)));
}

// The result is in the file's integer coordinates, so callers can compare it with numbers_.Last()
// to see whether two points coincide after rounding.
lPOINT GERBER_WRITER::Output(lPOINT p) const {
    return numbers_.TransformPoint(p.x + repeatOffset_.x, p.y + repeatOffset_.y);
}

void GERBER_WRITER::WriteCoordinates(lPOINT p, bool forceBoth) {
    const lPOINT q{p.x + repeatOffset_.x, p.y + repeatOffset_.y};
    // The point is tested before any of it is written. The message gives p as stored, without the
    // repeat offset that the test includes.
    if (numbers_.TransformPoint(q.x, q.y) == kNoPoint) {
        throw QXT_EXCEPTION(kErrPointNotExportable, FormatString("%d,%d", p.x, p.y), "units",
                            numbers_.Description());
    }
    const bool both = forceBoth || forceBoth_ || (format_.outputFlags & kOutBothAxes) != 0;
    out_.OutputText(numbers_.FormatCoordinates(q.x, q.y, both));
    forceBoth_ = false;
}

void GERBER_WRITER::MoveTo(lPOINT p) {
    // SelectAperture and the start of the file leave lastD_ at 0, and then the move is written
    // even when the position already fits.
    if (Output(p) == numbers_.Last() && lastD_ != 0) {
        return;
    }
    WriteCoordinates(p, false);
    WriteCode(2);
}

void GERBER_WRITER::DrawTo(lPOINT p) {
    WriteGCodeBlock(1);
    WriteCoordinates(p, false);
    if (lastD_ != 1 || (format_.outputFlags & kOutDCodeEachBlock) != 0) {
        WriteCode(1);
    } else {
        Terminate();
    }
}

void GERBER_WRITER::WriteFlashAt(lPOINT p) {
    WriteCoordinates(p, format_.duplicatePads);
    switch (format_.flashStyle) {
    case kFlashD02D03:
        WriteCode(2);
        break;
    case kFlashD02G55D03:
        WriteCode(2);
        out_.OutputText(numbers_.FormatGCode(55, true));
        break;
    case kFlashD03Twice:
        WriteCode(3);
        break;
    case kFlashD03:
        break;
    }
    // All styles end in this D03; the cases above write only what comes before it, and the G55
    // carries no terminator of its own, giving "D02*G55D03*".
    WriteCode(3);
}

void GERBER_WRITER::SelectAperture(std::int32_t number) {
    if ((format_.outputFlags & kOutG54BeforeSelect) != 0) {
        out_.OutputText("G54");
    }
    out_.OutputFormat("D%d", number);
    Terminate();
    aperture_ = number;
    // With 0 here, the next move or draw states its own D-code instead of relying on one from
    // before the selection.
    lastD_ = 0;
    forceBoth_ = true;
}

void GERBER_WRITER::SelectSublayerPolarity(int layer, const SUBLAYER& sublayer, bool invert) {
    if (format_.dialect != kGerberExtended && format_.dialect != kGerberExtendedV2) {
        return;
    }
    const std::uint8_t state = LayerDesc(layer).cfg.state;
    // Three conditions each flip the outcome: sub-layer 2 is clear on a normal layer, dark on a
    // scratch layer, and clear again there when inverted for holes.
    bool clear = IsScratchLevel(sublayer);
    clear = clear != ((state & kLayerScratch) != 0);
    clear = clear != invert;
    const int wanted = clear ? 1 : 0;
    if (wanted == polarity_) {
        return;
    }
    polarity_ = wanted;
    out_.OutputNewLine();
    out_.OutputLine(clear ? "%LPC*%" : "%LPD*%");
    numbers_.ResetModal();
    arcModeWritten_ = false;
    forceBoth_ = true;
    // WriteCoordinates adds the repeat offset back, which makes this point 0,0. The move gives the
    // reader a known position after the modal state was reset.
    WriteCoordinates({-repeatOffset_.x, -repeatOffset_.y}, true);
    WriteCode(2);
}

void GERBER_WRITER::WriteArcMode() {
    if (arcModeWritten_ || (format_.outputFlags & kOutNoArcMode) != 0) {
        return;
    }
    WriteGCodeBlock((format_.coordinateFlags & kCoordFullCircle) != 0 ? 75 : 74);
    arcModeWritten_ = true;
}

void GERBER_WRITER::WriteArcBlock(lPOINT start, lPOINT end, lPOINT centre, bool counterClockwise,
                                  bool unsignedIJ) {
    WriteGCodeBlock(counterClockwise ? 3 : 2);
    const lPOINT from = Output(start);
    const lPOINT about = Output(centre);
    WriteCoordinates(end, false);
    std::int32_t i = about.x - from.x;
    std::int32_t j = about.y - from.y;
    if (unsignedIJ) {
        i = std::abs(i);
        j = std::abs(j);
    }
    out_.OutputText(numbers_.FormatAxisValue('I', i));
    out_.OutputText(numbers_.FormatAxisValue('J', j));
    if (lastD_ != 1 || (format_.outputFlags & kOutDCodeEachBlock) != 0) {
        WriteCode(1);
    } else {
        Terminate();
    }
}

void GERBER_WRITER::WriteInexactArc(const INEXACT_ARC& arc) {
    MoveTo(arc.start);
    const bool quadrantMode = (format_.coordinateFlags & kCoordFullCircle) == 0;
    WriteArcBlock(arc.start, arc.end, arc.centre, arc.counterClockwise, quadrantMode);
}

void GERBER_WRITER::WriteQuadrantPieces(const lARC& arc, bool counterClockwise) {
    for (const END_PTS& piece : QuadrantPieceEnds(arc, counterClockwise)) {
        // A true arc within one quadrant changes in both x and y. Equal x or y means a sliver with
        // no usable curve, so a line takes its place.
        if (piece.start.x == piece.end.x || piece.start.y == piece.end.y) {
            DrawTo(piece.end);
        } else {
            WriteArcBlock(piece.start, piece.end, arc.centre, counterClockwise, true);
        }
    }
}

void GERBER_WRITER::WriteArc(const lARC& arc, bool counterClockwise, bool inRegion) {
    // The stored arc runs clockwise between ends relative to its centre.
    lPOINT from = arc.centre + (counterClockwise ? arc.end : arc.start);
    lPOINT to = arc.centre + (counterClockwise ? arc.start : arc.end);
    const lPOINT a = Output(from);
    const lPOINT b = Output(to);
    // Measured between the rounded file coordinates: ends at 10,10 and 11,11 lie 1.41 apart, which
    // rounds to 1 and is written as a line.
    const double chord = std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
    const auto rounded = static_cast<std::int32_t>(std::lround(chord));
    const bool fullCircle = (arc.mask & kFullCircleMask) == kFullCircleMask || arc.start == arc.end;
    if (rounded == 1) {
        out_.OutputText(numbers_.FormatGCode(1, true));
        Terminate();
        MoveTo(from);
        DrawTo(to);
        return;
    }
    // Both ends fall on the same file coordinate. An arc with equal ends is a full circle in G75
    // mode, so a tiny arc must not be written as one; a clockwise one outside a region becomes a
    // flash instead.
    if (rounded == 0 && !fullCircle) {
        if (!counterClockwise && !inRegion) {
            WriteFlashAt(from);
        }
        return;
    }
    // An open arc whose far end is the current point is run backwards, which saves a move. Region
    // contours must keep their direction of travel. In quadrant mode the flipped sense alone is
    // enough, since QuadrantPieceEnds derives its ends from it.
    if (!inRegion && !fullCircle && b == numbers_.Last()) {
        std::swap(from, to);
        counterClockwise = !counterClockwise;
    } else {
        MoveTo(from);
    }
    if ((format_.coordinateFlags & kCoordFullCircle) != 0) {
        WriteArcBlock(from, to, arc.centre, counterClockwise, false);
        return;
    }
    WriteQuadrantPieces(arc, counterClockwise);
}

void GERBER_WRITER::WriteRegionPolygon(const lPOLY& poly) {
    // Two vertices can still enclose an area when an edge is an arc, so only polygons of straight
    // edges need three.
    if (poly.count < 3 && (poly.flags & PF_ARCS) == 0) {
        return;
    }
    if ((poly.flags & PF_ARCS) != 0) {
        // Stated ahead of G36 so that the mode code does not fall inside the region.
        WriteArcMode();
    }
    WriteGCodeBlock(36);
    WriteContour(poly);
    WriteGCodeBlock(37);
}

void GERBER_WRITER::WriteContour(const lPOLY& poly) {
    VERTEX_ITER it{0, &poly, -1};
    bool first = true;
    while (it.Step()) {
        const lPOLY_EDGE edge = it.Edge();
        if (first) {
            WriteCoordinates(edge.IsArc() ? edge.centre + edge.start : edge.start, true);
            WriteCode(2);
            first = false;
        }
        if (edge.IsArc()) {
            const bool ccw = (edge.flags & EF_CCW) != 0;
            // StoredClockwise puts the ends in clockwise order, and WriteArc swaps them back for
            // ccw, so the contour keeps its own direction.
            WriteArc(StoredClockwise(edge), ccw, true);
        } else if (Output(edge.end) != numbers_.Last()) {
            DrawTo(edge.end);
        }
    }
}

void GERBER_WRITER::WriteSublayerPolygons(int layer, const SUBLAYER& sublayer,
                                          const REGION* chain) {
    if (format_.dialect == kMdaAutoplot) {
        WriteMdaPolygons(chain);
        return;
    }
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        // Text blocks are entered here but step-and-repeat blocks are not; those bring their own
        // polygons through WriteBlockContents.
        if (r->kind == kTextBlock && r->contents != nullptr) {
            WriteSublayerPolygons(layer, sublayer, r->contents->chain);
        }
        if (r->kind != kRegionKind) {
            continue;
        }
        for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
            const auto& record = static_cast<const REGION_RECORD&>(*e);
            const lPOLYGROUP& group = record.group;
            if (group.polys == nullptr) {
                continue;
            }
            // The deletes returned here must be written after the object, or its attributes would
            // carry over to the next one.
            const X2Deletes deletes = WriteObjectAttributes(group.tag, record.props);
            const bool holes = group.polys->next != nullptr;
            if (!holes) {
                WriteRegionPolygon(*group.polys);
            } else if ((format_.outputFlags & kOutCutInHoles) == 0 && !IsScratchLevel(sublayer)) {
                // The first polygon is the outline, and the holes after it are painted over it in
                // the opposite polarity. A scratch sub-layer is excluded, because on a normal
                // layer its holes would come out dark instead of leaving what lies beneath.
                WriteRegionPolygon(*group.polys);
                SelectSublayerPolarity(layer, sublayer, true);
                for (const lPOLY* h = group.polys->next; h != nullptr; h = h->next) {
                    WriteRegionPolygon(*h);
                }
                SelectSublayerPolarity(layer, sublayer, false);
            } else {
                // The cutting works on a copy so that the board's own polygons stay as they are.
                // Ending the list after its first group limits it to this record.
                GroupListPtr pieces = CopyPolyGroupList(&group);
                pieces->next = nullptr;
                CutInHoles(pieces, HoleCutWidth());
                for (const lPOLYGROUP* g = pieces.get(); g != nullptr; g = g->next) {
                    if (g->polys != nullptr) {
                        WriteRegionPolygon(*g->polys);
                    }
                }
            }
            WriteAttributeDeletes(deletes);
        }
    }
}

void GERBER_WRITER::WriteFlashes(const REGION& region) {
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        const auto& flash = static_cast<const FLASH_RECORD&>(*e);
        const X2Deletes deletes = WriteObjectAttributes(flash.net, flash.props);
        WriteFlashAt(flash.point);
        WriteAttributeDeletes(deletes);
    }
}

void GERBER_WRITER::WriteStraightDraws(const REGION& region) {
    std::vector<END_PTS> draws;
    std::vector<std::int32_t> nets;
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        // Joins belong to arcs that WriteInexactArc writes as whole blocks, so they are not drawn
        // as lines too.
        if (arcJoins_.joins.contains(e)) {
            continue;
        }
        draws.push_back(static_cast<const STRAIGHT_RECORD&>(*e).segment);
        nets.push_back(static_cast<const STRAIGHT_RECORD&>(*e).net);
    }
    // previousEnd is where the last draw stopped, or kNoPoint when there is nothing to continue,
    // as at the start and after a flash.
    lPOINT previousEnd = kNoPoint;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        END_PTS d = draws[i];
        const END_PTS* next = i + 1 < draws.size() ? &draws[i + 1] : nullptr;
        const auto touchesNext = [&](lPOINT p) {
            return next != nullptr && (p == next->start || p == next->end);
        };
        if (d.start == d.end) {
            // A zero-length draw adds nothing where a neighbour already covers its point, so it is
            // flashed only when it touches neither. Of two equal dots in a row, the first is
            // dropped and the second flashed.
            if (d.start != previousEnd && !touchesNext(d.start)) {
                WriteNetAttribute(nets[i]);
                WriteFlashAt(d.start);
                previousEnd = kNoPoint;
            }
            continue;
        }
        // Turns the draw so that it continues the last one or ends where the next begins. After
        // 0,0 to 5,0, a draw from 9,0 to 5,0 is written from 5,0 to 9,0 and needs no move.
        if (d.end == previousEnd || (d.start != previousEnd && touchesNext(d.start))) {
            std::swap(d.start, d.end);
        }
        WriteNetAttribute(nets[i]);
        MoveTo(d.start);
        DrawTo(d.end);
        previousEnd = d.end;
    }
}

void GERBER_WRITER::WriteArcDraws(const REGION& region) {
    WriteArcMode();
    for (const ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        WriteNetAttribute(static_cast<const ARC_RECORD&>(*e).net);
        if (const auto inexact = arcJoins_.arcs.find(e); inexact != arcJoins_.arcs.end()) {
            WriteInexactArc(inexact->second);
        } else {
            WriteArc(static_cast<const ARC_RECORD&>(*e).arc, false, false);
        }
    }
}

void GERBER_WRITER::WriteRegionChain(int layer, const REGION* chain) {
    std::vector<const REGION*> regions;
    // Flattens text blocks so that their elements sort together with the rest. Step-and-repeat
    // regions are passed over, since WriteStepAndRepeatBlocks handles them later.
    const auto collect = [&](const auto& self, const REGION* head) -> void {
        for (const REGION* r = head; r != nullptr; r = r->next) {
            if (r->kind == kTextBlock && r->contents != nullptr) {
                self(self, r->contents->chain);
            } else if (r->kind == kFlash || r->kind == kStraight || r->kind == kArc) {
                regions.push_back(r);
            } else if (r->kind == kRoutingPath && r->records != nullptr) {
                AskRoutingPathWarning(layer, static_cast<const ROUTING_PATH_RECORD&>(*r->records));
            }
        }
    };
    collect(collect, chain);
    // Must be filled before the regions are written, because WriteStraightDraws and WriteArcDraws
    // look their elements up in it.
    arcJoins_ = FindArcJoins(chain, (format_.coordinateFlags & kCoordFullCircle) == 0);
    std::stable_sort(regions.begin(), regions.end(), [](const REGION* a, const REGION* b) {
        const std::int32_t na = DCodeNumber(*a);
        const std::int32_t nb = DCodeNumber(*b);
        return na != nb ? na < nb : CompareGroupKinds(a->kind, b->kind) < 0;
    });
    for (const REGION* r : regions) {
        if (r->kind != kFlash) {
            WriteElementRegion(*r);
        }
    }
    for (const REGION* r : regions) {
        if (r->kind == kFlash) {
            WriteElementRegion(*r);
        }
    }
    // Block contents written later are not part of this lookup, so their arcs go through WriteArc.
    arcJoins_ = {};
}

void GERBER_WRITER::WriteElementRegion(const REGION& region) {
    if (!IsElementKindShown(region.kind)) {
        return;
    }
    const DIX_DESC* record = ExportApertureOfRegion(region, format_.askedWarnings);
    if (record == nullptr) {
        return;
    }
    const auto number = static_cast<std::int32_t>(record->number);
    const DC_SHAPE& shape = record->shape;
    CheckApertureForExport(region, number, shape);
    if (region.kind == kFlash && WriteStrokedFlashes(region, number, shape)) {
        return;
    }
    // Readers draw nothing with an aperture that cannot draw, even when the
    // warning was answered to write it anyway.
    const bool extended =
        format_.dialect == kGerberExtended || format_.dialect == kGerberExtendedV2;
    if (region.kind != kFlash && extended && !IsApertureUsableForDraws(region.kind, shape)) {
        WriteSweptAreas(region);
        return;
    }
    // The selection waits until here because stroked flashes and swept areas have already
    // returned, and an unchanged aperture needs no new one.
    if (number != aperture_) {
        SelectAperture(number);
    }
    if (region.kind == kFlash) {
        WriteFlashes(region);
    } else if (region.kind == kStraight) {
        WriteStraightDraws(region);
    } else {
        WriteArcDraws(region);
    }
}

void GERBER_WRITER::WriteSweptAreas(const REGION& region) {
    // Each element becomes polygons written as filled regions, so the current aperture plays no
    // part. Holes are cut into the outline first, as only the first polygon of a group is written.
    for (ELEMENT_RECORD* e = region.records; e != nullptr; e = e->next) {
        GroupListPtr areas = ElementToPolyGroups({const_cast<REGION*>(&region), e});
        CutInHoles(areas, HoleCutWidth());
        WriteNetAttribute(region.kind == kStraight ? static_cast<const STRAIGHT_RECORD&>(*e).net
                                                   : static_cast<const ARC_RECORD&>(*e).net);
        for (const lPOLYGROUP* g = areas.get(); g != nullptr; g = g->next) {
            if (g->polys != nullptr) {
                WriteRegionPolygon(*g->polys);
            }
        }
    }
}

void GERBER_WRITER::WriteGerberLayers(const std::vector<int>& layers) {
    if (format_.fillDCode != 0) {
        const DC_SHAPE* shape = BoardDCodes().GetDCodeShape(format_.fillDCode);
        // A fill D-code always ends in the error; its shape only decides the reason given.
        const char* why =
            shape == nullptr || shape->VisibleKind() == kShapeEmpty
                ? "It is undefined"
                : (shape->VisibleKind() != kShapeRound ? "It is not round (C)"
                                                       : "Filling by drawing is not available");
        ThrowError("Cannot fill polygons with D%d. %s", format_.fillDCode, why);
    }
    numbers_.SetBothAxes((format_.outputFlags & kOutBothAxes) != 0);
    std::vector<int> sorted = layers;
    std::sort(sorted.begin(), sorted.end());
    for (int layer : sorted) {
        WriteGerberLayer(layer);
    }
}

void GERBER_WRITER::WriteGerberLayer(int layer) {
    const std::vector<const SUBLAYER*> sublayers = SublayerArray(layer);
    if (sublayers.empty()) {
        return;
    }
    if (!format_.quiet) {
        ProgressText("Writing to \"%s\" (%s) layer #%d", fileName_,
                     std::string(GerberDialectName(format_.dialect)), layer);
    }
    currentNet_.clear();
    if (IsComponentFileFunction(LayerDesc(layer).cfg.type)) {
        WriteGerberX2Components(layer);
        return;
    }
    // Each layer starts as if the reader's state were unknown: 255 matches no polarity, so in the
    // Extended dialects the first sub-layer states its own and moves to 0,0. aperture_ is not
    // reset, so a selection carries over from the layer before.
    arcModeWritten_ = false;
    polarity_ = 255;
    numbers_.ResetModal();
    numbers_.SetLast({0, 0});
    if (format_.dialect == kGerberExtendedV2) {
        // Stored in the shared export record but computed again for each V2 layer that gets this
        // far. It decides whether blocks go out as %SN or %SR.
        format_.nestedStepRepeat =
            std::any_of(sublayers.begin(), sublayers.end(),
                        [](const SUBLAYER* s) { return HasStepRepeat(s->chain, false); });
    }
    for (const SUBLAYER* sublayer : sublayers) {
        SelectSublayerPolarity(layer, *sublayer, false);
        if (IsElementKindShown(kRegionKind)) {
            WriteSublayerPolygons(layer, *sublayer, sublayer->chain);
        }
        WriteRegionChain(layer, sublayer->chain);
        WriteStepAndRepeatBlocks(layer, *sublayer, sublayer->chain);
    }
}

void GERBER_WRITER::WriteGerberEnd() {
    // Compared in file units, so a file that already rests at the origin gets no closing move.
    if ((format_.outputFlags & kOutNoFinalMove) == 0 && numbers_.Last() != Output({0, 0})) {
        WriteCoordinates({0, 0}, false);
        WriteCode(2);
    }
    out_.OutputText("M02");
    Terminate();
}

std::string_view GerberDialectName(GerberDialect dialect) {
    switch (dialect) {
    case kBasicGerber:
        return "Basic GERBER";
    case kGerberExtended:
        return "GERBER Extended";
    case kGerberExtendedV2:
        return "GERBER Extended V2";
    case kMdaAutoplot:
        return "MDA Autoplot";
    case kCutterCode:
        return "Cutter Code";
    }
    return {};
}

std::string EscapeGerberText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool escapeStart = c == '\\' && StartsUnicodeEscape(text.substr(i));
        if ((c == '*' || c == '%' || c == ',' || c == '\\') && !escapeStart) {
            out += FormatString("\\u%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace kv
