/*
 * Imports a file by what it was recognised as. A request carrying the guess first meets the kinds
 * that a whole-file importer, a converter or a plain message settles alone; the rest get their
 * import format set up and go on to the import run. The import format and kind, the current layer
 * and the import file name are shared state, written in that order before the run reads them. The
 * caller owns the file offset, so that several files of one import can share it. A separate check
 * tells beforehand which reader or importer a guess would lack.
 */
#include "io/open/guessed_import.hpp"

#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_services.hpp"
#include "io/open/format_from_guess.hpp"
#include "io/open/job_naming.hpp"
#include "io/open/netlist_conversion.hpp"
#include "io/open/open_file.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

namespace {

// The guess kinds of netlists that the netlist converter reads.
constexpr int kKindOtherNetlistFirst = 24;
constexpr int kKindOtherNetlistLast = 44;

constexpr double kCmPerInch = 2.54;

bool IsGerberGuess(int kind) {
    return kind == kGuessRs274x || kind == kGuessRs274d || kind == kGuessMda;
}

// The IPC netlist and ODB kinds are left out because they have importers of their own and must not
// reach the converter.
bool IsOtherNetlistGuess(int kind) {
    return kind >= kKindOtherNetlistFirst && kind <= kKindOtherNetlistLast &&
           kind != kGuessIpcNetlist && kind != kGuessOdb;
}

// A layer that holds no data takes the board-layer number after the nearest
// lower layer that does (at most 255), or 1.
void NumberEmptyBoardLayer(int layer) {
    if (LayerHasData(layer)) {
        return;
    }
    // With data on layers 1 and 3, numbered 1 and 2, empty layer 5 passes over layer 4, stops at 3
    // and gets number 3. The limit of 255 keeps the value within the byte it is stored in; 256
    // would wrap to 0.
    int below = layer - 1;
    while (below >= 1 && !LayerHasData(below)) {
        --below;
    }
    const int number = below >= 1 ? std::min(255, LayerDesc(below).cfg.bnum + 1) : 1;
    WritableLayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(number);
}

// Warning 62 for a file whose coordinates exceed the largest value: false
// when the user declines; else the offset (asked once per folder import).
bool ChooseFileOffset(const FILE_GUESS& guess, FILE_OFFSET& offset) {
    // An offset chosen for an earlier file is taken again without asking, so that the too-large
    // files of one import move by the same amount and stay aligned.
    if (offset.x != 0.0 || offset.y != 0.0) {
        return true;
    }
    // The centre of the extent is rounded down to a whole unit: 1000.4 to 1003.2 has its centre at
    // 1001.8, which gives 1001.
    const double cx = std::floor((guess.minX + guess.maxX) * 0.5);
    const double cy = std::floor((guess.minY + guess.maxY) * 0.5);
    // A centre of (0, 0) leaves nothing to shift, so the import goes on without a question and the
    // offset stays unset for the next file.
    if (cx == 0.0 && cy == 0.0) {
        return true;
    }
    const bool inches = guess.format.inches;
    const std::string shift = FormatString("(%g, %g) %s", -cx, -cy, inches ? "inches" : "mm");
    if (!AskWarning(kWarnCoordinatesOffset, kAskYesDefaultEachTime, guess.name,
                    CoordinateExtentText(), shift)) {
        return false;
    }
    // The resolution digits count for inches, and a millimetre takes one digit less. With 5 digits
    // an inch is 100000 units in an inch database and 254000 in a metric one; a millimetre is
    // 10000 in a metric database and about 3937 in an inch one.
    const int digits = DatabaseResolutionDigits() - (inches ? 0 : 1);
    double scale = std::pow(10.0, digits);
    if (inches && MetricDatabase()) {
        scale *= kCmPerInch;
    } else if (!inches && !MetricDatabase()) {
        scale /= kCmPerInch;
    }
    // The centre itself is stored, in database units, while the question shows the shift as its
    // negative in the file's own units.
    offset = FILE_OFFSET{cx * scale, cy * scale};
    return true;
}

// The whole-file importer that the guessed file needs; nothing for the kinds
// that the run reads alone. Keep in step with ImportGuessedSpecial and the
// run's whole-file kinds.
std::optional<FileImporter> FileImporterOfGuess(int kind) {
    switch (kind) {
    case kGuessApertureList:
    case kGuessEnvironmentFile:
    case kGuessNcWithToolList:
        return FileImporter::kApertureList;
    case kGuessGerberJob:
        return FileImporter::kGerberJob;
    case kGuessJobFile:
        return FileImporter::kJobImport;
    case kGuessIpcD356:
    case kGuessIpcNetlist:
        return FileImporter::kNetlist;
    case kGuessGdsText:
        return FileImporter::kGdsText;
    // ODB and IPC-2581 need a whole-file importer although ImportGuessedSpecial lets them pass:
    // the run takes them on, and MissingReaderOfGuess relies on this entry to check them.
    case kGuessOdb:
        return FileImporter::kOdbNeutral;
    case kGuessIpc2581:
        return FileImporter::kIpc2581;
    default:
        return std::nullopt;
    }
}

// The guess kinds that end ImportGuessedFile by themselves; nothing for the
// kinds that go on to the run with the import kind set.
std::optional<int> ImportGuessedSpecial(const ImportRequest& request, APERTURE_STATE& state) {
    // The guess must be present in the request; it is dereferenced without a test.
    const FILE_GUESS& guess = *request.guess;
    const std::string& path = request.path;
    const int layer = request.targetLayer;
    switch (static_cast<int>(guess.kind)) {
    case kGuessApertureList:
    case kGuessEnvironmentFile:
        if (!ImportWithFileImporter(FileImporter::kApertureList, path, layer)) {
            return kGuessedFailed;
        }
        // The caller's state changes only after the list was read, so a failed import leaves byte
        // 0 as it was.
        state[0] = static_cast<std::uint8_t>(guess.apertureListResult);
        return kGuessedImported;
    case kGuessGerberJob:
        return ImportedOrFailed(ImportWithFileImporter(FileImporter::kGerberJob, path, layer));
    case kGuessJobFile:
        return ImportedOrFailed(ImportWithFileImporter(FileImporter::kJobImport, path, layer));
    case kGuessIpcD356:
    case kGuessIpcNetlist:
        return ImportedOrFailed(ImportWithFileImporter(FileImporter::kNetlist, path, layer));
    case kGuessGdsText:
        return ImportedOrFailed(ImportWithFileImporter(FileImporter::kGdsText, path, layer));
    // Nothing is read from an error file, yet it counts as imported, whereas a DFM report counts
    // as failed.
    case kGuessErrorFile:
        StatusMessage("'%s' is an error file", guess.name);
        return kGuessedImported;
    case kGuessDfmFile:
        ErrorBox("'%s' is a DFM report: it cannot be imported", guess.name);
        return kGuessedFailed;
    // This file is read twice: the aperture-list importer takes its tool list here, then the empty
    // result sends the same file on to the run as drill data.
    case kGuessNcWithToolList:
        if (!ImportWithFileImporter(FileImporter::kApertureList, path, layer)) {
            return kGuessedFailed;
        }
        return std::nullopt;
    default:
        if (IsOtherNetlistGuess(guess.kind)) {
            return ConvertAndImportNetlist(request);
        }
        return std::nullopt;
    }
}

// Sets the import format up for the guessed file; the kind the run reads it
// with, nothing for kinds it does not import.
std::optional<ImportKind> SetUpGuessedKind(const FILE_GUESS& guess) {
    switch (static_cast<int>(guess.kind)) {
    case kGuessRs274x:
    case kGuessRs274d:
    case kGuessMda:
        SelectGerberImport(false);
        SetGerberFormatFromGuess(guess);
        break;
    case kGuessExcellon:
    case kGuessNcWithToolList:
        SetNCFormatFromGuess(kNcExcellon, guess);
        break;
    case kGuessWessel:
        SetNCFormatFromGuess(kNcWessel, guess);
        break;
    case kGuessSiebMeyer:
        SetNCFormatFromGuess(kNcSiebMeyer, guess);
        break;
    // Kinds such as DXF or HPGL need no number format from the guess; they still get their import
    // kind below.
    default:
        break;
    }
    return ImportKindOfGuess(guess.kind);
}

} // namespace

std::optional<ImportKind> ImportKindOfGuess(GuessKind kind) {
    switch (static_cast<int>(kind)) {
    case kGuessHpgl:
        return ImportKind::kHpgl;
    case kGuessRs274x:
    case kGuessRs274d:
    case kGuessMda:
        return ImportKind::kGerber;
    case kGuessExcellon:
    case kGuessNcWithToolList:
    case kGuessWessel:
    case kGuessSiebMeyer:
        return ImportKind::kDrillRout;
    case kGuessDxf:
        return ImportKind::kDxf;
    case kGuessDpf:
        return ImportKind::kDpf;
    case kGuessBitmap:
        return ImportKind::kBitmap;
    case kGuessIpc2581:
        return ImportKind::kIpc2581;
    case kGuessOdb:
        return ImportKind::kOdb;
    default:
        return std::nullopt;
    }
}

// Looks for the converter, then the whole-file importer, then the run's reader, and names the
// first one missing. An NC file with a tool list needs two of them, so finding its aperture-list
// importer does not end the check: the drill/rout reader is looked up as well.
std::optional<std::string_view> MissingReaderOfGuess(const FILE_GUESS& guess) {
    const int kind = guess.kind;
    if (IsOtherNetlistGuess(kind) && !CanConvertNetFile(kind)) {
        return ImportKindName(ImportKind::kNetlist);
    }
    const std::optional<FileImporter> importer = FileImporterOfGuess(kind);
    if (importer && !HasFileImporter(*importer)) {
        return FileImporterName(*importer);
    }
    const std::optional<ImportKind> runKind = ImportKindOfGuess(guess.kind);
    // These two have a run kind but are read by a whole-file importer, which was checked above;
    // asking for a run reader too would report them as missing one.
    const bool readByImporter = runKind == ImportKind::kOdb || runKind == ImportKind::kIpc2581;
    if (runKind && !readByImporter && !HasImportReader(*runKind)) {
        return ImportKindName(*runKind);
    }
    return std::nullopt;
}

int ImportGuessedFile(Job& job, ImportRequest request, APERTURE_STATE& state, FILE_OFFSET& offset) {
    const CurrentJobScope jobScope(job);
    const FILE_GUESS& guess = *request.guess;
    // Loading comes first because the flags and the guessed number format below are laid over the
    // loaded format and would be lost if it were loaded later.
    LoadCurrentImportFormat(false);
    if (IsGerberGuess(guess.kind)) {
        ConfirmGerberXOptions();
    }
    IMPORT_FORMAT& format = job.import.Get().format;
    if (guess.formatCertain) {
        format.flags |= kImportFormatFromGuess;
    }
    if (request.nameByFileOnly) {
        format.flags |= kImportNameByFileOnly;
    }
    if (request.noApertureAutoLoad) {
        format.flags &= ~kImportAutoloadApertures;
    }
    // A result here ends the import; no result means that the run still has to read the file.
    if (const std::optional<int> result = ImportGuessedSpecial(request, state)) {
        return *result;
    }
    const std::optional<ImportKind> kind = SetUpGuessedKind(guess);
    if (!kind) {
        return kGuessedNotImportable;
    }
    // The NC setup has set the kind already, but the other kinds depend on this call.
    SetCurrentImportKind(*kind);
    SetCurrentLayer(request.targetLayer);
    NumberEmptyBoardLayer(request.targetLayer);
    // Set here for the kinds whose setup does not write the coding, such as HPGL and DXF.
    format.coding = static_cast<std::uint8_t>(guess.coding);
    SetImportFileName(request.path);
    // Only a file marked as too large takes the shared offset into its request; other files of the
    // same import keep their coordinates. Declining the question counts as a failed import.
    if (guess.exceedsLargest) {
        if (!ChooseFileOffset(guess, offset)) {
            return kGuessedFailed;
        }
        request.offset = offset;
    }
    return ImportedOrFailed(RunImport(job, request));
}

bool GuessAndImportFile(Job& job, const std::string& path, int layer) {
    const CurrentJobScope jobScope(job);
    const CBusyScope busy(2);
    ImportShellService().ClearMarkers();
    ImportRequest request{.path = path, .targetLayer = layer};
    if (!GuessImportFile(request)) {
        return false;
    }
    // The job must still be empty for the file to give it its name, so this comes before the
    // import. The title is updated only once the import has succeeded.
    const bool wasNew = AdoptFileAsJobName(path);
    APERTURE_STATE state{0xFF, 0x01, 0x01, 0x00};
    FILE_OFFSET offset;
    // Compared with the success value because kGuessedNotImportable is -1, which would pass as
    // true in a plain test.
    if (ImportGuessedFile(job, std::move(request), state, offset) != kGuessedImported) {
        return false;
    }
    if (wasNew) {
        ImportShellService().PostJobTitleUpdate(path);
    }
    return true;
}

} // namespace kv
