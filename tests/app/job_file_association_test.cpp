/*
 * Covers tying job files to this program on the desktop: registering, unregistering, the start-up
 * check, the toggle, and opening files through the shell. The association lives in four files
 * below a scratch data and configuration folder, while a setting records whether it is wanted.
 * Tests change either side, run one operation, and compare the files, the setting, the recorded
 * tool runs and the message boxes. The setting and the message level outlive a test, so the
 * fixture restores them.
 */
#include "app/shell/job_file_association.hpp"
#include "app/shell/shell_launch.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "scratch_fixture.hpp"

#include <chrono>
#include <filesystem>
#include <sys/stat.h>

namespace kv {

namespace {

namespace fs = std::filesystem;

// The association written under the scratch folder's data and configuration
// folders, for the program at <root>/bin/kelvarine; the desktop's database
// tools are stand-ins found on PATH, whose runs are recorded.
class JobFileAssociationTest : public ScratchTest {
protected:
    JobFileAssociationTest() {
        SetMessageLevel(1);
        Write("tools/update-mime-database", "");
        Write("tools/update-desktop-database", "");
        // PATH holds only this folder, so a lookup finds these two files and not the tools of the
        // machine running the test.
        system.environment.variables["PATH"] = root + "/tools";
    }
    ~JobFileAssociationTest() override {
        // The setting is process-wide and most tests change it, so the value saved at construction
        // goes back.
        CamSettings().Set(settings::kAssociateJobFiles, savedFlag_);
        SetMessageLevel(savedLevel_);
    }

    static void SetFlag(bool on) {
        CamSettings().Set(settings::kAssociateJobFiles, static_cast<std::uint8_t>(on ? 1 : 0));
    }
    platform::DesktopAssociationFiles Files() const {
        // Paths come from the same description the program uses, so tests follow it if the names
        // change.
        return platform::DesktopAssociationPaths(JobFileDesktopAssociation(),
                                                 {root + "/data", root + "/config"});
    }
    std::vector<std::string> FileList() const {
        const platform::DesktopAssociationFiles files = Files();
        return {files.mimePackage, files.desktopEntry, files.icon, files.mimeApps};
    }
    // A folder that takes no files: the data folder is a file.
    void BlockDataFolder() {
        // The folder has to go first, since a file cannot be written where a directory stands.
        fs::remove_all(root + "/data");
        Write("data", "a file");
    }

private:
    std::uint8_t savedFlag_ = CamSettings().Get(settings::kAssociateJobFiles);
    signed char savedLevel_ = MessageLevel();
};

TEST_F(JobFileAssociationTest, RegisteringMakesItOursAndASecondTimeRewritesNothing) {
    EXPECT_FALSE(IsJobFileAssociationOurs());
    // The argument true means silent: this run shows no box, while the later one with false does.
    ASSERT_TRUE(RegisterJobFileAssociation(true));
    EXPECT_TRUE(IsJobFileAssociationOurs());
    EXPECT_TRUE(platform.BoxTexts().empty());
    // The line breaks at both ends make this match the whole Exec line and not part of a longer
    // one.
    EXPECT_TRUE(Read(Files().desktopEntry).find("\nExec=" + root + "/bin/kelvarine %f\n") !=
                std::string::npos);
    ASSERT_EQ(system.processes.runs.size(), 2U);
    EXPECT_EQ(
        system.processes.runs[0].arguments,
        (std::vector<std::string>{root + "/tools/update-mime-database", root + "/data/mime"}));
    EXPECT_EQ(system.processes.runs[1].arguments,
              (std::vector<std::string>{root + "/tools/update-desktop-database",
                                        root + "/data/applications"}));

    // Dated a day back, so that a rewrite would show even where file times are coarse.
    const fs::file_time_type old = fs::last_write_time(root) - std::chrono::hours(24);
    for (const std::string& path : FileList()) {
        fs::last_write_time(path, old);
    }
    ASSERT_TRUE(RegisterJobFileAssociation(false));
    for (const std::string& path : FileList()) {
        EXPECT_EQ(fs::last_write_time(path), old) << path;
    }
    // With no file changed the database tools are not run again, so the count stays at two.
    EXPECT_EQ(system.processes.runs.size(), 2U);
    EXPECT_EQ(platform.BoxTexts(),
              std::vector<std::string>{"Desktop changes may need a new login to show"});
}

TEST_F(JobFileAssociationTest, AForeignProgramOrDefaultIsNotOurs) {
    ASSERT_TRUE(RegisterJobFileAssociation(true));
    const platform::DesktopAssociationFiles files = Files();
    const std::string entry = Read(files.desktopEntry);
    const std::string mimeApps = Read(files.mimeApps);

    // Same file name but another program's path in Exec, which is enough to lose ownership. The
    // saved text is put back so that the next check tests the default alone.
    Write("data/applications/kelvarine.desktop", "[Desktop Entry]\nExec=/usr/bin/kelvarine %f\n");
    EXPECT_FALSE(IsJobFileAssociationOurs());
    Write("data/applications/kelvarine.desktop", entry);
    EXPECT_TRUE(IsJobFileAssociationOurs());

    // Here the desktop entry is still ours, but the default for the type names another program.
    Write("config/mimeapps.list",
          "[Default Applications]\napplication/x-tessaralon-jobfile=other.desktop;\n");
    EXPECT_FALSE(IsJobFileAssociationOurs());
    Write("config/mimeapps.list", mimeApps);
    EXPECT_TRUE(IsJobFileAssociationOurs());
}

// Unregistering removes the files and the default line register wrote, and
// leaves every other line and file as they were.
TEST_F(JobFileAssociationTest, UnregisteringRemovesExactlyWhatWasWritten) {
    const std::string others = "[Default Applications]\ntext/plain=gedit.desktop;\n\n"
                               "[Added Associations]\nimage/png=viewer.desktop;\n";
    const std::string mimeApps = Write("config/mimeapps.list", others);
    const std::string neighbour = Write("data/applications/viewer.desktop", "[Desktop Entry]\n");
    ASSERT_TRUE(RegisterJobFileAssociation(true));
    EXPECT_NE(Read(mimeApps), others);

    ASSERT_TRUE(UnregisterJobFileAssociation(false));
    EXPECT_EQ(Read(mimeApps), others);
    for (const std::string& path : FileList()) {
        // mimeapps.list existed beforehand, so it stays with its old content; the other three
        // files are gone.
        EXPECT_EQ(fs::exists(path), path == mimeApps) << path;
    }
    EXPECT_TRUE(fs::exists(neighbour));
    EXPECT_EQ(platform.BoxTexts(),
              std::vector<std::string>{"Desktop changes may need a new login to show"});

    // Another installation's entry of that name keeps its files and default.
    ASSERT_TRUE(RegisterJobFileAssociation(true));
    const std::string foreign = "[Desktop Entry]\nExec=/usr/bin/kelvarine %f\n";
    Write("data/applications/kelvarine.desktop", foreign);
    // Finding another program's entry is not a failure: the call returns true and leaves things
    // alone.
    ASSERT_TRUE(UnregisterJobFileAssociation(true));
    EXPECT_EQ(Read(Files().desktopEntry), foreign);
    // Still different from the original text, because the default line was kept.
    EXPECT_NE(Read(mimeApps), others);
}

// Step 13 of start-up: with the flag on, registers again without a word;
// with it off, the flag follows the association.
TEST_F(JobFileAssociationTest, StartUpRegistersAgainSilentlyOrTakesTheFlag) {
    SetFlag(true);
    CheckJobFileAssociation();
    EXPECT_TRUE(IsJobFileAssociationOurs());
    EXPECT_TRUE(JobFileAssociationWanted());

    // The flag is off but the files are in place, so the check turns the flag on and does not
    // remove them.
    SetFlag(false);
    CheckJobFileAssociation();
    EXPECT_TRUE(JobFileAssociationWanted());

    ASSERT_TRUE(UnregisterJobFileAssociation(true));
    // Now the files are gone as well, so the flag stays off and nothing is registered.
    SetFlag(false);
    CheckJobFileAssociation();
    EXPECT_FALSE(JobFileAssociationWanted());
    EXPECT_FALSE(fs::exists(Files().desktopEntry));

    // Registration cannot succeed here, yet the flag stays on and no box is shown at start-up.
    BlockDataFolder();
    SetFlag(true);
    CheckJobFileAssociation();
    EXPECT_TRUE(JobFileAssociationWanted());
    EXPECT_TRUE(platform.BoxTexts().empty());
}

TEST_F(JobFileAssociationTest, AFailedWriteIsReportedAndLeavesTheFlagOff) {
    SetFlag(false);
    BlockDataFolder();
    // With the flag off a toggle tries to register, and the flag goes on only if that succeeds.
    ToggleJobFileAssociation();
    EXPECT_FALSE(JobFileAssociationWanted());
    EXPECT_EQ(platform.BoxTexts(),
              std::vector<std::string>{"Cannot register: could not write '" + Files().icon + "'"});

    // Removing the blocking file lets the folder be created, so the same toggle now works and the
    // next one undoes it.
    fs::remove(root + "/data");
    ToggleJobFileAssociation();
    EXPECT_TRUE(JobFileAssociationWanted());
    EXPECT_TRUE(IsJobFileAssociationOurs());
    ToggleJobFileAssociation();
    EXPECT_FALSE(JobFileAssociationWanted());
    EXPECT_FALSE(fs::exists(Files().desktopEntry));
}

// The opener gets the name as one argument: quotes, semicolons and command
// substitutions in it run nothing.
TEST_F(JobFileAssociationTest, ANameOpenedThroughTheShellRunsNoCommand) {
    const std::string opened = root + "/opened";
    const std::string opener =
        Write("tools/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opened + "'\n");
    chmod(opener.c_str(), 0755);
    // Real processes replace the recording ones, because only a program that runs can show how its
    // argument arrives.
    platform::SystemServices real;
    real.processes = platform::PosixSystem().processes;
    platform::InstallSystem(real);
    const std::string planted = root + "/planted";
    // Each name would create the planted file if a shell read it as code: through a closed single
    // quote, $( ), a closed double quote or backquotes.
    for (const std::string& name :
         {"job'; touch " + planted + "; '.txt", "job$(touch " + planted + ").txt",
          "job\" && touch " + planted + " \".txt", "job`touch " + planted + "`.txt"}) {
        ASSERT_TRUE(OpenWithShell(name)) << name;
        EXPECT_EQ(Read(opened), name + "\n");
        EXPECT_FALSE(fs::exists(planted)) << name;
    }
}

TEST_F(JobFileAssociationTest, AFailedOpenTellsTheTargetOrTheCallersText) {
    system.processes.shellOpens = false;
    EXPECT_FALSE(OpenWithShell("/jobs/report.txt"));
    EXPECT_FALSE(OpenWithShell("/jobs/report.txt", "No viewer"));
    EXPECT_FALSE(ShellOpen("/jobs/report.txt"));
    // Three opens fail but only two boxes appear: OpenWithShell shows the caller's text or else
    // the target, and ShellOpen shows none.
    EXPECT_EQ(platform.BoxTexts(), (std::vector<std::string>{"/jobs/report.txt", "No viewer"}));
    EXPECT_EQ(MakeWebAddress("example.org"), "https://example.org");
}

} // namespace

} // namespace kv
