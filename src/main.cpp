#include "app/ui/shell_application.hpp"

int main(int argc, char** argv) {
    return kv::RunApplication(argc, argv);
}
