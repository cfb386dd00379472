/*
 * Only the scope that found the flag clear resets it, so a nested scope leaves the outer one's in
 * force.
 */
#include "app/ui/bars/bar_field_guard.hpp"

namespace kv {

namespace {

bool gApplyingBarField = false;

} // namespace

BarFieldApplyScope::BarFieldApplyScope() : entered_(!gApplyingBarField) {
    gApplyingBarField = true;
}

BarFieldApplyScope::~BarFieldApplyScope() {
    if (entered_) {
        gApplyingBarField = false;
    }
}

} // namespace kv
