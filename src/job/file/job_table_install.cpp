/*
 * Connects the layer, tool, D-code, property and element code to the shared record table, which
 * the record loop and writer consult; it must run before either is used.
 */
#include "job/file/job_table_install.hpp"

#include "job/file/job_dcode_records.hpp"
#include "job/file/job_element_records.hpp"
#include "job/file/job_layer_records.hpp"
#include "job/file/job_property_records.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_tool_records.hpp"

namespace kv {
namespace {

void AddTableReaders(JOB_RECORD_READERS& readers) {
    AddJobLayerReaders(readers);
    AddJobToolReaders(readers);
    AddJobDCodeReaders(readers);
    AddJobPropertyReaders(readers);
}

} // namespace

void InstallJobTableRecords() {
    // The component entries are not touched, so the component code may install its own before or
    // after this.
    JOB_TABLE_RECORDS& records = JobTableRecords();
    records.writeLayers = WriteJobLayers;
    records.writeTools = WriteJobTools;
    records.writeDCodes = WriteJobDCodes;
    records.writeProperties = WriteJobProperties;
    records.writeElements = WriteJobElements;
    records.readElements = ReadJobElements;
    records.addReaders = AddTableReaders;
}

} // namespace kv
