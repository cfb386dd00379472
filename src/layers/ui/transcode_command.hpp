#pragma once

class QWidget;

namespace kv {

class CommandTable;
class Job;
struct TranscodeTargetChoice;

// What the Transcode command keeps between runs of the program's session:
// the last target taken (the mode lives in the settings record).
TranscodeTargetChoice& SessionTranscodeChoice();

// Transcode (Ctrl+T): the selection's pads, traces and arcs moved to the
// D-code chosen in CTranscodeDCDlg, which proposes by the settings' mode and
// keeps the mode there on OK.
void TranscodeSelectionCommand(Job& job, QWidget* parent);
// Adds Transcode (32835; Ctrl+T comes from the view's key map) to the main
// frame's commands, offered while a selection is shown.
void AddTranscodeCommand(CommandTable& commands, QWidget* parent);

} // namespace kv
