/*
 * Runs the file dialogs for stencil models and packs each result into one text for the caller.
 * Saving and loading share one chooser, while listing a library asks for a folder instead. A
 * cancelled dialog and a failed read or write both come back empty; only the failure also reports
 * an error.
 */
#include "app/bridge/stencil_model_files.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/files/file_system.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/reporting/errors.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kv::bridge {

namespace {

constexpr const char* kModelExtension = "stmod";
// A definition is a few hundred bytes; a larger file is no model.
constexpr std::uint64_t kModelSizeLimit = 30000;

std::string ChooseModelFile(const std::string& folder, const char* title, bool open) {
    FileBrowseRequest request;
    request.title = title;
    request.filters = {"Stencil Models (*.stmod)|*.stmod"};
    request.initialFolder = folder;
    request.defaultExtension = kModelExtension;
    request.openForm = open;
    // One path is wanted, so the first is taken; an empty list means the user cancelled.
    const std::vector<std::string> chosen = FileService().BrowseFiles(request);
    return chosen.empty() ? std::string() : chosen.front();
}

} // namespace

std::string StencilModelSave(const std::string& folder, const std::string& text) {
    const std::string path = ChooseModelFile(folder, "Save Stencil Model", false);
    if (path.empty()) {
        return {};
    }
    if (!ReplaceTextFile(path, text)) {
        ReportWriteError(path);
        return {};
    }
    return path;
}

std::string StencilModelLoad(const std::string& folder) {
    const std::string path = ChooseModelFile(folder, "Load Stencil Model", true);
    if (path.empty()) {
        return {};
    }
    std::string text;
    // The size limit is passed to the reader, so an oversized choice ends in the read error
    // instead of a definition.
    if (!ReadSmallTextFile(path, text, kModelSizeLimit)) {
        ReportReadError(path);
        return {};
    }
    return path + "\t" + StripCarriageReturns(text);
}

std::string GetModels(const std::string& folder) {
    const std::string chosen = FileService().BrowseFolder("Stencil Model Library", folder);
    if (chosen.empty()) {
        return {};
    }
    std::vector<std::string> names;
    ForEachMatchingFile(chosen, "*.stmod", false, [&names](const std::string& path) {
        names.push_back(GetFileTitlePart(path));
    });
    // The names are sorted here so that the answer does not depend on the order of the directory
    // walk; the comparison is by character code, so "Z" comes before "a".
    std::sort(names.begin(), names.end());
    std::string models = chosen;
    // Each name brings its own leading TAB, so a folder without models yields just the folder.
    for (const std::string& name : names) {
        models += "\t" + name;
    }
    return models;
}

} // namespace kv::bridge
