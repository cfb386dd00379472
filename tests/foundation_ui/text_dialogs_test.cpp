/*
 * Exercises the text viewer CShowTextDialog and the entry dialog CTextDialog with real Qt widgets.
 * The viewer tests open it directly, modelessly or from a file, and read its document back line by
 * line. The entry tests type into the dialog and check when the caller's string is overwritten; a
 * refusal is read from the box texts that the recording platform collects.
 */
#include "dialog_test_helpers.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "platform/recording/recording_platform.hpp"
#include "scratch_fixture.hpp"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <memory>

namespace kv {

namespace {

// Takes one string per text block, so a text that ends in a line break yields a last, empty
// string.
std::vector<std::string> ShownLines(CShowTextDialog& viewer) {
    std::vector<std::string> lines;
    for (QTextBlock block = viewer.TextEdit().document()->begin(); block.isValid();
         block = block.next()) {
        lines.push_back(block.text().toStdString());
    }
    return lines;
}

TEST(TextViewerTest, EveryKindOfLineEndShowsOneLineBreak) {
    const std::vector<std::string> abc{"a", "b", "c"};
    // The last text mixes two kinds of line end. Were \r\n taken as two breaks, an empty line
    // would show between "a" and "b".
    for (const char* text : {"a\nb\nc", "a\r\nb\r\nc", "a\rb\rc", "a\r\nb\nc"}) {
        CShowTextDialog viewer("Report", text, false);
        EXPECT_EQ(ShownLines(viewer), abc) << text;
    }
}

TEST(TextViewerTest, ReadOnlyInTheFixedFontAndCopiesTheWholeText) {
    CShowTextDialog viewer("Report", "one\r\ntwo", false);
    EXPECT_TRUE(viewer.TextEdit().isReadOnly());
    EXPECT_EQ(viewer.TextEdit().font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));
    EXPECT_EQ(viewer.windowTitle(), "Report");

    viewer.findChild<QPushButton*>("copy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "one\ntwo");
}

TEST(TextViewerTest, AModelessViewerShowsAtOnceAndDeletesItselfWhenClosed) {
    CShowTextDialog* viewer = ShowTextModeless("Log", "x");
    const QPointer<CShowTextDialog> watch(viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->parentWidget(), nullptr);

    viewer->close();
    // Closing only posts the deletion, and no event loop runs here to carry it out, so it is
    // delivered by hand. The QPointer then reads null without touching the deleted viewer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

class TextFileViewerTest : public ScratchTest {};

TEST_F(TextFileViewerTest, AFileIsShownLineByLineTitledWithItsPath) {
    const std::string path = Write("report.txt", "first\r\nsecond\r\n");
    const std::unique_ptr<CShowTextDialog> viewer(CShowTextDialog::OpenFile(path));

    EXPECT_EQ(viewer->windowTitle().toStdString(), path);
    EXPECT_EQ(ShownLines(*viewer), (std::vector<std::string>{"first", "second", ""}));
}

TEST_F(TextFileViewerTest, AnUnreadableFileShowsWhyInsteadOfItsText) {
    const std::string path = root + "/missing.txt";
    const std::unique_ptr<CShowTextDialog> viewer(CShowTextDialog::OpenFile(path));

    // Even for a missing path OpenFile returns a viewer, with the message as its text.
    EXPECT_EQ(viewer->TextEdit().toPlainText().toStdString(), "Error while reading: " + path);
}

class TextEntryTest : public ::testing::Test {
protected:
    kv::platform::RecordingPlatform platform;
};

TEST_F(TextEntryTest, OkWritesTheTextUnlessTheValidatorRefusesIt) {
    std::string value = "old";
    CTextDialog dialog("Prefix", &value,
                       "Layer prefix:", [](const std::string& text) { return !text.empty(); });
    EXPECT_EQ(dialog.Edit().text(), "old");

    // The validator refuses the empty text: the value stays, a box appears, and the same dialog
    // takes the second try below.
    TypeAndConfirm(dialog, dialog.Edit(), "");
    EXPECT_EQ(value, "old");
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"Not a valid value"});

    TypeAndConfirm(dialog, dialog.Edit(), "top_");
    EXPECT_EQ(value, "top_");
}

TEST_F(TextEntryTest, CancelKeepsTheCallersText) {
    std::string value = "old";
    CTextDialog dialog("Prefix", &value);
    dialog.Edit().setText("new");
    dialog.reject();
    EXPECT_EQ(value, "old");
}

TEST_F(TextEntryTest, AskTextChangedIsFalseForOkWithoutAChange) {
    struct Case {
        const char* typed;
        bool changed;
    };
    // Case counts: "Same" differs from "same" by one capital and is a change.
    for (const Case& c : {Case{"same", false}, Case{"Same", true}}) {
        std::string value = "same";
        // Set up before AskTextChanged, which returns only once its dialog has been answered.
        AnswerNextDialog([&c](QDialog& dialog) {
            TypeAndConfirm(dialog, *dialog.findChild<QLineEdit*>(), c.typed);
        });
        EXPECT_EQ(AskTextChanged("Name", value), c.changed) << c.typed;
        EXPECT_EQ(value, c.typed);
    }
}

} // namespace

} // namespace kv
