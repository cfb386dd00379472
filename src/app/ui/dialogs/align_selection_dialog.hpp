#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <array>
#include <cstdint>

class QRadioButton;

namespace kv {

// "Align Selected Elements Tool": one radio group, "&Top", "&Center",
// "&Bottom" (vertical) and "&Left", "C&enter", "&Right" (horizontal), whose
// index is the align mode; OK writes it back.
class CAlignSelDlg : public ExchangeDialog {
public:
    CAlignSelDlg(std::uint8_t& mode, QWidget* parent);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    std::uint8_t& mode_;
    std::array<QRadioButton*, 6> buttons_{};
};

} // namespace kv
