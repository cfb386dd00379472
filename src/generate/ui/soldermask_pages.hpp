#pragma once

#include "foundation/ui/property_sheet.hpp"
#include "generate/ui/soldermask_settings.hpp"

#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kv {

class CLayersCombo;

// "Layer Selection" of "Generate Soldermask": the padmaster and soldermask
// layers and the clear-first box. OK sets PadmasterLayer, SoldermaskLayer and
// the clear-first bit. Controls "clearFirst", "padmaster", "soldermask".
class CSolderLayersPage final : public CPropertyPage {
public:
    explicit CSolderLayersPage(SOLDERMASK_SETTINGS& values, QWidget* parent = nullptr);
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    SOLDERMASK_SETTINGS& values_;
    bool clearFirst_;
    bool filled_ = false;
    QCheckBox* clearBox_;
    CLayersCombo* padmasterCombo_;
    CLayersCombo* soldermaskCombo_;
};

// "D Codes": the rounding decimals, the first new D-code, the tolerance and
// whether to take existing D-codes or make new ones. Controls
// "roundDecimals", "firstNewDCode", "tolerance", "dcodes0", "dcodes1".
class CSolderOptionsPage final : public CPropertyPage {
public:
    explicit CSolderOptionsPage(SOLDERMASK_SETTINGS& values, QWidget* parent = nullptr);
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    SOLDERMASK_SETTINGS& values_;
    int roundIndex_;
    int firstNewDCode_;
    std::string toleranceText_;
    int createNew_;
    QComboBox* decimalsList_;
    QLineEdit* firstEdit_;
    QLineEdit* toleranceEdit_;
    std::array<QRadioButton*, 2> dcodeChoice_{};
};

// "Swell": by percentage or fixed amount, heat reliefs and traces too, the
// two amounts and the percentage method. Controls "swellBy0", "swellBy1",
// "heatReliefs", "traces", "percentage", "fixedAmount", "method0".."method4".
class CSolderSwellPage final : public CPropertyPage {
public:
    explicit CSolderSwellPage(SOLDERMASK_SETTINGS& values, QWidget* parent = nullptr);
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    SOLDERMASK_SETTINGS& values_;
    int byFixedAmount_;
    bool heatReliefs_;
    bool traces_;
    double percentage_;
    std::string fixedText_;
    int method_;
    std::array<QRadioButton*, 2> swellBy_{};
    QCheckBox* heatBox_;
    QCheckBox* tracesBox_;
    QLineEdit* percentageEdit_;
    QLineEdit* fixedEdit_;
    std::array<QRadioButton*, 5> methods_{};
};

} // namespace kv
