#include "scratch_fixture.hpp"
#include "scratch_program_environment.hpp"

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <cstddef>
#include <string>

namespace kv {

namespace {

// The real program's batch run of one script, with the scratch folder's home,
// data and configuration folders and its output going to a file.
class BatchRun {
public:
    BatchRun(const QString& program, const std::string& root, const std::string& script,
             const std::string& output) {
        process_.setProcessEnvironment(ScratchProgramEnvironment(root));
        process_.setStandardOutputFile(QString::fromStdString(output));
        process_.setReadChannel(QProcess::StandardError);
        process_.start(program, {"--automation", "--run", QString::fromStdString(script)});
    }
    ~BatchRun() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // True once the error stream holds the text.
    bool WaitForError(const std::string& text) {
        // A start under the sanitizers on a loaded machine takes a while.
        QElapsedTimer clock;
        clock.start();
        while (errors_.find(text) == std::string::npos) {
            if (clock.elapsed() > 120000 || process_.state() == QProcess::NotRunning) {
                return false;
            }
            if (process_.waitForReadyRead(1000)) {
                errors_ += process_.readAllStandardError().toStdString();
            }
        }
        return true;
    }

    // The exit status; -1 when the program did not end by itself.
    int Signal(int signal) {
        kill(static_cast<pid_t>(process_.processId()), signal);
        if (!process_.waitForFinished(60000)) {
            return -1;
        }
        errors_ += process_.readAllStandardError().toStdString();
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    const std::string& Errors() const { return errors_; }

private:
    QProcess process_;
    std::string errors_;
};

class BatchStopSignalTest : public ScratchTest {};

// An endless script stopped as a terminal's Ctrl+C or a service manager stops
// it: the script ends at its next statement, the program says so and exits
// with the shell's status for the signal, and the file its output goes to
// holds every line it printed, the last one whole (a program killed
// mid-print would leave its output buffer unwritten).
TEST_F(BatchStopSignalTest, SigintAndSigtermStopAnEndlessScript) {
    const QString program = qEnvironmentVariable("KV_PROGRAM");
    if (program.isEmpty()) {
        GTEST_SKIP() << "KV_PROGRAM does not name the kelvarine program";
    }
    const struct {
        const char* name;
        int signal;
        int status;
    } rows[] = {
        {"SIGINT", SIGINT, 130},
        {"SIGTERM", SIGTERM, 143},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = root + "/" + row.name;
        const std::string job = folder + "/looping.bin";
        const std::string script =
            Write(std::string(row.name) + "/looping.bas",
                  "Sub Main\n Dim CAM As New Kelvarine.Tool\n"
                  " Debug.Print \"before the loop\"\n"
                  " CAM.SaveJob \"" +
                      job + "\"\n Do\n  Debug.Print \"turn\"\n Loop\nEnd Sub\n");
        const std::string output = folder + "/output.txt";
        BatchRun run(program, root, script, output);
        ASSERT_TRUE(run.WaitForError("Job saved to " + job + "\n")) << run.Errors();
        EXPECT_EQ(run.Signal(row.signal), row.status) << run.Errors();
        EXPECT_TRUE(run.Errors().ends_with("\nScript stopped\n")) << run.Errors();
        const std::string printed = Read(output);
        const std::string first = "before the loop\n";
        const std::string turn = "turn\n";
        ASSERT_TRUE(printed.starts_with(first)) << printed.substr(0, 80);
        bool wholeTurns = (printed.size() - first.size()) % turn.size() == 0;
        for (std::size_t at = first.size(); wholeTurns && at < printed.size(); at += turn.size()) {
            wholeTurns = printed.compare(at, turn.size(), turn) == 0;
        }
        EXPECT_TRUE(wholeTurns) << "ends with "
                                << printed.substr(printed.size() -
                                                  std::min<std::size_t>(printed.size(), 80));
    }
}

} // namespace

} // namespace kv
