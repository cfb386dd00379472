#pragma once

#include "geometry/primitives/point.hpp"

#include <cstddef>
#include <list>

namespace kv {

// A counted list of four-word records, appended one at a time.
class Rec16List {
public:
    // Appends a copy of the record; the list owns it.
    END_PTS& AddTail(const END_PTS& record) { return records_.emplace_back(record); }
    std::size_t Count() const { return records_.size(); }
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

private:
    std::list<END_PTS> records_;
};

} // namespace kv
