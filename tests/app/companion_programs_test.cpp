/*
 * Tests the start of separate programs from the program folder, with the platform recording
 * detached starts and message boxes. Empty-looking scripts in the scratch folder stand for
 * installed programs, so a test chooses what is installed by writing a file or leaving it out. The
 * cases cover the arguments handed over, the messages for absent programs and the refusal to start
 * an add-on twice.
 */
#include "app/shell/companion_programs.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "scratch_fixture.hpp"

#include <filesystem>

namespace kv {

namespace {

class CompanionPrograms : public ScratchTest {
protected:
    CompanionPrograms() {
        SetMessageLevel(1);
        Write("bin/Fabrevue", "#!/bin/sh\n");
        Write("bin/Vorthane", "#!/bin/sh\n");
    }
    ~CompanionPrograms() override { SetMessageLevel(savedLevel_); }

    const std::vector<platform::ProcessRun>& Starts() const {
        return system.processes.detachedStarts;
    }

private:
    // Initialised before the constructor body runs, so it holds the level from before
    // SetMessageLevel(1) and the destructor can put that back.
    signed char savedLevel_ = MessageLevel();
};

TEST_F(CompanionPrograms, StartDetachedFromTheProgramFolderWithTheProductName) {
    LaunchCompanionProgram("Fabrevue");
    LaunchAddOnModule("Vorthane", "Quintaroof");
    const std::string fabrevue = root + "/bin/Fabrevue";
    const std::string vorthane = root + "/bin/Vorthane";
    ASSERT_EQ(Starts().size(), 2U);
    EXPECT_EQ(Starts()[0].program, fabrevue);
    // The first argument is the program's own path, as in argv[0]; the product name follows it.
    EXPECT_EQ(Starts()[0].arguments, (std::vector<std::string>{fabrevue, "Kelvarine"}));
    // An add-on gets both names in a single argument, joined by '|'.
    EXPECT_EQ(Starts()[1].arguments, (std::vector<std::string>{vorthane, "Kelvarine|Quintaroof"}));
    EXPECT_TRUE(platform.BoxTexts().empty());
}

TEST_F(CompanionPrograms, AMissingProgramIsNamedWithItsPath) {
    LaunchCompanionProgram("Stratavane");
    EXPECT_TRUE(Starts().empty());
    EXPECT_EQ(platform.BoxTexts(),
              std::vector<std::string>{"Can't find \"" + root + "/bin/Stratavane\""});
}

TEST_F(CompanionPrograms, TheScriptLibraryStartsWithoutParametersOrIsNotInstalled) {
    LaunchCompanionProgramAlone(kScriptLibraryProgram);
    const std::string library = root + "/bin/Scriptorn";
    EXPECT_TRUE(Starts().empty());
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"Scriptorn is not installed (\"" +
                                                            library + "\" not found)"});
    // The same call succeeds once the file exists, so the lookup is made anew at each start.
    Write("bin/Scriptorn", "#!/bin/sh\n");
    LaunchCompanionProgramAlone(kScriptLibraryProgram);
    ASSERT_EQ(Starts().size(), 1U);
    EXPECT_EQ(Starts()[0].arguments, std::vector<std::string>{library});
}

TEST_F(CompanionPrograms, AnAddOnThatRunsAlreadyIsNotStartedAgain) {
    // The test's own executable is the one program sure to be running here.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    EXPECT_TRUE(IsProgramRunning(self));
    // One letter less must not match: the name is compared whole, not as a prefix.
    EXPECT_FALSE(IsProgramRunning(self.substr(0, self.size() - 1)));
    // With the file in place, the refusal below comes from the running check and not from a
    // missing program.
    Write("bin/" + self, "");
    LaunchAddOnModule(self, "Corvalent");
    EXPECT_TRUE(Starts().empty());
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"The application is already running."});
}

} // namespace

} // namespace kv
