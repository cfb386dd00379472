#pragma once

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>

namespace kv {

// Types the text into the edit and presses OK, as the user would.
inline void TypeAndConfirm(QDialog& dialog, QLineEdit& edit, const std::string& text) {
    edit.setText(QString::fromStdString(text));
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Acts on the next modal dialog once the caller's modal loop has opened it.
inline void AnswerNextDialog(std::function<void(QDialog&)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            answer(*dialog);
        }
    });
}

} // namespace kv
