// Keyed text blocks: entries and arrays that are accepted read back as they
// were written (trimmed, as the reader trims), and any block text reads
// without harm.
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/keyed_text.hpp"
#include "foundation/text/strings.hpp"
#include "fuzz_check.hpp"

#include <set>

namespace {

// What the test expects to read back for one accepted key: items when array is set, value
// otherwise.
struct Entry {
    std::string key;
    std::string value;
    std::vector<std::string> items;
    bool array = false;
};

// Turns a refusal thrown as QXT_EXCEPTION into false; an exception of another type passes through
// and ends the run.
template <typename F>
bool Accepted(F&& add) {
    try {
        add();
        return true;
    } catch (const kv::QXT_EXCEPTION&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = kv::fuzz::TextOf(data, size);
    const std::vector<std::string> pieces = kv::fuzz::Pieces(input);

    kv::KEYED_TEXT block;
    std::vector<Entry> written;
    std::set<std::string> keys;
    // Pieces are taken as key and value pairs, so an odd last piece makes no entry.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        Entry entry;
        entry.key = pieces[i];
        // A value starting with '[' makes an array of its ';'-separated items.
        entry.array = !pieces[i + 1].empty() && pieces[i + 1].front() == '[';
        // A repeated key is skipped, even if its first use was refused, so one key has one
        // expected value.
        if (!keys.insert(entry.key).second) {
            continue;
        }
        if (entry.array) {
            std::string rest = pieces[i + 1].substr(1);
            // "[a;;b" gives a, an empty item and b. "[a;" gives just a, since an empty rest is not
            // added, and "[" alone gives an array without items.
            for (std::size_t cut; (cut = rest.find(';')) != std::string::npos;) {
                entry.items.push_back(rest.substr(0, cut));
                rest.erase(0, cut + 1);
            }
            if (!rest.empty()) {
                entry.items.push_back(rest);
            }
            if (Accepted([&] { block.AddEntryArray(entry.key, entry.items); })) {
                written.push_back(entry);
            }
        } else {
            entry.value = pieces[i + 1];
            if (Accepted([&] { block.AddEntry(entry.key, entry.value); })) {
                written.push_back(entry);
            }
        }
    }
    // Runs outside Accepted: once the entries were accepted, a block that fails to parse again is
    // a failure, not a refusal.
    const kv::KEYED_TEXT read("Model", block.AsNamedBlock("Model"));
    for (const Entry& entry : written) {
        if (entry.array) {
            std::vector<std::string> items;
            read.GetArray(entry.key, items);
            // Must come before the loop, which indexes entry.items by the count that was read.
            KV_FUZZ_CHECK(items.size() == entry.items.size());
            for (std::size_t k = 0; k < items.size(); ++k) {
                KV_FUZZ_CHECK(items[k] == kv::TrimSpace(entry.items[k]));
            }
        } else {
            KV_FUZZ_CHECK(read.GetValue(entry.key) == kv::TrimSpace(entry.value));
        }
    }

    // The raw input is parsed as a block too, under the first piece as its name. The values are
    // not compared; a QXT_EXCEPTION is an allowed end.
    Accepted([&] {
        const kv::KEYED_TEXT any(pieces.front(), input);
        std::string value;
        any.TryGetValue(pieces.back(), value);
        std::vector<std::string> items;
        any.GetArray(pieces.back(), items);
    });
    return 0;
}
