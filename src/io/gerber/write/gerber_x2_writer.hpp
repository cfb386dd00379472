#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kv {

struct LYDESC;
class X2_COPPER_STACK;
namespace QXT {
struct ComponentInfo;
}

// The deletes an object's attributes queue for after it.
enum X2Deletes : std::uint8_t {
    kDeleteNothing = 0,
    kDeletePin = 0x01,
    kDeleteComponent = 0x02,
};

// The platform clock's time in UTC as X2 dates it: "2026-01-31T12:00:00Z".
std::string X2CreationDate();

// The X2 file-function value of the layer of the descriptor: "Copper,L2,Top",
// "Plated,1,4,PTH", "Soldermask,Bot", ...; copper numbered by its place in
// the stack, drill and rout layers through all of it. Empty when its type has
// none, a layer of no known type (a signal layer) included.
std::string FileFunctionOfLayer(int layer, const LYDESC& desc, const X2_COPPER_STACK& stack);

// A negative layer, whose image is written inverted by %IPNEG: the file
// polarity says so. Any other layer is positive, a mask of pads too, since
// readers take the attribute for the image's polarity.
bool IsNegativeX2File(int layer);

// Net names of the job's net words, as the X2 net attribute writes them.
class X2_NET_TEXT {
public:
    // Empty without a net; a net of the job's table by its name, a plain
    // numbered net by its number, any other "?".
    const std::string& NameOf(std::int32_t netWord);

private:
    std::unordered_map<std::int32_t, std::string> names_;
    bool loaded_ = false;
};

struct X2_COMPONENT_PIN {
    std::string name;
    lPOINT position{0, 0};
};

// What a component layer writes of one component.
struct X2_COMPONENT {
    std::string reference;
    double rotation = 0;
    std::string footprint;
    lPOINT centre{0, 0};
    // The first polygon is the outline; none makes the component degenerate.
    GroupListPtr outline;
    std::vector<X2_COMPONENT_PIN> pins;
};

// The component data that X2 component layers write. The components and
// packages subsystem installs the real source; until then a component gives
// its record's name, rotation and position and its package's placed outline
// (none without a package), no footprint and no pins. Tests install fakes.
class X2ComponentSource {
public:
    virtual ~X2ComponentSource() = default;
    virtual X2_COMPONENT Describe(const QXT::ComponentInfo& component);
};

X2ComponentSource& X2Components();
// Null puts the default back.
void SetX2ComponentSource(X2ComponentSource* source);

} // namespace kv
