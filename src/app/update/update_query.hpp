#pragma once

#include "app/shell/app_identity.hpp"

#include <string>
#include <string_view>

namespace kv {

// What the update check tells: a newer version exists, this is the latest,
// or the latest version is not known.
enum UpdateCheckResult : int {
    kUpdateUnknown = -1,
    kUpdateLatest = 0,
    kUpdateNewer = 1,
};

// The service's address as the store gives it: "http://" or "https://", a
// host and an optional port (one trailing '/' dropped), the scheme in lower
// case; empty for anything else, which leaves the check without a service.
std::string UpdateServerAddress(std::string_view text);

// The update page of the running product at the service: the address, then
// "/Updates/GetUpdates.aspx?p=%s&v=%s" with the product name and the
// FormatVersion text, each in Base64 and then percent-encoded. Empty when
// the address is.
std::string UpdateQueryUrl(const CAppIdentity& identity, std::string_view serverAddress);

// The service's answer: the body's first word, white space before it
// skipped; empty when that word is 5 characters or longer and holds "Error".
std::string UpdateAnswerWord(std::string_view body);

// An answer word against the running version: unknown for "?", nothing or
// any word but two or three numbers of at most two digits joined by dots;
// newer when the running version is lower.
UpdateCheckResult CompareUpdateAnswer(std::string_view word, const VERSION_NUMBER& running);

} // namespace kv
