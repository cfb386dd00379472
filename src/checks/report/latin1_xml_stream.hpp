#pragma once

#include <string>
#include <string_view>

namespace kv::platform {
class IReplacementFile;
}

namespace kv {

// XML bytes buffered on their way into a replacement file. Markup goes in as
// it is; attribute values go in as UTF-8 and come out ISO-8859-1, escaped:
// & < " and control characters as references, characters beyond Latin-1
// as '?', bytes that start no UTF-8 sequence left out, the value ending at a
// NUL. A failed write is remembered and ends all later ones.
class LATIN1_XML_STREAM {
public:
    explicit LATIN1_XML_STREAM(platform::IReplacementFile& file);

    void Markup(std::string_view bytes);
    void AttributeValue(std::string_view utf8);
    // Writes out what is buffered; false when any write failed.
    bool Flush();

private:
    void Reserve(std::size_t size);

    platform::IReplacementFile& file_;
    std::string buffer_;
    bool failed_ = false;
};

} // namespace kv
