#pragma once

#include "geometry/primitives/point.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

// Shape kinds, indexes into kShapeLetters.
enum ShapeKind : std::uint8_t {
    kShapeRound = 0,        // C
    kShapeSquare = 1,       // S
    kShapeRect = 2,         // R
    kShapeObround = 3,      // O
    kShapeObroundX = 4,     // X: keeps its rotation at quarter turns
    kShapeThermal = 5,      // H
    kShapeTarget = 6,       // T
    kShapeRawThermal = 7,   // blank letter: a thermal still to be normalised
    kShapeDiamond = 8,      // D
    kShapeBlank = 9,        // B: hides another shape
    kShapeNamedCustom = 10, // blank letter: a custom shape known by name only
    kShapePolygon = 11,     // F
    kShapeEmpty = 12,       // ?
    kShapeCross = 13,       // Y
    kShapeCustom = 14,      // M
    kShapeTool = 15,        // N
    kShapeOctagon = 16,     // E
    kShapeRoundRect = 17,   // Q
    kShapeBullet = 18,      // L
    kShapeUndefined = 19,
};

inline constexpr char kShapeLetters[] = "CSROXHT DB F?YMNEQL";

// Kind flags.
inline constexpr std::uint8_t kXNotRequired = 0x01;
inline constexpr std::uint8_t kYNotRequired = 0x02;
inline constexpr std::uint8_t kHasY = 0x04;
inline constexpr std::uint8_t kOwnsData = 0x08;
inline constexpr std::uint8_t kSolidOutline = 0x10;
inline constexpr std::uint8_t kYIsHole = 0x20;
inline constexpr std::uint8_t kQuarterTurnInvariant = 0x40;
inline constexpr std::uint8_t kCannotRotate = 0x80;

// The flags of a kind; 0 for 19 and above.
std::uint8_t ShapeKindFlags(int kind);
bool KindCanRotate(int kind);

// One cut of a thermal, relative to its centre.
struct THERMAL_CUT {
    std::int32_t width = 0;
    lPOINT start{0, 0};
    lPOINT end{0, 0};

    friend bool operator==(const THERMAL_CUT&, const THERMAL_CUT&) = default;
};

// The block a thermal owns: its parameters and the ring-and-cuts description
// that drawing and export read. cutRecords holds the rebuilt cuts, at most 8.
struct THERMAL_BLOCK {
    std::int32_t inner = 0;
    std::int32_t cutCount = 0;
    double angle = 0;
    std::int32_t ringOuter = 0;
    std::int32_t ringInner = 0;
    std::vector<THERMAL_CUT> cutRecords;

    friend bool operator==(const THERMAL_BLOCK&, const THERMAL_BLOCK&) = default;
};

// What a custom (M) shape owns; its primitives are built and read by the custom
// shape code (shape_primitives.hpp). origin is the custom kind (1 MDA, 2
// GerberX, 3 MDA subfigure, whose subfile is its number and name its file;
// shape_builder.hpp); size the larger of X and Y at the last extent update;
// summary 1 paint only, 255 scratch only, 0 both.
struct CUSTOM_SHAPE_DATA {
    std::string name;
    std::vector<std::uint8_t> primitives;
    std::uint32_t primitiveCount = 0;
    std::uint8_t summary = 1;
    std::uint8_t origin = 2;
    std::uint8_t subfile = 0;
    std::uint32_t size = 0;

    friend bool operator==(const CUSTOM_SHAPE_DATA&, const CUSTOM_SHAPE_DATA&) = default;
};

// The aperture of a D-code. The data word keeps the kind's own number: the
// corner radius (Q), the X saved when the shape became F, and for N a tag (tool
// type | 0x80) or the link to the next N record of the same tool (record index
// plus 1, 0 at the end of the chain). Owned blocks are held beside it.
struct DC_SHAPE {
    std::uint32_t data = 0;
    std::int32_t x = 10000;
    std::int32_t y = 0;
    double rotation = 0;
    std::uint8_t kind = kShapeEmpty;
    std::uint8_t secondary = kShapeEmpty;
    std::unique_ptr<THERMAL_BLOCK> thermal;
    std::unique_ptr<CUSTOM_SHAPE_DATA> custom;
    std::string customName;

    DC_SHAPE() = default;
    // Copies the owned blocks; the data word is copied as it is.
    DC_SHAPE(const DC_SHAPE& other);
    DC_SHAPE& operator=(const DC_SHAPE& other);
    DC_SHAPE(DC_SHAPE&&) noexcept = default;
    DC_SHAPE& operator=(DC_SHAPE&&) noexcept = default;
    ~DC_SHAPE() = default;

    // The kind that a blank shape hides, else the kind.
    std::uint8_t VisibleKind() const { return kind == kShapeBlank ? secondary : kind; }
};

DC_SHAPE MakeShape(int kind, std::int32_t x, std::int32_t y, double rotation = 0);
// Data 0, X 10000, Y 0, rotation 0, kinds ?/?; frees the owned blocks.
void SetEmptyShape(DC_SHAPE& shape);

// The kind of a letter (case ignored, first match; ' ' gives 7); 19 when absent.
int ShapeKindFromLetter(char letter);
char ShapeKindLetter(int kind);

} // namespace kv
