#pragma once

namespace kv {

// The AOI menu's outputs: the run-length files (D.U.D. Ozizadazarode...)
// and the CAMTEK machine file (CAMTEK.INI...).
void InstallAoiCommands();

} // namespace kv
