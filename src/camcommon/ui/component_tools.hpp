#pragma once

namespace kv {

// The view's two one-component tools: a click on a component asks its new
// reference designator ("Reference Designator", tool 34071) or turns it
// (tool 34072).
void InstallComponentTools();

} // namespace kv
