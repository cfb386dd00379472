/*
 * Keeps one options set, built on the first call and shared by reference afterwards.
 */
#include "edit/remembered_options.hpp"

namespace kv {

REMEMBERED_OPTIONS& RememberedOptions() {
    static REMEMBERED_OPTIONS options;
    return options;
}

} // namespace kv
