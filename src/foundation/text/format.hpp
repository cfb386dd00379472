#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// One argument of a printf-style format. The formatter checks every conversion
// against the kind of its argument, so a mismatch shows a marker instead of
// reading the wrong type. A text argument refers to the caller's characters, so
// a FormatArg must not outlive the call it is made for.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Double, String, Pointer };

    template <std::signed_integral T>
    FormatArg(T value) // NOLINT(google-explicit-constructor): used like printf arguments
        : kind_(Kind::Signed), signed_(value), bytes_(sizeof(T)) {}
    template <std::unsigned_integral T>
    FormatArg(T value) // NOLINT(google-explicit-constructor)
        : kind_(Kind::Unsigned), unsigned_(value), bytes_(sizeof(T)) {}
    FormatArg(bool value) : kind_(Kind::Signed), signed_(value ? 1 : 0), bytes_(sizeof(int)) {}
    FormatArg(double value) : kind_(Kind::Double), double_(value) {}
    FormatArg(float value) : kind_(Kind::Double), double_(static_cast<double>(value)) {}
    FormatArg(const char* text)
        : kind_(Kind::String), text_(text != nullptr ? std::string_view(text) : std::string_view()),
          nullText_(text == nullptr) {}
    FormatArg(std::nullptr_t) : FormatArg(static_cast<const char*>(nullptr)) {}
    FormatArg(std::string_view text) : kind_(Kind::String), text_(text) {}
    FormatArg(const std::string& text) : kind_(Kind::String), text_(text) {}
    FormatArg(const void* pointer) : kind_(Kind::Pointer), pointer_(pointer) {}

    Kind kind() const { return kind_; }
    std::int64_t asSigned() const { return signed_; }
    std::uint64_t asUnsigned() const { return unsigned_; }
    double asDouble() const { return double_; }
    std::string_view asText() const { return text_; }
    bool isNullText() const { return nullText_; }
    const void* asPointer() const { return pointer_; }
    // Size in bytes of the integer it came from, so that "%u" of -1 prints as C would.
    int bytes() const { return bytes_; }

private:
    Kind kind_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double double_ = 0;
    std::string_view text_;
    bool nullText_ = false;
    const void* pointer_ = nullptr;
    int bytes_ = 0;
};

// The argument list of a printf-style call.
using FormatArgs = std::span<const FormatArg>;

template <typename... A>
std::array<FormatArg, sizeof...(A)> PackFormatArgs(const A&... args) {
    return {FormatArg(args)...};
}

// The marker that stands in for a conversion whose argument is missing or of
// the wrong kind.
inline constexpr std::string_view kFormatMismatchMarker = "<?>";

// printf-compatible formatting, independent of the process locale. A null
// format gives an empty string; "%n" is never honoured.
std::string FormatStringV(const char* format, FormatArgs args);

template <typename... A>
std::string FormatString(const char* format, const A&... args) {
    return FormatStringV(format, PackFormatArgs(args...));
}

} // namespace kv
