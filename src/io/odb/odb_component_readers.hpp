#pragma once

#include <functional>
#include <map>
#include <string>

namespace kv {

class Job;

// What the ODB++ reader hands to the component code: a step's package text
// (the EDA data file) and a component layer's text. Each stays empty until
// its reader is installed; the ODB++ reader then passes over that part.
struct ODB_COMPONENT_READERS {
    // Merges the file's packages into the job's list: the number added;
    // indexMap receives the file's package index -> the job's. Throws on a
    // file that cannot be read or is no package text, adding nothing.
    std::function<int(Job& job, const std::string& path, std::map<int, int>& indexMap)>
        readPackageTextFile;
    // Places the file's components on the layer, their package indices
    // mapped through indexMap.
    std::function<void(Job& job, const std::string& path, int layer,
                       const std::map<int, int>& indexMap)>
        readComponentTextFile;
};
ODB_COMPONENT_READERS& OdbComponentReaders();

// Installs both readers: the package library text merged into the job's
// packages, and the components file placed on the layer.
void InstallOdbPackageReader();

} // namespace kv
