#pragma once

#include "job/settings/settings_services.hpp"

#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;

namespace kv {

inline constexpr const char* kUndoLimitExceededText =
    "Limit has been exceeded. Current operation will not be undoable.";

// "UNDO Memory (K bytes)": the limit (edit "limit", kilobytes 0..1,000,000),
// the memory in use and "&Prompt when operation exceeds limit" (check box
// "prompt"). A limit that is no number or out of range keeps it open; OK
// stores the limit in bytes, the settings record's copy and the prompt flag.
class CUndoMemoryDlg : public QDialog {
public:
    CUndoMemoryDlg(bool exceeded, QWidget* parent);

    void accept() override;

private:
    QLineEdit* limit_;
    QCheckBox* prompt_;
};

// Setup ▸ Undo Memory (not exceeded) and the undo code's question (exceeded); true
// on OK.
bool ShowUndoMemoryDialog(bool exceeded, QWidget* parent);

// The settings record's answers with the undo question asked in the dialog
// (from message level 1 on; below it the limit is kept).
class QtBoardSettings : public RecordBoardSettings {
public:
    QtBoardSettings();

    std::optional<std::uint32_t> AskUndoMemoryLimit(std::uint32_t limitK,
                                                    std::uint32_t usedK) override;
    // File ▸ Import ▸ Transcode Report's choice, and the report file.
    int TranscodeReportMode() override;
    std::string TranscodeReportPath() override;
};

} // namespace kv
