#pragma once

#include "io/drive/export_driver.hpp"

#include <string>

namespace kv {

class CAM_SETTINGS;
class Job;

// "Into one zip file": the request's layers, a file per layer name, into a
// private temporary folder (never one of the user's), quietly, then that
// folder zipped into zipPath, which must end in ".zip" (else the error box
// "Please enter a zip file name. Got \"%s\"" and nothing is written); an
// empty zipPath takes the job's name in the request's folder. The temporary
// folder is removed on every path; a failure leaves no new zip file and an
// existing one as it was. "Wrote file %s" in the status bar after success
// unless the request is quiet.
bool ExportLayersToZip(Job& job, CAM_SETTINGS& settings, const EXPORT_OPTIONS& options,
                       const EXPORT_REQUEST& request, const std::string& zipPath);

} // namespace kv
