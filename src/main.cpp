#include "app/ui/frame/shell_application.hpp"
#include "layers/ui/dcode_editor_windows.hpp"
#include "layers/ui/dcode_table_commands.hpp"
#include "rout/ui/drill_commands.hpp"

int main(int argc, char** argv) {
    kv::InstallDrillCommands();
    kv::InstallLayersUiServices();
    kv::InstallDCodeTableCommands();
    return kv::RunApplication(argc, argv);
}
