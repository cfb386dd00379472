#pragma once

namespace kv {

class DispatchTable;

// Binds the application's members: MessagesMode (the keyword of the message
// level; an unknown one is error 136), MaxUndo (kilobytes) and
// ReplaceSelectionWithOutlines.
void BindApplicationMembers(DispatchTable& table);

} // namespace kv
