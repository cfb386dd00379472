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

// The words a caller may set around an operation, taken on its thread and put
// in force on a worker doing part of the operation, so that the part comes out
// as it would on the caller's thread; the worker's own come back at the end.
struct ENGINE_WORDS {
    double acceptance = AcceptanceDistance();
    double tolerance = LocateTolerance();
};

class ENGINE_WORDS_SCOPE {
public:
    explicit ENGINE_WORDS_SCOPE(const ENGINE_WORDS& words)
        : acceptance_(words.acceptance), tolerance_(words.tolerance) {}

private:
    IntersectionToleranceScope acceptance_;
    LocateToleranceScope tolerance_;
};

} // namespace kv
