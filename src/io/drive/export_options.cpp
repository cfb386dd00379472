/*
 * Holds the one shared record of export choices and looks up layer names.
 */
#include "io/drive/export_options.hpp"

#include "board/tables/layer_descriptors.hpp"

namespace kv {

EXPORT_OPTIONS& ExportOptions() {
    static EXPORT_OPTIONS options;
    return options;
}

std::string GetLayerFileName(int layer) {
    return LayerDesc(layer).name;
}

} // namespace kv
