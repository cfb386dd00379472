/*
 * Converts aperture shapes to one-line texts and back. Writing takes the shape from the D-code
 * table and lists the fields its kind uses. Reading splits the text into fields and applies them
 * in order to a ShapeDraft, which is then normalised and validated. Only a draft that passes
 * reaches the table, either to replace the shape of a given D-code or to find or create a D-code
 * that fits. Thermal values stay beside the shape until normalising, because the drawn shape can
 * only be built once the fields have been read.
 */
#include "automation/dcode_shape_texts.hpp"

#include "automation/coordinate_texts.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"

#include <array>
#include <cctype>
#include <optional>
#include <string>

namespace kv {

namespace {

// The keys in lookup order: a key given in part finds the first it begins.
enum ShapeKey : int {
    kKeyX,
    kKeyY,
    kKeySize,
    kKeyDiameter,
    kKeyHole,
    kKeyCorner,
    kKeyId,
    kKeyPolarity,
    kKeyOuter,
    kKeyInner,
    kKeyNumCuts,
    kKeyCutWidth,
    kKeyAngle,
    kKeyDCode,
    kKeyTargetType,
    kKeyTool,
    kKeyFile,
    kKeyXSize,
    kKeyYSize,
};
// The order must match ShapeKey, because FindKey casts the index found here straight to the enum.
// Order also settles abbreviations: "D" gives Diameter, "DC" gives DCode, and "X" gives X although
// XSize begins with it too.
constexpr std::array<std::string_view, 19> kKeys{
    "X",          "Y",     "Size",  "Diameter", "Hole",     "Corner", "ID",
    "Polarity",   "Outer", "Inner", "NumCuts",  "CutWidth", "Angle",  "DCode",
    "TargetType", "Tool",  "File",  "XSize",    "YSize"};
// The index of a word is the value kept in the polygon's y, so POIN is 2, the same as
// kPolarityInside.
constexpr std::array<std::string_view, 3> kPolarities{"Auto", "POEX", "POIN"};
// The polarity of a polygon shape that names none.
constexpr std::int32_t kPolarityInside = 2;
constexpr std::size_t kMaxFileName = 30;
// A syntax error: "Syntax error:\n%.120s".
constexpr int kErrShapeTextSyntax = 45;

std::optional<ShapeKey> FindKey(std::string_view given) {
    const int key = FindKeywordByPrefix(given, kKeys);
    return key < 0 ? std::nullopt : std::optional<ShapeKey>(static_cast<ShapeKey>(key));
}

// A shape being read: the shape and the thermal's fields beside it.
struct ShapeDraft {
    DC_SHAPE shape;
    THERMAL_PARAMS thermal;
    std::string file;
    // Set as soon as a field is recognised as a key; CheckShape then validates even when its
    // caller does not insist on it.
    bool named = false;
    // Lets DCodeOfShapeText tell a polarity that was typed from a y that merely holds its starting
    // value.
    bool polarityGiven = false;
};

// Sizes outside 0..1,000,000,000 are not stored.
void StoreSize(std::string_view value, std::int32_t& target) {
    // The result is not passed on, so a size out of range does not fail the text; the target keeps
    // its earlier value and reading goes on.
    ConvertLengthChecked(ParseNumberText(value), target, IsValidSizeValue);
}

// The cast drops the fraction, so "3.9" gives 3.
int ParseInt(std::string_view value) {
    return static_cast<int>(ParseNumberText(value));
}

// Several keys share one member: x takes a width, size, diameter or polygon ID, and y takes a
// height, hole, D-code, target type, tool number or polarity. Keys are not checked against the
// kind, so when two keys of one text share a member the later one wins. False fails the whole
// text.
bool ReadNamedField(ShapeDraft& draft, ShapeKey key, std::string_view value) {
    DC_SHAPE& shape = draft.shape;
    switch (key) {
    case kKeyX:
    case kKeySize:
    case kKeyDiameter:
        StoreSize(value, shape.x);
        break;
    case kKeyY:
    case kKeyHole:
        StoreSize(value, shape.y);
        break;
    case kKeyCorner: {
        // The corner is stored unsigned but StoreSize fills a signed value, hence the copy. It
        // starts from the old corner so that a refused size writes the old one back.
        auto corner = static_cast<std::int32_t>(shape.data);
        StoreSize(value, corner);
        shape.data = static_cast<std::uint32_t>(corner);
        break;
    }
    case kKeyOuter:
        StoreSize(value, draft.thermal.outer);
        break;
    case kKeyInner:
        StoreSize(value, draft.thermal.inner);
        break;
    case kKeyCutWidth:
        StoreSize(value, draft.thermal.cutWidth);
        break;
    case kKeyId:
        shape.x = ParseInt(value);
        break;
    case kKeyNumCuts:
        draft.thermal.cutCount = ParseInt(value);
        break;
    case kKeyDCode:
    case kKeyTargetType:
        shape.y = ParseInt(value);
        break;
    case kKeyTool: {
        const int tool = ParseInt(value);
        if (!IsToolNumber(tool)) {
            return false;
        }
        // The key sets the kind as well, so "Tool=3" describes a tool shape without a kind letter
        // before it.
        shape.kind = kShapeTool;
        shape.y = tool;
        break;
    }
    case kKeyPolarity: {
        // Unlike the keys, a polarity must be spelled out in full, though in either case; an
        // unknown word fails the text.
        const std::string_view word = TrimSpace(value);
        for (std::size_t i = 0; i < kPolarities.size(); ++i) {
            if (EqualNoCase(word, kPolarities[i])) {
                shape.y = static_cast<std::int32_t>(i);
                draft.polarityGiven = true;
                return true;
            }
        }
        return false;
    }
    // The target depends on the kind read so far, so a kind letter has to stand before Angle in
    // the text. For a thermal the angle is one of the values it is built from, for other kinds it
    // is the shape's rotation.
    case kKeyAngle:
        (shape.kind == kShapeThermal ? draft.thermal.angle : shape.rotation) =
            ParseNumberText(value);
        break;
    case kKeyFile:
        draft.file = std::string(TrimSpace(value).substr(0, kMaxFileName));
        break;
    // XSize and YSize end here: AddKindFields writes them for a custom shape as derived values, so
    // they are accepted on reading and change nothing.
    default:
        break;
    }
    return true;
}

// A field without '=' is first tried as a kind letter, by its first character alone and in either
// case. If that is no kind, the whole field is looked up as a key with an empty value. The field
// must not be empty, which ParseShapeText ensures.
bool ReadField(ShapeDraft& draft, const std::string& field) {
    const std::size_t sign = field.find('=');
    if (sign == std::string::npos) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(field[0])));
        // The position of a letter in this list is the kind number. The closing null is left out
        // of the view so that it cannot match, and a blank is never looked up.
        const std::string_view letters(kShapeLetters, sizeof(kShapeLetters) - 1);
        const std::size_t kind = letter == ' ' ? std::string_view::npos : letters.find(letter);
        if (kind != std::string_view::npos) {
            // "M" reads a custom shape from its file.
            draft.shape.kind = kind == kShapeCustom ? std::uint8_t{kShapeNamedCustom}
                                                    : static_cast<std::uint8_t>(kind);
            return true;
        }
    }
    const std::optional<ShapeKey> key = FindKey(TrimSpace(std::string_view(field).substr(0, sign)));
    if (!key) {
        return false;
    }
    draft.named = true;
    return ReadNamedField(draft, *key,
                          sign == std::string::npos ? std::string_view()
                                                    : std::string_view(field).substr(sign + 1));
}

// Reads from left to right and stops at the first bad field, leaving the draft partly changed;
// both callers then give the draft up. A text with no field but empty ones also counts as failed.
bool ParseShapeText(std::string_view text, ShapeDraft& draft) {
    bool any = false;
    for (const std::string& field : SplitListFields(text)) {
        if (field.empty()) {
            continue;
        }
        any = true;
        if (!ReadField(draft, field)) {
            return false;
        }
    }
    return any;
}

// The thermal rebuilt into its drawn shape, the named custom shape pointed at
// its file; false when the thermal cannot be built.
bool NormaliseDraft(ShapeDraft& draft) {
    DC_SHAPE& shape = draft.shape;
    if (shape.kind == kShapeThermal) {
        // The build has no result of its own to test here, so success is read from the kind it
        // leaves: neither empty nor at or above kShapeUndefined.
        MakeThermalShape(shape, draft.thermal);
        return shape.kind != kShapeEmpty && shape.kind < kShapeUndefined;
    }
    if (shape.kind == kShapeNamedCustom) {
        shape.y = 0;
        shape.customName = draft.file;
    }
    return true;
}

void ReportSyntax(std::string_view text) {
    ReportError(kErrShapeTextSyntax, std::string(text));
}

// Normalised and validated; reported otherwise.
std::optional<DC_SHAPE> CheckShape(ShapeDraft draft, std::int32_t number, bool validateAlways) {
    // Normalising has to come before validation, since until then a thermal's dimensions are only
    // in draft.thermal and a custom shape's file only in draft.file.
    if (!NormaliseDraft(draft)) {
        ReportInvalidShape(draft.shape, number);
        return std::nullopt;
    }
    // A bare kind letter carries no dimensions to check, so with validateAlways off it passes
    // unvalidated and can serve as a search by kind. Validation may also alter the shape by
    // dropping its hole.
    if ((validateAlways || draft.named) && !ValidateDCodeShape(draft.shape, number, true)) {
        return std::nullopt;
    }
    // The move is spelled out because a member of a local object is not moved from implicitly on
    // return.
    return std::move(draft.shape);
}

// An attached custom shape supplies its own name; the name stored in the shape counts only without
// one.
std::string CustomName(const DC_SHAPE& shape) {
    return shape.custom ? shape.custom->name : shape.customName;
}

// Each key written here is one that ReadNamedField puts back into the same member, apart from the
// derived XSize and YSize. A new kind or key therefore needs a change on both sides.
void AddKindFields(MACRO_ARGS& list, const DC_SHAPE& shape, bool keepAngle) {
    const auto angle = [&] {
        if (keepAngle) {
            list.AddNameDouble("Angle", shape.rotation);
        }
    };
    switch (shape.kind) {
    case kShapeRound:
        AddNameCoord(list, "Diameter", shape.x);
        AddNameCoord(list, "Hole", shape.y);
        break;
    case kShapeSquare:
    case kShapeDiamond:
    case kShapeOctagon:
        AddNameCoord(list, "Size", shape.x);
        AddNameCoord(list, "Hole", shape.y);
        angle();
        break;
    case kShapeRect:
    case kShapeObround:
    case kShapeObroundX:
    case kShapeBullet:
        AddNameCoord(list, "X", shape.x);
        AddNameCoord(list, "Y", shape.y);
        angle();
        break;
    case kShapeRoundRect:
        AddNameCoord(list, "X", shape.x);
        AddNameCoord(list, "Y", shape.y);
        AddNameCoord(list, "Corner", static_cast<std::int32_t>(shape.data));
        angle();
        break;
    case kShapeThermal: {
        // The thermal's values are worked out again from its built shape. Its angle is written
        // whatever keepAngle says, because it is part of the thermal's definition.
        const THERMAL_PARAMS params = ThermalParamsFromShape(shape);
        AddNameCoord(list, "Outer", params.outer);
        AddNameCoord(list, "Inner", params.inner);
        list.AddNameInt("NumCuts", params.cutCount);
        AddNameCoord(list, "CutWidth", params.cutWidth);
        list.AddNameDouble("Angle", params.angle);
        break;
    }
    case kShapeTarget:
        AddNameCoord(list, "Diameter", shape.x);
        list.AddNameInt("TargetType", shape.y);
        angle();
        break;
    case kShapePolygon:
        list.AddNameInt("ID", shape.x);
        // A stored y outside 0..2 is written as "Auto", which keeps the index inside the table; 5
        // gives "Auto", 2 gives "POIN".
        list.AddNameValue(
            "Polarity",
            kPolarities[shape.y >= 0 && shape.y < 3 ? static_cast<std::size_t>(shape.y) : 0]);
        break;
    case kShapeCross:
        AddNameCoord(list, "Size", shape.x);
        list.AddNameInt("DCode", shape.y);
        break;
    case kShapeCustom: {
        const SHAPE_EXTENT extent = GetShapeExtent(shape, false);
        list.AddNameValue("File", CustomName(shape));
        AddNameCoord(list, "XSize", extent.width);
        AddNameCoord(list, "YSize", extent.height);
        break;
    }
    case kShapeTool:
        list.AddNameInt("Tool", shape.y);
        break;
    default:
        break;
    }
}

} // namespace

std::string DCodeShapeText(DCODE_TABLE& table, std::int32_t number, bool keepAngle) {
    const DC_SHAPE* shape = table.GetDCodeShape(number);
    if (shape == nullptr) {
        return "Unmapped";
    }
    MACRO_ARGS list;
    // Without its angle a rotated shape's own dimensions would mislead, so only the extent it
    // covers is given and its real kind is not named.
    if (shape->rotation != 0 && !keepAngle) {
        const SHAPE_EXTENT extent = GetShapeExtent(*shape, true);
        list.AddText("M");
        AddNameCoord(list, "X", extent.width);
        AddNameCoord(list, "Y", extent.height);
        return list.text;
    }
    list.AddText(std::string(1, ShapeKindLetter(shape->kind)));
    AddKindFields(list, *shape, keepAngle);
    return list.text;
}

bool SetDCodeShapeFromText(DCODE_TABLE& table, std::string_view text, std::int32_t number) {
    const DC_SHAPE* current = table.GetDCodeShape(number);
    if (current == nullptr) {
        return false;
    }
    // The draft starts as a copy of the present shape, with thermal values and custom name taken
    // out beside it, which is how fields missing from the text keep their values.
    ShapeDraft draft{*current, ThermalParamsFromShape(*current), CustomName(*current), false,
                     false};
    // The thermal's numbers are already in the draft, so the built part can go. NormaliseDraft
    // builds it anew, and a text that switches to another kind does not carry the old one along.
    if (current->kind == kShapeThermal) {
        draft.shape.thermal.reset();
    }
    if (!ParseShapeText(text, draft)) {
        ReportSyntax(text);
        return false;
    }
    // Validation is demanded even for a bare letter here, since the result overwrites an existing
    // D-code.
    const std::optional<DC_SHAPE> shape = CheckShape(std::move(draft), number, true);
    if (!shape) {
        return false;
    }
    // The text names the custom shape the D-code already has. Returning early keeps that shape in
    // place instead of storing a bare file name over it.
    if (current->kind == kShapeCustom && shape->kind == kShapeNamedCustom &&
        EqualNoCase(shape->customName, CustomName(*current))) {
        return true;
    }
    return table.SetDCodeShape(number, *shape);
}

// Starts from a blank draft, unlike SetDCodeShapeFromText, so fields the text leaves out hold
// defaults rather than values of an existing D-code.
std::int32_t DCodeOfShapeText(DCODE_TABLE& table, std::string_view text, std::int32_t start) {
    constexpr int kModeNamedValues = kGenEqualFromStartFree;
    constexpr int kModeBareLetter = kGenKindFromStart;
    ShapeDraft draft;
    // Stands in as the file name when a custom shape is given without File.
    draft.file = "?";
    if (!ParseShapeText(text, draft)) {
        ReportSyntax(text);
        return 0;
    }
    // This must come before CheckShape, which takes the draft over. A polarity typed as "Auto" is
    // kept, because polarityGiven is then set.
    if (draft.shape.kind == kShapePolygon && !draft.polarityGiven) {
        draft.shape.y = kPolarityInside;
    }
    const std::optional<DC_SHAPE> shape = CheckShape(std::move(draft), 0, false);
    if (!shape) {
        return 0;
    }
    // One '=' anywhere selects the mode for given values: "C, Diameter=0.05" uses it, while "C"
    // alone uses the bare-letter mode.
    const bool named = text.find('=') != std::string_view::npos;
    const std::uint32_t index = FindOrCreateDCodeForShape(
        table, *shape, named ? kModeNamedValues : kModeBareLetter, start, 0);
    // The index is a position in the table, not a D-code number, so the number is read from the
    // record; kNoDCode must be tested first.
    return index == kNoDCode ? 0 : static_cast<std::int32_t>(table.Record(index).number);
}

bool ValidateDCodeShape(DC_SHAPE& shape, std::int32_t number, bool report) {
    if (ValidateShapeDims(shape, true)) {
        return true;
    }
    // Only kinds flagged kYIsHole may lose y; for the others it is a real dimension or setting.
    // The shape is changed in place, so the hole stays dropped for the caller even when the second
    // check fails too.
    if ((ShapeKindFlags(shape.kind) & kYIsHole) != 0 && shape.y != 0) {
        shape.y = 0;
        if (ValidateShapeDims(shape, true)) {
            return true;
        }
    }
    if (report) {
        ReportInvalidShape(shape, number);
    }
    return false;
}

void ReportInvalidShape(const DC_SHAPE& shape, std::int32_t number) {
    if (number != 0) {
        ReportError(kErrInvalidShapeOfDCode, DescribeDCode(shape), number);
    } else {
        ReportError(kErrInvalidShape, DescribeDCode(shape));
    }
}

} // namespace kv
