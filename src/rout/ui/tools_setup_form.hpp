#pragma once

#include "app/bridge/bridge_forms.hpp"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace kv {

// The tools-setup form: the tool table as the callback's text gives it, its
// types and diameters edited in place, and the form's operations on buttons.
// It knows the program only through the callback.
class CToolsSetupForm final : public QDialog {
public:
    CToolsSetupForm(bridge::ToolsSetupCallback callback, QWidget* parent);

    QTableWidget& Table() { return *table_; }
    // The callback's last reply.
    QString Reply() const;

private:
    void Reload();
    void Run(int op, const std::string& argument);
    // The form's lines for operation 1: unit, then per row tool, type,
    // diameter, feed, rout feed, spindle, retract, depth, hits.
    std::string EditedText() const;

    bridge::ToolsSetupCallback callback_;
    std::string unit_;
    QTableWidget* table_ = nullptr;
    QLabel* reply_ = nullptr;
};

// Shows the form over the active window (the bridge's tools-setup form).
void ShowToolsSetupForm(const bridge::ToolsSetupCallback& callback);

} // namespace kv
