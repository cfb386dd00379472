#include "app/ui/bars/bar_icons.hpp"

#include <QFile>
#include <QString>

namespace kv {

QIcon BarIcon(std::string_view name) {
    const QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // The drawings are the resources of bars/icons, one SVG a name.
    const QString own = QStringLiteral(":/bar-icons/%1.svg").arg(key);
    if (QFile::exists(own)) {
        return QIcon(own);
    }
    return QIcon::fromTheme(key);
}

} // namespace kv
