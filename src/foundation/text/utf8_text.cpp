/*
 * Tells whether bytes are UTF-8, turns other bytes into UTF-8 and decodes escapes in attribute
 * fields. Validation measures one sequence at a time from the front and stops at the first bad
 * one, and TextAsUtf8 converts only when that check fails, so valid text is not encoded twice.
 */
#include "foundation/text/utf8_text.hpp"

#include <charconv>

namespace kv {

namespace {

// The length of the UTF-8 sequence at the start of text, 0 when none is.
std::size_t Utf8SequenceLength(std::string_view text) {
    // Reads the first byte unchecked, so text must not be empty; the loop in IsUtf8 sees to that.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned char least = 0x80;
    if (lead < 0x80) {
        return 1;
    }
    // Bytes 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only begin an overlong
    // form, so none of them is a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would encode a value under 0x800, which has a
        // shorter form; 0xF0 with a second byte below 0x90 is the same case under 0x10000.
        least = lead == 0xE0 ? 0xA0 : 0x80;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = lead == 0xF0 ? 0x90 : 0x80;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    unsigned char most = 0xBF;
    // 0xED followed by more than 0x9F would be a surrogate, and 0xF4 followed by more than 0x8F
    // would pass U+10FFFF.
    if (lead == 0xED) {
        most = 0x9F;
    } else if (lead == 0xF4) {
        most = 0x8F;
    }
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < least || second > most) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if (next < 0x80 || next > 0xBF) {
            return 0;
        }
    }
    return length;
}

// The code point of the four hexadecimal digits, -1 when they are not.
int EscapedCodePoint(std::string_view digits) {
    if (digits.size() < 4) {
        return -1;
    }
    unsigned value = 0;
    const char* last = digits.data() + 4;
    const auto [end, error] = std::from_chars(digits.data(), last, value, 16);
    // The parse stops at the first character that is no hexadecimal digit, so "12G4" succeeds with
    // end short of last; only both tests together demand four digits.
    return error == std::errc{} && end == last ? static_cast<int>(value) : -1;
}

// Three bytes are the most needed, as four hexadecimal digits reach no further than 0xFFFF. 0x20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& text, int code) {
    const auto byte = [&text](int value) { text += static_cast<char>(value); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0 | (code >> 6));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xE0 | (code >> 12));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

} // namespace

bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

std::string TextAsUtf8(std::string_view bytes) {
    if (IsUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // Latin-1 byte values are code points, and from 0x80 up they take two bytes: 0xE9
            // becomes C3 A9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::string DecodeUnicodeEscapes(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == 'u') {
            const int code = EscapedCodePoint(text.substr(at + 2));
            if (code >= 0 && (code < 0xD800 || code > 0xDFFF)) {
                AppendUtf8(decoded, code);
                at += 6;
                continue;
            }
        }
        // A refused escape loses nothing: its backslash is copied here and the characters after it
        // follow as ordinary text.
        decoded += text[at++];
    }
    return decoded;
}

std::string X2FieldText(std::string_view field) {
    // The size test keeps a single quote from serving as both ends. Quotes are dropped before
    // decoding, so one written as an escape stays in the text.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = field.substr(1, field.size() - 2);
    }
    return DecodeUnicodeEscapes(field);
}

} // namespace kv
