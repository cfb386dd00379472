/*
 * Imports a list of files into layers and expands a Gerber job file into such a list.
 * ImportFileList records the macro, then branches on import kind and count: GDS text files are
 * read one by one, a single file goes through the one-file import, and several get their layers
 * prepared first and are read in one run. ImportGerberJobFile parses the JSON, resolves the listed
 * names against the job file's folder and hands the accepted ones back to ImportFileList. The two
 * functions therefore call each other, which is why a job file listing only another job file is
 * stopped.
 */
#include "io/open/file_list_import.hpp"

#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/file_system.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/json_reader.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_result.hpp"
#include "io/import/import_services.hpp"
#include "io/open/job_naming.hpp"
#include "io/open/open_file.hpp"

#include <exception>
#include <string_view>

namespace kv {

namespace {

constexpr int kLastListLayer = 255;
// A Gerber job file is a few kilobytes; far more is not one.
constexpr std::uint64_t kGerberJobSizeLimit = 16 << 20;

// Import kinds whose layers are no drill layers: a drill layer taking one
// is made an artwork layer, or its file would be read as NC.
bool IsArtworkKind(ImportKind kind) {
    return kind == ImportKind::kGerber || kind == ImportKind::kDpf || kind == ImportKind::kOdb ||
           kind == ImportKind::kGdsText || kind == ImportKind::kDxf;
}

// The first file goes to the current layer whatever that holds. Each later one takes the first
// empty layer from there, looked up only after the previous file was read, so layers that file
// filled are passed over. The first failure ends the loop, and the result is reported once for the
// whole list.
bool ImportGdsTextFiles(const std::vector<std::string>& files) {
    const int current = CurrentLayer();
    bool ok = true;
    for (std::size_t i = 0; i < files.size() && ok; ++i) {
        const int layer = i == 0 ? current : FirstEmptyLayerFrom(current);
        ok = ImportWithFileImporter(FileImporter::kGdsText, files[i], layer);
        // Runs after a failed read as well, before the loop condition looks at ok.
        DiscardCurrentRegionIfEmpty();
    }
    ReportImportResult(ok, true, {});
    return ok;
}

// One layer per file from the current layer on, named by the file, its type
// fitting the import kind; the files past the last layer.
std::vector<std::string> PrepareListLayers(const std::vector<std::string>& files, ImportKind kind,
                                           SET_OF_SMALL_INTS& layers) {
    std::vector<std::string> leftOut;
    int layer = CurrentLayer();
    for (const std::string& file : files) {
        // With current layer 254 and four files, the first two take 254 and 255 and the other two
        // are left out.
        if (layer > kLastListLayer) {
            leftOut.push_back(file);
            continue;
        }
        layers.Set(layer, true);
        SetLayerName(WritableLayerDesc(layer), file.c_str());
        // A layer whose type already fits keeps it, and import kinds that are neither artwork nor
        // drill leave the type alone.
        const bool drillType = IsDrillLayerType(LayerDesc(layer).cfg.type);
        if (IsArtworkKind(kind) && drillType) {
            SetLayerType(layer, 0);
        } else if (kind == ImportKind::kDrillRout && !drillType) {
            SetLayerType(layer, 2);
        }
        ++layer;
    }
    return leftOut;
}

// The size object's number, 0 when it is missing or no number.
double SizeMember(const JSON_VALUE& size, std::string_view name) {
    const JSON_VALUE* value = size.Member(name);
    return value != nullptr && value->kind == JSON_VALUE::Kind::kNumber ? value->number : 0.0;
}

// "GeneralSpecs" "Size", else "Overall" "Size"; null when neither is an object.
const JSON_VALUE* FindJobSize(const JSON_VALUE& job) {
    for (const char* group : {"GeneralSpecs", "Overall"}) {
        const JSON_VALUE* specs = job.Member(group);
        const JSON_VALUE* size = specs != nullptr ? specs->Member("Size") : nullptr;
        if (size != nullptr && size->kind == JSON_VALUE::Kind::kObject) {
            return size;
        }
    }
    return nullptr;
}

} // namespace

void ReportFilesLeftOut(const std::vector<std::string>& files) {
    std::string names;
    for (const std::string& file : files) {
        // Each name brings its own line break in front, so the list starts on the line below the
        // message.
        names += "\n" + file;
    }
    ErrorBox("No layer was left for these files, which were not imported:%s", names);
}

bool ImportFileList(Job& job, const std::vector<std::string>& files) {
    // Helpers such as CurrentLayer and CurrentImportKind take no job argument, so the job has to
    // be made current before they are called.
    const CurrentJobScope jobScope(job);
    // A macro replays the import as a file list.
    FileService().RecordMacroStatementCode(kMacroAddToFileList, {std::string()});
    // One statement per file after the empty one, then the import statement. They are recorded
    // before the list is checked, so an empty list leaves its statements in the macro too.
    for (const std::string& file : files) {
        FileService().RecordMacroStatementCode(kMacroAddToFileList, {file});
    }
    FileService().RecordMacroStatementCode(kMacroImport, {});
    ImportShellService().ClearMarkers();
    const ImportKind kind = CurrentImportKind();
    if (files.empty()) {
        return false;
    }
    // Tested before the file count, so a single GDS text file takes this way as well.
    if (kind == ImportKind::kGdsText) {
        return ImportGdsTextFiles(files);
    }
    if (files.size() == 1) {
        if (HasExtension(files.front(), "gbrjob")) {
            return ImportGerberJobFile(files.front());
        }
        ResetImportFormat();
        return ImportSingleFile(job, ImportRequest{.path = files.front()});
    }
    SET_OF_SMALL_INTS layers;
    const std::vector<std::string> leftOut = PrepareListLayers(files, kind, layers);
    ResetImportFormat();
    const bool ok = RunImport(job, ImportRequest{.layers = &layers});
    // Layers are renamed only after a successful run; after a failed one they keep the names
    // PrepareListLayers gave them.
    if (ok) {
        NameImportedLayers(ImportPathsDropped());
    }
    // Reported whether or not the run succeeded, and without effect on the result: true can mean
    // that only the files with a layer were imported.
    if (!leftOut.empty()) {
        ReportFilesLeftOut(leftOut);
    }
    return ok;
}

bool ImportGerberJobFile(const std::string& path) {
    // Has to come before the import fills layers. A job that already has a used layer keeps its
    // name and title.
    if (HighestUsedLayer() == 0) {
        SetImportFileName(path);
        ImportShellService().PostJobTitleUpdate(path);
    }
    // The kind is switched before ImportFileList is called, since that function picks its branch
    // and the layer types by the current import kind.
    SelectGerberImport(false);
    LoadCurrentImportFormat(true);
    std::vector<std::string> refused;
    const std::vector<std::string> files = GetGerberJobFiles(path, refused);
    // One listed job file would be imported through this function again.
    if (files.size() == 1 && HasExtension(files.front(), "gbrjob")) {
        ErrorBox("The Gerber job file '%s' lists only the Gerber job file '%s'", path,
                 files.front());
        return false;
    }
    const bool imported = !files.empty() && ImportFileList(CurrentJob(), files);
    // Refused names do not hold back the accepted files: with two accepted and one refused, the
    // two are imported, the third is reported, and the result is false.
    for (const std::string& name : refused) {
        ReportReadError(name);
    }
    return imported && refused.empty();
}

std::vector<std::string> GetGerberJobFiles(const std::string& path,
                                           std::vector<std::string>& refused) {
    const std::optional<GERBER_JOB_LISTING> listing = GetGbrJob(path);
    std::vector<std::string> files;
    if (!listing) {
        return files;
    }
    const std::string folder = GetFolderPart(path);
    for (const std::string& name : listing->names) {
        const std::string file = GerberJobListedPath(name, folder);
        if (file.empty()) {
            // Keeps the name as the job file wrote it, so the later error shows what was listed.
            refused.push_back(name);
        } else {
            files.push_back(file);
        }
    }
    // When names were listed but all of them refused, this message would be wrong; the caller
    // reports those names one by one instead.
    if (files.empty() && listing->names.empty()) {
        ErrorBox("The Gerber job file '%s' lists no files", path);
    }
    return files;
}

std::optional<GERBER_JOB_LISTING> GetGbrJob(const std::string& path) {
    std::string text;
    if (!ReadSmallTextFile(path, text, kGerberJobSizeLimit)) {
        ReportReadError(path);
        return std::nullopt;
    }
    const std::optional<JSON_VALUE> job = ParseJson(text);
    if (!job || job->kind != JSON_VALUE::Kind::kObject) {
        // Looked for only once the text has failed as a JSON object, to choose the more fitting
        // message.
        if (text.find("%TF.FileFunction,JobInfo") != std::string::npos) {
            ErrorBox("'%s' is a Gerber job file in Gerber syntax, which lists no files", path);
        } else {
            ErrorBox("'%s' is not a Gerber job file", path);
        }
        return std::nullopt;
    }
    GERBER_JOB_LISTING listing;
    if (const JSON_VALUE* size = FindJobSize(*job)) {
        listing.sizeX = SizeMember(*size, "X");
        listing.sizeY = SizeMember(*size, "Y");
    }
    const JSON_VALUE* attributes = job->Member("FilesAttributes");
    // Still a valid job file: the caller gets the size with an empty name list, not nullopt, and
    // GetGerberJobFiles then reports that no files are listed.
    if (attributes == nullptr || attributes->kind != JSON_VALUE::Kind::kArray) {
        return listing;
    }
    for (const JSON_VALUE& file : attributes->items) {
        const JSON_VALUE* name = file.Member("Path");
        // Entries without a non-empty string "Path" are dropped silently and do not count as
        // refused.
        if (name != nullptr && name->kind == JSON_VALUE::Kind::kString && !name->text.empty()) {
            listing.names.push_back(name->text);
        }
    }
    return listing;
}

std::string GerberJobListedPath(std::string_view name, const std::string& folder) {
    // Converted first, so that the test for a leading '/' sees the same form that is joined below.
    // With folder "/jobs/a", "top.gbr" is accepted, while "../b/top.gbr" and "/top.gbr" come back
    // empty. An empty folder refuses every name, there being nothing to hold it against.
    const std::string relative = ToNativeSeparators(name);
    if (relative.empty() || relative.front() == '/' || folder.empty()) {
        return {};
    }
    const std::string file = JoinPath({folder, relative});
    try {
        return IsPathInsideFolder(file, folder) ? file : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace kv
