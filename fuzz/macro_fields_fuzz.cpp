// Macro fields: every Name=value written reads back equal through PopField,
// FindValue, CountFields and ForEachKeyedField, for names and values the
// format can hold (a name without '=' or the separator, values whose own
// parentheses balance, no blanks at either end); any text pops without harm.
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"
#include "fuzz_check.hpp"

namespace {

// Sorts the input's pieces into name and value pairs, drops those the format cannot hold, and adds
// the rest both to a plain vector and to the macro list. The vector is then the expected answer
// for the count, the lookups and the walk in order. A last part skips the filter and pops raw
// input until nothing is left.
bool Trimmed(std::string_view text) {
    return kv::TrimSpace(text).size() == text.size();
}

// The early return matters for text such as ")(", which ends at depth 0 but falls to -1 at its
// first character.
bool Balanced(std::string_view text) {
    int depth = 0;
    for (const char c : text) {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = kv::fuzz::TextOf(data, size);
    const std::vector<std::string> pieces = kv::fuzz::Pieces(input);
    std::vector<std::pair<std::string, std::string>> fields;
    kv::MACRO_ARGS list;
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        const std::string& name = pieces[i];
        const std::string& value = pieces[i + 1];
        if (name.empty() || name.find_first_of("=,") != std::string::npos || !Trimmed(name) ||
            !Trimmed(value) || !Balanced(value)) {
            continue;
        }
        fields.emplace_back(name, value);
        list.AddNameValue(name, value);
    }
    KV_FUZZ_CHECK(list.CountFields() == static_cast<int>(fields.size()));
    for (std::size_t j = 0; j < fields.size(); ++j) {
        bool shadowed = false;
        // An earlier name that matches this one as a prefix, ignoring case, may answer the lookup
        // first, so such fields are left out here and checked only by the walk below.
        for (std::size_t i = 0; i < j; ++i) {
            shadowed = shadowed || kv::IsPrefixNoCase(fields[i].first, fields[j].first);
        }
        std::string value;
        if (!shadowed) {
            KV_FUZZ_CHECK(list.FindValue(fields[j].first, value));
            KV_FUZZ_CHECK(value == fields[j].second);
        }
    }
    std::size_t seen = 0;
    kv::MACRO_ARGS walked = list;
    walked.ForEachField([&](const std::string& field, int) {
        KV_FUZZ_CHECK(seen < fields.size());
        KV_FUZZ_CHECK(kv::KeyOfKeyValue(field) == fields[seen].first);
        KV_FUZZ_CHECK(kv::ValueOfKeyValue(field) == fields[seen].second);
        ++seen;
        return true;
    });
    // The callback catches surplus or altered fields; this catches a walk that ends early.
    KV_FUZZ_CHECK(seen == fields.size());

    kv::MACRO_ARGS any(input.empty() ? std::string_view(",") : input.substr(0, 1));
    any.text = std::string(input.substr(input.empty() ? 0 : 1));
    any.CountFields();
    std::size_t pops = 0;
    while (!any.IsEmpty()) {
        const std::size_t before = any.text.size();
        any.PopField();
        KV_FUZZ_CHECK(any.text.size() < before);
        // Each pop must take at least one character, so a 5-byte input, which leaves 4 bytes of
        // text, allows at most 4 pops.
        KV_FUZZ_CHECK(++pops <= input.size());
    }
    return 0;
}
