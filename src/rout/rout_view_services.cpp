/*
 * Gives callers the installed view services, or a shared default object while none is installed.
 */
#include "rout/rout_view_services.hpp"

namespace kv {

namespace {

RoutViewServices& DefaultRoutViewServices() {
    static RoutViewServices services;
    return services;
}

// Not owned: the installer keeps the object alive until it sets another or null.
RoutViewServices* installedRoutViewServices = nullptr;

} // namespace

RoutViewServices& RoutViewService() {
    return installedRoutViewServices != nullptr ? *installedRoutViewServices
                                                : DefaultRoutViewServices();
}

void SetRoutViewServices(RoutViewServices* services) {
    installedRoutViewServices = services;
}

} // namespace kv
