// Any bytes read as a polygons file into an inch job and, when they pass,
// into a metric one. A refused file leaves the table empty; an accepted one
// holds only groups with an outline, counted as they are linked.
#include "board/engine_services.hpp"
#include "board/job.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "netlist/polygons/polygons_file.hpp"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    static const kv::fuzz::ScratchFolder folder("polygons_file");
    kv::SetMessageLevel(0);
    const std::string path = folder.Put("input.tmp", data, size);
    const kv::JobScope job;
    for (const bool metric : {false, true}) {
        kv::SetMetricDatabase(metric);
        auto groups = std::make_unique<kv::BOARD_LAYER_GROUPS>();
        const bool read = kv::ReadPolygonsFile(*groups, path);
        for (const kv::BOARD_LAYER_GROUP_ENTRY& entry : *groups) {
            KV_FUZZ_CHECK(read || !entry.groups);
            std::int32_t linked = 0;
            for (const kv::lPOLYGROUP* group = entry.groups.get(); group != nullptr;
                 group = group->next) {
                KV_FUZZ_CHECK(group->polys != nullptr);
                ++linked;
            }
            KV_FUZZ_CHECK(linked == entry.count);
        }
        if (!read) {
            break;
        }
    }
    kv::SetMetricDatabase(false);
    return 0;
}
