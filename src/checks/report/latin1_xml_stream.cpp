/*
 * Gathers XML bytes in a buffer and passes them on to a replacement file in large blocks.
 * Attribute values are decoded from UTF-8 one code point at a time, then escaped and narrowed to
 * single bytes. Both ways in make room first, which may flush, and a failure there is only
 * remembered, so the owner must call Flush at the end to send the rest and learn the outcome.
 */
#include "checks/report/latin1_xml_stream.hpp"

#include "platform/system.hpp"

namespace kv {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point starting at `at`, advancing past it; -1 for a byte that
// starts no complete sequence (it is skipped alone).
std::int32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const std::size_t left = text.size() - at;
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        at += 1;
        return lead;
    }
    if (lead >= 0xC0 && lead < 0xE0 && left >= 2 && IsContinuation(byte(1))) {
        // For example, C3 A9 gives (3 << 6) | 0x29 = 0xE9, which is also its Latin-1 byte.
        const std::int32_t point = ((lead & 0x1F) << 6) | (byte(1) & 0x3F);
        at += 2;
        return point;
    }
    if (lead >= 0xE0 && lead < 0xF0 && left >= 3 && IsContinuation(byte(1)) &&
        IsContinuation(byte(2))) {
        const std::int32_t point =
            ((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        at += 3;
        return point;
    }
    if (lead >= 0xF0 && lead < 0xF8 && left >= 4 && IsContinuation(byte(1)) &&
        IsContinuation(byte(2)) && IsContinuation(byte(3))) {
        at += 4;
        return 0x10000; // beyond Latin-1 whatever its value
    }
    // Only one byte is skipped, so a good character right after a broken lead is still read.
    at += 1;
    return -1;
}

} // namespace

LATIN1_XML_STREAM::LATIN1_XML_STREAM(platform::IReplacementFile& file) : file_(file) {
    buffer_.reserve(kBufferSize);
}

void LATIN1_XML_STREAM::Reserve(std::size_t size) {
    // A piece larger than the whole buffer is still appended after the flush; the string then
    // grows past its reserved size.
    if (buffer_.size() + size > kBufferSize) {
        Flush();
    }
}

void LATIN1_XML_STREAM::Markup(std::string_view bytes) {
    Reserve(bytes.size());
    buffer_.append(bytes);
}

void LATIN1_XML_STREAM::AttributeValue(std::string_view utf8) {
    utf8 = utf8.substr(0, utf8.find('\0'));
    // A value grows at most six-fold (a control character as "&#NN;").
    Reserve(6 * utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::int32_t point = NextCodePoint(utf8, at);
        switch (point) {
        case -1:
            break;
        case '&':
            buffer_.append("&amp;");
            break;
        case '<':
            buffer_.append("&lt;");
            break;
        case '"':
            buffer_.append("&quot;");
            break;
        default:
            if (point < 0x20) {
                const char reference[] = {'&', '#', static_cast<char>('0' + point / 10),
                                          static_cast<char>('0' + point % 10), ';'};
                buffer_.append(reference, sizeof reference);
            } else {
                buffer_.push_back(point > 0xFF ? '?' : static_cast<char>(point));
            }
        }
    }
}

bool LATIN1_XML_STREAM::Flush() {
    if (!failed_ && !buffer_.empty()) {
        failed_ = !file_.Write(buffer_.data(), buffer_.size());
    }
    // Emptied after a failure too, so that a failed stream does not keep piling up bytes.
    buffer_.clear();
    return !failed_;
}

} // namespace kv
