#pragma once

#include "foundation/ui/dialog_exchange.hpp"
#include "rout/commands/rout_properties.hpp"

#include <cstdint>
#include <optional>

class QComboBox;
class QLineEdit;

namespace kv {

// A tool diameter typed in the properties dialog, defined once it closes
// with OK.
struct TOOL_DIAMETER {
    std::int32_t tool;
    std::int32_t diameter;
};

// "Routing Path Properties": the tool set and the diameter of a single tool,
// the precedence set, orientation, compensation and connector arcs of the
// summary. OK takes the typed values into the summary with their change
// bits; a tool or precedence text that is no single number in range keeps
// the dialog open on its field.
class CRoutPropDlg final : public ExchangeDialog {
public:
    // caption: the text after "Routing Path Properties".
    CRoutPropDlg(ROUT_PROPERTIES& summary, const std::string& caption, QWidget* parent);

    // The single tool's diameter when it was typed differently.
    const std::optional<TOOL_DIAMETER>& NewDiameter() const { return newDiameter_; }

protected:
    void DoDataExchange(DialogExchange& exchange) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The diameter of the tool the tool text names when it names one.
    void ShowDiameter();

    ROUT_PROPERTIES& summary_;
    QLineEdit* tool_;
    QLineEdit* diameter_;
    QLineEdit* precedence_;
    QComboBox* orientation_;
    QComboBox* compensation_;
    QComboBox* connectorArcs_;
    std::optional<std::int32_t> shownTool_;
    std::optional<TOOL_DIAMETER> newDiameter_;
};

// The dialog over the summary; on OK a typed diameter is defined in the
// tool table and true returned.
bool AskRoutProperties(ROUT_PROPERTIES& summary, const std::string& caption, QWidget* parent);

// Routing ▸ Selection Properties: the selection's summary in the dialog,
// then its changes applied in one undo step.
void SelectionPropertiesCommand(QWidget* parent);

} // namespace kv
