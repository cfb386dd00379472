#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QEvent;
class QLabel;
class QLineEdit;

namespace kv {

// A bar control is rewritten only when its text differs, so the update pass
// neither repaints nor moves an edit's cursor for nothing.
void SetTextIfDifferent(QLineEdit& edit, const QString& text);
void SetTextIfDifferent(QLabel& label, const QString& text);
void SetTextIfDifferent(QAction& action, const QString& text);

// Calls back when the watched control loses the keyboard focus, but not to
// its own drop-down list.
class FocusLossWatch : public QObject {
public:
    FocusLossWatch(QObject& watched, std::function<void()> lost);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> lost_;
};

} // namespace kv
