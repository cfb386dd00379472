#pragma once

#include "board/landings/landing_pattern.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

class DCODE_TABLE;
struct NC_TOOL_TABLE;

// The kinds of stencil opening, keeping the values of the definition text.
enum StencilKind : std::int32_t {
    kStencilHomebase = 1,
    kStencilInvertedHomebase = 2,
    kStencilHomebaseV = 3,
    kStencilCustomPair = 4,
    kStencilComponent = 5,
    kStencilWindows = 6,
};

// Which lines cut diagonal windows.
enum StencilDiagonalMode : std::uint8_t {
    kDiagonalCrossHatch = 0,
    kDiagonalAscending = 1,
    kDiagonalDescending = 2,
};

// The model's dimension texts.
enum StencilDimension : std::size_t {
    kHomebaseNose = 0,
    kHomebaseShoulder = 1,
    kInvertedNose = 2,
    kNotchDepth = 3,
    kNotchFeet = 4,
};

// The sides of a reduce/expand; for pairs left is outward, right inward.
enum ReduceExpandSide : std::size_t {
    kExpandLeft = 0,
    kExpandRight = 1,
    kExpandBottom = 2,
    kExpandTop = 3,
};

struct STENCIL_OPTIONS {
    // Lengths with an optional unit, or percentages; empty means 0.
    std::array<std::string, 4> reduceExpand;
    // Windows per side, 1..1000.
    std::int32_t numX = 1;
    std::int32_t numY = 1;
    // The reduceExpand of the last ApplyReduceExpand, in database units;
    // positive grows that side.
    std::array<std::int32_t, 4> expand{};
    std::int32_t gap = 0;
    // Corner radius of the output; 0 keeps the corners sharp.
    std::int32_t radius = 0;
    bool facingOut = false;
    bool diagonal = false;
    StencilDiagonalMode diagonalMode = kDiagonalCrossHatch;
};

// What a stencil run builds and the pads it was made for. The pattern's
// landings lie relative to its reference point, normalised to its angle.
struct STENCIL_MODEL {
    StencilKind kind;
    STENCIL_OPTIONS options;
    LANDING_PATTERN pattern;
    std::array<std::string, 5> dimensions;
    bool split = false;
    bool rounded = false;
    bool simple = false;
    // Windows: the "%c %s" description of the pads to treat; empty for all.
    std::string shapeDescription;
    // CustomPair: the D-code whose shape is used; 0 uses singleShape as stored.
    std::uint32_t dcode = 0;
    // The opening of the first landing of a pair, and the whole opening of
    // the pattern, both in the pattern's frame.
    GroupListPtr singleShape;
    GroupListPtr shape;

    explicit STENCIL_MODEL(StencilKind stencilKind);
    STENCIL_MODEL(const STENCIL_MODEL& other);
    STENCIL_MODEL& operator=(const STENCIL_MODEL&) = delete;
};

PatternMode PatternModeOfKind(StencilKind kind);
bool IsPairKind(StencilKind kind);

// What the pages and automation take as a dimension: an optional sign,
// digits with an optional decimal point or comma (digits after it), optional
// blanks, then any run of the units inch, mil, mm, cm and %, case as written.
bool IsValidDimensionText(const std::string& text);
// The text's value in database units, a percentage taken of the reference;
// 0 for an empty text. Throws "Invalid stencil dimensions" for a text that
// gives no length.
std::int32_t DimensionValue(const std::string& text, std::int32_t reference);

// Sets options.expand from the reduce/expand texts (percentages of the
// width left and right, of the height below and above) and returns the
// reduced or expanded size.
lPOINT ApplyReduceExpand(STENCIL_OPTIONS& options, std::int32_t width, std::int32_t height);
// The move of the opening's middle that keeps each side where only the
// other side grew: half the differences, truncated toward zero.
lPOINT ReduceExpandOffset(const STENCIL_OPTIONS& options);

// The tables a D-code shape is looked up in and swelled against.
struct STENCIL_TABLES {
    DCODE_TABLE& dcodes;
    NC_TOOL_TABLE& tools;
};

// Fills model.shape for the kinds built from a pattern (all but windows);
// throws the program's exception with the shape's error.
void BuildStencilShape(STENCIL_MODEL& model, const STENCIL_TABLES& tables);

} // namespace kv
