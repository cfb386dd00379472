#pragma once

#include "board/dcodes/dcode_list.hpp"
#include "board/ui/dcode_list_box.hpp"

#include <QPointer>
#include <string>

namespace kv {

// The D-code list on a DC_LBOX_CTRL, with single or extended selection.
// The control belongs to its parent widget when it has one, else to the list.
// UI thread only.
class DC_LIST : public DC_LIST_BASE {
public:
    explicit DC_LIST(bool extendedSelection, QWidget* parent = nullptr);
    ~DC_LIST() override;
    DC_LIST(const DC_LIST&) = delete;
    DC_LIST& operator=(const DC_LIST&) = delete;

    DC_LBOX_CTRL& GetControl() const { return control_; }
    // The row's columns joined by tabs, as DCodeRowText made them.
    std::string RowText(int row) const;

    void Clear() override;
    void SetHeader() override;
    void SetRedraw(bool on) override;
    int GetLastIndex() const override;
    int GetSelectedCount() const override;
    int InsertDCode(int row, std::int32_t number) override;
    int FindOrAddRow(std::int32_t number) override;
    std::vector<int> GetSelectedRows() const override;
    bool IsSelected(int row) const override;
    int GetCaret() const override;
    void SetCaret(int row) override;
    void DeleteRow(int row) override;
    void SetSel(int row, bool on) override;
    void SelectOnly(int row) override;
    int ItemFromPoint(int x, int y) override;
    std::int32_t GetItemData(int row) const override;
    int IndexOf(std::int32_t number) const override;
    void RefreshCaretRow() override;
    void SelectAll() override;
    void GoToDCode(std::int32_t number) override;
    void Invalidate() override;
    void NotifyDCodeListParent() override;
    // Adds the rows from the anchor to the last to the selection, as one
    // range, then notifies the parent.
    void SelectToEnd();

    // The row range selections start from.
    int anchor = 0;

private:
    // Puts the defined D-code's row in at the given row.
    void InsertRowAt(int row, std::int32_t number);

    DC_LBOX_CTRL& control_;
    bool extended_;
};

} // namespace kv
