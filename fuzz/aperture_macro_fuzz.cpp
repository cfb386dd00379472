// Aperture texts as a Gerber file gives them: the first line an AD text
// after its number, the other lines the statements of macro "F". Every line
// is also evaluated alone. Nothing may crash, hang or allocate without bound.
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "io/gerber/read/aperture_reader.hpp"
#include "io/gerber/read/macro_expression.hpp"
#include "io/import/import_format.hpp"
#include "io/placement/reader_placement.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<double> variables{1.0, 2.0};
    for (std::string_view line : lines) {
        try {
            kv::EvaluateMacroExpression(line, "F", variables, true);
        } catch (const kv::QXT_EXCEPTION&) {
        }
        KV_FUZZ_CHECK(variables.size() <= kv::kMacroVariableLimit);
    }

    kv::SetMessageLevel(0);
    kv::JobScope scope;
    kv::ImportReaderPlacement().Reset({kv::kCoordMetric | kv::kCoordAbsolute, 3, 6}, {0, 0});
    kv::IMPORT_FORMAT format;
    kv::APERTURE_READER reader(format);
    reader.dcode = 10;
    reader.StoreMacro("F", std::vector<std::string_view>(lines.begin() + 1, lines.end()));
    try {
        reader.DefineAperture(lines.front());
    } catch (const kv::QXT_EXC_BASE&) {
    }
    KV_FUZZ_CHECK(reader.modifiers.size() <= kv::kMacroVariableLimit);
    return 0;
}
