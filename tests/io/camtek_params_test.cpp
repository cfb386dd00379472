/*
 * These tests check how a CAMTEK machine file is loaded and validated, and how the job parameters
 * are set, written as text, saved and restored. One valid INI text is the base, and the failure
 * cases change a single passage of it before loading. The fixture points a CAMTEK_SETUP at that
 * file, stands in for the frame with a string, and records the macro statements and message boxes
 * the calls produce. A loaded record stays until the INI path changes, so tests that reload have
 * to change the path or start without a record.
 */
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/aoi/camtek_ini.hpp"
#include "io/aoi/camtek_params.hpp"
#include "recorded_statements.hpp"
#include "scratch_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// A machine file as the inspection software writes it: a byte order mark,
// CR LF, comments after values, a second server and two magnifications.
const std::string kCamtekIni = "\xEF\xBB\xBF[Station Parameters]\r\n"
                               "FILE_CONVENTION=2\r\n"
                               "[Table Parameters]\r\n"
                               "INSPECTION_WIDTH_MAXIMUM = 2500 ; comment\r\n"
                               "INSPECTION_HEIGHT_MAXIMUM=20000\r\n"
                               "[frame parameters]\r\n"
                               "FRAME_WIDTH=2048\r\n"
                               "FRAME_HEIGHT=2048\r\n"
                               "frame_height=8\r\n"
                               "OVERLAP_X_MINIMUM=50\r\n"
                               "OVERLAP_Y_MINIMUM=50.5\r\n"
                               "[Network Parameters]\r\n"
                               "AOI_Server_IP=alpha\r\n"
                               "AOI_Server_IP_01=beta\r\n"
                               "AOI_Server_SocketNum=5000\r\n"
                               "[Resolutions-Magnifications]\r\n"
                               "MAG_1=2500\r\n"
                               "MAG_2=1250\r\n"
                               "[Resolution LUT Panel]\r\n"
                               "MAG_1=0.4\r\n"
                               "MAG_2=0.8\r\n"
                               "[Resolution LUT Artwork]\r\n"
                               "MAG_1=0\r\n"
                               "MAG_2=0.8\r\n"
                               "[Runtime Parameters]\r\n"
                               "Nominal_Line=[F] 6.0, 4.0, 8.0\r\n";

// Only the first match is replaced, and case counts, so a change to FRAME_HEIGHT leaves the later
// frame_height line in place. If the passage is not found, the test is marked failed and the text
// comes back unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class CamtekParamsTest : public ScratchTest {
protected:
    CamtekParamsTest() : setup("", "/out") {
        SetMessageLevel(1);
        // The current services are remembered before the recorder replaces them, so the destructor
        // can put them back.
        previousFiles_ = &FileService();
        SetFileServices(&statements);
        WriteIni(kCamtekIni);
        setup.SetIniPath(iniPath);
        // Pointing the setup at the file is itself a recorded statement. Clearing it lets each
        // test count only its own.
        statements.statements.clear();
        setup.frame.text = [this] { return frameText; };
        // The text is stored even when it is refused, so a test can see that the setter was
        // reached. Only "bad" is refused.
        setup.frame.set = [this](std::string_view text) {
            frameText = std::string(text);
            return text != "bad";
        };
    }
    ~CamtekParamsTest() override { SetFileServices(previousFiles_); }

    void WriteIni(const std::string& text) { iniPath = Write("camtek.ini", text); }
    // Hands over the boxes shown since the last call and empties the list. Calling it without
    // using the result discards earlier boxes before a check.
    std::vector<std::string> Boxes() {
        std::vector<std::string> boxes = platform.BoxTexts();
        platform.boxes.shown.clear();
        return boxes;
    }

    CAMTEK_SETUP setup;
    std::string iniPath;
    std::string frameText = "0 0 100 100";
    RecordedMacroStatements statements;

private:
    FileServices* previousFiles_ = nullptr;
};

TEST_F(CamtekParamsTest, TheMachineFileGivesSizesServersAndTables) {
    ASSERT_TRUE(setup.Load());
    const CAMTEK_PARAMS& p = *setup.Params();
    EXPECT_EQ(p.tableWidth, 2500);
    EXPECT_EQ(p.tableHeight, 20000);
    EXPECT_EQ(p.frameHeight, 2048); // the first of two keys that differ in case
    EXPECT_EQ(p.minOverlapY, 50.5);
    EXPECT_EQ(p.server.choices, "[S] alpha, beta");
    EXPECT_EQ(p.socketNumber, 5000);
    EXPECT_EQ(p.magnifications, (std::vector<double>{2500, 1250}));
    ASSERT_EQ(p.panelLut.size(), 2u);
    // The artwork table has 0 for MAG_1, and that entry is left out. The one kept therefore
    // carries its magnification number 2, which is not its position in the vector.
    ASSERT_EQ(p.artworkLut.size(), 1u);
    EXPECT_EQ(p.artworkLut[0].magnification, 2);
    EXPECT_EQ(p.learnTypes[1].choices, "[F] 6.0, 4.0, 8.0");
    EXPECT_EQ(p.learnTypes[0].choices, "Copper-Epoxy");
    EXPECT_EQ(platform.StatusText(), "CAMTEK parameters loaded from '" + iniPath + "'");

    // The selection writes into the record it is given, so it works on a copy and leaves the
    // loaded one as it was.
    CAMTEK_PARAMS chosen = p;
    chosen.resMils = 0.8;
    ASSERT_TRUE(SelectCamtekResolution(chosen));
    EXPECT_EQ(chosen.magnification, 2);
    EXPECT_DOUBLE_EQ(chosen.pixelSize, 0.8);
    // A size of 0.4 stands only in the panel table. With resType 1 the artwork table applies,
    // which has just 0.8, so the selection fails.
    chosen.resMils = 0.4;
    chosen.resType = 1;
    EXPECT_FALSE(SelectCamtekResolution(chosen));
}

// Each case: the fixture with one text replaced, the box the load shows. A
// failed load keeps no record, so the fixed file loads next time.
TEST_F(CamtekParamsTest, AFileThatCannotDriveTheOutputFailsTheLoad) {
    // A missing or empty value gives a box with the file alone, and a value out of range gives one
    // that also names the key. The texts are built once, so they rely on each WriteIni yielding
    // the same path.
    const auto readError = [this](const std::string& key) {
        return "Error 25:\nCan't read file '" + iniPath +
               (key.empty() ? "'" : "' key '" + key + "'");
    };
    const struct {
        const char* from;
        const char* to;
        std::string box;
    } cases[] = {
        {"FRAME_WIDTH=2048", "FRAME_WIDTH=1020", "CAMTEK AOI\nFRAME_WIDTH is not a multiple of 8"},
        {"FILE_CONVENTION=2", "FILE_CONVENTION=3", "CAMTEK AOI\nFILE_CONVENTION is not 2"},
        {"FRAME_HEIGHT=2048", "FRAME_HEIGHT=", readError("")},
        {"FRAME_HEIGHT=2048\r\nframe_height=8", "", readError("")},
        {"FRAME_HEIGHT=2048", "FRAME_HEIGHT=0", readError("FRAME_HEIGHT")},
        {"FRAME_WIDTH=2048", "FRAME_WIDTH=65536", readError("FRAME_WIDTH")},
        {"INSPECTION_HEIGHT_MAXIMUM=20000", "INSPECTION_HEIGHT_MAXIMUM=-1",
         readError("INSPECTION_HEIGHT_MAXIMUM")},
        {"MAG_1=2500", "MAG_1=0", readError("MAG_1")},
        {"MAG_2=0.8\r\n[Resolution LUT Artwork]", "MAG_2=\r\n[Resolution LUT Artwork]",
         readError("")},
        {"Nominal_Line=[F] 6.0, 4.0, 8.0", "Nominal_Line= ; nothing", readError("")},
    };
    // Some rows separate similar checks. 1020 is 8 * 127 + 4 and fails as no multiple of 8, while
    // 65536 is a multiple and fails by its range. An empty FRAME_HEIGHT fails although
    // frame_height=8 follows, because the first key counts even when it has no value.
    for (const auto& c : cases) {
        WriteIni(Replaced(kCamtekIni, c.from, c.to));
        // Boxes from the previous round are dropped, so the comparison below sees this load's box
        // alone.
        Boxes();
        EXPECT_FALSE(setup.Load()) << c.to;
        EXPECT_EQ(setup.Params(), nullptr) << c.to;
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box}) << c.to;
        WriteIni(kCamtekIni);
        EXPECT_TRUE(setup.Load()) << c.to;
        // Setting the same path again does nothing. Going to another name and back drops the
        // record just loaded, so the next case really reads its changed file.
        setup.SetIniPath(iniPath + "x");
        setup.SetIniPath(iniPath);
    }
}

TEST_F(CamtekParamsTest, AnEmptyServerIsToldAndTheLoadGoesOn) {
    // Unlike an empty value in the tables, an empty further server is only reported. It is left
    // out of the choices and the load still succeeds.
    WriteIni(Replaced(kCamtekIni, "AOI_Server_IP_01=beta", "AOI_Server_IP_01="));
    ASSERT_TRUE(setup.Load());
    EXPECT_EQ(setup.Params()->server.choices, "[S] alpha");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error 25:\nCan't read file '" + iniPath + "'"});
}

// Each case: an item, whether it is taken, and what the record then holds.
TEST_F(CamtekParamsTest, ItemsSetTheRecordWithinTheirRanges) {
    ASSERT_TRUE(setup.Load());
    CAMTEK_PARAMS& p = *setup.Params();
    // The rows run in order on one record, so a refused item must leave the value of an earlier
    // row: Mirror=3 is taken, then 5 and -1 are refused and 3 remains. Where no row came before,
    // the starting value must remain, such as 1.0 for Y Stretch and 10 for Thick.
    const struct {
        int key;
        const char* item;
        bool taken;
        std::function<bool()> holds;
    } cases[] = {
        {kCamtekCalib, "Calib=c1", true, [&] { return p.calibration == 3; }},
        {kCamtekCalib, "Calib=Z", false, [&] { return p.calibration == 3; }},
        {kCamtekDesign, "Design=p&", true, [&] { return p.design == 1; }},
        {kCamtekNegative, "Negative=yes", true, [&] { return p.negative == 1; }},
        {kCamtekNegative, "Negative=1", true, [&] { return p.negative == 0; }},
        {kCamtekNegative, "Negative=T", true, [&] { return p.negative == 1; }},
        {kCamtekRotate, "Rotate=6", true, [&] { return p.rotate == 2; }},
        {kCamtekMirror, "Mirror=3", true, [&] { return p.mirror == 3; }},
        {kCamtekMirror, "Mirror=5", false, [&] { return p.mirror == 3; }},
        {kCamtekMirror, "Mirror=-1", false, [&] { return p.mirror == 3; }},
        {kCamtekXStretch, "X Stretch=1.5", true, [&] { return p.stretchX == 1.5; }},
        {kCamtekXStretch, "X Stretch=0", false, [&] { return p.stretchX == 1.5; }},
        {kCamtekYStretch, "Y Stretch=2.5", false, [&] { return p.stretchY == 1.0; }},
        {kCamtekResType, "Res Type=3", true, [&] { return p.resType == 1; }},
        {kCamtekJobName, "Job Name=(panel, 2)", true, [&] { return p.jobName == "panel, 2"; }},
        {kCamtekJobName, "Job Name=../x", false, [&] { return p.jobName == "panel, 2"; }},
        {kCamtekJobName, "Job Name=a\\b", false, [&] { return p.jobName == "panel, 2"; }},
        {kCamtekJobName, "Job Name=a\tb", false, [&] { return p.jobName == "panel, 2"; }},
        {kCamtekThick, "Thick=", false, [&] { return p.thickness == 10; }},
        {kCamtekShape, "Shape=bad", false, [&] { return frameText == "bad"; }},
        {kCamtekFirstLearnType + 1, "Nominal_Line=4.0", true,
         [&] { return p.learnTypes[1].value == "4.0"; }},
    };
    // Taken does not mean stored as written. Rotate=6 wraps to 2, Res Type=3 becomes 1, and
    // Negative=1 is accepted but means no. The brackets around a job name are removed, which lets
    // it contain a comma. The refused Shape still shows in frameText because the fixture's setter
    // stores before it answers.
    for (const auto& c : cases) {
        EXPECT_EQ(SetCamtekParameter(setup, c.key, c.item), c.taken) << c.item;
        EXPECT_TRUE(c.holds()) << c.item;
    }
}

TEST_F(CamtekParamsTest, TheScriptTextReadsBackAsItWasSet) {
    // The items stand in the order and spelling in which the text is written out, since the
    // comparison is of the whole string. The job name needs its brackets, or its comma would
    // separate two items.
    const std::string text =
        "Job Name=(panel, 2), Job Directory=/jobs, Res Type=1, Res Mils=0.8, Drill=False, "
        "Rotate=3, Mirror=2, X Stretch=1.25, Y Stretch=0.75, Negative=True, WINSOCK=False, "
        "Server=beta, Calib=W1, Thick=12, Design=VSCAN, Inspected_Material=Copper-Epoxy, "
        "Nominal_Line=4.0, Nominal_Space=5.0, Attribute=No, Etch_factor=0";
    // There is no Load before this; the machine file is read when the parameters are first needed.
    // Server and Nominal_Line use choices from that file.
    ASSERT_TRUE(SetCamtekParametersText(setup, text));
    EXPECT_EQ(CamtekParametersText(setup), text);
    ASSERT_EQ(statements.statements.size(), 1u);
    EXPECT_EQ(statements.statements[0].code, kMacroCamtekParameters);

    Boxes();
    // The number is reset so that the check below can only see an error from the refused texts.
    SetLastErrorNumber(kErrNone);
    EXPECT_FALSE(SetCamtekParametersText(setup, "Mirror=5"));
    EXPECT_FALSE(SetCamtekParametersText(setup, "Job Name=../x"));
    EXPECT_FALSE(SetCamtekParametersText(setup, "Colour=red"));
    const std::vector<std::string> refused = Boxes();
    // A value out of range, a forbidden job name and an unknown key each show one box.
    EXPECT_EQ(refused.size(), 3u) << testing::PrintToString(refused);
    EXPECT_EQ(LastErrorNumber(), kErrScriptArguments) << testing::PrintToString(refused);
    // The count is still 1 from the accepted text, so refused texts are not recorded.
    EXPECT_EQ(statements.statements.size(), 1u);
}

TEST_F(CamtekParamsTest, AParameterFileRestoresTheRecordItSaved) {
    ASSERT_TRUE(SetCamtekParametersText(setup, "Job Name=top, Calib=D1, Mirror=1, Thick=7, "
                                               "Nominal_Space=(6.0, 4.0)"));
    frameText = "1 2 3 4";
    const std::string path = root + "/saved.def";
    ASSERT_TRUE(SaveCamtekParameterFile(setup, path));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Parameters saved to '" + path + "'"});
    const std::string saved = Read(path);
    // The job directory was not set here, so it is the /out given to the setup's constructor.
    EXPECT_NE(saved.find("Job Name = top\r\nJob Directory = /out\r\n"), std::string::npos);
    // In the file each item has its own line, so a value with a comma is written without the
    // brackets the script text needs. The frame comes last and is taken from the frame callback.
    EXPECT_TRUE(saved.ends_with("Nominal_Space = 6.0, 4.0\r\nShape = 1 2 3 4\r\n")) << saved;
    const std::string before = CamtekParametersText(setup);

    ASSERT_TRUE(SetCamtekParametersText(setup, "Job Name=other, Calib=A0, Mirror=0, Thick=1"));
    // With the frame text emptied, the value checked after the restore can only come from the
    // file.
    frameText.clear();
    ASSERT_TRUE(RestoreCamtekParameterFile(setup, path));
    EXPECT_EQ(CamtekParametersText(setup), before);
    EXPECT_EQ(frameText, "1 2 3 4");
    EXPECT_EQ(platform.StatusText(), "Parameters restored from '" + path + "'");

    // Mirror goes up to 3, so 4 is refused here as in the script text, and the box quotes the
    // offending line. A line of 2001 blanks is reported as an unreadable file, not as a syntax
    // error.
    const struct {
        std::string text;
        std::string box;
    } bad[] = {
        {"Mirror = 4\n", "Error 45:\nSyntax error:\nMirror = 4"},
        {"Colour = red\n", "Error 45:\nSyntax error:\nColour = red"},
        {std::string(2001, ' '), "Error 25:\nCan't read file '" + root + "/bad.def'"},
    };
    for (const auto& c : bad) {
        Boxes();
        EXPECT_FALSE(RestoreCamtekParameterFile(setup, Write("bad.def", c.text)));
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    }
}

TEST_F(CamtekParamsTest, ANewMachineFileIsRecordedAndReadAtTheNextUse) {
    ASSERT_TRUE(setup.Load());
    setup.SetIniPath(iniPath); // the same: nothing
    EXPECT_TRUE(statements.statements.empty());
    const std::string other = Write("other.ini", Replaced(kCamtekIni, "=5000", "=6000"));
    setup.SetIniPath(other);
    // A new path drops the loaded record at once, but the new file is not read until the next
    // Load.
    EXPECT_EQ(setup.Params(), nullptr);
    EXPECT_EQ(platform.StatusText(), "CAMTEK parameters file set to '" + other + "'");
    ASSERT_EQ(statements.statements.size(), 1u);
    EXPECT_EQ(statements.statements[0].code, kMacroCamtekIni);
    ASSERT_TRUE(setup.Load());
    EXPECT_EQ(setup.Params()->socketNumber, 6000);
}

TEST(CamtekIni, ValuesAreCutAtTheirCommentAndEightyCharacters) {
    // The first value has 81 characters, 79 times x and then yz, so the cut at 80 keeps the y and
    // drops the z.
    const INI_TEXT ini("[A]\nk = " + std::string(79, 'x') + "yz\nc = 1;2\n[B]\nk=\n");
    EXPECT_EQ(ReadIniValue(ini, "a", "K"), std::string(79, 'x') + "y");
    EXPECT_EQ(ReadIniValue(ini, "A", "c"), "1");
    // An empty value reads as an empty string, while a missing key or section reads as "?".
    // Callers can tell the two apart by that.
    EXPECT_EQ(ReadIniValue(ini, "B", "k"), "");
    EXPECT_EQ(ReadIniValue(ini, "B", "missing"), "?");
    EXPECT_EQ(ReadIniValue(ini, "C", "k"), "?");
}

} // namespace
} // namespace kv
