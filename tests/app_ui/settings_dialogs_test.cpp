#include "app/app_folders.hpp"
#include "app/program_objects.hpp"
#include "app/ui/app_commands.hpp"
#include "app/ui/dialog_services.hpp"
#include "app/ui/folder_picker.hpp"
#include "app/ui/units_resolution_dialog.hpp"
#include "board/undo.hpp"
#include "dialog_driver.hpp"
#include "job/cam_settings.hpp"
#include "job/settings_fields.hpp"
#include "shell_fixture.hpp"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <filesystem>

namespace kv {

namespace {

class UndoMemoryDialogTest : public DialogTest {
protected:
    ~UndoMemoryDialogTest() override {
        SetUndoMemoryLimit(kMaxUndoMemory);
        SetUndoPromptOnLimit(false);
    }
};

TEST_F(UndoMemoryDialogTest, RefusesALimitOutOfRangeAndSetsItInBytes) {
    WhenShown<CUndoMemoryDlg>([this](CUndoMemoryDlg& dialog) {
        EXPECT_EQ(dialog.findChild<QLabel*>("note")->text(), "For no undo, set \"Limit\" to 0.");
        for (const char* refused : {"1000001", "-1", "lots"}) {
            SetEdit(dialog, "limit", refused);
            dialog.accept();
            EXPECT_TRUE(dialog.isVisible()) << refused;
        }
        EXPECT_EQ(LastBox(), "lots is not a valid value");
        EXPECT_EQ(platform.boxes.shown.front().text,
                  "1000001 is not a valid value.\nEnter a value between 0 and 1000000");
        SetEdit(dialog, "limit", "900000");
        dialog.accept();
    });
    EXPECT_TRUE(ShowUndoMemoryDialog(false, nullptr));
    EXPECT_EQ(GetUndoMemoryLimit(), 838860800U);
    EXPECT_EQ(CamSettings().Get(settings::kUndoMemoryLimit), 838860800U);
}

TEST_F(UndoMemoryDialogTest, AnswersTheUndoCodesQuestionInExceededMode) {
    AppDialogServices services;
    WhenShown<CUndoMemoryDlg>([](CUndoMemoryDlg& dialog) {
        EXPECT_EQ(dialog.findChild<QLabel*>("note")->text().toStdString(), kUndoLimitExceededText);
        EXPECT_NE(dialog.findChild<QLabel*>("icon"), nullptr);
        SetEdit(dialog, "limit", "2");
        dialog.accept();
    });
    EXPECT_EQ(BoardSettingsService().AskUndoMemoryLimit(1, 5), 2U);
    WhenShown<CUndoMemoryDlg>([](CUndoMemoryDlg& dialog) { dialog.reject(); });
    EXPECT_EQ(BoardSettingsService().AskUndoMemoryLimit(1, 5), std::nullopt);
    EXPECT_EQ(GetUndoMemoryLimit(), 2048U);
}

TEST_F(UndoMemoryDialogTest, UnitsDialogKeepsTheChosenUnitsAndResolution) {
    WhenShown<CUnitsAndResolutionDialog>([](CUnitsAndResolutionDialog& dialog) {
        auto* units = dialog.findChild<QComboBox*>("units");
        EXPECT_EQ(units->count(), 5);
        EXPECT_EQ(units->currentText(), "mm");
        units->setCurrentIndex(4);
        dialog.accept();
    });
    CUnitsAndResolutionDialog dialog(3, nullptr);
    const int resolution = dialog.ResolutionIndex();
    dialog.exec();
    EXPECT_EQ(dialog.UnitsIndex(), 4);
    EXPECT_EQ(dialog.ResolutionIndex(), resolution);
}

class AppCommandsTest : public ShellTest {
protected:
    AppCommandsTest() { EXPECT_TRUE(Start()); }
    bool Checked(int id) { return Frame().Commands().Find(id)->isChecked(); }
};

TEST_F(AppCommandsTest, SettingsCommandsToggleAndAsk) {
    EXPECT_TRUE(Frame().Commands().Run(kCmdRestoreFactoryDefaults));
    EXPECT_EQ(Program()->application.exitActions, 3U);
    EXPECT_NE(StatusText().find("Defaults will be restored after you restart"), std::string::npos);

    const bool dropped = CamSettings().Get(settings::kDropLayerFolder) != 0;
    EXPECT_EQ(Checked(kCmdDropLayerPath), dropped);
    EXPECT_TRUE(Frame().Commands().Run(kCmdDropLayerPath));
    EXPECT_EQ(Checked(kCmdDropLayerPath), !dropped);

    EXPECT_TRUE(Frame().Commands().Run(kCmdStartupLastUsed));
    EXPECT_TRUE(Checked(kCmdStartupLastUsed));
    EXPECT_FALSE(Checked(kCmdStartupBySystem));
    EXPECT_TRUE(Frame().Commands().Run(kCmdDeveloperTest));
    EXPECT_TRUE(Frame().Commands().Run(kCmdDeveloperNothing));
}

TEST_F(AppCommandsTest, ChosenStartupDirectoryBecomesCurrent) {
    const QString before = QDir::currentPath();
    const std::string chosen = root + "/start";
    std::filesystem::create_directories(chosen);
    boxWatch.stop();
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        if (auto* dialog = dynamic_cast<CSelectFolderDialog*>(QApplication::activeModalWidget())) {
            EXPECT_EQ(dialog->windowTitle().toStdString(),
                      "Current startup directory: " + Program()->startupDirectory);
            dialog->findChild<QLineEdit*>("folderEdit")->setText(QString::fromStdString(chosen));
            dialog->accept();
        }
    });
    picker.start(0);
    EXPECT_TRUE(Frame().Commands().Run(kCmdStartupChosen));
    EXPECT_TRUE(Checked(kCmdStartupChosen));
    EXPECT_EQ(Program()->startupDirectory, chosen + "/");
    EXPECT_EQ(QDir::currentPath().toStdString(), chosen);
    QDir::setCurrent(before);
}

} // namespace

} // namespace kv
