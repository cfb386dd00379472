#pragma once

#include "edit/align/layer_alignment.hpp"
#include "foundation/ui/property_sheet.hpp"

#include <array>

class QRadioButton;

namespace kv {

// "Match...": where each layer's reference point comes from ("method0".."method3"),
// the corner of the first two methods ("corner0".."corner3") and what the guide's
// match shares with it ("match0".."match2"; the last method only).
class CAlignLayersPg1 final : public CPropertyPage {
public:
    explicit CAlignLayersPg1(ALIGN_VISIBLE_OPTIONS& options, QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;
    void UpdateEnabling() override;

private:
    ALIGN_VISIBLE_OPTIONS& options_;
    int method_;
    int corner_;
    int match_;
    std::array<QRadioButton*, 4> methods_{};
    std::array<QRadioButton*, 4> corners_{};
    std::array<QRadioButton*, 3> matches_{};
};

// "Fixed Layers": which layer stays where it is ("fixed0".."fixed2"), the
// lowest shown and the current layer named in their labels.
class CAlignLayersPg2 final : public CPropertyPage {
public:
    CAlignLayersPg2(ALIGN_VISIBLE_OPTIONS& options, int lowestLayer, int currentLayer,
                    QWidget* parent = nullptr);

    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    ALIGN_VISIBLE_OPTIONS& options_;
    int fixed_;
    std::array<QRadioButton*, 3> fixedLayers_{};
};

// Command 32841: the "Align Visible Layers" sheet over the settings; OK
// stores the choices and aligns the shown layers by them, Cancel changes
// nothing.
void RunAlignLayersSheet(QWidget* parent);

} // namespace kv
