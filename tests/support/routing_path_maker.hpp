#pragma once

#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/traversal.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// A polygon of plain vertices, open or closed.
inline lPOLY PolylineOf(const std::vector<lPOINT>& points, bool open) {
    std::vector<std::int32_t> words;
    for (const lPOINT p : points) {
        words.push_back(p.x);
        words.push_back(p.y);
    }
    lPOLY poly;
    poly.SetVertexWords(words, static_cast<std::int32_t>(points.size()));
    poly.flags = open ? PF_OPEN : 0U;
    poly.RecomputeBBox();
    return poly;
}

// A routing path through the points, made as readers make one.
inline ROUTING_PATH PathThrough(const std::vector<lPOINT>& points, std::uint32_t tool,
                                bool open = true) {
    ROUTING_PATH path;
    MakeRoutingPath(path, PolylineOf(points, open), tool, 0, 0);
    return path;
}

// The same as a record for the store.
inline ROUTING_PATH_RECORD* NewPathRecord(const std::vector<lPOINT>& points, std::uint32_t tool,
                                          bool open = true) {
    auto* record = new ROUTING_PATH_RECORD;
    record->path = PathThrough(points, tool, open);
    return record;
}

// The vertices of the programmed path.
inline std::vector<lPOINT> PathPoints(const ROUTING_PATH& path) {
    std::vector<lPOINT> points;
    path.path.ForEachVertex([&points](lPOINT p) { points.push_back(p); });
    return points;
}

// Every routing path of banks 0 and 1 with the layer it lies on.
struct STORED_PATH {
    const ROUTING_PATH* path;
    std::int32_t layer;
};
inline std::vector<STORED_PATH> StoredPaths() {
    std::vector<STORED_PATH> paths;
    SET_OF_SMALL_INTS all([](int) { return true; }, 0);
    VisitAllRecordsWhile(all, [&paths] {
        const DBP& dbp = Board().currentDbp;
        if (dbp.region->kind == kRoutingPath) {
            paths.push_back({&static_cast<const ROUTING_PATH_RECORD*>(dbp.element)->path,
                             GetRegionPosition(dbp.region).layer});
        }
        return true;
    });
    return paths;
}

} // namespace kv
