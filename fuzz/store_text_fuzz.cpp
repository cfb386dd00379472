// The settings store's text form: any text reads; what it reads writes and
// reads back as the same tree and the same kept lines; a tree built from the
// input writes and reads back equal, whatever bytes its names and values hold.
#include "fuzz_check.hpp"
#include "platform/registry_store.hpp"

#include <algorithm>

namespace {

bool SameTree(const kv::platform::RegistryKeyNode& a, const kv::platform::RegistryKeyNode& b) {
    if (a.values != b.values || a.subKeys.size() != b.subKeys.size()) {
        return false;
    }
    for (auto x = a.subKeys.begin(), y = b.subKeys.begin(); x != a.subKeys.end(); ++x, ++y) {
        if (x->first != y->first || !SameTree(x->second, y->second)) {
            return false;
        }
    }
    return true;
}

std::size_t Depth(const kv::platform::RegistryKeyNode& node) {
    std::size_t deepest = 0;
    for (const auto& entry : node.subKeys) {
        deepest = std::max(deepest, Depth(entry.second) + 1);
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv::platform;
    const std::string_view input = kv::fuzz::TextOf(data, size);

    const RegistryText read = ReadRegistryText(input);
    KV_FUZZ_CHECK(Depth(read.tree) <= kMaxRegistryKeyDepth);
    const RegistryText again = ReadRegistryText(WriteRegistryText(read.tree, read.keptLines));
    KV_FUZZ_CHECK(SameTree(again.tree, read.tree));
    KV_FUZZ_CHECK(again.keptLines == read.keptLines);
    KV_FUZZ_CHECK(!again.lastLineCut);

    // Pieces in turn: a key path of levels cut at '/', a value name, the bytes.
    RegistryKeyNode tree;
    const std::vector<std::string> pieces = kv::fuzz::Pieces(input);
    for (std::size_t i = 0; i + 2 < pieces.size(); i += 3) {
        RegistryKeyNode* node = &tree;
        std::size_t start = 0;
        for (std::size_t level = 0; level < kMaxRegistryKeyDepth; ++level) {
            const std::size_t slash = pieces[i].find('/', start);
            node = &node->subKeys[pieces[i].substr(start, slash - start)];
            if (slash == std::string::npos) {
                break;
            }
            start = slash + 1;
        }
        node->values[pieces[i + 1]] = RegistryValue{static_cast<std::uint32_t>(i), pieces[i + 2]};
    }
    const RegistryText built = ReadRegistryText(SerializeRegistryTree(tree));
    KV_FUZZ_CHECK(SameTree(built.tree, tree));
    KV_FUZZ_CHECK(built.keptLines.empty() && built.tooDeepKeys == 0);
    return 0;
}
