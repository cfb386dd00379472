/*
 * Imports a folder of comma-separated text files into the job's tool, D-code and layer tables.
 * ReadNeutralFolder drives it: the setup readers run first and leave their results in setup_,
 * tools_, shapes_, composites_ and simpleSymbols_, which the layer step and the shape lookups then
 * draw on. The units factor must come first, because Length and Point scale by it. fileName_,
 * lineNumber_ and lineText_ are shared by the readers as the position for error texts, so a step
 * that opens another file or works on saved lines has to set them again. Layer types are settled
 * last, once the range of filled layers is known.
 */
#include "io/odb/neutral_reader.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"
#include "foundation/text/tokens.hpp"
#include "io/import/import_rollback.hpp"
#include "io/odb/convert/neutral_fields.hpp"

#include <cmath>
#include <optional>

namespace kv {

namespace {

// These values are stored as they are in the one-byte cfg.type. For copper, silk, mask and paste,
// FixLayerTypes takes the lower side as the upper value plus one, for example 5 and 6 for copper,
// so the numbers must not be rearranged.
enum NeutralLayerType : int {
    kNeutralSignal = 0,
    kNeutralDrill = 2,
    kNeutralVia = 3,
    kNeutralCopperUpper = 5,
    kNeutralCopperLower = 6,
    kNeutralSilkUpper = 7,
    kNeutralMaskUpper = 9,
    kNeutralPasteUpper = 11,
    kNeutralUntyped = 33,
    kNeutralPowerGround = 36,
    kNeutralComponentUpper = 148,
    kNeutralComponentLower = 149,
};

// Coordinates beyond this many database units are refused.
constexpr double kCoordinateLimit = 1'000'000'000.0;
// D-codes the folder's apertures are numbered from.
constexpr std::int32_t kNeutralDCodeStart = 100;
// A tool of the folder keeps the job's tool of its number when their
// diameters differ by at most this much.
constexpr double kToolDiameterTolerance = 0.1;

struct TOOL_TYPE_WORD {
    std::string_view word;
    std::uint8_t type;
};
// The rows are tried in order and the first match wins, so a new row can change the result for
// words that already match a later one.
constexpr TOOL_TYPE_WORD kToolTypeWords[] = {
    {"Plated", kToolPlated},      {"Non-plated", kToolNonPlated}, {"Non_plated", kToolNonPlated},
    {"Unplated", kToolNonPlated}, {"Tooling", kToolTooling},      {"Via", kToolVia},
    {"Rout", kToolRout},          {"?", kToolUndefined},
};

// An empty word is kept from matching any row and gives kToolUndefined, the same as an unknown
// word.
std::uint8_t ToolTypeFromWord(std::string_view word) {
    for (const TOOL_TYPE_WORD& entry : kToolTypeWords) {
        if (!word.empty() && IsPrefixNoCase(word, entry.word)) {
            return entry.type;
        }
    }
    return kToolUndefined;
}

// Decides in FinishLayers whether a drill span touches copper; it knows both the inner types and
// the upper and lower ones that FixLayerTypes assigns.
bool IsCopperType(int type) {
    return type == kNeutralSignal || type == kNeutralPowerGround || type == kNeutralCopperUpper ||
           type == kNeutralCopperLower;
}

} // namespace

NEUTRAL_READER::NEUTRAL_READER(std::string folder, QXT::IUserMessages& messages,
                               IMPORT_ROLLBACK& rollback)
    : folder_(std::move(folder)), messages_(messages), rollback_(rollback) {
    // The slash lets file names be appended directly. An empty folder stays empty, since a lone
    // slash would turn relative names into absolute ones.
    if (!folder_.empty() && folder_.back() != '/') {
        folder_ += '/';
    }
}

// Never returns, so callers carry on after it as if their check had passed. The line part is left
// out while lineNumber_ is 0, which is the state before the first line of a file is read.
void NEUTRAL_READER::ReportNeutralError(const char* format, FormatArgs args) const {
    const std::string message = format == nullptr ? "Cannot process" : FormatStringV(format, args);
    ThrowError("Error while processing data.\nImport neutral error: %s\nFile: %s %s", message,
               fileName_, lineNumber_ > 0 ? "line " + std::to_string(lineNumber_) : std::string());
}

// Gives the next non-blank line, trimmed, as a view into text, so text must outlive it. Blank
// lines are skipped but still counted: for "a", an empty line and "b", the second call returns "b"
// with lineNumber_ 3.
bool NEUTRAL_READER::NextLine(std::string_view text, std::size_t& at, std::string_view& line) {
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        line = TrimSpace(text.substr(at, end - at));
        // On a last line without a newline this steps past the end of text, which the loop
        // condition takes as finished.
        at = end + 1;
        ++lineNumber_;
        if (!line.empty()) {
            lineText_ = line;
            return true;
        }
    }
    return false;
}

// Moves the error position to the start of the named file; a caller in the middle of another file
// has to restore its own afterwards. An optional file that is missing gives an empty string, just
// as an empty file does.
std::string NEUTRAL_READER::ReadFolderFile(const std::string& name, bool required) {
    fileName_ = name;
    lineNumber_ = 0;
    const std::optional<FILE_BYTES> bytes = ReadRegularFileBytes(folder_ + name);
    if (!bytes) {
        if (required) {
            ThrowError("Missing \"%s\"", name);
        }
        return {};
    }
    return std::string(bytes->View());
}

// Only the lower bound is checked. Extra fields are passed on, and some callers give their number
// a meaning.
std::vector<std::string> NEUTRAL_READER::Fields(std::string_view line, std::size_t minimum) {
    std::vector<std::string> fields = SplitNeutralFields(line);
    if (fields.size() < minimum) {
        ReportNeutralError("Expected at least %d items", PackFormatArgs(static_cast<int>(minimum)));
    }
    return fields;
}

// Needs the factor set by ReadJob; before that it is 0 and would turn ordinary lengths into 0. The
// value is rounded and checked before the cast, and the limit of 1,000,000,000 fits a 32-bit
// integer.
std::int32_t NEUTRAL_READER::Length(std::string_view field) const {
    const double value = std::round(NeutralNumber(field) * unitsFactor_);
    // Written as a negated comparison so that NaN, which fails every ordering test, is refused
    // too.
    if (!(std::abs(value) <= kCoordinateLimit)) {
        ReportNeutralError("Point coordinates exceed limits: %s %s",
                           PackFormatArgs(std::string(field), std::string()));
    }
    return static_cast<std::int32_t>(value);
}

// Scales both coordinates before checking, so the error can show the two fields as written. The
// placement is not applied here; that is the work of Placed.
lPOINT NEUTRAL_READER::Point(std::string_view x, std::string_view y) const {
    const double px = std::round(NeutralNumber(x) * unitsFactor_);
    const double py = std::round(NeutralNumber(y) * unitsFactor_);
    if (!(std::abs(px) <= kCoordinateLimit) || !(std::abs(py) <= kCoordinateLimit)) {
        ReportNeutralError("Point coordinates exceed limits: %s %s",
                           PackFormatArgs(std::string(x), std::string(y)));
    }
    return {static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)};
}

// Applies the current placement, or returns the point unchanged when none is open. The limit is
// tested again because a placement can move a point that Point accepted out of range.
lPOINT NEUTRAL_READER::Placed(lPOINT p) const {
    if (placement_.Depth() == 0) {
        return p;
    }
    const lPOINT q = placement_.Current().Apply(p);
    // Widening to double first keeps abs defined for the most negative integer, whose positive
    // counterpart does not fit the type.
    if (std::abs(static_cast<double>(q.x)) > kCoordinateLimit ||
        std::abs(static_cast<double>(q.y)) > kCoordinateLimit) {
        ReportNeutralError("Point coordinates exceed limits: %s %s",
                           PackFormatArgs(std::to_string(q.x), std::to_string(q.y)));
    }
    return q;
}

// Each non-blank line must hold exactly one equals sign, even for keys that are not used;
// "Units=a=b" ends the import. When Units is repeated, the last line counts.
void NEUTRAL_READER::ReadJob() {
    const std::string text = ReadFolderFile("Job.txt", true);
    int units = -1;
    std::size_t at = 0;
    std::string_view line;
    while (NextLine(text, at, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || line.find('=', eq + 1) != std::string_view::npos) {
            ReportNeutralError("Invalid syntax", PackFormatArgs());
        }
        if (EqualNoCase(TrimSpace(line.substr(0, eq)), "Units")) {
            units = FindUnitKeyword(TrimSpace(line.substr(eq + 1)));
        }
    }
    // Reached without a Units line, and also when the lookup of the last one gave a negative
    // result.
    if (units < 0) {
        ThrowError("Missing \"%s\"", "Units");
    }
    unitsFactor_ = UnitsToDatabaseFactor(units);
}

// Only collects the descriptors in setup_; ReadNeutralFolder writes them to board layers later,
// because a layer that turns out empty takes no number.
void NEUTRAL_READER::ReadLayersSetup() {
    const std::string text = ReadFolderFile("LayersSetup.txt", true);
    std::size_t at = 0;
    std::string_view line;
    while (NextLine(text, at, line)) {
        const std::vector<std::string> f = Fields(line, 6);
        SETUP_LAYER layer;
        layer.fileLayer = NumberAfterFirst(f[0]);
        int type = ParseLayerType(f[2]);
        // An unknown type word does not end the import; the layer is kept as untyped.
        if (type < 0) {
            type = kNeutralUntyped;
        }
        // The type word alone gives the upper component type here, so the exact name in the sixth
        // field selects the lower side.
        if (type == kNeutralComponentUpper && f[5] == "comp_+_bot") {
            type = kNeutralComponentLower;
        }
        layer.desc.cfg.type = static_cast<std::uint8_t>(type);
        // Both words are compared with case: anything but "N" is positive, and anything but "On"
        // is hidden.
        layer.desc.cfg.state = static_cast<std::uint8_t>((f[1] == "N" ? kLayerNegative : 0) |
                                                         (f[3] == "On" ? kLayerVisible : 0));
        layer.desc.color = 1;
        AssignLayerNameText(layer.desc, f[5]);
        setup_.push_back(std::move(layer));
    }
}

// Maps each tool number of the folder to a job tool from 1 to 255. A tool keeps its number where
// that is free or compatible, and otherwise takes the lowest free one: if tool 5 of the job has
// another diameter and 1 to 7 are taken, the folder's tool 5 becomes 8.
void NEUTRAL_READER::ReadTools() {
    const std::string text = ReadFolderFile("Tools.txt", true);
    NC_TOOL_TABLE& table = Board().tools;
    DCODE_TABLE& dcodes = BoardDCodes();
    // Starts with the tools the job already uses and grows with each tool defined below, so the
    // search for a free number passes over those given to earlier lines.
    std::set<std::uint32_t> inUse;
    for (std::uint32_t tool = 1; tool <= 255; ++tool) {
        if (!IsNCToolUnused(table, dcodes, tool)) {
            inUse.insert(tool);
        }
    }
    std::size_t at = 0;
    std::string_view line;
    while (NextLine(text, at, line)) {
        const std::vector<std::string> f = Fields(line, 3);
        const int fileTool = NumberAfterFirst(f[0]);
        NC_TOOL_DEF def;
        def.diameter = Length(f[1]);
        def.type = ToolTypeFromWord(f[2]);
        // 0 means no usable number; a tool numbered 300 therefore goes straight to the search.
        def.tool = fileTool >= 1 && fileTool <= 255 ? static_cast<std::uint32_t>(fileTool) : 0;
        // Length has already rounded the new diameter to whole database units, so 254 and 255
        // count as different tools despite the tolerance.
        const bool keeps =
            def.tool != 0 &&
            (!inUse.contains(def.tool) || table.type[def.tool] == kToolUndefined ||
             (table.type[def.tool] == def.type &&
              std::abs(table.diameter[def.tool] - def.diameter) <= kToolDiameterTolerance));
        if (!keeps) {
            def.tool = 0;
            for (std::uint32_t tool = 1; tool <= 255 && def.tool == 0; ++tool) {
                if (!inUse.contains(tool)) {
                    def.tool = tool;
                }
            }
            if (def.tool == 0) {
                messages_.Error("Cannot map NC tool - too many tools", PackFormatArgs());
            }
        }
        DefineNCTool(table, dcodes, def);
        inUse.insert(def.tool);
        // Keyed by the folder's number, not the job's, because the names that PlainShape resolves
        // carry the folder's number.
        tools_[fileTool] = def;
    }
}

// Equal shapes may share one D-code, so several names can map to the same index. A name used again
// is pointed at the new index. The error text quotes lineText_, which must hold the definition
// being worked on.
std::uint32_t NEUTRAL_READER::CreateNamedShape(const std::string& name, const DC_SHAPE& shape) {
    const std::uint32_t index = FindOrCreateDCodeForShape(
        BoardDCodes(), shape, kGenEqualFromStartFree, kNeutralDCodeStart, 0);
    if (index >= kNoDCode) {
        ThrowError("Cannot create shape: %s", lineText_);
    }
    shapes_[name] = index;
    return index;
}

// Takes the shape by value because the transform changes it in place. A mirror at angle 0 still
// needs the transform.
void NEUTRAL_READER::CreateTurnedShape(const std::string& name, DC_SHAPE shape, double angle,
                                       bool mirror) {
    // A shape that cannot turn throws "Cannot rotate shape: %s".
    if (angle != 0 || mirror) {
        TransformShapeByAngleThenMirror(shape, angle, mirror, false);
    }
    CreateNamedShape(name, shape);
}

// Works in two passes: the first keeps the last definition of each number, the second builds them
// in ascending order. If D10 is given twice, only the later line creates a shape.
void NEUTRAL_READER::ReadDCodes() {
    const std::string text = ReadFolderFile("DCodes.txt", true);
    std::map<int, std::pair<std::string, int>> definitions;
    std::size_t at = 0;
    std::string_view line;
    while (NextLine(text, at, line)) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            ReportNeutralError("Expected at least %d items", PackFormatArgs(2));
        }
        // The line number is stored with the text because the second pass runs after the whole
        // file has been read.
        definitions[NumberAfterFirst(TrimSpace(line.substr(0, comma)))] = {
            std::string(line.substr(comma + 1)), lineNumber_};
    }
    for (const auto& [number, definition] : definitions) {
        // Puts the error position back on the line of this definition, so that messages from the
        // second pass name it and not the end of the file.
        lineNumber_ = definition.second;
        lineText_ = definition.first;
        const std::vector<std::string> f = SplitNeutralFields(definition.first);
        const std::string name = "D" + std::to_string(number);
        const int kind = f[0].size() == 1 ? ShapeKindFromLetter(f[0][0]) : kShapeUndefined;
        const auto need = [this, &f](std::size_t n) {
            if (f.size() < n) {
                ReportNeutralError("Expected at least %d items",
                                   PackFormatArgs(static_cast<int>(n)));
            }
        };
        // Polygon and empty shapes need only their kind letter; the other kinds also need the
        // angle, and their cases ask for more fields where required.
        need(kind == kShapePolygon || kind == kShapeEmpty ? 1 : 2);
        const double angle = f.size() > 1 ? NeutralNumber(f[1]) : 0;
        DC_SHAPE shape;
        bool mirror = false;
        switch (kind) {
        case kShapeEmpty:
            SetEmptyShape(shape);
            break;
        case kShapeRound:
        case kShapeSquare:
        case kShapeRect:
        case kShapeObround:
        case kShapeDiamond:
        case kShapeOctagon:
            need(4);
            shape = MakeShape(kind, Length(f[2]), Length(f[3]));
            // The mirror is given by the mere presence of a fifth field, whatever its text: four
            // fields are unmirrored, five are mirrored.
            mirror = f.size() == 5;
            break;
        case kShapeThermal: {
            need(6);
            THERMAL_PARAMS params;
            params.outer = Length(f[2]);
            params.cutWidth = Length(f[3]);
            params.cutCount = LeadingInt(f[4]);
            params.inner = Length(f[5]);
            // The angle goes in with the parameters, so this case creates the shape itself;
            // passing through CreateTurnedShape below would turn it a second time.
            params.angle = angle;
            MakeThermalShape(shape, params);
            CreateNamedShape(name, shape);
            continue;
        }
        case kShapePolygon:
            shape = MakeShape(kShapePolygon, -1, 0);
            break;
        case kShapeRoundRect:
            need(5);
            shape = MakeShape(kind, Length(f[2]), Length(f[3]));
            // The third length travels in the shape's data, which moves the mirror mark one place
            // on, to a sixth field.
            shape.data = static_cast<std::uint32_t>(Length(f[4]));
            mirror = f.size() == 6;
            break;
        case kShapeCustom: {
            need(3);
            const std::string file = f[2] + ".txt";
            const std::string symbol = ReadFolderFile(file, false);
            // Reading the symbol file moved the error position there; messages about this
            // definition must point at the D-code file again.
            fileName_ = "DCodes.txt";
            lineNumber_ = definition.second;
            // Covers a missing file as well as a blank one, since the optional read returns an
            // empty string for both.
            const bool blank = TrimSpace(symbol).empty();
            if (blank) {
                messages_.Warning(1, "Symbol: " + f[2] + " is not defined",
                                  "It will be replaced with undefined shape (?)", PackFormatArgs());
                SetEmptyShape(shape);
                CreateNamedShape(name, shape);
                continue;
            }
            std::size_t first = 0;
            std::string_view firstLine;
            NextLine(symbol, first, firstLine);
            const std::vector<std::string> r = SplitNeutralFields(firstLine);
            // Looks only at the symbol's first non-blank line. It is composite if the second field
            // starts with a minus, or is "Pad" with a third field naming a known composite.
            // Numbers are handled in ascending order, so only composites of lower numbers are
            // known here.
            const bool composite = r.size() > 2 && (r[1].starts_with('-') ||
                                                    (r[1] == "Pad" && composites_.contains(r[2])));
            if (composite) {
                // A composite keeps its text and gets no D-code. Its name is absent from shapes_,
                // so composites_ has to be consulted before PlainShape, which would throw for it.
                composites_[name] = {f.size() == 4, angle, symbol};
            } else {
                // Simple symbols get their D-code only in ReadNeutralFolder, after all definitions
                // have been read.
                simpleSymbols_.push_back({number, file, f.size() == 4, angle});
            }
            continue;
        }
        default:
            ReportNeutralError("Unknown shape type: %s", PackFormatArgs(f[0]));
        }
        CreateTurnedShape(name, std::move(shape), angle, mirror);
    }
}

// Created at first use and then found in shapes_. The key cannot clash with the folder's own
// names, which begin with D and a number or with T.
std::uint32_t NEUTRAL_READER::CustomToFDCode() {
    const auto found = shapes_.find("CustomToF");
    if (found != shapes_.end()) {
        return found->second;
    }
    return CreateNamedShape("CustomToF", MakeShape(kShapePolygon, -1, 0));
}

// Names starting with T skip the turning. Others get a variant for each angle and mirror of the
// placement, cached under a longer name: D12 at 90 degrees and mirrored becomes "D12-90-1", and
// its next use finds that entry.
std::uint32_t NEUTRAL_READER::MapShapeName(const std::string& name) {
    if (placement_.Depth() > 0 && !name.starts_with('T')) {
        TWO_D_TRANSFORMATION::PARTS parts;
        placement_.Current().Decompose(parts);
        if (parts.mirror || parts.angle != 0) {
            // %g keeps six significant digits, so angles that agree that far share one variant.
            const std::string turned =
                FormatString("%s-%g-%d", name, parts.angle, parts.mirror ? 1 : 0);
            const auto found = shapes_.find(turned);
            if (found != shapes_.end()) {
                return found->second;
            }
            DC_SHAPE shape;
            // The turn is made on a copy, because the plain D-code may be in use by elements
            // outside this placement.
            CopyShape(shape, BoardDCodes().Record(PlainShape(name)).shape, false, false);
            CreateTurnedShape(turned, std::move(shape), parts.angle, parts.mirror);
            return shapes_[turned];
        }
    }
    return PlainShape(name);
}

// D-codes must already be in shapes_, while a tool shape is built at its first use from tools_ and
// then cached under its T name.
std::uint32_t NEUTRAL_READER::PlainShape(const std::string& name) {
    const auto found = shapes_.find(name);
    if (found != shapes_.end()) {
        return found->second;
    }
    if (name.starts_with('T')) {
        const int tool = NumberAfterFirst(name);
        const auto def = tools_.find(tool);
        if (def == tools_.end()) {
            ThrowError("Cannot find definition for tool T%d", tool);
        }
        // The shape carries the mapped tool number: if the folder's tool 5 became job tool 8, the
        // name T5 yields a shape for tool 8.
        DC_SHAPE shape = MakeShape(kShapeTool, def->second.diameter,
                                   static_cast<std::int32_t>(def->second.tool));
        MarkShapeAsToolType(shape, def->second.type);
        return CreateNamedShape(name, shape);
    }
    ThrowError("Cannot map shape %s", name);
}

// Picks one upper and one lower layer for copper, mask, silk and paste where the folder did not
// mark them. Four signal layers of type 0 become 5, 0, 0, 6: the first match from the front is the
// upper, the first from the back the lower.
void NEUTRAL_READER::FixLayerTypes(const NEUTRAL_LAYER_RANGE& range) {
    // The signal row must precede the power and ground row, so that a plane becomes outer copper
    // only when no signal layer filled that side. Rows with two equal values start from types that
    // are already upper and only look for the lower.
    constexpr std::pair<int, int> kPairs[] = {{kNeutralSignal, kNeutralCopperUpper},
                                              {kNeutralPowerGround, kNeutralCopperUpper},
                                              {kNeutralMaskUpper, kNeutralMaskUpper},
                                              {kNeutralSilkUpper, kNeutralSilkUpper},
                                              {kNeutralPasteUpper, kNeutralPasteUpper}};
    const auto typeOf = [](int layer) { return static_cast<int>(LayerDesc(layer).cfg.type); };
    for (const auto& [from, to] : kPairs) {
        int withTo = -1;
        bool hasLower = false;
        for (int layer = range.first; layer <= range.last; ++layer) {
            if (layer != 0 && typeOf(layer) == to && withTo < 0) {
                withTo = layer;
            }
            hasLower = hasLower || typeOf(layer) == to + 1;
        }
        if (withTo < 0) {
            for (int layer = range.first; layer <= range.last; ++layer) {
                if (typeOf(layer) == from) {
                    WritableLayerDesc(layer).cfg.type = static_cast<std::uint8_t>(to);
                    withTo = layer;
                    break;
                }
            }
        }
        // A lower layer that is already present is kept, and no second one is made.
        if (hasLower) {
            continue;
        }
        for (int layer = range.last; layer >= range.first; --layer) {
            // Leaving out withTo matters where both values of the row are equal: a single mask
            // layer would otherwise be turned from upper into lower.
            if (layer != withTo && typeOf(layer) == from) {
                WritableLayerDesc(layer).cfg.type = static_cast<std::uint8_t>(to + 1);
                break;
            }
        }
    }
}

// Must follow FixLayerTypes: a negative signal layer becomes power and ground only if it was not
// chosen as outer copper before.
void NEUTRAL_READER::FinishLayers(const NEUTRAL_LAYER_RANGE& range) {
    for (int layer = range.first; layer <= range.last; ++layer) {
        LYDESC& desc = WritableLayerDesc(layer);
        if (desc.cfg.type == kNeutralSignal && (desc.cfg.state & kLayerNegative) != 0) {
            desc.cfg.type = kNeutralPowerGround;
        }
        if (desc.cfg.type == kNeutralDrill) {
            // A drill layer can carry its span in its name as three tab-separated parts: the name
            // itself and the names of the two end layers.
            const std::vector<std::string> parts = SplitAtText(desc.name, "\t");
            if (parts.size() == 3) {
                // The name is shortened even when the span cannot be resolved below; the layer
                // then stays a plain drill layer.
                AssignLayerNameText(desc, parts[0]);
                int from = -1;
                int to = -1;
                bool copper = false;
                for (int other = range.first; other <= range.last; ++other) {
                    const LYDESC& o = LayerDesc(other);
                    if (EqualNoCase(o.name, parts[1])) {
                        from = other;
                        copper = copper || IsCopperType(o.cfg.type);
                    }
                    if (EqualNoCase(o.name, parts[2])) {
                        to = other;
                        copper = copper || IsCopperType(o.cfg.type);
                    }
                }
                // Both ends must be found in this range, but one copper end is enough. They are
                // stored as board layer numbers, not as the folder's.
                if (from > 0 && to > 0 && copper) {
                    std::string name = desc.name;
                    // Works on a copy of the name, so a refused span leaves name and type as they
                    // were.
                    if (SetDrillSpanName(name, DrillSpan{from, to})) {
                        AssignLayerNameText(desc, name);
                        desc.cfg.type = kNeutralVia;
                    }
                }
            }
        }
        // Comes last because the colour depends on the type, which may have changed just above.
        SetLayerColorByType(desc);
    }
}

// Clears the results of an earlier read, loads the setup files and then fills layers upward from
// firstLayer. During the loop range.last is the next layer to fill: starting at 3 with three
// entries, the second empty, it goes 3, 4, 4, 5 and ends as 4 after the final decrement. With
// nothing read it ends one below first.
NEUTRAL_LAYER_RANGE NEUTRAL_READER::ReadNeutralFolder(int firstLayer) {
    setup_.clear();
    shapes_.clear();
    composites_.clear();
    simpleSymbols_.clear();
    tools_.clear();
    // Has to come first, since the tool and D-code readers convert lengths with the factor it
    // sets.
    ReadJob();
    ReadLayersSetup();
    ReadTools();
    ReadDCodes();
    for (const SIMPLE_SYMBOL& symbol : simpleSymbols_) {
        GroupListPtr polygons = ReadSymbolPolygons(symbol.file);
        const std::string name = "D" + std::to_string(symbol.number);
        if (!polygons) {
            messages_.Warning(1, "Symbol: " + symbol.file + " is invalid",
                              "It will be replaced with zero width shape (F)", PackFormatArgs());
            // The replacement keeps the D-code name resolvable, so elements using it do not end
            // the import.
            CreateNamedShape(name, MakeShape(kShapePolygon, -1, 0));
            continue;
        }
        CreateTurnedShape(name, CustomShapeFromGroups(symbol.file, polygons.get()), symbol.angle,
                          symbol.mirror);
    }
    NEUTRAL_LAYER_RANGE range{firstLayer, firstLayer};
    for (const SETUP_LAYER& entry : setup_) {
        const int layer = range.last;
        if (layer < 1 || layer > 255) {
            ThrowError("Too many layers");
        }
        // Closes the group left open by the previous entry while layer_ still names the layer it
        // belongs to.
        CloseGroup();
        // The rollback has to hear of the layer before its descriptor is first changed.
        rollback_.WillWrite(layer);
        layer_ = layer;
        // A copy, not a reference: the next lines overwrite the descriptor, and an empty layer
        // gets this one back.
        const LYDESC before = LayerDesc(layer);
        LYDESC& desc = WritableLayerDesc(layer);
        desc = entry.desc;
        // Counts from 1 within the import, so with firstLayer 3 board layer 4 gets 2.
        desc.cfg.bnum = static_cast<std::uint8_t>(range.last - range.first + 1);
        messages_.Status("Postprocessing %s", PackFormatArgs(desc.name));
        ReadLayerFile(entry.fileLayer);
        if (LayerHasData(layer)) {
            ++range.last;
        } else {
            // The layer number is not advanced, so the next entry reuses it and the filled layers
            // stay consecutive.
            WritableLayerDesc(layer) = before;
        }
    }
    --range.last;
    CloseGroup();
    FixLayerTypes(range);
    FinishLayers(range);
    return range;
}

} // namespace kv
