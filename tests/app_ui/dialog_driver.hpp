#pragma once

#include "foundation/reporting/reporting_state.hpp"
#include "scratch_fixture.hpp"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <deque>
#include <functional>

namespace kv {

// OK of any dialog, QFileDialog's protected one included.
inline void Accept(QDialog& dialog) {
    QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
}

// Widget tests that answer the modal dialogs their code opens: each step
// waits for the next modal dialog of its type and then acts on it (a step
// that opens a further dialog lets the next step answer that one). Boxes go
// to the recording platform.
class DialogTest : public ScratchTest {
protected:
    DialogTest() {
        SetMessageLevel(1);
        QObject::connect(&watch_, &QTimer::timeout, [this] { Poll(); });
        watch_.start(0);
    }
    ~DialogTest() override { SetMessageLevel(savedLevel_); }

    template <typename T>
    void WhenShown(std::function<void(T&)> step) {
        steps_.push_back({[](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; },
                          [step](QWidget* w) { step(*dynamic_cast<T*>(w)); }});
    }
    bool AllStepsRan() const { return steps_.empty(); }

    // The last box's text, "" when none was shown.
    std::string LastBox() const {
        return platform.boxes.shown.empty() ? std::string() : platform.boxes.shown.back().text;
    }

    static void SetEdit(QWidget& dialog, const char* name, const std::string& text) {
        auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(QString::fromStdString(text));
    }

private:
    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> run;
    };

    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (steps_.empty() || modal == nullptr || !steps_.front().matches(modal)) {
            return;
        }
        const Step step = steps_.front();
        steps_.pop_front();
        // Outside this timer's call: Qt does not run a timer again while its
        // call is active, so a dialog the step opens would wait forever.
        QTimer::singleShot(0, modal, [step, modal] { step.run(modal); });
    }

    QTimer watch_;
    std::deque<Step> steps_;
    signed char savedLevel_ = MessageLevel();
};

} // namespace kv
