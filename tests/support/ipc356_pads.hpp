#pragma once

// IPC-D-356 netlists of upper-side pads, 1 mm square, written by the tests
// that import and compare them.
#include "foundation/text/format.hpp"

#include <cmath>
#include <initializer_list>
#include <string>

namespace kv {

// A pad of a net at (x, y) in millimetres.
struct NETLIST_PAD {
    const char* net;
    double x;
    double y;
};

inline std::string Ipc356PadsText(std::initializer_list<NETLIST_PAD> pads) {
    std::string text = "P  UNITS CUST 1\n";
    for (const NETLIST_PAD& pad : pads) {
        std::string record(80, ' ');
        const std::string net = FormatString("327%s", pad.net);
        record.replace(0, net.size(), net);
        record.replace(38, 3, "A01");
        const std::string at =
            FormatString("X+%06dY+%06dX1000Y1000", static_cast<int>(std::lround(pad.x * 1000)),
                         static_cast<int>(std::lround(pad.y * 1000)));
        record.replace(41, at.size(), at);
        text += record + "\n";
    }
    return text;
}

} // namespace kv
