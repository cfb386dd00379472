/*
 * Builds the address the update check asks and reads its reply. UpdateServerAddress turns the
 * stored text into a plain scheme, host and port or an empty string, and UpdateQueryUrl passes
 * that emptiness on, so an unusable setting yields no address to ask. For the reply,
 * UpdateAnswerWord cuts out one word and CompareUpdateAnswer ranks it against the running version;
 * a word not shaped like a version counts as unknown. The functions hold no state between calls.
 */
#include "app/update/update_query.hpp"

#include "foundation/text/base64.hpp"

#include <cctype>
#include <cstddef>

namespace kv {

namespace {

bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char character : text) {
        const auto c = static_cast<unsigned char>(character);
        if (IsUnreserved(c)) {
            encoded += character;
        } else {
            // The high half of the byte comes first: '+' is 0x2B and becomes %2B.
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

// Base64 text can hold '+', '/' and '=', which have meanings of their own in a query, so
// percent-encoding comes second.
std::string QueryParameter(std::string_view text) {
    std::string base64(text);
    Base64EncodeInPlace(base64);
    return PercentEncode(base64);
}

// Only text is lowered, so prefix must be in lower case already.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool IsHostName(std::string_view host) {
    if (host.empty()) {
        return false;
    }
    // A bracketed IPv6 literal needs at least one character inside; hex digits, ':' and '.' pass,
    // without a look at how they are grouped.
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') {
            return false;
        }
        for (const char c : host.substr(1, host.size() - 2)) {
            if (std::isxdigit(static_cast<unsigned char>(c)) == 0 && c != ':' && c != '.') {
                return false;
            }
        }
        return true;
    }
    for (const char c : host) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '.' && c != '-') {
            return false;
        }
    }
    return true;
}

// Two or three numbers of one or two digits joined by dots: "hello" would
// read as version 0.0.0.
bool IsDottedVersion(std::string_view word) {
    // fields counts the dots and digits the length of the number being read. 10.2 ends with one
    // dot and one digit and passes; 7 has no dot, 1..2 an empty number and 1.234 a third digit, so
    // they fail.
    int fields = 0;
    std::size_t digits = 0;
    for (const char c : word) {
        if (c == '.') {
            if (digits == 0) {
                return false;
            }
            ++fields;
            digits = 0;
        } else if (std::isdigit(static_cast<unsigned char>(c)) == 0 || ++digits > 2) {
            return false;
        }
    }
    return digits != 0 && (fields == 1 || fields == 2);
}

bool IsPort(std::string_view port) {
    // Five digits at most keep number below 100000, so it cannot overflow.
    if (port.empty() || port.size() > 5) {
        return false;
    }
    long number = 0;
    for (const char c : port) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= 65535;
}

} // namespace

std::string UpdateServerAddress(std::string_view text) {
    std::string_view scheme;
    for (const std::string_view candidate : {std::string_view("https"), std::string_view("http")}) {
        if (StartsWithNoCase(text, std::string(candidate) + "://")) {
            scheme = candidate;
            break;
        }
    }
    if (scheme.empty()) {
        return {};
    }
    std::string_view authority = text.substr(scheme.size() + 3);
    // Only one closing slash is dropped; any other slash fails the host or port test.
    if (!authority.empty() && authority.back() == '/') {
        authority.remove_suffix(1);
    }
    // The port's colon is the last one outside an IPv6 literal's brackets.
    const std::size_t bracket = authority.rfind(']');
    // In [a::b]:80 the last colon is at 6, after the bracket at 5, and starts a port; in [a::b] it
    // is at 3 and belongs to the host.
    const std::size_t colon = authority.rfind(':');
    std::string_view host = authority;
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        if (!IsPort(authority.substr(colon + 1))) {
            return {};
        }
    }
    if (!IsHostName(host)) {
        return {};
    }
    return std::string(scheme) + "://" + std::string(authority);
}

std::string UpdateQueryUrl(const CAppIdentity& identity, std::string_view serverAddress) {
    if (serverAddress.empty()) {
        return {};
    }
    return std::string(serverAddress) +
           "/Updates/GetUpdates.aspx?p=" + QueryParameter(identity.productName) +
           "&v=" + QueryParameter(FormatVersion(identity.version));
}

std::string UpdateAnswerWord(std::string_view body) {
    std::size_t start = 0;
    while (start < body.size() && std::isspace(static_cast<unsigned char>(body[start])) != 0) {
        ++start;
    }
    std::size_t end = start;
    while (end < body.size() && std::isspace(static_cast<unsigned char>(body[end])) == 0) {
        ++end;
    }
    std::string word(body.substr(start, end - start));
    if (word.size() >= 5 && word.find("Error") != std::string::npos) {
        word.clear();
    }
    return word;
}

UpdateCheckResult CompareUpdateAnswer(std::string_view word, const VERSION_NUMBER& running) {
    if (!IsDottedVersion(word)) {
        return kUpdateUnknown;
    }
    // The running version comes first, so a negative result means the service's is higher; an
    // equal or lower answer counts as latest.
    return CompareVersionNumbers(running, ParseVersionNumber(word)) < 0 ? kUpdateNewer
                                                                        : kUpdateLatest;
}

} // namespace kv
