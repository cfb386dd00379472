/*
 * Tests how programs are found and started on a POSIX system, using real shell scripts in a fresh
 * temporary folder. Each test sets PATH in the recorded environment, starts a program through
 * PosixSystem() and reads back what the script wrote. The good opener and the planted ones write
 * to different files, so the file that appears tells which of them ran.
 */
#include "platform/recording/recording_system.hpp"
#include "platform/system.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

namespace fs = std::filesystem;

// A job folder made current, holding a planted "xdg-open", and a real one in
// bin/; each writes its arguments to a file of its own.
class ShellOpen : public ::testing::Test {
protected:
    ShellOpen() {
        std::string pattern = (fs::temp_directory_path() / "kv-processes-XXXXXX").string();
        // mkdtemp writes the final name over the six X characters, so the pattern must be a
        // writable string.
        root = mkdtemp(pattern.data());
        Script("bin/xdg-open", root + "/opened");
        Script("job/xdg-open", root + "/planted");
        Script("job/relative/xdg-open", root + "/planted");
        saved = fs::current_path();
        fs::current_path(root + "/job");
    }
    ~ShellOpen() override {
        // The current folder belongs to the whole process, so it is put back before the tree is
        // deleted.
        fs::current_path(saved);
        fs::remove_all(root);
    }
    void Script(const std::string& relative, const std::string& output) const {
        const fs::path path = root + "/" + relative;
        fs::create_directories(path.parent_path());
        // printf repeats its format for each argument, giving one line per argument. The temporary
        // stream closes at the end of the statement, so the script is complete before it can run.
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << output << "'\n";
        chmod(path.c_str(), 0755);
    }
    static std::string Read(const std::string& path) {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string root;
    fs::path saved;
    kv::platform::RecordingSystem system;
};

TEST_F(ShellOpen, TheOpenerIsNeverTakenFromTheCurrentFolder) {
    // Split at the colons this gives ".", "", "relative", "" and root/bin. By POSIX custom an
    // empty entry means the current folder, so each entry but the last leads to a planted script.
    system.environment.variables["PATH"] = ":.:relative::" + root + "/bin";
    EXPECT_EQ(kv::platform::FindOnSearchPath("xdg-open"), root + "/bin/xdg-open");
    EXPECT_TRUE(kv::platform::PosixSystem().processes->OpenWithShell("/jobs/report.txt"));
    EXPECT_EQ(Read(root + "/opened"), "/jobs/report.txt\n");
    EXPECT_FALSE(fs::exists(root + "/planted"));

    // Two empty entries and nothing else: the lookup ends empty and nothing is started.
    system.environment.variables["PATH"] = ":";
    EXPECT_EQ(kv::platform::FindOnSearchPath("xdg-open"), "");
    EXPECT_FALSE(kv::platform::PosixSystem().processes->OpenWithShell("/jobs/report.txt"));
    EXPECT_FALSE(fs::exists(root + "/planted"));
}

TEST_F(ShellOpen, ANameStartingWithADashIsNotAnOption) {
    system.environment.variables["PATH"] = root + "/bin";
    EXPECT_TRUE(kv::platform::PosixSystem().processes->OpenWithShell("--help.txt"));
    EXPECT_EQ(Read(root + "/opened"), "./--help.txt\n");
}

TEST_F(ShellOpen, ADetachedStartRunsTheProgramWithItsArgumentsWithoutWaiting) {
    // The program answers through a pipe, which the read below waits on.
    const std::string pipe = root + "/answer";
    // The pipe must exist before the script runs, or the redirection would create a plain file
    // that could be read too early.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string program = root + "/bin/answer";
    std::ofstream(program) << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << pipe << "'\n";
    chmod(program.c_str(), 0755);

    auto& processes = *kv::platform::PosixSystem().processes;
    // The first element is the program's own name, which "$@" leaves out, so only the other two
    // are answered.
    EXPECT_TRUE(processes.StartDetached(program, {program, "Kelvarine|Corvalent", "two words"}));
    // The script blocks on opening the pipe until this read opens the other end. A start that
    // waited for the program would never get here.
    EXPECT_EQ(Read(pipe), "Kelvarine|Corvalent|two words|");
    EXPECT_FALSE(processes.StartDetached(root + "/bin/missing", {}));
}

} // namespace

} // namespace kv
