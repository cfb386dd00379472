#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace kv {

// The bars' own artwork, painted in code: a tinted rounded square with the
// button's letters, or an arrow for the glyphs "<", ">", "^" and "v"; Qt
// derives the disabled look.
QIcon LetteredGlyph(const QString& letters, QColor tint, int size);
// A wide plate with a module's name, for the AddOns bar.
QIcon NamePlateGlyph(const QString& name);

} // namespace kv
