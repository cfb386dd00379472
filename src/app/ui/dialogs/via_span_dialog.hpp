#pragma once

class QWidget;

namespace kv {

// "Pick range of board layers": the board layers a via layer crosses,
// preselected from its name; OK writes the lowest and highest picked as the
// span in front of the name, or says that a range is needed. True on OK.
bool RunViaSpanDialog(int layer, QWidget* parent);

} // namespace kv
