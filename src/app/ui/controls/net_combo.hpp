#pragma once

class QComboBox;

namespace kv {

// The nets list of a net combo box: "?", "<Several>" and "N/C", then the
// nets the job's elements carry, names before numbers; the box's text is
// selected again, else "?".
void FillNetCombo(QComboBox& combo);

} // namespace kv
