/*
 * Holds the program's job side state and the replaceable function that applies a job's units code.
 * The built-in one makes the database metric from code 2 up and stores the code as display units.
 */
#include "job/job_side_state.hpp"

#include "foundation/numbers/database_units.hpp"
#include "job/cam_settings.hpp"

namespace kv {
namespace {

void StoreJobUnitsCode(int unitsCode) {
    SetMetricDatabase(unitsCode >= 2);
    CamSettings().Set(settings::kDisplayUnits, static_cast<std::int8_t>(unitsCode));
}

JobUnitSystemSetter& InstalledUnitSystemSetter() {
    static JobUnitSystemSetter setter = StoreJobUnitsCode;
    return setter;
}

} // namespace

JOB_SIDE_STATE& JobSideState() {
    static JOB_SIDE_STATE state;
    return state;
}

void SetJobUnitSystemSetter(JobUnitSystemSetter setter) {
    // Null brings the built-in setter back, so ApplyJobUnitSystem can call without a test.
    InstalledUnitSystemSetter() = setter != nullptr ? setter : StoreJobUnitsCode;
}

void ApplyJobUnitSystem(int unitsCode) {
    InstalledUnitSystemSetter()(unitsCode);
}

} // namespace kv
