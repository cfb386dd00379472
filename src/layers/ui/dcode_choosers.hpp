#pragma once

#include "foundation/ui/dialog_exchange.hpp"
#include "foundation/ui/property_sheet.hpp"

#include <QSize>
#include <cstdint>
#include <memory>
#include <string>

class QLineEdit;

namespace kv {

class DCODE_TABLE;
class DC_LIST;

// The starting size of the dialogs that show the D-code list.
inline constexpr QSize kListDialogSize{480, 360};

// "Pick a D Code": the table as a list beside the picture of the caret row's
// D-code. It opens on the given number's row (the first row when it has
// none; nothing chosen for 0); OK or a double click gives the caret row's
// D-code.
class CBrowseDCode final : public ExchangeDialog {
public:
    CBrowseDCode(DCODE_TABLE& table, std::int32_t& number, QWidget* parent = nullptr);
    ~CBrowseDCode() override;

    DC_LIST& List() const { return *list_; }

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    std::unique_ptr<DC_LIST> list_;
    std::int32_t& number_;
};

// Property page 1819 "D Code" (or the given title on its tab): the table as
// a list beside the caret row's picture, opened on the number's row (the
// first row when it has none; nothing chosen for 0). The sheet's OK gives the
// caret row's D-code.
class CDCodeTab final : public CPropertyPage {
public:
    CDCodeTab(DCODE_TABLE& table, std::int32_t& number, const std::string& title = {},
              QWidget* parent = nullptr);
    ~CDCodeTab() override;

    DC_LIST& List() const { return *list_; }
    void OnOK() override;

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DCODE_TABLE& table_;
    std::unique_ptr<DC_LIST> list_;
    std::int32_t& number_;
};

// CBrowseDCode on the field's number; on OK the chosen number is written into
// the field. True on OK.
bool BrowseDCodeIntoEdit(DCODE_TABLE& table, QLineEdit& field);

// "D Code": one number 10..99999 ("number"), a read-only text line ("text")
// and, when browsing is allowed, "<--- &Browse..." ("browse"), whose chosen
// number closes the dialog as OK does. An empty title keeps "D Code".
class CChooseDCode final : public ExchangeDialog {
public:
    CChooseDCode(DCODE_TABLE& table, std::int32_t& number, const std::string& title, bool browse,
                 const std::string& text, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DCODE_TABLE& table_;
    std::int32_t& number_;
    QLineEdit* numberEdit_;
};

// The number 10..99999 the user chooses in CChooseDCode (browsing allowed),
// defined in the table when new; its record index goes to index. False on
// Cancel or when the table cannot take it (reported there).
bool ChooseDCodeNumber(DCODE_TABLE& table, std::int32_t initial, const std::string& title,
                       const std::string& text, std::uint32_t& index, QWidget* parent = nullptr);

// Integers 10..99999 typed in a chooser field; fails the exchange otherwise.
std::int32_t ExchangeChosenDCode(DialogExchange& exchange, QLineEdit& field);

} // namespace kv
