#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kv {

struct F_TO_POLYGONS;

// "F To Polygons": the tolerance (a dimension), "&Nest Polygons (holes in
// containers)", the hole overlap ("Holes &cannot overlap", "Overlapping holes
// &merged 1", "Overlappin&g holes merged 2" for the hole modes 1, 3 and 5),
// "&Autoset Tolerance" and "Path can continue at &overlap"; OK writes them
// back.
class CFToPolygonsDlg final : public ExchangeDialog {
public:
    CFToPolygonsDlg(F_TO_POLYGONS& options, QWidget* parent);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    F_TO_POLYGONS& options_;
    QLineEdit* tolerance_;
    QCheckBox* nest_;
    std::array<QRadioButton*, 3> holes_{};
    QCheckBox* autoset_;
    QCheckBox* continueAtOverlap_;
};

} // namespace kv
