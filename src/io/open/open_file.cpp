#include "io/open/open_file.hpp"

#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "foundation/files/paths.hpp"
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
    LayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(number);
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

// The guess kinds that end ImportGuessedFile by themselves; nothing for the
// kinds that go on to the run with the import kind set.
std::optional<int> ImportGuessedSpecial(const FILE_GUESS& guess, const std::string& folder,
                                        APERTURE_STATE& state, int layer) {
    const std::string path = JoinPath({folder, guess.name});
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
            return ConvertAndImportNetlist(guess, folder, layer);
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
    return RunImport(job, 0, 0, &layers, true, 0, 0);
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

std::optional<FILE_GUESS> GuessImportFile(const std::string& path) {
    WorkingStatus("Guessing");
    std::optional<FILE_GUESS> guess = GuessFileType(path, LargestJobCoordinateMm());
    WorkingStatus();
    return guess;
}

void SetImportFileName(std::string_view path) {
    LayerDesc(0).name = std::string(path);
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

bool OpenAnyFile(Job& job, const std::string& path) {
    const CurrentJobScope jobScope(job);
    const std::optional<FILE_GUESS> guess = GuessImportFile(path);
    if (!guess) {
        return false;
    }
    switch (static_cast<int>(guess->kind)) {
    case kGuessApertureList:
    case kGuessEnvironmentFile:
        return HasExtension(path, "env") ? ImportFileAsKind(job, ImportKind::kGerber, path, true)
                                         : RefuseFile(path);
    case kGuessRs274x:
    case kGuessRs274d:
    case kGuessMda:
    case kGuessGerberJob:
        SelectGerberImport(false);
        ResetImportFormat();
        SetGerberFormatFromGuess(*guess);
        job.import.Get().format.flags |= kImportFormatFromGuess;
        return ImportFileAsKind(job, ImportKind::kGerber, path, true);
    case kGuessExcellon:
    case kGuessSiebMeyer:
        ResetImportFormat();
        SetNCFormatFromGuess(guess->kind == kGuessExcellon ? kNcExcellon : kNcSiebMeyer, *guess);
        return ImportFileAsKind(job, ImportKind::kDrillRout, path, true);
    case kGuessZipArchive:
    case kGuessRarArchive:
    case kGuessGzipArchive:
    case kGuessSevenZipArchive:
        return ImportWithFileImporter(FileImporter::kArchive, path, CurrentLayer());
    case kGuessJobFile:
        return ImportWithFileImporter(FileImporter::kJobLoad, path, CurrentLayer());
    case kGuessHpgl:
        return ImportFileAsKind(job, ImportKind::kHpgl, path, false);
    case kGuessDxf:
        return ImportFileAsKind(job, ImportKind::kDxf, path, false);
    case kGuessIpcD356:
    case kKindIpcNetlist:
        return ImportFileAsKind(job, ImportKind::kNetlist, path, false);
    case kGuessDpf:
        return ImportFileAsKind(job, ImportKind::kDpf, path, false);
    case kGuessBitmap:
        return ImportFileAsKind(job, ImportKind::kBitmap, path, false);
    case kGuessOdb:
        return ImportFileAsKind(job, ImportKind::kOdb, path, false);
    default:
        return RefuseFile(path);
    }
}

bool ImportFileAsKind(Job& job, ImportKind kind, const std::string& path, bool keepFormat) {
    const CurrentJobScope jobScope(job);
    SetCurrentImportKind(kind);
    if (!keepFormat) {
        LoadCurrentImportFormat(false);
    }
    if (!ImportSingleFile(job, path)) {
        return false;
    }
    StatusMessage("Data loaded from '%s'", path);
    if (ImportOption(kFollowImportFolderOption)) {
        SetCurrentFolderFromPath(path);
    }
    return true;
}

bool ImportSingleFile(Job& job, const std::string& path) {
    const CurrentJobScope jobScope(job);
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
        if (!RunImport(job, 0, 0, nullptr, true, 0, 0)) {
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
        LYDESC& desc = LayerDesc(layer);
        const std::string stored = desc.name;
        AssignLayerNameText(desc, keepPaths ? PathRelativeToFolder(stored, folder)
                                            : GetFileNamePart(stored));
    });
}

int ImportGuessedFile(Job& job, const FILE_GUESS& guess, const std::string& folder,
                      APERTURE_STATE& state, int layer, const GUESSED_IMPORT_OPTIONS& options,
                      FILE_OFFSET& offset) {
    const CurrentJobScope jobScope(job);
    LoadCurrentImportFormat(false);
    if (IsGerberGuess(guess.kind)) {
        ConfirmGerberXOptions();
    }
    IMPORT_FORMAT& format = job.import.Get().format;
    if (guess.formatCertain) {
        format.flags |= kImportFormatFromGuess;
    }
    if (options.nameByFileOnly) {
        format.flags |= kImportNameByFileOnly;
    }
    if (options.noApertureAutoLoad) {
        format.flags &= ~kImportAutoloadApertures;
    }
    if (const std::optional<int> result = ImportGuessedSpecial(guess, folder, state, layer)) {
        return *result;
    }
    const std::optional<ImportKind> kind = SetUpGuessedKind(guess);
    if (!kind) {
        return kGuessedNotImportable;
    }
    SetCurrentImportKind(*kind);
    SetCurrentLayer(layer);
    NumberEmptyBoardLayer(layer);
    format.coding = static_cast<std::uint8_t>(guess.coding);
    SetImportFileName(JoinPath({folder, guess.name}));
    FILE_OFFSET handedOn;
    if (guess.exceedsLargest) {
        if (!ChooseFileOffset(guess, offset)) {
            return kGuessedFailed;
        }
        handedOn = offset;
    }
    return ImportedOrFailed(
        RunImport(job, 0, 0, nullptr, options.showResult, handedOn.x, handedOn.y));
}

bool GuessAndImportFile(Job& job, const std::string& path, int layer) {
    const CurrentJobScope jobScope(job);
    const CBusyScope busy(2);
    ImportShellService().ClearMarkers();
    const std::optional<FILE_GUESS> guess = GuessImportFile(path);
    if (!guess) {
        return false;
    }
    const bool wasNew = AdoptFileAsJobName(path);
    APERTURE_STATE state{0xFF, 0x01, 0x01, 0x00};
    FILE_OFFSET offset;
    const GUESSED_IMPORT_OPTIONS options;
    if (ImportGuessedFile(job, *guess, GetFolderPart(path), state, layer, options, offset) !=
        kGuessedImported) {
        return false;
    }
    if (wasNew) {
        ImportShellService().PostJobTitleUpdate(path);
    }
    return true;
}

int ConvertAndImportNetlist(const FILE_GUESS& guess, const std::string& folder, int layer) {
    const std::string path = JoinPath({folder, guess.name});
    const std::optional<std::string> converted =
        ConvertNetFile(path, guess.kind, GetAptVerboseMode());
    if (!converted) {
        return kGuessedFailed;
    }
    const bool ok = ImportWithFileImporter(FileImporter::kNetlist, *converted, layer);
    std::remove(converted->c_str());
    return ImportedOrFailed(ok);
}

} // namespace kv
