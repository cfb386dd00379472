#pragma once

#include "foundation/numbers/unit_values.hpp"
#include "foundation/ui/dialog_exchange.hpp"

#include <cstdint>

class QCheckBox;
class QLineEdit;

namespace kv {

class DCODE_TABLE;

// Unique Shapes' options, kept for the program's run: the tolerance as typed
// and the flag byte of UniqueShapesFlag.
struct UNIQUE_SHAPES_OPTIONS {
    DIM_UNITS tolerance{0, -1};
    std::uint8_t flags = 3;
};
UNIQUE_SHAPES_OPTIONS& SessionUniqueShapesOptions();

// "Similar Shapes Consolidation": the tolerance (a dimension, refused
// otherwise) and the three bits; OK writes them back.
class CUniqueShapesDlg final : public ExchangeDialog {
public:
    explicit CUniqueShapesDlg(UNIQUE_SHAPES_OPTIONS& options, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    UNIQUE_SHAPES_OPTIONS& options_;
    QLineEdit* tolerance_;
    QCheckBox* toolKinds_;
    QCheckBox* otherKinds_;
    QCheckBox* visibleOnly_;
};

// Command 32950: the dialog, then RunUniqueShapes with its choices.
void UniqueShapesCommand(DCODE_TABLE& table, QWidget* parent);

} // namespace kv
