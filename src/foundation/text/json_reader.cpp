/*
 * Parses a JSON text by recursive descent into a tree of JSON_VALUE that owns its strings. Value
 * looks at the next character and hands over to the method for that kind; Object and Array call
 * Value again for their contents, one level deeper. All methods share one read position that moves
 * forward without backtracking, so the first failure returns false through every level and
 * Document drops the partly filled tree.
 */
#include "foundation/text/json_reader.hpp"

#include "foundation/numbers/leading_numbers.hpp"

#include <cstdint>

namespace kv {

namespace {

constexpr std::uint32_t kHighSurrogateFirst = 0xD800;
constexpr std::uint32_t kLowSurrogateFirst = 0xDC00;
constexpr std::uint32_t kLowSurrogateEnd = 0xE000;

// Each byte after the first carries six bits: U+00A7 becomes 0xC2 0xA7, and U+20AC becomes 0xE2
// 0x82 0xAC. The largest code Unicode() can build is 0x10FFFF, which fits the four-byte form.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

class JsonParser {
public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    std::optional<JSON_VALUE> Document() {
        JSON_VALUE value;
        if (!Value(value, 0)) {
            return std::nullopt;
        }
        // After the value, blanks alone may follow; "1 2" is refused here.
        SkipBlanks();
        if (pos_ != text_.size()) {
            return std::nullopt;
        }
        return value;
    }

private:
    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    // Skips blanks before looking, and leaves them skipped on a miss; the character itself is then
    // not consumed.
    bool Take(char c) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool Word(std::string_view word) {
        // pos_ may equal the size, where substr gives an empty text; beyond it substr would throw.
        // What follows the word is left to the caller, so "truex" fails at its 'x'.
        if (text_.substr(pos_, word.size()) != word) {
            return false;
        }
        pos_ += word.size();
        return true;
    }

    // Expects a freshly made value: the cases for false and null rely on its defaults and do not
    // set them.
    bool Value(JSON_VALUE& value, int depth) {
        // The outermost value has depth 0, so a value at depth 200 is still read and one at 201 is
        // refused.
        if (depth > kJsonDepthLimit) {
            return false;
        }
        SkipBlanks();
        if (pos_ >= text_.size()) {
            return false;
        }
        switch (text_[pos_]) {
        case '{':
            value.kind = JSON_VALUE::Kind::kObject;
            return Object(value, depth);
        case '[':
            value.kind = JSON_VALUE::Kind::kArray;
            return Array(value, depth);
        case '"':
            value.kind = JSON_VALUE::Kind::kString;
            return String(value.text);
        case 't':
            value.kind = JSON_VALUE::Kind::kBool;
            value.boolean = true;
            return Word("true");
        case 'f':
            value.kind = JSON_VALUE::Kind::kBool;
            return Word("false");
        case 'n':
            return Word("null");
        // Any other character lands here, and Number refuses those that cannot start a number.
        default:
            value.kind = JSON_VALUE::Kind::kNumber;
            return Number(value.number);
        }
    }

    bool Object(JSON_VALUE& value, int depth) {
        ++pos_;
        // The empty object is handled apart so that the loop can demand a member after each comma,
        // which refuses {"a":1,}.
        if (Take('}')) {
            return true;
        }
        do {
            JSON_VALUE::MEMBER member;
            SkipBlanks();
            // The order matters: String steps over the opening quote without checking it, so the
            // quote is tested first. Duplicate names are all kept.
            if (pos_ >= text_.size() || text_[pos_] != '"' || !String(member.first) || !Take(':') ||
                !Value(member.second, depth + 1)) {
                return false;
            }
            value.members.push_back(std::move(member));
        } while (Take(','));
        return Take('}');
    }

    bool Array(JSON_VALUE& value, int depth) {
        ++pos_;
        if (Take(']')) {
            return true;
        }
        do {
            JSON_VALUE item;
            // After a comma a value is required; in "[1,]" the ']' reaches Number and is refused.
            if (!Value(item, depth + 1)) {
                return false;
            }
            value.items.push_back(std::move(item));
        } while (Take(','));
        return Take(']');
    }

    bool Number(double& number) {
        const char first = text_[pos_];
        // Checked before the general number reader sees the text, so "+1" and ".5" are refused
        // whatever that reader accepts.
        if (first != '-' && (first < '0' || first > '9')) {
            return false;
        }
        const LeadingNumber read = ReadLeadingDouble(text_.substr(pos_));
        if (read.length == 0) {
            return false;
        }
        number = read.value;
        pos_ += read.length;
        return true;
    }

    bool Hex4(std::uint32_t& code) {
        // Checked once for all four digits, so the loop can read without further tests.
        if (pos_ + 4 > text_.size()) {
            return false;
        }
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return false;
            }
            // "00e9" gives 14 * 16 + 9 = 233.
            code = code * 16 + static_cast<std::uint32_t>(digit);
        }
        return true;
    }

    // A \u escape, with the second half of a surrogate pair when one follows.
    bool Unicode(std::string& out) {
        std::uint32_t code = 0;
        if (!Hex4(code)) {
            return false;
        }
        // Word runs after the range tests, so an escape that follows an ordinary character is not
        // swallowed.
        if (code >= kHighSurrogateFirst && code < kLowSurrogateFirst && Word("\\u")) {
            std::uint32_t low = 0;
            // Once a second escape follows a high surrogate it must be a low one, or the whole
            // text is refused.
            if (!Hex4(low) || low < kLowSurrogateFirst || low >= kLowSurrogateEnd) {
                return false;
            }
            // Each half gives ten bits: D83D and DE00 make 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst);
        }
        AppendUtf8(out, code);
        return true;
    }

    // Called with the backslash already consumed. Escapes not listed here fail the parse.
    bool Escape(std::string& out) {
        if (pos_ >= text_.size()) {
            return false;
        }
        const char c = text_[pos_++];
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out += c;
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            return Unicode(out);
        default:
            return false;
        }
    }

    // Starts on the opening quote and appends to out, which must therefore be empty. Reaching the
    // end without a closing quote is a failure.
    bool String(std::string& out) {
        ++pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') {
                return true;
            }
            if (c == '\\') {
                if (!Escape(out)) {
                    return false;
                }
            } else if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            } else {
                out += c;
            }
        }
        return false;
    }

    std::string_view text_;
    // Index of the next unread byte, at most the size of text_.
    std::size_t pos_ = 0;
};

} // namespace

// The pointer leads into members, so it is good until this value is changed or destroyed. Other
// kinds have no members and give null.
const JSON_VALUE* JSON_VALUE::Member(std::string_view name) const {
    for (const auto& [key, value] : members) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

std::optional<JSON_VALUE> ParseJson(std::string_view text) {
    return JsonParser(text).Document();
}

} // namespace kv
