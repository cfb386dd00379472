#pragma once

#include "foundation/files/regular_files.hpp"
#include "geometry/primitives/point.hpp"
#include "io/recognise/file_guess.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

struct SET_OF_SMALL_INTS;

// Subtracted from every point read, in database units: the offset of a file
// whose coordinates lie beyond what the job holds.
struct FILE_OFFSET {
    double x = 0.0;
    double y = 0.0;
};

// One import as it travels from the opening of a file through the import run
// to the reader. The file is read once: the guess and the reader share its
// bytes.
struct ImportRequest {
    // The file; in a run over layers, the file the reader is reading.
    std::string path{};
    // The file's bytes once read; null until then.
    std::shared_ptr<const FILE_BYTES> bytes{};
    // The guess of those bytes once made.
    std::optional<FILE_GUESS> guess{};
    // The layer to read into (1..255); 0: the current layer.
    int targetLayer = 0;
    FILE_OFFSET offset{};
    // The placement: where the file's zero lands, in database units.
    lPOINT origin{0, 0};
    // A run over these layers, each reading the file its name gives, in place
    // of the one file; the caller keeps the set.
    const SET_OF_SMALL_INTS* layers = nullptr;
    // The result line when the run ends.
    bool showResult = true;
    // New layers are named by the file name only.
    bool nameByFileOnly = false;
    // No aperture file is converted before a Gerber file.
    bool noApertureAutoLoad = false;
    // No status texts and no undefined-shape warnings while reading.
    bool quiet = false;
    // The layer a legacy ODB++ layer file's read began on; 0: none. A layer
    // switch of the file gives back an empty layer beyond it.
    int startLayer = 0;

    std::string_view Bytes() const { return bytes ? bytes->View() : std::string_view(); }
};

// Reads the request's file unless its bytes are there; false, with error 25,
// when it is missing, no regular file or cannot be read.
bool LoadImportBytes(ImportRequest& request);
// Guesses the request's file from its bytes, read first when needed, unless
// it holds a guess; false when it cannot be read or is not recognised
// (reported). largestMm is the largest coordinate the job can hold.
bool GuessImportBytes(ImportRequest& request, double largestMm);

} // namespace kv
