#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "foundation/ui/property_sheet.hpp"
#include "generate/tool_layers.hpp"

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kv {

class CLayersCombo;
class CLayersSelect;
class Job;

// "Layer Selection", the first page of the special modules' sheets: the
// layers the tool reads (one, when built with a source layer) and the layer
// it writes, whose role the mode gives. OK stores the destination into
// ToolsDestinationLayer or PadmasterLayer, the clear-first bit into the
// caller's option byte and the chosen layers into the remembered set; Cancel
// changes none of them. Controls "sourceLabel", "sources",
// "destinationLabel", "destination", "clearFirst".
class CToolLayers final : public CPropertyPage {
public:
    // A null option byte or a zero clear mask gives no clear-first box; a
    // null source label keeps "&Source Layers:".
    CToolLayers(std::uint32_t sourceLayer, SET_OF_SMALL_INTS* rememberedSet, ToolLayersMode mode,
                std::uint8_t* optionFlags, int clearMask, const char* sourceLabel,
                QWidget* parent = nullptr);

    void OnOK() override;
    // The chosen source layers: at first the layers switched on with data.
    const SET_OF_SMALL_INTS& Layers() const { return layerSet_; }

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    void Init();
    void FillDestination();
    void FillSources();

    bool clearFirst_ = false;
    std::uint32_t sourceLayer_;
    SET_OF_SMALL_INTS* rememberedSet_;
    ToolLayersMode mode_;
    std::uint8_t* optionFlags_;
    std::uint8_t clearMask_;
    SET_OF_SMALL_INTS layerSet_;
    QLabel* sourceLabel_;
    CLayersSelect* sourceList_;
    QLabel* destinationLabel_;
    CLayersCombo* destinationCombo_;
    QCheckBox* clearBox_;
};

// "Options", the three options several special modules share, each behind
// its bit of the caller's option byte (a zero mask disables the option and
// leaves its bit alone). The D code is checked on OK even while disabled.
// Controls "insideFrame", "dcodeOnly", "dcode", "saveMilestone".
class CToolOptions final : public CPropertyPage {
public:
    CToolOptions(Job& job, std::uint8_t* optionFlags, std::uint8_t dcodeMask,
                 std::uint8_t frameMask, std::uint8_t milestoneMask, QWidget* parent = nullptr);

    void OnOK() override;
    // What the sheet's owner calls after OK, before the operation: the D code
    // made current, the milestone file saved, as chosen.
    void Apply();

protected:
    void DoDataExchange(DialogExchange& exchange) override;
    void UpdateEnabling() override;

private:
    Job& job_;
    bool dcodeOnly_;
    bool insideFrame_;
    bool saveMilestone_;
    int dcode_;
    std::uint8_t* optionFlags_;
    std::uint8_t dcodeMask_;
    std::uint8_t frameMask_;
    std::uint8_t milestoneMask_;
    QCheckBox* frameBox_;
    QCheckBox* dcodeBox_;
    QLineEdit* dcodeEdit_;
    QCheckBox* milestoneBox_;
};

} // namespace kv
