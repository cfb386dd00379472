// The splash window over the starting main window, and the About box with
// its component list, driven through the window system.
#include "app/bridge/file_creation_time.hpp"
#include "app/frame/frame_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_identity.hpp"
#include "app/shell/maker_contact.hpp"
#include "app/ui/dialogs/about_dialog.hpp"
#include "app/ui/frame/splash_window.hpp"
#include "foundation/files/program_folders.hpp"
#include "macro/macro_recorder.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigation/view_state.hpp"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QtGlobal>
#include <boost/version.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <zipconf.h>

namespace kv {

namespace {

// Searches the top-level windows afresh on each call instead of keeping a pointer, so it can be
// asked again after the splash has gone. Null means that no splash is visible.
CSplashWnd* ShownSplash() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* splash = qobject_cast<CSplashWnd*>(widget);
        if (splash != nullptr && splash->isVisible()) {
            return splash;
        }
    }
    return nullptr;
}

class SplashTest : public ShellTest {
protected:
    // Runs before the test body and so before Start, which is when the option decides whether a
    // splash appears.
    SplashTest() { FrameOptions().splashScreen = true; }
    // One test switches the option off, and the options are shared by the process, so it is put
    // back on for the tests that follow.
    ~SplashTest() override { FrameOptions().splashScreen = true; }

    // The main window active, the splash still up.
    void StartActive() {
        ASSERT_TRUE(Start());
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([this] { return Frame().isActiveWindow(); }));
        ASSERT_NE(ShownSplash(), nullptr);
    }
    // A Shift+Ctrl click in the middle of the view, which zooms in.
    void ZoomClick() {
        QWidget* viewport = Frame().View().viewport();
        // Sent to the main window's handle and not to the viewport widget, so that the splash can
        // take the click before the view does. The position therefore has to be mapped from the
        // viewport to the frame.
        QTest::mouseClick(Frame().windowHandle(), Qt::LeftButton,
                          Qt::ShiftModifier | Qt::ControlModifier,
                          viewport->mapTo(&Frame(), viewport->rect().center()));
        RunQueuedEvents();
    }
};

TEST_F(SplashTest, ShowsAtStartUntilItsTimeIsUp) {
    QElapsedTimer clock;
    // Runs from before the start, so the time measured includes the start itself.
    clock.start();
    ASSERT_TRUE(Start());
    const CSplashWnd* splash = ShownSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(Frame().frameGeometry().contains(splash->geometry().center()));
    EXPECT_TRUE(RunEventsUntil([] { return ShownSplash() == nullptr; }, 10'000));
    // A coarse timer may fire up to 5% early.
    EXPECT_GE(clock.elapsed(), kSplashMilliseconds * 95 / 100);
}

TEST_F(SplashTest, AClickHidesItWithoutReachingTheView) {
    StartActive();
    const double zoom = view::TheView().zoom;
    ZoomClick();
    EXPECT_EQ(ShownSplash(), nullptr);
    EXPECT_DOUBLE_EQ(view::TheView().zoom, zoom);
    // The same click again with the splash gone. That it zooms now shows that the first one was
    // held back and not merely without effect.
    ZoomClick();
    EXPECT_NE(view::TheView().zoom, zoom);
}

// A key hides it too; with Setup ▸ Preferences ▸ Splash Screen off the next
// start shows none.
TEST_F(SplashTest, AKeyHidesItAndTheOptionSwitchesItOff) {
    StartActive();
    PressKey(Frame(), Qt::Key_Escape);
    EXPECT_EQ(ShownSplash(), nullptr);
    Choose(kCmdSplashScreen);
    EXPECT_FALSE(FrameOptions().splashScreen);
    // The option is tested across a restart, since the splash belongs to the start of the program.
    Exit();
    ASSERT_TRUE(Start());
    RunQueuedEvents();
    EXPECT_EQ(ShownSplash(), nullptr);
}

// For "Qt" and "1.2.3" this gives "Qt.......Version: 1.2.3" and a line end. The line end keeps
// 1.2.3 from matching a listed 1.2.30.
std::string BuildVersionLine(const std::string& name, const std::string& version) {
    return name + ".......Version: " + version + "\n";
}

class AboutTest : public ShellTest {
protected:
    // The recorder is shared by the process, so text recorded here would otherwise reach later
    // tests.
    ~AboutTest() override { TheMacroRecorder().Reset(); }
};

TEST_F(AboutTest, AboutShowsTheProductAndMoreListsTheLibraries) {
    ASSERT_TRUE(Start());
    // Empties the recorder before recording is switched on, so that its text holds the About
    // command alone.
    TheMacroRecorder().Reset();
    Choose(kCmdMacroRecord);
    std::string head;
    bool onTop = false;
    EXPECT_EQ(
        ChooseCommand(
            kCmdAppAbout,
            [&](UserSteps& steps) {
                // The steps run while the command is still showing its boxes: a step waits until
                // its condition holds, then acts. The second condition needs both a reported list
                // and the About box back on top, so Return closes the right window.
                steps
                    .Then(
                        "the About box", [] { return dynamic_cast<CAboutDlg*>(TopWindow()); },
                        [&] {
                            QWidget* about = TopWindow();
                            // The text and the window flag are copied out while the box is open,
                            // as they are compared only after it has closed.
                            head = about->findChild<QLabel*>("head")->text().toStdString();
                            onTop = about->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                            for (auto* button : about->findChildren<QPushButton*>()) {
                                if (button->text() == "&More...") {
                                    ClickOn(*button);
                                }
                            }
                        })
                    .Then(
                        "OK after the list",
                        [this] { return !boxes.empty() && dynamic_cast<CAboutDlg*>(TopWindow()); },
                        [] { PressKey(Qt::Key_Return); });
            }),
        "");
    const std::string version = FormatVersion(RunningAppIdentity().version);
    // Keeps the text up to and including its last line end, so the product and version lines are
    // checked literally; the next check compares the whole text.
    EXPECT_EQ(head.substr(0, head.rfind('\n') + 1), "Kelvarine\nVersion " + version + "\n");
    EXPECT_EQ(head, AboutHeadText("Kelvarine", version));
    EXPECT_TRUE(onTop);
    EXPECT_EQ(TheMacroRecorder().text, "\tCAM.About\r\n");

    // Asserted, because the first entry is read right after it.
    ASSERT_EQ(boxes.size(), 1U);
    const std::string& list = boxes[0];
    const std::string program = GetModuleFilePath();
    // A search backwards from position 0 can only match at the very start, so a result of 0 means
    // that the list begins with this text.
    EXPECT_EQ(
        list.rfind(program + "\n" + bridge::GetFileCreationTime(program) + "\nComponents:\n", 0),
        0U)
        << list;
    // Boost packs its version into one number: 108300 gives 108300 / 100000 = 1, 1083 % 1000 = 83
    // and 108300 % 100 = 0, so "1.83.0".
    for (const std::string& line :
         {BuildVersionLine("Qt", QT_VERSION_STR),
          BuildVersionLine("Boost", std::to_string(BOOST_VERSION / 100000) + "." +
                                        std::to_string(BOOST_VERSION / 100 % 1000) + "." +
                                        std::to_string(BOOST_VERSION % 100)),
          BuildVersionLine("libzip", LIBZIP_VERSION),
          BuildVersionLine("nlohmann_json", std::to_string(NLOHMANN_JSON_VERSION_MAJOR) + "." +
                                                std::to_string(NLOHMANN_JSON_VERSION_MINOR) + "." +
                                                std::to_string(NLOHMANN_JSON_VERSION_PATCH))}) {
        EXPECT_NE(list.find(line), std::string::npos) << line << list;
    }
}

} // namespace

} // namespace kv
