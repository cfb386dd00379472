/*
 * Holds the one installed LayerTableServices; the pointer starts at the silent default and is not
 * owned, so an installed object must outlive its use.
 */
#include "layers/table/layer_table_services.hpp"

namespace kv {

namespace {

LayerTableServices defaultLayerTable;
LayerTableServices* installedLayerTable = &defaultLayerTable;

} // namespace

LayerTableServices& LayerTableService() {
    return *installedLayerTable;
}

void SetLayerTableServices(LayerTableServices* services) {
    installedLayerTable = services != nullptr ? services : &defaultLayerTable;
}

} // namespace kv
