#pragma once

// Gerber X2 component-layer text for the component reader's tests and
// benchmark.
#include <string>

namespace kv {

// The file function and the apertures of the component layer: 10 the
// component's main flash, 11 and 13 body and courtyard outlines, 12 pins,
// 14 the board profile.
inline std::string X2ComponentHeader(const char* side = "Top") {
    return std::string("%TF.FileFunction,Component,L1,") + side +
           "*%\n%FSLAX46Y46*%\n%MOMM*%\n"
           "%TA.AperFunction,ComponentMain*%\n%ADD10C,0.3*%\n"
           "%TA.AperFunction,ComponentOutline,Body*%\n%ADD11C,0.1*%\n"
           "%TA.AperFunction,ComponentOutline,Courtyard*%\n%ADD13C,0.1*%\n"
           "%TA.AperFunction,ComponentPin*%\n%ADD12C,0.2*%\n"
           "%TA.AperFunction,Profile*%\n%ADD14C,0.1*%\n%TD*%\n";
}

// One object: its centre at (cx, cy) micrometres, a 4 by 2 mm body around it, pins 1
// and 2 flashed 1.5 mm left and right of it. With 6 decimals a file step is
// a nanometre: the coordinates are given in micrometres.
inline std::string X2ComponentObject(const std::string& name, const std::string& package, int cx,
                                     int cy, const char* rotation = "0") {
    const auto at = [](int x, int y) {
        return "X" + std::to_string(x * 1000) + "Y" + std::to_string(y * 1000);
    };
    return "%TO.C," + name + "*%\n%TO.CRot," + rotation + "*%\n%TO.CPgN," + package + "*%\n" +
           "D11*\n" + at(cx - 2000, cy - 1000) + "D02*\n" + at(cx + 2000, cy - 1000) + "D01*\n" +
           at(cx + 2000, cy + 1000) + "D01*\n" + at(cx - 2000, cy + 1000) + "D01*\n" +
           at(cx - 2000, cy - 1000) + "D01*\n" + "D12*\n%TO.P," + name + ",1*%\n" +
           at(cx - 1500, cy) + "D03*\n%TO.P," + name + ",2*%\n" + at(cx + 1500, cy) + "D03*\n" +
           "D10*\n" + at(cx, cy) + "D03*\n%TD*%\n";
}

} // namespace kv
