#pragma once

#include "foundation/numbers/unit_values.hpp"

#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;

namespace kv {

// Two values with their labels (object names "first" and "second"). The
// caller's test gets both and returns a refusal text, empty to accept; a
// refusal points at the second field.
template <typename Value>
using PairTest = std::function<std::string(const Value& first, const Value& second)>;

class CTwoValueDialog : public QDialog {
    Q_OBJECT

public:
    QLineEdit& FirstEdit() { return *first_; }
    QLineEdit& SecondEdit() { return *second_; }
    void accept() override;

protected:
    CTwoValueDialog(const std::string& title, const std::string& firstLabel,
                    const std::string& secondLabel, const std::string& thirdLabel);
    void SetTexts(const std::string& first, const std::string& second);
    virtual bool SaveValues() = 0;

private:
    QLineEdit* first_;
    QLineEdit* second_;
};

// Two lengths, each at least one database unit.
class CDialogTwoDims final : public CTwoValueDialog {
    Q_OBJECT

public:
    CDialogTwoDims(const std::string& title, const std::string& firstLabel, DIM_UNITS* first,
                   const std::string& secondLabel, DIM_UNITS* second,
                   PairTest<DIM_UNITS> test = {});

protected:
    bool SaveValues() override;

private:
    DIM_UNITS* firstOut_;
    DIM_UNITS* secondOut_;
    PairTest<DIM_UNITS> test_;
};

// Two areas, each above 0 with known units; the third label is a note below.
class CDialogTwoAreas final : public CTwoValueDialog {
    Q_OBJECT

public:
    CDialogTwoAreas(const std::string& title, const std::string& firstLabel,
                    const std::string& secondLabel, AREA_UNITS* first, AREA_UNITS* second,
                    PairTest<AREA_UNITS> test = {}, const std::string& thirdLabel = {});

protected:
    bool SaveValues() override;

private:
    AREA_UNITS* firstOut_;
    AREA_UNITS* secondOut_;
    PairTest<AREA_UNITS> test_;
};

} // namespace kv
