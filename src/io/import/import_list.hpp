#pragma once

#include "io/import/import_run.hpp"

#include <cstdint>
#include <string>

namespace kv {

// One file of an import run.
struct IMPORT_FILE {
    std::string path;
    std::string secondText;
    // 0: the import layer at the time it is read; else the layer to read into.
    std::int32_t targetLayer = 0;
    std::uint8_t layerFlags = 0;
    std::uint8_t boardLayer = 0;
    // 0xFF: no type to give the layer.
    std::uint8_t layerType = 0xFF;
    ImportKind kind = ImportKind::kGerber;
    // 0 until read; then the layer that received its data.
    std::int32_t layerReadInto = 0;
    // The description of that layer before the import, restored when the
    // entry leaves it empty.
    std::string savedName;
    std::uint8_t savedColor = 0;
    std::uint8_t savedFlags = 0;
    std::uint8_t savedBoardLayer = 0;
    std::uint8_t savedType = 33;
};

// The entry of a one-file run: the layer type from the file's name for
// Gerber, from its extension for drill/rout.
IMPORT_FILE MakeImportFileFromPath(const std::string& path, ImportKind kind);
// The entry of a layer whose name is its file, resolved as the import
// format's folder flags say: as it stands, in the remembered folder or beside
// the job. Drill layers are read as drill/rout.
IMPORT_FILE MakeImportFileFromLayer(int layer);

} // namespace kv
