/*
 * Turns the timeouts of a repeating timer into posted File Save commands, after asking the
 * document whether it can be saved. Nothing is written here; the save runs later as an ordinary
 * command.
 */
#include "app/ui/frame/autosave.hpp"

#include "app/menus/main_menu_layout.hpp"
#include "app/shell/app_messages.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/ui/number_dialogs.hpp"

#include <chrono>

namespace kv {

AutoSaveTimer::AutoSaveTimer(const JobDocument& document) : document_(document) {
    connect(&timer_, &QTimer::timeout, this, &AutoSaveTimer::Tick);
}

void AutoSaveTimer::Toggle() {
    if (timer_.isActive()) {
        timer_.stop();
    } else {
        // The timer takes its period here: the initial 10 becomes an interval of 600,000 ms.
        timer_.start(std::chrono::minutes(periodMinutes_));
    }
}

void AutoSaveTimer::AskPeriod(QWidget* parent) {
    // The dialog edits this copy, and only OK moves it into the member.
    int minutes = periodMinutes_;
    CDialogInt dialog("Minutes To Repeat AutoSave", &minutes, kAutoSaveMinMinutes,
                      kAutoSaveMaxMinutes, parent);
    if (dialog.exec() == QDialog::Accepted) {
        periodMinutes_ = minutes;
    }
}

void AutoSaveTimer::Tick() {
    if (!document_.CanAutoSave()) {
        return;
    }
    WorkingStatus("AutoSave");
    PostCommandToMainFrame(kCmdFileSave);
}

} // namespace kv
