#pragma once

#include "foundation/reporting/exceptions.hpp"

#include <string>

namespace kv {

// A broken invariant inside the polygon engine; the text names it.
class POLYGON_ENGINE_ERROR : public QXT_EXCEPTION {
public:
    explicit POLYGON_ENGINE_ERROR(const char* invariant)
        : QXT_EXCEPTION(std::string("Polygon engine internal error: ") + invariant) {}
};

[[noreturn]] inline void ThrowEngineError(const char* invariant) {
    throw POLYGON_ENGINE_ERROR(invariant);
}

} // namespace kv
