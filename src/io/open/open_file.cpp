#include "io/open/open_file.hpp"

#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_services.hpp"
#include "io/open/netlist_conversion.hpp"
#include "job/settings/cam_settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace kv {

namespace {

// Guess kinds the opening code knows by number only.
constexpr int kKindErrorFile = 20;
constexpr int kKindDfmReport = 21;
constexpr int kKindOtherNetlistFirst = 24;
constexpr int kKindIpcNetlist = 32;
constexpr int kKindOtherNetlistLast = 44;

// Bits of the settings' import options.
constexpr std::uint8_t kDiscardPathsOption = 0x08;
constexpr std::uint8_t kFollowImportFolderOption = 0x20;

// Microns per millimetre; a metric database has R units per micron, an inch
// one 10,000 R units per inch.
constexpr double kMicronsPerMm = 1000.0;
constexpr double kUnitsPerInchPerFactor = 10000.0;
constexpr double kCmPerInch = 2.54;

bool IsGerberGuess(int kind) {
    return kind == kGuessRs274x || kind == kGuessRs274d || kind == kGuessMda;
}

bool IsOtherNetlistGuess(int kind) {
    return kind >= kKindOtherNetlistFirst && kind <= kKindOtherNetlistLast &&
           kind != kKindIpcNetlist && kind != kGuessOdb;
}

bool ImportOption(std::uint8_t bit) {
    return (CamSettings().Get(settings::kImportOptions) & bit) != 0;
}

// The Gerber number format, coding and block ends of the import format from
// the guess.
void SetGerberFormatFromGuess(const FILE_GUESS& guess) {
    IMPORT_FORMAT& format = ImportContext().format;
    const NUMBER_FORMAT& number = guess.format;
    format.gerberFlags = static_cast<std::uint8_t>(
        (number.zeros != kTrailingZerosOmitted ? 1 : 0) | (number.absolute ? 2 : 0) |
        (number.inches ? 0 : 4) | (guess.fullCircleArcs ? 8 : 0));
    format.gerberIntegers = static_cast<std::uint8_t>(number.integerDigits);
    format.gerberDecimals = static_cast<std::uint8_t>(number.decimalDigits);
    format.endOfBlock = guess.blocksEndWithCharacter ? 0 : 1;
    format.coding = static_cast<std::uint8_t>(guess.coding);
}

int ZeroModeOf(ZeroSuppression zeros) {
    switch (zeros) {
    case kTrailingZerosOmitted:
        return 0;
    case kAllDigitsPresent:
        return 2;
    case kExplicitDecimalPoint:
        return 3;
    default:
        return 1;
    }
}

bool RefuseFile(const std::string& path) {
    ReportError(kErrUnknownFileType, path);
    return false;
}

int ImportedOrFailed(bool ok) {
    return ok ? kGuessedImported : kGuessedFailed;
}

// A layer that holds no data takes the board-layer number after the nearest
// lower layer that does (at most 255), or 1.
void NumberEmptyBoardLayer(int layer) {
    if (LayerHasData(layer)) {
        return;
    }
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
    if (offset.x != 0.0 || offset.y != 0.0) {
        return true;
    }
    const double cx = std::floor((guess.minX + guess.maxX) * 0.5);
    const double cy = std::floor((guess.minY + guess.maxY) * 0.5);
    if (cx == 0.0 && cy == 0.0) {
        return true;
    }
    const bool inches = guess.format.inches;
    const std::string shift = FormatString("(%g, %g) %s", -cx, -cy, inches ? "inches" : "mm");
    if (!AskWarning(kWarnCoordinatesOffset, kAskYesDefaultEachTime, guess.name,
                    CoordinateExtentText(), shift)) {
        return false;
    }
    const int digits = DatabaseResolutionDigits() - (inches ? 0 : 1);
    double scale = std::pow(10.0, digits);
    if (inches && MetricDatabase()) {
        scale *= kCmPerInch;
    } else if (!inches && !MetricDatabase()) {
        scale /= kCmPerInch;
    }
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
    case kKindIpcNetlist:
        return FileImporter::kNetlist;
    case kGuessGdsText:
        return FileImporter::kGdsText;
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
    const FILE_GUESS& guess = *request.guess;
    const std::string& path = request.path;
    const int layer = request.targetLayer;
    switch (static_cast<int>(guess.kind)) {
    case kGuessApertureList:
    case kGuessEnvironmentFile:
        if (!ImportWithFileImporter(FileImporter::kApertureList, path, layer)) {
            return kGuessedFailed;
        }
        state[0] = static_cast<std::uint8_t>(guess.apertureListResult);
        return kGuessedImported;
    case kGuessGerberJob:
        return ImportedOrFailed(ImportWithFileImporter(FileImporter::kGerberJob, path, layer));
    case kGuessJobFile:
        return ImportedOrFailed(ImportWithFileImporter(FileImporter::kJobImport, path, layer));
    case kGuessIpcD356:
    case kKindIpcNetlist:
        return ImportedOrFailed(ImportWithFileImporter(FileImporter::kNetlist, path, layer));
    case kGuessGdsText:
        return ImportedOrFailed(ImportWithFileImporter(FileImporter::kGdsText, path, layer));
    case kKindErrorFile:
        StatusMessage("'%s' is an error file", guess.name);
        return kGuessedImported;
    case kKindDfmReport:
        ErrorBox("'%s' is a DFM report: it cannot be imported", guess.name);
        return kGuessedFailed;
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
    default:
        break;
    }
    return ImportKindOfGuess(guess.kind);
}

// The layers an environment file gave a data file.
SET_OF_SMALL_INTS LayersWithDataFiles() {
    return SET_OF_SMALL_INTS(
        [](int layer) {
            const LYDESC& desc = LayerDesc(layer);
            return !desc.name.empty() && (desc.cfg.state & kLayerVisible) != 0;
        },
        0);
}

bool ImportEnvironmentFile(Job& job, const std::string& path) {
    ClearDatabase(false, false);
    if (!GetFolderPart(path).empty()) {
        SetCurrentFolderFromPath(path);
    }
    if (!ImportWithFileImporter(FileImporter::kEnvironment, path, 0)) {
        return false;
    }
    const SET_OF_SMALL_INTS layers = LayersWithDataFiles();
    if (!layers.HasAny()) {
        AskWarning(kWarnEnvironmentWithoutData, kInformOnly);
        return true;
    }
    ResetImportFormat();
    IMPORT_FORMAT& format = job.import.Get().format;
    format.flags = (format.flags & ~kImportAutoloadApertures) | kImportNamesAsTheyStand;
    return RunImport(job, ImportRequest{.layers = &layers});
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
    const bool readByImporter = runKind == ImportKind::kOdb || runKind == ImportKind::kIpc2581;
    if (runKind && !readByImporter && !HasImportReader(*runKind)) {
        return ImportKindName(*runKind);
    }
    return std::nullopt;
}

int GetAptVerboseMode() {
    switch (MessageLevel()) {
    case 1:
        return 0;
    case 2:
        return 2;
    default:
        return 1;
    }
}

double LargestJobCoordinateMm() {
    const double units = kMaxCoordinate;
    const double factor = ResolutionFactor();
    return MetricDatabase() ? units / factor / kMicronsPerMm
                            : units / (kUnitsPerInchPerFactor * factor) * kMillimetresPerInch;
}

bool GuessImportFile(ImportRequest& request) {
    if (request.guess) {
        return true;
    }
    WorkingStatus("Guessing");
    const bool guessed = GuessImportBytes(request, LargestJobCoordinateMm());
    WorkingStatus();
    return guessed;
}

void SetImportFileName(std::string_view path) {
    WritableLayerDesc(0).name = std::string(path);
}

const std::string& GetImportFileName() {
    return LayerDesc(0).name;
}

bool AdoptFileAsJobName(const std::string& path) {
    if (HighestUsedLayer() != 0) {
        return false;
    }
    SetImportFileName(path);
    return !PathExists(ChangeFileExtension(path, "bin"));
}

void SetNCFormatFromGuess(NcImportDialect dialect, const FILE_GUESS& guess) {
    IMPORT_FORMAT& format = ImportContext().format;
    format.flags |= kImportFormatFromGuess;
    format.ncFormat[kNcLanguage] = static_cast<std::uint8_t>(dialect);
    SetCurrentImportKind(ImportKind::kDrillRout);
    format.ncFormat[kNcIntegers] = static_cast<std::uint8_t>(guess.format.integerDigits);
    format.ncFormat[kNcDecimals] = static_cast<std::uint8_t>(guess.format.decimalDigits);
    format.ncFormat[kNcOptions] = guess.toolsInOtherUnits ? kNcToolsInOtherUnits : 0;
    SetNCZeroMode(format, ZeroModeOf(guess.format.zeros));
    std::uint8_t& mode = format.ncFormat[kNcMode];
    mode = static_cast<std::uint8_t>((mode & ~(kNcAbsolute | kNcMetric)) |
                                     (guess.format.absolute ? kNcAbsolute : 0) |
                                     (guess.format.inches ? 0 : kNcMetric));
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
    const FILE_GUESS& guess = *request.guess;
    switch (static_cast<int>(guess.kind)) {
    case kGuessApertureList:
    case kGuessEnvironmentFile:
        if (!HasExtension(request.path, "env")) {
            return RefuseFile(request.path);
        }
        return ImportFileAsKind(job, ImportKind::kGerber, std::move(request), true);
    case kGuessRs274x:
    case kGuessRs274d:
    case kGuessMda:
    case kGuessGerberJob:
        SelectGerberImport(false);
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
        return ImportWithFileImporter(FileImporter::kArchive, request.path, CurrentLayer());
    case kGuessJobFile:
        return ImportWithFileImporter(FileImporter::kJobLoad, request.path, CurrentLayer());
    case kGuessHpgl:
        return ImportFileAsKind(job, ImportKind::kHpgl, std::move(request), false);
    case kGuessDxf:
        return ImportFileAsKind(job, ImportKind::kDxf, std::move(request), false);
    case kGuessIpcD356:
    case kKindIpcNetlist:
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
    SetCurrentImportKind(kind);
    if (!keepFormat) {
        LoadCurrentImportFormat(false);
    }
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
    const ImportKind kind = CurrentImportKind();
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
    if (wasNew) {
        ImportShellService().PostJobTitleUpdate(path);
    }
    if (kind != ImportKind::kNetlist) {
        NameImportedLayers(ImportPathsDropped());
    }
    return true;
}

bool ImportPathsDropped() {
    return ImportOption(kDiscardPathsOption);
}

void NameImportedLayers(bool pathsDropped) {
    const bool keepPaths = !pathsDropped && !BoardSettingsService().DropLayerPathOnImport();
    const std::string folder = GetFolderPart(GetImportFileName());
    ImportContext().filledLayers.ForEach([keepPaths, &folder](int layer) {
        LYDESC& desc = WritableLayerDesc(layer);
        const std::string stored = desc.name;
        AssignLayerNameText(desc, keepPaths ? PathRelativeToFolder(stored, folder)
                                            : GetFileNamePart(stored));
    });
}

int ImportGuessedFile(Job& job, ImportRequest request, APERTURE_STATE& state, FILE_OFFSET& offset) {
    const CurrentJobScope jobScope(job);
    const FILE_GUESS& guess = *request.guess;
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
    if (const std::optional<int> result = ImportGuessedSpecial(request, state)) {
        return *result;
    }
    const std::optional<ImportKind> kind = SetUpGuessedKind(guess);
    if (!kind) {
        return kGuessedNotImportable;
    }
    SetCurrentImportKind(*kind);
    SetCurrentLayer(request.targetLayer);
    NumberEmptyBoardLayer(request.targetLayer);
    format.coding = static_cast<std::uint8_t>(guess.coding);
    SetImportFileName(request.path);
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
    const bool wasNew = AdoptFileAsJobName(path);
    APERTURE_STATE state{0xFF, 0x01, 0x01, 0x00};
    FILE_OFFSET offset;
    if (ImportGuessedFile(job, std::move(request), state, offset) != kGuessedImported) {
        return false;
    }
    if (wasNew) {
        ImportShellService().PostJobTitleUpdate(path);
    }
    return true;
}

int ConvertAndImportNetlist(const ImportRequest& request) {
    const std::optional<std::string> converted =
        ConvertNetFile(request.path, request.guess->kind, GetAptVerboseMode());
    if (!converted) {
        return kGuessedFailed;
    }
    const bool ok = ImportWithFileImporter(FileImporter::kNetlist, *converted, request.targetLayer);
    std::remove(converted->c_str());
    return ImportedOrFailed(ok);
}

} // namespace kv
