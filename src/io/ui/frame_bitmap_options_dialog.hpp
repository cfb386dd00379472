#pragma once

#include "foundation/ui/dialog_exchange.hpp"
#include "view/bitmap/bitmap_export.hpp"

#include <array>

class QLineEdit;
class QRadioButton;

namespace kv {

// "Frame To Bitmap Options": white or black on white and the resolution in
// dots per inch, or per centimetre in a metric database, 1 to 200,000. OK
// stores both into the options; Cancel stores nothing.
class CFrameToBMPOptionsDialog : public ExchangeDialog {
public:
    CFrameToBMPOptionsDialog(view::BMP_EXPORT_OPTIONS& options, QWidget* parent);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    view::BMP_EXPORT_OPTIONS& options_;
    std::array<QRadioButton*, 2> modes_{};
    QLineEdit* resolution_;
};

} // namespace kv
