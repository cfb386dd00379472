#pragma once

#include "io/import/import_request.hpp"
#include "io/import/import_run.hpp"

namespace kv {

// Opening files by their content: the guess picks the import kind and the
// number format, then the import run or a whole-file importer reads the file.
// A request's file is read once: the guess and the reader share its bytes.

// The largest coordinate the job holds, in millimetres, from its unit system
// and resolution: what makes a file too large to read without an offset.
double LargestJobCoordinateMm();
// The request's guess, made unless it holds one, with "Guessing" while the
// guesser runs; false (reported) when the file is not recognised or cannot be
// read.
bool GuessImportFile(ImportRequest& request);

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

} // namespace kv
