#pragma once

#include "geometry/primitives/clist.hpp"
#include "geometry/primitives/simple_pad.hpp"
#include "geometry/search/simple_pad_index.hpp"

namespace kv::QXT {

struct ComponentInfo;
class PackageList;

// The pads that mark the surface-mount pins of one side (0 upper, 1 lower):
// the flashes of its first shown paste layer, else those of its first shown
// soldermask layer less, for each drill hit (drill and plated-hole layers),
// the first pad found holding it.
class SMD_PADS {
public:
    explicit SMD_PADS(int side);
    SMD_PADS(const SMD_PADS&) = delete;
    SMD_PADS& operator=(const SMD_PADS&) = delete;

    bool IsEmpty() const { return pads_.count == 0; }
    // A pin centre of the component, moved by the offset, lies in a pad.
    bool IsSmdComponent(const ComponentInfo& component, lPOINT offset,
                        const PackageList& packages) const;

private:
    CListE<SIMPLE_PAD> pads_;
    SIMPLE_PAD_INDEX index_;
};

} // namespace kv::QXT
