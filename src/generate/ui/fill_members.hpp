#pragma once

namespace kv {

class DispatchTable;

// FillPolygons and the six FillSetup… members. A refused argument is error
// 136 naming it (error 18 for a D code) and leaves every setting as it was.
void BindFillMembers(DispatchTable& table);

} // namespace kv
