// File ▸ CAM Parameters in the real main window: the file chosen in the
// dialog by keys, written, and read back over a changed option.
#include "app/menus/command_ids.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace kv {

namespace {

// The real main window, with a helper that picks a command from its menus and answers the file
// dialog the command opens.
class CamParametersCommandsTest : public ShellTest {
protected:
    // EXPECT is used because the ASSERT macros return from the function, which a constructor
    // doesn't allow. The window must be exposed before the menus can be worked with the mouse.
    CamParametersCommandsTest() {
        EXPECT_TRUE(Start());
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }

    // The command chosen with the mouse, then the path typed into its file
    // dialog and entered.
    std::string ChooseFile(int id, const QString& path) {
        UserSteps steps;
        AddMenuChoiceSteps(steps, *Frame().menuBar(),
                           MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(id)));
        steps
            .Then(
                "the path and Enter", [] { return ShownFileDialog() != nullptr; },
                [path] {
                    Type(path);
                    PressKey(Qt::Key_Return);
                })
            .Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
        // The last step waits until no dialog is left, so the caller can look at the file and the
        // status pane right away.
        return steps.Run();
    }
};

// Read in binary mode so that "\r\n" reaches the test unconverted. A file that can't be opened
// gives an empty text, which then fails the searches.
std::string CamParametersFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value goes 1234, saved, 99, restored, 1234.
TEST_F(CamParametersCommandsTest, SavedToAFileAndRestoredFromItGivesAChangedOptionBack) {
    const std::string path = root + "/params/cam.txt";
    std::filesystem::create_directories(root + "/params");
    CamSettings().Set(settings::kSnapTolerance, 1234);

    ASSERT_EQ(ChooseFile(kCmdSaveCamParameters, QString::fromStdString(path)), "");
    const std::string text = CamParametersFileText(path);
    EXPECT_NE(text.find("\"tolerance\""), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    EXPECT_EQ(Pane(1), "Parameters saved to " + path);

    // Without a different value in between, a restore that did nothing would pass.
    CamSettings().Set(settings::kSnapTolerance, 99);
    ASSERT_EQ(ChooseFile(kCmdRestoreCamParameters, QString::fromStdString(path)), "");
    EXPECT_EQ(CamSettings().Get(settings::kSnapTolerance), 1234);
    EXPECT_EQ(Pane(1), "Parameters restored from " + path);
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

} // namespace

} // namespace kv
