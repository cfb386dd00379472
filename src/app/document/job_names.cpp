/*
 * Reads and sets the names a job goes by, which live in two places: the name of layer descriptor
 * 0, and the active document's title and path name. File names and folders are derived from the
 * document on each call. An import names the descriptor first, and the document's title and path
 * are then derived from that.
 */
#include "app/document/job_names.hpp"

#include "app/document/job_document.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"

#include <algorithm>

namespace kv {

void SetJobName(const std::string& text) {
    AssignLayerNameText(LayerDesc(0), text);
}

std::string GetJobName() {
    return LayerDesc(0).name;
}

std::string GetJobTitle() {
    const JobDocument* document = ActiveDocument();
    return document != nullptr ? document->title : std::string();
}

std::string GetJobTitleWithExtension(const std::string& extension) {
    return ChangeFileExtension(GetJobTitle(), extension);
}

std::string GetJobPathName(bool binExtension) {
    const JobDocument* document = ActiveDocument();
    if (document == nullptr) {
        return {};
    }
    // The path /jobs/a.bin gives /jobs/a, or /jobs/a.bin again with binExtension; a job never
    // saved has only its title to go by.
    const std::string& name = document->pathName.empty() ? document->title : document->pathName;
    const std::string path = name.substr(0, FindExtensionDot(name));
    return binExtension ? path + ".bin" : path;
}

std::string GetJobFileName() {
    const JobDocument* document = ActiveDocument();
    return document != nullptr ? std::string(GetFileNamePart(document->pathName)) : std::string();
}

std::string GetJobFolder() {
    const std::string path = GetJobPathName(false);
    // A bare title such as New_job holds no separator, so that job's folder is the current one.
    const bool hasFolder = std::any_of(path.begin(), path.end(), IsPathSeparator);
    return hasFolder ? GetFolderPart(path) : GetCurrentFolder(true);
}

std::string GetJobFolderFile(const std::string& fileName) {
    return GetJobFolder() + fileName;
}

void SetJobPathName(const std::string& path) {
    SetJobName(path);
    if (JobDocument* document = ActiveDocument()) {
        document->SetPathName(path, false);
    }
}

bool NameJobAfterImport(const std::string& path) {
    // An import into a board that already has layers keeps the existing job name.
    if (HighestUsedLayer() != 0) {
        return false;
    }
    SetJobName(path);
    return !PathExists(ChangeFileExtension(path, "bin"));
}

void SetJobTitleAfterImport(bool hasExtension) {
    JobDocument* document = ActiveDocument();
    const std::string name = GetJobName();
    if (document == nullptr || name.empty()) {
        return;
    }
    const std::string job = hasExtension ? ChangeFileExtension(name, "bin") : name + ".bin";
    document->SetPathName(PathExists(job) ? std::string() : job, false);
    // Set last, because SetPathName keeps the old title when given an empty path: if a.bin already
    // exists, the path stays empty but the title still becomes a.bin.
    document->SetTitle(std::string(GetFileNamePart(job)));
}

} // namespace kv
