#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "foundation/ui/property_sheet.hpp"
#include "generate/fill/vent_run.hpp"
#include "generate/ui/vent_settings.hpp"

#include <cstdint>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kv {

class CLayersCombo;
class CLayersSelect;

// The pages of the "Venting" sheet besides the fill sheet's polygon
// selection, circuit and D code pages. Each holds its values from the
// options it is made with; the sheet's owner applies them after OK, so that
// the values of a page never shown are stored as they were.

// "Layer Selection": the layers vented, how many vent layers from which
// first one ("Same": each polygon's own layer), and clearing them first.
// Controls "sources", "layerCount", "clearFirst", "firstVentLayer".
class CVentLayersPage final : public CPropertyPage {
public:
    CVentLayersPage(const polyfill::VENT_OPTIONS& options, VENT_RUN_VALUES& run);
    // The clear bit, the vent layers text, the picked layers and the
    // remembered source layers.
    void Apply(polyfill::VENT_OPTIONS& options);
    const SET_OF_SMALL_INTS& Layers() const { return layerSet_; }

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    void Init();

    VENT_RUN_VALUES& run_;
    SET_OF_SMALL_INTS layerSet_;
    int layerCount_;
    bool clearFirst_;
    int firstVentLayer_;
    bool initialised_ = false;
    CLayersSelect* sourceList_;
    QSpinBox* layerCountBox_;
    QCheckBox* clearBox_;
    CLayersCombo* firstVentCombo_;
};

// "Vent": clearances, gap, outlines, layer pairs and staggering; the controls
// the command does not use are removed. Controls "polygonClearance", "gap",
// "shortestTrace", "outside", "inside", "offsetPairs", "pairOffset",
// "stagger".
class CVentGeneralPage final : public CPropertyPage {
public:
    CVentGeneralPage(const polyfill::VENT_OPTIONS& options, std::uint32_t commandId);
    VENT_SETUP Values() const;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    void RemoveUnused();

    std::uint32_t commandId_;
    std::string polygonClearanceText_;
    std::string gapText_;
    std::string shortestText_;
    std::string pairOffsetText_;
    bool outside_;
    bool inside_;
    bool offsetPairs_;
    bool stagger_;
    bool removed_ = false;
    QLineEdit* polygonClearance_;
    QLabel* gapLabel_;
    QLineEdit* gap_;
    QLabel* shortestLabel_;
    QLineEdit* shortest_;
    QGroupBox* outlines_;
    QCheckBox* outsideBox_;
    QCheckBox* insideBox_;
    QCheckBox* offsetPairsBox_;
    QLabel* pairOffsetLabel_;
    QLineEdit* pairOffset_;
    QCheckBox* staggerBox_;
};

// "Starburst": the angle between rays, 0.9..45 degrees. Control "angle".
class CStarburstPage final : public CPropertyPage {
public:
    explicit CStarburstPage(double angle);
    double Angle() const;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    std::string angleText_;
    QLineEdit* angle_;
};

// "Hatch": the hatch angle and, for the crosshatched command only, the
// crosshatch angle. Controls "hatchAngle", "crosshatchAngle".
class CVentHatchPage final : public CPropertyPage {
public:
    CVentHatchPage(const polyfill::POLYGON_FILL_OPTIONS& options, std::uint32_t commandId);
    double HatchAngle() const;
    double CrosshatchAngle() const;

protected:
    void DoDataExchange(DialogExchange& exchange) override;
    void UpdateEnabling() override;

private:
    std::string hatchAngleText_;
    std::string crossAngleText_;
    std::uint32_t commandId_;
    QLineEdit* hatchAngle_;
    QLabel* crossLabel_;
    QLineEdit* crossAngle_;
};

} // namespace kv
