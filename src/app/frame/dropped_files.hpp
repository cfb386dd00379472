#pragma once

#include "io/recognise/guess_kinds.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class Job;

// The kinds a file dropped on the Layers bar may be, in the order their
// names are looked up.
enum class DroppedFileKind {
    kGerber,
    kMda,
    kExtendedGerber,
    kHpgl,
    kJobFile,
    kIpcD356,
    kF04,
    kAperture,
    kNcExcellon,
    kNcWessel,
    kNcSiebMeyer,
    kDpf,
    kOdb,
    kPak,
    kZip,
    kArj,
    kLzh,
    kEnvironment,
};

// "GERBER", "MDA", "EXT. GERBER", "HPGL", "BIN", ...
std::string_view DroppedFileKindName(DroppedFileKind kind);
// The first kind whose name begins with the text, case ignored.
std::optional<DroppedFileKind> FindDroppedFileKind(std::string_view typeName);
// The type name of what the guess recognised; empty for what the list has
// no name for.
std::string_view DroppedTypeNameOfGuess(GuessKind kind);

// Imports the dropped files in order from the current layer on, each file
// after the first on the next layer (a zip archive, which fills the next
// empty layers itself, leaves the current layer where it was). The first
// file that fails stops the walk: one of no known kind with error 97, one
// whose reader is not there yet with the box naming it and its kind. True
// when every file was imported.
bool ImportDroppedFiles(Job& job, const std::vector<std::string>& paths);

} // namespace kv
