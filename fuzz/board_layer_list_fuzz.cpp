// Board-layer lists from scripts: any text reads without harm, and a list
// that reads gives only board layers 1..255, no more than its fields.
#include "fuzz_check.hpp"
#include "raster/board_layer_planes.hpp"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = kv::fuzz::TextOf(data, size);
    const std::optional<std::vector<int>> numbers = kv::view::ParseBoardLayerList(text);
    if (numbers) {
        KV_FUZZ_CHECK(numbers->size() <=
                      static_cast<std::size_t>(std::ranges::count(text, ',')) + 1);
        for (const int number : *numbers) {
            KV_FUZZ_CHECK(number >= 1 && number <= 255);
        }
    }
    return 0;
}
