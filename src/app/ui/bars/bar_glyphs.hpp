#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace kv {

// Artwork painted in code: a tinted rounded square with a button's letters;
// Qt derives the disabled look.
QIcon LetteredGlyph(const QString& letters, QColor tint, int size);
// A wide plate with a module's name, for the AddOns bar.
QIcon NamePlateGlyph(const QString& name);

} // namespace kv
