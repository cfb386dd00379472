#pragma once

#include "board/store/markers.hpp"

#include <cstddef>
#include <string>

namespace kv {

// The lines of a markers report: each marker's description, in list order.
// The list must outlive the source and stay unchanged while it is read.
class MarkersTextSource {
public:
    explicit MarkersTextSource(const MARKER_LIST& list) : list_(list) {}
    // False when no marker is left.
    bool Next(std::string& line);

private:
    const MARKER_LIST& list_;
    std::size_t next_ = 0;
};

} // namespace kv
