/*
 * Brings stored routing paths back in step after a change in the tool table. The watch holds the
 * diameters last seen, so a call with nothing new ends at one array comparison. Otherwise both the
 * unselected and the selected bank are walked, and outdated paths go to RebuildLeads.
 */
#include "board/routing/routing_outlines.hpp"

#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/small_int_set.hpp"

namespace kv {

bool RebuildStaleRoutingOutlines(ROUTING_OUTLINE_WATCH& watch) {
    const NC_TOOL_TABLE& tools = BoardTools();
    if (watch.checked && watch.diameters == tools.diameter) {
        return false;
    }
    watch.diameters = tools.diameter;
    watch.checked = true;
    bool rebuilt = false;
    const SET_OF_SMALL_INTS layers([](int) { return true; }, 0);
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        VisitRegionsDeepInBankLayers(bank, layers, [&rebuilt](REGION* region) {
            if (region->kind != kRoutingPath) {
                return true;
            }
            for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                ROUTING_PATH& path = static_cast<ROUTING_PATH_RECORD*>(r)->path;
                // A path with no polygon made yet has nothing outdated and is passed over.
                if (path.compensation.made && path.compensation.diameter != GetToolDiameter(path)) {
                    RebuildLeads(path);
                    rebuilt = true;
                }
            }
            return true;
        });
    }
    return rebuilt;
}

} // namespace kv
