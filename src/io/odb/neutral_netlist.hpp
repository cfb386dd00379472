#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kv {

namespace QXT {
class IUserMessages;
}

// One point line of a neutral folder's "netlist.txt".
struct NEUTRAL_NET_POINT {
    std::int32_t net = 0;
    double x = 0;
    double y = 0;
    double radius = 0;
    double width = 0;
    double height = 0;
    bool mid = false;
    // 1 top, 2 bottom, 3 both.
    std::uint8_t side = 3;
};

struct NEUTRAL_NETLIST {
    bool metric = false;
    std::vector<NEUTRAL_NET_POINT> points;
    std::map<int, std::string> names;
};

// Reads the netlist text; a malformed point line ends the import through the
// messages' error, a malformed "$" line warns and is passed over.
NEUTRAL_NETLIST ReadNeutralNetlist(const std::string& text, QXT::IUserMessages& messages);

// Gives every flash of the layers the net of the netlist points its outline
// holds (top points not on CopperLower, bottom points not on CopperUpper);
// a flash holding points of two nets keeps the first, warning 61 is asked,
// and every such flash is selected. A missing file changes nothing.
void MapNetlistInfo(const std::string& path, const std::vector<int>& layers,
                    QXT::IUserMessages& messages);

} // namespace kv
