// Property texts: a property set from a name and a text writes as Name=value,
// which reads back as the same property. Values the key=value reader takes
// apart are left out: a text opening with '(' (read as a parenthesised value)
// and numbers beyond the double range.
#include "board/elements/element_properties.hpp"
#include "foundation/text/strings.hpp"
#include "fuzz_check.hpp"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> pieces = kv::fuzz::Pieces(kv::fuzz::TextOf(data, size));
    kv::PROPERTY_TABLE table;
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        const std::string& name = pieces[i];
        const std::string& text = pieces[i + 1];
        kv::EL_PROP written;
        if (name.find('=') != std::string::npos || kv::TrimSpace(text).starts_with('(') ||
            !written.Set(table, name, text) || written.definition == nullptr ||
            !std::isfinite(written.number)) {
            continue;
        }
        kv::EL_PROP read;
        KV_FUZZ_CHECK(read.SetFromText(table, written.ToText(false), false));
        KV_FUZZ_CHECK(read.Matches(written) && written.Matches(read));
        KV_FUZZ_CHECK(read.ToText(false) == written.ToText(false));
    }
    kv::EL_PROP any;
    any.SetFromText(table, kv::fuzz::TextOf(data, size), true);
    any.ToText(false);
    return 0;
}
