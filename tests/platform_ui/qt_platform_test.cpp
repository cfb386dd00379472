/*
 * Tests the Qt side of the platform through the calls the program itself uses: message boxes,
 * clipboard, status panes, the busy state, abort keys, parent windows, placement and dialog
 * widths. Each test works on the real window of QtWindowTest, whose timer answers a box as soon as
 * it is modal and records it in `seen`. Keys are posted to the line edit and take effect when a
 * pump or processEvents runs.
 */
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "platform/platform.hpp"
#include "platform/ui/dialog_title_fit.hpp"
#include "platform/ui/qt_clipboard.hpp"
#include "platform/ui/window_refs.hpp"
#include "qt_window_fixture.hpp"

#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kv {

namespace {

namespace kp = kv::platform;

using QtPlatformTest = QtWindowTest;

TEST_F(QtPlatformTest, ErrorAtLevelOneShowsABoxCaptionedWithTheProgramName) {
    // No answer is set, so the fixture clicks the default button. The text goes to the box alone
    // and the pane stays empty.
    ErrorBox("Cannot open %s", "a.gbr");

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Kelvarine");
    EXPECT_EQ(seen[0].text, "Cannot open a.gbr");
    EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(panes.message->text(), "");
}

TEST_F(QtPlatformTest, ErrorAtLevelZeroOnlyFillsTheMessagePane) {
    // The fixture starts at level 1 and its destructor restores the earlier level, so this does
    // not leak into other tests.
    SetMessageLevel(0);

    ErrorBox("Cannot open %s", "a.gbr");

    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(panes.message->text(), "Cannot open a.gbr");
    EXPECT_EQ(panes.prompt->text(), "");
}

TEST_F(QtPlatformTest, QuestionsShowTheirButtonsAndDefaultAndGiveTheAnswerClicked) {
    // No gives 0 and Cancel gives -1. The third question finds no answer left, so its default
    // button is clicked, again No and 0. The second argument picks the default: true is Yes, false
    // is No.
    answers = {QMessageBox::No};
    EXPECT_EQ(AskYesNo("Overwrite?", true, true), 0);
    answers = {QMessageBox::Cancel};
    EXPECT_EQ(AskYesNo("Overwrite?", false, true), -1);
    EXPECT_EQ(AskYesNo("Overwrite?", false, false), 0);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].defaultButton, QMessageBox::Yes);
    EXPECT_EQ(seen[1].defaultButton, QMessageBox::No);
    EXPECT_EQ(seen[0].icon, QMessageBox::NoIcon);
}

TEST_F(QtPlatformTest, TheClipboardKeepsBytesUnderTheirFormatUntilTextReplacesThem) {
    kp::QtClipboard clipboard;
    // Zeros at both ends and 0xFF would be lost or changed if the bytes were treated as text
    // anywhere on the way.
    const std::vector<std::uint8_t> bytes{0, 1, 0xFF, 'x', 0};
    ASSERT_TRUE(clipboard.SetData("QXT_CAM_DATA2", bytes));
    // The data is offered under this exact name and no other, so programs that look for text find
    // none.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(),
              QStringList{QStringLiteral("QXT_CAM_DATA2")});
    EXPECT_TRUE(clipboard.HasFormat("QXT_CAM_DATA2"));
    // A name that is only the beginning of the stored one does not match.
    EXPECT_FALSE(clipboard.HasFormat("QXT_CAM_DATA"));
    EXPECT_EQ(clipboard.Data("QXT_CAM_DATA2"), bytes);
    EXPECT_EQ(clipboard.Text(), "");

    clipboard.SetText("plain");
    EXPECT_FALSE(clipboard.HasFormat("QXT_CAM_DATA2"));
    // Setting text replaces the whole content, so the old format gives no data at all.
    EXPECT_FALSE(clipboard.Data("QXT_CAM_DATA2"));
    EXPECT_EQ(clipboard.Text(), "plain");
    EXPECT_TRUE(clipboard.Clear());
    EXPECT_EQ(clipboard.Text(), "");
}

TEST_F(QtPlatformTest, PanesArePermanentAndThePromptPaneIsNinetyCharactersWide) {
    SetStatusPane0Text("Ready");
    SetStatusText("Done");
    // A temporary message hides only the normal widgets of a QStatusBar, not the permanent ones.
    window.statusBar()->showMessage("transient");

    EXPECT_EQ(panes.prompt->text(), "Ready");
    EXPECT_EQ(panes.message->text(), "Done");
    // The fixture passes the same average character width to AddStatusPanes; at 7 pixels, for
    // example, the pane would be 630 wide.
    EXPECT_EQ(panes.prompt->width(),
              90 * QFontMetrics(window.statusBar()->font()).averageCharWidth());
}

TEST_F(QtPlatformTest, WorkingScopeShowsTheWaitCursorAndDisablesTheWindowUntilItEnds) {
    {
        CWorkingScope working("Import", false, false);
        // Without an override cursor this is null, so it is checked before the shape is read.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_FALSE(window.isEnabled());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(QtPlatformTest, AbortKeysPressedDuringAPumpAreTakenOnceEachAfterwards) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c : {Case{Qt::Key_Escape, Qt::NoModifier}, Case{Qt::Key_Pause, Qt::NoModifier},
                          Case{Qt::Key_Pause, Qt::ControlModifier}}) {
        PostKey(c.key, c.modifiers);
        EXPECT_TRUE(kp::Pump().PumpPending(false));
        // The first poll takes the key press away, so one press cannot abort twice.
        EXPECT_TRUE(PollUserAbort()) << c.key;
        EXPECT_FALSE(PollUserAbort()) << c.key;
    }
}

TEST_F(QtPlatformTest, OtherKeysDuringAPumpAreNoAbortAndReachTheFieldAfterwards) {
    PostKey(Qt::Key_A, Qt::NoModifier, "a");
    kp::Pump().PumpPending(false);

    EXPECT_FALSE(PollUserAbort());
    // No Hold is in use here: the pump itself keeps the key from the field, and processEvents
    // delivers it later.
    EXPECT_EQ(edit->text(), "");
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), "a");
}

TEST_F(QtPlatformTest, WaitForKeyGivesTheCodeOfTheNextKey) {
    PostKey(Qt::Key_Return);
    EXPECT_EQ(kp::Pump().WaitForKey(), kp::KeyEnter);
    // The release of the Return key follows its press in the queue and must not be taken for the
    // next key.
    PostKey(Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_EQ(kp::Pump().WaitForKey(), 'b');
}

TEST_F(QtPlatformTest, ParentsResolveToTheGivenWindowElseAnActiveOrTheMainWindow) {
    // A nonzero reference comes back as given, even though 77 belongs to no window here; 0 asks
    // for a window to be chosen.
    EXPECT_EQ(kp::BusyUi().ResolveParent(77), 77u);
    const kp::WindowRef resolved = kp::BusyUi().ResolveParent(0);
    EXPECT_NE(resolved, 0u);
    EXPECT_NE(kp::WidgetOfRef(resolved), nullptr);
    EXPECT_EQ(kp::WidgetOfRef(kp::ToWindowRef(&window)), &window);
}

TEST_F(QtPlatformTest, AMinimisedWindowOwnsNothing) {
    QWidget other;
    other.show();
    other.showMinimized();
    // A minimised window is not used even when named, and no other window takes its place.
    EXPECT_EQ(kp::BusyUi().ResolveParent(kp::ToWindowRef(&other)), 0u);
    window.showMinimized();
    // With no active window only the main window is left to choose, and it is minimised too, so
    // the result is 0.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(kp::BusyUi().ResolveParent(0), 0u);
}

TEST_F(QtPlatformTest, PlacementRoundTripsThroughTheMainWindow) {
    const kp::WindowPlacement placement{40, 50, 640, 480, false, false};
    kp::BusyUi().ApplyMainPlacement(placement);

    // The position is not compared, because a window system may place a window elsewhere than
    // asked.
    const std::optional<kp::WindowPlacement> read = kp::BusyUi().MainPlacement();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, 640);
    EXPECT_EQ(read->height, 480);
    EXPECT_FALSE(read->maximised);
}

// A dialog whose controls are narrower than its title opens wide enough for
// the title and still centred over its parent; a wider one keeps its width.
TEST_F(QtPlatformTest, DialogsOpenWideEnoughForTheirTitlesAndCentred) {
    window.setGeometry(50, 50, 700, 500);
    // The first text is narrower than the title, so the title decides the width; the second is
    // wider, so the content does.
    for (const char* content : {"OK", "A line of text much wider than any title bar needs it"}) {
        QDialog dialog(&window);
        dialog.setWindowTitle(QStringLiteral("Circle Dimensions"));
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QString::fromLatin1(content)));
        // Measured before show(), so it is the width that the layout alone asks for.
        const int natural = dialog.sizeHint().width();
        dialog.show();
        // The frame is known only once the window is really on the screen, and the centring check
        // needs it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog)) << content;
        EXPECT_GE(dialog.width(), kp::TitleFitWidth(dialog)) << content;
        EXPECT_GE(dialog.width(), natural) << content;
        // Halving odd widths rounds, so the centres may differ by one pixel.
        EXPECT_LE(
            std::abs(dialog.frameGeometry().center().x() - window.frameGeometry().center().x()), 1)
            << content;
        // The user cannot make it cut the title either.
        dialog.resize(10, dialog.height());
        EXPECT_GE(dialog.width(), kp::TitleFitWidth(dialog)) << content;
    }
}

} // namespace

} // namespace kv
