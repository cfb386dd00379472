#pragma once

namespace kv {

class CommandTable;

// The document's on/off options, checked while on.
void AddDocumentOptionCommands(CommandTable& commands);

// The job-loaded rule over the commands it names, once every command of the
// frame has its hooks: each is offered only while the board holds a layer.
void ApplyJobLoadedRule(CommandTable& commands);

} // namespace kv
