#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;

namespace kv {

// Which of the two values are lengths; the others are plain integers.
enum DialogXYFlags : unsigned {
    kXIsLength = 0x1,
    kYIsLength = 0x2,
};

// Edits two integers in place: each a plain integer ("%d"; a comma reads as
// the decimal point, rounded half away from zero) or a length in database
// units shown and typed in the display units (a unit letter selects another
// unit). OK refuses a length outside the range test with the refusal text
// and stays open. The fields are named "x" and "y", their labels "xLabel" and
// "yLabel" ("&X:" and "&Y:"). Modal, UI thread only.
class CDialogXY : public ExchangeDialog {
public:
    using RangeTest = std::function<bool(std::int32_t)>;
    // The refusal of the typed number.
    using RefusalText = std::function<std::string(double)>;

    // An empty title keeps the window's own; no range test means the
    // coordinate range with its refusal text. The callback runs once the
    // fields are filled.
    CDialogXY(const std::string& title, std::int32_t (&values)[2], unsigned flags,
              RangeTest test = {}, std::function<void(CDialogXY&)> onInit = {},
              QWidget* parent = nullptr);

    void SetRefusalText(RefusalText refusal) { refusal_ = std::move(refusal); }
    void SetLabels(const std::string& x, const std::string& y);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    std::int32_t Exchange(DialogExchange& exchange, QLineEdit& field, bool isLength,
                          std::int32_t value);

    std::int32_t (&values_)[2];
    unsigned flags_;
    RangeTest test_;
    RefusalText refusal_;
    QLabel* xLabel_;
    QLabel* yLabel_;
    QLineEdit* x_;
    QLineEdit* y_;
};

} // namespace kv
