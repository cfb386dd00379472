#include "app/ui/frame/shell_application.hpp"
#include "layers/ui/dcode_editor_windows.hpp"
#include "rout/ui/drill_commands.hpp"

int main(int argc, char** argv) {
    kv::InstallDrillCommands();
    kv::InstallLayersUiServices();
    return kv::RunApplication(argc, argv);
}
