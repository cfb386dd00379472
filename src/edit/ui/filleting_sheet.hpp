#pragma once

#include "edit/pads/filleting.hpp"
#include "foundation/ui/property_sheet.hpp"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kv {

class Job;

// "Fillet Type": snowman pads or teardrops. Controls "snowman", "teardrop".
class CFilletPage final : public CPropertyPage {
public:
    explicit CFilletPage(FILLET_SETTINGS& settings, QWidget* parent = nullptr);
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    FILLET_SETTINGS& settings_;
    int type_;
    QRadioButton* snowman_;
    QRadioButton* teardrop_;
};

// "Snowman": the reduction and centre-point factors, the size rule, the
// D-code rule with its tolerance and first new D-code, and the decimals new
// sizes are rounded to. Controls "reduction", "centreFactor",
// "sizeFromPad", "sizeFromTrace", "existingDCodes", "newDCodes",
// "firstNewDCode", "tolerance", "decimals".
class CSnomanPage final : public CPropertyPage {
public:
    explicit CSnomanPage(FILLET_SETTINGS& settings, QWidget* parent = nullptr);
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    FILLET_SETTINGS& settings_;
    double reduction_;
    double centreFactor_;
    double tolerance_;
    int firstNewDCode_;
    int sizeRule_;
    int dcodeRule_;
    int decimals_;
    QLineEdit* reductionEdit_;
    QLineEdit* centreEdit_;
    QLineEdit* toleranceEdit_;
    QLineEdit* dcodeEdit_;
    QRadioButton* sizeFromPad_;
    QRadioButton* sizeFromTrace_;
    QRadioButton* existingDCodes_;
    QRadioButton* newDCodes_;
    QComboBox* decimalsCombo_;
};

// "Teardrop": the endpoint factor (above 1), the first new D-code and
// whether teardrops take the trace's D-code or a new one. Controls
// "teardropFactor", "firstNewDCode", "traceDCode", "newDCode".
class CTeardropPage final : public CPropertyPage {
public:
    explicit CTeardropPage(FILLET_SETTINGS& settings, QWidget* parent = nullptr);
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    FILLET_SETTINGS& settings_;
    double factor_;
    int firstNewDCode_;
    int dcodeRule_;
    QLineEdit* factorEdit_;
    QLineEdit* dcodeEdit_;
    QRadioButton* traceDCode_;
    QRadioButton* newDCode_;
};

// Command 32850: the "Filleting" sheet (layers, options, type, snowman,
// teardrop) over the settings record; OK stores the pages and adds the
// fillets to the chosen layers. Cancel changes nothing.
void RunFilletingSheet(Job& job);

} // namespace kv
