#include "../board/board_dump.hpp"
#include "app/document/open_document.hpp"
#include "app/document/selection_commands.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/dialogs/picker_dialogs.hpp"
#include "app/ui/dialogs/undo_memory_dialog.hpp"
#include "board/edit/undo.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "job/settings/settings_file.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QLabel>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kv {
namespace {

constexpr int kPads = 200;

// The program started with a settings file of a 2 KB undo limit and the
// prompt as given (none: the factory setting), over a board of 200 pads,
// whose delete needs more; the test answers the undo limit's question.
class UndoLimitPromptTest : public ShellTest {
protected:
    UndoLimitPromptTest()
        : savedLimit_(CamSettings().Get(settings::kUndoMemoryLimit)),
          savedOptions_(CamSettings().Get(settings::kUndoOptions)) {
        keepUndoLimit = false;
    }
    // The settings record too: a later test that applies it (a units
    // switch does) must not get the 2 KB limit back.
    ~UndoLimitPromptTest() override {
        CamSettings().Set(settings::kUndoMemoryLimit, savedLimit_);
        CamSettings().Set(settings::kUndoOptions, savedOptions_);
        SetUndoMemoryLimit(kMaxUndoMemory);
        SetUndoPromptOnLimit(false);
    }

    void StartOverPads(std::optional<bool> prompt) {
        const std::string folder = root + "/cfg";
        std::filesystem::create_directories(folder);
        CAM_SETTINGS record;
        record.Set(settings::kUndoMemoryLimit, std::uint32_t{2048});
        if (prompt) {
            record.Set(settings::kUndoOptions, static_cast<std::uint8_t>(*prompt ? 1 : 0));
        }
        ASSERT_TRUE(WriteSettingsFile(folder + "/kelvarine.cfg", record));
        ASSERT_TRUE(Start({"--cfg", folder}));

        const std::string path = root + "/pads.gbr";
        std::ofstream gerber(path);
        gerber << "%FSLAX25Y25*%\n%MOIN*%\n%ADD11C,0.0500*%\nD11*\n";
        for (int i = 0; i < kPads; ++i) {
            gerber << "X" << (i % 20) * 10000 << "Y" << (i / 20) * 10000 << "D03*\n";
        }
        gerber << "M02*\n";
        gerber.close();
        ASSERT_TRUE(OpenDocumentFile(path));
        SelectionCommandValues().confirmDelete = true;
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        loaded = DumpBoard();
        ASSERT_EQ(loaded.size(), static_cast<std::size_t>(kPads));
    }

    // Ctrl+A selects everything; Edit > Delete, and Enter says Yes to its
    // question; then `prompt` where the undo limit's question shows.
    std::string SelectAllAndDelete(const std::function<void(UserSteps&)>& prompt = {}) {
        QTest::keyClick(Frame().windowHandle(), Qt::Key_A, Qt::ControlModifier);
        RunQueuedEvents();
        return ChooseCommand(kCmdDeleteSelection, [&prompt](UserSteps& steps) {
            steps.Then(
                "the question",
                [] { return dynamic_cast<CDontAskAgainDlg*>(TopWindow()) != nullptr; },
                [] { PressKey(Qt::Key_Return); });
            if (prompt) {
                prompt(steps);
            }
        });
    }

    static bool PromptShown() {
        auto* dialog = dynamic_cast<CUndoMemoryDlg*>(TopWindow());
        return dialog != nullptr && dialog->findChild<QLabel*>("note")->text() ==
                                        QString::fromUtf8(kUndoLimitExceededText);
    }

    std::vector<std::string> loaded;

private:
    std::uint32_t savedLimit_;
    std::uint8_t savedOptions_;
};

// With the factory prompt the delete asks first. Esc leaves the board as it
// was and says so; a limit typed large enough deletes, and Ctrl+Z brings the
// pads back.
TEST_F(UndoLimitPromptTest, ADeletePastTheLimitAsksAndEscLeavesTheBoard) {
    StartOverPads(std::nullopt);
    ASSERT_TRUE(UndoPromptOnLimit());
    EXPECT_EQ(SelectAllAndDelete([](UserSteps& steps) {
                  steps.Then("the undo limit's question", PromptShown,
                             [] { PressKey(Qt::Key_Escape); });
              }),
              "");
    EXPECT_EQ(DumpBoard(), loaded);
    EXPECT_EQ(Pane(1), "Aborted: over the undo memory limit, nothing was changed");

    EXPECT_EQ(SelectAllAndDelete([](UserSteps& steps) {
                  steps.Then("the undo limit's question", PromptShown, [] {
                      PressKey(Qt::Key_A, Qt::ControlModifier);
                      Type(QStringLiteral("1000"));
                      PressKey(Qt::Key_Return);
                  });
              }),
              "");
    EXPECT_EQ(Pane(1), std::to_string(kPads) + " elements deleted");
    EXPECT_TRUE(DumpBoard().empty());
    PressUndo();
    EXPECT_EQ(DumpBoard(), loaded);
}

// A settings file that switches the prompt off keeps it off, also in the
// file the exit writes: the delete asks nothing, and the status says that
// it cannot be undone.
TEST_F(UndoLimitPromptTest, ASettingsFileWithThePromptOffKeepsItOff) {
    StartOverPads(false);
    EXPECT_FALSE(UndoPromptOnLimit());
    EXPECT_EQ(SelectAllAndDelete(), "");
    EXPECT_TRUE(DumpBoard().empty());
    EXPECT_EQ(Pane(1), std::to_string(kPads) +
                           " elements deleted. Cannot be undone: over the undo memory limit");
    EXPECT_FALSE(HasUndo());
    Exit();
    CAM_SETTINGS saved;
    ASSERT_TRUE(ReadSettingsFile(root + "/cfg/kelvarine.cfg", saved));
    EXPECT_EQ(saved.Get(settings::kUndoOptions), 0);
}

} // namespace
} // namespace kv
