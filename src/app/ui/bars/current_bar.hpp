#pragma once

namespace kv {

class CommandTable;
class MainFrameBars;

namespace view {
class CZorb7View;
}

// The Current-element bar's controls: the current layer, D-code and net,
// each with its "Only" button. They follow the state in the update pass; an
// entry or a choice makes its value current and gives the view the focus.
void BuildCurrentBar(MainFrameBars& bars, CommandTable& commands, view::CZorb7View& view);

} // namespace kv
