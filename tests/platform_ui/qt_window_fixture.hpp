#pragma once

#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "platform/ui/qt_platform.hpp"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

// What a box showed, as the user saw it.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// A main window with the two status panes and a line edit, under the Qt
// platform. Boxes are answered by the test: each one that opens is recorded
// and closed with the next of `answers` (its default button once they run out).
class QtWindowTest : public ::testing::Test {
protected:
    QtWindowTest() {
        window.setCentralWidget(edit);
        panes = kv::platform::AddStatusPanes(
            *window.statusBar(), QFontMetrics(window.statusBar()->font()).averageCharWidth());
        qt.SetMainWindow(&window);
        qt.SetStatusPanes(panes);
        window.show();
        SetMessageLevel(1);
        ClearStatusText();
        QObject::connect(&boxWatch, &QTimer::timeout, [this] { AnswerBox(); });
        boxWatch.start(0);
    }
    ~QtWindowTest() override { SetMessageLevel(savedLevel_); }

    void AnswerBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        QAbstractButton* chosen = box->defaultButton();
        seen.push_back({box->windowTitle(), box->text(), box->icon(),
                        box->standardButton(box->defaultButton())});
        if (!answers.empty()) {
            chosen = box->button(answers.front());
            answers.erase(answers.begin());
        }
        chosen->click();
    }

    // A key press as the window system would deliver it to the line edit.
    void PostKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 const QString& text = {}) {
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
    }

    QMainWindow window;
    QLineEdit* edit = new QLineEdit;
    kv::platform::StatusPanes panes;
    kv::platform::QtPlatform qt;
    QTimer boxWatch;
    std::vector<SeenBox> seen;
    std::vector<QMessageBox::StandardButton> answers;

private:
    int savedLevel_ = MessageLevel();
};

} // namespace kv
