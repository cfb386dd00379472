#pragma once

namespace kv {

class DispatchTable;

// Binds the script members of the colour setups: ColorsSetup (a colours file
// saved or restored) and SetupLayerColorDialog (command 33466 sent to the
// main frame).
void BindColourSetupMembers(DispatchTable& table);

} // namespace kv
