#pragma once

namespace kv {

class DispatchTable;

// The properties over single options of the settings record: the Gerber
// import and export flags, the MDA writer's flags, the snap, DRC and raster
// lengths, the reference job's first layer and a few application values.
void BindSettingsMembers(DispatchTable& table);

} // namespace kv
