#pragma once

#include "io/recognise/file_guess.hpp"

namespace kv {

// The NC dialects of the import format.
enum NcImportDialect : int { kNcExcellon = 0, kNcWessel = 1, kNcSiebMeyer = 2 };
// The NC part of the import format from the guess, for the dialect.
void SetNCFormatFromGuess(NcImportDialect dialect, const FILE_GUESS& guess);
// The Gerber number format, coding and block ends of the import format from
// the guess.
void SetGerberFormatFromGuess(const FILE_GUESS& guess);

} // namespace kv
