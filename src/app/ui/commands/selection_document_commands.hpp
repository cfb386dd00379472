#pragma once

class QWidget;

namespace kv {

class CommandTable;
class DispatchTable;

// The document's selection commands: Edit's Delete (asking first while the
// confirm option is on), Transfer and Replicate; Select's Selection
// Properties, Move Cursor To Center and the By Test selections over their
// dialogs, the searches of later subsystems disabled while missing. Dialogs
// open over the parent.
void AddSelectionDocumentCommands(CommandTable& commands, QWidget* parent);

// Deletes the selection, first asking while the confirm option is on
// ("Aborted" on No); a don't-ask-again answer clears the option.
void DeleteSelectionAsking(QWidget* parent);

// The automation's ViewSelectionProperties: the Selection Properties window.
void BindSelectionWindowMembers(DispatchTable& table);

} // namespace kv
