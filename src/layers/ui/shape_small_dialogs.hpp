#pragma once

#include "foundation/ui/dialog_exchange.hpp"

#include <cstdint>

class QComboBox;
class QLineEdit;

namespace kv {

struct DC_SHAPE;

// "Rounded Rectangle": X, Y and the corner radius (the data word) as
// dimensions; OK writes them into the shape. Fields "x", "y", "radius".
class CRRDialog final : public ExchangeDialog {
public:
    explicit CRRDialog(DC_SHAPE& shape, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DC_SHAPE& shape_;
    QLineEdit* x_;
    QLineEdit* y_;
    QLineEdit* radius_;
};

// "Target": the diameter (X) as a dimension and the target type (Y, the item
// index of "type"; none is selected for a type outside 0..14, and OK is
// refused until one is). Field "diameter".
class CTargetDialog final : public ExchangeDialog {
public:
    explicit CTargetDialog(DC_SHAPE& shape, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DC_SHAPE& shape_;
    QLineEdit* diameter_;
    QComboBox* type_;
};

// "Polygon Outline (F)": the polygon id ("id") and the fill polarity
// ("polarity": Auto, POEX, POIN); OK stores them into the two values.
class CFShapeDlg final : public ExchangeDialog {
public:
    CFShapeDlg(std::int32_t& polygonId, std::int32_t& polarity, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    std::int32_t& polygonId_;
    std::int32_t& polarity_;
    QLineEdit* id_;
    QComboBox* polarityBox_;
};

} // namespace kv
