// The DFM menu in the real main window, driven by keys and mouse clicks sent
// through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/document/report_engines.hpp"
#include "app/menus/command_ids.hpp"
#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/run/dfm_runner.hpp"
#include "checks/ui/dfm_commands.hpp"
#include "foundation/reporting/messages.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <QFileDialog>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

// Drives the DFM commands of the main window as a user would and checks what each leaves in the
// settings, on disk and in the message boxes. The fixture starts the shell, and a test picks a
// command with ChooseCommand, where AnswerFile handles the file dialog that opens. One test takes
// a rule value through a saved file and back, the other makes a violation by hand and exports it.
// Both share the current job and the CAM settings, so results are cleared when the fixture goes.
class DfmMenuTest : public ShellTest {
protected:
    DfmMenuTest() {
        // The static's initializer runs once per process, however many tests build the fixture, so
        // the commands are installed a single time and before the first Start().
        static const bool installed = (InstallDfmCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        // EXPECT is used because gtest's fatal assertions cannot stand in a constructor. The
        // window must be exposed before keys and clicks are sent to it.
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }
    ~DfmMenuTest() override {
        // The other test expects the result commands disabled before its run, so markers and
        // categories must not outlive the test that made them.
        ClearMarkerList(Markers());
        DfmViolationsByCategory(CurrentJob()).categories.clear();
    }

    // The path typed over the file dialog's name, then Enter.
    static void AnswerFile(UserSteps& steps, const std::string& path) {
        // The step is ready once the focus lies inside the dialog; keys sent earlier could miss
        // the name field.
        steps.Then(
            "the file dialog",
            [] {
                auto* window = dynamic_cast<QFileDialog*>(TopWindow());
                QWidget* focus = QApplication::focusWidget();
                return window != nullptr && focus != nullptr && window->isAncestorOf(focus);
            },
            [path] {
                auto* window = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (window == nullptr) {
                    return;
                }
                PressKey(*window, Qt::Key_A, Qt::ControlModifier);
                PressKey(*window, Qt::Key_Delete);
                TypeText(*window, path);
                PressKey(*window, Qt::Key_Return);
            });
    }
};

TEST_F(DfmMenuTest, ParametersGoToTheTypedFileAndComeBack) {
    const std::string path = root + "/rules.txt";
    CamSettings().Set(settings::kOpenAcidTrap, 123400);
    EXPECT_EQ(
        ChooseCommand(kCmdDfmSaveParameters, [&](UserSteps& steps) { AnswerFile(steps, path); }),
        "");
    ASSERT_TRUE(std::filesystem::exists(path));
    // A value other than the saved one, so that reading 123400 afterwards proves it came from the
    // file.
    CamSettings().Set(settings::kOpenAcidTrap, 5);
    EXPECT_EQ(
        ChooseCommand(kCmdDfmRestoreParameters, [&](UserSteps& steps) { AnswerFile(steps, path); }),
        "");
    EXPECT_EQ(CamSettings().Get(settings::kOpenAcidTrap), 123400);
    EXPECT_EQ(boxes, (std::vector<std::string>{"DFM parameters saved to \"" + path + "\"",
                                               "DFM parameters restored from \"" + path + "\""}));
}

TEST_F(DfmMenuTest, ResultsAndTheXmlReportWaitForARun) {
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(Frame().Commands().Find(kCmdDfmDisplayResults)->isEnabled());
    EXPECT_FALSE(Frame().Commands().Find(kCmdSaveDfmXmlReport)->isEnabled());

    const std::string pads = root + "/pads.gbr";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the import reads it.
    std::ofstream(pads) << "%FSLAX25Y25*%\n%MOIN*%\n%ADD11C,0.0500*%\nD11*\n"
                           "X10000Y10000D03*\nM02*\n";
    SetCurrentLayer(1);
    ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = pads}, false));
    SET_OF_SMALL_INTS layers;
    layers.Set(1, true);
    {
        DFM_RUN run(CurrentJob(), DFM_RULES{}, layers);
        SetMessageLevel(0);
        // One made-up check adds a single drill violation, so the report must hold a <Drill>
        // element whatever the imported pad is like.
        RunDFMChecks(run, {"Violations", "Value",
                           [](DFM_RUN& r) {
                               r.AddViolation(kDfmDrill, {0, 0}, {5000, 0}, nullptr, "x");
                           },
                           false});
        SetMessageLevel(1);
    }
    // The commands do not follow the run by themselves here; their state is worked out again
    // before it is read.
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(Frame().Commands().Find(kCmdDfmDisplayResults)->isEnabled());
    const std::string report = root + "/dfm.xml";
    EXPECT_EQ(
        ChooseCommand(kCmdSaveDfmXmlReport, [&](UserSteps& steps) { AnswerFile(steps, report); }),
        "");
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<Drill>"), std::string::npos) << text.str();
    // The exact list also shows that the run itself, made at message level 0, put up no box.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Saved to \"" + report + "\""}));
}

} // namespace

} // namespace kv
