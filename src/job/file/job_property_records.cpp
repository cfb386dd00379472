/*
 * Stores element properties apart from the elements and joins the two again by counting.
 * WriteJobProperties writes a table of definitions, then walks the elements and writes 16-byte
 * records that name an element by its running number and a definition by its place in the table.
 * On reading, both records are held in the job's table state, and ReadJobElementProperties hands
 * them out while the elements are read. This works only if elements are counted in the same order
 * on both sides, since the records are matched by a cursor that moves forward.
 */
#include "job/file/job_property_records.hpp"

#include "board/store/board_database.hpp"
#include "foundation/containers/little_endian.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "job/file/job_element_walk.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_table_state.hpp"

#include <map>

namespace kv {
namespace {

constexpr int kFirstVersionWithProperties = 8;
constexpr std::uint32_t kPropertyRecordSize = 16;

using NAME_INDEX = std::map<const PROP_DEF*, std::uint32_t>;

// Writes the property records during the walk. It keeps references to the job and the name index,
// so both have to outlive it.
class PROPERTY_PASS final : public JOB_SECTION_VISITOR {
public:
    PROPERTY_PASS(JOB_FILE& job, const NAME_INDEX& names) : job_(job), names_(names) {}

    // A text block counts as an element of its own and can carry properties.
    void TextBlock(const REGION& block, std::uint32_t /*childGroups*/) override {
        Element(&static_cast<const TEXT_BLOCK_NODE&>(*block.contents).props);
    }

    void Group(const REGION& region, const std::vector<ELEMENT_RECORD*>& records) override {
        for (ELEMENT_RECORD* record : records) {
            Element(GetRecordPropertyList(region.kind, record));
        }
    }

private:
    void Element(const EL_PROP_LIST* list) {
        // Counted before the null test, because elements without properties take a number too. The
        // first element is 1; if the first two have no properties, the third one's records carry
        // 3.
        ++job_.elementCount;
        if (list == nullptr) {
            return;
        }
        for (const EL_PROP& prop : *list) {
            if (prop.definition == nullptr) {
                continue;
            }
            job_.stream.WriteU32(job_.elementCount);
            job_.stream.WriteU32(Index(prop.definition));
            // The value takes 8 bytes whatever its type, which keeps the record at 16: a number
            // fills them as a double, while a text or boolean uses four and is padded with a zero
            // u32.
            if (prop.definition->type == kPropNumber) {
                job_.stream.WriteF64(prop.number);
            } else {
                const bool text = prop.definition->type == kPropText;
                // A text value is itself an entry of the definition table and is stored as its
                // index there.
                job_.stream.WriteU32(text ? Index(prop.reference) : (prop.boolean ? 1U : 0U));
                job_.stream.WriteU32(0);
            }
        }
    }

    std::uint32_t Index(const PROP_DEF* definition) {
        const auto it = names_.find(definition);
        if (it == names_.end()) {
            // The return below would dereference the end iterator, so this relies on JobFatalError
            // not returning.
            JobFatalError(job_, kErrJobCorrupt);
        }
        return it->second;
    }

    JOB_FILE& job_;
    const NAME_INDEX& names_;
};

void ReadNameTable(JOB_FILE& job, std::uint32_t /*length*/) {
    JOB_TABLE_STATE& state = JobTableState(job);
    state.propertyNames.clear();
    const std::uint32_t count = job.stream.ReadU32();
    // Each name takes at least 9 bytes.
    job.stream.CheckLength(static_cast<std::uint64_t>(count) * 9);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string name = job.stream.ReadCountedString();
        const std::uint32_t type = job.stream.ReadU32();
        const PROP_DEF* definition = Board().properties.FindOrAddPropertyDef(name, type);
        // No definition for a name that is not empty is taken as a clash of types. It is reported
        // here with the name, so the abort that follows carries the silent code.
        if (definition == nullptr) {
            if (name.empty()) {
                JobFatalError(job, kErrJobCorrupt);
            }
            ReportError(kErrPropertyTypeClash, name);
            throw ErrorGuardAbort{kErrSilent};
        }
        // One entry per name, in the file's order, even if the board had the definition already:
        // the records refer to it by this position.
        state.propertyNames.push_back(definition);
    }
}

void ReadPropertyRecords(JOB_FILE& job, std::uint32_t length) {
    JOB_TABLE_STATE& state = JobTableState(job);
    job.stream.CheckLength(length);
    // A length of 40 gives two records, and the 8 bytes left over are skipped below. The values
    // stay raw, because their type is known only through the name table.
    const std::uint32_t count = length / kPropertyRecordSize;
    state.properties.resize(count);
    for (JOB_PROPERTY_RECORD& record : state.properties) {
        record.element = job.stream.ReadU32();
        record.name = job.stream.ReadU32();
        job.stream.ReadBytes(record.value.data(), record.value.size());
    }
    job.stream.Skip(length - count * kPropertyRecordSize);
    state.propertyCursor = 0;
}

EL_PROP DecodeProperty(JOB_FILE& job, const JOB_TABLE_STATE& state,
                       const JOB_PROPERTY_RECORD& record) {
    // Both the name and, for text, the value are indexes from the file and are checked before use.
    if (record.name >= state.propertyNames.size()) {
        JobFatalError(job, kErrJobCorrupt);
    }
    EL_PROP prop;
    prop.definition = state.propertyNames[record.name];
    const std::uint8_t* bytes = record.value.data();
    switch (prop.definition->type) {
    case kPropBoolean:
        prop.boolean = LoadLe32(bytes) != 0;
        break;
    case kPropNumber:
        prop.number = LoadLeDouble(bytes);
        break;
    case kPropText: {
        const std::uint32_t text = LoadLe32(bytes);
        if (text >= state.propertyNames.size()) {
            JobFatalError(job, kErrJobCorrupt);
        }
        prop.reference = state.propertyNames[text];
        break;
    }
    // Another type keeps the definition and leaves the value as EL_PROP sets it up.
    default:
        break;
    }
    return prop;
}

} // namespace

void WriteJobProperties(JOB_FILE& job, const SET_OF_SMALL_INTS& layers) {
    const std::vector<const PROP_DEF*> definitions = Board().properties.AllDefinitions();
    if (job.version < kFirstVersionWithProperties || definitions.empty()) {
        return;
    }
    NAME_INDEX names;
    // Size is taken before the insertion, so the first definition gets 0. The name table below is
    // written from the same vector, which makes these numbers its positions.
    for (const PROP_DEF* definition : definitions) {
        names.emplace(definition, static_cast<std::uint32_t>(names.size()));
    }
    WriteSizedJobRecord(job.stream, kTagPropertyNames, [&](BYTE_WRITER& writer) {
        bool written = writer.WriteU32(static_cast<std::uint32_t>(definitions.size()));
        for (const PROP_DEF* definition : definitions) {
            written = written && writer.WriteCountedString(definition->name) &&
                      writer.WriteU32(definition->type);
        }
        return written;
    });
    // The number of records is not known until the walk is done, so the length is filled in
    // afterwards.
    const std::uint64_t lengthAt = BeginPatchedJobRecord(job, kTagPropertyRecords);
    // Numbering restarts here, so that the walk counts from 1.
    job.elementCount = 0;
    PROPERTY_PASS pass(job, names);
    WalkJobSection(job, layers, pass);
    EndPatchedJobRecord(job, lengthAt);
}

void AddJobPropertyReaders(JOB_RECORD_READERS& readers) {
    for (auto* table : {&readers.load, &readers.import}) {
        (*table)[kTagPropertyNames] = ReadNameTable;
        (*table)[kTagPropertyRecords] = ReadPropertyRecords;
    }
}

// Call it for elements in rising order, with job.elementCount already set to the element's number.
// For records of elements 2, 2 and 5, element 2 takes two, 3 and 4 none, and 5 the last.
void ReadJobElementProperties(JOB_FILE& job, EL_PROP_LIST* list) {
    JOB_TABLE_STATE& state = JobTableState(job);
    std::vector<JOB_PROPERTY_RECORD>& records = state.properties;
    std::size_t& cursor = state.propertyCursor;
    // Passes over records of earlier elements for which no call was made.
    while (cursor < records.size() && records[cursor].element < job.elementCount) {
        ++cursor;
    }
    for (; cursor < records.size() && records[cursor].element == job.elementCount; ++cursor) {
        const EL_PROP prop = DecodeProperty(job, state, records[cursor]);
        // With a null list the records are still decoded and used up, so a bad index is found and
        // the cursor stays in step. Properties that are false are not added.
        if (list != nullptr && !prop.IsFalse()) {
            list->push_back(prop);
        }
    }
}

} // namespace kv
