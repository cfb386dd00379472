#include "app/ui/frame/shell_application.hpp"
#include "rout/ui/drill_commands.hpp"

int main(int argc, char** argv) {
    kv::InstallDrillCommands();
    return kv::RunApplication(argc, argv);
}
