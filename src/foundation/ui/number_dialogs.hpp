#pragma once

#include "foundation/numbers/unit_values.hpp"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

class QLineEdit;

namespace kv {

class DialogExchange;

// An edit's whole integer, or its number, within low..high; otherwise the
// standard message ("Please enter an integer between %d and %d.") refuses
// the edit and ends the exchange.
void DDX_IntInRange(DialogExchange& exchange, QLineEdit& edit, int& value, int low, int high);
void DDX_NumberInRange(DialogExchange& exchange, QLineEdit& edit, double& value, double low,
                       double high);

// The one-value dialog: its title is the prompt, one edit (object name
// "value") with OK and Cancel. OK hands the text to SaveValue; a refused
// value keeps the dialog open with the focus in the edit, and Cancel stores
// nothing. Without a parent the active window owns it.
class CDialogNumberTemplate : public QDialog {
    Q_OBJECT

public:
    CDialogNumberTemplate(const std::string& title, const std::string& valueText,
                          QWidget* parent = nullptr);

    QLineEdit& ValueEdit() { return *edit_; }
    void accept() override;

protected:
    // Stores the value and returns true, or refuses it (RefuseField) and
    // returns false.
    virtual bool SaveValue() = 0;
    std::string ValueText() const;
    bool Refuse(const std::string& message);

private:
    QLineEdit* edit_;
};

// An integer within minimum..maximum, or, with minimum = maximum, one that the
// test accepts (no test: any integer).
class CDialogInt final : public CDialogNumberTemplate {
    Q_OBJECT

public:
    // The message of a refusal by the test is a printf format of the value;
    // empty gives "%.10g is not a valid value".
    CDialogInt(const std::string& title, int* value, std::function<bool(int)> test,
               std::string message = {}, QWidget* parent = nullptr);
    CDialogInt(const std::string& title, int* value, int minimum, int maximum,
               QWidget* parent = nullptr);

protected:
    bool SaveValue() override;

private:
    int* out_;
    std::function<bool(int)> test_;
    std::string message_;
    int minimum_ = 0;
    int maximum_ = 0;
};

// A plain number; with a test, a refused one names the range text.
class CDialogDouble final : public CDialogNumberTemplate {
    Q_OBJECT

public:
    CDialogDouble(const std::string& title, double* value, std::function<bool(double)> test = {},
                  std::string rangeText = {}, QWidget* parent = nullptr);

protected:
    bool SaveValue() override;

private:
    double* out_;
    std::function<bool(double)> test_;
    std::string rangeText_;
};

// A coordinate typed in the display units or with a unit word, in database units.
class CDialogCoord final : public CDialogNumberTemplate {
    Q_OBJECT

public:
    using Test = std::function<bool(std::int32_t, const std::string& rangeText)>;
    CDialogCoord(const std::string& title, std::int32_t* value, Test test, std::string rangeText,
                 QWidget* parent = nullptr);
    // Any valid coordinate.
    CDialogCoord(const std::string& title, std::int32_t* value, QWidget* parent = nullptr);

protected:
    bool SaveValue() override;

private:
    std::int32_t* out_;
    Test test_;
    std::string rangeText_;
};

// A length checked as a dimension (0 and above) or, with negatives allowed, as
// a coordinate; stored in database units or as the typed length with its unit.
class CDialogDim final : public CDialogNumberTemplate {
    Q_OBJECT

public:
    CDialogDim(const std::string& title, std::int32_t* value, bool negativeAllowed = false,
               QWidget* parent = nullptr);
    CDialogDim(const std::string& title, DIM_UNITS* length, bool negativeAllowed = false,
               QWidget* parent = nullptr);

protected:
    bool SaveValue() override;

private:
    std::int32_t* value_ = nullptr;
    DIM_UNITS* length_ = nullptr;
    bool negativeAllowed_;
};

// The text a database length is shown with: in the display units, with the
// display decimals and no trailing zeros.
std::string DisplayLengthText(std::int32_t value);
DIM_UNITS MakeDisplayLength(std::int32_t value);
DIM_UNITS MakeDisplayLengthFromValue(double value);

// Modal questions; true on OK.
bool AskDimensionValue(const std::string& title, std::int32_t* value);
bool AskAngleDegrees(double* value);
bool AskLength(DIM_UNITS* length, const std::string& title, bool negativeAllowed);
// Through the text dialog; a value not above 0 or without known units is
// "%s is not a valid value" and false.
bool AskPositiveLength(DIM_UNITS* length, const std::string& title);

} // namespace kv
