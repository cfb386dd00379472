#pragma once

#include "foundation/ui/property_sheet.hpp"

#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace kv {

// "Geometry" of the homebase pair, or of the inverted homebase: facing,
// split, rounded (inverted: simple, which leaves the nose unused) and the
// dimension texts (nose and shoulder; inverted: nose, depth and feet). OK
// writes them into the settings record. Controls "facing0", "facing1",
// "split", "rounded", "simple", "nose", "shoulder", "depth", "feet".
class CStencilHomeBase final : public CPropertyPage {
public:
    explicit CStencilHomeBase(bool inverted, QWidget* parent = nullptr);
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;
    void UpdateEnabling() override;

private:
    bool inverted_;
    int facing_;
    bool split_;
    bool rounded_;
    bool simple_;
    // The slots of the dimension texts from firstSlot_ on.
    std::size_t firstSlot_;
    std::vector<std::string> texts_;
    std::array<QRadioButton*, 2> facingButtons_{};
    QCheckBox* splitBox_;
    QCheckBox* roundedBox_;
    QCheckBox* simpleBox_ = nullptr;
    std::vector<QLineEdit*> edits_;
    QWidget* noseLabel_ = nullptr;
};

// "Geometry" of the V pair: the depth and feet it shares with the inverted
// homebase. Controls "depth", "feet".
class CStencilV final : public CPropertyPage {
public:
    explicit CStencilV(QWidget* parent = nullptr);
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    std::array<std::string, 2> texts_;
    std::array<QLineEdit*, 2> edits_{};
};

// "Geometry" of windows: the gap between the windows (a length, never a
// percentage), the counts along X and Y (1..1000) and the diagonal gaps with
// their mode. Controls "gap", "segmentsX", "segmentsY", "diagonal", "mode0",
// "mode1", "mode2".
class CStencilSplit final : public CPropertyPage {
public:
    explicit CStencilSplit(QWidget* parent = nullptr);
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    std::string gapText_;
    int segmentsX_;
    int segmentsY_;
    bool diagonal_;
    int diagonalMode_;
    QLineEdit* gapEdit_;
    QLineEdit* segmentsXEdit_;
    QLineEdit* segmentsYEdit_;
    QCheckBox* diagonalBox_;
    std::array<QRadioButton*, 3> modeButtons_{};
};

// "Reduce/Expand": one value for all sides or one per side; only the texts
// in use are checked and stored. In pair mode the sides read outward and
// inward. Controls "mode0", "mode1", "all", "left", "right", "bottom", "top".
class CStencilSwell final : public CPropertyPage {
public:
    explicit CStencilSwell(bool pairMode, QWidget* parent = nullptr);
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;
    void UpdateEnabling() override;

private:
    int asymmetrical_;
    std::array<std::string, 5> texts_;
    std::array<QRadioButton*, 2> modeButtons_{};
    std::array<QLineEdit*, 5> edits_{};
    std::array<QLabel*, 4> sideLabels_{};
};

// "Rounded Corners": whether to round the openings' corners and the radius,
// which must be a length either way. Controls "round", "radius".
class CRoundedCorners final : public CPropertyPage {
public:
    explicit CRoundedCorners(QWidget* parent = nullptr);
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    bool round_;
    std::string radiusText_;
    QCheckBox* roundBox_;
    QLineEdit* radiusEdit_;
};

} // namespace kv
