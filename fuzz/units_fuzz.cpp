// Lengths, areas and percentages with their unit words: what a text reads as
// writes and reads back with the same unit and the written value.
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/strings.hpp"
#include "fuzz_check.hpp"

#include <cmath>

namespace {

// The value as the writer's digits keep it.
double Written(double x) {
    // Formatting may drop digits, so the checks compare against the value after one trip through
    // the same writer and reader, which makes exact equality a fair test.
    return kv::LeadingDouble(kv::FormatDouble(x));
}

} // namespace

// The first byte picks the default units and the rest is the text, which goes through the length,
// area, mixed and unit-name readers in turn.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The remainder gives -1 to 4: byte 0 gives -1, byte 5 gives 4 and byte 6 gives -1 again.
    const int defaultUnits = data[0] % 6 - 1;
    const std::string_view text = kv::fuzz::TextOf(data + 1, size - 1);

    const kv::DIM_UNITS dim = kv::ParseDimText(text, defaultUnits);
    // Infinities and NaN are left out; a NaN would fail the equality below even against itself.
    if (std::isfinite(dim.value)) {
        const kv::DIM_UNITS again = kv::ParseDimText(kv::FormatDimWithUnit(dim), defaultUnits);
        KV_FUZZ_CHECK(again.value == Written(dim.value));
        KV_FUZZ_CHECK(dim.value == 0 || again.units == dim.units);
    }

    const kv::AREA_UNITS area = kv::ParseAreaText(text, defaultUnits);
    if (std::isfinite(area.value)) {
        const std::string written = kv::FormatAreaUnlessUnit(area, defaultUnits);
        const kv::AREA_UNITS again = kv::ParseAreaText(written, defaultUnits);
        KV_FUZZ_CHECK(again.value == Written(area.value));
        // The unit must survive only for a nonzero area whose unit has a name to write.
        KV_FUZZ_CHECK(area.value == 0 || kv::UnitsName(area.units).empty() ||
                      again.units == area.units);
    }

    const kv::DIM_OR_PERCENT item = kv::ParseDimOrPercentText(text, defaultUnits);
    if (std::isfinite(item.value) && std::isfinite(item.percent)) {
        const kv::DIM_OR_PERCENT again =
            kv::ParseDimOrPercentText(kv::FormatDimOrPercent(item), defaultUnits);
        // A percentage of zero must read back as a plain dimension, and the next check then
        // compares its value instead.
        KV_FUZZ_CHECK(again.isPercent == (item.isPercent && item.percent != 0));
        KV_FUZZ_CHECK(again.isPercent ? again.percent == Written(item.percent)
                                      : again.value == Written(item.value));
    }

    int length = 0;
    const int unit = kv::ParseUnitName(text, length);
    KV_FUZZ_CHECK(length >= 0 && static_cast<std::size_t>(length) <= text.size());
    // A negative unit and a matched length of zero must occur together.
    KV_FUZZ_CHECK((unit < 0) == (length == 0));
    return 0;
}
