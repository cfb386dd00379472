#pragma once

namespace kv {

class CommandTable;
class MainFrameBars;

namespace view {
class CZorb7View;
}

// The Selection bar: the selection mode and selection buttons, and the
// criterion combo, which follows the current criterion in the update pass
// and makes the chosen one current.
void BuildSelectionBar(MainFrameBars& bars, CommandTable& commands, view::CZorb7View& view);

} // namespace kv
