#pragma once

#include "board/elements/element_properties.hpp"
#include "board/job.hpp"
#include "camcommon/output_format.hpp"
#include "io/gerber/write/arc_joins.hpp"
#include "io/gerber/write/gerber_x2_writer.hpp"
#include "io/placement/reader_placement.hpp"
#include "io/text/character_codes.hpp"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

class TEXT_CHANNEL;
struct SUBLAYER;
struct REGION;
struct ROUTING_PATH_RECORD;
struct lARC;
struct lPOLY;
struct lPOLY_EDGE;
struct DC_SHAPE;
struct END_PTS;
namespace QXT {
struct ComponentInfo;
}

enum GerberDialect : std::int32_t {
    kBasicGerber = 0,
    kGerberExtended = 1,
    kGerberExtendedV2 = 2,
    kMdaAutoplot = 3,
    kCutterCode = 5,
};

// Output flag bits of GERBER_FORMAT.
enum GerberOutputFlag : std::uint8_t {
    kOutBothAxes = 0x01,
    kOutDCodeEachBlock = 0x02,
    kOutNewLinePerBlock = 0x04,
    kOutG54BeforeSelect = 0x08,
    kOutTwoDigitCodes = 0x10,
    kOutCutInHoles = 0x20,
    kOutNoArcMode = 0x40,
    kOutNoFinalMove = 0x80,
};

// The codes written after a flash's coordinates.
enum GerberFlashStyle : std::int8_t {
    kFlashD03 = 0,       // "D03*"
    kFlashD02D03 = 1,    // "D02*D03*"
    kFlashD02G55D03 = 2, // "D02*G55D03*"
    kFlashD03Twice = 3,  // "D03*D03*"
};

// The Gerber export record of one export run, filled by its caller.
struct GERBER_FORMAT {
    std::uint8_t outputFlags = kOutNewLinePerBlock | kOutTwoDigitCodes | kOutCutInHoles;
    bool duplicatePads = false;
    GerberFlashStyle flashStyle = kFlashD03;
    // Step-and-repeat blocks as %SR blocks rather than each copy written out.
    bool stepRepeatCodes = false;
    // Set per layer in V2 when a block holds another: blocks become %SN blocks.
    bool nestedStepRepeat = false;
    std::int32_t fillDCode = 0;
    std::uint8_t coordinateFlags = kCoordLeadingZerosOmitted | kCoordAbsolute | kCoordFullCircle;
    std::uint8_t integerDigits = 2;
    std::uint8_t decimalDigits = 5;
    // Aperture size warnings 57 and 48 (Extended dialects), with their limits
    // in database units.
    bool warnSmaller = false;
    bool warnLarger = false;
    std::int32_t smallestAperture = 0;
    std::int32_t largestAperture = 400000;
    // Thermals of four spokes as macro primitive 7.
    bool thermalPrimitive = false;
    // Rotated and complex apertures always through their primitives.
    bool shapesAsOutline = false;
    bool timeStamp = false;
    bool layerName = true;
    bool onePerFile = true;
    // Set by automation callers: the layers are written without progress text.
    bool quiet = false;
    GerberDialect dialect = kGerberExtended;
    CharacterCoding coding = kCodingAscii;
    // The writer warnings already asked in this run.
    std::set<int> askedWarnings;
};

// Writes one Gerber file from the job, which is current while the writer
// lives: a writer per file, over the run's export record and the file's text
// channel. Errors throw
// QXT_EXCEPTION (or the export's abort); the caller's EXPORT_FILE then leaves
// no partial output.
class GERBER_WRITER {
public:
    GERBER_WRITER(Job& job, GERBER_FORMAT& format, TEXT_CHANNEL& channel);

    // Error 190 for EIA in both Extended dialects, a like refusal of EBCDIC in
    // V2; false when refused, before anything is written.
    bool CheckCharacterCoding() const;
    // The header, format statements and aperture list of the layers (the
    // first one gives name and polarity).
    void WriteGerberHeader(const std::vector<int>& layers);
    void WriteFormatStatements();
    void WriteApertureList(const std::vector<int>& layers);
    // The body of each layer, in ascending order; refuses a fill D-code.
    void WriteGerberLayers(const std::vector<int>& layers);
    void WriteGerberLayer(int layer);
    void WriteGerberEnd();

    OUTPUT_FORMAT& Formatter() { return numbers_; }
    // What the MDA header decided: the file polarity and the D-codes that
    // select polygon outlines and holes.
    void SetMdaHeaderState(bool negative, std::int32_t exterior, std::int32_t interior);
    // The file name the progress text names.
    void SetFileName(std::string name) { fileName_ = std::move(name); }

private:
    void SetGerberCodeStyle();
    void Terminate();
    void WriteCode(int d);
    void WriteGCodeBlock(int g);
    void SelectAperture(std::int32_t number);
    void SelectSublayerPolarity(int layer, const SUBLAYER& sublayer, bool invert);
    void WriteCoordinates(lPOINT p, bool forceBoth);
    void MoveTo(lPOINT p);
    void DrawTo(lPOINT p);
    void WriteFlashAt(lPOINT p);
    void WriteArcMode();
    // The stored clockwise arc (ends relative to its centre), written in the
    // given sense.
    void WriteArc(const lARC& arc, bool counterClockwise, bool inRegion);
    void WriteQuadrantPieces(const lARC& arc, bool counterClockwise);
    void WriteArcBlock(lPOINT start, lPOINT end, lPOINT centre, bool counterClockwise,
                       bool unsignedIJ);
    // An arc whose ends lie off one circle, as one block.
    void WriteInexactArc(const INEXACT_ARC& arc);
    void WriteRegionChain(int layer, const REGION* chain);
    // Selects the REGION's aperture when it changes and writes its flashes,
    // draws or arcs; a blanked aperture is skipped after warning 24.
    void WriteElementRegion(const REGION& region);
    // The step-and-repeat blocks of a sub-layer's chain (and of its text
    // blocks), expanded or as %SR blocks.
    void WriteStepAndRepeatBlocks(int layer, const SUBLAYER& sublayer, const REGION* chain);
    void WriteStepAndRepeatBlock(int layer, const SUBLAYER& sublayer, const REGION& block,
                                 int depth);
    void WriteBlockContents(int layer, const SUBLAYER& sublayer, const REGION* chain, int depth);
    void WriteBlockElements(int layer, const SUBLAYER& sublayer, const REGION* chain, int depth);
    void RestateBlockPolarity(int layer, const SUBLAYER& sublayer);
    // A length in the file's unit.
    double FileUnits(std::int32_t databaseLength) const;
    void WriteSublayerPolygons(int layer, const SUBLAYER& sublayer, const REGION* chain);
    void WriteRegionPolygon(const lPOLY& poly);
    // D02 to the first vertex, then D01 lines and arcs along the edges.
    void WriteContour(const lPOLY& poly);
    void WriteMdaPolygons(const REGION* chain);
    void WriteMdaPolygonBlock(const lPOLY& poly, std::int32_t dcode);
    void WriteFlashes(const REGION& region);
    void WriteStraightDraws(const REGION& region);
    void WriteArcDraws(const REGION& region);
    void WriteApertureDefinition(std::int32_t number);
    // A per-D-code macro of the shape's primitives.
    void WriteOutlineMacro(std::int32_t number, const DC_SHAPE& shape);
    std::string Length(double databaseLength) const;
    void AskWarningOrAbort(int code, std::int32_t dcode);
    // Warning 44 with the layer and the path's start point.
    void AskRoutingPathWarning(int layer, const ROUTING_PATH_RECORD& path);
    lPOINT Output(lPOINT p) const;

    // X2 attributes and component layers (gerber_x2_writer.cpp); the
    // attribute writers do nothing outside GERBER Extended V2.
    void WriteX2Header(const std::vector<int>& layers);
    void WriteX2Attribute(const std::string& text);
    void WriteNetAttribute(std::int32_t netWord);
    // Pin or component attributes, then the net; returns the deletes that
    // WriteAttributeDeletes writes after the object.
    X2Deletes WriteObjectAttributes(std::int32_t netWord, const EL_PROP_LIST& props);
    void WriteAttributeDeletes(X2Deletes deletes);
    void WriteGerberX2Components(int layer);
    void WriteX2Component(const QXT::ComponentInfo& component);
    void WriteComponentOutline(const lPOLY& outline);
    lPOINT ComponentPoint(lPOINT p) const;

    CurrentJobScope current_;
    GERBER_FORMAT& format_;
    TEXT_CHANNEL& out_;
    OUTPUT_FORMAT numbers_;
    std::string terminator_;
    int lastD_ = 0;
    std::int32_t aperture_ = -1;
    bool forceBoth_ = false;
    int polarity_ = 255;
    bool arcModeWritten_ = false;
    bool filePolarityNegative_ = false;
    lPOINT repeatOffset_{0, 0};
    double apertureFactor_ = 1.0;
    std::int32_t mdaExterior_ = 0;
    std::int32_t mdaInterior_ = 0;
    // The chain's arcs read with joins, written as the file gave them.
    ARC_JOINS arcJoins_;

    // The aperture section and the apertures that flash as strokes
    // (gerber_aperture_writer.cpp).
    void WriteFixedMacros(const std::set<std::int32_t>& used);
    // False, nothing written, for a damaged primitive list.
    bool WriteShapeMacroBody(const DC_SHAPE& shape);
    void WriteMacroBodyLines(const std::vector<std::string>& lines);
    void WriteListMacro(std::int32_t number, const std::vector<std::string>& lines);
    // False when the custom shape is not a regular polygon.
    bool WriteRegularPolygonAperture(const std::string& prefix, const DC_SHAPE& shape);
    // Warnings 31, 57 and 48 for the aperture of a REGION about to be written.
    void CheckApertureForExport(const REGION& region, std::int32_t number, const DC_SHAPE& shape);
    // Flashes of drawn obrounds and drawn crosses as strokes; false for other
    // apertures, which flash.
    bool WriteStrokedFlashes(const REGION& region, std::int32_t number, const DC_SHAPE& shape);
    // Each draw of the REGION as the area it sweeps, in regions.
    void WriteSweptAreas(const REGION& region);
    // The factor from database lengths to the file unit of aperture sizes.
    void SetApertureFactor();
    friend bool WriteShapeMacroBodyStandalone(TEXT_CHANNEL& channel, const DC_SHAPE& shape);
    std::string currentNet_;
    X2_NET_TEXT netText_;
    std::string fileName_;
};

// "Basic GERBER", "GERBER Extended", ...: the names the progress text shows.
std::string_view GerberDialectName(GerberDialect dialect);
// The safe file name of a layer name's file-name part: no folder separators,
// no "..", no control characters; "layer<N>" when nothing is left.
std::string SafeLayerFileName(const std::string& layerName, int layer);
// The stored clockwise arc of a polygon's arc edge (ends relative to the
// centre, in travel order).
lARC StoredClockwise(const lPOLY_EDGE& edge);
// The absolute ends of the arc's quadrant pieces in the order of travel: the
// stored clockwise arc, or run backwards.
std::vector<END_PTS> QuadrantPieceEnds(const lARC& arc, bool counterClockwise);
// "*", "%", "," and "\\" as \\uXXXX, except a "\\" that starts such an escape.
std::string EscapeGerberText(std::string_view text);

} // namespace kv
