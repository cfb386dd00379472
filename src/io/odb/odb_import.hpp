#pragma once

#include "io/odb/neutral_reader.hpp"

#include <string>

namespace kv {

// Reads the neutral folder into the job from the layer and maps its
// netlist, all or nothing: on an error (thrown) the job is as it was.
NEUTRAL_LAYER_RANGE ReadNeutralIntoJob(const std::string& folder, int firstLayer,
                                       QXT::IUserMessages& messages);

// Imports an ODB++ job (folder or archive) from the layer: our converter
// writes the neutral folder into a private temporary folder, the neutral
// reader reads it into the job, and the netlist's nets go onto the pads of
// the first CopperUpper, CopperLower and Drill layers read. All or nothing:
// on any error or refusal the job is as it was. False when it failed
// (reported).
bool ImportOdbNeutral(const std::string& path, int firstLayer);

// Registers ImportOdbNeutral as the importer of ODB++ jobs.
void InstallOdbImporter();

} // namespace kv
