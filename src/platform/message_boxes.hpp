#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kv::platform {

enum class BoxIcon { None, Information, Error, Exclamation };
enum class BoxButtons { Ok, YesNo, YesNoCancel };
enum class BoxAnswer { Ok, Yes, No, Cancel };
// Who owns the box: the window active at the moment, or the main window.
enum class BoxOwner { ActiveWindow, MainWindow };

struct BoxRequest {
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
    BoxAnswer defaultAnswer = BoxAnswer::Ok;
    BoxOwner owner = BoxOwner::ActiveWindow;
    std::string caption;
    std::string text;
};

// Modal questions and notices. Implementations must not let an exception out.
// The headless one is in place from the start (platform.hpp); the Qt shell
// installs the real one.
class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    virtual BoxAnswer Show(const BoxRequest& request) = 0;
    // The sound that goes with an error or exclamation box; a plain beep for None.
    virtual void Beep(BoxIcon kind) = 0;
    // A modal drop-down choice with the entry at preset preselected (the
    // first when preset is past the end); empty on Cancel.
    virtual std::string Choose(const std::string& caption, const std::vector<std::string>& choices,
                               std::size_t preset) = 0;
};

} // namespace kv::platform
