/*
 * Keeps the import file name in layer 0 and shortens the names of freshly imported layers. The
 * folder they are made relative to is taken from that stored name, so it has to be set before the
 * layers are named.
 */
#include "io/open/job_naming.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"
#include "io/import/import_context.hpp"
#include "io/open/import_options.hpp"

namespace kv {

void SetImportFileName(std::string_view path) {
    WritableLayerDesc(0).name = std::string(path);
}

const std::string& GetImportFileName() {
    return LayerDesc(0).name;
}

// Once a layer holds data this changes nothing and returns false. In an empty job "a/top.gbr" is
// adopted, and the result is true unless "a/top.bin" exists.
bool AdoptFileAsJobName(const std::string& path) {
    if (HighestUsedLayer() != 0) {
        return false;
    }
    SetImportFileName(path);
    return !PathExists(ChangeFileExtension(path, "bin"));
}

bool ImportPathsDropped() {
    return ImportOption(kDiscardPathsOption);
}

void NameImportedLayers(bool pathsDropped) {
    // Either the caller or the board setting is enough to drop the paths.
    const bool keepPaths = !pathsDropped && !BoardSettingsService().DropLayerPathOnImport();
    const std::string folder = GetFolderPart(GetImportFileName());
    ImportContext().filledLayers.ForEach([keepPaths, &folder](int layer) {
        LYDESC& desc = WritableLayerDesc(layer);
        // Copied so that the text stays valid while the descriptor's name is replaced.
        const std::string stored = desc.name;
        AssignLayerNameText(desc, keepPaths ? PathRelativeToFolder(stored, folder)
                                            : GetFileNamePart(stored));
    });
}

} // namespace kv
