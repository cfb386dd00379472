/*
 * Checks how the program deals with the desktop around it, from two sides. The first group runs
 * the real program as a child process with its folders inside the scratch folder, and compares the
 * files and exit status it leaves; without KV_PROGRAM these tests are skipped. The second group
 * starts the shell inside the test process and chooses commands from its menus, with the files and
 * addresses it opens recorded by the fixture. Job file association is tested from both sides.
 */
#include "app/menus/command_ids.hpp"
#include "app/shell/job_file_association.hpp"
#include "app/shell/shell_launch.hpp"
#include "board/job.hpp"
#include "foundation/files/log_file.hpp"
#include "job/file/job_commands.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "scratch_program_environment.hpp"
#include "shell_fixture.hpp"

#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <filesystem>

namespace kv {

namespace {

namespace fs = std::filesystem;

// The real program run with the scratch folder's home, data and
// configuration folders, as a user runs it from a terminal.
class RegistrationRunTest : public ScratchTest {
protected:
    RegistrationRunTest() : program_(qEnvironmentVariable("KV_PROGRAM").toStdString()) {}

    bool HasProgram() const { return !program_.empty(); }
    // The exit status; standard error into `errors`.
    int Run(const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(ScratchProgramEnvironment(root));
        process.start(QString::fromStdString(program_), arguments);
        // False when the program cannot start as well as when 60 seconds pass. `errors` then still
        // holds the text of the run before, and a child still running is killed when the process
        // object goes out of scope.
        if (!process.waitForFinished(60000)) {
            return -1;
        }
        errors = process.readAllStandardError().toStdString();
        // A crash leaves no valid exit code, so it is reported as -1, like a run that did not
        // finish.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    platform::DesktopAssociation Association() const {
        platform::DesktopAssociation association = JobFileDesktopAssociation();
        // canonical() throws when the path does not exist, so the tests check HasProgram() first.
        // The path with its links resolved is the one expected in the desktop entry's Exec line.
        association.programPath = fs::canonical(program_).string();
        return association;
    }
    // Must name the folders that ScratchProgramEnvironment gives the child, or the paths from
    // Files() would miss what it writes.
    platform::DesktopFolders Folders() const { return {root + "/data", root + "/config"}; }
    platform::DesktopAssociationFiles Files() const {
        return platform::DesktopAssociationPaths(Association(), Folders());
    }

    std::string errors;

private:
    std::string program_;
};

TEST_F(RegistrationRunTest, RegisterWritesTheFourFilesAndUnregisterTakesThemAway) {
    if (!HasProgram()) {
        GTEST_SKIP() << "KV_PROGRAM does not name the kelvarine program";
    }
    // Another program's entry, already in the shared list. Registering must add its own group
    // after this text, and unregistering must give the text back byte for byte.
    const std::string others = "[Added Associations]\ntext/plain=gedit.desktop;\n";
    Write("config/mimeapps.list", others);
    ASSERT_EQ(Run({"--register"}), 0) << errors;
    EXPECT_EQ(errors, "");
    const platform::DesktopAssociationFiles files = Files();
    EXPECT_EQ(Read(files.mimePackage),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"application/x-tessaralon-jobfile\">\n"
              "    <comment>Tessaralon Jobfile (CAM)</comment>\n"
              "    <magic priority=\"50\">\n"
              "      <match type=\"string\" offset=\"0\" value=\"Brisvel Technology Zorb7 JOB "
              "V\"/>\n"
              "    </magic>\n"
              "  </mime-type>\n"
              "</mime-info>\n");
    EXPECT_EQ(files.desktopEntry, root + "/data/applications/kelvarine.desktop");
    EXPECT_EQ(Read(files.desktopEntry),
              "[Desktop Entry]\nType=Application\nName=Kelvarine\nExec=" +
                  platform::DesktopExecArgument(Association().programPath) +
                  " %f\nMimeType=application/x-tessaralon-jobfile;\nNoDisplay=true\n"
                  "Terminal=false\n");
    EXPECT_EQ(files.icon,
              root + "/data/icons/hicolor/scalable/mimetypes/application-x-tessaralon-jobfile.svg");
    EXPECT_EQ(Read(files.icon), Association().icon);
    EXPECT_EQ(Read(files.mimeApps),
              others +
                  "[Default Applications]\napplication/x-tessaralon-jobfile=kelvarine.desktop;\n");
    EXPECT_TRUE(platform::IsDesktopAssociationOurs(Association(), Folders()));

    const std::vector<std::string> paths = {files.mimePackage, files.desktopEntry, files.icon,
                                            files.mimeApps};
    // A day before a stamp made by the same file system, so it reads back exactly and a rewrite by
    // the second --register shows as a newer time. Without the backdating a quick rewrite could
    // leave an equal stamp.
    const fs::file_time_type old = fs::last_write_time(root) - std::chrono::hours(24);
    for (const std::string& path : paths) {
        fs::last_write_time(path, old);
    }
    ASSERT_EQ(Run({"--register"}), 0) << errors;
    for (const std::string& path : paths) {
        EXPECT_EQ(fs::last_write_time(path), old) << path;
    }

    ASSERT_EQ(Run({"--unregister"}), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(Read(files.mimeApps), others);
    for (const std::string& path : {files.mimePackage, files.desktopEntry, files.icon}) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
}

// The headless start of a batch run leaves the desktop alone.
TEST_F(RegistrationRunTest, AStartWritesNothingForTheDesktop) {
    if (!HasProgram()) {
        GTEST_SKIP() << "KV_PROGRAM does not name the kelvarine program";
    }
    const std::string script = Write("empty.bas", "Sub Main\nEnd Sub\n");
    ASSERT_EQ(Run({"--automation", "--run", QString::fromStdString(script)}), 0) << errors;
    for (const char* folder : {"applications", "mime", "icons", "dbus-1"}) {
        EXPECT_FALSE(fs::exists(root + "/data/" + folder)) << folder;
    }
    EXPECT_FALSE(fs::exists(root + "/config/mimeapps.list"));
}

TEST_F(RegistrationRunTest, AFolderThatTakesNoFilesFailsTheRegistration) {
    if (!HasProgram()) {
        GTEST_SKIP() << "KV_PROGRAM does not name the kelvarine program";
    }
    // A plain file in place of the data folder makes creating folders below it fail, even for a
    // root user, whom permission bits would not stop.
    fs::remove_all(root + "/data");
    Write("data", "a file");
    EXPECT_EQ(Run({"--register"}), 1);
    EXPECT_EQ(errors, "Registration failed\n");
}

// The desktop's own database, made by update-mime-database, tells a job file
// by its first bytes, and no other .bin file.
TEST_F(RegistrationRunTest, TheDesktopTypesJobFilesByTheirFirstBytes) {
    const QString typeOf = qEnvironmentVariable("KV_MIMETYPEOF");
    if (!HasProgram() || typeOf.isEmpty()) {
        GTEST_SKIP() << "KV_PROGRAM or KV_MIMETYPEOF names no program";
    }
    if (QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        GTEST_SKIP() << "update-mime-database is not installed";
    }
    ASSERT_EQ(Run({"--register"}), 0) << errors;
    ASSERT_TRUE(fs::exists(root + "/data/mime/mime.cache"));
    JobScope board;
    const std::string job = root + "/job.bin";
    ASSERT_TRUE(SaveJobFileAll(board.job(), job));
    // Shares the .bin extension and the opening "Brisvel Technology " with the registered magic,
    // then differs where "Zorb7" would follow, so a match on part of the string would show.
    const std::string other = Write("other.bin", "Brisvel Technology but not a job\n");

    // The system's own environment with one folder replaced, so the tool can still find the
    // desktop's installed databases.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", QString::fromStdString(root + "/data"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(typeOf, {QString::fromStdString(job), QString::fromStdString(other)});
    ASSERT_TRUE(process.waitForFinished(30000));
    // One line per file, in argument order. A closing newline adds a third, empty element, so the
    // size is checked as at least 2.
    const QStringList types = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    ASSERT_GE(types.size(), 2);
    EXPECT_EQ(types[0].toStdString(), "application/x-tessaralon-jobfile");
    EXPECT_NE(types[1].toStdString(), "application/x-tessaralon-jobfile");
    // An empty answer would pass the check above as well.
    EXPECT_FALSE(types[1].isEmpty());
}

// The program started in process; the desktop commands chosen from its menus
// with the mouse.
class ShellCommandsTest : public ShellTest {
protected:
    ShellCommandsTest() { EXPECT_TRUE(Start()); }
    ~ShellCommandsTest() override {
        CloseLogFile();
        CamSettings().Set(settings::kAssociateJobFiles, savedFlag_);
    }
    bool Checked(int id) {
        Frame().Commands().UpdateEnablers();
        return Frame().Commands().Find(id)->isChecked();
    }

private:
    // Initialised after the ShellTest base but before the constructor body calls Start(), so it
    // holds the setting from before the program ran.
    std::uint8_t savedFlag_ = CamSettings().Get(settings::kAssociateJobFiles);
};

// The start left the desktop alone; the item tells it and takes it back.
TEST_F(ShellCommandsTest, TheAssociationItemTurnsItOnAndOffAgain) {
    ASSERT_FALSE(Checked(kCmdAssociateJobFiles));
    for (const char* folder : {"applications", "mime", "icons", "dbus-1"}) {
        EXPECT_FALSE(fs::exists(root + "/data/" + folder)) << folder;
    }

    Choose(kCmdAssociateJobFiles);
    EXPECT_TRUE(Checked(kCmdAssociateJobFiles));
    EXPECT_TRUE(IsJobFileAssociationOurs());
    Choose(kCmdAssociateJobFiles);
    EXPECT_FALSE(Checked(kCmdAssociateJobFiles));
    EXPECT_FALSE(fs::exists(root + "/data/applications/kelvarine.desktop"));
    EXPECT_EQ(boxes, std::vector<std::string>(2, "Desktop changes may need a new login to show"));

    fs::remove_all(root + "/data");
    Write("data", "a file");
    Choose(kCmdAssociateJobFiles);
    EXPECT_FALSE(Checked(kCmdAssociateJobFiles));
    // The failed attempt shows one more box after the two notices. The size is asserted because
    // boxes[2] is read next.
    ASSERT_EQ(boxes.size(), 3U);
    EXPECT_EQ(boxes[2], "Cannot register: could not write '" + root +
                            "/data/icons/hicolor/scalable/mimetypes/"
                            "application-x-tessaralon-jobfile.svg'");
}

TEST_F(ShellCommandsTest, TheLogIsClosedThenOpenedInTheDesktopsProgram) {
    CloseLogFile();
    EXPECT_EQ(ChooseCommand(kCmdDisplayLogFile), "greyed");
    // Writing opens the log again, which makes the item available. The text is read from disk
    // after the command, so it must have reached the file by then.
    LogText("a line\n");
    const std::string log = LogFilePath();
    ASSERT_FALSE(log.empty());
    Choose(kCmdDisplayLogFile);
    EXPECT_EQ(system.processes.shellOpened, std::vector<std::string>{log});
    EXPECT_NE(Read(log).find("a line"), std::string::npos);
}

TEST_F(ShellCommandsTest, TheDocumentationFolderAndWebAddressesOpenWhenThere) {
    // There is no Documentation folder yet. ChooseCommand updates the enablers before it looks at
    // the item, so the folder created next is noticed without a restart.
    EXPECT_EQ(ChooseCommand(kCmdDocumentationFolder), "greyed");
    fs::create_directories(root + "/bin/Documentation");
    Choose(kCmdDocumentationFolder);
    std::vector<std::string> opened = {root + "/bin/Documentation"};
    EXPECT_EQ(system.processes.shellOpened, opened);

    // An empty host greys its item and opens nothing. `opened` grows along with the choices, so
    // the final comparison checks the order and that nothing else was opened.
    for (const auto& [id, host] :
         {std::pair{kCmdProductWebSite, ProductWebSite()}, std::pair{kCmdUserForum, UserForum()}}) {
        if (host.empty()) {
            EXPECT_EQ(ChooseCommand(id), "greyed") << id;
        } else {
            Choose(id);
            opened.push_back(MakeWebAddress(host));
        }
    }
    EXPECT_EQ(system.processes.shellOpened, opened);
}

} // namespace

} // namespace kv
