#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A rotation that travels beside a D-code record without room for it.
struct DCODE_ANGLE {
    std::int32_t number = 0;
    double angle = 0;

    friend bool operator==(const DCODE_ANGLE&, const DCODE_ANGLE&) = default;
};
// Ascending D-code numbers when built from the table; a read list keeps the
// message's order.
using DCodeAngleList = std::vector<DCODE_ANGLE>;

// One whole angles message; throws "Failed to parse DCodeAngles".
DCodeAngleList ReadDCodeAngles(std::string_view bytes);
// Every D-code of the job's table whose shape is turned.
DCodeAngleList BuildDCodeAngles();
std::string SerializeDCodeAngles(const DCodeAngleList& list);
// Binary search; 0 for a number not listed.
double LookupDCodeAngle(const DCodeAngleList& list, std::int32_t number);
bool AnyDCodeHasAngle();

} // namespace kv
