// Any bytes read as a stencil definition, with one usable D-code in the
// table. A refused text throws the program's exception and nothing else; an
// accepted one writes a definition again, as long as its kind.
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/engine_services.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "generate/stencil/stencil_definition.hpp"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    kv::SetMessageLevel(0);
    static kv::DCODE_TABLE dcodes;
    dcodes.GetOrAddDCode(12)->shape = kv::MakeShape(kv::kShapeRect, 40000, 20000);
    try {
        const std::unique_ptr<kv::STENCIL_MODEL> model =
            kv::ReadStencilDefinition(kv::fuzz::TextOf(data, size), kv::STENCIL_OPTIONS{}, dcodes);
        KV_FUZZ_CHECK(!kv::WriteStencilDefinition(*model).empty());
    } catch (const kv::QXT_EXCEPTION&) {
    }
    return 0;
}
