#include "board/engine_services.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/headless_log.hpp"
#include "foundation/reporting/messages.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    using namespace kv;
    InstallEngineServices();
    const CHeadlessLogConnection logging;
    const char* folder = argc > 1 ? argv[1] : ".";
    const bool ok = RunGuarded([folder] {
        InfoBox("Kelvarine cannot open \"%s\" yet: the application shell is not built.", folder);
    });
    return ok ? 0 : 1;
}
