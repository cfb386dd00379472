#pragma once

#include "board/store/board_storage.hpp"
#include "foundation/ui/dialog_exchange.hpp"

#include <cstdint>
#include <string>

class QCheckBox;
class QLineEdit;

namespace kv {

struct COMPONENT_DIALOG_VALUES {
    std::string refDes;
    // Clockwise, as the user reads a drawing.
    double cwDegrees = 0;
    bool mirror = false;
};

// "Component": "&Reference Designator:" (object "refDes"), "R&otation
// (degrees, clockwise):" ("rotation", -360 to 360) and "&Mirror X"
// ("mirror"). OK refuses an empty designator with "Missing reference
// designator".
class CDialogComponent final : public ExchangeDialog {
    Q_OBJECT

public:
    CDialogComponent(COMPONENT_DIALOG_VALUES& values, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    COMPONENT_DIALOG_VALUES& values_;
    QLineEdit* refDes_;
    QLineEdit* rotation_;
    QCheckBox* mirror_;
};

// A component of the package at the centre, its designator, turn and mirror
// asked in "Component" (empty, 0, unchecked at first). Cancel leaves the
// designator empty, which tells the caller to drop it.
QXT::ComponentInfo AskNewComponent(lPOINT centre, std::uint32_t packageId, QWidget* parent);

} // namespace kv
