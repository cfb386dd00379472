#pragma once

#include "foundation/text/format.hpp"
#include "io/text/character_codes.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kv {

namespace platform {
class IReplacementFile;
}

// The significant characters of the current block and the look-ahead.
struct BLOCK_BUFFER {
    std::string text;
    int current = 0;
};

// One text file of the photoplot and NC readers and writers, in ASCII, EBCDIC
// or EIA RS-244. Writers write through a 1 MiB stdio buffer and write "\r\n"
// line ends themselves; readers read the file's bytes in memory and scan
// blocks of significant characters ended by "*" (and by new lines when asked).
// Each open file has its own channel.
class TEXT_CHANNEL {
public:
    static constexpr std::size_t kBufferSize = 1048576;
    // Every this many counted block ends polls the user's abort.
    static constexpr int kAbortPollBlocks = 512;

    TEXT_CHANNEL();
    TEXT_CHANNEL(const TEXT_CHANNEL&) = delete;
    TEXT_CHANNEL& operator=(const TEXT_CHANNEL&) = delete;
    ~TEXT_CHANNEL();

    // fopen with the mode, or for a mode beginning with "r" the whole regular
    // file read into the channel; false when the file cannot be opened or read
    // or the buffer set. Reading with new-line block ends asks warning 46 at
    // an asterisk.
    bool Open(const std::string& path, const char* mode, CharacterCoding coding,
              bool newLineBlockEnds);
    // Reads bytes already in memory, which must outlive the reading.
    void OpenBytes(std::string_view bytes, CharacterCoding coding, bool newLineBlockEnds);
    // Writing into a replacement file: the bytes go through the channel's own
    // buffer and reach the target only by CommitReplacement.
    bool OpenReplacement(std::unique_ptr<platform::IReplacementFile> file, CharacterCoding coding);
    // True when the close succeeded or nothing was open. A replacement is
    // flushed (false when any write failed) and stays pending.
    bool Close();
    // Puts the pending replacement in the target's place; false when there
    // is none or the commit failed. KeptTemporary then names a temporary
    // that a failed rename kept.
    bool CommitReplacement();
    std::string KeptTemporary() const;
    // Removes the pending replacement's temporary; the target is untouched.
    void DiscardReplacement();
    bool IsOpen() const { return file_ != nullptr || replacementOpen_ || reading_; }
    // EIA also makes new lines end blocks; ASCII switches translation off.
    void SetCharacterCode(CharacterCoding coding);
    CharacterCoding Coding() const { return coding_; }
    bool NewLineBlockEnds() const { return newLineEnds_; }
    bool Seek(long offset);
    // The offset of the next byte to read, for Seek.
    long Position() const { return static_cast<long>(next_ - begin_); }

    void OutputChar(char c);
    void OutputText(std::string_view text);
    void OutputNewLine();
    void OutputLine(std::string_view text);
    void OutputTextLines(std::initializer_list<std::string_view> lines);
    void OutputTextArray(std::span<const std::string> lines);
    template <typename... A>
    void OutputFormat(const char* format, const A&... args) {
        OutputText(FormatString(format, args...));
    }
    template <typename... A>
    void OutputFormatLine(const char* format, const A&... args) {
        OutputLine(FormatString(format, args...));
    }

    // The next line that is not blank, at most 120 characters, trimmed; empty
    // at the end. Callers read its fields with the locale-independent number
    // readers (foundation/numbers/leading_numbers.hpp).
    std::string ReadChannelLine();
    // The next byte, translated when a code is active; -1 at the end. In
    // ASCII a byte of 128 or more reads as a blank, or as itself when raw.
    int ReadCodedChar(bool raw = false);
    // The next significant character, stored in the block upper-cased
    // ("%" to "_", letters, "$" and the double quote); "*" at a block end
    // (not stored); -1 at the end of the file. Everything else is skipped.
    int ReadBlockChar(BLOCK_BUFFER& block) {
        // Inline for the common case, a plain significant ASCII character,
        // perhaps after line ends that end no block.
        if (pushedBack_ == -2 && coding_ == kCodingAscii) {
            while (!newLineEnds_ && next_ != end_ && (*next_ == '\n' || *next_ == '\r')) {
                ++next_;
            }
            const int c = next_ != end_ ? *next_ : -1;
            if (c >= '%' && c <= '_' && c != '*') {
                ++next_;
                lastChar_ = c;
                block.text.push_back(static_cast<char>(c));
                lastStored_ = true;
                block.current = c;
                return c;
            }
        }
        return ReadAnyBlockChar(block);
    }
    // Up to max plain ASCII digits that follow, stored in the block as
    // ReadBlockChar stores them but in one step; empty where ReadBlockChar
    // must read the next character.
    std::string_view TakeDigits(BLOCK_BUFFER& block, int max) {
        if (!ReadingPlainBytes() || max <= 0) {
            return {};
        }
        return Store(block, DigitsEnd(next_, max));
    }
    // A sign and 1 to max plain ASCII digits at the next byte, ended by a
    // character PeekPlainChar gives that is neither a digit nor a point:
    // stored as TakeDigits stores them. Empty, with nothing read, where a
    // number is not written so plainly.
    std::string_view TakePlainNumber(BLOCK_BUFFER& block, int max) {
        if (!ReadingPlainBytes() || max <= 0) {
            return {};
        }
        const unsigned char* digits = next_;
        if (digits != end_ && (*digits == '+' || *digits == '-')) {
            ++digits;
        }
        const unsigned char* end = DigitsEnd(digits, max);
        if (end == digits || end == end_ || !IsPlainChar(*end) || IsDigitByte(*end) ||
            *end == '.') {
            return {};
        }
        return Store(block, end);
    }
    // 1 to max plain ASCII digits at the next byte (max < 0: any number),
    // ended by the max-th or by a character PeekPlainChar gives that is not a
    // digit: stored as TakeDigits stores them. Empty, with nothing read,
    // where a code is not written so plainly.
    std::string_view TakePlainCode(BLOCK_BUFFER& block, int max) {
        if (!ReadingPlainBytes() || max == 0) {
            return {};
        }
        const unsigned char* end = DigitsEnd(next_, max < 0 ? end_ - next_ : max);
        const bool ended =
            end - next_ == max || (end != end_ && IsPlainChar(*end) && !IsDigitByte(*end));
        if (end == next_ || !ended) {
            return {};
        }
        return Store(block, end);
    }
    // The bytes from the next character on, after the line ends that end no
    // block, where ReadBlockChar takes characters from their bytes as they
    // are; empty where it must read the next one itself (a character given
    // back, a coding, new-line block ends). Nothing is read.
    std::string_view PlainBytesAhead() const {
        if (!ReadingPlainBytes() || newLineEnds_) {
            return {};
        }
        const unsigned char* at = next_;
        while (at != end_ && (*at == '\n' || *at == '\r')) {
            ++at;
        }
        return {reinterpret_cast<const char*>(at), static_cast<std::size_t>(end_ - at)};
    }
    // Takes text, a start of PlainBytesAhead of characters that ReadBlockChar
    // stores as they are, and the "*" that follows it, as ReadBlockChar and
    // CountBlock would: the block holds the text and its end is counted.
    void TakePlainBlock(BLOCK_BUFFER& block, std::string_view text) {
        block.text.append(text);
        next_ = reinterpret_cast<const unsigned char*>(text.data() + text.size()) + 1;
        lastChar_ = '*';
        lastStored_ = false;
        block.current = '*';
        CountBlock(block);
    }
    // The next character when ReadBlockChar would take it from its byte as
    // it is, with nothing skipped before it: a significant ASCII character,
    // or "*" where it asks no warning. -1 otherwise. A reader that sees its
    // field end there leaves it for the next read instead of reading it and
    // giving it back.
    int PeekPlainChar() const {
        if (!ReadingPlainBytes() || next_ == end_) {
            return -1;
        }
        const int c = *next_;
        return IsPlainChar(c) ? c : -1;
    }
    // One character of look-ahead in block.current.
    int PeekBlockChar(const BLOCK_BUFFER& block) const { return block.current; }
    int NextBlockChar(BLOCK_BUFFER& block);
    // The rest of the block as written, up to its end, which is counted:
    // controls are dropped, white space too when dropBlanks; bytes of 128 and
    // more are kept (names in attributes may be UTF-8).
    std::string ReadBlockText(BLOCK_BUFFER& block, bool dropBlanks);
    // -1 and "*" always; line feed and "%" only outside a parameter block.
    static bool IsBlockEnd(int c, bool insideParameter);
    void SkipToBlockEnd(BLOCK_BUFFER& block, bool stopAtNewLine);
    // Past the next "%" and the white space after it.
    void SkipToPercent(BLOCK_BUFFER& block);
    // The last character read is read again, and leaves the block when it was
    // stored.
    void UngetChar(BLOCK_BUFFER& block) {
        if (lastStored_ && !block.text.empty()) {
            block.text.pop_back();
        }
        lastStored_ = false;
        // A character still at its byte is read again from there, where
        // ReadBlockChar's fast path takes it.
        if (pushedBack_ == -2 && coding_ == kCodingAscii && lastChar_ >= 0 && next_ != begin_ &&
            next_[-1] == lastChar_) {
            --next_;
            lastChar_ = kGivenBack;
        } else if (lastChar_ != kGivenBack) {
            pushedBack_ = lastChar_;
        }
    }
    // The block, then "*" when asked, for error messages.
    static std::string BlockTextForMessage(const BLOCK_BUFFER& block, bool withAsterisk);
    // "?" after the block, then skips to its end.
    void MarkUnknownBlock(BLOCK_BUFFER& block);
    // For block.current at a block end: true for the end of file (not
    // counted), "*", "%" and, with new-line block ends, a new line (which
    // becomes "*"); false otherwise.
    bool CountBlock(BLOCK_BUFFER& block);
    int BlockCount() const { return blockCount_; }

private:
    // Nothing given back and no coding: the bytes are the characters.
    bool ReadingPlainBytes() const { return pushedBack_ == -2 && coding_ == kCodingAscii; }
    static bool IsDigitByte(int c) { return c >= '0' && c <= '9'; }
    // The end of the digits from `at`, at most max of them.
    const unsigned char* DigitsEnd(const unsigned char* at, std::ptrdiff_t max) const {
        const unsigned char* limit = end_ - at > max ? at + max : end_;
        while (at != limit && IsDigitByte(*at)) {
            ++at;
        }
        return at;
    }
    // The bytes up to end into the block, as ReadBlockChar stores them.
    std::string_view Store(BLOCK_BUFFER& block, const unsigned char* end) {
        const std::string_view taken(reinterpret_cast<const char*>(next_),
                                     static_cast<std::size_t>(end - next_));
        next_ = end;
        if (!taken.empty()) {
            block.text.append(taken);
            lastChar_ = taken.back();
            lastStored_ = true;
            block.current = lastChar_;
        }
        return taken;
    }
    // A byte ReadBlockChar takes as it is, "*" where it asks no warning.
    bool IsPlainChar(int c) const {
        return c >= '%' && c <= '_' && (c != '*' || !asteriskWarning_);
    }
    // ReadBlockChar for any character, coding and look-ahead.
    int ReadAnyBlockChar(BLOCK_BUFFER& block);
    void StartReading(std::string_view bytes, CharacterCoding coding, bool newLineBlockEnds);
    void StartText(CharacterCoding coding, bool newLineBlockEnds);
    void Write(std::string_view bytes);
    void WriteReplacement(std::string_view bytes);
    void FlushReplacement();

    std::FILE* file_ = nullptr;
    // The bytes being read: the caller's, or the file's kept in ownBytes_.
    std::string ownBytes_;
    const unsigned char* begin_ = nullptr;
    const unsigned char* next_ = nullptr;
    const unsigned char* end_ = nullptr;
    std::unique_ptr<platform::IReplacementFile> replacement_;
    bool replacementOpen_ = false;
    bool replacementFailed_ = false;
    std::size_t buffered_ = 0;
    std::string kept_;
    std::unique_ptr<char[]> buffer_;
    bool reading_ = false;
    CharacterCoding coding_ = kCodingAscii;
    bool newLineEnds_ = false;
    bool asteriskWarning_ = false;
    // lastChar_ once UngetChar has returned it to the bytes.
    static constexpr int kGivenBack = -3;
    int lastChar_ = 0;
    bool lastStored_ = false;
    int pushedBack_ = -2;
    int blockCount_ = 0;
    std::string coded_;
};

} // namespace kv
