#pragma once

#include "board/job.hpp"
#include "job/settings/cam_settings.hpp"

#include <string>
#include <string_view>

namespace kv {

// A vector engine's view of the hand-off: the "env" and "bn" files of the
// base name read into a scratch job, current while it lives, so nothing of
// the user's job is touched. The engine works in its own unit: the board at
// resolution factor 1, where the "bn" file's low-res coordinates are whole
// units and the "env" file's lengths land. What the readers change of the
// program's state is put back at the end; lengths in mils and display
// units follow the engine's unit meanwhile.
class HANDOFF_BOARD {
public:
    HANDOFF_BOARD(const std::string& folder, std::string_view base);
    ~HANDOFF_BOARD();
    HANDOFF_BOARD(const HANDOFF_BOARD&) = delete;
    HANDOFF_BOARD& operator=(const HANDOFF_BOARD&) = delete;

    bool Read() const { return read_; }
    Job& ScratchJob() { return job_; }

private:
    int savedResolution_;
    bool savedMetric_;
    CAM_SETTINGS savedSettings_;
    Job job_;
    CurrentJobScope current_{job_};
    bool read_ = false;
};

} // namespace kv
