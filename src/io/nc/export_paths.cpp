/*
 * Collects the routing paths of the given layers into one flat list, notes which tools they use,
 * and gives the points where a tool enters and leaves a path. The list entries point at the
 * board's own records, so they hold good while those records stay in place.
 */
#include "io/nc/export_paths.hpp"

#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/board_walks.hpp"

#include <algorithm>
#include <cstddef>

namespace kv {

void BuildExportPathList(EXPORT_PATH_LIST& list, const SET_OF_SMALL_INTS& layers) {
    list.paths.clear();
    list.tools.reset();
    const auto addPaths = [&list](REGION* region) {
        if (region->kind != kRoutingPath || IsRegionInScratchSublayer(region) ||
            !IsRegionShown(region)) {
            return;
        }
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            ROUTING_PATH& path = static_cast<ROUTING_PATH_RECORD*>(record)->path;
            // The walk's stack is copied as it stands now, so the path keeps the blocks it was
            // reached through.
            list.paths.push_back({Board().walkStack, region, &path});
            // A tool number above 255 has no bit here and set() would throw; the path itself stays
            // listed.
            if (path.tool < list.tools.size()) {
                list.tools.set(path.tool);
            }
        }
    };
    layers.ForEach([&addPaths](int layer) {
        for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            if (IsLayerEntryShown(entry)) {
                ForEachRegionInEntry(entry, addPaths);
            }
        }
    });
    // Each path went to the head of the list.
    std::reverse(list.paths.begin(), list.paths.end());
}

lPOINT ExportPathEntry(const EXPORT_PATH& path) {
    return path.path->leadIn.StartPoint();
}

lPOINT ExportPathExit(const EXPORT_PATH& path) {
    return path.path->leadOut.EndPoint();
}

} // namespace kv
