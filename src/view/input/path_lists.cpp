/*
 * Runs a step over a list of paths, or names consecutive layers after them.
 */
#include "view/input/path_lists.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"

#include <string>

namespace kv::view {

namespace {

constexpr int kLastNamedLayer = 255;

} // namespace

bool AllPathsSucceed(const PathList& paths, const PathStep& step) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!step(paths[i], i, paths.size())) {
            return false;
        }
    }
    return true;
}

int NameLayersFromList(const PathList& paths, int firstLayer, std::string_view folder) {
    int layer = firstLayer;
    for (const std::string& path : paths) {
        // Starting at 254 with three paths names 254 and 255, drops the third and returns 256. A
        // start above 255 names nothing and is returned unchanged.
        if (layer > kLastNamedLayer) {
            break;
        }
        const std::string name(PathRelativeToFolder(path, folder));
        SetLayerName(WritableLayerDesc(layer), name.c_str());
        ++layer;
    }
    return layer;
}

} // namespace kv::view
