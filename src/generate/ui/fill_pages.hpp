#pragma once

#include "foundation/ui/property_sheet.hpp"
#include "generate/fill/polygon_fill_run.hpp"

#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kv {

// The pages of the "Fill Polygons" sheet (and, for the circuit and D code
// pages, of the vent sheet). Each holds its values from the options it is
// made with. The General and Hatch pages store them on OK when they were
// shown; the others store them when the sheet's owner calls Apply after OK,
// so that their initial values are stored even when they were never shown.

// "Polygon Selection": how the outlines are found. Apply saves a milestone
// file at once when asked.
class CPolySelPage final : public CPropertyPage {
public:
    explicit CPolySelPage(const polyfill::POLYGON_FILL_OPTIONS& options);
    void Apply(polyfill::POLYGON_FILL_OPTIONS& options) const;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    int gapChoice_;
    std::string toleranceText_;
    int nesting_;
    bool useFrame_;
    bool selectPolygons_;
    bool saveMilestone_;
    bool ignoreDuplicates_;
    std::array<QRadioButton*, 4> gaps_{};
    std::array<QRadioButton*, 3> nestings_{};
    QLineEdit* tolerance_;
    QCheckBox* frameBox_;
    QCheckBox* selectBox_;
    QCheckBox* milestoneBox_;
    QCheckBox* duplicatesBox_;
};

// "Circuit": over or around the elements, and the clearance kept. The label
// is "Fill" or "Vent".
class CPolyCircuitPage final : public CPropertyPage {
public:
    CPolyCircuitPage(const polyfill::POLYGON_FILL_OPTIONS& options, const char* label);
    void Apply(polyfill::POLYGON_FILL_OPTIONS& options) const;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    int aroundElements_;
    std::string clearanceText_;
    std::array<QRadioButton*, 2> choices_{};
    QLineEdit* clearance_;
};

// "Overlap": variable, or a set overlap of neighbouring traces.
class CSolidFillPage final : public CPropertyPage {
public:
    explicit CSolidFillPage(const polyfill::POLYGON_FILL_OPTIONS& options);
    void Apply(polyfill::POLYGON_FILL_OPTIONS& options) const;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    int setOverlap_;
    std::string overlapText_;
    std::array<QRadioButton*, 2> choices_{};
    QLineEdit* overlap_;
};

// "Outline Polygons": the outlines only, or around the elements too.
class COutlineFillPage final : public CPropertyPage {
public:
    explicit COutlineFillPage(const polyfill::POLYGON_FILL_OPTIONS& options);
    void Apply(polyfill::POLYGON_FILL_OPTIONS& options) const;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    int outlineChoice_;
    std::string polygonClearanceText_;
    std::string elementClearanceText_;
    std::array<QRadioButton*, 2> choices_{};
    QLineEdit* polygonClearance_;
    QLineEdit* elementClearance_;
};

// "General": angle, clearance, shortest trace, second pen, outlines and
// rounding; stored on OK into the options it was made with.
class CFillGeneralPage final : public CPropertyPage {
public:
    explicit CFillGeneralPage(polyfill::POLYGON_FILL_OPTIONS& options);
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    polyfill::POLYGON_FILL_OPTIONS& options_;
    bool twoDCodes_;
    std::string polygonClearanceText_;
    std::string shortestTraceText_;
    bool outlinePolygons_;
    double angle_;
    int decimals_;
    QLineEdit* angleEdit_;
    QLineEdit* polygonClearance_;
    QLineEdit* shortestTrace_;
    QCheckBox* twoDCodesBox_;
    QCheckBox* outlinesBox_;
    QComboBox* decimalsList_;
};

// "Hatch": the spacing and, for the crosshatch command only, the second
// angle; stored on OK.
class CFillCrosshatchPage final : public CPropertyPage {
public:
    CFillCrosshatchPage(polyfill::POLYGON_FILL_OPTIONS& options, std::uint32_t commandId);
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;
    void UpdateEnabling() override;

private:
    polyfill::POLYGON_FILL_OPTIONS& options_;
    std::string spacingText_;
    std::string angleText_;
    std::uint32_t commandId_;
    QLineEdit* spacing_;
    QLabel* angleLabel_;
    QLineEdit* angle_;
};

// "D Code": the D code and size of what the fill or vent draws; Apply stores
// both after OK.
class CDCodePage final : public CPropertyPage {
public:
    CDCodePage(std::uint32_t dcode, std::int32_t size);
    void Apply(std::uint32_t& dcode, std::int32_t& size) const;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    int dcode_;
    std::string sizeText_;
    QLineEdit* dcodeEdit_;
    QLineEdit* sizeEdit_;
};

} // namespace kv
