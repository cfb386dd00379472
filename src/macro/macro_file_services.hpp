#pragma once

#include "foundation/files/file_services.hpp"

namespace kv {

// The file services whose statements go to the program's macro recorder. The
// shell installs them (with its file dialog) at start-up.
class MacroFileServices : public FileServices {
public:
    void RecordMacroStatementCode(MacroStatementCode code,
                                  std::span<const MacroArgument> arguments) override;
    int SuspendMacroRecording() override;
    void RestoreMacroRecording(int saved) override;
};

} // namespace kv
