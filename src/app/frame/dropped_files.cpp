/*
 * Imports dropped files one after another, each through the importer that suits what the
 * recogniser makes of it. The guessed kind becomes a type name, the name is looked up in a table
 * that runs parallel to the drop kinds, and a switch on the result picks the importer. Each file
 * yields an outcome that tells the loop whether to stop and whether to move on a layer. The
 * current layer is the shared state: it is read before each import and advanced between files.
 */
#include "app/frame/dropped_files.hpp"

#include "app/document/job_change.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/keywords.hpp"
#include "io/open/folder_import.hpp"
#include "io/open/guessed_import.hpp"
#include "io/open/import_commands.hpp"
#include "io/open/skipped_files.hpp"
#include "io/recognise/file_guess.hpp"
#include "view/selection/current_state.hpp"

#include <array>
#include <cstddef>

namespace kv {

namespace {

// The last layer the loop steps to. With 255 current the step is skipped, so a further file is
// imported with 255 as its layer again.
constexpr int kLastDropLayer = 255;

// Indexed by DroppedFileKind, so names and enumerators must keep the same order and number. The
// order also settles lookups by prefix: "NC-" finds NC-Excellon, the first of three.
constexpr std::array<std::string_view, 18> kDroppedKindNames{
    "GERBER",
    "MDA",
    "EXT. GERBER",
    "HPGL",
    "BIN",
    "IPC-D-356",
    "F04",
    "APERTURE",
    "NC-Excellon",
    "NC-Wessel",
    "NC-Sieb & Meyer",
    "DPF",
    "ODB++",
    "PAK",
    "ZIP",
    "ARJ",
    "LZH",
    "ENVIRONMENT",
};

// Success comes in two forms because only kImported lets the loop step to the next layer.
enum class DropOutcome { kImported, kImportedKeepLayer, kStop };

DropOutcome ImportOneDroppedFile(Job& job, const std::string& path) {
    const std::optional<FILE_GUESS> guess = RecogniseFile(path);
    // Empty both when the file was not recognised and when its guess has no type name.
    const std::optional<DroppedFileKind> kind =
        guess ? FindDroppedFileKind(DroppedTypeNameOfGuess(guess->kind)) : std::nullopt;
    const int layer = CurrentLayer();
    // A file of no known kind ends as the kinds without an action: error 97.
    const DroppedFileKind known = kind.value_or(DroppedFileKind::kEnvironment);
    switch (known) {
    case DroppedFileKind::kGerber:
    case DroppedFileKind::kMda:
    case DroppedFileKind::kExtendedGerber:
    case DroppedFileKind::kNcExcellon:
    case DroppedFileKind::kNcWessel:
    case DroppedFileKind::kNcSiebMeyer:
    case DroppedFileKind::kHpgl:
    case DroppedFileKind::kDpf:
        if (!GuessAndImportFile(job, path, layer)) {
            return DropOutcome::kStop;
        }
        // Recorded only after the import succeeded, so a macro does not replay a failed file. The
        // job file, zip and netlist branches record nothing here.
        FileService().RecordMacroStatementCode(kMacroImportX, {path, 0, MacroPoint{}});
        return DropOutcome::kImported;
    case DroppedFileKind::kJobFile:
        return GuessAndImportFile(job, path, layer) ? DropOutcome::kImported : DropOutcome::kStop;
    case DroppedFileKind::kZip:
        return ImportZipFile(job, true, path) ? DropOutcome::kImportedKeepLayer
                                              : DropOutcome::kStop;
    case DroppedFileKind::kIpcD356:
        return ImportNetlistFile(job, path, layer, true) ? DropOutcome::kImported
                                                         : DropOutcome::kStop;
    case DroppedFileKind::kF04:
    case DroppedFileKind::kAperture:
    case DroppedFileKind::kOdb: {
        // These kinds are recognised but only reported, by path and kind name, and they end the
        // walk like a failure.
        SkippedFiles skipped;
        skipped.Add(path, DroppedFileKindName(known));
        skipped.Report();
        return DropOutcome::kStop;
    }
    // Takes PAK, ARJ, LZH and ENVIRONMENT as well as files of no known kind.
    default:
        ReportError(kErrUnknownFileKind, path);
        return DropOutcome::kStop;
    }
}

} // namespace

std::string_view DroppedFileKindName(DroppedFileKind kind) {
    // The kind indexes the table unchecked, so it has to be one of the enumerators.
    return kDroppedKindNames[static_cast<std::size_t>(kind)];
}

std::optional<DroppedFileKind> FindDroppedFileKind(std::string_view typeName) {
    // An empty text is a prefix of every name and would otherwise come back as GERBER, the first
    // entry.
    if (typeName.empty()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kDroppedKindNames.size(); ++i) {
        if (IsPrefixNoCase(typeName, kDroppedKindNames[i])) {
            return static_cast<DroppedFileKind>(i);
        }
    }
    return std::nullopt;
}

// Each text returned has to stay a prefix of its entry in kDroppedKindNames, since
// FindDroppedFileKind turns it back into a kind. Both RS-274 guesses share one name and so are
// imported alike.
std::string_view DroppedTypeNameOfGuess(GuessKind kind) {
    switch (kind) {
    case kGuessRs274x:
    case kGuessRs274d:
        return "GERBER";
    case kGuessMda:
        return "MDA";
    case kGuessHpgl:
        return "HPGL";
    case kGuessJobFile:
        return "BIN";
    case kGuessIpcD356:
        return "IPC-D-356";
    case kGuessApertureList:
        return "APERTURE";
    case kGuessExcellon:
    case kGuessNcWithToolList:
        return "NC-Excellon";
    case kGuessWessel:
        return "NC-Wessel";
    case kGuessSiebMeyer:
        return "NC-Sieb & Meyer";
    case kGuessDpf:
        return "DPF";
    case kGuessOdb:
        return "ODB++";
    case kGuessZipArchive:
        return "ZIP";
    case kGuessEnvironmentFile:
        return "ENVIRONMENT";
    default:
        return {};
    }
}

bool ImportDroppedFiles(Job& job, const std::vector<std::string>& paths) {
    bool ok = true;
    // An empty list counts as success: the loop is skipped and true is returned.
    for (std::size_t i = 0; i < paths.size() && ok; ++i) {
        const DropOutcome outcome = ImportOneDroppedFile(job, paths[i]);
        ok = outcome != DropOutcome::kStop;
        const int next = CurrentLayer() + 1;
        // Steps only when another file follows, so the last file's layer stays current. Three
        // Gerber files dropped with layer 4 current go to 4, 5 and 6, and 6 remains current.
        if (outcome == DropOutcome::kImported && i + 1 < paths.size() && next <= kLastDropLayer) {
            view::SetCurrentLayer(job, next, true);
        }
    }
    // Also runs after a stop, because files before the failing one may already have filled layers.
    RefreshLayerBars();
    return ok;
}

} // namespace kv
