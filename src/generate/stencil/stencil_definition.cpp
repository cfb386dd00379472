/*
 * Saves a stencil model as line-based text and rebuilds it, and orders models for a library. A
 * definition starts with a signature and a kind keyword, continues with lines that depend on the
 * kind, and ends with the reduce/expand and corner groups. The reader takes lines strictly in
 * sequence through one shared cursor, so the writer and the reader must keep the same line order.
 * Options that the text does not carry come from the caller's defaults.
 */
#include "generate/stencil/stencil_definition.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/strings.hpp"
#include "generate/stencil/definition_groups.hpp"
#include "generate/stencil/polygon_list_text.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <vector>

namespace kv {

namespace {

// The version number follows the V directly, without a blank.
constexpr std::string_view kSignature = "Tessaralon Stencil Definition V";
// Definitions with a higher version are refused; raise this together with DefinitionVersion.
constexpr int kNewestVersion = 3;
// Indexed by the StencilKind value for both writing and reading, so the order must follow the
// enum. Entry 0 is a placeholder that the reader skips.
constexpr std::array<std::string_view, 7> kKindKeywords{
    "", "Homebase", "InvertedHomebase", "HomebaseV", "CustomPair", "Component", "Windows"};
// Indexed by the StencilDiagonalMode value. The word "No", for diagonal switched off, is handled
// separately and must not be added here.
constexpr std::array<std::string_view, 3> kDiagonalWords{"CrossHatch", "Ascending", "Descending"};
// Upper limit for the segment count along each axis.
constexpr std::int32_t kMaxSegments = 1000;

[[noreturn]] void ThrowSyntaxError(const char* reason) {
    ThrowError("Stencil definition syntax error:\n%s", reason);
}

std::string BoolText(bool b) {
    return b ? "true" : "false";
}

std::string LengthText(std::int32_t length) {
    DIM_UNITS dim;
    dim.SetFromDatabase(length);
    return FormatDimWithUnit(dim);
}

std::string LengthWithUnitName(std::int32_t length) {
    return FormatLengthDouble(length) + ' ' + std::string(CurrentUnitsName());
}

// Parses the dimension, a length or a percentage, and formats it again, so that differently typed
// entries are stored in one form.
std::string NormalisedDimension(const std::string& text) {
    return DIM_OR_PERCENT(text).Format();
}

// Text that is no number, or one too large for an int, gives 0, and trailing characters are
// ignored: "12x" gives 12. SegmentCount relies on the 0 to reject bad input.
int IntText(std::string_view text) {
    text = TrimSpace(text);
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Shape letters that carry sizes. Any other letter is written alone and reads back as a default
// shape.
bool HasSizes(char letter) {
    return std::string_view("CSRODEQL").find(letter) != std::string_view::npos;
}

// Outside component models a landing is described by the bounding box of its outline, as a
// rectangle, so the outline must be present. A component's landing is described by its own shape,
// with the corner value as a third number for a rounded rectangle.
std::string LandingShapeText(const STENCIL_MODEL& model, const LANDING& landing) {
    if (model.kind != kStencilComponent) {
        const lRECT& box = landing.outline->box;
        return "R, " + LengthWithUnitName(box.maxx - box.minx) + ", " +
               LengthWithUnitName(box.maxy - box.miny);
    }
    const DC_SHAPE& shape = landing.shape;
    const char letter = ShapeKindLetter(shape.kind);
    std::string text(1, letter);
    if (HasSizes(letter)) {
        text += ", " + LengthWithUnitName(shape.x) + ", " + LengthWithUnitName(shape.y);
        if (shape.kind == kShapeRoundRect) {
            text += ", " + LengthWithUnitName(static_cast<std::int32_t>(shape.data));
        }
    }
    return text;
}

// The count goes first because the reader uses it to decide how many landing lines to take.
void AddLandingLines(std::vector<std::string>& lines, const STENCIL_MODEL& model) {
    lines.push_back("NumLandings=" + std::to_string(model.pattern.Count()));
    for (const LANDING& landing : model.pattern.landings) {
        lines.push_back(
            MakeNamedGroup("Landing", {QuotedProperty("CenterX", LengthText(landing.centre.x)),
                                       QuotedProperty("CenterY", LengthText(landing.centre.y)),
                                       QuotedProperty("Shape", LandingShapeText(model, landing))}));
    }
}

std::string DimensionProperty(const STENCIL_MODEL& model, const char* key, StencilDimension d) {
    return QuotedProperty(key, NormalisedDimension(model.dimensions[d]));
}

// Builds the single line that follows the landings of a pair model. The key names must agree with
// those in ReadPairGeometry. The caller keeps component and windows models away, so the default
// case serves custom pairs and stores the polygons themselves.
std::string GeometryLine(const STENCIL_MODEL& model) {
    const std::string facingOut = QuotedProperty("FacingOut", BoolText(model.options.facingOut));
    const std::string split = QuotedProperty("Split", BoolText(model.split));
    const std::string rounded = QuotedProperty("Rounded", BoolText(model.rounded));
    switch (model.kind) {
    case kStencilHomebase:
        return MakeNamedGroup("HomebaseGeometry",
                              {DimensionProperty(model, "Nose", kHomebaseNose),
                               DimensionProperty(model, "Shoulder", kHomebaseShoulder), facingOut,
                               split, rounded});
    case kStencilInvertedHomebase:
        return MakeNamedGroup("InvertedHomebaseGeometry",
                              {DimensionProperty(model, "Nose", kInvertedNose),
                               DimensionProperty(model, "Depth", kNotchDepth),
                               DimensionProperty(model, "Feet", kNotchFeet), facingOut, split,
                               rounded, QuotedProperty("Simple", BoolText(model.simple))});
    case kStencilHomebaseV:
        return MakeNamedGroup("HomebaseVGeometry", {DimensionProperty(model, "Depth", kNotchDepth),
                                                    DimensionProperty(model, "Feet", kNotchFeet)});
    default:
        return "Custom=" + PolyGroupListToText(model.singleShape.get());
    }
}

void AddWindowsLines(std::vector<std::string>& lines, const STENCIL_MODEL& model) {
    const STENCIL_OPTIONS& o = model.options;
    lines.push_back(MakeNamedGroup("Model", {QuotedProperty("Shape", model.shapeDescription)}));
    // The remainder keeps the index inside the table: a mode of 4 would give 4 % 3 = 1,
    // "Ascending".
    const std::string diagonal =
        o.diagonal ? std::string(kDiagonalWords[o.diagonalMode % kDiagonalWords.size()]) : "No";
    lines.push_back(MakeNamedGroup("WindowsGeometry",
                                   {QuotedProperty("NumberOfSegmentsX", std::to_string(o.numX)),
                                    QuotedProperty("NumberOfSegmentsY", std::to_string(o.numY)),
                                    QuotedProperty("Gap", LengthText(o.gap)),
                                    QuotedProperty("Diagonal", diagonal)}));
}

// Picks the version from the content, not the newest one throughout: a custom pair needs 3, a
// windows model without a shape description 2, everything else 1. A reader limited to version 1
// can thus still accept the plain kinds.
int DefinitionVersion(const STENCIL_MODEL& model) {
    if (model.kind == kStencilCustomPair) {
        return 3;
    }
    return model.kind == kStencilWindows && model.shapeDescription.empty() ? 2 : 1;
}

// The trimmed lines of a definition, one at a time; empty after the last.
class DEFINITION_LINES {
public:
    // Keeps a view, not a copy, so the text passed in must outlive this object.
    explicit DEFINITION_LINES(std::string_view text) : rest_(TrimSpace(text)) {}

    // A blank line inside the text is returned as an empty view and not skipped, so it takes the
    // place of an expected line. On the last line end is npos, which makes substr take all that
    // remains.
    std::string_view Next() {
        const std::size_t end = rest_.find('\n');
        const std::string_view line = rest_.substr(0, end);
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
        return TrimSpace(line);
    }

private:
    std::string_view rest_;
};

// The whole remainder of the line must be a number: "V3" passes, "V3a" is refused as not being a
// model file. The version is checked against the newest one but does not change how later lines
// are read.
int ReadSignature(std::string_view line) {
    if (line.substr(0, kSignature.size()) != kSignature) {
        ThrowError("Not stencil model file");
    }
    const std::string_view number = line.substr(kSignature.size());
    int version = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), version);
    if (error != std::errc() || end != number.data() + number.size()) {
        ThrowError("Not stencil model file");
    }
    if (version > kNewestVersion) {
        ThrowError("Unsupported model file version: %d", version);
    }
    return version;
}

StencilKind ReadKind(std::string_view line) {
    // Starts at 1 so that an empty line cannot match the empty placeholder keyword.
    for (std::size_t k = 1; k < kKindKeywords.size(); ++k) {
        if (line == kKindKeywords[k]) {
            return static_cast<StencilKind>(k);
        }
    }
    ThrowError("Unknown stencil type");
}

// Splits at commas into a letter and up to three lengths, the reverse of LandingShapeText. Even
// empty text produces one field, so fields[0] exists; its letter then becomes a blank, which has
// no sizes and gives the default shape.
DC_SHAPE ReadShapeText(std::string_view text) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t comma = text.find(',');
        fields.push_back(TrimSpace(text.substr(0, comma)));
        if (comma == std::string_view::npos) {
            break;
        }
        text = text.substr(comma + 1);
    }
    const char letter =
        fields[0].empty()
            ? ' '
            : static_cast<char>(std::toupper(static_cast<unsigned char>(fields[0][0])));
    if (!HasSizes(letter)) {
        return DC_SHAPE();
    }
    const auto length = [&fields](std::size_t i) {
        // A size missing from the text counts as 0.
        return i < fields.size() ? ParseLengthWithUnits(fields[i]) : 0;
    };
    DC_SHAPE shape = MakeShape(ShapeKindFromLetter(letter), length(1), length(2));
    // The fourth field is the corner value, and is read for rounded rectangles alone.
    if (shape.kind == kShapeRoundRect) {
        shape.data = static_cast<std::uint32_t>(length(3));
    }
    return shape;
}

// Consumes one line and appends a landing without an outline. The callers normalise the pattern
// once all landings are in.
void ReadLandingGroup(DEFINITION_LINES& lines, LANDING_PATTERN& pattern) {
    const std::string content = ParseNamedGroup(lines.Next(), "Landing");
    const lPOINT centre{ParseLengthWithUnits(PropertyValue(content, "CenterX")),
                        ParseLengthWithUnits(PropertyValue(content, "CenterY"))};
    pattern.landings.emplace_back(centre, ReadShapeText(PropertyValue(content, "Shape")), nullptr);
}

// Pair models need exactly two landings, so any other count is refused before a landing line is
// read.
void ReadLandingPair(DEFINITION_LINES& lines, LANDING_PATTERN& pattern) {
    const int count = IntValueOfKeyValue(lines.Next());
    if (count != 2) {
        ThrowError("Expecting 2 landing, got %d", count);
    }
    ReadLandingGroup(lines, pattern);
    ReadLandingGroup(lines, pattern);
    pattern.Normalise(0);
}

bool BoolValue(const std::string& content, const char* key) {
    // The match is exact: "True" or "1" reads as false.
    return PropertyValue(content, key) == "true";
}

// Dimensions stay as text in the model, so nothing here checks that they parse. The last branch
// handles HomebaseV, since the caller sends the other remaining kinds elsewhere, and it leaves the
// split, rounded and simple flags as they were.
void ReadPairGeometry(DEFINITION_LINES& lines, STENCIL_MODEL& model) {
    const std::string_view line = lines.Next();
    std::array<std::string, 5>& d = model.dimensions;
    if (model.kind == kStencilHomebase) {
        const std::string c = ParseNamedGroup(line, "HomebaseGeometry");
        d[kHomebaseNose] = PropertyValue(c, "Nose");
        d[kHomebaseShoulder] = PropertyValue(c, "Shoulder");
        model.options.facingOut = BoolValue(c, "FacingOut");
        model.split = BoolValue(c, "Split");
        model.rounded = BoolValue(c, "Rounded");
    } else if (model.kind == kStencilInvertedHomebase) {
        const std::string c = ParseNamedGroup(line, "InvertedHomebaseGeometry");
        d[kInvertedNose] = PropertyValue(c, "Nose");
        d[kNotchDepth] = PropertyValue(c, "Depth");
        d[kNotchFeet] = PropertyValue(c, "Feet");
        model.options.facingOut = BoolValue(c, "FacingOut");
        model.split = BoolValue(c, "Split");
        model.rounded = BoolValue(c, "Rounded");
        model.simple = BoolValue(c, "Simple");
    } else {
        const std::string c = ParseNamedGroup(line, "HomebaseVGeometry");
        d[kNotchDepth] = PropertyValue(c, "Depth");
        d[kNotchFeet] = PropertyValue(c, "Feet");
    }
}

// The line either refers to a D-code, which must be valid for stencil use in the given table, or
// holds polygon text. With a D-code singleShape is left untouched; with polygons dcode becomes 0.
void ReadCustomShape(DEFINITION_LINES& lines, STENCIL_MODEL& model, DCODE_TABLE& dcodes) {
    const std::string_view line = lines.Next();
    if (line.find("DCode") != std::string_view::npos) {
        const int number = IntValueOfKeyValue(line);
        if (!IsValidStencilDCode(dcodes, number)) {
            ThrowError("D%d is not valid to use for stencil %s", number, "openings");
        }
        model.dcode = static_cast<std::uint32_t>(number);
        return;
    }
    model.dcode = 0;
    model.singleShape = PolyGroupListFromText(RawValueOfKeyValue(line));
}

std::int32_t SegmentCount(const std::string& content, const char* key) {
    // IntText turns unreadable text into 0, so the lower bound catches that as well as a real 0.
    const int n = IntText(PropertyValue(content, key));
    if (n < 1 || n > kMaxSegments) {
        ThrowSyntaxError("incorrect number of segments");
    }
    return n;
}

void ReadWindows(DEFINITION_LINES& lines, STENCIL_MODEL& model) {
    const std::string modelGroup = ParseNamedGroup(lines.Next(), "Model");
    if (TrimSpace(modelGroup).empty()) {
        ThrowSyntaxError("expect Model");
    }
    // Looks for the key itself because an empty Shape value is legal, as version 2 definitions
    // have one, while a missing key is an error.
    if (modelGroup.find("\"Shape\"") == std::string::npos) {
        ThrowSyntaxError("can't find Shape");
    }
    model.shapeDescription = PropertyValue(modelGroup, "Shape");
    const std::string c = GroupContent(lines.Next(), "WindowsGeometry");
    STENCIL_OPTIONS& o = model.options;
    o.numX = SegmentCount(c, "NumberOfSegmentsX");
    o.numY = SegmentCount(c, "NumberOfSegmentsY");
    o.gap = ParseLengthWithUnits(PropertyValue(c, "Gap"));
    const std::string diagonal = PropertyValue(c, "Diagonal");
    o.diagonal = diagonal != "No";
    // With "No" the mode keeps the value taken from the caller's options. Otherwise the word's
    // position in the table becomes the mode, so "Descending" gives 2.
    if (o.diagonal) {
        std::size_t mode = 0;
        while (mode < kDiagonalWords.size() && kDiagonalWords[mode] != diagonal) {
            ++mode;
        }
        if (mode == kDiagonalWords.size()) {
            ThrowSyntaxError("incorrect diagonal mode");
        }
        o.diagonalMode = static_cast<StencilDiagonalMode>(mode);
    }
}

// A count of zero or less reads no landings, and the pattern is still normalised.
void ReadComponent(DEFINITION_LINES& lines, STENCIL_MODEL& model) {
    // Each landing reads a line of its own, so a count beyond the text stops
    // at the first missing group.
    const int count = IntValueOfKeyValue(lines.Next());
    for (int i = 0; i < count; ++i) {
        ReadLandingGroup(lines, model.pattern);
    }
    model.pattern.Normalise(0);
}

void ReadOptionsGroups(DEFINITION_LINES& lines, STENCIL_OPTIONS& options) {
    const std::string reduceExpand = ParseNamedGroup(lines.Next(), "ReduceExpand");
    if (TrimSpace(reduceExpand).empty()) {
        ThrowSyntaxError("expect ReduceExpand");
    }
    const std::vector<std::string> values = ArrayValues(reduceExpand, "Values");
    // The target array has a fixed size, so the count must be checked before the copy, which would
    // otherwise run past its end.
    if (values.size() != options.reduceExpand.size()) {
        ThrowSyntaxError("ReduceExpand expecting 4 values");
    }
    std::copy(values.begin(), values.end(), options.reduceExpand.begin());
    const std::string corners = ParseNamedGroup(lines.Next(), "RoundedCorners");
    if (TrimSpace(corners).empty()) {
        ThrowSyntaxError("expect RoundedCorners");
    }
    options.radius = ParseLengthWithUnits(PropertyValue(corners, "Radius"));
}

} // namespace

// Returns empty text for a kind outside the known range, which also keeps the keyword lookup
// within its table. Lengths are formatted with their units.
std::string WriteStencilDefinition(const STENCIL_MODEL& model) {
    if (model.kind < kStencilHomebase || model.kind > kStencilWindows) {
        return {};
    }
    std::vector<std::string> lines{
        std::string(kSignature) + std::to_string(DefinitionVersion(model)),
        std::string(kKindKeywords[static_cast<std::size_t>(model.kind)])};
    if (model.kind == kStencilWindows) {
        AddWindowsLines(lines, model);
    } else {
        AddLandingLines(lines, model);
        if (model.kind != kStencilComponent) {
            lines.push_back(GeometryLine(model));
        }
    }
    std::vector<std::string> values;
    for (const std::string& text : model.options.reduceExpand) {
        values.push_back(NormalisedDimension(text));
    }
    lines.push_back(MakeNamedGroup("ReduceExpand", {ArrayProperty("Values", values)}));
    lines.push_back(MakeNamedGroup("RoundedCorners",
                                   {QuotedProperty("Radius", LengthText(model.options.radius))}));
    std::string text;
    for (const std::string& line : lines) {
        // The separator goes before each line but the first, so the text has no trailing newline.
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

// The kind has to be known before anything else can be read, as it decides which lines follow. A
// failure in any step throws, and the partly filled model is released by its unique_ptr.
std::unique_ptr<STENCIL_MODEL>
ReadStencilDefinition(std::string_view text, const STENCIL_OPTIONS& options, DCODE_TABLE& dcodes) {
    DEFINITION_LINES lines(text);
    ReadSignature(lines.Next());
    auto model = std::make_unique<STENCIL_MODEL>(ReadKind(lines.Next()));
    // Defaults go in before parsing, so values found in the text override them. The expand values
    // are cleared instead of being inherited from the caller.
    model->options = options;
    model->options.expand = {};
    switch (model->kind) {
    case kStencilWindows:
        ReadWindows(lines, *model);
        break;
    case kStencilComponent:
        ReadComponent(lines, *model);
        break;
    case kStencilCustomPair:
        ReadLandingPair(lines, model->pattern);
        ReadCustomShape(lines, *model, dcodes);
        break;
    default:
        ReadLandingPair(lines, model->pattern);
        ReadPairGeometry(lines, *model);
        break;
    }
    ReadOptionsGroups(lines, model->options);
    return model;
}

// Three-way comparison for sorting: a negative result puts a first. Components lead, windows
// models come last, and the pair kinds between them follow their enum values.
int CompareLibraryModels(STENCIL_MODEL& a, STENCIL_MODEL& b) {
    const auto rank = [](StencilKind kind) {
        return kind == kStencilComponent ? 0 : kind == kStencilWindows ? 10 : int{kind};
    };
    if (a.kind != b.kind) {
        return rank(a.kind) - rank(b.kind);
    }
    if (a.kind == kStencilWindows) {
        // More segments along X come first: 8 against 3 gives 3 - 8 = -5.
        return b.options.numX - a.options.numX;
    }
    // Components with more landings come first; equal counts fall through to the area comparison.
    if (a.kind == kStencilComponent && a.pattern.Count() != b.pattern.Count()) {
        return a.pattern.Count() > b.pattern.Count() ? -1 : 1;
    }
    const auto area = [](STENCIL_MODEL& m) {
        const lRECT& box = m.pattern.CentreBox();
        // The product is formed in double because large boxes exceed 32 bits: 100000 by 100000 is
        // already 10000000000.
        return static_cast<double>(box.maxx - box.minx) * (box.maxy - box.miny);
    };
    const double areaA = area(a);
    const double areaB = area(b);
    // The larger area comes first, and equal areas give 0.
    return areaA > areaB ? -1 : areaA < areaB ? 1 : 0;
}

} // namespace kv
