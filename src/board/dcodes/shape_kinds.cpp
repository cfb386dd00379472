/*
 * Answers questions about a shape kind from two tables indexed by its number, the flags here and
 * kShapeLetters, and makes, copies and empties DC_SHAPE values. Kinds outside 0 to 18 have no
 * flags and the letter '?'.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "foundation/text/strings.hpp"

namespace kv {

namespace {

constexpr std::array<std::uint8_t, 19> kKindFlags = {
    0xF0, 0x70, 0x14, 0x14, 0x14, 0x08, 0x02, 0x48, 0x70, 0xC3,
    0x0E, 0xD3, 0xC3, 0x52, 0x0C, 0xD2, 0x70, 0x1C, 0x14,
};

template <typename T>
std::unique_ptr<T> CopyBlock(const std::unique_ptr<T>& block) {
    return block ? std::make_unique<T>(*block) : nullptr;
}

} // namespace

std::uint8_t ShapeKindFlags(int kind) {
    return kind >= 0 && kind < 19 ? kKindFlags[static_cast<std::size_t>(kind)] : 0;
}

// An unknown kind has flags of 0, so it counts as free to rotate.
bool KindCanRotate(int kind) {
    return (ShapeKindFlags(kind) & kCannotRotate) == 0;
}

// The thermal and custom blocks are duplicated, so each shape owns its own and either can change
// or go first.
DC_SHAPE::DC_SHAPE(const DC_SHAPE& other)
    : data(other.data), x(other.x), y(other.y), rotation(other.rotation), kind(other.kind),
      secondary(other.secondary), thermal(CopyBlock(other.thermal)),
      custom(CopyBlock(other.custom)), customName(other.customName) {}

DC_SHAPE& DC_SHAPE::operator=(const DC_SHAPE& other) {
    if (this != &other) {
        // The copy is complete before this shape changes, so a failed allocation leaves it as it
        // was. The std::move is essential: assigning copy as an lvalue would call this operator
        // again.
        DC_SHAPE copy(other);
        *this = std::move(copy);
    }
    return *this;
}

DC_SHAPE MakeShape(int kind, std::int32_t x, std::int32_t y, double rotation) {
    DC_SHAPE shape;
    shape.kind = static_cast<std::uint8_t>(kind);
    shape.x = x;
    shape.y = y;
    shape.rotation = KindCanRotate(kind) ? rotation : 0;
    return shape;
}

void SetEmptyShape(DC_SHAPE& shape) {
    shape = DC_SHAPE{};
}

int ShapeKindFromLetter(char letter) {
    const char upper = ToUpperByte(letter);
    for (int kind = 0; kind < 19; ++kind) {
        if (kShapeLetters[kind] == upper) {
            return kind;
        }
    }
    return kShapeUndefined;
}

char ShapeKindLetter(int kind) {
    return kind >= 0 && kind < 19 ? kShapeLetters[kind] : '?';
}

} // namespace kv
