/*
 * Drives the app's file dialogs as a user would and checks what they return and what they leave
 * behind: the chosen paths, the process's current folder, a remembered folder and the report file
 * name. A WhenShown step is set up before the call that opens the dialog, because that call comes
 * back only after the step has accepted or cancelled it. AllStepsRan afterwards proves that the
 * dialog did appear and its checks ran. The filter conversion is tested on its own, without a
 * dialog.
 */
#include "app/ui/controls/report_name_edit.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "app/ui/dialogs/dialog_services.hpp"
#include "app/ui/dialogs/file_dialog_filters.hpp"
#include "app/ui/dialogs/open_file_dialog.hpp"
#include "dialog_driver.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/files/report_file.hpp"
#include "io/recognise/gerber_sniff.hpp"
#include "sample_skip.hpp"
#include "user_input.hpp"

#include <QDir>
#include <QLineEdit>
#include <algorithm>

namespace kv {

namespace {

// Puts the process's current folder back.
class CurrentFolderRestore {
public:
    // Runs on an early return from a failed assertion too, so later tests in the process don't
    // inherit a changed folder.
    ~CurrentFolderRestore() { QDir::setCurrent(folder_); }

private:
    // Read when the object is constructed, so the object has to be declared before anything that
    // moves the current folder.
    QString folder_ = QDir::currentPath();
};

// Semicolons between patterns become spaces, and a bare extension gets "*." in front while "*.gbr"
// is kept, so "bin;BIN" gives "(*.bin *.BIN)". A title that already shows its patterns is not
// given them twice, and a lone "|" yields no filters.
TEST(FileDialogFiltersTest, FilterTextsBecomeQtNameFilters) {
    const std::pair<std::string, QStringList> cases[] = {
        {TextFilesFilter(), {"Text Files (*.txt)", "All Files (*)"}},
        {BuildFileDialogFilter(kAllFilesFirst, {{"Jobs", "bin;BIN"}, {"Gerber", "*.gbr"}}),
         {"All Files (*)", "Jobs (*.bin *.BIN)", "Gerber (*.gbr)"}},
        {JoinFilterEntries({"Report Files (*.txt;*.rep)|*.txt;*.rep"}),
         {"Report Files (*.txt *.rep)"}},
        {"|", {}},
    };
    for (const auto& [filter, expected] : cases) {
        EXPECT_EQ(ToQtNameFilters(filter), expected) << filter;
    }
}

class FileDialogsTest : public DialogTest {};

TEST_F(FileDialogsTest, FileOpenReturnsTheChosenGerberFilesAndMovesToTheirFolder) {
    KV_SKIP_WITHOUT_SAMPLES();
    const CurrentFolderRestore restore;
    const QString folder = QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older")));
    WhenShown<CCustomFileDialog>([&](CCustomFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Open");
        // It starts on every file, since files open by their content; the
        // Gerber files are those of the one extension list.
        QStringList gerber;
        for (const QString& extension :
             QString::fromUtf8(kGerberFileExtensions.data(),
                               static_cast<qsizetype>(kGerberFileExtensions.size()))
                 .split(QLatin1Char(';'))) {
            gerber.push_back(QStringLiteral("*.") + extension);
        }
        // The expected filter is built from the same constant as the dialog's, so this fixed
        // extension is what notices an entry lost from the list.
        EXPECT_TRUE(gerber.contains(QStringLiteral("*.gbx")));
        EXPECT_EQ(dialog.nameFilters(),
                  (QStringList{"All Files (*)", "Job Files (*.bin)",
                               "Gerber Files (" + gerber.join(QLatin1Char(' ')) + ")"}));
        EXPECT_EQ(dialog.selectedNameFilter(), "All Files (*)");
        dialog.setDirectory(folder);
        // Several files are given as quoted names separated by spaces. They are relative to the
        // dialog's folder, so setDirectory has to come first.
        SetEdit(dialog, "fileNameEdit",
                R"("chibi_2024-F.Cu.gbr" "chibi_2024-B.Cu.gbr" "chibi_2024-Edge.Cuts.gbr")");
        Accept(dialog);
    });
    // In the order the dialog lists them once it has read the folder.
    std::vector<std::string> paths = ChooseFilesToOpen(nullptr);
    std::sort(paths.begin(), paths.end());
    const std::string base = folder.toStdString() + "/chibi_2024-";
    EXPECT_EQ(paths, (std::vector<std::string>{base + "B.Cu.gbr", base + "Edge.Cuts.gbr",
                                               base + "F.Cu.gbr"}));
    EXPECT_EQ(QDir::current(), QDir(folder));

    // Cancelling is a second, separate opening with its own step; it gives an empty list rather
    // than the earlier choice.
    WhenShown<CCustomFileDialog>(
        [](CCustomFileDialog& dialog) { PressKey(dialog, Qt::Key_Escape); });
    EXPECT_TRUE(ChooseFilesToOpen(nullptr).empty());
    EXPECT_TRUE(AllStepsRan());
}

// The folder of a file that exists wins over the remembered one. A missing file falls back to the
// remembered folder even though its own folder exists.
TEST_F(FileDialogsTest, CustomDialogOpensBesideAnExistingFileAndRemembersTheFolder) {
    const std::string existing = Write("jobs/board.bin", "job");
    Write("other/x.txt", "x");
    // The setup holds a pointer to this string and the dialog writes through it, so it must
    // outlive both dialogs.
    std::string remembered = root + "/other";
    CustomFileDialogSetup setup;
    setup.open = false;
    setup.fileName = existing;
    setup.folder = &remembered;
    setup.okText = "Export";
    CCustomFileDialog beside(setup, nullptr);
    EXPECT_EQ(beside.CurrentFolder().toStdString(), root + "/jobs");
    EXPECT_TRUE(beside.testOption(QFileDialog::DontUseNativeDialog));

    setup.fileName = root + "/jobs/missing.bin";
    CCustomFileDialog remembering(setup, nullptr);
    EXPECT_EQ(remembering.CurrentFolder().toStdString(), root + "/other");
    remembering.setDirectory(QString::fromStdString(root + "/jobs"));
    // Ends the dialog without showing it; accepting is what stores the folder.
    remembering.done(QDialog::Accepted);
    EXPECT_EQ(remembered, root + "/jobs");
}

TEST_F(FileDialogsTest, ViewingTheReportFileTakesTheChosenNameAndOpensIt) {
    AppDialogServices services;
    const std::string report = Write("reports/drc.txt", "report");
    QLineEdit edit;
    LineEditReportName field(edit);
    WhenShown<CFileBrowse>([&](CFileBrowse& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Report File");
        SetEdit(dialog, "fileNameEdit", report);
        Accept(dialog);
    });
    BrowseReportFile(1, &field);
    // The field is a local object, so the shared reference to the control must not outlive the
    // test.
    ReportNameControl() = nullptr;
    EXPECT_TRUE(AllStepsRan());
    EXPECT_EQ(edit.text().toStdString(), report);
    EXPECT_EQ(ReportFileName(), report);
    EXPECT_EQ(system.processes.shellOpened, std::vector<std::string>{report});
    ReportFileName().clear();
}

TEST_F(FileDialogsTest, BrowseAndForEachFileStopsAtAFalseActionAndKeepsTheFolder) {
    const CurrentFolderRestore restore;
    const std::string a = Write("a.txt", "a");
    const std::string b = Write("b.txt", "b");
    std::vector<std::string> seen;
    WhenShown<CFileBrowse>([&](CFileBrowse& dialog) {
        dialog.setDirectory(QString::fromStdString(root));
        SetEdit(dialog, "fileNameEdit", R"("a.txt" "b.txt")");
        Accept(dialog);
    });
    CFileBrowse dialog({}, "txt", {}, TextFilesFilter(), true, true, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Browse Files");
    const QString before = QDir::currentPath();
    EXPECT_FALSE(BrowseAndForEachFile(
        dialog,
        [&](const std::string& path) {
            seen.push_back(path);
            // The action moves the current folder itself, so the last check holds only if the
            // function puts the folder back.
            QDir::setCurrent(QString::fromStdString(root));
            return false;
        },
        true));
    // Two files were chosen, but the false returned for the first keeps the second from being
    // visited.
    EXPECT_EQ(seen, std::vector<std::string>{a});
    EXPECT_EQ(QDir::currentPath(), before);
}

} // namespace

} // namespace kv
