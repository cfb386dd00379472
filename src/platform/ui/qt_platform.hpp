#pragma once

#include "platform/platform.hpp"
#include "platform/ui/dialog_title_fit.hpp"
#include "platform/ui/event_gate.hpp"
#include "platform/ui/qt_busy_ui.hpp"
#include "platform/ui/qt_clipboard.hpp"
#include "platform/ui/qt_event_pump.hpp"
#include "platform/ui/qt_message_boxes.hpp"
#include "platform/ui/qt_progress_window.hpp"
#include "platform/ui/qt_status_bar.hpp"
#include "platform/ui/qt_stream_connection.hpp"
#include "platform/ui/qt_web_fetch.hpp"

#include <memory>

namespace kv::platform {

// The Qt window set: boxes, status bar, busy UI, the gated event pump, the
// progress dialogs, the system clipboard, the web fetch and the TCP
// connections, and dialogs
// widened to show their titles. Constructing it installs it over the
// current set (the clock stays as it is); destroying it puts the previous set back. Needs the
// QApplication; lives on the UI thread.
class QtPlatform {
public:
    QtPlatform();
    ~QtPlatform();
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    // The window that owns boxes, is disabled while busy and keeps the placement.
    void SetMainWindow(QWidget* window);
    void SetStatusPanes(const StatusPanes& panes) { statusBar.SetPanes(panes); }

    EventGate gate;
    QtMessageBoxes boxes;
    QtStatusBar statusBar;
    QtBusyUi busyUi;
    QtEventPump pump{gate};
    QtProgressWindows progressWindows{gate};
    QtClipboard clipboard;
    QtWebFetch webFetch;
    QtStreamConnections streams;
    DialogTitleFit titleFit;

private:
    Platform previous_;
};

// What the program's start-up calls once the QApplication exists; the set
// stays installed while the returned object lives.
std::unique_ptr<QtPlatform> InstallQtPlatform();

} // namespace kv::platform
