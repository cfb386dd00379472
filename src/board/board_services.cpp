/*
 * Keeps two independent service pointers, for view and settings, each starting at a built-in
 * default so the getters have an object to return. Installed objects stay the caller's and must
 * outlive their use.
 */
#include "board/board_services.hpp"

namespace kv {

namespace {

BoardViewServices defaultView;
BoardViewServices* installedView = &defaultView;
BoardSettingsServices defaultSettings;
BoardSettingsServices* installedSettings = &defaultSettings;

} // namespace

BoardViewServices& BoardViewService() {
    return *installedView;
}

BoardSettingsServices& BoardSettingsService() {
    return *installedSettings;
}

void SetBoardViewServices(BoardViewServices* services) {
    installedView = services != nullptr ? services : &defaultView;
}

void SetBoardSettingsServices(BoardSettingsServices* services) {
    installedSettings = services != nullptr ? services : &defaultSettings;
}

} // namespace kv
