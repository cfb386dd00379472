#pragma once

#include <cstdint>
#include <string>

// A byte count as "%u bytes", "%.2f KBytes", "%.2f MBytes" or "%.2f GBytes".
std::string SizeText(std::uint32_t bytes);
