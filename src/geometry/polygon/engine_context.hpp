#pragma once

#include "geometry/polygon/edge_tolerance.hpp"
#include "geometry/search/point_location.hpp"

#include <cstdint>

namespace kv {

// The shared words of the location walk and the edge intersection come
// back as they were on every way out of an operation.
class ENGINE_CONTEXT_SCOPE {
public:
    ENGINE_CONTEXT_SCOPE() : intersection_(IntersectionState()), tolerance_(LocateTolerance()) {}
    ~ENGINE_CONTEXT_SCOPE() {
        IntersectionState() = intersection_;
        SetLocateVertexIndex(vertexIndex_);
    }
    ENGINE_CONTEXT_SCOPE(const ENGINE_CONTEXT_SCOPE&) = delete;
    ENGINE_CONTEXT_SCOPE& operator=(const ENGINE_CONTEXT_SCOPE&) = delete;

private:
    INTERSECTION_STATE intersection_;
    LocateToleranceScope tolerance_;
    std::int32_t vertexIndex_ = LocateState().vertexIndex;
};

} // namespace kv
