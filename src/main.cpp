#include "app/ui/frame/shell_application.hpp"

int main(int argc, char** argv) {
    return kv::RunApplication(argc, argv);
}
