/*
 * Writes the MDA Autoplot header and the aperture comments that describe each D-code.
 * WriteMDAAutoplot runs in a fixed order: format and film parameters, the merge settings, marking
 * the D-codes the layers use, choosing the polygon D-codes, and last the aperture list. The used
 * mark kept in the D-code records links these steps, and factor_ scales each dimension written.
 * Shapes with no plain comment form are broken into primitives, each on its own G04 line.
 * WriteShapeFile uses the same path for a single shape.
 */
#include "io/gerber/write/mda_writer.hpp"

#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/little_endian.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/polygon/hole_cutting.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/gerber/write/include_file_copy.hpp"
#include "io/placement/reader_placement.hpp"
#include "io/text/text_channel.hpp"
#include "job/settings/cam_settings.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

// Mark bit in a D-code record. MarkUsedDCodes clears and sets it, and the later header steps read
// it, so nothing may clear it in between.
constexpr std::uint32_t kUsedInExport = 0x20;
// A stored sweep in radians as the comment's negative milli-arc-seconds.
constexpr double kRadiansToCommentSweep = -206264806.24709636;
// One degree is 3600 arc seconds of 1000 parts. A full circle gives 1296000000, which still fits
// 32 bits.
constexpr std::int32_t kCommentDegree = 3600000;

const char* const kPlotterAddressing[] = {"",     "HALF", "HALF", "QUARTER", "EIGHTH",
                                          "HALF", "HALF", "HALF", "HALF"};

// With a resolution factor of 1, an inch is 10000 units in an inch database and 25400 in a metric
// one; UnitsPerInch is the inverse, rounded.
double DatabaseToInch() {
    return (MetricDatabase() ? 1.0 / 2.54 : 1.0) / (ResolutionFactor() * 10000.0);
}

// Database units per inch: R x 10000, or R x 25400 in a metric database.
std::int32_t UnitsPerInch() {
    const double perInch = ResolutionFactor() * 10000.0 * (MetricDatabase() ? 2.54 : 1.0);
    return static_cast<std::int32_t>(std::lround(perInch));
}

// "=" before a name relative to the current folder.
const char* PathPrefix(const std::string& name) {
    // A leading slash of either sort or a drive letter's colon in second place makes a name
    // absolute.
    const bool absolute = (!name.empty() && (name[0] == '\\' || name[0] == '/')) ||
                          (name.size() > 1 && name[1] == ':');
    return absolute ? "" : "=";
}

std::string_view FileNamePart(std::string_view name) {
    return name.substr(static_cast<std::size_t>(ReverseFindOneOf(name, "\\/:") + 1));
}

bool IsUndefinedKind(std::uint8_t kind) {
    return kind == kShapeEmpty || kind >= kShapeUndefined;
}

// Blocks are followed into their contents, so a D-code used only inside a block is marked too. The
// polygons flag is only ever set, never cleared, which lets one flag gather the result over many
// chains.
void MarkChainDCodes(const REGION* chain, bool& polygons) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        if (IsBlockKind(r->kind)) {
            if (r->contents != nullptr) {
                MarkChainDCodes(r->contents->chain, polygons);
            }
        } else if (r->kind == kRegionKind) {
            polygons = true;
        } else {
            BoardDCodes().Record(r->dcode).marks |= kUsedInExport;
        }
    }
}

// An X or Y dimension: the shape's hole, or none.
bool HasHole(const DC_SHAPE& shape) {
    return shape.y != 0;
}

// Whole degrees, negative for a clockwise edge; a full circle is +360.
std::int32_t EdgeSweepDegrees(const lPOLY_EDGE& edge) {
    if (edge.start == edge.end) {
        return 360;
    }
    const bool ccw = (edge.flags & EF_CCW) != 0;
    // The arc type measures clockwise, so a counter-clockwise edge has its ends swapped first, and
    // the quadrant mask is rebuilt to match them. A quarter turn gives 90 counter-clockwise and
    // -90 clockwise.
    lARC stored = edge;
    if (ccw) {
        std::swap(stored.start, stored.end);
    }
    stored.ComputeQuadrantMask();
    const auto whole =
        static_cast<std::int32_t>(std::lround(stored.Sweep() * 180.0 / std::numbers::pi));
    return ccw ? whole : -whole;
}

} // namespace

std::uint8_t MdaOptions() {
    return CamSettings().Get(settings::kMdaOptions);
}

void SetMdaOptions(std::uint8_t options) {
    CamSettings().Set(settings::kMdaOptions, options);
}

void RecordMdaOptions() {
    FileService().RecordMacroStatementCode(kMacroExportMdaOptions, {});
}

// Packs the format into one word that WriteMDAAutoplot takes apart again: flags below bit 8,
// integer digits from bit 8, decimals from bit 16. A 2.4 format adds 0x040200 to the flags.
std::uint32_t MdaFormatWord(const GERBER_FORMAT& format) {
    const std::uint32_t flags =
        format.coordinateFlags & (kCoordLeadingZerosOmitted | kCoordAbsolute | kCoordMetric);
    return flags | std::uint32_t{format.integerDigits} << 8 |
           std::uint32_t{format.decimalDigits} << 16;
}

MDA_WRITER::MDA_WRITER(GERBER_WRITER& writer, TEXT_CHANNEL& channel, std::uint8_t options)
    : writer_(writer), out_(channel), options_(options) {}

// Ends a G04 comment block; 0 adds no closing character. lineEnd_ may be empty, and the blocks
// then run on without line breaks.
void MDA_WRITER::EndLine(char c) {
    if (c != 0) {
        out_.OutputChar(c);
    }
    out_.OutputText("%*");
    out_.OutputText(lineEnd_);
}

void MDA_WRITER::WriteParameter(const std::string& text) {
    out_.OutputText("G04%");
    out_.OutputText(text);
    EndLine(';');
}

void MDA_WRITER::WriteWord(const char* word) {
    out_.OutputText("G04%");
    out_.OutputText(word);
    EndLine('.');
}

// Sets the factor from database units to written ones. For mils at a resolution factor of 1 in an
// inch database it is 0.1, so 600 units become 60.
void MDA_WRITER::SetApertureSizeFactor(bool mils) {
    factor_ = MetricDatabase() ? 1.0 / 2.54 : 1.0;
    if (mils) {
        factor_ /= ResolutionFactor() * 10.0;
    }
}

// Sets factor_ and states the matching number of units per inch, so it must come before any
// aperture comment. Without mils, sizes go out as plain database units with a factor of 1.
void MDA_WRITER::WriteApertureUnits(bool mils) {
    std::int32_t units = 1000;
    if (mils) {
        SetApertureSizeFactor(true);
    } else {
        factor_ = 1.0;
        units = UnitsPerInch();
    }
    out_.OutputFormat("G04%%APR,%d", units);
    EndLine('.');
}

void MDA_WRITER::WriteShapeFile(std::int32_t number, const DC_SHAPE& shape) {
    lineEnd_ = "\r\n";
    WriteApertureUnits(false);
    WriteApertureComment(number, shape);
    WriteWord("EOP");
}

std::int32_t MDA_WRITER::Value(double databaseValue) const {
    return static_cast<std::int32_t>(std::lround(databaseValue * factor_));
}

// Keeps a small size from rounding away to 0: 4 units at a factor of 0.1 give 0.4, which is
// written as 1.
std::int32_t MDA_WRITER::AtLeastOne(double databaseValue) const {
    return std::max(1, Value(databaseValue));
}

std::string MDA_WRITER::Point(lPOINT p) const {
    return FormatString(",X%d,Y%d", Value(p.x), Value(p.y));
}

// Returns false once an error has been reported, and by then part of the header is already in the
// channel. The layer list is changed when merging takes the second layer out of it.
bool MDA_WRITER::WriteMDAAutoplot(std::vector<int>& layers, std::uint32_t formatWord,
                                  const MDA_JOB_PLACE& place) {
    dialectName_ = "MDA Autoplot";
    lineEnd_ = (options_ & kMdaCrLf) != 0 ? "\r\n" : "";
    SetApertureSizeFactor(false);
    out_.OutputText("*");
    out_.OutputText(lineEnd_);
    WriteWord("PAR");
    WriteParameter(FormatString("MODE=%s", (formatWord & kCoordAbsolute) != 0 ? "ABS" : "INC"));
    WriteParameter(FormatString(
        "ZERO=%s", (formatWord & kCoordLeadingZerosOmitted) != 0 ? "LEADING" : "TRAILING"));
    WriteParameter(
        FormatString("UNIT=%s", (formatWord & kCoordMetric) != 0 ? "MILLIMETERS" : "INCHES"));
    WriteParameter(FormatString("FORM=%d.%d", (formatWord >> 8) & 0xFF, (formatWord >> 16) & 0xFF));
    if ((options_ & kMdaCursorOffset) != 0) {
        // Offsets and film size are given in inches whatever the UNIT parameter says.
        WriteParameter(FormatString("XOFS=%.5f", place.cursor.x * DatabaseToInch()));
        WriteParameter(FormatString("YOFS=%.5f", place.cursor.y * DatabaseToInch()));
    }
    const std::uint8_t firstState = layers.empty() ? 0 : LayerDesc(layers.front()).cfg.state;
    const bool negative = (firstState & kLayerNegative) != 0;
    WriteParameter(FormatString("IMTP=%s", negative ? "NEG" : "POS"));
    if ((options_ & kMdaFilmSize) != 0) {
        const double toInch = DatabaseToInch();
        WriteParameter(FormatString(
            "FSZE=%d,%d",
            static_cast<int>(std::lround((place.frame.maxx - place.frame.minx) * toInch)),
            static_cast<int>(std::lround((place.frame.maxy - place.frame.miny) * toInch))));
    }
    // The resolution indexes the addressing table, so a value outside it, or 0, writes no ADRS
    // parameter.
    if (place.plotterResolution > 0 &&
        place.plotterResolution < static_cast<int>(std::size(kPlotterAddressing))) {
        WriteParameter(FormatString("ADRS=%s", kPlotterAddressing[place.plotterResolution]));
    }
    // Merging has to come before the marking of D-codes: it removes the second layer from the
    // list, and that layer's apertures must not count as used here.
    if ((options_ & kMdaMergePaintScratch) != 0 &&
        !WriteMergeParameters(layers, place.nextFileName)) {
        return false;
    }
    const bool polygons = MarkUsedDCodes(layers);
    if (!WritePolygonDCodes(polygons)) {
        return false;
    }
    // The body of the file draws its polygons with the numbers just announced, so the writer gets
    // them here.
    writer_.SetMdaHeaderState(negative, exterior_, interior_);
    CopyIncludeFile(out_, kMdaHeaderAddition);
    WriteWord("EOP");
    WriteApertureUnits((options_ & kMdaApertureMils) != 0);
    ForEachUsedDCode([this](std::int32_t number, const DC_SHAPE& shape) {
        WriteApertureComment(number, shape);
    });
    WriteWord("EOA");
    return true;
}

// The second layer is left to a file of its own, and NEXT names that file. With fewer than two
// layers only the MRGE parameter is written.
bool MDA_WRITER::WriteMergeParameters(std::vector<int>& layers, const std::string& nextFileName) {
    dialectName_ += " Merged";
    const bool scratch =
        !layers.empty() && (LayerDesc(layers.front()).cfg.state & kLayerScratch) != 0;
    WriteParameter(FormatString("MRGE=%s", scratch ? "SCRATCH" : "PAINT"));
    if (layers.size() < 2) {
        return true;
    }
    const int first = layers[0];
    const int second = layers[1];
    layers.erase(layers.begin() + 1);
    const std::string& name = nextFileName.empty() ? LayerDesc(second).name : nextFileName;
    // Only the last part of the names is compared, without regard to case, so the same file name
    // in two folders is refused as well.
    if (EqualNoCase(FileNamePart(name), FileNamePart(LayerDesc(first).name))) {
        ReportError(kErrSameMdaFileName, second, first);
        return false;
    }
    WriteParameter(FormatString("NEXT=%s\"%s\"", PathPrefix(name), name));
    WriteParameter("NFLG=MERGE");
    return true;
}

bool MDA_WRITER::MarkUsedDCodes(const std::vector<int>& layers) {
    // Marks from an earlier export are cleared first, or their D-codes would be listed again.
    BoardDCodes().ClearDCodeFlagBits(kUsedInExport);
    bool polygons = false;
    for (int layer : layers) {
        for (std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            // Selected items count only while their bank is shown; the unselected bank always
            // counts.
            if (bank == kSelectedBank && !IsBankShown(bank)) {
                continue;
            }
            for (const SUBLAYER* s =
                     Board().banks[bank].entries[static_cast<std::size_t>(layer)].first;
                 s != nullptr; s = s->next) {
                MarkChainDCodes(s->chain, polygons);
            }
        }
    }
    return polygons;
}

// Lists the used subfigures and settles the exterior and interior polygon D-codes. Unused polygon
// records are preferred, and new numbers are sought only when the layers hold polygons. Both
// numbers stay 0 if none is found or needed.
bool MDA_WRITER::WritePolygonDCodes(bool polygonsPresent) {
    exterior_ = 0;
    interior_ = 0;
    DCODE_TABLE& table = BoardDCodes();
    std::vector<const DIX_DESC*> unusedPolygons;
    for (const DCODE_INDEX_ENTRY& entry :
         table.Index().first(static_cast<std::size_t>(table.Count()))) {
        const DIX_DESC& record = table.Record(entry.record);
        const bool used = (record.marks & kUsedInExport) != 0;
        if (!used && record.shape.kind == kShapePolygon) {
            unusedPolygons.push_back(&record);
        }
        const CUSTOM_SHAPE_DATA* subfigure = GetSubfigureData(record.shape);
        if (used && subfigure != nullptr) {
            WriteParameter(FormatString("SUBF=%s%d,%d,\"%s\"", PathPrefix(subfigure->name),
                                        entry.number, subfigure->subfile, subfigure->name));
        }
    }
    // The walk runs backwards, so when several records fit, the one nearest the front of the index
    // is written last and is the one kept.
    for (auto it = unusedPolygons.rbegin(); it != unusedPolygons.rend(); ++it) {
        const auto number = static_cast<std::int32_t>((*it)->number);
        if ((*it)->shape.y == 1) {
            WriteParameter(FormatString("POEX=%d", number));
            exterior_ = number;
        } else if ((*it)->shape.y == 2) {
            WriteParameter(FormatString("POIN=%d", number));
            interior_ = number;
        }
    }
    if (!polygonsPresent) {
        return true;
    }
    if (exterior_ == 0) {
        exterior_ = table.FirstFreeOrUnusedDCodeNumber(10);
        if (exterior_ == 0) {
            ReportError(kErrTooManyDCodes);
            return false;
        }
        WriteParameter(FormatString("POEX=%d", exterior_));
    }
    if (interior_ == 0) {
        // Asking from one past the exterior number keeps the two apart; 0 means no number is left.
        interior_ = table.FirstFreeOrUnusedDCodeNumber(exterior_ + 1);
        if (interior_ == 0) {
            ReportError(kErrTooManyDCodes);
            return false;
        }
        WriteParameter(FormatString("POIN=%d", interior_));
    }
    return true;
}

// Depends on the marks set by MarkUsedDCodes. A used D-code with an undefined shape stops the
// export, because it has no comment that could describe it.
void MDA_WRITER::ForEachUsedDCode(const std::function<void(std::int32_t, const DC_SHAPE&)>& fn) {
    DCODE_TABLE& table = BoardDCodes();
    for (const DCODE_INDEX_ENTRY& entry :
         table.Index().first(static_cast<std::size_t>(table.Count()))) {
        const DIX_DESC& record = table.Record(entry.record);
        if ((record.marks & kUsedInExport) == 0) {
            continue;
        }
        if (IsUndefinedKind(record.shape.kind)) {
            throw QXT_EXCEPTION(kErrUndefinedShape, entry.number);
        }
        fn(entry.number, record.shape);
    }
}

void MDA_WRITER::WriteApertureComment(std::int32_t number, const DC_SHAPE& original) {
    // Works on a copy, since the shape may be replaced below while the table's record has to stay
    // as it is.
    DC_SHAPE shape(original);
    // A defined shape with no X size is listed as a round aperture of size 0 without a hole.
    if (shape.kind != kShapeBlank && shape.kind != kShapePolygon && !IsUndefinedKind(shape.kind) &&
        shape.x == 0) {
        shape.kind = kShapeRound;
        shape.y = 0;
    }
    // A subfigure is listed by SUBF in the header instead.
    if (shape.kind == kShapeBlank || shape.kind == kShapePolygon ||
        GetSubfigureData(shape) != nullptr) {
        return;
    }
    if (shape.kind == kShapeCross) {
        // A cross is listed as the round aperture that strokes it, whose D-code number is in
        // shape.y. The stroke has to exist, be round and be narrower than the cross.
        const DC_SHAPE* stroke = BoardDCodes().GetDCodeShape(shape.y);
        if (stroke == nullptr || stroke->kind != kShapeRound || shape.x <= stroke->x) {
            throw QXT_EXCEPTION(kErrBadCrossShape);
        }
        // The number is read first because the next line overwrites the shape that holds it.
        number = shape.y;
        shape = *stroke;
    }
    out_.OutputFormat("G04%%A%03d:", number);
    // The plain forms below carry no angle, so a rotated shape goes out as primitives.
    if (shape.rotation != 0) {
        WriteShapePrimitives(shape);
        EndLine('.');
        return;
    }
    switch (shape.kind) {
    case kShapeRound:
        out_.OutputFormat("CIR,%d", Value(shape.x));
        if (HasHole(shape)) {
            out_.OutputFormat(";-CIR,%d", AtLeastOne(shape.y));
        }
        break;
    case kShapeRect:
        out_.OutputFormat("REC,%d,%d", Value(shape.x), Value(shape.y));
        break;
    case kShapeObround: {
        const std::int32_t x = Value(shape.x);
        const std::int32_t y = Value(shape.y);
        // An obround is a round-ended line as wide as its shorter side. For 100 by 60, d is 40 and
        // the line runs from X-20 to X20; an odd d of 41 runs from -20 to 21, so the full length
        // is kept.
        const std::int32_t d = std::abs(x - y);
        const std::int32_t h = d / 2;
        out_.OutputFormat("REL,%d", std::min(x, y));
        out_.OutputText(x >= y ? FormatString(",X%d,Y0,X%d,Y0", -h, d - h)
                               : FormatString(",X0,Y%d,X0,Y%d", -h, d - h));
        break;
    }
    case kShapeObroundX:
        out_.OutputFormat("CIR,%d", std::min(Value(shape.x), Value(shape.y)));
        break;
    case kShapeDiamond:
        if (HasHole(shape)) {
            WriteShapePrimitives(shape);
        } else {
            out_.OutputFormat("DIA,%d", AtLeastOne(shape.x));
        }
        break;
    case kShapeTool:
        out_.OutputFormat("CIR,%d", AtLeastOne(shape.x));
        break;
    case kShapeThermal:
    case kShapeTarget:
    case kShapeCustom:
    case kShapeOctagon:
    case kShapeRoundRect:
    case kShapeBullet:
        WriteShapePrimitives(shape);
        break;
    default:
        out_.OutputFormat("SQR,%d", AtLeastOne(shape.x));
        if (HasHole(shape)) {
            out_.OutputFormat(";-CIR,%d", AtLeastOne(shape.y));
        }
        break;
    }
    EndLine('.');
}

void MDA_WRITER::WriteShapePrimitives(const DC_SHAPE& shape) {
    const DC_SHAPE turned = ShapeTurnedToPrimitives(shape);
    const SHAPE_PRIMITIVES primitives = GetShapeAsPrimitives(turned);
    if (primitives.list == nullptr) {
        return;
    }
    std::vector<std::span<const std::uint8_t>> records;
    ForEachPrimitive(ViewOf(*primitives.list), [&records](std::span<const std::uint8_t> p) {
        // Gaps are filtered out before the loop below, so the last primitive actually written is
        // the one that gets no semicolon.
        if (p[1] != kPrimGap) {
            records.push_back(p);
        }
        return true;
    });
    for (std::size_t i = 0; i < records.size(); ++i) {
        WritePrimitiveComment(records[i], i + 1 == records.size());
    }
}

void MDA_WRITER::WritePrimitiveComment(std::span<const std::uint8_t> p, bool last) {
    // Closes the line before this one, the aperture's opening line included, so each primitive
    // starts a new G04 comment. The line of the last primitive is closed by WriteApertureComment.
    EndLine(0);
    out_.OutputText("G04%");
    // A minus sign marks a primitive that is taken away from the shape.
    if (p[0] == kPrimScratch) {
        out_.OutputChar('-');
    }
    switch (p[1]) {
    case kPrimCircle: {
        out_.OutputFormat("CIR,%d", AtLeastOne(PrimitiveWord(p, 4)));
        const lPOINT centre = PrimitivePoint(p, 8);
        if (centre != lPOINT{0, 0}) {
            out_.OutputText(Point(centre));
        }
        break;
    }
    case kPrimRect: {
        out_.OutputFormat("REC,%d,%d", Value(PrimitiveWord(p, 4)), Value(PrimitiveWord(p, 8)));
        const lPOINT centre = PrimitivePoint(p, 12);
        if (centre != lPOINT{0, 0}) {
            out_.OutputText(Point(centre));
        }
        break;
    }
    case kPrimFlatLine:
    case kPrimRoundLine:
        out_.OutputFormat("%s,%d", p[1] == kPrimFlatLine ? "LNE" : "REL",
                          AtLeastOne(PrimitiveWord(p, 4)));
        out_.OutputText(Point(PrimitivePoint(p, 8)));
        out_.OutputText(Point(PrimitivePoint(p, 16)));
        break;
    case kPrimRing: {
        const std::int32_t outer = PrimitiveWord(p, 4);
        const std::int32_t inner = PrimitiveWord(p, 8);
        const lPOINT centre = PrimitivePoint(p, 12);
        // The ring holds two diameters and is written as a stroke along its middle. With 100
        // outside and 60 inside, the width is 20 and the path's radius is (100 + 60) / 4 = 40.
        out_.OutputFormat("ARC,%d", AtLeastOne((outer - inner) / 2));
        out_.OutputText(Point(centre));
        out_.OutputText(Point({centre.x + (outer + inner) / 4, centre.y}));
        break;
    }
    case kPrimPolygon:
    case kPrimPolygonAlt: {
        // The corner count is in bytes 2 and 3, and the corners follow from byte 4 at 8 bytes
        // each, so corner 2 starts at byte 20. Every corner after the first is put on a new STR
        // line.
        const std::uint16_t n = LoadLe16(p.data() + 2);
        out_.OutputText("POL");
        for (std::uint16_t i = 0; i < n; ++i) {
            if (i > 0) {
                out_.OutputChar(',');
                EndLine(0);
                out_.OutputText("G04%STR");
            }
            out_.OutputText(Point(PrimitivePoint(p, 4 + 8 * static_cast<std::size_t>(i))));
        }
        break;
    }
    case kPrimArcLine:
    case kPrimArcLineAlt: {
        lARC arc{PrimitivePoint(p, 8), PrimitivePoint(p, 16), PrimitivePoint(p, 24),
                 PrimitiveWord(p, 32), p[36]};
        out_.OutputFormat("%s,%d", p[1] == kPrimArcLine ? "ARC" : "REA",
                          AtLeastOne(PrimitiveWord(p, 4)));
        const bool full = (arc.mask & kFullCircleMask) == kFullCircleMask || arc.start == arc.end;
        // A full circle is written without a sweep. Otherwise the sweep stands in for the end
        // point, which is not written: a quarter turn becomes -324000000.
        if (!full) {
            out_.OutputFormat(",%d",
                              static_cast<int>(std::lround(arc.Sweep() * kRadiansToCommentSweep)));
        }
        out_.OutputText(Point(arc.centre));
        out_.OutputText(Point(arc.centre + arc.start));
        break;
    }
    case kPrimPolyList:
        WritePolygonListComment(p);
        break;
    default:
        break;
    }
    if (!last) {
        out_.OutputChar(';');
    }
}

void MDA_WRITER::WritePolygonListComment(std::span<const std::uint8_t> primitive) {
    GroupListPtr list = PrimitiveToPolyGroup(primitive);
    if (list == nullptr) {
        return;
    }
    // 0.01 mil.
    const double cutWidth = (MetricDatabase() ? 0.254 : 0.1) * ResolutionFactor();
    // A polygon comment holds one contour, so holes are first joined to their outline by narrow
    // cuts. At a resolution factor of 1 in an inch database the width of 0.1 unit rounds to 0 and
    // is raised to 1.
    CutInHoles(list, std::max(1, static_cast<std::int32_t>(std::lround(cutWidth))));
    bool first = true;
    for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        for (const lPOLY* poly = g->polys; poly != nullptr; poly = poly->next) {
            // The separator goes before every polygon but the first; what follows the last one is
            // left to WritePrimitiveComment.
            if (!first) {
                out_.OutputChar(';');
                EndLine(0);
                out_.OutputText("G04%");
            }
            first = false;
            WritePolygonComment(*poly);
        }
    }
}

void MDA_WRITER::WritePolygonComment(const lPOLY& poly) {
    VERTEX_ITER it{0, &poly, -1};
    int edges = 0;
    while (it.Step()) {
        const lPOLY_EDGE edge = it.Edge();
        // Arc edges keep their ends relative to the centre.
        const lPOINT base = edge.IsArc() ? edge.centre : lPOINT{0, 0};
        if (edges == 0) {
            out_.OutputText("POL" + Point(base + edge.start));
        }
        // The start point stands alone on the POL line, and each line after it takes up to six
        // edges, so new lines begin at edges 0, 6, 12 and so on.
        if (edges % 6 == 0) {
            EndLine(0);
            out_.OutputText("G04%");
        }
        out_.OutputText(", ");
        if (edge.IsArc()) {
            // An arc gives its signed sweep and its centre, with no end point: a clockwise quarter
            // turn is written as -324000000.
            out_.OutputFormat("CUR,%d", EdgeSweepDegrees(edge) * kCommentDegree);
            out_.OutputText(Point(edge.centre));
        } else {
            out_.OutputText("STR" + Point(edge.end));
        }
        ++edges;
    }
}

} // namespace kv
