// Point texts: a point that reads writes in the display units (with and
// without the unit word) and reads back as the same point. The first byte
// picks the display units.
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "fuzz_check.hpp"
#include "geometry/primitives/point_texts.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    static std::int8_t displayUnits = kv::kUnitsInch;
    kv::BindDisplayUnits(&displayUnits);
    displayUnits = static_cast<std::int8_t>(data[0] % 5);
    kv::SetDisplayUnits(displayUnits);
    const std::string_view text = kv::fuzz::TextOf(data + 1, size - 1);

    for (const kv::lPOINT point : {kv::PointFromText(text), kv::PointFromTextWithUnit(text)}) {
        if (point == kv::kNoPoint) {
            continue;
        }
        KV_FUZZ_CHECK(kv::PointFromText(kv::FormatPointInUnits(point.x, point.y, " ", false)) ==
                      point);
        KV_FUZZ_CHECK(kv::PointFromTextWithUnit(
                          kv::FormatPointInUnits(point.x, point.y, " ", true)) == point);
    }
    kv::DPOINT pair{};
    kv::DoublePairFromText(text, pair);
    kv::CornersFromText(text);
    kv::BoxFromText(text);
    return 0;
}
