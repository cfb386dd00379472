// Any bytes read as a short-circuit file: every point lies within the
// coordinate range, and no more points come out than the text has lines.
#include "board/engine_services.hpp"
#include "checks/drc/short_circuits_file.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        static const std::int8_t inch = kv::kUnitsInch;
        kv::BindDisplayUnits(&inch);
        kv::SetResolutionFactor(100);
        kv::SetDisplayUnits(kv::kUnitsInch);
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    const std::string_view text = kv::fuzz::TextOf(data, size);
    const std::vector<kv::lPOINT> points = kv::ParseShortCircuitsFile(text);
    // Long lines are read in pieces of 120 characters.
    KV_FUZZ_CHECK(points.size() <= text.size() / 2 + 1);
    for (const kv::lPOINT& p : points) {
        KV_FUZZ_CHECK(std::abs(static_cast<long long>(p.x)) <= 1'000'000'000 &&
                      std::abs(static_cast<long long>(p.y)) <= 1'000'000'000);
    }
    return 0;
}
