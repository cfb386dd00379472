/*
 * Offers the select-by-intersection run to scripts: the bound member converts four positional
 * arguments, and the function behind it checks layers and margin before the run starts.
 */
#include "view/selection/select_by_intersection_member.hpp"

#include "automation/coordinate_texts.hpp"
#include "board/job.hpp"
#include "layers/table/select_by_intersection.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/selection/job_selection_limits.hpp"

#include <cstdint>
#include <span>

namespace kv::view {

int AutomationSelectByIntersection(Job& job, int r, int d, int flags, double margin) {
    std::int32_t units = 0;
    // The layer tests come first, so the margin is converted into units only for valid layers;
    // layer 0 or 256 already ends the call.
    if (r < 1 || r > 255 || d < 1 || d > 255 ||
        !ConvertLengthChecked(margin, units, &IsValidSizeValue)) {
        return -1;
    }
    JobSelectionLimits limits(job);
    return RunSelectByIntersection(limits, r, d, units, static_cast<std::uint32_t>(flags));
}

void BindSelectByIntersectionMember(DispatchTable& table) {
    // CurrentJob() is asked at each call, not at binding, so the member follows a change of job.
    table.BindMember("SelectByIntersection",
                     [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
                         return ScriptVariant(std::int32_t{AutomationSelectByIntersection(
                             CurrentJob(), arguments[0].ToLong(), arguments[1].ToLong(),
                             arguments[2].ToLong(), arguments[3].ToDouble())});
                     });
}

} // namespace kv::view
