#pragma once

#include <clocale>
#include <gtest/gtest.h>
#include <locale>
#include <stdexcept>
#include <string>

namespace kv {

// Switches the C and the C++ global locale to one whose decimal point is a
// comma, as a Qt application may do, and puts both back afterwards.
class CommaLocaleScope {
public:
    CommaLocaleScope() {
        const char* current = std::setlocale(LC_ALL, nullptr);
        savedC_ = current != nullptr ? current : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
            try {
                savedCpp_ = std::locale::global(std::locale(name));
            } catch (const std::runtime_error&) {
                continue;
            }
            active_ = std::setlocale(LC_ALL, name) != nullptr;
            return;
        }
    }
    ~CommaLocaleScope() {
        std::locale::global(savedCpp_);
        std::setlocale(LC_ALL, savedC_.c_str());
    }
    CommaLocaleScope(const CommaLocaleScope&) = delete;
    CommaLocaleScope& operator=(const CommaLocaleScope&) = delete;

    bool active() const { return active_; }

private:
    std::string savedC_;
    std::locale savedCpp_;
    bool active_ = false;
};

// Runs a table of cases a second time under the comma-decimal locale; skips
// with a message where the locale is not installed (scripts/setup-deps makes it).
#define KV_RERUN_UNDER_COMMA_LOCALE(table)                                                         \
    do {                                                                                           \
        CommaLocaleScope commaLocale;                                                              \
        if (!commaLocale.active()) {                                                               \
            GTEST_SKIP() << "de_DE.UTF-8 is not installed; run scripts/setup-deps";                \
        }                                                                                          \
        table();                                                                                   \
    } while (false)

} // namespace kv
