#pragma once

#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv {

// Function objects that a tree walk calls for each item whose box meets the
// query.

// True: the item is picked.
template <typename T>
class ELEMENT_PICKER {
public:
    virtual bool operator()(T& item) = 0;

    virtual ~ELEMENT_PICKER() = default;

protected:
    ELEMENT_PICKER() = default;
    ELEMENT_PICKER(const ELEMENT_PICKER&) = default;
    ELEMENT_PICKER& operator=(const ELEMENT_PICKER&) = default;
};

// A picker with the query box that the walk prunes by.
template <typename T>
class ELEMENT_PICKER_FRAME : public ELEMENT_PICKER<T> {
public:
    lRECT frame;

protected:
    explicit ELEMENT_PICKER_FRAME(const lRECT& box) : frame(box) {}
};

// The walk ignores the result.
template <typename T>
class CALLBACK_ROUTINE {
public:
    virtual bool operator()(T* item) = 0;

    virtual ~CALLBACK_ROUTINE() = default;

protected:
    CALLBACK_ROUTINE() = default;
    CALLBACK_ROUTINE(const CALLBACK_ROUTINE&) = default;
    CALLBACK_ROUTINE& operator=(const CALLBACK_ROUTINE&) = default;
};

// The item's distance to the query.
template <typename T, typename Q>
class CLOSEST_TO {
public:
    virtual std::uint32_t operator()(T& item) = 0;

    virtual ~CLOSEST_TO() = default;

protected:
    CLOSEST_TO() = default;
    CLOSEST_TO(const CLOSEST_TO&) = default;
    CLOSEST_TO& operator=(const CLOSEST_TO&) = default;
};

} // namespace kv
