/*
 * Lets the user pick a font, changing the caller's font only on OK.
 */
#include "foundation/ui/font_chooser.hpp"

#include <QFontDialog>

namespace kv {

bool ChooseFontDialog(QFont& font, QWidget* parent) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent);
    if (ok) {
        font = chosen;
    }
    return ok;
}

} // namespace kv
