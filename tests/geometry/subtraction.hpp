#pragma once

#include "geometry/polygon/poly_boolean.hpp"

#include <memory>
#include <vector>

namespace kv {

// A minus B with the operands ensured as the subtraction wants them: its
// status, and the groups that hold the result (A itself for statuses 0 and 2,
// the stack for 3).
struct SUBTRACTION {
    int status = 0;
    SUBTRACT_STACK stack;
    std::unique_ptr<GROUP_EDGE_TREES> a;

    std::vector<const lPOLYGROUP*> Result() const {
        std::vector<const lPOLYGROUP*> groups;
        if ((status == 0 || status == 2) && a) {
            groups.push_back(a->group);
        }
        for (const auto& piece : stack) {
            groups.push_back(piece->group);
        }
        return groups;
    }

    double Area() const {
        double sum = 0.0;
        for (const lPOLYGROUP* g : Result()) {
            sum += PolyGroupArea(g);
        }
        return sum;
    }
};

inline SUBTRACTION Subtract(const lPOLYGROUP& a, const lPOLYGROUP& b) {
    SUBTRACTION s;
    s.a = std::make_unique<GROUP_EDGE_TREES>(a);
    GROUP_EDGE_TREES tb;
    tb.group = new lPOLYGROUP(b);
    tb.Ensure(0);
    s.status = BooleanSubtractGroups(s.stack, s.a, tb);
    return s;
}

} // namespace kv
