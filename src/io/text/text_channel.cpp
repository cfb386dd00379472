/*
 * Handles one text at a time, held as a stdio file, a replacement file or bytes in memory; each
 * opening call closes what was open before. Reading passes through ReadCodedChar, which hands out
 * a given-back character first and then translates the next byte; the block functions build on it
 * and leave the character they stopped at in block.current. Writing passes through Write, which
 * codes the bytes and sends them to stdio or to the replacement's buffer. A replacement needs its
 * output, then Close, then CommitReplacement.
 */
#include "io/text/text_channel.hpp"

#include "foundation/files/regular_files.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/line_reading.hpp"
#include "platform/system.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace kv {

namespace {

// EIA reads a byte it does not define as a blank.
int ReadCoded(CharacterCoding coding, int byte) {
    const int c = AsciiOfCodedByte(coding, static_cast<std::uint8_t>(byte));
    // In EBCDIC an undefined byte stays 0, which ReadAnyBlockChar skips and ReadBlockText drops as
    // a control.
    return coding == kCodingEia && c == 0 ? ' ' : c;
}

bool IsNewLine(int c) {
    return c == '\r' || c == '\n';
}

bool IsWhiteSpace(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

TEXT_CHANNEL::TEXT_CHANNEL() = default;

TEXT_CHANNEL::~TEXT_CHANNEL() {
    Close();
}

bool TEXT_CHANNEL::Open(const std::string& path, const char* mode, CharacterCoding coding,
                        bool newLineBlockEnds) {
    Close();
    if (mode[0] == 'r') {
        std::optional<std::string> bytes = ReadRegularFile(path);
        if (!bytes) {
            return false;
        }
        // The bytes must be in their final place before StartReading, since begin_, next_ and end_
        // point into ownBytes_ and moving the string later could leave them dangling.
        ownBytes_ = std::move(*bytes);
        StartReading(ownBytes_, coding, newLineBlockEnds);
        return true;
    }
    file_ = std::fopen(path.c_str(), mode);
    if (file_ == nullptr) {
        return false;
    }
    // The stream uses this buffer until fclose, so Close frees it only afterwards. setvbuf has to
    // come before any output on the stream.
    buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    if (std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferSize) != 0) {
        Close();
        return false;
    }
    StartText(coding, newLineBlockEnds);
    return true;
}

void TEXT_CHANNEL::OpenBytes(std::string_view bytes, CharacterCoding coding,
                             bool newLineBlockEnds) {
    Close();
    StartReading(bytes, coding, newLineBlockEnds);
}

void TEXT_CHANNEL::StartReading(std::string_view bytes, CharacterCoding coding,
                                bool newLineBlockEnds) {
    // Must be set before StartText, which reads it to decide on the asterisk warning.
    reading_ = true;
    begin_ = reinterpret_cast<const unsigned char*>(bytes.data());
    next_ = begin_;
    end_ = begin_ + bytes.size();
    StartText(coding, newLineBlockEnds);
}

void TEXT_CHANNEL::StartText(CharacterCoding coding, bool newLineBlockEnds) {
    newLineEnds_ = newLineBlockEnds;
    // Depends on the caller's argument and not on newLineEnds_, so EIA, which turns new-line block
    // ends on by itself, does not bring the warning with it.
    asteriskWarning_ = reading_ && newLineBlockEnds;
    coding_ = kCodingAscii;
    SetCharacterCode(coding);
    lastChar_ = 0;
    lastStored_ = false;
    // -2 means nothing is given back; -1 cannot serve, because UngetChar may give back the end of
    // the file.
    pushedBack_ = -2;
    blockCount_ = 0;
}

bool TEXT_CHANNEL::OpenReplacement(std::unique_ptr<platform::IReplacementFile> file,
                                   CharacterCoding coding) {
    Close();
    DiscardReplacement();
    if (file == nullptr) {
        return false;
    }
    replacement_ = std::move(file);
    replacementOpen_ = true;
    replacementFailed_ = false;
    buffered_ = 0;
    buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    reading_ = false;
    newLineEnds_ = false;
    asteriskWarning_ = false;
    coding_ = kCodingAscii;
    SetCharacterCode(coding);
    blockCount_ = 0;
    return true;
}

void TEXT_CHANNEL::FlushReplacement() {
    // A failure sticks: later bytes are thrown away instead of being written after a gap, and
    // Close returns false.
    if (buffered_ > 0 && !replacementFailed_) {
        replacementFailed_ = !replacement_->Write(buffer_.get(), buffered_);
    }
    buffered_ = 0;
}

void TEXT_CHANNEL::WriteReplacement(std::string_view bytes) {
    while (!bytes.empty()) {
        // Fills the buffer to the brim before flushing. With 1048570 bytes buffered and 10 to
        // write, 6 are copied, the buffer is flushed and the other 4 start it again.
        const std::size_t n = std::min(bytes.size(), kBufferSize - buffered_);
        std::memcpy(buffer_.get() + buffered_, bytes.data(), n);
        buffered_ += n;
        bytes.remove_prefix(n);
        if (buffered_ == kBufferSize) {
            FlushReplacement();
        }
    }
}

bool TEXT_CHANNEL::CommitReplacement() {
    // Refused until Close has flushed the last buffered bytes.
    if (replacement_ == nullptr || replacementOpen_) {
        return false;
    }
    const bool committed = replacement_->Commit();
    // Read before the reset, which destroys the object that knows the name.
    kept_ = replacement_->KeptTemporary();
    replacement_.reset();
    return committed;
}

std::string TEXT_CHANNEL::KeptTemporary() const {
    return kept_;
}

void TEXT_CHANNEL::DiscardReplacement() {
    replacement_.reset();
    replacementOpen_ = false;
    kept_.clear();
}

bool TEXT_CHANNEL::Close() {
    if (replacementOpen_) {
        FlushReplacement();
        replacementOpen_ = false;
        buffer_.reset();
        return !replacementFailed_;
    }
    if (reading_) {
        reading_ = false;
        ownBytes_ = std::string();
        begin_ = next_ = end_ = nullptr;
        return true;
    }
    if (file_ == nullptr) {
        return true;
    }
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    buffer_.reset();
    return closed;
}

void TEXT_CHANNEL::SetCharacterCode(CharacterCoding coding) {
    coding_ = coding;
    // Only ever switches new-line ends on; going back to ASCII leaves them as they are.
    if (coding == kCodingEia) {
        newLineEnds_ = true;
    }
}

bool TEXT_CHANNEL::Seek(long offset) {
    // The given-back character belongs to the old position, so it is dropped even when the seek is
    // refused. An offset equal to the size is accepted and reads as the end.
    pushedBack_ = -2;
    if (!reading_ || offset < 0 || offset > end_ - begin_) {
        return false;
    }
    next_ = begin_ + offset;
    return true;
}

void TEXT_CHANNEL::Write(std::string_view bytes) {
    if (file_ == nullptr && !replacementOpen_) {
        return;
    }
    if (coding_ != kCodingAscii) {
        coded_.resize(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // A character the coding cannot write goes out as a 0 byte, so the output keeps the
            // length of the input.
            coded_[i] = static_cast<char>(CodedByte(coding_, static_cast<std::uint8_t>(bytes[i])));
        }
        bytes = coded_;
    }
    if (replacementOpen_) {
        WriteReplacement(bytes);
    } else {
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
    }
}

void TEXT_CHANNEL::OutputChar(char c) {
    Write(std::string_view(&c, 1));
}

void TEXT_CHANNEL::OutputText(std::string_view text) {
    Write(text);
}

void TEXT_CHANNEL::OutputNewLine() {
    Write("\r\n");
}

void TEXT_CHANNEL::OutputLine(std::string_view text) {
    Write(text);
    OutputNewLine();
}

void TEXT_CHANNEL::OutputTextLines(std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) {
        OutputLine(line);
    }
}

void TEXT_CHANNEL::OutputTextArray(std::span<const std::string> lines) {
    for (const std::string& line : lines) {
        OutputLine(line);
    }
}

std::string TEXT_CHANNEL::ReadChannelLine() {
    constexpr std::size_t kChannelLineLimit = 120;
    // Works on the raw bytes, without translation and without looking at pushedBack_. What is left
    // in rest afterwards gives the new position, counted back from end_.
    std::string_view rest(reinterpret_cast<const char*>(next_),
                          static_cast<std::size_t>(end_ - next_));
    std::string line = ReadNonEmptyLine(rest, kChannelLineLimit);
    next_ = end_ - rest.size();
    return line;
}

int TEXT_CHANNEL::ReadCodedChar(bool raw) {
    if (pushedBack_ != -2) {
        lastChar_ = std::exchange(pushedBack_, -2);
        return lastChar_;
    }
    const int byte = next_ != end_ ? *next_++ : EOF;
    if (byte == EOF) {
        lastChar_ = -1;
    } else if (coding_ != kCodingAscii) {
        lastChar_ = ReadCoded(coding_, byte);
    } else {
        lastChar_ = byte >= 128 && !raw ? ' ' : byte;
    }
    return lastChar_;
}

int TEXT_CHANNEL::ReadAnyBlockChar(BLOCK_BUFFER& block) {
    for (;;) {
        int c = ReadCodedChar();
        // Cleared for each character read, so that UngetChar removes one from the block only if it
        // was really stored.
        lastStored_ = false;
        block.current = c;
        if (c < 0) {
            return -1;
        }
        if (c == '*') {
            if (asteriskWarning_) {
                WarnOrCancel(kWarnAsteriskWithNewLineBlocks, kAskYesDefault);
            }
            return c;
        }
        if (IsNewLine(c)) {
            if (!newLineEnds_) {
                continue;
            }
            // New lines are reported as an asterisk, so callers test for one block end; lastChar_
            // keeps the real character for UngetChar.
            block.current = '*';
            return '*';
        }
        if (c >= 'a' && c <= 'z') {
            // Only the stored copy is upper-cased. lastChar_ stays as read, which lets UngetChar
            // compare it with the byte in the text: "x 1" stores "X1", the blank being skipped
            // below.
            c -= 'a' - 'A';
        } else if (!(c >= '%' && c <= '_') && c != '$' && c != '"') {
            continue;
        }
        block.text.push_back(static_cast<char>(c));
        lastStored_ = true;
        block.current = c;
        return c;
    }
}

int TEXT_CHANNEL::NextBlockChar(BLOCK_BUFFER& block) {
    return ReadBlockChar(block);
}

std::string TEXT_CHANNEL::ReadBlockText(BLOCK_BUFFER& block, bool dropBlanks) {
    std::string text;
    for (;;) {
        const int c = ReadCodedChar(true);
        block.current = c;
        if (c < 0 || c == '*' || (newLineEnds_ && IsNewLine(c))) {
            break;
        }
        // White space is judged by dropBlanks alone, so a kept tab is not lost as a control:
        // without dropBlanks, a tab between A and B stays while a byte of 1 there is dropped.
        if (IsWhiteSpace(c) ? dropBlanks : c < 32) {
            continue;
        }
        text.push_back(static_cast<char>(c));
    }
    CountBlock(block);
    return text;
}

bool TEXT_CHANNEL::IsBlockEnd(int c, bool insideParameter) {
    return c == -1 || c == '*' || (!insideParameter && (c == '\n' || c == '%'));
}

void TEXT_CHANNEL::SkipToBlockEnd(BLOCK_BUFFER& block, bool stopAtNewLine) {
    int c = 0;
    do {
        c = ReadCodedChar();
    } while (c >= 0 && c != '*' && !((stopAtNewLine || newLineEnds_) && IsNewLine(c)));
    // Nothing is stored or counted here; the end is left as read for CountBlock.
    block.current = c;
}

void TEXT_CHANNEL::SkipToPercent(BLOCK_BUFFER& block) {
    int c = 0;
    do {
        c = ReadCodedChar();
    } while (c >= 0 && c != '%');
    block.current = c;
    if (c < 0) {
        return;
    }
    do {
        c = ReadCodedChar();
    } while (IsWhiteSpace(c));
    if (c >= 0) {
        // The first character after the white space was read only to find where that ends, so it
        // is given back. At the end of the file the next read finds the end again.
        pushedBack_ = c;
    }
}

std::string TEXT_CHANNEL::BlockTextForMessage(const BLOCK_BUFFER& block, bool withAsterisk) {
    return withAsterisk ? block.text + "*" : block.text;
}

void TEXT_CHANNEL::MarkUnknownBlock(BLOCK_BUFFER& block) {
    block.text.push_back('?');
    SkipToBlockEnd(block, false);
}

bool TEXT_CHANNEL::CountBlock(BLOCK_BUFFER& block) {
    const int c = block.current;
    if (c < 0) {
        return true;
    }
    if (c != '*' && c != '%' && !(newLineEnds_ && IsNewLine(c))) {
        return false;
    }
    // A percent sign counts as an end but stays visible to the caller, while a new line becomes an
    // asterisk.
    if (c != '%') {
        block.current = '*';
    }
    // Polls at counts 512, 1024 and so on; StartText and OpenReplacement restart the count.
    if (++blockCount_ % kAbortPollBlocks == 0) {
        CheckUserAbort();
    }
    return true;
}

} // namespace kv
