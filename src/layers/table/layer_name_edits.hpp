#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The Layers dialog's edits of names that reach past one layer.

// A typed name with the extension "*" on a layer below the highest used
// one: when every following used layer's name starts like this layer's name
// without its extension, each keeps its own extension under the typed name;
// otherwise every layer from this one on takes the typed name with its number
// ("%02d") as extension. False, nothing renamed, for any other text.
bool RenameLayersWithWildcard(int layer, std::string_view text);

// The chosen files name the layer and those after it, one each, up to 255;
// a path inside the folder (empty: the current one) is shortened to be
// relative to it. The number of names changed.
int NameLayersFromFiles(int layer, const std::vector<std::string>& paths,
                        std::string_view currentFolder);

// The Path dialog's choices; the values are its radio buttons'.
enum class LayerPathOperation : int {
    StripPath = 0,
    RelativeToCurrent = 1,
    RelativeToJob = 2,
    FullPath = 3,
};

// The name after the operation: '/' and '\' alike, folders (ending in a
// separator) compared without case; a name starting with a separator or with
// a drive letter is a full path already.
std::string PathOperationResult(std::string_view name, LayerPathOperation operation,
                                std::string_view currentFolder, std::string_view jobFolder);
// The operation on the layer's name; true when the name changed.
bool ApplyPathOperation(int layer, LayerPathOperation operation, std::string_view currentFolder,
                        std::string_view jobFolder);

} // namespace kv
