/*
 * Gathers primitives as raw bytes in one buffer and turns them into a custom shape block, counting
 * paint and scratch apart for the block's summary. Each builder registers its own address in a
 * per-thread stack for as long as it lives, which is why it can be neither copied nor assigned.
 */
#include "board/dcodes/shape_builder.hpp"

#include "board/dcodes/shape_primitives.hpp"

#include <algorithm>

namespace kv {

namespace {

constexpr std::size_t kReservedBytes = 20000;

std::vector<CUSTOM_SHAPE_BUILDER*>& BuilderStack() {
    thread_local std::vector<CUSTOM_SHAPE_BUILDER*> stack;
    return stack;
}

} // namespace

CUSTOM_SHAPE_BUILDER::CUSTOM_SHAPE_BUILDER(std::string_view name, std::uint8_t origin)
    : name_(name.empty() ? kUndefinedCustomName : name.substr(0, kCustomNameLimit)),
      origin_(origin) {
    bytes_.reserve(kReservedBytes);
    BuilderStack().push_back(this);
}

CUSTOM_SHAPE_BUILDER::CUSTOM_SHAPE_BUILDER(const CUSTOM_SHAPE_DATA& header)
    : CUSTOM_SHAPE_BUILDER(header.name, header.origin) {
    subfile_ = header.subfile;
}

CUSTOM_SHAPE_BUILDER::~CUSTOM_SHAPE_BUILDER() {
    auto& stack = BuilderStack();
    // Searching for this builder, instead of popping the last, removes the right entry even when
    // builders are destroyed out of order.
    stack.erase(std::find(stack.begin(), stack.end(), this));
}

void CUSTOM_SHAPE_BUILDER::AddShapePrimitive(std::span<const std::uint8_t> primitive,
                                             std::uint8_t polarity) {
    const std::uint32_t size = PrimitiveSize(primitive);
    if (size == 0) {
        return;
    }
    // The offset is taken before the insert so that the polarity lands in byte 0 of the new copy,
    // not in the caller's primitive.
    const std::size_t at = bytes_.size();
    bytes_.insert(bytes_.end(), primitive.begin(), primitive.begin() + size);
    bytes_[at] = polarity;
    if (polarity == kPrimScratch) {
        ++scratch_;
    } else {
        ++paint_;
    }
}

std::unique_ptr<CUSTOM_SHAPE_DATA> CUSTOM_SHAPE_BUILDER::FinishBlock() const {
    if (Count() == 0) {
        return nullptr;
    }
    auto block = std::make_unique<CUSTOM_SHAPE_DATA>();
    block->name = name_;
    block->origin = origin_;
    block->subfile = subfile_;
    // The bytes are copied, so the builder can take more primitives and finish again.
    block->primitives = bytes_;
    block->primitiveCount = Count();
    block->summary = PolaritySummary(paint_, scratch_);
    return block;
}

CUSTOM_SHAPE_BUILDER* CurrentShapeBuilder() {
    const auto& stack = BuilderStack();
    return stack.empty() ? nullptr : stack.back();
}

} // namespace kv
