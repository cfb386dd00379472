/*
 * Works the settings dialogs and commands as a user would, then checks what they leave in the
 * program's settings. The dialog tests give WhenShown a handler before the blocking call that
 * opens the dialog, so the handler acts while it is up and the checks after the call see the
 * result. The command tests start the shell and choose items from its menus. Undo limit, save
 * options, file services and current folder are shared by the process, so they are put back
 * afterwards.
 */
#include "app/menus/command_ids.hpp"
#include "app/shell/app_folders.hpp"
#include "app/shell/program_objects.hpp"
#include "app/ui/commands/app_commands.hpp"
#include "app/ui/dialogs/dialog_services.hpp"
#include "app/ui/dialogs/folder_picker.hpp"
#include "app/ui/dialogs/save_preferences_dialog.hpp"
#include "app/ui/dialogs/units_resolution_dialog.hpp"
#include "board/edit/undo.hpp"
#include "dialog_driver.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "recorded_statements.hpp"
#include "shell_fixture.hpp"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

namespace kv {

namespace {

class UndoMemoryDialogTest : public DialogTest {
protected:
    ~UndoMemoryDialogTest() override {
        // Done in the destructor so that it happens after a failed test too; a limit of 2048 bytes
        // would otherwise reach the next test.
        SetUndoMemoryLimit(kMaxUndoMemory);
        SetUndoPromptOnLimit(false);
    }
};

TEST_F(UndoMemoryDialogTest, RefusesALimitOutOfRangeAndSetsItInBytes) {
    WhenShown<CUndoMemoryDlg>([this](CUndoMemoryDlg& dialog) {
        EXPECT_EQ(dialog.findChild<QLabel*>("note")->text(), "For no undo, set \"Limit\" to 0.");
        // None of these entries may close the dialog. The first box, for 1000001, names the range
        // 0 to 1000000; the last, for text that is no number, does not.
        for (const char* refused : {"1000001", "-1", "lots"}) {
            SetEdit(dialog, "limit", refused);
            dialog.accept();
            EXPECT_TRUE(dialog.isVisible()) << refused;
        }
        EXPECT_EQ(LastBox(), "lots is not a valid value");
        EXPECT_EQ(platform.boxes.shown.front().text,
                  "1000001 is not a valid value.\nEnter a value between 0 and 1000000");
        // The entry counts units of 1024 bytes. 900000 passes the range check, but 900000 * 1024 =
        // 921600000 is above the cap, so the live limit and the stored setting both hold
        // 838860800, which is 819200 * 1024.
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
    // The answer comes back in the dialog's unit, 2, while the live limit below is in bytes, 2 *
    // 1024 = 2048. Cancelling gives nullopt and leaves that limit alone.
    EXPECT_EQ(BoardSettingsService().AskUndoMemoryLimit(1, 5), 2U);
    WhenShown<CUndoMemoryDlg>([](CUndoMemoryDlg& dialog) { dialog.reject(); });
    EXPECT_EQ(BoardSettingsService().AskUndoMemoryLimit(1, 5), std::nullopt);
    EXPECT_EQ(GetUndoMemoryLimit(), 2048U);

    // Below message level 1 nobody is asked: the limit stays.
    bool shown = false;
    // Armed although no dialog is expected: if one opened, the handler would set the flag and
    // cancel, and the call would give nullopt instead of 2 rather than hang.
    WhenShown<CUndoMemoryDlg>([&shown](CUndoMemoryDlg& dialog) {
        shown = true;
        dialog.reject();
    });
    SetMessageLevel(0);
    EXPECT_EQ(BoardSettingsService().AskUndoMemoryLimit(2, 5), 2U);
    EXPECT_FALSE(shown);
}

TEST_F(UndoMemoryDialogTest, UnitsDialogKeepsTheChosenUnitsAndResolution) {
    WhenShown<CUnitsAndResolutionDialog>([](CUnitsAndResolutionDialog& dialog) {
        auto* units = dialog.findChild<QComboBox*>("units");
        EXPECT_EQ(units->count(), 5);
        EXPECT_EQ(units->currentText(), "mm");
        units->setCurrentIndex(4);
        dialog.accept();
    });
    // A local object, so the chosen indexes can still be read after exec() returns. The resolution
    // is noted first because changing the units must not move it.
    CUnitsAndResolutionDialog dialog(3, nullptr);
    const int resolution = dialog.ResolutionIndex();
    dialog.exec();
    EXPECT_EQ(dialog.UnitsIndex(), 4);
    EXPECT_EQ(dialog.ResolutionIndex(), resolution);
}

class SavePreferencesTest : public DialogTest {
protected:
    // The recorder is a member, so it exists before this body hands out its address, and the
    // destructor body withdraws the address before the member is destroyed.
    SavePreferencesTest() { SetFileServices(&recorder); }
    ~SavePreferencesTest() override {
        SetFileServices(nullptr);
        JobSaveOptions() = {};
    }

    RecordedMacroStatements recorder;
};

TEST_F(SavePreferencesTest, OkKeepsTheChosenVersionAndModeAndRecordsThem) {
    WhenShown<CSavePreferencesDlg>([this](CSavePreferencesDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Save Jobfile Preferences");
        auto* version = dialog.findChild<QComboBox*>("version");
        EXPECT_EQ(version->count(), 13);
        EXPECT_EQ(version->itemText(0), "2");
        EXPECT_EQ(version->currentText(), "14");
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("blocked")->isChecked());
        dialog.findChild<QPushButton*>("info")->click();
        EXPECT_EQ(LastBox(), kJobVersionsInfoText);
        EXPECT_TRUE(dialog.isVisible());
        version->setCurrentText("10");
        dialog.findChild<QRadioButton*>("expanded")->setChecked(true);
        dialog.accept();
    });
    EXPECT_TRUE(ShowSavePreferences(nullptr));
    EXPECT_EQ(JobSaveOptions().version, 10);
    EXPECT_FALSE(JobSaveOptions().keepStepRepeatBlocks);
    EXPECT_EQ(
        recorder.statements,
        (std::vector<RecordedMacroStatements::Statement>{
            {kMacroSetSaveOptions, {std::string("Version=10, Step And Repeat Blocks=False")}}}));

    // The second dialog starts from the options the first one kept. Cancelling drops version 3:
    // the options stay at 10 and no second statement is recorded.
    WhenShown<CSavePreferencesDlg>([](CSavePreferencesDlg& dialog) {
        EXPECT_EQ(dialog.findChild<QComboBox*>("version")->currentText(), "10");
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("expanded")->isChecked());
        dialog.findChild<QComboBox*>("version")->setCurrentText("3");
        dialog.reject();
    });
    EXPECT_FALSE(ShowSavePreferences(nullptr));
    EXPECT_EQ(JobSaveOptions().version, 10);
    EXPECT_EQ(recorder.statements.size(), 1U);
}

class AppCommandsTest : public ShellTest {
protected:
    AppCommandsTest() { EXPECT_TRUE(Start()); }
    bool Checked(int id) { return Frame().Commands().Find(id)->isChecked(); }
};

TEST_F(AppCommandsTest, SettingsCommandsToggleAndAsk) {
    EXPECT_EQ(ChooseCommand(kCmdRestoreFactoryDefaults), "");
    EXPECT_EQ(Program()->application.exitActions, 3U);
    EXPECT_NE(StatusText().find("Defaults will be restored after you restart"), std::string::npos);

    const bool dropped = CamSettings().Get(settings::kDropLayerFolder) != 0;
    EXPECT_EQ(Checked(kCmdDropLayerPath), dropped);
    EXPECT_EQ(ChooseCommand(kCmdDropLayerPath), "");
    EXPECT_EQ(Checked(kCmdDropLayerPath), !dropped);
    EXPECT_EQ(ChooseCommand(kCmdDropLayerPath), "");
    EXPECT_EQ(Checked(kCmdDropLayerPath), dropped);

    EXPECT_EQ(ChooseCommand(kCmdStartupLastUsed), "");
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
    // ChooseCommand does not return while the folder dialog is open, so this zero-interval timer
    // works it from inside the dialog's event loop, in place of the stopped boxWatch. The cast
    // gives null, and the tick does nothing, until that dialog is the active modal widget.
    QObject::connect(&picker, &QTimer::timeout, [&] {
        if (auto* dialog = dynamic_cast<CSelectFolderDialog*>(QApplication::activeModalWidget())) {
            EXPECT_EQ(dialog->windowTitle().toStdString(),
                      "Current startup directory: " + Program()->startupDirectory);
            dialog->findChild<QLineEdit*>("folderEdit")->setText(QString::fromStdString(chosen));
            dialog->accept();
        }
    });
    picker.start(0);
    EXPECT_EQ(ChooseCommand(kCmdStartupChosen), "");
    EXPECT_TRUE(Checked(kCmdStartupChosen));
    // The program keeps the folder with a closing slash, as in root/start/, while Qt reports the
    // current folder without one.
    EXPECT_EQ(Program()->startupDirectory, chosen + "/");
    EXPECT_EQ(QDir::currentPath().toStdString(), chosen);
    QDir::setCurrent(before);
}

} // namespace

} // namespace kv
