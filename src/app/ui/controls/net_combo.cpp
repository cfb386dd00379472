/*
 * Rebuilds a net combo's rows around its present text, which has to be read before clear() wipes
 * it; if the text is not found afterwards, row 0 is selected.
 */
#include "app/ui/controls/net_combo.hpp"

#include "board/walks/used_nets.hpp"

#include <QComboBox>
#include <QString>

namespace kv {

void FillNetCombo(QComboBox& combo) {
    const QString text = combo.currentText();
    combo.clear();
    for (const std::string& net : UsedNetTexts()) {
        combo.addItem(QString::fromStdString(net));
    }
    const int kept = combo.findText(text);
    combo.setCurrentIndex(kept >= 0 ? kept : 0);
}

} // namespace kv
