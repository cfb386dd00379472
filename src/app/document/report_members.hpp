#pragma once

namespace kv {

class DispatchTable;

// ReportFileName (recorded when set), GenerateReportFile, ExportBrisvelEnv,
// SaveByLayer and SaveBoardLayer.
void BindReportMembers(DispatchTable& table);

} // namespace kv
