#include "app/shell/automation_registration.hpp"
#include "app/shell/life_steps.hpp"
#include "app/shell/program_objects.hpp"
#include "app/shell/run_state.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/settings_file.hpp"
#include "scratch_fixture.hpp"
#include "script/automation/automation_description.hpp"
#include "script/automation/script_server_members.hpp"

#include <cfenv>
#include <filesystem>
#include <sstream>

namespace kv {

namespace {

class LifeSteps : public ScratchTest {
protected:
    LifeSteps() {
        system.UseRegistryIn(root + "/config/store", root + "/machine");
        SetMessageLevel(1);
        std::filesystem::create_directories(configDir);
        seams.shellCommand = [this](LifeContext& run) {
            opened.push_back(run.commandLine.fileArgument);
            return true;
        };
    }
    ~LifeSteps() override {
        PersistSettings(PersistMode::kDelete, {});
        SetRunState(kRunStarting);
        SetMessageLevel(savedLevel_);
    }

    bool Start(std::vector<std::string> arguments) {
        context.arguments = std::move(arguments);
        const std::vector<LifeStep> steps = StartupSteps(seams);
        return RunLifeSteps(steps, context);
    }
    void Exit(unsigned actions) {
        program.application.exitActions = actions;
        const std::vector<LifeStep> steps = ExitSteps({});
        EXPECT_TRUE(RunLifeSteps(steps, context));
    }

    const std::string configDir = root + "/cfgdir";
    ProgramObjects program;
    std::ostringstream out;
    std::ostringstream err;
    LifeContext context{program, {}, {}, {}, out, err};
    StartSeams seams;
    std::vector<std::string> opened;

private:
    signed char savedLevel_ = MessageLevel();
};

TEST_F(LifeSteps, StepsAreNumberedInOrder) {
    const std::vector<LifeStep> start = StartupSteps({});
    ASSERT_EQ(start.size(), 20U);
    for (std::size_t i = 0; i < start.size(); ++i) {
        EXPECT_EQ(start[i].number, static_cast<int>(i) + 1);
        EXPECT_TRUE(start[i].action) << start[i].name;
    }
    EXPECT_EQ(ExitSteps({}).size(), 6U);
}

TEST_F(LifeSteps, ConfigFolderHoldsTheSettingsAndIsNeverOpened) {
    std::fesetround(FE_UPWARD);
    ASSERT_TRUE(Start({"--cfg", configDir, "--run", "x.bas"}));
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(program.productName, "Kelvarine");
    EXPECT_EQ(program.configFolder, configDir);
    EXPECT_TRUE(program.application.runScript);
    EXPECT_EQ(GetRunState(), kRunInitialising);
    EXPECT_EQ(opened, std::vector<std::string>{"x.bas"});
    EXPECT_EQ(SettingsPath(), configDir + "/kelvarine.cfg");
    EXPECT_EQ(platform.StatusText(), "Settings loaded from: " + configDir + "/kelvarine.cfg");

    Exit(0);
    EXPECT_TRUE(std::filesystem::exists(configDir + "/kelvarine.cfg"));
}

TEST_F(LifeSteps, HelpPrintsTheTextAndEndsWithZero) {
    context.exitCode = 7;
    EXPECT_FALSE(Start({"-?"}));
    EXPECT_EQ(out.str(), CommandLineHelpText());
    EXPECT_EQ(context.exitCode, 0);
    EXPECT_TRUE(SettingsPath().empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(LifeSteps, CfgWithoutFolderSaysSoAndStartsNormally) {
    ASSERT_TRUE(Start({"--cfg", "--bogus"}));
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"cfg without folder argument"});
    EXPECT_EQ(err.str(), "Unknown option: --bogus\n");
    EXPECT_TRUE(program.configFolder.empty());
    EXPECT_EQ(SettingsPath(), root + "/config/Tessaralon/Kelvarine/kelvarine.cfg");
    EXPECT_EQ(opened, std::vector<std::string>{""});
}

// A start tells the desktop nothing: only --register writes the service
// file that starts this program for a bus client, the object's description
// and the job-file association, and --unregister removes them. Once
// registered, a start keeps the service file pointing at this program.
TEST_F(LifeSteps, OnlyRegisterWritesTheDesktopFiles) {
    const std::string service = root + "/data/dbus-1/services/Kelvarine.Tool.service";
    const std::string description = root + "/data/dbus-1/interfaces/Kelvarine.IScriptServer.xml";
    const std::string self = root + "/bin/kelvarine";
    ASSERT_TRUE(Start({}));
    for (const char* folder : {"applications", "mime", "icons", "dbus-1"}) {
        EXPECT_FALSE(std::filesystem::exists(root + "/data/" + folder)) << folder;
    }

    EXPECT_FALSE(Start({"--register"}));
    EXPECT_EQ(context.exitCode, 0);
    EXPECT_EQ(Read(service),
              "[D-BUS Service]\nName=Kelvarine.Tool\nExec='" + self + "' --automation\n");
    EXPECT_EQ(Read(description), AutomationObjectDescription(ScriptServerMembers()));
    EXPECT_TRUE(std::filesystem::exists(root + "/data/applications/kelvarine.desktop"));

    Write("data/dbus-1/services/Kelvarine.Tool.service", AutomationServiceFileText("/old/kv"));
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(Read(service), AutomationServiceFileText(self));

    EXPECT_FALSE(Start({"--unregister"}));
    EXPECT_EQ(context.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(service));
    EXPECT_FALSE(std::filesystem::exists(description));
    EXPECT_FALSE(std::filesystem::exists(root + "/data/applications/kelvarine.desktop"));
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(opened, (std::vector<std::string>{"", ""}));

    // A data folder that takes no files.
    std::filesystem::remove_all(root + "/data");
    Write("data", "a file");
    EXPECT_FALSE(Start({"--register"}));
    EXPECT_EQ(context.exitCode, 1);
    EXPECT_EQ(err.str(), "Registration failed\n");
}

// The bus parses the Exec line as a shell would: a path with blanks and
// quotes stays one argument.
TEST_F(LifeSteps, TheServiceFileQuotesTheProgramPath) {
    EXPECT_EQ(AutomationServiceFileText("/opt/my tools/it's/kelvarine"),
              "[D-BUS Service]\nName=Kelvarine.Tool\n"
              "Exec='/opt/my tools/it'\\''s/kelvarine' --automation\n");
}

TEST_F(LifeSteps, FactoryDefaultsWipeKeysAndTheSettingsFile) {
    ASSERT_TRUE(Start({"--cfg", configDir}));
    Exit(0);
    const std::string settings = configDir + "/kelvarine.cfg";
    ASSERT_TRUE(std::filesystem::exists(settings));
    const std::string appKey = "Software/Brisvel/Kelvarine";
    const std::string barKey = appKey + "/" + FormatMajorMinor(context.identity.version);
    for (const std::string& key :
         {appKey + "/Settings", appKey + "/WindowPositions", appKey + "/Persistance/NavigationView",
          barKey, std::string("Software/Tessaralon/Quenbrisk"),
          std::string("Software/Tessaralon/Import Directory"), appKey + "/Kept"}) {
        RegWriteDword(HKEY_CURRENT_USER, key, "v", 1);
    }

    Exit(kExitWipeStoredState | kExitResetBarLayout);
    EXPECT_FALSE(std::filesystem::exists(settings));
    for (const std::string& key :
         {appKey + "/Settings", appKey + "/WindowPositions", appKey + "/Persistance", barKey,
          std::string("Software/Tessaralon/Quenbrisk"),
          std::string("Software/Tessaralon/Import Directory")}) {
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, key)) << key;
    }
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, appKey + "/Kept"));
}

TEST_F(LifeSteps, BarResetAloneKeepsSettings) {
    ASSERT_TRUE(Start({"--cfg", configDir}));
    const std::string appKey = "Software/Brisvel/Kelvarine";
    RegWriteDword(HKEY_CURRENT_USER, appKey + "/Persistance/CustomBar1", "v", 1);
    RegWriteDword(HKEY_CURRENT_USER, appKey + "/Persistance", "x1", 5);
    Exit(kExitResetBarLayout);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, appKey + "/Persistance/CustomBar1"));
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, appKey + "/Persistance", "x1"), 5U);
    EXPECT_TRUE(std::filesystem::exists(configDir + "/kelvarine.cfg"));
}

} // namespace

} // namespace kv
