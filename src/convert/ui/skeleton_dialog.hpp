#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <array>
#include <cstdint>

class QLineEdit;
class QRadioButton;

namespace kv {

class DCODE_TABLE;
struct SKELETON_OPTIONS;

// "Replace With Skeleton": the D-code the skeletons are drawn with (checked
// as a D-code number; "<--- &Browse..." picks it from the table), the brush
// width and the "Skeleton Type" ("&Complete", "Bac&kbone Only", "&Endpoints
// Only"); OK writes all three back.
class CSkeletonDlg final : public ExchangeDialog {
public:
    CSkeletonDlg(DCODE_TABLE& table, std::int32_t& dcode, SKELETON_OPTIONS& options,
                 QWidget* parent);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    void Browse();

    DCODE_TABLE& table_;
    std::int32_t& dcode_;
    SKELETON_OPTIONS& options_;
    QLineEdit* number_;
    QLineEdit* brushWidth_;
    std::array<QRadioButton*, 3> methods_{};
};

} // namespace kv
