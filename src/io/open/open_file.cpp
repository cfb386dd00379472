/*
 * Opens a file by its content and routes it to the importer that reads it. OpenAnyFile guesses the
 * kind, sets the number format for Gerber and drill data, and hands the request to
 * ImportFileAsKind, which makes the kind current and calls ImportSingleFile to choose between a
 * whole-file importer and the general import run. Archives and job files leave this path and go
 * straight to their importer. The steps share the current import kind, the current layer and the
 * job's import format, so kind and format must be set before ImportSingleFile runs.
 */
#include "io/open/open_file.hpp"

#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_services.hpp"
#include "io/open/environment_files.hpp"
#include "io/open/format_from_guess.hpp"
#include "io/open/import_options.hpp"
#include "io/open/job_naming.hpp"

#include <string>
#include <utility>

namespace kv {

namespace {

// Microns per millimetre; a metric database has R units per micron, an inch
// one 10,000 R units per inch.
constexpr double kMicronsPerMm = 1000.0;
constexpr double kUnitsPerInchPerFactor = 10000.0;

// Returns false so that a caller can report and leave in one statement.
bool RefuseFile(const std::string& path) {
    ReportError(kErrUnknownFileType, path);
    return false;
}

} // namespace

double LargestJobCoordinateMm() {
    // With a factor of 10, 1,000,000 units are 1,000,000 / 10 / 1000 = 100 mm in a metric
    // database, and 1,000,000 / (10,000 * 10) = 10 inches or 254 mm in an inch one.
    const double units = kMaxCoordinate;
    const double factor = ResolutionFactor();
    return MetricDatabase() ? units / factor / kMicronsPerMm
                            : units / (kUnitsPerInchPerFactor * factor) * kMillimetresPerInch;
}

bool GuessImportFile(ImportRequest& request) {
    // A guess the caller already made is kept, so the file is not examined again.
    if (request.guess) {
        return true;
    }
    WorkingStatus("Guessing");
    const bool guessed = GuessImportBytes(request, LargestJobCoordinateMm());
    // The status is cleared before the result is looked at, so a failed guess does not leave
    // "Guessing" on show.
    WorkingStatus();
    return guessed;
}

bool SetImportTargetLayer(int layer) {
    if (layer < 1 || layer > 255) {
        return false;
    }
    SetCurrentLayer(layer);
    return true;
}

bool OpenAnyFile(Job& job, ImportRequest request) {
    const CurrentJobScope jobScope(job);
    if (!GuessImportFile(request)) {
        return false;
    }
    // This refers into request, so whatever reads the guess has to run before request is moved
    // into the import call.
    const FILE_GUESS& guess = *request.guess;
    switch (static_cast<int>(guess.kind)) {
    case kGuessApertureList:
    case kGuessEnvironmentFile:
        // The content alone is not enough for these two kinds: the extension must be env as well,
        // which is also what makes ImportSingleFile pick the environment importer later.
        if (!HasExtension(request.path, "env")) {
            return RefuseFile(request.path);
        }
        return ImportFileAsKind(job, ImportKind::kGerber, std::move(request), true);
    case kGuessRs274x:
    case kGuessRs274d:
    case kGuessMda:
    case kGuessGerberJob:
        SelectGerberImport(false);
        // The reset comes before the guessed values so that it cannot wipe them. The import is
        // then called with keepFormat true, or the format from the settings would replace the
        // guessed one.
        ResetImportFormat();
        SetGerberFormatFromGuess(guess);
        job.import.Get().format.flags |= kImportFormatFromGuess;
        return ImportFileAsKind(job, ImportKind::kGerber, std::move(request), true);
    case kGuessExcellon:
    case kGuessSiebMeyer:
        ResetImportFormat();
        SetNCFormatFromGuess(guess.kind == kGuessExcellon ? kNcExcellon : kNcSiebMeyer, guess);
        return ImportFileAsKind(job, ImportKind::kDrillRout, std::move(request), true);
    case kGuessZipArchive:
    case kGuessRarArchive:
    case kGuessGzipArchive:
    case kGuessSevenZipArchive:
        // The whole-file importers take just the path and the layer. The current import kind is
        // left as it was, and the follow-folder step of ImportFileAsKind does not run.
        return ImportWithFileImporter(FileImporter::kArchive, request.path, CurrentLayer());
    case kGuessJobFile:
        return ImportWithFileImporter(FileImporter::kJobLoad, request.path, CurrentLayer());
    case kGuessHpgl:
        // From here on no format was derived from the guess, so keepFormat is false and the
        // settings supply it.
        return ImportFileAsKind(job, ImportKind::kHpgl, std::move(request), false);
    case kGuessDxf:
        return ImportFileAsKind(job, ImportKind::kDxf, std::move(request), false);
    case kGuessIpcD356:
    case kGuessIpcNetlist:
        return ImportFileAsKind(job, ImportKind::kNetlist, std::move(request), false);
    case kGuessDpf:
        return ImportFileAsKind(job, ImportKind::kDpf, std::move(request), false);
    case kGuessBitmap:
        return ImportFileAsKind(job, ImportKind::kBitmap, std::move(request), false);
    case kGuessOdb:
        return ImportFileAsKind(job, ImportKind::kOdb, std::move(request), false);
    default:
        return RefuseFile(request.path);
    }
}

bool ImportFileAsKind(Job& job, ImportKind kind, ImportRequest request, bool keepFormat) {
    const CurrentJobScope jobScope(job);
    // The kind is passed on through shared state: ImportSingleFile has no kind parameter and asks
    // CurrentImportKind.
    SetCurrentImportKind(kind);
    if (!keepFormat) {
        LoadCurrentImportFormat(false);
    }
    // Copied because request is moved away in the next statement and the path is still needed for
    // the message and the folder.
    const std::string path = request.path;
    if (!ImportSingleFile(job, std::move(request))) {
        return false;
    }
    StatusMessage("Data loaded from '%s'", path);
    if (ImportOption(kFollowImportFolderOption)) {
        SetCurrentFolderFromPath(path);
    }
    return true;
}

bool ImportSingleFile(Job& job, ImportRequest request) {
    const CurrentJobScope jobScope(job);
    const std::string path = request.path;
    // The whole-file importers open the path themselves: nothing may wait on
    // a pipe or read a device.
    if (PathExists(path) && !IsRegularFile(path)) {
        ReportReadError(path);
        return false;
    }
    const bool wasNew = AdoptFileAsJobName(path);
    // Read once before any importer runs, so the choice of importer and the layer naming at the
    // end go by the same kind.
    const ImportKind kind = CurrentImportKind();
    // The kind is tested before the extensions, so a netlist that happens to be named .env still
    // goes to the netlist importer. It is given layer 1 whatever the current layer is.
    if (kind == ImportKind::kNetlist) {
        if (!ImportWithFileImporter(FileImporter::kNetlist, path, 1)) {
            return false;
        }
    } else if (HasExtension(path, "env")) {
        if (!ImportEnvironmentFile(job, path)) {
            return false;
        }
    } else if (HasExtension(path, "gbrjob")) {
        if (!ImportWithFileImporter(FileImporter::kGerberJob, path, CurrentLayer())) {
            return false;
        }
    } else {
        SetImportFileName(path);
        if (!RunImport(job, request)) {
            return false;
        }
    }
    // The title follows after the import has succeeded; the early returns above skip it.
    if (wasNew) {
        ImportShellService().PostJobTitleUpdate(path);
    }
    if (kind != ImportKind::kNetlist) {
        NameImportedLayers(ImportPathsDropped());
    }
    return true;
}

} // namespace kv
