/*
 * Carries out the import commands once their files, layer and options are known. Each entry point
 * picks a route: a job file by itself, a file list, the guess, the run over layer names or a
 * whole-file importer. Commands that can be replayed record their macro statement before they try
 * the file, so a failed import is recorded as well. Several of them make the given job current for
 * the length of the call, because the importers below them work on the current job.
 */
#include "io/open/import_commands.hpp"

#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/keywords.hpp"
#include "io/gds/gds_text_reader.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_result.hpp"
#include "io/import/import_run.hpp"
#include "io/import/import_services.hpp"
#include "io/open/file_list_import.hpp"
#include "io/open/guessed_import.hpp"
#include "io/open/job_naming.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_file.hpp"

#include <algorithm>

namespace kv {

namespace {

constexpr int kTopLayer = 255;

enum class ChosenJobKind { kNone, kJobFile, kGerberJob };

// A result of 0 from IdentifyJobFile marks a job file and is tested first, so the extension only
// decides for files that are not recognised that way.
ChosenJobKind JobKindOf(const std::string& path) {
    if (IdentifyJobFile(path) == 0) {
        return ChosenJobKind::kJobFile;
    }
    return HasExtension(path, "gbrjob") ? ChosenJobKind::kGerberJob : ChosenJobKind::kNone;
}

// A job file is imported alone; the user learns which chosen files were not.
void ReportFilesNotImported(const std::string& job, const std::vector<std::string>& paths) {
    std::string names;
    for (const std::string& path : paths) {
        // Compared as text, so a second entry with the same path as the job file is not listed.
        if (path != job) {
            names += "\n" + path;
        }
    }
    if (!names.empty()) {
        InfoBox("Only the job file '%s' was imported; a job file is imported alone.\n"
                "These files were not imported:%s",
                job, names);
    }
}

} // namespace

int JobImportStartLayer(int currentLayer) {
    if (!LayerHasData(currentLayer)) {
        return currentLayer;
    }
    // With data up to layer 4 and the current layer in use, next is 5; layer 6 is empty too, so
    // the result is 6 and layer 5 stays free. With data up to 254 the result is 255, as there is
    // no layer to move on to.
    const int next = std::min(HighestUsedLayer() + 1, kTopLayer);
    return next < kTopLayer && !LayerHasData(next + 1) ? next + 1 : next;
}

bool ImportChosenFiles(Job& job, const std::vector<std::string>& paths) {
    const CurrentJobScope jobScope(job);
    // The first job file in dialog order decides and ends the loop; the file list is reached only
    // when no path is a job file.
    for (const std::string& path : paths) {
        const ChosenJobKind kind = JobKindOf(path);
        if (kind == ChosenJobKind::kNone) {
            continue;
        }
        const bool ok = kind == ChosenJobKind::kJobFile
                            ? ImportJobFile(job, path, CurrentLayer(), 0, 0, true, false, true)
                            : ImportGerberJobFile(path);
        ReportFilesNotImported(path, paths);
        return ok;
    }
    return ImportFileList(job, paths);
}

// The colon test needs no slash after it, so "C:top.gbr" counts as a full path; the size checks
// keep empty and one-character names from being read past their end.
bool IsFullPath(std::string_view name) {
    return (!name.empty() && (name.front() == '/' || name.front() == '\\')) ||
           (name.size() > 1 && name[1] == ':');
}

SET_OF_SMALL_INTS NamedVisibleLayers() {
    SET_OF_SMALL_INTS layers;
    // Layer 0 is left out because its name holds the import file name and not a layer's own file.
    for (int layer = 1; layer <= kTopLayer; ++layer) {
        const LYDESC& desc = LayerDesc(layer);
        layers.Set(layer, !desc.name.empty() && (desc.cfg.state & kLayerVisible) != 0);
    }
    return layers;
}

// False for an empty set, as there is no name to object to.
bool AnyNameNotFullPath(const SET_OF_SMALL_INTS& layers) {
    for (int layer = 0; layers.Next(layer);) {
        if (!IsFullPath(LayerDesc(layer).name)) {
            return true;
        }
    }
    return false;
}

bool ImportFromLayerNames(Job& job, const SET_OF_SMALL_INTS& layers) {
    const CurrentJobScope jobScope(job);
    SelectGerberImport(false);
    ResetImportFormat();
    // The request carries a pointer to the caller's set, which therefore has to live until the run
    // returns. The run's own result display is turned off because the status text below reports
    // the outcome.
    if (!RunImport(job, ImportRequest{.layers = &layers, .showResult = false})) {
        return false;
    }
    StatusMessage("Imported from layer names (%s)", layers.ToText());
    return true;
}

bool GuessAndImportRecorded(Job& job, const std::string& path, int layer) {
    FileService().RecordMacroStatementCode(kMacroImportGuess, {path, layer});
    return GuessAndImportFile(job, path, layer);
}

bool ImportNetlistFile(Job& job, const std::string& path, int layer, bool record) {
    const CurrentJobScope jobScope(job);
    if (record) {
        FileService().RecordMacroStatementCode(kMacroImportNetlist, {path, layer - 1});
        // The file can name the job only while no layer holds data, so this precedes the import.
        // Without recording, neither the job's name nor the title is touched.
        if (AdoptFileAsJobName(path)) {
            ImportShellService().PostJobTitleUpdate(path);
        }
    }
    return ImportWithFileImporter(FileImporter::kNetlist, path, layer);
}

bool ImportGDSText(const std::string& path, int layer, bool group, bool preserve) {
    FileService().RecordMacroStatementCode(kMacroImportGdsTextEx, {path, layer, group, preserve});
    // A failed read skips the refresh. Unlike the neighbouring commands this one takes no job and
    // makes none current.
    if (!ImportGdsTextFile(path, layer, {.groupPolygons = group, .preserveLayers = preserve})) {
        return false;
    }
    AfterImportRefresh();
    return true;
}

// "in/a.zip" becomes "Zip=in/a.zip", while "zip=in/a.zip" is returned unchanged, so passing a text
// through twice does not add the prefix again.
std::string ZipImportText(std::string_view text) {
    if (text.find(',') != std::string_view::npos || IsPrefixNoCase("Zip", text)) {
        return std::string(text);
    }
    return "Zip=" + std::string(text);
}

} // namespace kv
