#include "platform/ui/dialog_title_fit.hpp"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kv::platform {

namespace {

// The icon and up to three buttons, each about a title bar's height square,
// and the gaps around the title, in lines of the title font.
constexpr int kTitleBarDecorationLines = 6;

} // namespace

int TitleFitWidth(const QWidget& dialog) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int wanted = metrics.horizontalAdvance(dialog.windowTitle()) +
                       kTitleBarDecorationLines * metrics.height();
    const QScreen* screen = dialog.screen();
    return screen != nullptr ? std::min(wanted, screen->availableGeometry().width()) : wanted;
}

DialogTitleFit::DialogTitleFit() {
    QCoreApplication::instance()->installEventFilter(this);
}

DialogTitleFit::~DialogTitleFit() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool DialogTitleFit::eventFilter(QObject* watched, QEvent* event) {
    // The show event comes before the dialog's own, which centres it.
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog != nullptr && dialog->isWindow() &&
            qobject_cast<QMessageBox*>(dialog) == nullptr) {
            const int width = TitleFitWidth(*dialog);
            if (dialog->width() < width) {
                dialog->setMinimumWidth(std::max(dialog->minimumWidth(), width));
                dialog->resize(width, dialog->height());
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kv::platform
