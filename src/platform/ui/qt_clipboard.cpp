/*
 * Converts between the UTF-8 and byte types of the clipboard interface and Qt's strings and MIME
 * data. Each call asks for the application's clipboard anew and keeps no state.
 */
#include "platform/ui/qt_clipboard.hpp"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

namespace kv::platform {

namespace {

// Passes the length along, since a string_view need not end in a null character.
QString QtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void QtClipboard::SetText(std::string_view text) {
    QGuiApplication::clipboard()->setText(QtText(text));
}

std::string QtClipboard::Text() {
    return QGuiApplication::clipboard()->text().toStdString();
}

// Replaces the whole clipboard content, so after two calls with different formats only the second
// is left. The bytes are copied, and the result comes from looking the format up again.
bool QtClipboard::SetData(std::string_view format, std::span<const std::uint8_t> bytes) {
    auto* data = new QMimeData;
    data->setData(QtText(format), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<qsizetype>(bytes.size())));
    // The clipboard owns the data from here on.
    QGuiApplication::clipboard()->setMimeData(data);
    return HasFormat(format);
}

std::optional<std::vector<std::uint8_t>> QtClipboard::Data(std::string_view format) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasFormat(QtText(format))) {
        // A missing format gives nullopt, while one present without bytes gives an empty vector.
        return std::nullopt;
    }
    const QByteArray bytes = data->data(QtText(format));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool QtClipboard::HasFormat(std::string_view format) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasFormat(QtText(format));
}

bool QtClipboard::Clear() {
    QGuiApplication::clipboard()->clear();
    return true;
}

} // namespace kv::platform
