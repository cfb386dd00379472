#pragma once

#include "board/board_database.hpp"
#include "board/traversal.hpp"
#include "foundation/format.hpp"

#include <algorithm>
#include <string>
#include <vector>

// Every element of banks 0 and 1 (blocks entered once) as sorted lines of
// kind, D-code number, geometry, net, layer and sub-layer; the bank is left
// out so that a selection change does not show.
inline std::vector<std::string> DumpBoard() {
    std::vector<std::string> lines;
    SET_OF_SMALL_INTS all([](int) { return true; }, 0);
    VisitAllRecordsWhile(all, [&] {
        const DBP& dbp = Board().currentDbp;
        const REGION& region = *dbp.region;
        const POSITION position = GetRegionPosition(&region);
        const std::uint32_t number =
            region.kind <= kArc ? BoardDCodes().Record(region.dcode).number : region.dcode;
        std::string geometry;
        switch (region.kind) {
        case kFlash: {
            const lPOINT p = static_cast<const FLASH_RECORD&>(*dbp.element).point;
            geometry = FormatString("%d,%d", p.x, p.y);
            break;
        }
        case kStraight: {
            const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(*dbp.element).segment;
            geometry = FormatString("%d,%d-%d,%d", s.start.x, s.start.y, s.end.x, s.end.y);
            break;
        }
        case kArc: {
            const lARC& a = static_cast<const ARC_RECORD&>(*dbp.element).arc;
            geometry = FormatString("%d,%d r%d %d,%d %d,%d", a.centre.x, a.centre.y, a.radius,
                                    a.start.x, a.start.y, a.end.x, a.end.y);
            break;
        }
        default:
            break;
        }
        std::int32_t* net = GetRecordNetWord(region.kind, dbp.element);
        const EL_PROP_LIST* props = GetRecordPropertyList(region.kind, dbp.element);
        lines.push_back(FormatString("k%d D%u %s n%d p%d L%d/%d", region.kind, number,
                                     geometry.c_str(), net != nullptr ? *net : 0,
                                     props != nullptr ? static_cast<int>(props->size()) : 0,
                                     position.layer, position.sublayer));
        return true;
    });
    std::sort(lines.begin(), lines.end());
    return lines;
}
