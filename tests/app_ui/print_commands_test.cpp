/*
 * Prints a real board through the menu and the dialogs, then reads the resulting PDF back with the
 * poppler tools. The fixture opens three layer files, gives them board layers and points the
 * program's own printer at a PDF in the test folder. The tests then queue steps, each waiting for
 * its condition before it acts, and ChooseCommand gives an empty string when they all went
 * through. Two tests compare page texts, and the other two end without printing and check that no
 * PDF appeared.
 */
#include "app/document/job_names.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_identity.hpp"
#include "app/ui/commands/print_commands.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/profile_values.hpp"
#include "foundation/files/paths.hpp"
#include "job/settings/cam_settings.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/print/print_options.hpp"
#include "view/ui/print_dialog.hpp"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Runs the program with its arguments as a list, so paths with blanks need no quoting, and waits
// up to 30 seconds. A program that fails to start yields an empty string, not an error, so callers
// must check the text they get.
std::string PopplerOutput(const char* program, const std::vector<QString>& arguments) {
    QProcess process;
    process.start(QString::fromLatin1(program), QStringList(arguments.begin(), arguments.end()));
    process.waitForFinished(30000);
    return process.readAllStandardOutput().toStdString();
}

// kicad-older's F.Cu, B.Cu and Edge.Cuts opened through File > Open and
// given board layers 1, 2 and 5; the program's printer writes a PDF file.
class PrintCommandsTest : public ShellTest {
protected:
    void SetUp() override {
        // Checked before the program starts. pdfinfo stands for the whole of poppler-utils, which
        // also brings the pdftotext that PageTexts runs.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
            GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
        }
        KV_SKIP_WITHOUT_SAMPLES();
        ASSERT_TRUE(Start());
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        // Remembered before the file dialog is used and set again after it, so that opening the
        // files does not leave the process in the sample folder.
        const QString current = QDir::currentPath();
        const QString folder =
            QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older")));
        UserSteps steps;
        AddFileOpenSteps(
            steps, Frame().menuBar()->actions().front()->menu(), folder,
            R"("chibi_2024-F.Cu.gbr" "chibi_2024-B.Cu.gbr" "chibi_2024-Edge.Cuts.gbr")");
        // This step has no action; it just waits until no dialog is left before the layers are
        // examined.
        steps.Then("the files opened", [] { return TopWindow() == nullptr; }, {});
        ASSERT_EQ(steps.Run(), "");
        QDir::setCurrent(current);
        for (int layer = 1; layer <= 255; ++layer) {
            if (!LayerHasData(layer)) {
                continue;
            }
            const std::string& name = LayerDesc(layer).name;
            // Anything that is neither F.Cu nor B.Cu counts as Edge.Cuts. That holds because three
            // files were opened, and the size check after the loop confirms that three layers have
            // data.
            const int boardLayer = name.ends_with("F.Cu.gbr")   ? 1
                                   : name.ends_with("B.Cu.gbr") ? 2
                                                                : 5;
            WritableLayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(boardLayer);
            byBoardLayer_.emplace_back(boardLayer, GetLayerName(layer));
        }
        // Pairs sort by board layer first, giving 1, 2, 5, the order in which the pages are
        // expected.
        std::sort(byBoardLayer_.begin(), byBoardLayer_.end());
        ASSERT_EQ(byBoardLayer_.size(), 3U);
        pdf = root + "/printed.pdf";
        // This is a reference to the printer the print command starts from, so the settings made
        // here carry through to the printed file.
        QPrinter& printer = PrinterDefaults();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setResolution(300);
        // From 0 to 0 means no page range, so the whole document is printed.
        printer.setFromTo(0, 0);
        // Accepting the print dialog stores its choices in the job settings; TearDown puts these
        // back so that one test's choice does not become the next one's default.
        savedOptions_ = view::ReadPrintOptions(CamSettings());
    }
    void TearDown() override { view::WritePrintOptions(CamSettings(), savedOptions_); }

    // File > Print chosen with the mouse; in the print options the keys
    // given, then Enter once the dialog shows what they chose; Enter again in
    // the printer's dialog.
    std::string PrintFromMenu(const std::function<void(QWidget&)>& keys,
                              const std::function<bool(QWidget&)>& chosen) {
        // Returns an empty string on success. The steps refer to the caller's two functions
        // without copying them, so both must live until this call is over.
        return ChooseCommand(kCmdPrintView, [&keys, &chosen](UserSteps& steps) {
            steps
                .Then(
                    "the print options",
                    [] { return dynamic_cast<view::CFilePrintDialog*>(TopWindow()) != nullptr; },
                    [&keys] { keys(*TopWindow()); })
                .Then(
                    "the options chosen", [&chosen] { return chosen(*TopWindow()); },
                    [] { PressKey(*TopWindow(), Qt::Key_Return); })
                .Then(
                    "the printer's dialog",
                    [] {
                        // The printer's dialog is looked up as the active modal widget, and the
                        // Enter that follows goes to that same widget.
                        return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()) !=
                               nullptr;
                    },
                    [] { PressKey(*QApplication::activeModalWidget(), Qt::Key_Return); });
        });
    }

    // Whether the radio button of the group is checked.
    static bool Checked(QWidget& dialog, const char* group, int id) {
        // The groups carry control numbers as object names. A missing group counts as not checked,
        // so the waiting step fails by its name instead of crashing.
        auto* buttons = dialog.findChild<QButtonGroup*>(QString::fromLatin1(group));
        return buttons != nullptr && buttons->checkedId() == id;
    }

    // Splits the text at the form feed that pdftotext puts after each page. "one\ftwo\f" gives
    // "one" from 0 to 3, then "two" from 4 to 7. Whatever follows the last feed is dropped, and
    // empty output gives no pages.
    std::vector<std::string> PageTexts() const {
        const std::string text = PopplerOutput("pdftotext", {QString::fromStdString(pdf), "-"});
        std::vector<std::string> pages;
        std::size_t start = 0;
        for (std::size_t end = text.find('\f'); end != std::string::npos;
             end = text.find('\f', start)) {
            pages.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return pages;
    }

    std::string pdf;
    // Board layer and layer name of the opened files, in ascending order once SetUp is done, so
    // that entry i belongs to printed page i.
    std::vector<std::pair<int, std::string>> byBoardLayer_;

private:
    view::PRINT_OPTIONS savedOptions_;
};

TEST_F(PrintCommandsTest, AllBoardLayersPrintsAPagePerBoardLayerInItsOrder) {
    // Alt+A alone must select button 1 of the group; the second function holds Enter back until
    // that shows.
    ASSERT_EQ(PrintFromMenu([](QWidget& dialog) { PressKey(dialog, Qt::Key_A, Qt::AltModifier); },
                            [](QWidget& dialog) { return Checked(dialog, "1538", 1); }),
              "");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string info = PopplerOutput("pdfinfo", {QString::fromStdString(pdf)});
    const std::size_t pagesAt = info.find("Pages:");
    ASSERT_NE(pagesAt, std::string::npos) << info;
    // "Pages:" has six characters, and stoi skips the blanks between it and the number.
    EXPECT_EQ(std::stoi(info.substr(pagesAt + 6)), 3) << info;
    const std::vector<std::string> pages = PageTexts();
    ASSERT_EQ(pages.size(), 3U);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The header is expected at the start of the page's text, so the layer name there proves
        // the page order as well as the count.
        EXPECT_TRUE(pages[i].starts_with(byBoardLayer_[i].second + " Scale="))
            << pages[i].substr(0, 80);
    }
    EXPECT_EQ(view::ReadPrintOptions(CamSettings()).content, view::kPrintEachBoardLayer);
}

TEST_F(PrintCommandsTest, TheScreenAtFactorOneNamesTheJob) {
    ASSERT_EQ(PrintFromMenu(
                  [](QWidget& dialog) {
                      PressKey(dialog, Qt::Key_E, Qt::AltModifier);
                      PressKey(dialog, Qt::Key_F, Qt::AltModifier);
                      // Clicking puts the focus in the field, and Ctrl+A makes the typed 1 replace
                      // the old factor instead of being added to it.
                      auto* factor = dialog.findChild<QLineEdit*>(QStringLiteral("1543"));
                      Click(*factor, factor->rect().center());
                      PressKey(dialog, Qt::Key_A, Qt::ControlModifier);
                      TypeText(dialog, "1");
                  },
                  [](QWidget& dialog) {
                      return Checked(dialog, "1538", 0) && Checked(dialog, "1541", 1);
                  }),
              "");
    const std::vector<std::string> pages = PageTexts();
    ASSERT_EQ(pages.size(), 1U);
    // The header names the job by its file name without the folder, and the typed factor 1 is
    // printed with two decimals.
    const std::string job(GetFileNamePart(GetJobPathName(false)));
    EXPECT_TRUE(pages[0].starts_with(job + " (Current screen) Scale=1.00"))
        << pages[0].substr(0, 80);
}

TEST_F(PrintCommandsTest, TheChosenHeaderFontIsKeptInTheProfile) {
    const std::string failed = ChooseCommand(kCmdPrintView, [](UserSteps& steps) {
        steps
            .Then(
                "the print options",
                [] { return dynamic_cast<view::CFilePrintDialog*>(TopWindow()) != nullptr; },
                [] {
                    auto* font = TopWindow()->findChild<QPushButton*>(QStringLiteral("1227"));
                    Click(*font, font->rect().center());
                })
            .Then(
                "the font dialog",
                [] {
                    return qobject_cast<QFontDialog*>(QApplication::activeModalWidget()) != nullptr;
                },
                [] { PressKey(*QApplication::activeModalWidget(), Qt::Key_Return); })
            .Then(
                "the print options again, the font dialog gone",
                [] {
                    // Both conditions are needed: the print dialog must be active again and must
                    // no longer hold a font dialog as a child. Otherwise Enter could arrive while
                    // the font dialog is still closing.
                    QWidget* dialog = QApplication::activeModalWidget();
                    return dynamic_cast<view::CFilePrintDialog*>(dialog) != nullptr &&
                           dialog->findChild<QFontDialog*>() == nullptr;
                },
                [] { PressKey(*QApplication::activeModalWidget(), Qt::Key_Return); })
            .Then(
                "the printer's dialog",
                [] {
                    // Escape cancels the printing itself. The font must be kept all the same, and
                    // no PDF may exist afterwards.
                    return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()) !=
                           nullptr;
                },
                [] { PressKey(*QApplication::activeModalWidget(), Qt::Key_Escape); });
    });
    ASSERT_EQ(failed, "");
    // Both start out empty, so the values checked below can only come from the profile, where the
    // dialog has to have written them.
    std::string name;
    std::int32_t size = 0;
    LoadProfileValues(GetRegistryRootPath(RunningAppIdentity()) + "/Settings",
                      PrinterFontProfile(name, size), false);
    EXPECT_FALSE(name.empty());
    EXPECT_GT(size, 0);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintCommandsTest, AFactorOutOfRangeKeepsTheDialogOpen) {
    // Set inside the last step but checked after the command has ended, when the dialog itself is
    // gone.
    bool stayedOpen = false;
    const std::string failed = ChooseCommand(kCmdPrintView, [&](UserSteps& steps) {
        steps
            .Then(
                "the print options",
                [] { return dynamic_cast<view::CFilePrintDialog*>(TopWindow()) != nullptr; },
                [] {
                    QWidget& dialog = *TopWindow();
                    auto* factor = dialog.findChild<QLineEdit*>(QStringLiteral("1543"));
                    Click(*factor, factor->rect().center());
                    PressKey(dialog, Qt::Key_A, Qt::ControlModifier);
                    // A factor of 20000 is beyond the accepted range, so Enter must bring up a
                    // message box instead of the printer's dialog.
                    TypeText(dialog, "20000");
                    PressKey(dialog, Qt::Key_Return);
                })
            .Then(
                "refused", [this] { return !boxes.empty(); },
                [&stayedOpen] {
                    auto* dialog = dynamic_cast<view::CFilePrintDialog*>(TopWindow());
                    stayedOpen = dialog != nullptr;
                    if (dialog != nullptr) {
                        // The refused dialog is still running, so it must be closed here for the
                        // command to finish.
                        dialog->reject();
                    }
                });
    });
    ASSERT_EQ(failed, "");
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

} // namespace

} // namespace kv
