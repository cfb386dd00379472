/*
 * Jobs are saved in several file versions and modes and loaded or imported again, and the tests
 * check what survives, what the user is asked and what a refused operation leaves behind. Most
 * follow one path: build elements in the current job, write a file, switch to a fresh job, read
 * the file back and compare the text dump of the board. Message boxes run through a fake platform,
 * which is given its answers beforehand and keeps the texts shown. The import tests build their
 * file in a separate job first, so that it can clash with what the importing job holds.
 */
#include "../board/board_dump.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/database_units.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_header_records.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_side_state.hpp"
#include "job/file/job_table_install.hpp"
#include "job/settings/cam_settings.hpp"
#include "job_tables_fixture.hpp"
#include "job_test_support.hpp"
#include "routing_path_maker.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace kv {
namespace {

using platform::BoxAnswer;

class JobCommands : public JobTablesTest {
protected:
    JobCommands() { UseCoarseInchJob(); }

    static SET_OF_SMALL_INTS AllLayers() {
        return SET_OF_SMALL_INTS([](int) { return true; }, 0);
    }

    bool SaveAs(const std::string& path, int version) {
        // The flags keep net ids and step-and-repeat blocks, and the set takes every layer, so the
        // losses seen in these tests come from the version and not from the choice of content.
        return SaveJobFile(CurrentJob(), path, version, kJobWriteNetIds | kJobKeepStepRepeat,
                           AllLayers(), JobSaveMode::kFullJob);
    }

    // The version the header line of the file announces.
    int VersionOf(const std::string& path) {
        // Only the start of the file goes to the parser. substr shortens the piece by itself when
        // the file is smaller than the limit.
        return ParseJobHeaderVersion(Read(path).substr(0, kJobHeaderLineMax));
    }

    // Box texts pile up over the whole test, so callers note the size before a save and count from
    // there.
    std::size_t BoxesSince(std::size_t before) { return platform.BoxTexts().size() - before; }
};

void AddFlashAt(POSITION position, std::uint32_t dcode, lPOINT point) {
    OpenRegion(position, kFlash, dcode);
    // A failing ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(AddFlashElement(point));
}

void AddSquareRegion(int layer) {
    OpenRegion({kUnselectedBank, layer, 1}, kRegionKind, kNoDCode);
    ASSERT_TRUE(AddRegionElement(new lPOLYGROUP(lPOLY(lRECT{0, 0, 4000, 3000}))));
}

// A flash with a custom property, a region, a routing path and a flash in a
// scratch level: features of versions 8, 5, 9 and 10.
void BuildFeatureJob() {
    const std::uint32_t d10 = DefineJobDCode(10, MakeShape(kShapeRound, 100, 0));
    AddFlashAt({kUnselectedBank, 1, 1}, d10, {1000, 2000});
    PROPERTY_TABLE& props = Board().properties;
    auto* flash = static_cast<FLASH_RECORD*>(Board().currentDbp.element);
    flash->props.push_back(
        EL_PROP{.definition = props.FindOrAddPropertyDef("Height", kPropNumber), .number = 2.5});
    AddSquareRegion(1);
    // A routing path region takes a tool number where a flash region takes a D code index, and the
    // record repeats the same number.
    OpenRegion({kUnselectedBank, 2, 1}, kRoutingPath, 3);
    AddRecordToCurrentRegion(NewPathRecord({{0, 0}, {4000, 0}}, 3));
    AddFlashAt({kUnselectedBank, 1, 2}, d10, {-500, -600});
}

std::size_t Count(const std::vector<std::string>& lines, const std::string& part) {
    // Counts lines that contain the part, not occurrences, so a line holding it twice counts once.
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](auto& line) {
        return line.find(part) != std::string::npos;
    }));
}

TEST_F(JobCommands, AGivenVersionAsksForEachLossAndLoadsBackWithExactlyThoseLosses) {
    BuildFeatureJob();
    struct Case {
        int version;
        std::size_t questions;
        bool scratch;
        bool paths;
        bool properties;
        bool regions;
    };
    // Each step down drops what came with a later version, at one question per loss. Version 8 is
    // older than scratch levels (10) and routing paths (9), so it asks twice; version 4 also lacks
    // properties (8) and regions (5) and asks four times.
    const Case cases[] = {
        {12, 0, true, true, true, true},   {10, 0, true, true, true, true},
        {9, 1, false, true, true, true},   {8, 2, false, false, true, true},
        {5, 3, false, false, false, true}, {4, 4, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string path = root + "/v" + std::to_string(c.version) + ".bin";
        // One Yes is supplied for each expected question, and the count after the save shows that
        // neither more nor fewer were asked.
        platform.boxes.answers.assign(c.questions, BoxAnswer::Yes);
        const std::size_t before = platform.BoxTexts().size();
        ASSERT_TRUE(SaveAs(path, c.version));
        EXPECT_EQ(BoxesSince(before), c.questions);
        EXPECT_EQ(VersionOf(path), c.version);

        // Ends with the loop pass, so the next version is again saved from the full feature job.
        const JobScope fresh;
        // With an empty table, a Height in the dump has to come from the file.
        Board().properties = PROPERTY_TABLE{};
        ASSERT_TRUE(LoadJobFile(CurrentJob(), path, false));
        const std::vector<std::string> lines = DumpBoard();
        EXPECT_EQ(Count(lines, "L1/2") == 1, c.scratch);
        // Both flashes are expected in every version, even where L1/2 is gone: losing the scratch
        // level costs the second flash its level, not its existence.
        EXPECT_EQ(Count(lines, "k0 "), 2U);
        EXPECT_EQ(Count(lines, "k4 ") == 1, c.paths);
        EXPECT_EQ(Count(lines, "Height") == 1, c.properties);
        EXPECT_EQ(Count(lines, "k3 ") == 1, c.regions);
    }
}

TEST_F(JobCommands, ADeclinedQuestionWritesNoFileAndKeepsTheOldOne) {
    BuildFeatureJob();
    const std::string path = Write("old.bin", "the previous job");
    // Version 5 would ask three questions. The No to the second one ends the save, so no third
    // answer is needed.
    platform.boxes.answers.assign({BoxAnswer::Yes, BoxAnswer::No});
    EXPECT_FALSE(SaveAs(path, 5));
    EXPECT_EQ(Read(path), "the previous job");
    // Counts everything directly in the folder, old.bin included, so a partly written file left
    // behind would raise the number.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root),
                            std::filesystem::directory_iterator()),
              5);
}

TEST_F(JobCommands, AFineJobSavedAsTwelveAsksNothingAndLoadsBackFine) {
    SetResolutionFactor(1000);
    // None of these values is a multiple of ten, so a save or load that fell back to factor 100
    // would lose their last digit.
    AddFlashAt({kUnselectedBank, 1, 1}, DefineJobDCode(10, MakeShape(kShapeRound, 1234, 0)),
               {123457, -7});
    const std::vector<std::string> written = DumpBoard();
    const std::string path = root + "/fine.bin";
    const std::size_t before = platform.BoxTexts().size();
    ASSERT_TRUE(SaveAs(path, 12));
    EXPECT_EQ(BoxesSince(before), 0U);

    const JobScope fresh;
    // Set to another factor on purpose: the 1000 found after loading can then only come from the
    // file.
    SetResolutionFactor(100);
    ASSERT_TRUE(LoadJobFile(CurrentJob(), path, false));
    EXPECT_EQ(ResolutionFactor(), 1000);
    EXPECT_EQ(DumpBoard(), written);
    EXPECT_EQ(BoardDCodes().GetDCodeShape(10)->x, 1234);
}

// The hidden kind travels with the blank shape and comes back on unblanking.
TEST_F(JobCommands, ABlankDCodeStaysBlankAndUnblanksToItsKindAfterSaveAndLoad) {
    DC_SHAPE shape = MakeShape(kShapeRect, 1000, 2000);
    // Toggling puts the blank kind in place of the rectangle and remembers the rectangle. The file
    // has to carry both, or the second toggle below could not bring the kind back.
    ToggleShapeBlank(shape);
    AddFlashAt({kUnselectedBank, 1, 1}, DefineJobDCode(12, shape), {0, 0});
    const std::string path = root + "/blank.bin";
    ASSERT_TRUE(SaveJobFileAll(CurrentJob(), path));

    const JobScope fresh;
    ASSERT_TRUE(LoadJobFile(CurrentJob(), path, false));
    // A reference, so the toggle below works on the shape held by the loaded job itself.
    DC_SHAPE& loaded = *BoardDCodes().GetDCodeShape(12);
    EXPECT_EQ(loaded.kind, kShapeBlank);
    ToggleShapeBlank(loaded);
    EXPECT_EQ(loaded.kind, kShapeRect);
    EXPECT_EQ(loaded.y, 2000);
}

TEST_F(JobCommands, TheChosenVersionIsTheOldestThatHoldsTheJob) {
    const std::string path = root + "/chosen.bin";
    AddFlashAt({kUnselectedBank, 1, 1}, DefineJobDCode(10, MakeShape(kShapeRound, 100, 0)), {0, 0});
    ASSERT_TRUE(SaveJobFileAll(CurrentJob(), path));
    // A plain flash fits version 4. The region added next needs version 5, and the second save to
    // the same path moves up by just that one step.
    EXPECT_EQ(VersionOf(path), 4);
    AddSquareRegion(2);
    ASSERT_TRUE(SaveJobFileAll(CurrentJob(), path));
    EXPECT_EQ(VersionOf(path), 5);
    // No element carries a net: the chosen save writes no net ids.
    EXPECT_EQ(Read(path).find(std::string(1, static_cast<char>(kTagEndWithNetIds)) +
                              std::string("\xFF\xFF\xFF\x7F", 4)),
              std::string::npos);
}

TEST_F(JobCommands, ASaveOfAJobHoldingD40000WritesNothing) {
    AddFlashAt({kUnselectedBank, 1, 1}, DefineJobDCode(40000, MakeShape(kShapeRound, 100, 0)),
               {0, 0});
    const std::string path = Write("old.bin", "the previous job");
    // The refusal has to come before the target is touched, so the earlier content must still be
    // there, and the last box must name the D code at fault.
    EXPECT_FALSE(SaveJobFileAll(CurrentJob(), path));
    EXPECT_EQ(Read(path), "the previous job");
    EXPECT_NE(platform.BoxTexts().back().find("D40000"), std::string::npos);
}

// A job file saved from a job of its own.
class JobImport : public JobCommands {
protected:
    // While build runs, the other job is the current one; when this returns, the caller's job is
    // current again. The file goes into a folder of its own, where the import tests also look for
    // the report.
    std::string SaveOtherJob(const std::function<void()>& build, const std::string& name) {
        const JobScope other;
        build();
        const std::string path = root + "/files/" + name;
        std::filesystem::create_directories(root + "/files");
        EXPECT_TRUE(SaveAs(path, 14));
        return path;
    }
};

TEST_F(JobImport, LayersMoveByTheOffsetAndCoordinatesByTheShift) {
    const std::string path = SaveOtherJob(
        [] {
            WritableLayerDesc(3).name = "from the file";
            AddFlashAt({kUnselectedBank, 3, 1}, DefineJobDCode(10, MakeShape(kShapeRound, 100, 0)),
                       {100, 200});
        },
        "part.bin");
    struct Case {
        int firstLayer;
        bool layerTable;
        const char* line;
        const char* name13;
        std::uint32_t referenceLayer;
    };
    // Layer 3 of the file lands on 3 + 11 - 1 = 13, or stays 3 when the first layer is 1. The
    // shift of 5 and -10 turns 100,200 into 105,190. Without the layer table neither the name nor
    // the reference layer is taken over.
    for (const Case& c : {Case{11, true, "k0 D10 105,190 n-64 p{} L13/1", "from the file", 11},
                          Case{1, false, "k0 D10 105,190 n-64 p{} L3/1", "", 0}}) {
        SCOPED_TRACE(c.firstLayer);
        const JobScope job;
        // Reset for each case, so that a reference layer set by the first import cannot pass for a
        // result of the second.
        JobSideState() = JOB_SIDE_STATE{};
        ASSERT_TRUE(
            ImportJobFile(CurrentJob(), path, c.firstLayer, 5, -10, false, false, c.layerTable));
        EXPECT_EQ(DumpBoard(), std::vector<std::string>{c.line});
        EXPECT_EQ(LayerDesc(13).name, c.name13);
        // Empty in both cases for different reasons: the first import puts the name on layer 13,
        // the second brings no names.
        EXPECT_EQ(LayerDesc(3).name, "");
        EXPECT_EQ(JobSideState().referenceJobLayer, c.referenceLayer);
    }
}

TEST_F(JobImport, ClashingDCodesAndToolsMoveToFreeNumbersListedInTheReport) {
    // Ties a D code to tool 5 with the same diameter. The file uses 800 and the job 500, so both
    // D20 and T5 clash.
    const auto toolDCode = [](std::int32_t number, std::int32_t diameter) {
        const std::uint32_t record = DefineJobDCode(number, MakeShape(kShapeRound, diameter, 0));
        NC_TOOL_DEF tool;
        tool.tool = 5;
        tool.diameter = diameter;
        tool.type = kToolPlated;
        DefineToolDCode(record, tool);
        return record;
    };
    const std::string path = SaveOtherJob(
        [&] {
            AddFlashAt({kUnselectedBank, 1, 1}, DefineJobDCode(10, MakeShape(kShapeRound, 100, 0)),
                       {1, 1});
            AddFlashAt({kUnselectedBank, 2, 1}, toolDCode(20, 800), {2, 2});
        },
        "clash.bin");
    AddFlashAt({kUnselectedBank, 1, 1}, DefineJobDCode(10, MakeShape(kShapeSquare, 70, 0)), {5, 5});
    AddFlashAt({kUnselectedBank, 2, 1}, toolDCode(20, 500), {6, 6});

    ASSERT_TRUE(ImportJobFile(CurrentJob(), path, 11, 0, 0, true, false, true));
    // The importing job keeps its own numbers; what moves is the content of the file.
    EXPECT_EQ(BoardDCodes().GetDCodeShape(10)->kind, kShapeSquare);
    const std::vector<std::string> lines = DumpBoard();
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(Count(lines, "k0 D10 5,5 "), 1U);
    // Only the job's own flash may still be on D10. The blank after the number matters, as without
    // it D100 would be counted too.
    EXPECT_EQ(Count(lines, "k0 D10 "), 1U);
    EXPECT_EQ(Count(lines, "k0 D20 "), 1U);
    const std::string report = Read(root + "/files/Transcode Report.txt");
    // The new number is left open here: the test asks only that the move is listed.
    EXPECT_NE(report.find("D10   --> D"), std::string::npos) << report;
    EXPECT_NE(report.find("T5   --> T"), std::string::npos) << report;
    EXPECT_NE(platform.statusBar.panes[1].find("transcoded"), std::string::npos);
}

TEST_F(JobImport, ARoutingPathOfAClashingToolMovesToAFreeTool) {
    // A routing path of T3 where the job's T3 is another tool.
    const auto routingPath = [](std::int32_t diameter) {
        BoardTools().diameter[3] = diameter;
        BoardTools().type[3] = kToolPlated;
        OpenRegion({kUnselectedBank, 3, 1}, kRoutingPath, 3);
        AddRecordToCurrentRegion(NewPathRecord({{0, 0}, {diameter, 0}}, 3));
    };
    const std::string path = SaveOtherJob([&] { routingPath(400); }, "paths.bin");
    // Runs in the importing job after the file is written, so T3 is 400 wide in the file and 700
    // in the job.
    routingPath(700);
    ASSERT_TRUE(ImportJobFile(CurrentJob(), path, 1, 0, 0, true, false, true));
    const std::vector<std::string> lines = DumpBoard();
    EXPECT_EQ(Count(lines, "k4 D3 "), 1U);
    // The path from the file follows its tool to T1, and T1 takes over the diameter 400 while T3
    // keeps 700.
    EXPECT_EQ(Count(lines, "k4 D1 "), 1U);
    EXPECT_EQ(BoardTools().diameter[1], 400);
    EXPECT_EQ(BoardTools().diameter[3], 700);
    const std::string report = Read(root + "/files/Transcode Report.txt");
    EXPECT_NE(report.find("T3   --> T1"), std::string::npos) << report;
}

TEST_F(JobImport, AFileOfAnotherResolutionIsRefusedBeforeAnyElement) {
    const std::string path = SaveOtherJob(
        [] {
            SetResolutionFactor(1000);
            AddFlashAt({kUnselectedBank, 1, 1}, DefineJobDCode(10, MakeShape(kShapeRound, 100, 0)),
                       {1, 1});
        },
        "fine.bin");
    // The file was written at factor 1000. Opening it would switch the job to that factor, but an
    // import has to keep the factor of the elements already there, so it is refused.
    SetResolutionFactor(100);
    EXPECT_FALSE(ImportJobFile(CurrentJob(), path, 1, 0, 0, false, false, true));
    EXPECT_NE(platform.BoxTexts().back().find("This file was saved with different resolution "
                                              "(0.1 microinch).\nCannot be imported, only opened"),
              std::string::npos)
        << platform.BoxTexts().back();
    EXPECT_TRUE(DumpBoard().empty());
    EXPECT_EQ(ResolutionFactor(), 100);
}

// A version 14 file without the resolution marker: coordinates in units of
// the factor (whole tenths of a mil here).
std::string LowResJobBytes() {
    STRING_WRITER w;
    WriteJobHeader(w, 14);
    // Written to a buffer of its own first, because its length has to stand before it in the file.
    STRING_WRITER header;
    WriteJobHeaderPayload(header);
    w.WriteU8(kTagJobHeader);
    w.WriteU32(static_cast<std::uint32_t>(header.bytes.size()));
    w.Put(header.bytes.data(), header.bytes.size());
    w.WriteU8(kTagDCodeTable);
    w.WriteU16(10);
    // The 3 is the size of the round shape in units of the factor; it is read back as 300 or 3000.
    for (const std::uint32_t word : {0U, 3U, 0U}) {
        w.WriteU32(word);
    }
    w.WriteU8(kShapeRound);
    w.WriteU8(kShapeEmpty);
    w.WriteU16(0);
    w.WriteU16(0);
    w.WriteU8(kTagEnd);
    // One group with one flash: a count of 1, D code 10, and at the end layer 1, level 1 and the
    // point 7,8.
    for (const std::uint32_t word : {1U, 10U, 0U, 0U, 1U, 1U, 7U, 8U}) {
        w.WriteU32(word);
    }
    return w.bytes;
}

TEST_F(JobImport, ALowResFileTakesTheJobsResolutionFactor) {
    const std::string path = Write("lowres.bin", LowResJobBytes());
    for (const int factor : {100, 1000}) {
        SCOPED_TRACE(factor);
        const JobScope job;
        SetResolutionFactor(factor);
        ASSERT_TRUE(ImportJobFile(CurrentJob(), path, 1, 0, 0, false, false, true));
        // The same file gives 700,800 at factor 100 and 7000,8000 at factor 1000.
        EXPECT_EQ(DumpBoard(), std::vector<std::string>{FormatString("k0 D10 %d,%d n-64 p{} L1/1",
                                                                     7 * factor, 8 * factor)});
        EXPECT_EQ(BoardDCodes().GetDCodeShape(10)->x, 3 * factor);
    }
}

TEST_F(JobCommands, HandOffFilesHoldLowResElementsOrSayWhyNot) {
    SetResolutionFactor(1000);
    const std::uint32_t d10 = DefineJobDCode(10, MakeShape(kShapeRound, 100, 0));
    AddSquareRegion(1);
    const std::string path = root + "/handoff.bin";
    // The board holds nothing but a region, so even a Yes to the question ends without a file.
    platform.boxes.answers.assign({BoxAnswer::Yes});
    EXPECT_FALSE(SaveJobFile(CurrentJob(), path, 1, 0, AllLayers(), JobSaveMode::kHandOff));
    // The polygon message is the last box but one, as another box follows it.
    EXPECT_NE(platform.BoxTexts()
                  .at(platform.BoxTexts().size() - 2)
                  .find("Polygons are not supported by this module"),
              std::string::npos);
    EXPECT_EQ(LastErrorNumber(), 32);
    EXPECT_FALSE(std::filesystem::exists(path));

    platform.boxes.answers.assign({BoxAnswer::No});
    AddFlashAt({kUnselectedBank, 1, 1}, d10, {12345, -2500});
    EXPECT_FALSE(SaveJobFile(CurrentJob(), path, 1, 0, AllLayers(), JobSaveMode::kHandOff));
    EXPECT_FALSE(std::filesystem::exists(path));

    // With Yes the region is left out and the flash alone is written, which is why one flash is
    // counted.
    platform.boxes.answers.assign({BoxAnswer::Yes});
    ASSERT_TRUE(SaveJobFile(CurrentJob(), path, 1, 0, AllLayers(), JobSaveMode::kHandOffFrame));
    EXPECT_EQ(LastJobSaveCounts().flashes, 1U);
    // Put together field by field rather than by a second save, so that the layout itself is
    // checked. The end tag directly follows the header line, with no tables between.
    STRING_WRITER expected;
    WriteJobHeader(expected, 1);
    expected.WriteU8(kTagEnd);
    // The 12-byte group header of version 1, then the point in microinches.
    expected.WriteU32(1);
    expected.WriteU16(10);
    // The length is given because the text starts with a zero byte, where a plain literal would
    // end. With the four bytes of the count and two of the D code, these six make up the 12.
    const std::string kindLayerBank("\0\1\0\0\0\0", 6);
    expected.Put(kindLayerBank.data(), kindLayerBank.size());
    // Coordinates are divided by the factor 1000 and rounded: 12345 gives 12, and -2500 gives -3
    // rather than being cut to -2.
    expected.WriteI32(12);
    expected.WriteI32(-3);
    EXPECT_EQ(Read(path), expected.bytes);
}

TEST_F(JobCommands, AHeaderlessSaveIsNoJobFile) {
    AddFlashAt({kUnselectedBank, 1, 1}, DefineJobDCode(10, MakeShape(kShapeRound, 100, 0)), {0, 0});
    const std::string path = root + "/noheader.bin";
    ASSERT_TRUE(SaveJobFile(CurrentJob(), path, 14, kJobWriteNetIds, AllLayers(),
                            JobSaveMode::kFullJobNoHeader));
    const JobScope fresh;
    // The save itself succeeds; it is the load that turns the file away, with an error number of
    // its own.
    EXPECT_FALSE(LoadJobFile(CurrentJob(), path, false));
    EXPECT_EQ(LastErrorNumber(), 61);
}

} // namespace
} // namespace kv
