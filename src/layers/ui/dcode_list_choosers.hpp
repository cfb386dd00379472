#pragma once

#include "board/dcodes/dcode_ranges.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/ui/dialog_exchange.hpp"

#include <memory>
#include <string>

class QLineEdit;

namespace kv {

class DCODE_TABLE;
class DC_LIST;

// "Choose D Codes": the table as a list of several selectable rows, opened
// with the rows of the record's D-code list text selected ("All" or empty:
// every D-code; a listed D-code without a row selects the first row). OK or a
// double click replaces the record by the selected D-codes' list text, empty
// when none is selected.
class CBrowseDCodes final : public ExchangeDialog {
public:
    CBrowseDCodes(DCODE_TABLE& table, MACRO_ARGS& record, QWidget* parent = nullptr);
    ~CBrowseDCodes() override;

    DC_LIST& List() const { return *list_; }

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    DCODE_TABLE& table_;
    std::unique_ptr<DC_LIST> list_;
    MACRO_ARGS& record_;
};

// A D-code list typed as text ("list", "DCode(s):") or picked with "<"
// ("browse", CBrowseDCodes); OK refuses a text that names no D-code and
// otherwise stores its D-codes in the caller's list.
class CDCodesChooseDlg final : public ExchangeDialog {
public:
    CDCodesChooseDlg(DCODE_TABLE& table, const std::string& title, DCODES_LIST& list,
                     QWidget* parent = nullptr);

protected:
    void DoDataExchange(DialogExchange& exchange) override;

private:
    void ChooseIntoEdit();

    DCODE_TABLE& table_;
    DCODES_LIST& list_;
    MACRO_ARGS record_;
    QLineEdit* edit_;
};

} // namespace kv
