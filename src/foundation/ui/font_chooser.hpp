#pragma once

class QFont;
class QWidget;

namespace kv {

// The font dialog started from the font; OK gives true and the chosen font,
// Cancel false and leaves it as it was.
bool ChooseFontDialog(QFont& font, QWidget* parent = nullptr);

} // namespace kv
