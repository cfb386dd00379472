/*
 * Keeps the align mode in one static shared by the set-up and the click; each click picks a model
 * element at the crosshair and aligns the selection to it.
 */
#include "view/input/align_tool.hpp"

#include "board/edit/stretch_align.hpp"
#include "board/job.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "view/selection/element_picking.hpp"
#include "view/selection/pick_candidates.hpp"
#include "view/selection/pick_state.hpp"

#include <optional>

namespace kv::view {

namespace {

std::uint8_t& AlignToolMode() {
    static std::uint8_t mode = kAlignTop;
    return mode;
}

} // namespace

void SetAlignToolMode(std::int32_t argument) {
    AlignToolMode() = argument >= kAlignTop && argument <= kAlignRight
                          ? static_cast<std::uint8_t>(argument)
                          : std::uint8_t{kAlignRight};
}

bool AlignToolClick(Job& job, const VIEW_STATE& view) {
    const CurrentJobScope current(job);
    // PickElementAt is given no position, so the click point must be stored before the pick.
    ThePickState().search.clickPoint = view.crosshair;
    // A descriptor of its own: the job's picked element stays as it was.
    ELEMENT_REC model;
    const std::optional<PICK_CANDIDATE> picked = PickElementAt(
        job, model, kPickBothBanks, AlignAtEndpoints(CamSettings()), false, kNoPickDistance);
    // A missed pick is passed on as null; a negative result means failure, while 0 and above count
    // as success.
    return AlignSelectionToElement(picked ? &picked->element : nullptr, AlignToolMode()) >= 0;
}

} // namespace kv::view
