/*
 * Tests the progress dialog that a CWorkingScope opens and how a cancel reaches the running
 * operation. The operation calls ProgressDialogText at each step, which serves events and answers
 * whether to go on: false, or an exception if the scope asks for it. Cancel button, Escape and
 * closing the window all lead to that same answer. Other input stays behind the gate until the
 * scope has ended.
 */
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "qt_exception_count.hpp"
#include "qt_window_fixture.hpp"

#include <QPlainTextEdit>
#include <stdexcept>

namespace kv {

namespace {

namespace kp = kv::platform;

class ProgressDialogTest : public QtWindowTest {
protected:
    // The one progress dialog that is open, or null.
    static kp::ProgressDialog* OpenDialog() {
        kp::ProgressDialog* found = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<kp::ProgressDialog*>(widget);
            if (dialog != nullptr && dialog->isVisible()) {
                // A second visible dialog fails the test. Hidden ones are passed over, since a
                // finished dialog may still await deletion.
                EXPECT_EQ(found, nullptr);
                found = dialog;
            }
        }
        return found;
    }
    static void PostEscapeTo(QWidget* widget) {
        QCoreApplication::postEvent(
            widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(
            widget, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    }
};

TEST_F(ProgressDialogTest, ShowsLinesAndOnCancelSaysAbortingAndStaysOpen) {
    {
        CWorkingScope scope("Merging", true, false);
        kp::ProgressDialog* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Merging");
        EXPECT_TRUE(ProgressDialogText("Layer 3\nnet 7"));
        // The dialog adds the dots itself, and the line break makes two text blocks.
        EXPECT_EQ(dialog->Text(), "Layer 3\nnet 7...");
        EXPECT_EQ(dialog->findChild<QPlainTextEdit*>()->document()->blockCount(), 2);

        dialog->CancelButton()->click();
        // After a cancel every later step is answered with false, and its text no longer replaces
        // "Aborting...".
        EXPECT_FALSE(ProgressDialogText("Layer 4"));
        EXPECT_EQ(dialog->Text(), "Aborting...");
        EXPECT_EQ(OpenDialog(), dialog);
        { CWorkingScope inner("Sorting", false, false); }
        // The end of the nested scope neither closes the outer dialog nor takes back its cancel.
        EXPECT_EQ(OpenDialog(), dialog);
        EXPECT_FALSE(ProgressDialogText("Layer 5"));
    }
    // The cancel ended with its scope; with no operation running the answer is true again.
    EXPECT_TRUE(ProgressDialogText("after"));
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ProgressDialogTest, OtherInputWaitsForTheOperationWhileEscapeInTheDialogCancels) {
    std::vector<std::string> order;
    QObject::connect(edit, &QLineEdit::textEdited, [&] { order.push_back("key"); });
    {
        CWorkingScope scope("Importing", true, false);
        kp::ProgressDialog* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        PostKey(Qt::Key_A, Qt::NoModifier, "a");
        qt.gate.Post([&] { order.push_back("command"); });
        // Posted last, yet Escape to the dialog overtakes the key and the command, which both stay
        // held.
        PostEscapeTo(dialog);

        EXPECT_FALSE(ProgressDialogText("step"));
        EXPECT_TRUE(dialog->Cancelled());
        EXPECT_TRUE(order.empty());
        EXPECT_EQ(edit->text(), "");
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"key", "command"}));
    EXPECT_EQ(edit->text(), "a");
}

TEST_F(ProgressDialogTest, ThrowOnCancelRaisesTheNegativeAnswerInTheOperationsFrame) {
    // Compared again at the end: the exception must start in the operation's own call, not in the
    // click handler, where it would have to cross Qt.
    const int crossedBefore = kv::test::ExceptionsThroughQt();
    std::string caught;
    const bool returned = RunGuarded([&] {
        CWorkingScope scope("Importing IPC-2581", true, 2, 0, true, true);
        // The click happens during one of the ProgressDialogText calls below, as these serve the
        // events.
        QTimer::singleShot(0, [] { OpenDialog()->CancelButton()->click(); });
        try {
            for (int step = 0; step < 100; ++step) {
                ProgressDialogText("step");
            }
        } catch (const std::domain_error& e) {
            caught = e.what();
            // Passed on so that RunGuarded sees it too; it turns the cancel into a false result
            // and "Aborted" in the pane, without a box.
            throw;
        }
    });
    EXPECT_FALSE(returned);
    EXPECT_EQ(caught, "domain_error");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(panes.message->text(), "Aborted");
    EXPECT_EQ(kv::test::ExceptionsThroughQt(), crossedBefore);
}

TEST_F(ProgressDialogTest, ClosingTheWindowOnlyCancelsAndTheDialogGoesWithItsScope) {
    // Becomes null when the dialog is deleted, so it can be tested after the scope has ended.
    QPointer<kp::ProgressDialog> dialog;
    {
        CWorkingScope scope("Merging", true, false);
        dialog = OpenDialog();
        kp::ProgressDialog* open = dialog.data();
        ASSERT_NE(open, nullptr);
        // The close is refused and counted as a cancel, so the next step gets false while the
        // dialog stays up.
        EXPECT_FALSE(open->close());
        EXPECT_TRUE(open->isVisible());
        EXPECT_FALSE(ProgressDialogText("step"));
    }
    // Deletion by deleteLater is not carried out by a plain processEvents here, so its events are
    // sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace

} // namespace kv
