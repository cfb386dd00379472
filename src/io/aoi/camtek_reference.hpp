#pragma once

#include "geometry/placement/two_d_transformation.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kv {

class Job;
class CAMTEK_SETUP;
struct CAMTEK_PARAMS;

// The frames along one axis and the overlap between neighbours, mils.
struct CAMTEK_FRAME_COUNT {
    std::int32_t frames = 1;
    double overlap = 0;
};

// The grid of frames over the inspected area, in mils after the machine
// transform.
struct CAMTEK_LAYOUT {
    double originX = 0;
    double originY = 0;
    double farX = 0;
    double farY = 0;
    double overlapX = 0;
    double overlapY = 0;
    std::int32_t framesX = 1;
    std::int32_t framesY = 1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The overlaps as the files and the frame steps take them: whole mils
    // unless the machine uses fractional overlaps.
    double StepOverlapX(const CAMTEK_PARAMS& params) const;
    double StepOverlapY(const CAMTEK_PARAMS& params) const;
};

// Mils per database unit.
double CamtekMilsPerUnit();
// The machine's orientation: mirror, quarter turns, stretch.
TWO_D_TRANSFORMATION CamtekMachineMatrix(const CAMTEK_PARAMS& params);
// axis 0 along x, 1 along y; size in mils. The pixel size must be chosen.
CAMTEK_FRAME_COUNT ComputeFrameCount(const CAMTEK_PARAMS& params, int axis, double size);
// The frame box (database units) through the machine matrix; none after
// error 25 naming the minimum overlap that leaves no room in a frame.
std::optional<CAMTEK_LAYOUT> ComputeFrameLayout(const CAMTEK_PARAMS& params, const lRECT& frame,
                                                const std::string& iniPath);

// What a reference run needs besides the record: the job (never changed:
// the run works on a copy; its picked layers are written), the frame box
// and the settings flag that sends the server the folder with its last
// separator.
struct CAMTEK_RUN {
    Job& job;
    CAMTEK_SETUP& setup;
    lRECT frame = lRECT{0, 0, 0, 0};
    bool crmOld = false;
};

// The whole reference output; false after the reason was shown.
bool RunCamtekReference(const CAMTEK_RUN& run);

// The folder of a board layer below the output root, and the same folder as
// the inspection server's machine names it (its prefix and separator from
// the profile), with or without the last separator.
std::string CamtekLayerFolder(const std::string& outDir, const std::string& jobName,
                              int boardLayer);
std::string CamtekServerPath(CAMTEK_SETUP& setup, const std::string& jobName, int boardLayer,
                             bool withLastSeparator);

} // namespace kv
