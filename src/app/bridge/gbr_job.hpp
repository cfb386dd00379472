#pragma once

#include <string>
#include <vector>

namespace kv::bridge {

// A Gerber job file as the program takes it: the board size in millimetres
// and the files it lists, each against the job file's folder, in file order.
struct GBR_JOB {
    double sizeX = 0.0;
    double sizeY = 0.0;
    std::vector<std::string> files;
};

// Size 0 by 0 when the file gives none; an empty record (reported) when it
// is no JSON job file. A listed name that is absolute or leads out of the
// job file's folder is left out, as the import leaves it out.
GBR_JOB GetGbrJob(const std::string& path);

} // namespace kv::bridge
