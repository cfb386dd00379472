/*
 * Reads and writes text files in ASCII, EBCDIC or EIA coding and splits the input into blocks
 * ended by "*" or, where enabled, by a line end. Output goes through Write, which codes the bytes;
 * block input goes through ReadCodedChar, which decodes them and honours one pushed-back
 * character. The block readers leave the character they stopped at in the caller's block, where
 * CountBlock turns it into a counted block end. Open resets this state, so it has to succeed
 * before any transfer.
 */
#include "job/text_channel.hpp"

#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/line_reading.hpp"

#include <array>
#include <cstdint>
#include <utility>

namespace kv {

namespace {

using WriteTable = std::array<std::uint8_t, 128>;
using ReadTable = std::array<int, 256>;

// No EIA code in these tables uses this bit, so reading can clear it without mixing up two
// characters.
constexpr std::uint8_t kEiaParity = 0x10;
constexpr std::uint8_t kEiaEndOfBlock = 0x80;
constexpr std::uint8_t kEiaTab = 0x2E;

// The printable characters, then the controls, as EBCDIC.
constexpr std::pair<char, std::uint8_t> kEbcdicCodes[] = {
    {' ', 0x40},  {'!', 0x5A},  {'"', 0x7F},  {'#', 0x7B},  {'$', 0x5B},  {'%', 0x6C},
    {'&', 0x50},  {'\'', 0x7D}, {'(', 0x4D},  {')', 0x5D},  {'*', 0x5C},  {'+', 0x4E},
    {',', 0x6B},  {'-', 0x60},  {'.', 0x4B},  {'/', 0x61},  {':', 0x7A},  {';', 0x5E},
    {'<', 0x4C},  {'=', 0x7E},  {'>', 0x6E},  {'?', 0x6F},  {'@', 0x7C},  {'[', 0xC0},
    {'\\', 0xE0}, {']', 0xD0},  {'^', 0x4A},  {'_', 0x6D},  {'`', 0x79},  {'{', 0x8B},
    {'|', 0xFA},  {'}', 0x9B},  {'~', 0xA1},  {'\t', 0x05}, {'\n', 0x25}, {'\r', 0x0D},
    {'\b', 0x16}, {0x7F, 0x07}, {0x01, 0x01}, {0x02, 0x02}, {0x03, 0x03}, {0x04, 0x37},
    {0x05, 0x2D}, {0x06, 0x2E}, {0x07, 0x2F}, {0x0B, 0x0B}, {0x0C, 0x0C}, {0x0E, 0x0E},
    {0x0F, 0x0F}, {0x10, 0x10}, {0x11, 0x11}, {0x12, 0x12}, {0x13, 0x13}, {0x14, 0x3C},
    {0x15, 0x3D}, {0x16, 0x32}, {0x17, 0x26}, {0x18, 0x18}, {0x19, 0x19}, {0x1A, 0x3F},
    {0x1B, 0x27}, {0x1C, 0x1C}, {0x1D, 0x1D}, {0x1E, 0x1E}, {0x1F, 0x1F},
};

// The characters EIA reads back; carriage return, line feed and "*" are its
// end of block.
constexpr std::pair<char, std::uint8_t> kEiaCodes[] = {
    {'0', 0x20}, {'+', 0x60}, {'-', 0x40}, {'.', 0x6B},
    {'/', 0x21}, {',', 0x2B}, {'%', 0x0B}, {'&', 0x0E},
};

WriteTable MakeEbcdicWrite() {
    WriteTable table{};
    for (const auto& [c, code] : kEbcdicCodes) {
        table[static_cast<std::uint8_t>(c)] = code;
    }
    const auto run = [&table](char from, int count, int first) {
        for (int i = 0; i < count; ++i) {
            table[static_cast<std::size_t>(from + i)] = static_cast<std::uint8_t>(first + i);
            table[static_cast<std::size_t>(from + 32 + i)] =
                static_cast<std::uint8_t>(first - 0x40 + i);
        }
    };
    run('A', 9, 0xC1);
    run('J', 9, 0xD1);
    run('S', 8, 0xE2);
    for (int i = 0; i < 10; ++i) {
        table[static_cast<std::size_t>('0' + i)] = static_cast<std::uint8_t>(0xF0 + i);
    }
    return table;
}

// Characters without an entry keep code 0. The blank is one of them, and it still reads back as a
// blank because MakeEiaRead fills its table with blanks.
WriteTable MakeEiaWrite() {
    WriteTable table{};
    for (const auto& [c, code] : kEiaCodes) {
        table[static_cast<std::uint8_t>(c)] = code;
    }
    for (int i = 1; i <= 9; ++i) {
        table[static_cast<std::size_t>('0' + i)] = static_cast<std::uint8_t>(i);
    }
    const auto run = [&table](char from, int count, int first) {
        for (int i = 0; i < count; ++i) {
            const auto code = static_cast<std::uint8_t>(first + i);
            // Capital and small letters share one code, so the case is lost in an EIA file.
            table[static_cast<std::size_t>(from + i)] = code;
            table[static_cast<std::size_t>(from + 32 + i)] = code;
        }
    };
    // Letters: A-I 61-69, J-R 41-49, S-Z 22-29.
    run('A', 9, 0x61);
    run('J', 9, 0x41);
    run('S', 8, 0x22);
    table['\b'] = 0x2A;
    table[0x7F] = 0x6F;
    table['\r'] = kEiaEndOfBlock;
    table['\n'] = kEiaEndOfBlock;
    table['*'] = kEiaEndOfBlock;
    return table;
}

ReadTable MakeEbcdicRead() {
    const WriteTable write = MakeEbcdicWrite();
    ReadTable table{};
    // Starts at 1 so that the NUL character claims no code. Bytes that no character maps to stay
    // 0, which the block readers then drop.
    for (std::size_t c = 1; c < write.size(); ++c) {
        table[write[c]] = static_cast<int>(c);
    }
    return table;
}

ReadTable MakeEiaRead() {
    const WriteTable write = MakeEiaWrite();
    ReadTable table{};
    table.fill(' ');
    // Inverts just the listed characters. Walking the whole write table would let small letters
    // replace the capitals that share their codes.
    for (const char c : std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ+-./,%&")) {
        table[write[static_cast<std::uint8_t>(c)]] = c;
    }
    // An end of block reads as a line feed, which is why SetCharacterCode makes line ends close
    // blocks for EIA.
    table[kEiaEndOfBlock] = '\n';
    table[kEiaTab] = '\t';
    return table;
}

const WriteTable& WriteTableFor(CharacterCoding coding) {
    static const WriteTable ebcdic = MakeEbcdicWrite();
    static const WriteTable eia = MakeEiaWrite();
    // Everything but EBCDIC gets the EIA table, so callers must deal with ASCII before asking.
    return coding == kCodingEbcdic ? ebcdic : eia;
}

// The byte must be 0 to 255, with end of file already handled. For EIA, 0x13 loses the parity bit,
// becomes 0x03 and reads as "3".
int ReadCoded(CharacterCoding coding, int byte) {
    static const ReadTable ebcdic = MakeEbcdicRead();
    static const ReadTable eia = MakeEiaRead();
    if (coding == kCodingEbcdic) {
        return ebcdic[static_cast<std::size_t>(byte)];
    }
    return eia[static_cast<std::size_t>(byte & ~kEiaParity)];
}

bool IsNewLine(int c) {
    return c == '\r' || c == '\n';
}

bool IsWhiteSpace(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

// The result of closing is dropped here; a writer that must know whether the last bytes reached
// the file calls Close itself.
TEXT_CHANNEL::~TEXT_CHANNEL() {
    Close();
}

bool TEXT_CHANNEL::Open(const std::string& path, const char* mode, CharacterCoding coding,
                        bool newLineBlockEnds) {
    Close();
    file_ = std::fopen(path.c_str(), mode);
    if (file_ == nullptr) {
        return false;
    }
    buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    // The buffer has to be set before the first transfer on the stream, and it must outlive the
    // stream.
    if (std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferSize) != 0) {
        Close();
        return false;
    }
    reading_ = mode[0] == 'r';
    newLineEnds_ = newLineBlockEnds;
    // Taken from the caller's argument, so the line ends that EIA coding switches on by itself do
    // not raise the warning.
    asteriskWarning_ = reading_ && newLineBlockEnds;
    coding_ = kCodingAscii;
    SetCharacterCode(coding);
    lastChar_ = 0;
    lastStored_ = false;
    // -2 means that nothing is pushed back. -1 cannot serve for that, as it is the end of file and
    // may itself be pushed back.
    pushedBack_ = -2;
    blockCount_ = 0;
    return true;
}

bool TEXT_CHANNEL::Close() {
    if (file_ == nullptr) {
        return true;
    }
    // fclose flushes through buffer_, so the buffer is released only afterwards. A false result
    // can mean that this last flush failed.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    buffer_.reset();
    return closed;
}

void TEXT_CHANNEL::SetCharacterCode(CharacterCoding coding) {
    coding_ = coding;
    if (coding == kCodingEia) {
        // Only ever switched on here; going back to another coding on the open channel leaves it
        // on.
        newLineEnds_ = true;
    }
}

bool TEXT_CHANNEL::Seek(long offset) {
    // A pushed-back character belongs to the old position and must not be read at the new one.
    pushedBack_ = -2;
    return file_ != nullptr && std::fseek(file_, offset, SEEK_SET) == 0;
}

void TEXT_CHANNEL::Write(std::string_view bytes) {
    if (file_ == nullptr) {
        return;
    }
    if (coding_ == kCodingAscii) {
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
        return;
    }
    const WriteTable& table = WriteTableFor(coding_);
    coded_.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(bytes[i]);
        // The tables cover 7-bit characters; anything above is written as 0, so the output keeps
        // the length of the input.
        coded_[i] = static_cast<char>(c < table.size() ? table[c] : 0);
    }
    std::fwrite(coded_.data(), 1, coded_.size(), file_);
}

void TEXT_CHANNEL::OutputChar(char c) {
    Write(std::string_view(&c, 1));
}

void TEXT_CHANNEL::OutputText(std::string_view text) {
    Write(text);
}

// Under EIA both characters map to the end-of-block code, so each line end writes two such bytes.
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

// Reads straight from the file, so neither the character coding nor a pushed-back character plays
// a part.
std::string TEXT_CHANNEL::ReadChannelLine() {
    constexpr std::size_t kChannelLineLimit = 120;
    return file_ != nullptr ? ReadNonEmptyLine(file_, kChannelLineLimit) : std::string{};
}

// With raw set, ASCII-mode bytes from 128 up are returned as they are instead of as blanks; it has
// no effect on coded files. End of file and a closed channel both give -1.
int TEXT_CHANNEL::ReadCodedChar(bool raw) {
    if (pushedBack_ != -2) {
        lastChar_ = std::exchange(pushedBack_, -2);
        return lastChar_;
    }
    const int byte = file_ != nullptr ? std::fgetc(file_) : EOF;
    if (byte == EOF) {
        lastChar_ = -1;
    } else if (coding_ != kCodingAscii) {
        lastChar_ = ReadCoded(coding_, byte);
    } else {
        lastChar_ = byte >= 128 && !raw ? ' ' : byte;
    }
    return lastChar_;
}

// Returns the next character that matters and appends it to the block's text in capitals. Blanks,
// controls and characters outside the accepted set are skipped: "g01 x5" collects "G01X5". The
// block end is returned as "*" but not stored.
int TEXT_CHANNEL::ReadBlockChar(BLOCK_BUFFER& block) {
    for (;;) {
        int c = ReadCodedChar();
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
            // Where line ends do not close blocks, a block may run over several lines.
            if (!newLineEnds_) {
                continue;
            }
            block.current = '*';
            return '*';
        }
        if (c >= 'a' && c <= 'z') {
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
        // White space is decided by dropBlanks alone; other control characters are dropped in
        // either case.
        if (IsWhiteSpace(c) ? dropBlanks : c < 32) {
            continue;
        }
        text.push_back(static_cast<char>(c));
    }
    CountBlock(block);
    return text;
}

// Inside a parameter a line feed or "%" is part of the content, so only "*" or the end of file
// closes the block.
bool TEXT_CHANNEL::IsBlockEnd(int c, bool insideParameter) {
    return c == -1 || c == '*' || (!insideParameter && (c == '\n' || c == '%'));
}

void TEXT_CHANNEL::SkipToBlockEnd(BLOCK_BUFFER& block, bool stopAtNewLine) {
    int c = 0;
    do {
        c = ReadCodedChar();
    } while (c >= 0 && c != '*' && !((stopAtNewLine || newLineEnds_) && IsNewLine(c)));
    block.current = c;
}

// Leaves "%" as the block's current character, so that CountBlock accepts it as an end. The white
// space after it is skipped too, and the first other character is pushed back for the next read.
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
    // The end of file is not pushed back; the next read meets it again.
    if (c >= 0) {
        pushedBack_ = c;
    }
}

// Gives back one character, and only the last one. It is kept as read, before capitals were made,
// so reading it again stores it the same way. Clearing lastStored_ stops a second call from
// removing another character from the text.
void TEXT_CHANNEL::UngetChar(BLOCK_BUFFER& block) {
    pushedBack_ = lastChar_;
    if (lastStored_ && !block.text.empty()) {
        block.text.pop_back();
    }
    lastStored_ = false;
}

std::string TEXT_CHANNEL::BlockTextForMessage(const BLOCK_BUFFER& block, bool withAsterisk) {
    return withAsterisk ? block.text + "*" : block.text;
}

// The "?" shows in a message where understanding stopped, as in "G99?"; the rest of the block is
// then skipped.
void TEXT_CHANNEL::MarkUnknownBlock(BLOCK_BUFFER& block) {
    block.text.push_back('?');
    SkipToBlockEnd(block, false);
}

// Tells whether the block's current character ends it. A line end is normalised to "*" so that
// later tests need one case, while "%" is kept. The end of file counts as an end but not as a
// block.
bool TEXT_CHANNEL::CountBlock(BLOCK_BUFFER& block) {
    const int c = block.current;
    if (c < 0) {
        return true;
    }
    if (c != '*' && c != '%' && !(newLineEnds_ && IsNewLine(c))) {
        return false;
    }
    if (c != '%') {
        block.current = '*';
    }
    // The user's abort is polled once every kAbortPollBlocks blocks instead of at each one.
    if (++blockCount_ % kAbortPollBlocks == 0) {
        CheckUserAbort();
    }
    return true;
}

} // namespace kv
