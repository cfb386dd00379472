/*
 * Formats printf-style texts from typed arguments instead of C varargs. FormatStringV walks the
 * format once, copies literal runs and gathers each conversion into a Spec, which AppendConversion
 * checks against the kind of the next argument. Numbers then go through to_chars or a rebuilt
 * format for snprintf, while texts and characters are padded here. A failed check leaves the
 * output as it was, and the caller writes the mismatch marker in its place.
 */
#include "foundation/text/format.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace kv {

namespace {

// Upper bound for widths and precisions, whether written in the format or given through '*', so
// that one conversion cannot ask for unbounded padding.
constexpr int kMaxFieldWidth = 4096;

// Makes the calling thread format numbers in the C locale while it lives.
class CLocaleScope {
public:
    // uselocale changes the calling thread alone and returns the locale it replaces, so other
    // threads and setlocale are not disturbed.
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale() {
        // Made once and kept for the life of the process, since each scope installs the same
        // object.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t previous_;
};

// A width or precision of -1 means none was given; a precision of 0 is a real request.
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// The spec must fit T, because snprintf trusts it blindly; callers check the argument's kind
// before they build the spec.
template <typename T>
void AppendPrintf(std::string& out, const std::string& spec, T value) {
    CLocaleScope locale;
    // The first pass writes nothing and returns the length needed. That is 0 for a zero printed
    // with precision 0, and negative on failure.
    const int size = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (size <= 0) {
        return;
    }
    const std::size_t start = out.size();
    // snprintf also writes a terminating NUL, so one extra byte is made room for and cut off again
    // afterwards.
    out.resize(start + static_cast<std::size_t>(size) + 1);
    std::snprintf(out.data() + start, static_cast<std::size_t>(size) + 1, spec.c_str(), value);
    out.resize(start + static_cast<std::size_t>(size));
}
#pragma GCC diagnostic pop

// A conversion with no flags, width or precision, the common one, written
// without the two printf passes; what printf writes for it in the C locale.
template <typename T>
bool AppendPlainInteger(std::string& out, const Spec& s, T value) {
    if (!s.flags.empty() || s.width >= 0 || s.precision >= 0) {
        return false;
    }
    // The longest 64-bit decimal has 20 characters, sign included, so to_chars cannot run out of
    // room and its error code needs no check.
    std::array<char, 24> digits{};
    const std::to_chars_result written =
        std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), written.ptr);
    return true;
}

// Rebuilds the conversion with the length modifier that fits the value really passed: flags "-",
// width 8, precision 3, "ll" and 'd' give "%-8.3lld".
std::string CSpec(const Spec& s, const char* length, char conversion) {
    std::string spec(1, '%');
    spec += s.flags;
    if (s.width >= 0) {
        spec += std::to_string(s.width);
    }
    if (s.precision >= 0) {
        spec += '.';
        spec += std::to_string(s.precision);
    }
    spec += length;
    spec += conversion;
    return spec;
}

// Width counts bytes, not characters. Padding is made of blanks even under the '0' flag.
void AppendPadded(std::string& out, std::string_view text, const Spec& s) {
    const std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
    const std::size_t pad = width > text.size() ? width - text.size() : 0;
    const bool left = s.flags.find('-') != std::string::npos;
    if (!left) {
        out.append(pad, ' ');
    }
    out.append(text);
    if (left) {
        out.append(pad, ' ');
    }
}

bool IsInteger(const FormatArg& a) {
    return a.kind() == FormatArg::Kind::Signed || a.kind() == FormatArg::Kind::Unsigned;
}

// The argument's bits as C would see them through an unsigned conversion.
unsigned long long UnsignedBits(const FormatArg& a) {
    if (a.kind() == FormatArg::Kind::Unsigned) {
        return a.asUnsigned();
    }
    const auto bits = static_cast<unsigned long long>(a.asSigned());
    // Cuts the sign extension down to the argument's own size: a 4-byte -1 gives 4294967295. Eight
    // bytes are left out because a shift by 64 is undefined.
    return a.bytes() < 8 ? bits & ((1ULL << (8 * a.bytes())) - 1) : bits;
}

bool AppendConversion(std::string& out, const Spec& s, const FormatArg& a) {
    switch (s.conversion) {
    case 'd':
    case 'i':
        if (a.kind() == FormatArg::Kind::Signed) {
            const auto value = static_cast<long long>(a.asSigned());
            if (!AppendPlainInteger(out, s, value)) {
                AppendPrintf(out, CSpec(s, "ll", 'd'), value);
            }
        } else if (a.kind() == FormatArg::Kind::Unsigned) {
            // An unsigned argument under %d prints as unsigned, so 3000000000 keeps its value and
            // does not turn negative.
            const auto value = static_cast<unsigned long long>(a.asUnsigned());
            if (!AppendPlainInteger(out, s, value)) {
                AppendPrintf(out, CSpec(s, "ll", 'u'), value);
            }
        } else {
            return false;
        }
        return true;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (!IsInteger(a)) {
            return false;
        }
        // The plain writer produces decimal digits, so o, x and X go through printf.
        if (s.conversion != 'u' || !AppendPlainInteger(out, s, UnsignedBits(a))) {
            AppendPrintf(out, CSpec(s, "ll", s.conversion), UnsignedBits(a));
        }
        return true;
    case 'c':
        if (!IsInteger(a)) {
            return false;
        }
        // Built as a one-byte string, so a character of value 0 is kept in the output.
        AppendPadded(out, std::string(1, static_cast<char>(UnsignedBits(a) & 0xFF)), s);
        return true;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (a.kind() != FormatArg::Kind::Double) {
            return false;
        }
        AppendPrintf(out, CSpec(s, "", s.conversion), a.asDouble());
        return true;
    case 's': {
        if (a.kind() != FormatArg::Kind::String) {
            return false;
        }
        // The text is cut and padded here because a string_view need not end in a NUL, which %s
        // would rely on. The precision applies to "(null)" as well: "%.3s" gives "(nu".
        std::string_view text = a.isNullText() ? std::string_view("(null)") : a.asText();
        if (s.precision >= 0 && static_cast<std::size_t>(s.precision) < text.size()) {
            text = text.substr(0, static_cast<std::size_t>(s.precision));
        }
        AppendPadded(out, text, s);
        return true;
    }
    case 'p':
        if (a.kind() != FormatArg::Kind::Pointer) {
            return false;
        }
        AppendPrintf(out, CSpec(s, "", 'p'), a.asPointer());
        return true;
    default:
        return false;
    }
}

// On failure neither next nor value changes, and the caller turns the whole conversion into a
// marker.
bool TakeStarArgument(FormatArgs args, std::size_t& next, int& value) {
    if (next >= args.size() || !IsInteger(args[next])) {
        return false;
    }
    value = static_cast<int>(
        std::clamp<long long>(args[next].asSigned(), -kMaxFieldWidth, kMaxFieldWidth));
    ++next;
    return true;
}

int ReadNumber(const char*& p) {
    long long n = 0;
    while (*p >= '0' && *p <= '9') {
        // Capped after every digit, so a long run cannot overflow: 99999 stays at 4096. With no
        // digits the result is 0, which makes "%.f" mean precision 0 as in C.
        n = std::min<long long>(n * 10 + (*p - '0'), kMaxFieldWidth);
        ++p;
    }
    return static_cast<int>(n);
}

} // namespace

std::string FormatStringV(const char* format, FormatArgs args) {
    std::string out;
    if (format == nullptr) {
        return out;
    }
    std::size_t next = 0;
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            const char* end = std::strchr(p, '%');
            const std::size_t n =
                end != nullptr ? static_cast<std::size_t>(end - p) : std::strlen(p);
            out.append(p, n);
            p += n;
            continue;
        }
        ++p;
        Spec s;
        bool ok = true;
        // strchr also finds the terminating NUL of its set, so the end of the format has to be
        // tested first.
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) {
            s.flags += *p++;
        }
        if (*p == '*') {
            ++p;
            ok = TakeStarArgument(args, next, s.width);
            // As in C, a negative '*' width means left-aligned in its absolute value: -8 acts as
            // "-8".
            if (s.width < 0) {
                s.flags += '-';
                s.width = -s.width;
            }
        } else {
            s.width = *p >= '0' && *p <= '9' ? ReadNumber(p) : -1;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
                // The call stands before ok so that the precision argument is used up even when
                // the width failed. A negative precision counts as none.
                ok = TakeStarArgument(args, next, s.precision) && ok;
                s.precision = std::max(s.precision, -1);
            } else {
                s.precision = ReadNumber(p);
            }
        }
        // Length modifiers are skipped, since each argument carries its own size.
        while (*p != '\0' && std::strchr("hlLqjzt", *p) != nullptr) {
            ++p;
        }
        // The format ended inside a conversion, so there is nothing left to read.
        if (*p == '\0') {
            out += kFormatMismatchMarker;
            break;
        }
        s.conversion = *p++;
        if (s.conversion == '%') {
            out += '%';
            continue;
        }
        if (!ok || next >= args.size() || !AppendConversion(out, s, args[next])) {
            out += kFormatMismatchMarker;
        }
        // A mismatched argument is used up too, which keeps the later ones in step: "%d %s" with
        // "a" and "b" gives "<?> b".
        ++next;
    }
    return out;
}

} // namespace kv
