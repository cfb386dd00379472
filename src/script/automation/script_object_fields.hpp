#pragma once

#include <cstdint>
#include <string>

namespace kv {

// What each automation object holds of its own; the settings its members
// read and write are the program's, shared by every object.
struct ScriptObjectFields {
    // Every import through the object is followed by the separation of paint
    // and scratch levels into layers.
    bool polaritySeparateAfterImport = false;
    // Splits top-level lists in option texts and in some results.
    std::string csvSeparator = ", ";
    // A count certain members leave for the script to read.
    int lastItemCount = 0;
    // The process that created the object: the program's own for objects
    // made inside it, the bus client's for objects made over D-Bus; 0 when
    // unknown. Only its files are written by the raster members.
    std::int64_t ownerProcessId = 0;
};

} // namespace kv
