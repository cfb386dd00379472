#include "sample_folder.hpp"
#include "scratch_fixture.hpp"
#include "scratch_program_environment.hpp"

#include <QProcess>
#include <memory>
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

} // namespace

} // namespace kv
