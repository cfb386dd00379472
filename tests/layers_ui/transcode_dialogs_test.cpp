/*
 * Opens the transcode, unique shapes and NC tools widgets over a small D-code table and works the
 * two dialogs with clicks and keys. A dialog test queues its steps with WhenShown, because exec
 * blocks until the dialog closes; the steps fill fields and press Return, and the test then checks
 * the caller's range, swell or options. Controls are found by object name, which is a number
 * written as text.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_ranges.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "dialog_driver.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/units.hpp"
#include "layers/dcodes/unique_shapes.hpp"
#include "layers/ui/nc_tools_list.hpp"
#include "layers/ui/transcode_dialog.hpp"
#include "layers/ui/unique_shapes_dialog.hpp"
#include "recorded_statements.hpp"
#include "units_fixture.hpp"
#include "user_input.hpp"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kv {

namespace {

// D10 to D13 defined, in mils.
class TranscodeDialogsTest : public DialogTest {
protected:
    TranscodeDialogsTest() {
        units.Use(kUnitsMil, 100);
        for (const std::int32_t number : {10, 11, 12, 13}) {
            table->GetOrAddDCode(number)->shape = MakeShape(kShapeRound, 1000, 0);
        }
        // Macro statements go to the fixture's own recorder. The destructor body unregisters it
        // before the member is destroyed, so no dangling pointer stays behind.
        SetFileServices(&statements);
    }
    ~TranscodeDialogsTest() override { SetFileServices(nullptr); }

    // Selects the old text with Ctrl+A so that typing replaces it instead of adding to it. A
    // missing field fails here and leaves this helper only; the calling step goes on.
    static void FillField(QWidget& dialog, const char* name, const std::string& text) {
        auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        ClickOn(*field);
        PressKey(Qt::Key_A, Qt::ControlModifier);
        Type(QString::fromStdString(text));
    }
    static QString FieldOf(QWidget& dialog, const char* name) {
        return dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    }
    template <typename T>
    static void ClickMark(QWidget& dialog, const char* name) {
        const T* box = dialog.findChild<T*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        // Hits the mark at the left end, not the middle of the label: a box 20 high is clicked at
        // (10, 10).
        Click(*box, QPoint(box->height() / 2, box->height() / 2));
    }
    // Return; a refusal's text, then Escape.
    std::string OkOrRefusal(QDialog& dialog) {
        // Counted before Return, so that a box from an earlier step is not taken for this refusal.
        const std::size_t boxes = platform.boxes.shown.size();
        PressKey(Qt::Key_Return);
        // A new box alone is not a refusal; the dialog must also have stayed open. Escape then
        // closes it, which is why exec returns Rejected after a refusal.
        if (platform.boxes.shown.size() > boxes && dialog.isVisible()) {
            const std::string refusal = LastBox();
            PressKey(Qt::Key_Escape);
            return refusal;
        }
        return {};
    }

    DisplayUnitsScope units;
    JobScope job;
    DCODE_TABLE* table = &BoardDCodes();
    RecordedMacroStatements statements;
};

TEST_F(TranscodeDialogsTest, TranscodeShowsAllRefusesABadRangeAndKeepsTheFrameChoice) {
    DC_RANGE range{{10, 13}};
    std::int32_t swell = 0;
    job.board().allLayersMode = true;
    CTranscodeDlg dialog(job.job(), range, swell);
    // The constructor fills the field, before exec: 10 to 13 reads as All.
    EXPECT_EQ(FieldOf(dialog, "1167"), "All");
    std::string refusal;
    WhenShown<CTranscodeDlg>([this, &refusal](CTranscodeDlg& shown) {
        FillField(shown, "1167", "12-a");
        refusal = OkOrRefusal(shown);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_NE(refusal.find("12-a is not a valid D Code range"), std::string::npos) << refusal;
    // A refused entry must leave the caller's range alone and record nothing.
    EXPECT_EQ(range.first, 10);
    EXPECT_TRUE(statements.statements.empty());

    CTranscodeDlg again(job.job(), range, swell);
    WhenShown<CTranscodeDlg>([this](CTranscodeDlg& shown) {
        FillField(shown, "1167", "11-12");
        FillField(shown, "1131", "2");
        ClickMark<QCheckBox>(shown, "1251");
        ClickMark<QRadioButton>(shown, "1111");
        EXPECT_EQ(OkOrRefusal(shown), "");
    });
    EXPECT_EQ(again.exec(), QDialog::Accepted);
    EXPECT_EQ(range.first, 11);
    EXPECT_EQ(range.last, 12);
    EXPECT_EQ(swell, MilsToDbUnits(2));
    EXPECT_FALSE(job.board().allLayersMode);
    // Turning all-layers mode off is the one change that leaves a statement; the new range and
    // swell add none.
    ASSERT_EQ(statements.statements.size(), 1U);
    EXPECT_EQ(statements.statements[0].code, kMacroSetOnlyCurrentLayer);
    EXPECT_EQ(SessionTranscodeFrameChoice(), kTranscodeOutsideFrame);

    // This dialog is not shown: its constructor alone must pick up the range, the layer mode and
    // the frame choice the second one left.
    CTranscodeDlg third(job.job(), range, swell);
    EXPECT_TRUE(third.findChild<QRadioButton*>("1111")->isChecked());
    EXPECT_TRUE(third.findChild<QCheckBox*>("1251")->isChecked());
    EXPECT_EQ(FieldOf(third, "1167"), "11-12");
    // The frame choice belongs to the session, so without this it would carry over into later
    // tests.
    SessionTranscodeFrameChoice() = kTranscodeNoFrame;
}

TEST_F(TranscodeDialogsTest, UniqueShapesRefusesABadToleranceAndSetsTheThreeBits) {
    UNIQUE_SHAPES_OPTIONS options;
    CUniqueShapesDlg dialog(options);
    std::string refusal;
    WhenShown<CUniqueShapesDlg>([this, &refusal](CUniqueShapesDlg& shown) {
        FillField(shown, "1493", "-1");
        refusal = OkOrRefusal(shown);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(refusal.empty());
    // The starting flags survive the refusal, and the next dialog shows them as 1951 and 1952
    // checked and 1953 clear.
    EXPECT_EQ(options.flags, 3);

    CUniqueShapesDlg again(options);
    EXPECT_TRUE(again.findChild<QCheckBox*>("1951")->isChecked());
    EXPECT_TRUE(again.findChild<QCheckBox*>("1952")->isChecked());
    EXPECT_FALSE(again.findChild<QCheckBox*>("1953")->isChecked());
    WhenShown<CUniqueShapesDlg>([this](CUniqueShapesDlg& shown) {
        FillField(shown, "1493", "0.1");
        ClickMark<QCheckBox>(shown, "1951");
        ClickMark<QCheckBox>(shown, "1953");
        EXPECT_EQ(OkOrRefusal(shown), "");
    });
    EXPECT_EQ(again.exec(), QDialog::Accepted);
    // The clicks clear 1951 and set 1953 while 1952 stays set, which leaves these two flags.
    EXPECT_EQ(options.flags, kUniqueOtherKinds | kUniqueVisibleLayersOnly);
    EXPECT_EQ(options.tolerance.ToDatabaseSize(), MilsToDbUnits(0.1));
}

TEST_F(TranscodeDialogsTest, TheToolsListShowsItsColumnsAndAnEmptyCountForAMissingTool) {
    NC_TOOL_TABLE& tools = job.board().tools;
    ASSERT_TRUE(DefineNCTool(tools, *table, {3, MilsToDbUnits(20), kToolPlated, {}}));
    ASSERT_TRUE(DefineNCTool(tools, *table, {7, MilsToDbUnits(35.5), kToolRout, {}}));
    NcToolsListCtrl list(tools);
    list.InsertToolColumns();
    // T7 has a count of 0, which the list shows as an empty cell, while T3 shows its 12.
    std::map<std::uint32_t, std::uint32_t> counts{{3, 12}, {7, 0}};
    list.FillTools(counts);
    QStringList titles;
    for (int column = 0; column < list.columnCount(); ++column) {
        titles << list.headerItem()->text(column);
    }
    EXPECT_EQ(titles, (QStringList{"T#", "Type", "Diameter", "Count"}));
    ASSERT_EQ(list.topLevelItemCount(), 2);
    const QTreeWidgetItem* first = list.topLevelItem(0);
    EXPECT_EQ(first->text(0), "T3");
    EXPECT_EQ(first->text(1), "Plated");
    EXPECT_EQ(first->text(2), "20");
    EXPECT_EQ(first->text(3), "12");
    EXPECT_EQ(list.topLevelItem(1)->text(2), "35.5");
    EXPECT_EQ(list.topLevelItem(1)->text(3), "");
    list.topLevelItem(1)->setSelected(true);
    std::vector<std::uint32_t> selected;
    // Hands over the tool number and not the row: the selected row 1 gives 7.
    list.ForEachSelectedTool([&](std::uint32_t tool) { selected.push_back(tool); });
    EXPECT_EQ(selected, std::vector<std::uint32_t>{7});
}

} // namespace

} // namespace kv
