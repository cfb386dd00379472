/*
 * Tests the picture of a selected D-code and the drop-down width of a combo box. The picture tests
 * fill a small D-code table, list it, select rows and count the coloured pixels of the image that
 * comes back. Drawing goes through the shared view and renderer, so the fixture saves and restores
 * the global state it changes. The combo test opens a real drop-down with key events and compares
 * the list's minimum width with one computed from the font.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_list.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/ui/dcode_list_view.hpp"
#include "foundation/numbers/database_units.hpp"
#include "raster/raster_renderer.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/renderer.hpp"
#include "view/ui/cor_width_combo.hpp"
#include "view/ui/dcode_image.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace kv::view {

namespace {

constexpr QRgb kApertureBlue = qRgb(0, 0, 192);
constexpr QRgb kPictureWhite = qRgb(255, 255, 255);

// A circle of 2 mm and a 1 x 3 mm rectangle in a metric database, listed
// in a D-code list with several selectable rows, the view's renderer
// drawing.
class DCodeImageTest : public ::testing::Test {
protected:
    // The saved_ members are initialised before this body runs, so they hold the settings from
    // before these calls. Lengths are in units of 100'000 per mm, and row 0 of the list is the
    // circle, row 1 the rectangle.
    DCodeImageTest() {
        SetMetricDatabase(true);
        SetResolutionFactor(100);
        InstallRasterRenderer(&TheRenderer());
        DCODE_TABLE& table = *Board().dcodes;
        table.SetDCodeShape(10, MakeShape(kShapeRound, 200'000, 0));
        table.SetDCodeShape(11, MakeShape(kShapeRect, 100'000, 300'000));
        FillDCodeList(table, list);
        image.SetList(&list);
    }
    // This body runs before the members are destroyed, so the renderer is taken out and the view
    // put back while the job, the list and the image still exist.
    ~DCodeImageTest() override {
        InstallRasterRenderer(nullptr);
        TheView() = savedView_;
        SetMetricDatabase(savedMetric_);
        SetResolutionFactor(savedResolution_);
    }

    JobScope board;
    DC_LIST list{true};
    // Keeps a pointer to the list, so it is declared after it and destroyed before it.
    DCODE_IMAGE image;

private:
    VIEW_STATE savedView_ = TheView();
    bool savedMetric_ = MetricDatabase();
    int savedResolution_ = ResolutionFactor();
};

// The blue pixels' extent along the middle row and column.
struct DiscSpan {
    int width = 0;
    int height = 0;
};

// Counts matching pixels instead of measuring from first to last, so a gap in the shape makes the
// span smaller. Only the exact blue counts; a blended edge pixel does not.
DiscSpan BlueSpan(const QImage& picture) {
    DiscSpan span;
    for (int x = 0; x < picture.width(); ++x) {
        span.width += picture.pixel(x, picture.height() / 2) == kApertureBlue ? 1 : 0;
    }
    for (int y = 0; y < picture.height(); ++y) {
        span.height += picture.pixel(picture.width() / 2, y) == kApertureBlue ? 1 : 0;
    }
    return span;
}

TEST_F(DCodeImageTest, ACircleIsABlueDiscOfNinetyPercentOfTheSmallerSide) {
    list.SetSel(0, true);
    const QImage picture = image.Picture(QSize(160, 100));
    const DiscSpan span = BlueSpan(picture);
    // The smaller side is 100, and 90 % of it is 90; the wider side of 160 has no influence.
    EXPECT_NEAR(span.width, 90, 2);
    EXPECT_NEAR(span.height, 90, 2);
    EXPECT_EQ(picture.pixel(80, 50), kApertureBlue) << "centred";
    // The last point, (40, 10), lies inside the 90 pixel square around the centre but about 57
    // pixels from the centre, beyond the radius of 45. It is white only if the shape is round.
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(159, 0), QPoint(0, 99), QPoint(159, 99), QPoint(80 - 40, 50 - 40)}) {
        EXPECT_EQ(picture.pixel(corner), kPictureWhite) << corner.x() << ',' << corner.y();
    }
}

TEST_F(DCodeImageTest, TheViewIsAsItWasAfterThePicture) {
    list.SetSel(1, true);
    const VIEW_STATE before = TheView();
    const QImage picture = image.Picture(QSize(90, 90));
    const DiscSpan span = BlueSpan(picture);
    // The 3 mm side gets 90 % of 90 pixels, which is 81, and the 1 mm side a third of that, 27.
    EXPECT_NEAR(span.height, 81, 2) << "the rectangle's long side fits";
    EXPECT_NEAR(span.width, 27, 2);
    EXPECT_EQ(TheView().centre, before.centre);
    EXPECT_EQ(TheView().maxPixel, before.maxPixel);
    EXPECT_FALSE(TheRenderer().IsRendering());
}

TEST_F(DCodeImageTest, NoneOrTwoSelectedEntriesGiveAWhitePicture) {
    // Asks for a new picture at each call, so the same check can be repeated after the selection
    // changes.
    const auto allWhite = [this] {
        const QImage picture = image.Picture(QSize(40, 30));
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixel(x, y) != kPictureWhite) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(allWhite()) << "none selected";
    list.SetSel(0, true);
    list.SetSel(1, true);
    EXPECT_TRUE(allWhite()) << "two selected";
}

// The drop-down opened as a user opens it: F4 on the focused box.
void DropDownAndClose(QComboBox& combo) {
    QTest::keyClick(combo.window()->windowHandle(), Qt::Key_F4);
    ASSERT_TRUE(QTest::qWaitFor([&combo] { return combo.view()->isVisible(); }));
    // The open list is a window of its own, and Escape has to go there, not to the box's window.
    QTest::keyClick(combo.view()->window()->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&combo] { return !combo.view()->isVisible(); }));
}

// The expected width is the longest text in the list's font, plus a scroll bar, plus one digit as
// a margin.
int FittedWidth(const QComboBox& combo, const QString& longest) {
    const QFontMetrics metrics(combo.view()->font());
    return metrics.horizontalAdvance(longest) +
           combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &combo) +
           metrics.horizontalAdvance(QStringLiteral("0"));
}

TEST(CorWidthComboTest, TheDropDownWidthIsFittedOnceAtTheNextDropDown) {
    CCorWidthComboBox combo;
    combo.show();
    combo.activateWindow();
    combo.setFocus();
    // The key events reach the box only when its window is active and the box has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&combo));
    const QString longer = QStringLiteral("A much longer entry of the list, wider than the box");
    ComboAddStringMarked(combo, QStringLiteral("Short"));
    ComboAddStringMarked(combo, longer);
    EXPECT_TRUE(combo.widthDirty);
    EXPECT_EQ(combo.view()->minimumWidth(), 0) << "not before the drop-down";
    DropDownAndClose(combo);
    EXPECT_FALSE(combo.widthDirty);
    EXPECT_EQ(combo.view()->minimumWidth(), FittedWidth(combo, longer));

    const QString longest = longer + QStringLiteral(" and longer still, added plainly");
    // Added without the marking helper, so widthDirty stays false and the next drop-down keeps the
    // old width.
    combo.addItem(longest);
    DropDownAndClose(combo);
    EXPECT_EQ(combo.view()->minimumWidth(), FittedWidth(combo, longer)) << "fitted once";
    // The short entry only sets the mark; the new fit then measures the whole list and finds the
    // longer text added before.
    ComboAddStringMarked(combo, QStringLiteral("x"));
    DropDownAndClose(combo);
    EXPECT_EQ(combo.view()->minimumWidth(), FittedWidth(combo, longest));
}

} // namespace

} // namespace kv::view
