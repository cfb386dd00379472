#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The net names the copper pads carried before a run, kept so that a net
// joining pads of two names can be told as a short circuit once the nets
// are numbered into the same words.
class NAMED_PADS {
public:
    // The flashes of the shown copper layers whose words hold a name.
    void Collect();
    void Clear() { pads_.clear(); }
    // For every net that joins pads of several names, the first pad of each
    // of its names; nets in ascending order, names in the order met.
    std::vector<lPOINT> Shorts() const;

private:
    struct PAD {
        const std::int32_t* word;
        std::int32_t name;
        lPOINT at;
    };
    std::vector<PAD> pads_;
};

// A short-circuit file of the points: a "Units:" line naming inches, or
// millimetres in a metric database, then one "x y" line per point. False
// when it could not be written.
bool WriteShortCircuitsFile(const std::string& path, const std::vector<lPOINT>& points);

} // namespace kv
