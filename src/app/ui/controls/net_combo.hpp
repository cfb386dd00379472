#pragma once

class QComboBox;

namespace kv {

// The nets list of a net combo box: "?", "<Several>" and "N/C", then the
// job's nets by name; the box's text stays as it was.
void FillNetCombo(QComboBox& combo);

} // namespace kv
