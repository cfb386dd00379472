/*
 * Checks the small helpers around Qt widgets: resizing layouts, tool tips from string resources,
 * list selection and sorting, combo and dialog item texts, and bitmap capture. Each test builds
 * its own widgets, calls the helper and reads the widget or the returned value back. Error boxes
 * go to the recording platform, and resource strings come from a stub installed through
 * SetShellServices. The capture tests make round trips, through a file for a widget and in memory
 * for indexed images.
 */
#include "foundation/services.hpp"
#include "foundation/ui/bitmap_capture.hpp"
#include "foundation/ui/control_layout.hpp"
#include "foundation/ui/dialog_controls.hpp"
#include "foundation/ui/list_controls.hpp"
#include "foundation/ui/tool_tips.hpp"
#include "platform/recording/recording_platform.hpp"
#include "scratch_fixture.hpp"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

namespace kv {

namespace {

TEST(ControlLayout, MovesInStepsOfFourAndNeverBelowTheFirstHeight) {
    QDialog dialog;
    auto* ok = new QPushButton(&dialog);
    auto* list = new QTreeWidget(&dialog);
    ok->setGeometry(100, 80, 40, 20);
    list->setGeometry(5, 5, 90, 60);
    CONTROL_LAYOUT layout{.moveControls = {ok}, .growControls = {list}};

    // The first call sets the reference size, 200 x 150, and moves nothing; later sizes are
    // measured against it.
    layout.OnSize(dialog, 200, 150, true);
    // Three pixels wider is less than a step of four, so the button stays put.
    layout.OnSize(dialog, 203, 150, true);
    EXPECT_EQ(ok->geometry(), QRect(100, 80, 40, 20));
    layout.OnSize(dialog, 204, 150, true);
    EXPECT_EQ(ok->geometry(), QRect(104, 80, 40, 20));
    EXPECT_EQ(list->geometry(), QRect(5, 5, 94, 60));
    // A height of 149 is below the first 150, and the call changes nothing at all, not even for
    // the much larger width.
    layout.OnSize(dialog, 400, 149, false);
    EXPECT_EQ(ok->geometry(), QRect(104, 80, 40, 20));
    // The step is a threshold and not a grid: 10 more in height moves the button by the full 10,
    // from 80 to 90, and grows the list from 60 to 70.
    layout.OnSize(dialog, 204, 160, false);
    EXPECT_EQ(ok->geometry(), QRect(104, 90, 40, 20));
    EXPECT_EQ(list->geometry(), QRect(5, 5, 94, 70));
}

class StringTable : public ShellServices {
public:
    std::string ResourceString(int id) override {
        // Text before the line feed is the prompt, text after it the tip. Entry 3 has a tip of 78
        // letters and two two-byte characters: a cut after 79 characters keeps the first of these
        // whole, while a cut after 79 bytes would split it.
        return id == 1   ? "Merge layers\n" + std::string(100, 'x')
               : id == 2 ? "Only a prompt"
               : id == 3 ? "P\n" + std::string(78, 'a') + "\xC3\xA9\xC3\xA9"
                         : "";
    }
};

TEST(ToolTips, TipIsCutAtSeventyNineCharactersAndAnEntryWithoutLineFeedIsAPrompt) {
    StringTable table;
    SetShellServices(&table);
    QPushButton button;
    EXPECT_EQ(SetToolTipFromResource(button, 1), "Merge layers");
    EXPECT_EQ(button.toolTip().toStdString(), std::string(79, 'x'));

    QPushButton plain;
    EXPECT_EQ(SetToolTipFromResource(plain, 2), "Only a prompt");
    EXPECT_TRUE(plain.toolTip().isEmpty());
    std::string cut(78, 'a');
    cut += "\xC3\xA9";
    EXPECT_EQ(TipTextFromResource(3).tip, cut);
    // The table is a local, so the global pointer to it has to be cleared before the test returns.
    SetShellServices(nullptr);
}

class ListTest : public ::testing::Test {
protected:
    // Three rows with the data 7, 3, 7: the equal ends matter to the sort direction test. Multiple
    // selection lets a test keep several rows selected at once.
    ListTest() {
        SetupListColumns(list, {{"Tool", 6}, {"Size", 10}});
        list.setSelectionMode(QAbstractItemView::MultiSelection);
        for (int data : {7, 3, 7}) {
            auto* item = new QTreeWidgetItem(&list, {QString::number(data)});
            item->setData(0, Qt::UserRole, data);
        }
    }
    kv::platform::RecordingPlatform platform;
    QTreeWidget list;
};

TEST_F(ListTest, TooFewSelectedReportsErrorEightySevenAndGivesZero) {
    list.topLevelItem(0)->setSelected(true);
    list.topLevelItem(2)->setSelected(true);
    EXPECT_EQ(CheckSelectedCount(list, 2, "tool"), 2);
    EXPECT_EQ(CheckSelectedCount(list, 3, "tool"), 0);
    // Enough rows give the number selected, 2, and not the minimum asked for.
    EXPECT_EQ(CheckSelectedCount(list, 1, "layer"), 2);
    list.clearSelection();
    EXPECT_EQ(CheckSelectedCount(list, 1, "layer"), 0);
    // Only the two failing calls show a box, and a minimum of 1 is written as "one".
    EXPECT_EQ(platform.BoxTexts(),
              (std::vector<std::string>{
                  "Error 87:\nYou need to select at least 3 entries from list of tools",
                  "Error 87:\nYou need to select at least one entry from list of layers"}));
    // Column widths are given in characters, each as wide as an 'M' in the list's font.
    EXPECT_EQ(list.columnWidth(1), 10 * QFontMetrics(list.font()).horizontalAdvance('M'));
}

TEST_F(ListTest, SelectedItemsAreWalkedInOrderAndClickDirectionFollowsTheEnds) {
    list.topLevelItem(1)->setSelected(true);
    list.topLevelItem(2)->setSelected(true);
    std::vector<int> walked;
    // The callback returns true to go on; the comma expression records the row and supplies that
    // true.
    EXPECT_TRUE(ForEachSelectedItem(list, [&](int i) { return walked.push_back(i), true; }));
    EXPECT_FALSE(ForEachSelectedItem(list, [](int) { return false; }));
    EXPECT_EQ(walked, (std::vector<int>{1, 2}));

    const ListCompare byData = [](const QVariant& a, const QVariant& b, int) {
        return a.toInt() - b.toInt();
    };
    // The result is the column plus one, with a sign for the direction. The end rows both hold 7,
    // so column 1 gives +2; with 7 and 9 the list already rises, and column 0 gives -1.
    EXPECT_EQ(SortDirectionFromClick(list, byData, 1), 2);
    list.topLevelItem(2)->setData(0, Qt::UserRole, 9);
    EXPECT_EQ(SortDirectionFromClick(list, byData, 0), -1);
}

TEST(ComboText, TypedTextFindsTheFirstEntryBeginningWithIt) {
    QComboBox combo;
    combo.setEditable(true);
    FillComboIfEmpty(combo, {"Top", "Bottom", "Bottom mask"});
    // The combo has entries by now, so this list is not added.
    FillComboIfEmpty(combo, {"ignored"});
    EXPECT_EQ(combo.count(), 3);
    // The blanks around the typed text don't count, and "Bottom" at 1 wins over "Bottom mask" at
    // 2.
    combo.setEditText("  Bott ");
    EXPECT_EQ(ComboFindTypedText(combo), 1);
    combo.setEditText("Inner");
    EXPECT_EQ(ComboFindTypedText(combo), -1);
}

TEST(DialogControls, TextsComeFromOurTemplateNotFromTheControl) {
    QDialog dialog;
    // The control starts out holding conversion specifiers. Used as the format, they would ask for
    // arguments that the call doesn't pass.
    auto* count = new QLineEdit("%s%s%n", &dialog);
    count->setObjectName("count");
    FormatDlgItemText(dialog, "count", "%d layers", 12);
    EXPECT_EQ(count->text(), "12 layers");
    EXPECT_EQ(GetDlgItemNumber(dialog, "count"), 12);
    // A name without a control is skipped, and the others are still disabled.
    EnableDlgItems(dialog, false, {"count", "missing"});
    EXPECT_FALSE(count->isEnabled());
}

class CaptureTest : public ScratchTest {};

TEST_F(CaptureTest, ACapturedWidgetReadsBackWithItsSizeAndPixels) {
    class Painted : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.fillRect(rect(), Qt::white);
            painter.fillRect(QRect(3, 2, 5, 4), QColor(200, 10, 30));
        }
    } widget;
    widget.resize(21, 13);
    // QImage equality compares formats too, so the grab is brought to the format of the loaded
    // image.
    const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::string path = root + "/view.bmp";
    ASSERT_TRUE(CaptureToBitmapFile(path, widget));

    const QImage back = LoadBitmapImage(path);
    EXPECT_EQ(back.size(), QSize(21, 13));
    EXPECT_EQ(back, shown);
    EXPECT_EQ(back.pixel(4, 3), qRgb(200, 10, 30));
    EXPECT_EQ(LoadBitmapFile(path)->info.xPelsPerMeter, PixelsPerMetre(widget.logicalDpiX()));
}

TEST_F(CaptureTest, IndexedImagesKeepTheirPalette) {
    QImage indexed(5, 3, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3), qRgb(40, 50, 60), qRgb(255, 0, 9)});
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            indexed.setPixel(x, y, static_cast<uint>((x + y) % 3));
        }
    }
    const BMP_IMAGE bitmap = ImageToBmp(indexed);
    EXPECT_EQ(bitmap.info.bitCount, 8);
    EXPECT_EQ(bitmap.palette[2], (BmpColour{255, 0, 9}));
    EXPECT_EQ(BmpToImage(bitmap), indexed.convertToFormat(QImage::Format_RGB32));

    // Nine pixels need a second byte in each row, and the one set pixel, at x = 8, lies in it. The
    // fill comes first because a new QImage has uninitialised pixels.
    QImage mono(9, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(0);
    mono.setPixel(8, 1, 1);
    const BMP_IMAGE oneBit = ImageToBmp(mono);
    EXPECT_EQ(oneBit.info.bitCount, 1);
    EXPECT_EQ(BmpToImage(oneBit), mono.convertToFormat(QImage::Format_RGB32));
}

} // namespace

} // namespace kv
