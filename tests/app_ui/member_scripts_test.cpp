#include "bmp_pixels.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "sample_boards.hpp"
#include "sample_folder.hpp"
#include "scratch_fixture.hpp"
#include "scratch_program_environment.hpp"

#include <QProcess>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

// Replaces every `from` in `text` by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The lines of the error stream that report an error, in their order.
std::string ReportedErrors(const std::string& errors) {
    std::istringstream lines(errors);
    std::string reported;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Error ")) {
            reported += line + "\n";
        }
    }
    return reported;
}

// Each script of tests/data/script_members runs in the real program's batch
// mode, its own scratch folder as home; what it prints, then the errors the
// program reported, equal the checked-in text beside it. In the scripts
// %SAMPLES% stands for kicad-older's folder, %DATA% for a copy of the scripts' own and
// %OUT% for an empty folder of the run, and so in the expected texts.
class MemberScriptsTest : public ScratchTest {};

TEST_F(MemberScriptsTest, EachScriptPrintsItsExpectedText) {
    const QString program = qEnvironmentVariable("KV_PROGRAM");
    if (program.isEmpty()) {
        GTEST_SKIP() << "KV_PROGRAM does not name the kelvarine program";
    }
    if (!HaveSamples()) {
        GTEST_SKIP() << MissingSamplesText();
    }
    const std::string data = std::string(KV_TEST_DATA_DIR) + "/script_members";
    const std::vector<std::string> scripts = {"settings", "job_files", "application_view",
                                              "queries", "selection"};
    // Started together: each start under the sanitizers takes seconds.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const std::string& name : scripts) {
        const std::string folder = root + "/" + name;
        std::filesystem::create_directories(folder + "/out");
        // Imports may write reports beside the files they read.
        std::filesystem::copy(data, folder + "/data");
        std::string text = Read(data + "/" + name + ".bas");
        text = ReplaceAll(text, "%SAMPLES%", SampleBoardPath("kicad-older"));
        text = ReplaceAll(text, "%DATA%", folder + "/data");
        text = ReplaceAll(text, "%OUT%", folder + "/out");
        const std::string script = Write(name + "/" + name + ".bas", text);
        auto& run = runs.emplace_back(std::make_unique<QProcess>());
        run->setProcessEnvironment(ScratchProgramEnvironment(folder));
        run->setWorkingDirectory(QString::fromStdString(folder));
        run->start(program, {"--automation", "--run", QString::fromStdString(script)});
    }
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        SCOPED_TRACE(scripts[i]);
        QProcess& run = *runs[i];
        ASSERT_TRUE(run.waitForFinished(180000));
        const std::string errors = run.readAllStandardError().toStdString();
        ASSERT_EQ(run.exitCode(), 0) << errors;
        const std::string printed = run.readAllStandardOutput().toStdString() +
                                    "--- errors reported\n" + ReportedErrors(errors);
        const std::string folder = root + "/" + scripts[i];
        std::string seen = ReplaceAll(printed, folder + "/out", "%OUT%");
        seen = ReplaceAll(seen, folder + "/data", "%DATA%");
        seen = ReplaceAll(seen, SampleBoardPath("kicad-older"), "%SAMPLES%");
        EXPECT_EQ(seen, Read(data + "/" + scripts[i] + ".txt"));
    }
}

// The frame export from a script in batch mode: kicad-older's top copper at
// 1000 dpi has its united area in pixels (within a pixel per boundary
// pixel), both resolution fields say 39370 pixels a metre, black on white is
// the complement, per board layer writes a file each, and a bad kind writes
// nothing and leaves error 136.
TEST_F(MemberScriptsTest, PrintToBmpFileWritesTheFrameAsAScriptAsksIt) {
    const QString program = qEnvironmentVariable("KV_PROGRAM");
    if (program.isEmpty()) {
        GTEST_SKIP() << "KV_PROGRAM does not name the kelvarine program";
    }
    if (!HaveSamples()) {
        GTEST_SKIP() << MissingSamplesText();
    }
    const std::string samples = SampleBoardPath("kicad-older");
    const std::string out = root + "/out";
    std::filesystem::create_directories(out);
    const std::string script =
        Write("bitmaps.bas", "Sub Main\n"
                             "    Dim CAM As New Kelvarine.Tool\n"
                             "    CAM.Units = \"inch\"\n"
                             "    CAM.NewJob\n"
                             "    CAM.ImportX \"" +
                                 samples +
                                 "/chibi_2024-F.Cu.gbr\", \"Gerber\", 1, 0, 0\n"
                                 "    CAM.ImportX \"" +
                                 samples +
                                 "/chibi_2024-B.Cu.gbr\", \"Gerber\", 2, 0, 0\n"
                                 "    CAM.LayerBoardNum(1) = 1\n"
                                 "    CAM.LayerBoardNum(2) = 2\n"
                                 "    CAM.LayerVisible(2) = False\n"
                                 "    CAM.FrameAllData 0, 0\n"
                                 "    CAM.PrintToBMPFile \"" +
                                 out +
                                 "/white.bmp\", \"Frame\", \"\", \"White\", 1000\n"
                                 "    CAM.PrintToBMPFile \"" +
                                 out +
                                 "/black.bmp\", \"frame\", \"\", \"Black\", 1000\n"
                                 "    CAM.PrintToBMPFile \"" +
                                 out +
                                 "/layers\", \"FrameBL\", \"1-2\", \"White\", 1000\n"
                                 "    Debug.Print \"error \" & CAM.LastErrorNumber\n"
                                 "    CAM.PrintToBMPFile \"" +
                                 out +
                                 "/bad.bmp\", \"Frames\", \"\", \"White\", 1000\n"
                                 "    Debug.Print \"error \" & CAM.LastErrorNumber\n"
                                 "End Sub\n");
    QProcess run;
    run.setProcessEnvironment(ScratchProgramEnvironment(root));
    run.setWorkingDirectory(QString::fromStdString(root));
    run.start(program, {"--automation", "--run", QString::fromStdString(script)});
    ASSERT_TRUE(run.waitForFinished(180000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_EQ(run.readAllStandardOutput().toStdString(), "error 0\nerror 136\n");

    const auto load = [&](const std::string& name) {
        return ParseBitmapFile(Read(out + "/" + name));
    };
    const std::optional<BMP_IMAGE> white = load("white.bmp");
    const std::optional<BMP_IMAGE> black = load("black.bmp");
    ASSERT_TRUE(white && black);
    EXPECT_EQ(white->info.xPelsPerMeter, 39370);
    EXPECT_EQ(white->info.yPelsPerMeter, 39370);
    const std::uint64_t pixels = static_cast<std::uint64_t>(white->info.width) *
                                 static_cast<std::uint64_t>(white->info.height);
    EXPECT_EQ(SetPixels(*black), pixels - SetPixels(*white));

    JobScope job;
    const int layer = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
    ASSERT_NE(layer, 0);
    GRP_QT copper(static_cast<std::uint32_t>(layer), true);
    ASSERT_TRUE(GenerateElementOutlines(copper, BankLayerEntry(kUnselectedBank, layer), {}));
    const double pixel = UnitsToDatabaseFactor(kUnitsInch) / 1000;
    const double area = PolyGroupListArea(copper.Groups()) / (pixel * pixel);
    EXPECT_LE(std::abs(static_cast<double>(SetPixels(*white)) - area),
              PolyGroupListPerimeter(copper.Groups()) / pixel)
        << SetPixels(*white) << " against " << area;

    EXPECT_TRUE(load("layers(L1).bmp").has_value());
    EXPECT_TRUE(load("layers(L2).bmp").has_value());
    EXPECT_FALSE(std::filesystem::exists(out + "/bad.bmp"));
}

} // namespace

} // namespace kv
