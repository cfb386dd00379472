/*
 * Runs the three installers of the component code in turn and registers protobuf's shutdown for
 * process exit, once however often it is called, because a function-local static is initialised a
 * single time.
 */
#include "camcommon/components/component_services.hpp"

#include "camcommon/components/component_geometry.hpp"
#include "camcommon/components/component_job_records.hpp"
#include "camcommon/packages/package_list.hpp"

#include <cstdlib>
#include <google/protobuf/stubs/common.h>

namespace kv {

void InstallComponentServices() {
    QXT::InstallPackageListClearing();
    InstallComponentJobRecords();
    QXT::InstallComponentGeometry();
    static const bool shutdownAtExit =
        (std::atexit([] { google::protobuf::ShutdownProtobufLibrary(); }), true);
    (void)shutdownAtExit;
}

} // namespace kv
