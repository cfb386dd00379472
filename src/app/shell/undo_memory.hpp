#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kv {

// The undo memory limit as the "UNDO Memory (K bytes)" dialog and the
// automation property MaxUndo show it: kilobytes.
inline constexpr double kMaxUndoLimitK = 1000000.0;

// The limit in bytes / 1024.
double GetMaxUndo();
// A negative value changes nothing; otherwise the statement is recorded and
// the limit becomes value x 1024 rounded half away from zero (capped by the
// undo code).
void SetMaxUndo(double kilobytes);

// Bytes / 1024 with two decimals, as the dialog shows them.
std::string KilobytesText(std::uint64_t bytes);

// The typed limit as a number of kilobytes; none when it is not a number.
std::optional<double> ReadUndoLimitText(const std::string& text);
bool UndoLimitInRange(double kilobytes);

// What the dialog's OK stores: the limit (SetMaxUndo), the settings record's
// copy of the limit in force, and the prompt flag.
void StoreUndoMemorySettings(double kilobytes, bool promptOnLimit);

} // namespace kv
