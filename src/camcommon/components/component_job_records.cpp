/*
 * Connects packages, components and D-code angles to the reading and writing of job files.
 * InstallComponentJobRecords puts one writer and one function that adds readers into the job
 * library's table, and the job code calls them from there. Packages are written ahead of
 * components because an import translates the components' package ids through the map that
 * ImportPackages leaves in the JOB_FILE.
 */
#include "camcommon/components/component_job_records.hpp"

#include "board/store/board_database.hpp"
#include "camcommon/components/component_messages.hpp"
#include "camcommon/components/dcode_angles.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_table_state.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

std::string ReadPayload(JOB_FILE& job, std::uint32_t length) {
    const std::vector<std::uint8_t> bytes = job.stream.ReadBlob(length);
    return {bytes.begin(), bytes.end()};
}

// Reads into a separate list first, so a payload that throws while being read leaves the job's
// packages as they were.
void LoadPackages(JOB_FILE& job, std::uint32_t length) {
    QXT::PackageList read;
    read.ReadPackages(ReadPayload(job, length));
    QXT::JobPackages() = std::move(read);
}

void ImportPackages(JOB_FILE& job, std::uint32_t length) {
    QXT::PackageList read;
    read.ReadPackages(ReadPayload(job, length));
    // Ids mapped by an earlier packages record must not be applied to the components that follow
    // this one.
    job.importedPackageIds.clear();
    QXT::MergePackages(read, QXT::JobPackages(), job.importedPackageIds);
}

void ReadAngles(JOB_FILE& job, std::uint32_t length) {
    // The list is parsed now and moves into the closure, which owns it for as long as dCodeAngle
    // is kept; a later angle record replaces it.
    job.dCodeAngle = [list = ReadDCodeAngles(ReadPayload(job, length))](std::int32_t number) {
        return LookupDCodeAngle(list, number);
    };
}

void WriteBlob(JOB_FILE& job, int tag, const std::string& bytes) {
    WriteJobRecordBlob(job.stream, tag, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void WriteComponentRecords(JOB_FILE& job, const SET_OF_SMALL_INTS& layers) {
    const QXT::PackageList& packages = QXT::JobPackages();
    if (!packages.Empty()) {
        WriteBlob(job, kTagPackages, packages.WritePackages());
    }
    for (int layer = 0; layers.Next(layer);) {
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            if (bank == kUnselectedBank && job.Has(kJobSelectedBankOnly)) {
                continue;
            }
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            if (LayerEntryHoldsComponents(entry)) {
                WriteBlob(job, kTagComponents, WriteComponentsInLayer(entry));
            }
        }
    }
}

// Components whose package the import could not map keep a placeholder
// package named after their id rather than some other package; the ids are
// reported.
void ReportUnmapped(const std::vector<std::uint32_t>& unmapped) {
    // Ids 3 and 17 give "3, 17".
    std::string list;
    for (const std::uint32_t id : unmapped) {
        list += (list.empty() ? "" : ", ") + std::to_string(id);
    }
    MessageOfKindText(2,
                      "The imported job's components name packages it does not hold (" + list +
                          ").\nThey are given placeholder packages.",
                      platform::BoxIcon::Exclamation);
}

// On a plain load packageIds stays null, so package ids are kept and no placeholder is made; only
// an import shifts layers and positions. Block ids go through the job's table in both cases, so a
// block id met in several records leads to the same block id on the board.
void ReadComponents(JOB_FILE& job, std::uint32_t length, bool import) {
    COMPONENT_READ_PLACE place;
    place.intoWorkBanks = job.Has(kJobIntoWorkBanks);
    place.blockIds = &JobTableState(job).groupIds;
    if (import) {
        place.layerOffset = JobImportParameters().layerOffset;
        place.offset = JobImportParameters().offset;
        place.packageIds = &job.importedPackageIds;
    }
    place.placeholderFor = [](std::uint32_t id) {
        return QXT::AddDefaultPackage(QXT::JobPackages(), "Package " + std::to_string(id));
    };
    std::vector<std::uint32_t> unmapped;
    ReadJobComponents(ReadPayload(job, length), place, unmapped);
    // Asked once the whole record is in, so the user gets one message per record rather than one
    // per component.
    if (!unmapped.empty()) {
        ReportUnmapped(unmapped);
    }
}

void LoadComponents(JOB_FILE& job, std::uint32_t length) {
    ReadComponents(job, length, false);
}

void ImportComponents(JOB_FILE& job, std::uint32_t length) {
    ReadComponents(job, length, true);
}

void AddComponentReaders(JOB_RECORD_READERS& readers) {
    readers.load[kTagPackages] = LoadPackages;
    readers.import[kTagPackages] = ImportPackages;
    readers.load[kTagComponents] = LoadComponents;
    readers.import[kTagComponents] = ImportComponents;
    // Angles are kept with the JOB_FILE and not in the job's own tables, so load and import need
    // no different treatment.
    readers.load[kTagDCodeAngles] = ReadAngles;
    readers.import[kTagDCodeAngles] = ReadAngles;
}

} // namespace

void InstallComponentJobRecords() {
    JOB_TABLE_RECORDS& records = JobTableRecords();
    records.writeComponents = WriteComponentRecords;
    records.addComponentReaders = AddComponentReaders;
}

} // namespace kv
