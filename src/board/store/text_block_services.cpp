/*
 * Holds a never-null pointer to the services in use; an installed object is not owned and must
 * outlive its use.
 */
#include "board/store/text_block_services.hpp"

namespace kv {

namespace {

TextBlockServices defaultTextBlocks;
TextBlockServices* installedTextBlocks = &defaultTextBlocks;

} // namespace

TextBlockServices& TextBlockService() {
    return *installedTextBlocks;
}

void SetTextBlockServices(TextBlockServices* services) {
    installedTextBlocks = services != nullptr ? services : &defaultTextBlocks;
}

} // namespace kv
