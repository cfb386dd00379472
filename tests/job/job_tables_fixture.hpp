#pragma once

#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "foundation/numbers/database_units.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_side_state.hpp"
#include "job/file/job_table_install.hpp"
#include "job/settings/cam_settings.hpp"
#include "job_test_support.hpp"

#include <cstdint>

namespace kv {

// A job of its own with the record readers and writers installed and factory
// settings; everything the job file touches is put back afterwards.
class JobTablesTest : public JobFileTest {
protected:
    JobTablesTest() {
        CamSettings().InitSettingsDefaults();
        InstallJobTableRecords();
    }
    ~JobTablesTest() override {
        JobTableRecords() = savedRecords_;
        CamSettings().InitSettingsDefaults();
        JobSideState() = JOB_SIDE_STATE{};
        NetNames().Clear();
        SetResolutionFactor(savedResolution_);
        SetMetricDatabase(savedMetric_);
    }

    // The inch job at the coarse resolution, whatever an earlier test left.
    static void UseCoarseInchJob() {
        SetResolutionFactor(100);
        SetMetricDatabase(false);
    }

    JobScope boardScope;

private:
    JOB_TABLE_RECORDS savedRecords_ = JobTableRecords();
    int savedResolution_ = ResolutionFactor();
    bool savedMetric_ = MetricDatabase();
};

// The D-code's record index after defining it with the shape.
inline std::uint32_t DefineJobDCode(std::int32_t number, const DC_SHAPE& shape) {
    BoardDCodes().SetDCodeShape(number, shape);
    return BoardDCodes().GetDCodeIndex(number);
}

} // namespace kv
