/*
 * Stands in for the real D-code list, so that code written against DC_LIST_BASE can run without a
 * window. Rows and selection flags are two parallel vectors, and inserting, deleting and clearing
 * change both together so that a row index fits either. Drawing and notification calls do nothing.
 * A caller fills it from a table or row by row, sets a selection and reads back the rows, the
 * selected numbers or the caret.
 */
#pragma once

#include "board/dcodes/dcode_list.hpp"
#include "board/dcodes/dcode_table.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kv {

// A D-code list held in memory: its rows in the order given, the selection
// and the caret.
class FakeDCodeList : public DC_LIST_BASE {
public:
    void Clear() override { rows.clear(), selected.clear(); }
    void SetHeader() override {}
    void SetRedraw(bool) override {}
    int GetLastIndex() const override { return static_cast<int>(rows.size()) - 1; }
    int GetSelectedCount() const override {
        return static_cast<int>(std::count(selected.begin(), selected.end(), true));
    }
    int InsertDCode(int, std::int32_t number) override {
        rows.push_back(number);
        selected.push_back(false);
        return GetLastIndex();
    }
    int FindOrAddRow(std::int32_t number) override {
        const int row = RowOf(number);
        return row >= 0 ? row : InsertDCode(0, number);
    }
    std::vector<int> GetSelectedRows() const override {
        std::vector<int> out;
        for (int row = 0; row <= GetLastIndex(); ++row) {
            if (IsSelected(row)) {
                out.push_back(row);
            }
        }
        return out;
    }
    bool IsSelected(int row) const override { return selected[static_cast<std::size_t>(row)]; }
    int GetCaret() const override { return caret; }
    void SetCaret(int row) override { caret = row; }
    // Later rows move up by one, so a caller deleting several rows by index should go from the
    // last to the first. The caret isn't adjusted.
    void DeleteRow(int row) override {
        rows.erase(rows.begin() + row);
        selected.erase(selected.begin() + row);
    }
    void SetSel(int row, bool on) override { selected[static_cast<std::size_t>(row)] = on; }
    void SelectOnly(int row) override {
        std::fill(selected.begin(), selected.end(), false);
        // A row past the end falls back to the last one: with three rows, 5 becomes 2. In an empty
        // list it becomes -1, and then nothing is selected and the caret stays.
        row = std::min(row, GetLastIndex());
        if (row >= 0) {
            selected[static_cast<std::size_t>(row)] = true;
            caret = row;
        }
    }
    int ItemFromPoint(int, int) override { return -1; }
    std::int32_t GetItemData(int row) const override { return rows[static_cast<std::size_t>(row)]; }
    int IndexOf(std::int32_t number) const override { return RowOf(number); }
    void RefreshCaretRow() override {}
    void SelectAll() override { std::fill(selected.begin(), selected.end(), true); }
    // A number without a row gives -1, which the maximum turns into the first row.
    void GoToDCode(std::int32_t number) override { SelectOnly(std::max(RowOf(number), 0)); }
    void Invalidate() override {}
    void NotifyDCodeListParent() override {}

    // The rows of the table's D-codes in number order.
    void Fill(DCODE_TABLE& table) {
        Clear();
        FillDCodeList(table, *this);
    }
    int RowOf(std::int32_t number) const {
        const auto it = std::find(rows.begin(), rows.end(), number);
        return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    }
    // Selects the D-codes' rows only, the caret on the first.
    void Select(std::initializer_list<std::int32_t> numbers) {
        std::fill(selected.begin(), selected.end(), false);
        for (const std::int32_t n : numbers) {
            // Each number must have a row already, since the -1 for a missing one would become a
            // huge index.
            selected[static_cast<std::size_t>(RowOf(n))] = true;
        }
        // This is the first number as given, not the lowest row, so the list must not be empty.
        caret = RowOf(*numbers.begin());
    }
    std::vector<std::int32_t> SelectedNumbers() const {
        std::vector<std::int32_t> out;
        for (const int row : GetSelectedRows()) {
            out.push_back(GetItemData(row));
        }
        return out;
    }

    std::vector<std::int32_t> rows;
    std::vector<bool> selected;
    int caret = 0;
};

} // namespace kv
