/*
 * Computes new layer names from a wildcard, a list of chosen files or a path operation, and stores
 * them through SetLayerNameIfChanged, which skips equal names and does the refreshing and
 * recording. The path helpers work on text alone and do not look at the disk. Folders are expected
 * to end in a separator, since they are cut off or put in front as they are.
 */
#include "layers/table/layer_name_edits.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"
#include "layers/table/layer_setters.hpp"

#include <algorithm>

namespace kv {

namespace {

constexpr int kLastLayer = 255;

std::string_view WithoutExtension(std::string_view name) {
    return name.substr(0, FindExtensionDot(name));
}

// The extension comes without its dot: "new" and "top" give "new.top", while an empty extension
// gives "new" with no dot left over.
std::string WithExtension(std::string_view stem, std::string_view extension) {
    return extension.empty() ? std::string(stem) : std::string(stem) + "." + std::string(extension);
}

bool SameFolderByte(char a, char b) {
    return (IsPathSeparator(a) && IsPathSeparator(b)) || ToLowerByte(a) == ToLowerByte(b);
}

// The length test comes first, so that std::equal does not read past the end of a shorter name.
bool LiesInFolder(std::string_view name, std::string_view folder) {
    return !folder.empty() && folder.size() <= name.size() &&
           std::equal(folder.begin(), folder.end(), name.begin(), SameFolderByte);
}

bool IsFullPath(std::string_view name) {
    return (!name.empty() && IsPathSeparator(name[0])) || (name.size() > 1 && name[1] == ':');
}

} // namespace

bool RenameLayersWithWildcard(int layer, std::string_view text) {
    const int top = std::max(HighestUsedLayer(), 1);
    if (!EqualNoCase(FindExtension(text), "*") || layer >= top) {
        return false;
    }
    const std::string_view stem = WithoutExtension(text);
    const std::string base(WithoutExtension(LayerDesc(layer).name));
    // Looks for the first following layer that breaks the common beginning; next > top means there
    // is none. An unnamed layer has an empty base, which every name starts with, so it also leads
    // to the first branch.
    int next = layer + 1;
    while (next <= top && LayerDesc(next).name.starts_with(base)) {
        ++next;
    }
    if (next > top) {
        // With "old.top" and "old.bot", typing "new.*" gives "new.top" and "new.bot". The new text
        // is built from the layer's old name before that name is replaced.
        for (int renamed = top; renamed >= layer; --renamed) {
            SetLayerNameIfChanged(renamed,
                                  WithExtension(stem, FindExtension(LayerDesc(renamed).name)));
        }
        return true;
    }
    // Typing "job.*" on layer 3 with 12 as the highest used layer gives "job.03" to "job.12".
    for (int renamed = layer; renamed <= top; ++renamed) {
        SetLayerNameIfChanged(renamed, WithExtension(stem, FormatString("%02d", renamed)));
    }
    return true;
}

int NameLayersFromFiles(int layer, const std::vector<std::string>& paths,
                        std::string_view currentFolder) {
    int changed = 0;
    for (const std::string& path : paths) {
        if (layer > kLastLayer) {
            break;
        }
        // The layer advances even when its name was already right, so files and layers stay
        // paired.
        changed +=
            SetLayerNameIfChanged(layer++, PathRelativeToFolder(path, currentFolder)) ? 1 : 0;
    }
    return changed;
}

std::string PathOperationResult(std::string_view name, LayerPathOperation operation,
                                std::string_view currentFolder, std::string_view jobFolder) {
    switch (operation) {
    case LayerPathOperation::StripPath:
        return std::string(GetFileNamePart(name));
    case LayerPathOperation::RelativeToCurrent:
    case LayerPathOperation::RelativeToJob: {
        const std::string_view folder =
            operation == LayerPathOperation::RelativeToCurrent ? currentFolder : jobFolder;
        return std::string(LiesInFolder(name, folder) ? name.substr(folder.size()) : name);
    }
    case LayerPathOperation::FullPath:
        return IsFullPath(name) ? std::string(name) : std::string(jobFolder) + std::string(name);
    }
    return std::string(name);
}

bool ApplyPathOperation(int layer, LayerPathOperation operation, std::string_view currentFolder,
                        std::string_view jobFolder) {
    // An empty name is left alone; FullPath would otherwise turn it into the bare job folder.
    const std::string& name = LayerDesc(layer).name;
    return !name.empty() &&
           SetLayerNameIfChanged(layer,
                                 PathOperationResult(name, operation, currentFolder, jobFolder));
}

} // namespace kv
