#pragma once

#include "io/import/import_request.hpp"
#include "io/import/import_run.hpp"
#include "io/recognise/file_guess.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Opening files by their content: the guess picks the import kind and the
// number format, then the import run or a whole-file importer reads the file.
// A request's file is read once: the guess and the reader share its bytes.

// The guesser's verbosity for the message level: Background and Batch 1,
// Interactive 0, Detailed 2.
int GetAptVerboseMode();
// The largest coordinate the job holds, in millimetres, from its unit system
// and resolution: what makes a file too large to read without an offset.
double LargestJobCoordinateMm();
// The request's guess, made unless it holds one, with "Guessing" while the
// guesser runs; false (reported) when the file is not recognised or cannot be
// read.
bool GuessImportFile(ImportRequest& request);

// The import file name: the file imported last, kept in the name of layer 0
// (also the job's name while the job is new).
void SetImportFileName(std::string_view path);
const std::string& GetImportFileName();
// While the job holds no data the path becomes the import file name; then
// true when no job file of that name (extension "bin") exists.
bool AdoptFileAsJobName(const std::string& path);

// Opens the request's file into the job's current layer (or loads it as the
// job). Kinds it does not open give error 28; false also when the guesser
// failed.
bool OpenAnyFile(Job& job, ImportRequest request);
// The layer becomes the target of the next import; false, changing nothing,
// for a number outside 1..255.
bool SetImportTargetLayer(int layer);
// Imports the request's file into the job as the kind; keepFormat keeps the
// import format the caller set, else it is loaded from the settings.
bool ImportFileAsKind(Job& job, ImportKind kind, ImportRequest request, bool keepFormat);
// The request's file with the current import kind: environment files and
// Gerber job files by their importers, any other through the run. A path that
// is no regular file is refused (error 25).
bool ImportSingleFile(Job& job, ImportRequest request);
// The setting "Path part of file name is not stored in layers table".
bool ImportPathsDropped();
// The layers the last run filled get their file names (relative to the import
// folder, or the file-name part when paths are dropped).
void NameImportedLayers(bool pathsDropped);

// The NC dialects of the import format.
enum NcImportDialect : int { kNcExcellon = 0, kNcWessel = 1, kNcSiebMeyer = 2 };
// The NC part of the import format from the guess, for the dialect.
void SetNCFormatFromGuess(NcImportDialect dialect, const FILE_GUESS& guess);

// The aperture state of a folder import: byte 0 takes the aperture-list
// result of a converted list.
using APERTURE_STATE = std::array<std::uint8_t, 4>;
// Results of ImportGuessedFile.
inline constexpr int kGuessedImported = 1;
inline constexpr int kGuessedFailed = 0;
inline constexpr int kGuessedNotImportable = -1;

// The kind the import run reads a guessed file with; nothing for the kinds
// that ImportGuessedFile hands to a whole-file importer or refuses.
std::optional<ImportKind> ImportKindOfGuess(GuessKind kind);
// The files whose reader or importer the guessed file needs and that is not
// there yet, named as messages name them ("drill/rout", "aperture list");
// nothing when every one is there.
std::optional<std::string_view> MissingReaderOfGuess(const FILE_GUESS& guess);
// Imports the request's guessed file into its target layer of the job. The
// offset of too-large files is shared by the files of a folder import: (0, 0)
// until one was chosen.
int ImportGuessedFile(Job& job, ImportRequest request, APERTURE_STATE& state, FILE_OFFSET& offset);
// Guesses the file and imports it into the layer as ImportGuessedFile does.
bool GuessAndImportFile(Job& job, const std::string& path, int layer);
// The request's netlist of another format converted and read into its target
// layer; 1 or 0.
int ConvertAndImportNetlist(const ImportRequest& request);

} // namespace kv
