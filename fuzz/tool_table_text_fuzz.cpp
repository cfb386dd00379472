// Any bytes given to the tools-setup form's Set operation on a fresh job: a
// refused text leaves the tool table as it was, and an accepted one gives
// every tool it changes a positive diameter.
#include "board/dcodes/dcode_table.hpp"
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "rout/tools/tool_table_text.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    kv::SetMessageLevel(0);
    kv::JobScope job;
    kv::NC_TOOL_TABLE& tools = kv::BoardTools();
    kv::DCODE_TABLE& dcodes = kv::BoardDCodes();
    const std::string before = kv::GetToolTableText(tools, dcodes);
    const auto diameters = tools.diameter;
    const kv::TOOL_TEXT_RESULT result =
        kv::SetToolTableFromText(tools, dcodes, kv::fuzz::TextOf(data, size));
    if (!result.ok) {
        KV_FUZZ_CHECK(kv::GetToolTableText(tools, dcodes) == before);
    }
    for (std::uint32_t tool = 1; tool <= 255; ++tool) {
        const std::int32_t diameter = tools.diameter[tool];
        KV_FUZZ_CHECK(diameter == diameters[tool] ||
                      (diameter > 0 && kv::IsValidDimension(static_cast<std::uint32_t>(diameter))));
    }
    return 0;
}
