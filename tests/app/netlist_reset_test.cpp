/*
 * Checks that clearing a job cuts its net names back to the reserved ones and calls the hook for
 * the compare result once.
 */
#include "app/document/job_clear.hpp"
#include "app/document/module_engines.hpp"
#include "board/store/net_names.hpp"
#include "document_fixture.hpp"

#include <gtest/gtest.h>

namespace kv {
namespace {

class NetlistResetTest : public DocumentTest {
protected:
    NetlistResetTest() {
        ModuleEngines().deleteNetCompareResult = [this](Job&) { ++compareResultsDeleted; };
    }
    ~NetlistResetTest() override { ModuleEngines() = saved_; }

    int compareResultsDeleted = 0;

private:
    // Filled before the constructor body replaces the hook, so it holds the engines to put back;
    // the hook captures this fixture and must not outlast it.
    MODULE_ENGINES saved_ = ModuleEngines();
};

// Clearing the job forgets its named nets; the reserved names stay and
// numbering starts again.
TEST_F(NetlistResetTest, ClearingTheJobForgetsItsNetNamesAndCompareResult) {
    const std::int32_t gnd = NetNames().FindOrAdd("GND");
    NetNames().FindOrAdd("VCC");
    ClearJob(CurrentJob(), true);
    EXPECT_EQ(compareResultsDeleted, 1);
    EXPECT_EQ(NetNames().Count(), kReservedNetNames);
    EXPECT_EQ(NetNumberText(kNetNumberNone), "?");
    EXPECT_EQ(NetNumberText(kNetNumberSeveral), "<Several>");
    EXPECT_EQ(NetNumberText(kNetNumberNoConnect), "N/C");
    // VCC came second before; now it gets the first free number, which GND had.
    EXPECT_EQ(NetNames().FindOrAdd("VCC"), gnd);
}

} // namespace
} // namespace kv
