#pragma once

#include "platform/progress_window.hpp"
#include "platform/ui/event_gate.hpp"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kv::platform {

// The modeless progress dialog: a read-only text of several lines and a
// Cancel button. Cancel, Escape and the close button only mark it cancelled;
// it stays open until its owner closes it. Nothing here throws: the engine
// notices the mark on its next progress call, in its own frame.
class ProgressDialog final : public QDialog {
    Q_OBJECT

public:
    explicit ProgressDialog(QWidget* parent);

    void SetText(const QString& text);
    QString Text() const;
    bool Cancelled() const { return cancelled_; }
    QPushButton* CancelButton() const { return cancel_; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit* text_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

// Makes the progress dialogs; each one's input passes the closed event gate,
// so Cancel works while the operation pumps.
class QtProgressWindows final : public IProgressWindows {
public:
    explicit QtProgressWindows(EventGate& gate) : gate_(gate) {}

    std::unique_ptr<IProgressWindow> Create(WindowRef parent, bool show) override;

private:
    EventGate& gate_;
};

} // namespace kv::platform
