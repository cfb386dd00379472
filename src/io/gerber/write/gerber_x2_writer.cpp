/*
 * Builds the Gerber X2 parts of an export: file attributes, object attributes and the flashes and
 * outlines of component layers. WriteX2Header writes the file attributes, whose function comes
 * from FileFunctionOfLayer, then the format statements and the aperture list. Around a drawn
 * object, WriteObjectAttributes goes before it and returns the deletes that WriteAttributeDeletes
 * takes after it, while the net stays in force from object to object through currentNet_.
 * WriteGerberX2Components walks a layer's component records and asks the installed
 * X2ComponentSource to describe each one, so the source must be set before the export runs.
 */
#include "io/gerber/write/gerber_x2_writer.hpp"

#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/gerber/read/file_function.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/gerber/write/x2_copper_stack.hpp"
#include "io/text/text_channel.hpp"
#include "platform/platform.hpp"

#include <cstdlib>
#include <ctime>

namespace kv {

namespace {

// Layer types of the file-function table.
constexpr int kSignalType = 0;
constexpr int kDrillType = 2;
constexpr int kCopperUpperType = 5;
constexpr int kCopperLowerType = 6;
constexpr int kSilkscreenUpperType = 7;
constexpr int kSilkscreenLowerType = 8;
constexpr int kSoldermaskUpperType = 9;
constexpr int kSoldermaskLowerType = 10;
constexpr int kSolderpasteUpperType = 11;
constexpr int kSolderpasteLowerType = 12;
constexpr int kOtherType = 33;
constexpr int kNoFillType = 35;
constexpr int kPlatedThroughType = 135;
constexpr int kNonPlatedThroughType = 136;
constexpr int kBlindViaType = 137;
constexpr int kBuriedViaType = 138;
constexpr int kRoutPlatedEdgeType = 140;
constexpr int kRoutPlatedInnerType = 142;
constexpr int kScoringType = 145;
constexpr int kComponentUpperType = 148;
constexpr int kComponentLowerType = 149;

X2ComponentSource gDefaultComponentSource;
// Points at the built-in source or at one installed from outside. It is not owned, so an installed
// source has to outlive its use or be replaced first.
X2ComponentSource* gComponentSource = &gDefaultComponentSource;

// Any type other than upperType counts as the bottom, so callers pass only the two types of one
// upper and lower pair.
const char* Side(int type, int upperType) {
    return type == upperType ? "Top" : "Bot";
}

// The span comes from the layer's name, not from the stack. A blind via layer whose name parses to
// 1 and 2 gives "Plated,1,2,Blind"; a reversed span gives an empty string, and the header then
// leaves the attribute out.
std::string ViaFileFunction(const LYDESC& desc) {
    const int type = desc.cfg.type;
    const DrillSpan span = ParseDrillSpanName(desc.name, type);
    if (span.from > span.to) {
        return {};
    }
    const char* kind =
        type == kBlindViaType ? "Blind" : (type == kBuriedViaType ? "Buried" : "PTH");
    return FormatString("Plated,%d,%d,%s", span.from, span.to, kind);
}

// Drill and rout layers of no span go through every copper layer; a board of
// no copper has no stack to span.
std::string ThroughFileFunction(int type, int copperLayers) {
    if (copperLayers == 0) {
        return {};
    }
    if (type == kDrillType || type == kPlatedThroughType) {
        return FormatString("Plated,1,%d,PTH", copperLayers);
    }
    if (type == kNonPlatedThroughType) {
        return FormatString("NonPlated,1,%d,NPTH", copperLayers);
    }
    // Plain drill types have been answered above, so what passes here is a rout layer. On a
    // four-layer board a plated edge rout gives "Plated,1,4,PTH,Rout".
    if (!IsRoutLayerType(type)) {
        return {};
    }
    // A rout of no stated plating cuts outlines and openings, unplated.
    const bool plated = type == kRoutPlatedEdgeType || type == kRoutPlatedInnerType;
    return FormatString(plated ? "Plated,1,%d,PTH,Rout" : "NonPlated,1,%d,NPTH,Rout", copperLayers);
}

// X2 numbers copper layers by their place in the stack, which a fab reads;
// a layer outside the stack (holding nothing) gets no function.
std::string CopperFileFunction(int position, const char* where) {
    return position == 0 ? std::string() : FormatString("Copper,L%d,%s", position, where);
}

} // namespace

// The zeroed buffer makes the result an empty string when gmtime_r fails, since strftime is then
// skipped.
std::string X2CreationDate() {
    const auto now = static_cast<std::time_t>(platform::Clock().WallSeconds());
    std::tm utc{};
    char text[32] = {};
    if (gmtime_r(&now, &utc) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    }
    return text;
}

// Types with a fixed answer are settled in the switch; via and plane layers are recognised by
// range tests after it, and whatever is left goes to ThroughFileFunction, which returns an empty
// string for a type that is neither drill nor rout. The stack has to describe the same board as
// the layer, because copper positions and the through span are both read from it.
std::string FileFunctionOfLayer(int layer, const LYDESC& desc, const X2_COPPER_STACK& stack) {
    const int type = desc.cfg.type;
    switch (type) {
    case kCopperUpperType:
    case kCopperLowerType:
        return CopperFileFunction(stack.PositionOf(layer), Side(type, kCopperUpperType));
    case kSilkscreenUpperType:
    case kSilkscreenLowerType:
        return FormatString("Legend,%s", Side(type, kSilkscreenUpperType));
    case kSoldermaskUpperType:
    case kSoldermaskLowerType:
        return FormatString("Soldermask,%s", Side(type, kSoldermaskUpperType));
    case kSolderpasteUpperType:
    case kSolderpasteLowerType:
        return FormatString("Paste,%s", Side(type, kSolderpasteUpperType));
    case kOtherType:
    case kNoFillType:
        return "Other,Uknown";
    case kBoardOutlineLayerType:
        return "Profile,NP";
    case kScoringType:
        return "Scoring,Top";
    case kComponentUpperType:
    case kComponentLowerType: {
        const int copper = type == kComponentUpperType ? kCopperUpperType : kCopperLowerType;
        // A component layer is numbered by the outer copper it sits on: with the lower copper at
        // position 4, the lower component layer gives "Component,L4,Bot".
        return FormatString("Component,L%d,%s",
                            stack.PositionOf(FindLayerOfTypeRange(copper, copper)),
                            Side(type, kComponentUpperType));
    }
    // A signal layer is also what a layer of no known type is: it may be no
    // copper at all.
    case kSignalType:
    default:
        break;
    }
    if (IsViaLayerType(type)) {
        return ViaFileFunction(desc);
    }
    if (IsPlaneLayerType(type)) {
        return CopperFileFunction(stack.PositionOf(layer), "Inr,Plane");
    }
    return ThroughFileFunction(type, stack.Count());
}

// The job's net table is read once, at the first word that has a net, so names changed later are
// not seen by this object. The returned reference points into the map or at a static string;
// adding entries to an unordered_map does not move existing ones, so it stays valid as long as
// this object does.
const std::string& X2_NET_TEXT::NameOf(std::int32_t netWord) {
    static const std::string kNone;
    static const std::string kUnknown = "?";
    if (!HasNet(netWord)) {
        return kNone;
    }
    if (!loaded_) {
        // "N/C" is a net name to readers; "?" and "<Several>" name none.
        for (const auto& [name, number] : NetNames().Entries()) {
            if (number != kNetNumberNone && number != kNetNumberSeveral) {
                // emplace keeps the first entry, so when two names share a number the one met
                // first is used.
                names_.emplace(number, name);
            }
        }
        loaded_ = true;
    }
    // The low six bits are flags.
    const std::int32_t number = netWord >> 6;
    const auto found = names_.find(number);
    if (found != names_.end()) {
        return found->second;
    }
    if (number >= 0 && number < kFirstNamedNetNumber) {
        // The digits are stored in the map as well, so that a reference can be returned and the
        // next lookup finds them.
        return names_.emplace(number, FormatString("%d", number)).first->second;
    }
    return kUnknown;
}

X2_COMPONENT X2ComponentSource::Describe(const QXT::ComponentInfo& component) {
    X2_COMPONENT described;
    described.reference = component.refDesignator;
    described.rotation = component.ccwDegrees;
    described.centre = component.center;
    // Without a package the outline stays null, and WriteX2Component then writes nothing for the
    // component.
    if (const COMPONENT_PACKAGE* package =
            ElementGeometryService().GetComponentPackage(component)) {
        described.outline = CopyPolyGroupList(package->placedOutline);
    }
    return described;
}

X2ComponentSource& X2Components() {
    return *gComponentSource;
}

void SetX2ComponentSource(X2ComponentSource* source) {
    gComponentSource = source != nullptr ? source : &gDefaultComponentSource;
}

bool IsNegativeX2File(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerNegative) != 0;
}

void GERBER_WRITER::WriteX2Attribute(const std::string& text) {
    out_.OutputLine("%" + text + "*%");
}

// The first layer stands for the whole file, and an empty list falls back to layer 0. File
// function, polarity and coordinate attributes describe a single layer, so they are written only
// with one layer per file; the image polarity statement does not depend on that setting.
void GERBER_WRITER::WriteX2Header(const std::vector<int>& layers) {
    const int first = layers.empty() ? 0 : layers.front();
    WriteX2Attribute(FormatString("TF.GenerationSoftware,Tessaralon,%s,%s",
                                  EscapeGerberText(GetModuleProductName()),
                                  EscapeGerberText(GetModuleFileVersion())));
    WriteX2Attribute("TF.CreationDate," + X2CreationDate());
    if (format_.onePerFile) {
        const std::string function =
            FileFunctionOfLayer(first, LayerDesc(first), X2_COPPER_STACK(Board()));
        // An empty function means the layer has none in X2 terms, and the attribute is dropped
        // rather than written without a value.
        if (!function.empty()) {
            WriteX2Attribute("TF.FileFunction," + function);
        }
        WriteX2Attribute(IsNegativeX2File(first) ? "TF.FilePolarity,Negative"
                                                 : "TF.FilePolarity,Positive");
        WriteX2Attribute("TF.SameCoordinates");
    }
    WriteFormatStatements();
    // Readers invert the image by %IP; the attribute only labels it.
    filePolarityNegative_ = (LayerDesc(first).cfg.state & kLayerNegative) != 0;
    if (filePolarityNegative_) {
        out_.OutputLine("%IPNEG*%");
    }
    WriteApertureList(layers);
}

// The net attribute is modal: it holds for later objects until it is replaced or deleted. Only
// changes are written, so three objects in a row on net GND give one "TO.N,GND".
void GERBER_WRITER::WriteNetAttribute(std::int32_t netWord) {
    if (format_.dialect != kGerberExtendedV2) {
        return;
    }
    const std::string& name = netText_.NameOf(netWord);
    if (name == currentNet_) {
        return;
    }
    if (!name.empty() && name != "?") {
        currentNet_ = name;
        WriteX2Attribute("TO.N," + EscapeGerberText(name));
        return;
    }
    currentNet_.clear();
    if (name.empty()) {
        WriteX2Attribute("TD.N");
    }
}

// A pin wins over a component, since TO.P already carries the reference. Pass the returned value
// to WriteAttributeDeletes after the object, or the pin or component would cling to the objects
// that follow. The net is not part of that value because WriteNetAttribute manages its own delete.
X2Deletes GERBER_WRITER::WriteObjectAttributes(std::int32_t netWord, const EL_PROP_LIST& props) {
    if (format_.dialect != kGerberExtendedV2) {
        return kDeleteNothing;
    }
    X2Deletes deletes = kDeleteNothing;
    if (!props.empty()) {
        const auto [reference, pin] = GetComponentNameAndPin(Board().properties, props);
        if (!pin.empty()) {
            WriteX2Attribute("TO.P," + EscapeGerberText(reference) + "," + EscapeGerberText(pin));
            deletes = kDeletePin;
        } else if (!reference.empty()) {
            WriteX2Attribute("TO.C," + EscapeGerberText(reference));
            deletes = kDeleteComponent;
        }
    }
    WriteNetAttribute(netWord);
    return deletes;
}

void GERBER_WRITER::WriteAttributeDeletes(X2Deletes deletes) {
    if ((deletes & kDeleteComponent) != 0) {
        WriteX2Attribute("TD.C");
    }
    if ((deletes & kDeletePin) != 0) {
        WriteX2Attribute("TD.P");
    }
}

void GERBER_WRITER::WriteGerberX2Components(int layer) {
    if (format_.dialect != kGerberExtendedV2 || !format_.onePerFile) {
        return;
    }
    const bool metric = numbers_.Metric();
    // An aperture function applies to the definitions after it until it is replaced, so D10 marks
    // component centres, D11 draws body outlines, and D12 and D13 share the pin function. The
    // closing TD clears it from the dictionary. Sizes are in the file's unit, hence the two sets
    // of numbers.
    out_.OutputTextLines(
        {"%LPD*%", "G04 Aperture begin list*", "%TA.AperFunction,ComponentMain*%",
         metric ? "%ADD10C,0.3*%" : "%ADD10C,0.012*%", "%TA.AperFunction,ComponentOutline,Body*%",
         metric ? "%ADD11C,0.1*%" : "%ADD11C,0.004*%", "%TA.AperFunction,ComponentPin*%",
         metric ? "%ADD12P,0.36X4X0.0*%" : "%ADD12P,0.017X4X0.0*%", "%ADD13C,0*%", "%TD*%",
         "G04 Aperture end list*", "G74*"});
    for (const SUBLAYER* s =
             Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)].first;
         s != nullptr; s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            if (r->kind != kComponent) {
                continue;
            }
            for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                // The cast relies on the kind test above: only a component chain holds
                // COMPONENT_RECORDs.
                const auto& record = static_cast<const COMPONENT_RECORD&>(*e);
                if (record.component != nullptr) {
                    WriteX2Component(*record.component);
                }
            }
        }
    }
}

// A point that Output cannot convert ends the export with an error that names its database
// coordinates, so no flash or outline corner is lost silently.
lPOINT GERBER_WRITER::ComponentPoint(lPOINT p) const {
    const lPOINT q = Output(p);
    if (q == kNoPoint) {
        throw QXT_EXCEPTION(kErrPointNotExportable, FormatString("%d,%d", p.x, p.y), "units",
                            numbers_.Description());
    }
    return q;
}

// Writes the centre flash, the body outline and then the pins, all under the component attributes
// set at the start. The outline test comes before any output, so a skipped component leaves no
// attributes behind.
void GERBER_WRITER::WriteX2Component(const QXT::ComponentInfo& component) {
    const X2_COMPONENT described = X2Components().Describe(component);
    const lPOLY* outline = described.outline != nullptr ? described.outline->polys : nullptr;
    if (lPOLY::IsDegenerate(outline)) {
        return;
    }
    const std::string reference = EscapeGerberText(described.reference);
    out_.OutputLine("D10*");
    WriteX2Attribute("TO.C," + reference);
    WriteX2Attribute(FormatString("TO.CRot,%.3f", described.rotation));
    WriteX2Attribute("TO.CFtp," + EscapeGerberText(described.footprint));
    const lPOINT centre = ComponentPoint(described.centre);
    out_.OutputFormat("X%dY%dD03*\n", centre.x, centre.y);
    out_.OutputLine("D11*");
    WriteComponentOutline(*outline);
    for (std::size_t i = 0; i < described.pins.size(); ++i) {
        // The first pin in the list is flashed with D12 and the later ones with D13; the switch to
        // D13 comes right after the first flash. A component with no pins selects neither.
        if (i == 0) {
            out_.OutputLine("D12*");
        }
        const X2_COMPONENT_PIN& pin = described.pins[i];
        WriteX2Attribute("TO.P," + reference + "," + EscapeGerberText(pin.name));
        const lPOINT at = ComponentPoint(pin.position);
        out_.OutputFormat("X%dY%dD03*\n", at.x, at.y);
        if (i == 0) {
            out_.OutputLine("D13*");
        }
    }
    // A bare TD deletes every attribute still set, so the next component starts with none of this
    // one's reference, rotation or pin data.
    WriteX2Attribute("TD");
}

// Under the file's "G74*": every arc goes out as quadrant pieces with
// unsigned I and J, which single-quadrant readers need.
void GERBER_WRITER::WriteComponentOutline(const lPOLY& outline) {
    // No mode is assumed at the start, so the first edge of each outline states its G code; after
    // that one is written only on a change.
    int mode = 0;
    const auto writeMode = [&](int g) {
        if (mode != g) {
            out_.OutputFormatLine("G%02d*", g);
            mode = g;
        }
    };
    bool first = true;
    VERTEX_ITER it{0, &outline, -1};
    while (it.Step()) {
        const lPOLY_EDGE edge = it.Edge();
        if (first) {
            // Arc edges hold their ends relative to the centre, so the centre is added to get the
            // board position.
            const lPOINT start =
                ComponentPoint(edge.IsArc() ? edge.centre + edge.start : edge.start);
            out_.OutputFormat("X%dY%dD02*\n", start.x, start.y);
            first = false;
        }
        if (!edge.IsArc()) {
            writeMode(1);
            const lPOINT end = ComponentPoint(edge.end);
            out_.OutputFormat("X%dY%dD01*\n", end.x, end.y);
            continue;
        }
        const bool ccw = (edge.flags & EF_CCW) != 0;
        const lPOINT centre = ComponentPoint(edge.centre);
        for (const END_PTS& piece : QuadrantPieceEnds(StoredClockwise(edge), ccw)) {
            const lPOINT from = ComponentPoint(piece.start);
            const lPOINT to = ComponentPoint(piece.end);
            // Once rounded to output units, a piece whose ends share an X or Y has no curve left
            // within its quadrant, so it goes out as a straight line.
            if (from.x == to.x || from.y == to.y) {
                writeMode(1);
                out_.OutputFormat("X%dY%dD01*\n", to.x, to.y);
                continue;
            }
            writeMode(ccw ? 3 : 2);
            out_.OutputFormat("X%dY%dI%dJ%dD01*\n", to.x, to.y, std::abs(centre.x - from.x),
                              std::abs(centre.y - from.y));
        }
    }
}

} // namespace kv
