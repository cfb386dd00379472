#include "board/dcodes/import_dcodes.hpp"
#include "board/job.hpp"
#include "board/layers/blankouts.hpp"
#include "board/store/board_services.hpp"
#include "board/store/markers.hpp"
#include "board/store/net_names.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/import/import_context.hpp"
#include "io/open/folder_import.hpp"
#include "job/file/job_side_state.hpp"
#include "job_dump.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

const std::string kJobBoardsFolder = SampleBoardPath("");
// A KiCad set with net attributes, and an older set without any.
const std::string kNetsBoard = kJobBoardsFolder + "/kicad-x2-tests/x2ap";
const std::string kPlainBoard = kJobBoardsFolder + "/upverter";

// The folder imports transcode; their report must not land in the shared
// samples folder.
class NoTranscodeReportSettings final : public BoardSettingsServices {
public:
    int TranscodeReportMode() override { return 0; }
};

// The readers and the factory settings, messages to the recording platform.
class JobIsolationTest : public ScratchTest {
protected:
    void SetUp() override {
        UseFactorySettingsForImports();
        SetBoardSettingsServices(&noReport_);
    }
    void TearDown() override {
        SetBoardSettingsServices(nullptr);
        SetMessageLevel(savedLevel_);
    }

    static bool Import(Job& job, const std::string& folder) {
        SeparatedList list;
        return ImportFolder(job, true, folder, list);
    }
    static std::string DumpAlone(const std::string& folder) {
        Job job;
        EXPECT_TRUE(Import(job, folder)) << folder;
        return DumpJob(job);
    }

private:
    NoTranscodeReportSettings noReport_;
    signed char savedLevel_ = MessageLevel();
};

TEST_F(JobIsolationTest, TwoJobsEachHoldTheBoardImportedIntoThem) {
    KV_SKIP_WITHOUT_SAMPLES();
    // The second board alone first, so that a leak from the first import into
    // the second job cannot hide in both dumps.
    const std::string plainAlone = DumpAlone(kPlainBoard);
    const std::string netsAlone = DumpAlone(kNetsBoard);
    // Its nets are all "N/C", a name every table holds, so the dumps differ
    // by their layers.
    ASSERT_NE(netsAlone, plainAlone);

    Job nets;
    Job plain;
    ASSERT_TRUE(Import(nets, kNetsBoard));
    const std::string netsBefore = DumpJob(nets);
    ASSERT_TRUE(Import(plain, kPlainBoard));

    EXPECT_EQ(DumpJob(nets), netsBefore) << "importing into the second job changed the first";
    EXPECT_EQ(DumpJob(nets), netsAlone);
    EXPECT_EQ(DumpJob(plain), plainAlone);
}

TEST_F(JobIsolationTest, WhatOneJobHoldsTheOtherDoesNot) {
    Job filled;
    Job empty;
    {
        const CurrentJobScope jobScope(filled);
        AddBlankout({0, 0, 10, 10});
        Markers().items.push_back(MakeErrorMarker(1, {5, 5}));
        NetNames().FindOrAdd("GND");
        JobSideState().gridStep = {7, 7};
        ImportContext().pendingLayerName = "TOP";
        ImportTranscoding().name = "top.gbr";
        filled.stepRepeat.levels.push_back({3, 3, 1, 1, {}});
    }
    const CurrentJobScope jobScope(empty);
    EXPECT_TRUE(Blankouts().rects.empty());
    EXPECT_TRUE(Markers().items.empty());
    EXPECT_FALSE(NetNames().HasNamedNets());
    EXPECT_EQ(JobSideState().gridStep, (lPOINT{1, 1}));
    EXPECT_TRUE(ImportContext().pendingLayerName.empty());
    EXPECT_TRUE(ImportTranscoding().name.empty());
    EXPECT_EQ(GetStepRepeatLevels(empty), nullptr);
    ASSERT_NE(GetStepRepeatLevels(filled), nullptr);
    EXPECT_EQ(GetStepRepeatLevels(filled)->xCount, 3);
    EXPECT_EQ(filled.blankouts.rects.size(), 1U);
    EXPECT_EQ(filled.netNames.Get().Find("GND"), -4);
}

} // namespace

} // namespace kv
