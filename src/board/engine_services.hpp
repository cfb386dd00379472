#pragma once

namespace kv {

// The board's layer of the composition root: puts the board's answers to the
// foundation's BoardServices in place, so that ReportError, RunGuarded and the
// abort handlers reach the current store. The board's other seams keep their
// defaults until the subsystems above install theirs: BoardViewServices and
// BoardSettingsServices (the view, the settings), ElementStoreHooks, the
// AreaOutlineSource, undo actions and clear hooks. Idempotent.
void InstallBoardServices();

// Every engine layer's services, in dependency order: the foundation, the
// geometry (which has none to install today) and the board. The program's
// start-up and the board test main call it; fixtures may override what it
// installs. Idempotent.
void InstallEngineServices();

} // namespace kv
