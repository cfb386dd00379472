/*
 * Turns the draws of one layer entry into closed polygons for the import, and installs the object
 * that does so. ChainDraws collects the draws, chains them, groups the closed results and hands
 * them over in front of the caller's list, while an open chain is reported only by its start
 * point.
 */
#include "app/shell/import_chaining.hpp"

#include "board/elements/element_collections.hpp"
#include "board/store/board_database.hpp"
#include "convert/draw_chaining.hpp"
#include "geometry/polygon/grouping.hpp"
#include "geometry/records/poly_lists.hpp"

#include <vector>

namespace kv {

bool ConvertOutlineChaining::ChainDraws(std::uint32_t bank, std::int32_t layer,
                                        GroupListPtr& closed, lPOINT& openChain) {
    std::vector<DBP> draws;
    CollectDrawsOfLayerEntry(Board().banks[bank].entries[static_cast<std::size_t>(layer)], draws);
    CListE<DBP> elements;
    for (const DBP& draw : draws) {
        elements.AddTail(draw);
    }
    GroupListPtr chained;
    const bool completed = ChainDrawsToPolygons(
        elements, true, false,
        [&](bool isClosed, const DBP&, const CListE<DBP>&, const lPOLY_COLLECTOR& polygon) {
            // Each open chain overwrites openChain, so the last one's start point stays; with
            // none, the caller's value is left alone.
            if (!isClosed) {
                openChain = polygon.StartPoint();
                return true;
            }
            GroupListPtr one;
            AssignPolyGroupListFromPoly(one, polygon.Poly(false));
            LinkChainInFront(chained, std::move(one));
            return true;
        });
    // Grouping comes before the link into `closed`, so polygons the caller already had there are
    // not regrouped.
    GroupPolygons(chained, GROUPING_MODE::StrictSplitHoles, true);
    LinkChainInFront(closed, std::move(chained));
    return completed;
}

void InstallImportOutlineChaining() {
    // Static, because the installed pointer is used after this function has returned.
    static ConvertOutlineChaining chaining;
    SetImportOutlineChaining(&chaining);
}

} // namespace kv
