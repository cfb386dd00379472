// Polygon texts: whatever is read is either refused with the format error or
// gives a polygon whose own text reads back; one of straight edges word for
// word. (An arc's written halfway point may lie beyond what a word holds.)
#include "foundation/reporting/exceptions.hpp"
#include "fuzz_check.hpp"
#include "geometry/records/polygon_text.hpp"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::lPOLY poly;
    try {
        poly = kv::PolygonFromText(kv::fuzz::TextOf(data, size));
    } catch (const kv::QXT_EXCEPTION& e) {
        KV_FUZZ_CHECK(e.Text() == "Incorrect polygon format");
        return 0;
    }
    if (poly.HasArcEntry()) {
        try {
            kv::PolygonFromText(kv::PolygonToText(poly));
        } catch (const kv::QXT_EXCEPTION& e) {
            KV_FUZZ_CHECK(e.Text() == "Incorrect polygon format");
        }
        return 0;
    }
    const kv::lPOLY back = kv::PolygonFromText(kv::PolygonToText(poly));
    KV_FUZZ_CHECK(back.used == poly.used &&
                  std::equal(poly.words, poly.words + poly.used, back.words));
    return 0;
}
