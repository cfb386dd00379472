#pragma once

#include "io/text/character_codes.hpp"
#include "io/text/text_channel.hpp"

#include <string>

namespace kv {

// The overwrite question of one export run: asked once, before the first
// existing file is replaced; the first Yes holds for the rest of the run.
class EXPORT_RUN {
public:
    // False normally; true when the caller asked for silent overwriting.
    void SetOverwriteConfirmed(bool confirmed) { overwriteConfirmed_ = confirmed; }
    bool OverwriteConfirmed() const { return overwriteConfirmed_; }
    // True when the file does not exist or overwriting is confirmed; else asks
    // "Do you want to overwrite file '%s'" and keeps the answer.
    bool ConfirmOverwrite(const std::string& path);

private:
    bool overwriteConfirmed_ = false;
};

// One exported file. Everything goes to a fresh temporary beside the target
// (created exclusively, so that exports into one folder never collide), which
// replaces the target only when FinishExportFile finds no error reported since
// the open. Destroyed unfinished (an error or abort unwinding), it removes the
// temporary: a new target does not appear, an existing one keeps its bytes.
class EXPORT_FILE {
public:
    EXPORT_FILE() = default;
    EXPORT_FILE(const EXPORT_FILE&) = delete;
    EXPORT_FILE& operator=(const EXPORT_FILE&) = delete;

    // False without a message for an empty path and after a No to the
    // overwrite question; false with error 25 "Can't write file" naming the
    // target when no temporary can be made beside it.
    bool OpenExportFile(EXPORT_RUN& run, const std::string& target, CharacterCoding coding);
    // Closes (error 5 "File I/O error" when the bytes could not be written)
    // and, with no error reported since the open, renames the temporary over
    // the target. A failed rename reports error 25 for the target and keeps
    // the complete temporary, whose path is in the message and in
    // KeptTemporary. True when no error was reported.
    bool FinishExportFile();

    TEXT_CHANNEL& Channel() { return channel_; }
    const std::string& Target() const { return target_; }
    const std::string& KeptTemporary() const { return kept_; }

private:
    TEXT_CHANNEL channel_;
    std::string target_;
    std::string kept_;
};

// The two lines that say which program wrote a file and when, each printed
// with lineFormat (whose one "%s" gets the text): "Output by %s V%s
// Tessaralon" with the program's name and version, then the local time.
void WriteOutputByHeader(TEXT_CHANNEL& channel, const char* lineFormat);
// "Output by %s V%s  Tessaralon".
std::string FormatOutputByText();

} // namespace kv
