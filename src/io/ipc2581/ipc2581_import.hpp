#pragma once

#include <string>

namespace kv {

struct IPC2581_OPTIONS {
    // The step to import without asking; empty asks when the file has several.
    std::string step;
};

// Reads an IPC-2581 file (revision B or C) into the current job, its layers
// from the first layer on. All or nothing: a failure, a cancelled step
// choice or a user abort leaves the job as it was. False then (the failure
// was shown).
bool ImportIpc2581File(const std::string& path, int firstLayer, const IPC2581_OPTIONS& options);

// Registers the importer for FileImporter::kIpc2581.
void InstallIpc2581Importer();

} // namespace kv
