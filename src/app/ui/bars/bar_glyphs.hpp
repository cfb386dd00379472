#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace kv {

// Artwork painted in code: a tinted rounded square with a button's letters;
// Qt derives the disabled look.
QIcon LetteredGlyph(const QString& letters, QColor tint, int size);
// A wide plate with a module's name, for the AddOns bar.
QIcon NamePlateGlyph(const QString& name);
// An icon bar button's own disabled image: its normal image in faded grey.
QPixmap GreyedImage(const QPixmap& normal);
// An icon bar button's own hot image: its normal image lit up.
QPixmap LitImage(const QPixmap& normal);

} // namespace kv
