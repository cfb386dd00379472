/*
 * Keeps the program's one set of exchange writers, built on first use.
 */
#include "app/document/exchange_engines.hpp"

namespace kv {

EXCHANGE_ENGINES& ExchangeEngines() {
    static EXCHANGE_ENGINES engines;
    return engines;
}

} // namespace kv
