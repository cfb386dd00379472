#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kv {

// Texts of fields separated by one character, the process-wide field
// separator ('|' until changed). A list with k separators has k + 1 fields;
// fields beyond the end read as empty.

char FieldSeparator();
void SetFieldSeparator(char separator);
// Where a caller that switches the separator for a long stretch keeps the old one.
char SavedFieldSeparator();
void SetSavedFieldSeparator(char separator);

// Sets the field separator for its lifetime and puts the previous one back,
// also when a reader throws.
class FieldSeparatorScope {
public:
    explicit FieldSeparatorScope(char separator);
    ~FieldSeparatorScope();
    FieldSeparatorScope(const FieldSeparatorScope&) = delete;
    FieldSeparatorScope& operator=(const FieldSeparatorScope&) = delete;

private:
    char previous_;
};

// Fields first..last with the separators between them; a negative last means
// to the end. Fields past the end of the list add their separators.
std::string GetFields(std::string_view list, int first, int last);
std::string GetFieldsWith(std::string_view list, int first, int last, char separator);
std::string GetFieldWith(std::string_view list, int n, char separator);
// The field's leading integer, 0 when there is none.
int GetFieldInt(std::string_view list, int n);
// The field's number, a ',' read as the decimal point.
double GetFieldDouble(std::string_view list, int n);

// Replaces field n, adding empty fields first when the list is too short.
std::string SetField(std::string_view list, int n, std::string_view value);

// The index of the first matching field, or -1.
int FindField(std::string_view list, std::string_view text);
int FindFieldDouble(std::string_view list, double x);
int FindFieldInt(std::string_view list, int n);
// An empty field's first character is '\0'.
int FindFieldFirstChar(std::string_view list, char c);
// The first field whose integer is nonzero exactly when flag is.
int FindFieldBool(std::string_view list, bool flag);

// The fields in ascending order, compared and written back as the name says.
std::string SortFieldsAsText(std::string_view list);
// Each field becomes its first character (an empty field stays empty).
std::string SortFieldsAsChars(std::string_view list);
std::string SortFieldsAsInts(std::string_view list);
std::string SortFieldsAsDoubles(std::string_view list);

std::string JoinFieldList(std::initializer_list<std::string_view> texts);
// Two to sixteen texts joined with the separator, each as it stands.
template <typename... T>
requires(sizeof...(T) >= 2 && sizeof...(T) <= 16) std::string JoinFields(const T&... texts) {
    return JoinFieldList({std::string_view(texts)...});
}

// Fills the first '*' of the result with each field of values in turn, up to
// the first empty field; then every section sign becomes a literal '*'.
std::string SubstituteFields(std::string_view pattern, std::string_view values);

} // namespace kv
