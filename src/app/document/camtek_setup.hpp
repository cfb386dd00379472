#pragma once

#include <string>

namespace kv {

class CAMTEK_SETUP;
class DispatchTable;

// The program's reference-output setup: its profile section "CAMTEK" below
// the program's root, the output root under the program's data folder until
// one is set, and the view's frame as the "Shape" parameter.
CAMTEK_SETUP& ProgramCamtekSetup();

// The reference run over the current job, its picked layers and the view's
// frame.
bool RunProgramCamtekReference();

// CAMTEKParameters, CAMTEKINI and CAMTEKWriteReference.
void BindCamtekMembers(DispatchTable& table);

} // namespace kv
