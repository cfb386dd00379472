/*
 * Gives the foundation access to services that higher layers implement, through one replaceable
 * pointer for each interface. Until a pointer is set, or after it is set to null, callers get a
 * default object. The setters take no ownership, so an installed object must outlive its use here.
 */
#include "foundation/services.hpp"

#include "foundation/files/log_file.hpp"
#include "foundation/reporting/errors.hpp"

namespace kv {

// The new-element banks are cleared before anything is reported. A known size wins over the
// message: with size 4096 and a text, only the size is reported.
void BoardServices::HandleOutOfMemory(std::string_view message, std::uint32_t size) {
    SetViewChanged();
    ClearBank(kNewUnselectedBank, false);
    ClearBank(kNewSelectedBank, false);
    if (size != 0) {
        ReportError(kErrAllocationFailed, SizeText(size));
    } else if (message.empty()) {
        ReportError(kErrInsufficientMemory);
    } else {
        ReportError(kErrMessageText, message);
    }
}

namespace {

// Each interface type gets its own static pointer; returning it by reference lets the setters
// assign to it.
template <typename Service>
Service*& Installed() {
    static Service* installed = nullptr;
    return installed;
}

// The pointer is looked up on each call, so a replacement takes effect at the next one; a
// reference kept from earlier still means the old object.
template <typename Service>
Service& Current() {
    static Service fallback;
    Service* installed = Installed<Service>();
    return installed != nullptr ? *installed : fallback;
}

} // namespace

BoardServices& BoardService() {
    return Current<BoardServices>();
}
ShellServices& ShellService() {
    return Current<ShellServices>();
}
ViewServices& ViewService() {
    return Current<ViewServices>();
}
SettingsServices& SettingsService() {
    return Current<SettingsServices>();
}

void SetBoardServices(BoardServices* services) {
    Installed<BoardServices>() = services;
}
void SetShellServices(ShellServices* services) {
    Installed<ShellServices>() = services;
}
void SetViewServices(ViewServices* services) {
    Installed<ViewServices>() = services;
}
void SetSettingsServices(SettingsServices* services) {
    Installed<SettingsServices>() = services;
}

void InstallFoundationServices() {}

} // namespace kv
