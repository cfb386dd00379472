#pragma once

#include "platform/system.hpp"

namespace kv::platform {

// Whole-file replacement on a POSIX file system (see IFileWriter).
class PosixFileWriter final : public IFileWriter {
public:
    using IFileWriter::ReplaceFile;
    bool ReplaceFile(const std::string& path, const std::string& bytes,
                     const ReplaceOptions& options) override;
    std::unique_ptr<IReplacementFile> BeginReplace(const std::string& path,
                                                   const ReplaceOptions& options) override;
};

} // namespace kv::platform
