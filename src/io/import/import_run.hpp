#pragma once

#include <cstdint>

namespace kv {

class Job;
struct ImportRequest;

// What the current import reads; the readers and the sink ask it.
enum class ImportKind : int {
    kGerber = 0,
    kDrillRout = 1,
    kHpgl = 2,
    kDpf = 3,
    kOdb = 4,
    kBitmap = 5,
    kNetlist = 11,
    kDxf = 12,
    kPdf = 13,
    kIpc2581 = 14,
    kGdsText = 15,
};

ImportKind CurrentImportKind();
void SetCurrentImportKind(ImportKind kind);

// Reads files into layers of the job with the readers of their kinds
// (import_readers.hpp) under the job's import kind and format: the request's
// one file into its target layer, or each layer of its layer set the file the
// layer's name gives. Each file is read once. A failed entry stops the run;
// what was read stays.
bool RunImport(Job& job, const ImportRequest& request);
// Reads the entry at the run's current index with the run's request.
bool ReadImportEntry(const ImportRequest& run);
// Reads the request's file as Gerber with the standard interpretation; the
// import format is restored afterwards.
bool ReadDefaultGerber(ImportRequest request);
// Called by the Gerber reader when data follows an M02; true stops reading.
bool GerberM02Callback();
// The sink's reset for readers that do not go through the run; the current
// layer becomes the import layer.
void ResetImportState(std::int8_t marker);

// Makes the REGION of the element kind for the database's current D-code
// current in the import layer, at the reader's polarity request (0: none).
// Moves on to a new layer first when one was asked for; a refused move
// aborts the import with QXT_EXCEPTION.
void OpenImportRegion(std::uint8_t kind, std::int32_t polarity);

} // namespace kv
