#pragma once

#include <string>

namespace kv {

class Job;

// Loads the environment file into a cleared job, then reads the data file of
// each layer it names; a file that names none is warned about and succeeds.
bool ImportEnvironmentFile(Job& job, const std::string& path);

} // namespace kv
