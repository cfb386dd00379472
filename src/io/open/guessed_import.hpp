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

// Importing a file by its guess into a given layer, as folder imports do:
// every kind the guess knows goes to its reader, its whole-file importer or
// its converter.

// The aperture state of a folder import: byte 0 takes the aperture-list
// result of a converted list.
using APERTURE_STATE = std::array<std::uint8_t, 4>;
// Results of ImportGuessedFile.
inline constexpr int kGuessedImported = 1;
inline constexpr int kGuessedFailed = 0;
inline constexpr int kGuessedNotImportable = -1;

inline int ImportedOrFailed(bool ok) {
    return ok ? kGuessedImported : kGuessedFailed;
}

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

} // namespace kv
