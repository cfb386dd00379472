#include "platform/ui/qt_clipboard.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace kv::platform {

void QtClipboard::SetText(std::string_view text) {
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string QtClipboard::Text() {
    return QGuiApplication::clipboard()->text().toStdString();
}

} // namespace kv::platform
