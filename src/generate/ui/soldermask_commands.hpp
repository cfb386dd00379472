#pragma once

namespace kv {

class Job;

// "Generate Soldermask": the layers proposed, the four pages, and on OK the
// setups recorded and the run made.
void RunSoldermaskSheet(Job& job);
// The command's engine and the soldermask automation members; called by main.
void InstallSoldermaskCommands();

} // namespace kv
