#pragma once

#include "app/ui/dialogs/dialog_services.hpp"
#include "platform/ui/qt_platform.hpp"
#include "view/navigation/view_services.hpp"

#include <memory>
#include <string>

namespace kv {

// The board's view questions in the windowed program: the view's answers,
// with the document's job-change hook, and a data change makes the view out
// of date.
class ShellBoardViewServices final : public view::ViewBoardServices {
public:
    void JobDataChanged() override;
    std::string LayerElementCountsText(int layer) override;
};

// The windowed program's composition root: every service, installed in one
// order by its constructor (the engine's, the settings', the document's, the
// view's, then the Qt platform and the shell's dialogs when a QApplication
// exists). The view widget binds its own window services while it lives.
class UiServices {
public:
    UiServices();
    ~UiServices();
    UiServices(const UiServices&) = delete;
    UiServices& operator=(const UiServices&) = delete;

    // Null without a QApplication.
    platform::QtPlatform* Qt() const { return qt_.get(); }

private:
    ShellBoardViewServices boardView_;
    std::unique_ptr<platform::QtPlatform> qt_;
    std::unique_ptr<AppDialogServices> dialogs_;
};

} // namespace kv
