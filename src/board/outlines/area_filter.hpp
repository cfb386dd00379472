#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv {

// The test of one element (CurrentDbp's record) against the installed area.
using AreaTest = bool (*)();

enum AreaFilterModes : std::int32_t { kAreaWhole = 0, kAreaTouching = 1, kAreaLine = 2 };

// Outlines of tool-compensated routing paths and component packages, for the
// touching and line modes. The default asks the element outlines, which get
// their geometry from ElementGeometryService: until the rout and component
// subsystems install theirs there is none, and such elements pass only by
// their first vertex. A subsystem may install a source of its own.
class AreaOutlineSource {
public:
    virtual ~AreaOutlineSource() = default;
    virtual bool TouchesBox(std::uint8_t /*kind*/, const ELEMENT_RECORD& /*record*/,
                            const lRECT& /*box*/) {
        return false;
    }
    virtual bool CrossesLine(std::uint8_t /*kind*/, const ELEMENT_RECORD& /*record*/,
                             const END_PTS& /*line*/) {
        return false;
    }
};
// Null puts the default back.
void SetAreaOutlineSource(AreaOutlineSource* source);

// Installs an area for its lifetime; scopes nest. Modes 0 and 1 take a box,
// mode 2 a line.
class AreaFilterScope {
public:
    AreaFilterScope(const lRECT* box, std::int32_t mode);
    AreaFilterScope(const END_PTS* line);
    ~AreaFilterScope();
    AreaFilterScope(const AreaFilterScope&) = delete;
    AreaFilterScope& operator=(const AreaFilterScope&) = delete;

private:
    const void* savedShape_;
    std::int32_t savedMode_;
};

// 1: elements inside (or touching) pass; 0: elements outside pass.
void SetAreaSense(std::uint8_t sense);
std::uint8_t AreaSense();

// The always-true test with the filter off; null when the REGION is skipped
// as a whole or its kind has no test.
AreaTest ChooseAreaTest(bool areaFilterOn, const REGION* region);
bool IsRegionOutsideArea(const REGION* region);
bool IsBoxInArea(const lRECT& box);

} // namespace kv
