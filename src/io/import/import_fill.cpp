/*
 * Holds one fill engine for the whole process in a function-local static, so it exists, empty,
 * before its first use, and passes fill requests to it.
 */
#include "io/import/import_fill.hpp"

#include <utility>

namespace kv {

namespace {

ImportPolygonFill& InstalledFill() {
    static ImportPolygonFill fill;
    return fill;
}

} // namespace

ImportPolygonFill SetImportPolygonFill(ImportPolygonFill fill) {
    return std::exchange(InstalledFill(), std::move(fill));
}

bool FillImportPolygons(const IMPORT_POLYGON_FILL& fill) {
    const ImportPolygonFill& engine = InstalledFill();
    if (!engine) {
        return false;
    }
    engine(fill);
    return true;
}

} // namespace kv
