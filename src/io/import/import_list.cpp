/*
 * Builds the entries of an import run, either from a path or from a layer whose name is a file
 * name. A path entry leaves targetLayer at 0 and gets its type from the name; a layer entry points
 * back at its layer and copies the description found there.
 */
#include "io/import/import_list.hpp"

#include "board/store/board_database.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/layer_types.hpp"
#include "io/import/import_context.hpp"
#include "io/open/job_naming.hpp"

namespace kv {

namespace {

// The drill type when the file's extension names none.
constexpr std::uint8_t kDrillLayerType = 2;

std::uint8_t LayerTypeForFile(const std::string& path, ImportKind kind) {
    if (kind == ImportKind::kDrillRout) {
        const int type = ParseLayerType(FindExtension(path));
        // Only drill and rout types are accepted from the extension; whatever else it parses to
        // becomes type 2.
        return IsDrillLayerType(type) || IsRoutLayerType(type) ? static_cast<std::uint8_t>(type)
                                                               : kDrillLayerType;
    }
    if (kind == ImportKind::kGerber) {
        const int type = LayerTypeFromFileName(path);
        return type == kUnknownLayerType ? 0 : static_cast<std::uint8_t>(type);
    }
    return 0;
}

std::string LayerFileBase() {
    const IMPORT_CONTEXT& context = ImportContext();
    // Names as they stand win when both folder flags are set.
    if ((context.format.flags & kImportNamesAsTheyStand) != 0) {
        return {};
    }
    if ((context.format.flags & kImportNamesInRememberedFolder) != 0) {
        return AddTrailingBackslash(context.rememberedFolder);
    }
    return GetImportFileName();
}

} // namespace

IMPORT_FILE MakeImportFileFromPath(const std::string& path, ImportKind kind) {
    IMPORT_FILE entry;
    entry.path = path;
    entry.layerType = LayerTypeForFile(path, kind);
    entry.kind = kind;
    return entry;
}

IMPORT_FILE MakeImportFileFromLayer(int layer) {
    const LYDESC& desc = LayerDesc(layer);
    IMPORT_FILE entry;
    entry.path = BuildPath(desc.name, LayerFileBase());
    // A nonzero target makes PrepareImportLayer keep the layer's name and
    // ApplyEntryLayerDescription write boardLayer back to the layer.
    entry.targetLayer = layer;
    entry.layerFlags = desc.cfg.state;
    entry.boardLayer = desc.cfg.bnum;
    entry.layerType = desc.cfg.type;
    entry.kind = IsDrillLayerType(desc.cfg.type) ? ImportKind::kDrillRout : CurrentImportKind();
    return entry;
}

} // namespace kv
