// The program as a user meets it: the real main window, driven by keys and
// mouse clicks sent through the window system.
#include "app/document/open_files.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/files/log_file.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/view_surface.hpp"
#include "view/ui/view_window.hpp"
#include "without_file_importer.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace kv {

namespace {

const QString kBoardFolder =
    QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older")));

// The user answers the boxes here.
class UserPathTest : public ShellTest {
protected:
    UserPathTest() {
        boxWatch.stop();
        EXPECT_TRUE(Start());
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }
    // The shell's own close may ask to save the job.
    ~UserPathTest() override { boxWatch.start(0); }

    QMenuBar& Bar() { return *Frame().menuBar(); }
    QMenu* Menu(const QString& title) {
        for (QAction* action : Bar().actions()) {
            if (action->text().remove(QLatin1Char('&')) == title) {
                return action->menu();
            }
        }
        return nullptr;
    }
};

// What the view shows within the window's picture: how many pixels are
// painted, how many carry each colour asked about and the box of those.
struct PictureCounts {
    std::int64_t viewArea = 0;
    std::int64_t painted = 0;
    std::vector<std::int64_t> ofColour;
    QRect colouredBox;
};

PictureCounts CountPicture(const QImage& window, const QRect& view, std::uint32_t background,
                           const std::vector<std::uint32_t>& colours) {
    PictureCounts counts;
    counts.viewArea = static_cast<std::int64_t>(view.width()) * view.height();
    counts.ofColour.assign(colours.size(), 0);
    for (int y = view.top(); y <= view.bottom(); ++y) {
        for (int x = view.left(); x <= view.right(); ++x) {
            const std::uint32_t pixel = window.pixel(x, y) & 0xFFFFFFU;
            if (pixel == background) {
                continue;
            }
            ++counts.painted;
            for (std::size_t i = 0; i < colours.size(); ++i) {
                if (pixel == colours[i]) {
                    ++counts.ofColour[i];
                    counts.colouredBox |= QRect(x, y, 1, 1);
                }
            }
        }
    }
    return counts;
}

// The menu items whose text promises a dialog ("..."), each as the path of
// actions from the menu bar down to it. Macro/Editor opens the script
// editor's own window, not a dialog; Insert/Frame-Sized/Pad inserts the pad
// at once.
// The dialog an item opened: a modal one, or a floating window that took the
// focus; null for none.
QDialog* OpenedDialog() {
    if (auto* modal = qobject_cast<QDialog*>(TopWindow())) {
        return modal;
    }
    auto* active = qobject_cast<QDialog*>(QApplication::activeWindow());
    return IsExposed(active) ? active : nullptr;
}

std::vector<std::vector<QAction*>> DialogItems(const QMenuBar& bar) {
    std::vector<std::vector<QAction*>> items;
    const std::function<void(const QMenu&, const std::vector<QAction*>&)> collect =
        [&](const QMenu& menu, const std::vector<QAction*>& path) {
            for (QAction* action : menu.actions()) {
                std::vector<QAction*> to = path;
                to.push_back(action);
                if (action->menu() != nullptr) {
                    collect(*action->menu(), to);
                } else if (action->text().contains(QStringLiteral("...")) &&
                           !action->text().startsWith(QStringLiteral("&Editor...")) &&
                           menu.title() != QStringLiteral("Frame-&Sized")) {
                    items.push_back(to);
                }
            }
        };
    for (QAction* top : bar.actions()) {
        if (top->menu() != nullptr) {
            collect(*top->menu(), {top});
        }
    }
    return items;
}

// File > Open from the keyboard, the board's folder typed and then three of
// its files: the board shows in its layers' colours over much of the view.
TEST_F(UserPathTest, FileOpenWithTypedPathsShowsTheBoardFittedInItsColours) {
    KV_SKIP_WITHOUT_SAMPLES();
    const QString current = QDir::currentPath();
    const QMenu* file = Menu(QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    // A desktop-sized window: in a small one the bars take much of the room.
    Frame().resize(1400, 900);
    UserSteps steps;
    AddFileOpenSteps(steps, file, kBoardFolder,
                     R"("chibi_2024-F.Cu.gbr" "chibi_2024-B.Cu.gbr" "chibi_2024-Edge.Cuts.gbr")");
    steps.Then("the board read", [] { return TopWindow() == nullptr && HighestUsedLayer() == 3; },
               {});
    ASSERT_EQ(steps.Run(), "");
    QDir::setCurrent(current);
    ASSERT_TRUE(RunEventsUntil([] { return !view::TheView().viewChanged; }));
    RunQueuedEvents();

    const QImage shot = Frame().screen()->grabWindow(Frame().winId()).toImage();
    const QWidget& viewport = *Frame().View().viewport();
    const QRect view(viewport.mapTo(&Frame(), QPoint(0, 0)), viewport.size());
    const std::vector<std::uint32_t> colours = {view::ToImageColour(view::GetLayerColor(1)),
                                                view::ToImageColour(view::GetLayerColor(2))};
    const PictureCounts counts =
        CountPicture(shot, view, view::ToImageColour(view::CurrentPalette()[0]), colours);
    // Fitted with the origin in view, the board takes about a quarter of it;
    // unfitted, a corner of it shows on less than a tenth.
    EXPECT_GT(counts.painted, counts.viewArea * 15 / 100);
    const QRect& box = counts.colouredBox;
    EXPECT_GT(static_cast<std::int64_t>(box.width()) * box.height(), counts.viewArea * 15 / 100)
        << "the layers' colours cover " << box.width() << " x " << box.height();
    for (std::size_t layer = 0; layer < colours.size(); ++layer) {
        EXPECT_GT(counts.ofColour[layer], counts.viewArea / 100) << "layer " << layer + 1;
    }
}

// File > Open from the keyboard, the board's drill file typed: a drill layer
// of its eight plated tools, drawn in the layer's colour.
TEST_F(UserPathTest, FileOpenOfADrillFileShowsItsHoles) {
    KV_SKIP_WITHOUT_SAMPLES();
    const QString current = QDir::currentPath();
    const QMenu* file = Menu(QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    UserSteps steps;
    AddFileOpenSteps(steps, file, kBoardFolder, R"("chibi_2024.drl")");
    steps.Then("the drill file read",
               [] { return TopWindow() == nullptr && HighestUsedLayer() == 1; }, {});
    ASSERT_EQ(steps.Run(), "");
    QDir::setCurrent(current);
    EXPECT_EQ(LayerDesc(1).cfg.type, 2);
    for (std::uint32_t tool = 1; tool <= 8; ++tool) {
        EXPECT_EQ(BoardTools().type[tool], kToolPlated) << tool;
    }
    // Tool D-codes are numbered from the drill import's first new D-code.
    for (const std::int32_t number : {501, 508}) {
        EXPECT_NE(BoardDCodes().GetDCodeIndex(number), kNoDCode) << number;
    }
    EXPECT_EQ(BoardDCodes().GetDCodeIndex(509), kNoDCode);
    // 0.016 and 0.079 inch.
    ASSERT_GT(BoardTools().diameter[1], 0);
    EXPECT_NEAR(static_cast<double>(BoardTools().diameter[8]) / BoardTools().diameter[1],
                79.0 / 16.0, 0.001);
    ASSERT_TRUE(RunEventsUntil([] { return !view::TheView().viewChanged; }));
    RunQueuedEvents();
    const QImage shot = Frame().screen()->grabWindow(Frame().winId()).toImage();
    const QWidget& viewport = *Frame().View().viewport();
    const QRect view(viewport.mapTo(&Frame(), QPoint(0, 0)), viewport.size());
    const PictureCounts counts =
        CountPicture(shot, view, view::ToImageColour(view::CurrentPalette()[0]),
                     {view::ToImageColour(view::GetLayerColor(1))});
    EXPECT_GT(counts.ofColour[0], counts.viewArea / 1000);
}

// File > Open with every file of a folder chosen, among them an IPC-2581
// file that has no reader: it is passed over and named once in the log, the
// Gerber and drill files around it land in layers 1 to 3, and one box at the
// end names it.
TEST_F(UserPathTest, FileOpenOfSeveralFilesPassesOverThoseWithoutAReader) {
    const QString folder = QDir::cleanPath(QStringLiteral(KV_TEST_DATA_DIR "/folder_unread"));
    const WithoutFileImporter unread(FileImporter::kIpc2581);
    const QString current = QDir::currentPath();
    CloseLogFile();
    const QMenu* file = Menu(QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    std::vector<std::string> shown;
    UserSteps steps;
    AddFileOpenSteps(steps, file, folder, R"("board.xml" "bottom.gbr" "holes.drl" "top.gbr")");
    steps
        .Then(
            "Enter on the box", [] { return qobject_cast<QMessageBox*>(TopWindow()) != nullptr; },
            [&] {
                shown.push_back(qobject_cast<QMessageBox*>(TopWindow())->text().toStdString());
                PressKey(Qt::Key_Return);
            })
        .Then("the files read", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    QDir::setCurrent(current);

    const std::string path = folder.toStdString() + "/";
    EXPECT_THAT(shown, testing::ElementsAre("Reading these kinds of file is not available yet, "
                                            "so these files were not imported:\n" +
                                            path + "board.xml (IPC-2581)"));
    EXPECT_EQ(HighestUsedLayer(), 3);
    EXPECT_THAT(LayerDesc(1).name, testing::EndsWith("bottom.gbr"));
    EXPECT_THAT(LayerDesc(2).name, testing::EndsWith("holes.drl"));
    EXPECT_THAT(LayerDesc(3).name, testing::EndsWith("top.gbr"));
    const std::string log = Read(LogFilePath());
    CloseLogFile();
    for (const std::string name : {"board.xml' was not imported: reading IPC-2581"}) {
        const std::size_t at = log.find(name);
        EXPECT_NE(at, std::string::npos) << name;
        EXPECT_EQ(log.find(name, at + 1), std::string::npos) << "once: " << name;
    }
}

// File > Open with a folder's path typed: Enter enters the folder, and "Open
// Folder" then opens it as a folder, each file in a layer of its own and the
// job named after the folder.
TEST_F(UserPathTest, FileOpenOfAFolderIsChosenWithOpenFolder) {
    const std::string chosen = root + "/board";
    std::filesystem::create_directories(chosen);
    for (const char* name : {"top.gbr", "bottom.gbr"}) {
        std::filesystem::copy_file(std::string(KV_TEST_DATA_DIR "/folder_unread/") + name,
                                   chosen + "/" + name);
    }
    const QString folder = QString::fromStdString(chosen);
    const QString current = QDir::currentPath();
    const QMenu* file = Menu(QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    UserSteps steps;
    steps
        .Then(
            "Alt+F", [] { return TopWindow() == nullptr; },
            [] { PressKey(Qt::Key_F, Qt::AltModifier); })
        .Then(
            "O and Enter in the File menu", [file] { return TopWindow() == file; },
            [] {
                PressKey(Qt::Key_O);
                PressKey(Qt::Key_Return);
            })
        .Then(
            "the folder and Enter", [] { return ShownFileDialog() != nullptr; },
            [folder] {
                Type(folder);
                PressKey(Qt::Key_Return);
            })
        .Then(
            "Open Folder",
            [folder] {
                return ShownFileDialog() != nullptr &&
                       ShownFileDialog()->directory().absolutePath() == folder;
            },
            [] {
                CloseCompleterPopup();
                PressKey(Qt::Key_F, Qt::AltModifier);
            })
        .Then("the folder read", [] { return TopWindow() == nullptr && HighestUsedLayer() == 2; },
              {});
    ASSERT_EQ(steps.Run(), "");
    QDir::setCurrent(current);
    EXPECT_EQ(LayerDesc(1).name, "bottom.gbr");
    EXPECT_EQ(LayerDesc(2).name, "top.gbr");
    EXPECT_TRUE(RunEventsUntil([this] {
        return Frame().windowTitle().startsWith(QStringLiteral("board"));
    })) << Frame().windowTitle().toStdString();
}

// Every enabled menu item that opens a dialog ("..."), chosen with the mouse
// over a job of two layers: Escape closes the dialog it opens.
TEST_F(UserPathTest, EscapeClosesEveryDialogTheMenusOpen) {
    KV_SKIP_WITHOUT_SAMPLES();
    const QString current = QDir::currentPath();
    ASSERT_TRUE(OpenChosenFiles({(kBoardFolder + "/chibi_2024-F.Cu.gbr").toStdString(),
                                 (kBoardFolder + "/chibi_2024-B.Cu.gbr").toStdString()}));
    QDir::setCurrent(current);
    std::vector<std::string> closed;
    for (const std::vector<QAction*>& path : DialogItems(Bar())) {
        const std::string name = path.back()->text().remove(QLatin1Char('&')).toStdString();
        bool chosen = false;
        UserSteps steps;
        steps.Then(
            "the menu bar for " + name, [] { return TopWindow() == nullptr; },
            [this, top = path.front()] { Click(Bar(), Bar().actionGeometry(top).center()); });
        for (std::size_t i = 1; i < path.size(); ++i) {
            QMenu* menu = path[i - 1]->menu();
            QAction* action = path[i];
            const bool last = i + 1 == path.size();
            steps.Then(
                "the item " + action->text().toStdString(), [menu] { return TopWindow() == menu; },
                [&, menu, action, last] {
                    if (!last || action->isEnabled()) {
                        chosen = last;
                        Click(*menu, menu->actionGeometry(action).center());
                        return;
                    }
                    for (int open = 0; open < 4 && TopWindow() != nullptr; ++open) {
                        PressKey(Qt::Key_Escape);
                    }
                });
        }
        steps
            .Then(
                "the dialog of " + name, [&] { return !chosen || OpenedDialog() != nullptr; },
                [&] {
                    if (chosen) {
                        PressKey(Qt::Key_Escape);
                    }
                })
            .Then("no window left by " + name,
                  [] {
                      return TopWindow() == nullptr &&
                             QApplication::activeModalWidget() == nullptr &&
                             OpenedDialog() == nullptr;
                  },
                  {});
        ASSERT_EQ(steps.Run(10000), "");
        if (chosen) {
            closed.push_back(name);
        }
    }
    EXPECT_THAT(closed, testing::IsSupersetOf({"Open...", "Save As...", "AutoSave Period...",
                                               "Jobfile Preferences...", "Union...",
                                               "Intersection...", "Difference...", "Units...",
                                               "Undo Memory...", "Chosen Directory..."}));
}

// A fresh settings folder on a 1600 x 1000 desktop: the window is centred,
// large enough for work and shows every menu.
TEST_F(UserPathTest, TheFirstWindowIsUsableAndShowsEveryMenu) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen->size() != QSize(1600, 1000)) {
        GTEST_SKIP() << "Needs the 1600 x 1000 screen: QT_QPA_PLATFORM="
                        "offscreen:configfile=tests/data/screen/desktop_1600x1000.json";
    }
    EXPECT_GE(Frame().width(), 800);
    EXPECT_GE(Frame().height(), 600);
    const QRect available = screen->availableGeometry();
    EXPECT_TRUE(available.contains(Frame().frameGeometry()));
    EXPECT_LE((Frame().geometry().center() - available.center()).manhattanLength(), 2);
    for (QAction* top : Bar().actions()) {
        const QRect item = Bar().actionGeometry(top);
        EXPECT_TRUE(!item.isEmpty() && Bar().rect().contains(item)) << top->text().toStdString();
    }
}

} // namespace

} // namespace kv
