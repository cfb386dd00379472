/*
 * Holds the one environment the board code asks; the caller keeps ownership of an installed
 * object, which must outlive its use.
 */
#include "board/board_services.hpp"

namespace kv {

namespace {

BoardEnvironment defaultEnvironment;
BoardEnvironment* installed = &defaultEnvironment;

} // namespace

BoardEnvironment& Environment() {
    return *installed;
}

void InstallBoardEnvironment(BoardEnvironment* environment) {
    installed = environment != nullptr ? environment : &defaultEnvironment;
}

} // namespace kv
