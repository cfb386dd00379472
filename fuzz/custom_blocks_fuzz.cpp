// Custom-shape blocks as job files store them: a block that reads is sound,
// and its image reads back to the same bytes.
#include "board/dcodes/custom_shape_blocks.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "fuzz_check.hpp"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::CUSTOM_SHAPE_DATA block;
    if (!kv::ReadCustomShapeBlock({data, size}, block)) {
        return 0;
    }
    KV_FUZZ_CHECK(kv::IsPrimitiveListSound(kv::ViewOf(block)));
    const std::vector<std::uint8_t> image = kv::CustomShapeBlockImage(block);
    KV_FUZZ_CHECK(image.size() <= size);
    kv::CUSTOM_SHAPE_DATA again;
    KV_FUZZ_CHECK(kv::ReadCustomShapeBlock(image, again));
    KV_FUZZ_CHECK(again == block);
    return 0;
}
