#include "foundation/services.hpp"

#include "foundation/files/log_file.hpp"
#include "foundation/reporting/errors.hpp"

namespace kv {

void BoardServices::HandleOutOfMemory(std::string_view message, std::uint32_t size) {
    SetViewChanged();
    ClearBank(2, false);
    ClearBank(3, false);
    if (size != 0) {
        ReportError(101, SizeText(size));
    } else if (message.empty()) {
        ReportError(43);
    } else {
        ReportError(142, message);
    }
}

namespace {

template <typename Service>
Service*& Installed() {
    static Service* installed = nullptr;
    return installed;
}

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
