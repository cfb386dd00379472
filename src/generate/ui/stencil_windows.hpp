#pragma once

#include "generate/stencil/stencil_model.hpp"

namespace kv {

// The pads a windows run treats: the description of the D-code of the one
// shown selected flash; empty (every pad) for any other selection.
void TakeShapeDescriptionOfSelection(STENCIL_MODEL& model);

// Every selected flash whose D-code fits the model's description (all when
// it is empty) replaced by its windows, which carry the pad's properties and
// wait in work bank 3. The number of pads replaced; -1 when the walk failed
// and was taken back.
int ApplyWindows(STENCIL_MODEL& model);

// The end of a windows run: the openings merged into the unselected bank and
// the count shown. The number of openings merged.
int FinishWindowsRun(int replaced);

} // namespace kv
