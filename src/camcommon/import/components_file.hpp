#pragma once

#include "board/store/board_storage.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kv::QXT {

class IUserMessages;
class PackageList;

using ComponentSink = std::function<void(std::unique_ptr<ComponentInfo>)>;

// Reads an ODB++ components file ("CMP", "PRP" and "UNITS=" lines) and hands
// each component to the sink. A package id goes through indexMap when it
// holds it (the file's packages merged into the list), then must name a
// package of the list with a box: otherwise messages warns "Unknown package
// ID" and the component gets a new "Default footprint". A file in a bottom
// layer's folder ("comp_+_bot") or so named mirrors its components. An
// unreadable file goes to messages' error; a line with too few fields
// throws std::runtime_error "Expected at least %d items" (components handed
// on stay with the sink).
void ReadComponentsFile(const std::string& path, PackageList& packages,
                        const std::map<int, int>& indexMap, const ComponentSink& sink,
                        IUserMessages& messages);

} // namespace kv::QXT
