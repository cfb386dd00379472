#pragma once

#include "board/dcodes/aperture_shape.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The custom kind a shape keeps in its origin byte: the form of its
// one-aperture file, or an MDA subfigure.
inline constexpr std::uint8_t kCustomKindMda = 1;
inline constexpr std::uint8_t kCustomKindGerberX = 2;
inline constexpr std::uint8_t kCustomKindSubfigure = 3;
inline constexpr std::size_t kCustomNameLimit = 30;
inline constexpr char kUndefinedCustomName[] = "<Undefined>";

// Collects the primitives of one custom shape. Open builders form a stack on
// each thread: a builder is pushed when made and popped when destroyed,
// however its scope ends, so that callbacks reach the innermost one through
// CurrentShapeBuilder().
class CUSTOM_SHAPE_BUILDER {
public:
    // The name is cut to 30 characters; an empty one is "<Undefined>".
    explicit CUSTOM_SHAPE_BUILDER(std::string_view name = kUndefinedCustomName,
                                  std::uint8_t origin = kCustomKindGerberX);
    // Keeps the name, origin and subfile of a block that is rebuilt primitive
    // by primitive.
    explicit CUSTOM_SHAPE_BUILDER(const CUSTOM_SHAPE_DATA& header);
    CUSTOM_SHAPE_BUILDER(const CUSTOM_SHAPE_BUILDER&) = delete;
    CUSTOM_SHAPE_BUILDER& operator=(const CUSTOM_SHAPE_BUILDER&) = delete;
    ~CUSTOM_SHAPE_BUILDER();

    // A copy of the primitive (its size by its type) with the polarity stored
    // in its byte 0; a primitive of unknown type or size is not added.
    void AddShapePrimitive(std::span<const std::uint8_t> primitive, std::uint8_t polarity);
    std::uint32_t Count() const { return paint_ + scratch_; }
    std::uint32_t PaintCount() const { return paint_; }
    std::uint32_t ScratchCount() const { return scratch_; }
    // The block with its list header filled in; null when nothing was added.
    std::unique_ptr<CUSTOM_SHAPE_DATA> FinishBlock() const;

private:
    std::string name_;
    std::uint8_t origin_;
    std::uint8_t subfile_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::uint32_t paint_ = 0;
    std::uint32_t scratch_ = 0;
};

// The innermost open builder of this thread; null when none is open.
CUSTOM_SHAPE_BUILDER* CurrentShapeBuilder();

} // namespace kv
