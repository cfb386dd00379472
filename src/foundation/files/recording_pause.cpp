/*
 * Suspends macro recording on construction and hands the saved state back on destruction.
 */
#include "foundation/files/recording_pause.hpp"

#include "foundation/files/file_services.hpp"

namespace kv {

CRecordingPause::CRecordingPause() : saved_(FileService().SuspendMacroRecording()) {}

CRecordingPause::~CRecordingPause() {
    FileService().RestoreMacroRecording(saved_);
}

} // namespace kv
