#pragma once

#include <functional>
#include <string>

namespace kv {

class Job;

// Why the 3D files could not be made.
inline constexpr int kNo3DFailure = 0;
inline constexpr int kNoBoardOutline = 1;
inline constexpr int kNoUpperCopper = 2;
// A file could not be written or the run stopped; the failure was reported.
inline constexpr int k3DFilesNotWritten = 3;

// The folder of 3D files made from a job; its failure code when none was
// made.
struct GENERATED_3D_FILES {
    std::string folder;
    int failure = kNo3DFailure;
};

// The exchange-format writers the 3D viewer and SVG commands call. The
// subsystem that owns a writer installs it; while one is empty its commands
// stay disabled. Tests install recording fakes.
struct EXCHANGE_ENGINES {
    // The 3D files of the job's unselected elements, named after the job.
    std::function<GENERATED_3D_FILES(Job& job, const std::string& jobName)> generate3DFiles;
    // The visible layers as SVG: one image, or one per layer in a zip
    // archive; false for an empty path or a failed write.
    std::function<bool(Job& job, const std::string& path, bool separateFiles, bool whiteBackground)>
        exportSvg;
};

// Program-wide; UI thread only.
EXCHANGE_ENGINES& ExchangeEngines();

} // namespace kv
