/*
 * Drives the picker dialogs the way a user would and checks both what they return and what they
 * leave untouched. A test first registers with WhenShown what to do when a dialog of a given type
 * appears, then makes the call that opens it. That order matters, because the call does not return
 * until the dialog closes. The list box, criterion combo and colour combo tests at the end need no
 * dialog and work on the widgets directly.
 */
#include "app/ui/controls/browse_edit.hpp"
#include "app/ui/controls/color_combo.hpp"
#include "app/ui/controls/criterion_combo.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "app/ui/dialogs/folder_picker.hpp"
#include "app/ui/dialogs/picker_dialogs.hpp"
#include "dialog_driver.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/selection/current_state.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <filesystem>

namespace kv {

namespace {

class PickerDialogsTest : public DialogTest {};

TEST_F(PickerDialogsTest, FolderPickerRefusesBadFoldersAndStaysOpen) {
    std::filesystem::create_directories(root + "/a/b");
    const std::string a = root + "/a";
    struct Case {
        std::string typed;
        // Empty: refused with the box.
        std::string chosen;
        std::string box;
    };
    // The start folder is a/b, so an empty entry comes back as "a/b/". Accepted folders end in one
    // slash whether or not it was typed, and a doubled slash passes at the very front but not
    // further in.
    const Case cases[] = {
        {a + "/", a + "/", ""},
        {"", a + "/b/", ""},
        {"/" + a, "/" + a + "/", ""},
        {a + "//b", "", "Invalid Folder"},
        {a + "/missing", "", "Folder does not exist."},
    };
    for (const Case& c : cases) {
        platform.boxes.shown.clear();
        WhenShown<CSelectFolderDialog>([&](CSelectFolderDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Pick");
            SetEdit(dialog, "folderEdit", c.typed);
            Accept(dialog);
            EXPECT_EQ(dialog.isVisible(), c.chosen.empty()) << c.typed;
            // A refused folder leaves the dialog open, so it has to be rejected here or
            // SelectFolder would never return.
            if (dialog.isVisible()) {
                dialog.reject();
            }
        });
        // Set without a trailing slash, so a refusal that still rewrote the variable as "a/b/"
        // would show up below.
        std::string folder = a + "/b";
        EXPECT_EQ(SelectFolder(folder, "Pick"), !c.chosen.empty()) << c.typed;
        EXPECT_EQ(folder, c.chosen.empty() ? a + "/b" : c.chosen) << c.typed;
        EXPECT_EQ(LastBox(), c.box) << c.typed;
    }
    // The expectations inside the handlers count for nothing if a dialog never appeared; this
    // catches that.
    EXPECT_TRUE(AllStepsRan());
}

TEST_F(PickerDialogsTest, DontAskAgainAnswersYesAtOnceWithMessagesOff) {
    // At level 0 no handler is registered: the question goes to the status line and the answer is
    // yes without a dialog.
    SetMessageLevel(0);
    EXPECT_EQ(AskYesNoDontAskAgain("Replace the layer?"), kDontAskYes);
    EXPECT_EQ(StatusText(), "Replace the layer?");
    SetMessageLevel(1);
    const std::tuple<const char*, bool, int> cases[] = {{"yes", false, kDontAskYes},
                                                        {"no", true, kDontAskNoAndStop},
                                                        {"yes", true, kDontAskYesAndStop}};
    for (const auto& [button, check, answer] : cases) {
        // The handler takes its own copies of the structured bindings through init captures. The
        // box is ticked before the click, since the click closes the dialog.
        WhenShown<CDontAskAgainDlg>([button = button, check = check](CDontAskAgainDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Kelvarine");
            dialog.findChild<QCheckBox*>("dontAskAgain")->setChecked(check);
            dialog.findChild<QPushButton*>(button)->click();
        });
        EXPECT_EQ(AskYesNoDontAskAgain("Replace the layer?"), answer) << button << check;
    }
}

TEST_F(PickerDialogsTest, ChooseFromListKeepsItemsWholeAndGivesEmptyOnCancel) {
    // The comma and space inside the first item would make two entries if the list were joined and
    // split again; the count of 2 below rules that out.
    const std::vector<std::string> items{"Top, copper", "Bottom"};
    WhenShown<CComboBoxDlg>([](CComboBoxDlg& dialog) {
        auto* combo = dialog.findChild<QComboBox*>("combo");
        EXPECT_EQ(combo->count(), 2);
        EXPECT_FALSE(dialog.findChild<QPushButton*>("help")->isEnabled());
        Accept(dialog);
    });
    EXPECT_EQ(ChooseFromList("Layer", items), "Top, copper");
    WhenShown<CComboBoxDlg>([](CComboBoxDlg& dialog) {
        // The combo is editable, so text that matches no item is a valid answer and comes back
        // without its outer blanks.
        dialog.findChild<QComboBox*>("combo")->setEditText("  Inner 2 ");
        Accept(dialog);
    });
    EXPECT_EQ(ChooseFromList("Layer", items), "Inner 2");
    WhenShown<CComboBoxDlg>([](CComboBoxDlg& dialog) { dialog.reject(); });
    EXPECT_EQ(ChooseFromList("Layer", items), "");
    // Only a comma followed by a blank separates items. "a,b" therefore stays whole, while the
    // spare blanks around "c" are trimmed away.
    EXPECT_EQ(SplitListItems("a,b,  c , d"), (std::vector<std::string>{"a,b", "c", "d"}));
}

TEST_F(PickerDialogsTest, IndexPickersLeaveTheIndexOnCancel) {
    int index = 1;
    WhenShown<CComboBoxDlg>([](CComboBoxDlg& dialog) {
        auto* combo = dialog.findChild<QComboBox*>("combo");
        EXPECT_EQ(combo->currentIndex(), 1);
        // The row is moved before the cancel, so an index still at 1 afterwards shows that the
        // choice is written back on accept and not while browsing.
        combo->setCurrentIndex(2);
        dialog.reject();
    });
    CComboBoxDlg combo("Pick", {"a", "b", "c"}, &index, "Some help");
    combo.exec();
    EXPECT_EQ(index, 1);
    WhenShown<CListBoxDlg>([](CListBoxDlg& dialog) {
        dialog.findChild<CListBoxWSel*>("list")->setCurrentRow(2);
        Accept(dialog);
    });
    EXPECT_TRUE(ChooseFromListBox("Pick", {"a", "b", "c"}, &index));
    EXPECT_EQ(index, 2);
}

TEST_F(PickerDialogsTest, BrowseEditBrowsesEditsThroughTheDesktopAndStoresTrimmed) {
    const std::string file = Write("notes.txt", "n");
    std::string path = "old.txt";
    // Clicking browse opens a second dialog from inside this handler, which is why the CFileBrowse
    // handler must also be registered before exec.
    WhenShown<CBrowseEdit>([&](CBrowseEdit& dialog) {
        dialog.findChild<QPushButton*>("browse")->click();
        dialog.findChild<QPushButton*>("edit")->click();
        // The blanks are typed after the edit button was clicked, so the opened file is the
        // browsed one and the stored path shows the trimming.
        SetEdit(dialog, "path", "  " + file + "  ");
        Accept(dialog);
    });
    WhenShown<CFileBrowse>([&](CFileBrowse& dialog) {
        SetEdit(dialog, "fileNameEdit", file);
        Accept(dialog);
    });
    CBrowseEdit dialog("Notes", &path, TextFilesFilter(), true);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(system.processes.shellOpened, std::vector<std::string>{file});
    EXPECT_EQ(path, file);
    // With the last argument false the edit button is not created at all, rather than disabled.
    CBrowseEdit viewOnly("", &path, TextFilesFilter(), false);
    EXPECT_EQ(viewOnly.findChild<QPushButton*>("edit"), nullptr);
}

TEST(SelectionListBoxTest, CtrlIInvertsAndCtrlASelectsAllButPlainKeysSearch) {
    CListBoxWSel list;
    list.addItems({"Alpha", "Beta", "Iota", "Delta"});
    // Rows are selected before the signal is connected, so the counter sees just the changes the
    // keys cause.
    list.item(1)->setSelected(true);
    list.item(3)->setSelected(true);
    int changes = 0;
    QObject::connect(&list, &QListWidget::itemSelectionChanged, [&changes] { ++changes; });
    const auto press = [&list](int key, Qt::KeyboardModifiers modifiers) {
        // The event carries the lower-case letter as its text because the list's keyboard search
        // matches on text, not on the key code.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(QChar(key)).toLower());
        QCoreApplication::sendEvent(&list, &event);
    };
    press(Qt::Key_I, Qt::ControlModifier);
    const auto selectedRows = [&list] {
        std::vector<int> rows;
        for (int row = 0; row < list.count(); ++row) {
            if (list.item(row)->isSelected()) {
                rows.push_back(row);
            }
        }
        return rows;
    };
    EXPECT_EQ(selectedRows(), (std::vector<int>{0, 2}));
    EXPECT_GE(changes, 1);
    press(Qt::Key_I, Qt::NoModifier);
    EXPECT_EQ(list.currentRow(), 2);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (std::vector<int>{0, 1, 2, 3}));
}

// The criteria in table order, the keyed ones with their key, the state's
// criterion selected; filling again replaces the entries.
TEST(CriterionComboTest, ListsTheCriteriaWithTheirKeys) {
    view::CURRENT_STATE state;
    state.criterion = 4;
    QComboBox combo;
    FillCriterionCombo(state, combo);
    // The second fill must leave 37 entries, not 74.
    FillCriterionCombo(state, combo);
    ASSERT_EQ(combo.count(), 37);
    EXPECT_EQ(combo.itemText(0), "Any    (U)");
    EXPECT_EQ(combo.itemText(1), "Pads    (P)");
    EXPECT_EQ(combo.itemText(2), "Traces    (T)");
    EXPECT_EQ(combo.itemText(4), "Polygons    (Ctrl+Shift+Y)");
    EXPECT_EQ(combo.itemText(5), "Text");
    EXPECT_EQ(combo.itemText(36), "Components");
    EXPECT_EQ(combo.currentIndex(), 4);
}

TEST(ColorComboTest, ItemsPastTheTableGetOnlyTheirFrame) {
    std::array<std::uint32_t, 16> table{};
    table[1] = 0x0000FF; // red as 0x00BBGGRR
    // Item 0 shows table entry 1, so the 15 items made here reach up to entry 15, the last one.
    // The item added next, in row 15, has no entry left.
    C15Colors combo(table, 14);
    EXPECT_EQ(combo.count(), 15);
    EXPECT_EQ(combo.ColorOfItem(0), QColor(Qt::red));
    combo.addItem("16");
    const auto paint = [&combo](int row) {
        // The grey background makes unpainted pixels recognisable: (10, 7) tells whether the
        // inside was filled and (0, 0) whether the frame was drawn.
        QImage image(20, 14, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        combo.itemDelegate()->paint(&painter, option, combo.model()->index(row, 0));
        // The painter must let go of the image before it is returned.
        painter.end();
        return image;
    };
    const QImage first = paint(0);
    EXPECT_EQ(first.pixelColor(10, 7), QColor(Qt::red));
    EXPECT_EQ(first.pixelColor(0, 0), QColor(Qt::white));
    const QImage last = paint(15);
    EXPECT_EQ(last.pixelColor(10, 7), QColor(Qt::gray));
    EXPECT_EQ(last.pixelColor(0, 0), QColor(Qt::white));
}

} // namespace

} // namespace kv
