#include "app/ui/controls/net_combo.hpp"

#include "netlist/net_names.hpp"

#include <QComboBox>
#include <QString>
#include <cstdint>

namespace kv {

void FillNetCombo(QComboBox& combo) {
    const QString text = combo.currentText();
    combo.clear();
    for (const std::int32_t reserved : {kNetNumberNone, kNetNumberSeveral, kNetNumberNoConnect}) {
        combo.addItem(QString::fromStdString(NetNumberText(reserved)));
    }
    for (const auto& entry : NetNames().Entries()) {
        combo.addItem(QString::fromStdString(entry.first));
    }
    combo.setCurrentIndex(-1);
    combo.setEditText(text);
}

} // namespace kv
