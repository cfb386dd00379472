/*
 * Turns a BoxRequest into a modal QMessageBox and the pressed button back into a BoxAnswer, with
 * switches mapping icons, buttons and answers between the two vocabularies. Show and Choose look
 * up their parent through OwnerOf at the moment of the call, because the front window changes as
 * dialogs open and close. Both catch exceptions and turn them into ordinary results, the default
 * answer or an empty string, so a caller cannot tell a failure from such an answer.
 */
#include "platform/ui/qt_message_boxes.hpp"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace kv::platform {

namespace {

QMessageBox::Icon QtIcon(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Error:
        return QMessageBox::Critical;
    case BoxIcon::Exclamation:
        return QMessageBox::Warning;
    case BoxIcon::None:
        break;
    }
    // None ends here, as does a value outside the enum, so the box simply has no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons QtButtons(BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case BoxButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case BoxButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton QtButton(BoxAnswer answer) {
    switch (answer) {
    case BoxAnswer::Yes:
        return QMessageBox::Yes;
    case BoxAnswer::No:
        return QMessageBox::No;
    case BoxAnswer::Cancel:
        return QMessageBox::Cancel;
    case BoxAnswer::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// Escape and the close box give Cancel where there is one; a Yes/No box has
// none, so closing it says No.
QMessageBox::StandardButton EscapeButton(BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::YesNo:
        return QMessageBox::No;
    case BoxButtons::YesNoCancel:
        return QMessageBox::Cancel;
    case BoxButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

BoxAnswer AnswerOf(int button, const BoxRequest& request) {
    switch (button) {
    case QMessageBox::Ok:
        return BoxAnswer::Ok;
    case QMessageBox::Yes:
        return BoxAnswer::Yes;
    case QMessageBox::No:
        return BoxAnswer::No;
    case QMessageBox::Cancel:
        return BoxAnswer::Cancel;
    default:
        // A result that is none of the four buttons counts as the caller's default, the same
        // answer that Show gives after an exception.
        return request.defaultAnswer;
    }
}

} // namespace

QWidget* QtMessageBoxes::OwnerOf(BoxOwner owner) const {
    if (owner == BoxOwner::ActiveWindow) {
        // The modal widget is asked for first: a box parented to a window beneath it would open
        // behind the dialog that holds the input.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            return modal;
        }
        if (QWidget* active = QApplication::activeWindow()) {
            return active;
        }
    }
    // The QPointer reads null once the main window is destroyed or before one is set; the box then
    // opens without a parent.
    return mainWindow_.data();
}

BoxAnswer QtMessageBoxes::Show(const BoxRequest& request) {
    try {
        QMessageBox box(QtIcon(request.icon), QString::fromStdString(request.caption),
                        QString::fromStdString(request.text), QtButtons(request.buttons),
                        OwnerOf(request.owner));
        box.setDefaultButton(QtButton(request.defaultAnswer));
        // Set explicitly so that closing a Yes/No box has a defined answer; the button must be one
        // that QtButtons put in the box.
        box.setEscapeButton(EscapeButton(request.buttons));
        return AnswerOf(box.exec(), request);
    } catch (...) {
        return request.defaultAnswer;
    }
}

void QtMessageBoxes::Beep(BoxIcon) {
    QApplication::beep();
}

std::string QtMessageBoxes::Choose(const std::string& caption,
                                   const std::vector<std::string>& choices, std::size_t preset) {
    try {
        QStringList items;
        for (const std::string& choice : choices) {
            items.append(QString::fromStdString(choice));
        }
        bool ok = false;
        // A preset past the end falls back to the first row: with 3 choices, 2 selects the last
        // one and 3 selects row 0. The list is not editable, so an accepted result is one of the
        // choices.
        const QString chosen = QInputDialog::getItem(
            OwnerOf(BoxOwner::ActiveWindow), QString::fromStdString(caption), QString(), items,
            preset < choices.size() ? static_cast<int>(preset) : 0, false, &ok);
        return ok ? chosen.toStdString() : std::string();
    } catch (...) {
        return {};
    }
}

} // namespace kv::platform
