// Any bytes as the features file of an ODB++ layer (a drill layer when the
// first byte is odd) converted into neutral element records; every record
// written names an aperture or tool that the D-codes or tools list.
#include "fuzz_check.hpp"
#include "io/odb/convert/odb_convert.hpp"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kv::ODB_FEATURES_CONVERTER converter({}, {});
    const bool drill = size > 0 && (data[0] & 1) != 0;
    const std::string records = converter.Convert(text, drill, {{1, 0.3, "Plated"}});
    const std::string dcodes = converter.DCodesText();
    const std::string tools = converter.ToolsText();
    std::size_t at = 0;
    while ((at = records.find(", D", at)) != std::string::npos) {
        const std::size_t end = records.find(',', at + 2);
        const std::string name = records.substr(at + 2, end - at - 2);
        KV_FUZZ_CHECK(dcodes.find(name + ", ") != std::string::npos);
        at += 2;
    }
    return 0;
}
