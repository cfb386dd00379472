/*
 * Holds the program's one engine table, built on the first call.
 */
#include "app/document/module_engines.hpp"

namespace kv {

MODULE_ENGINES& ModuleEngines() {
    static MODULE_ENGINES engines;
    return engines;
}

} // namespace kv
