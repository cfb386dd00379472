#pragma once

#include <string>
#include <string_view>

namespace kv {

// The import file name: the file imported last, kept in the name of layer 0
// (also the job's name while the job is new).
void SetImportFileName(std::string_view path);
const std::string& GetImportFileName();
// While the job holds no data the path becomes the import file name; then
// true when no job file of that name (extension "bin") exists.
bool AdoptFileAsJobName(const std::string& path);
// The setting "Path part of file name is not stored in layers table".
bool ImportPathsDropped();
// The layers the last run filled get their file names (relative to the import
// folder, or the file-name part when paths are dropped).
void NameImportedLayers(bool pathsDropped);

} // namespace kv
