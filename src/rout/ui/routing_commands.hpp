#pragma once

#include "rout/commands/auto_lead.hpp"

class QWidget;

namespace kv {

class CommandTable;

// The lead kind, blend factor and auto-lead offset of the settings record.
LEAD_OPTIONS LeadOptionsOfSettings();

// Tools ▸ Routing: the document commands of the Routing popup (its view
// tools come from routing_tools.hpp), each with its enabling rule.
void AddRoutingCommands(CommandTable& commands, QWidget* parent);
// Adds them to the main frame's commands when it is made, and installs the
// routing engines that the shell's own commands call through its seams
// (Edit ▸ Edit Selection ▸ Ungroup To Traces), the routing view tools and
// the routing script members; called by main before the program starts.
void InstallRoutingCommands();

} // namespace kv
