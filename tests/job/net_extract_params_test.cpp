/*
 * Checks how the net extraction parameters travel between the settings record and a CNL_PARAMS.
 * The record keeps lengths as a value with a unit, the parameters keep them as whole numbers in
 * tenths of a mil or in microns, depending on the global metric flag. Reading therefore converts
 * and rounds by the flag in force at the call, and writing converts back into the unit the record
 * already holds.
 */
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/net_extract_params.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

using namespace settings;

class NetExtractParams : public ::testing::Test {
protected:
    // The metric flag is global, so a test that left it changed would alter the lengths of later
    // tests.
    ~NetExtractParams() override { SetMetricDatabase(savedMetric_); }

private:
    bool savedMetric_ = MetricDatabase();
};

TEST_F(NetExtractParams, TheDefaultsInTenthsOfAMilOrInMicrons) {
    const CAM_SETTINGS record;
    for (const bool metric : {false, true}) {
        SCOPED_TRACE(metric);
        SetMetricDatabase(metric);
        const CNL_PARAMS params = ReadNetExtractParams(record);
        EXPECT_EQ(params.options, 0);
        EXPECT_EQ(params.exportOptions, 0);
        // The default is 50 mil, which is 500 tenths or 1.27 mm; the third length is 300 mil, 3000
        // tenths or 7.62 mm.
        EXPECT_EQ(params.length1, metric ? 1270 : 500);
        EXPECT_EQ(params.length2, metric ? 1270 : 500);
        EXPECT_EQ(params.length3, metric ? 7620 : 3000);
        EXPECT_FALSE(params.flag);
    }
}

TEST_F(NetExtractParams, LengthsAreTakenInTheirOwnUnitsAndRoundedHalfAway) {
    CAM_SETTINGS record;
    record.Set(kNetExtractLength1, DIM_UNITS(0.25, kUnitsMm));
    record.Set(kNetExtractLength2, DIM_UNITS(0.00005, kUnitsInch));
    // Without units the value counts as mils here: -2.55 becomes -25.5 tenths and rounds away from
    // zero to -26.
    record.Set(kNetExtractLength3, DIM_UNITS(-2.55, kNoUnits));
    SetMetricDatabase(false);
    CNL_PARAMS params = ReadNetExtractParams(record);
    EXPECT_EQ(params.length1, 98); // 9.8425 mil
    EXPECT_EQ(params.length2, 1);  // 0.5 tenth of a mil
    EXPECT_EQ(params.length3, -26);
    SetMetricDatabase(true);
    params = ReadNetExtractParams(record);
    EXPECT_EQ(params.length1, 250);
    EXPECT_EQ(params.length2, 1); // 1.27 micron
}

TEST_F(NetExtractParams, WrittenBackTheyKeepTheirUnitsAndReadTheSame) {
    for (const bool metric : {false, true}) {
        SCOPED_TRACE(metric);
        SetMetricDatabase(metric);
        CAM_SETTINGS record;
        // The unit is set before writing to show that it survives: only the value is replaced.
        record.Set(kNetExtractLength2, DIM_UNITS(1.0, kUnitsMm));
        CNL_PARAMS params;
        params.options = 0x0035;
        params.exportOptions = 0x0100;
        params.length1 = 254;
        params.length2 = 508;
        params.flag = true;
        params.length3 = 10;
        WriteNetExtractParams(params, record);
        EXPECT_EQ(record.Get(kNetExtractOptions), 0x0035);
        EXPECT_EQ(record.Get(kNetExtractExportOptions), 0x0100);
        EXPECT_EQ(record.Get(kNetExtractFlag), 1);
        const DIM_UNITS length1 = record.Get(kNetExtractLength1);
        const DIM_UNITS length2 = record.Get(kNetExtractLength2);
        EXPECT_EQ(length1.units, kUnitsMil);
        // 254 microns are 10 mil, while 254 tenths of a mil are 25.4 mil.
        EXPECT_DOUBLE_EQ(length1.value, metric ? 10.0 : 25.4);
        EXPECT_EQ(length2.units, kUnitsMm);
        // 508 microns are 0.508 mm; 508 tenths are 50.8 mil, and 50.8 * 0.0254 = 1.29032 mm.
        EXPECT_DOUBLE_EQ(length2.value, metric ? 0.508 : 1.29032);
        const CNL_PARAMS again = ReadNetExtractParams(record);
        EXPECT_EQ(again.length1, params.length1);
        EXPECT_EQ(again.length2, params.length2);
        EXPECT_EQ(again.length3, params.length3);
        EXPECT_TRUE(again.flag);
    }
}

} // namespace

} // namespace kv
