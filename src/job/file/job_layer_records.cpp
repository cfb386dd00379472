/*
 * Saves and restores the layer descriptors (name, colour, state, bnum and type) in the form the
 * job's version calls for. Below version 6 that is one table of 100 fixed entries plus extra
 * records for names that do not fit; from 6 on it is one record per layer that needs one, binary
 * up to 11 and text from 12. Readers for these forms hand their descriptors to
 * SetJobLayerDescriptor, except that a long name is set directly. On both ways TargetLayer decides
 * where a layer lands or whether it is dropped.
 */
#include "job/file/job_layer_records.hpp"

#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_table_state.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace kv {
namespace {

constexpr int kFixedTableLayers = 100;
constexpr std::size_t kFixedNameBytes = 30;
// 30 bytes of name and a NUL, then colour, state, bnum and type: 31 + 4 = 35.
constexpr std::uint32_t kFixedRecordSize = 35;
constexpr std::uint32_t kLongNameMax = 3000;
// Older versions know types below this one only.
constexpr std::uint8_t kFirstTypeUnknownBeforeV11 = 135;
constexpr std::uint8_t kFirstInvalidLayerType = 152;
constexpr std::uint8_t kDefaultLayerType = 33;
constexpr int kFirstVersionWithLayerText = 12;

// In version 10 a type of 134 is written as it is and 140 becomes 0; from version 11 on both are
// kept.
std::uint8_t StoredLayerType(const JOB_FILE& job, std::uint8_t type) {
    return job.version < 11 && type >= kFirstTypeUnknownBeforeV11 ? 0 : type;
}

// The table has a fixed payload of 100 * 35 = 3500 bytes, with an entry for default layers too.
// Layers from 100 up have no place in this form.
void WriteFixedLayerTable(JOB_FILE& job) {
    job.stream.WriteU8(kTagLayerTable);
    job.stream.WriteU32(kFixedTableLayers * kFixedRecordSize);
    for (int layer = 0; layer < kFixedTableLayers; ++layer) {
        const LYDESC& desc = LayerDesc(layer);
        // Filled with zeros and one byte longer than what is copied, so the name ends in a NUL
        // even when it is cut.
        std::array<char, kFixedNameBytes + 1> name{};
        std::copy_n(desc.name.begin(), std::min(desc.name.size(), kFixedNameBytes), name.begin());
        job.stream.Put(name.data(), name.size());
        job.stream.WriteU8(desc.color);
        job.stream.WriteU8(desc.cfg.state);
        job.stream.WriteU8(desc.cfg.bnum);
        job.stream.WriteU8(StoredLayerType(job, desc.cfg.type));
    }
    // These records follow the table because reading the table sets the cut name, which the long
    // one then replaces.
    for (int layer = 0; layer < kFixedTableLayers; ++layer) {
        const std::string& name = LayerDesc(layer).name;
        if (name.size() > kFixedNameBytes) {
            job.stream.WriteU8(kTagLongLayerName);
            // The 3 covers the zero byte, the layer byte and the closing NUL: a name of 40
            // characters gives a length of 43.
            job.stream.WriteU32(static_cast<std::uint32_t>(name.size() + 3));
            job.stream.WriteU8(0);
            job.stream.WriteU8(static_cast<std::uint8_t>(layer));
            job.stream.Put(name.c_str(), name.size() + 1);
        }
    }
}

void WriteLayerRecord(JOB_FILE& job, int layer) {
    const LYDESC& desc = LayerDesc(layer);
    WriteSizedJobRecord(job.stream, kTagLayerRecord, [&](BYTE_WRITER& writer) {
        return writer.WriteU32(static_cast<std::uint32_t>(layer)) &&
               writer.WriteCountedString(desc.name) && writer.WriteU8(desc.color) &&
               writer.WriteU8(desc.cfg.state) && writer.WriteU8(desc.cfg.bnum) &&
               writer.WriteU8(StoredLayerType(job, desc.cfg.type));
    });
}

void WriteLayerText(JOB_FILE& job, int layer) {
    // Built once outside the lambda, since the payload is also run to count its length and both
    // passes have to give the same bytes.
    const std::string text = LayerDescriptorToText(LayerDesc(layer));
    WriteSizedJobRecord(job.stream, kTagLayerText, [&](BYTE_WRITER& writer) {
        return writer.WriteU32(static_cast<std::uint32_t>(layer)) &&
               writer.WriteCountedString(text);
    });
}

// The descriptor the layer's record gives back: the text record cannot hold
// control characters in a name, versions before 11 know fewer types.
LYDESC DescriptorAsStored(const JOB_FILE& job, int layer) {
    const LYDESC& desc = LayerDesc(layer);
    if (job.version >= kFirstVersionWithLayerText) {
        return LayerDescriptorFromText(LayerDescriptorToText(desc));
    }
    LYDESC stored = desc;
    stored.cfg.type = StoredLayerType(job, desc.cfg.type);
    return stored;
}

// A record that would read back as the default descriptor is left out, so
// that the job it loads into saves the same file again.
bool LayerRecordNeeded(const JOB_FILE& job, int layer) {
    return LayerHasData(layer) || !IsLayerDescriptorDefault(DescriptorAsStored(job, layer), layer);
}

// The file's layer on this job, or -1 when the record is dropped.
int TargetLayer(const JOB_FILE& job, int layer) {
    // A load takes the number as it stands; the readers here hold it to 0 to 255 beforehand.
    if (!job.Has(kJobImport)) {
        return layer;
    }
    if (layer == 0) {
        return -1;
    }
    const int target = layer + JobImportParameters().layerOffset;
    // With an offset of 10, file layer 5 goes to 15, while 250 would become 260 and is dropped.
    // LayerHasData looks at the job as it is at this moment, so the answer for a layer can change
    // once elements are put on its target.
    if (target < 1 || target > 255 || LayerHasData(target)) {
        return -1;
    }
    return target;
}

int ReadLayerNumber(JOB_FILE& job) {
    const std::uint32_t layer = job.stream.ReadU32();
    // Tested before the cast, so that a huge u32 cannot turn into a negative layer.
    if (layer > 255) {
        JobFatalError(job, kErrLayerAbove255);
    }
    return static_cast<int>(layer);
}

// Each entry is read in full even when its layer is then dropped, which keeps the stream in step
// for the next one.
void ReadFixedLayerTable(JOB_FILE& job, std::uint32_t /*length*/) {
    for (int layer = 0; layer < kFixedTableLayers; ++layer) {
        std::array<char, kFixedNameBytes + 1> name{};
        job.stream.ReadBytes(name.data(), name.size());
        LYDESC desc;
        // With no NUL in the 31 bytes the whole field becomes the name.
        desc.name.assign(name.data(), std::find(name.begin(), name.end(), '\0'));
        desc.color = job.stream.ReadU8();
        desc.cfg.state = job.stream.ReadU8();
        desc.cfg.bnum = job.stream.ReadU8();
        desc.cfg.type = job.stream.ReadU8();
        SetJobLayerDescriptor(job, layer, desc);
    }
}

void ReadLongLayerName(JOB_FILE& job, std::uint32_t length) {
    job.stream.ReadU8();
    const int layer = job.stream.ReadU8();
    // The 2 stands for the bytes just read. The largest length accepted is 3002, which leaves room
    // for 2999 characters and a NUL.
    if (length < 2 || length - 2 > kLongNameMax) {
        JobFatalError(job, kErrJobCorrupt);
    }
    const std::vector<std::uint8_t> bytes = job.stream.ReadBlob(length - 2);
    const int target = TargetLayer(job, layer);
    // The bytes are read before this test so that a dropped layer still moves the stream on. Only
    // the name is replaced; the other fields stay as the table record left them.
    if (target >= 0) {
        const auto end = std::find(bytes.begin(), bytes.end(), 0);
        WritableLayerDesc(target).name.assign(bytes.begin(), end);
    }
}

void ReadLayerRecord(JOB_FILE& job, std::uint32_t /*length*/) {
    const int layer = ReadLayerNumber(job);
    LYDESC desc;
    desc.name = job.stream.ReadCountedString();
    desc.color = job.stream.ReadU8();
    desc.cfg.state = job.stream.ReadU8();
    desc.cfg.bnum = job.stream.ReadU8();
    desc.cfg.type = job.stream.ReadU8();
    SetJobLayerDescriptor(job, layer, desc);
}

void ReadLayerText(JOB_FILE& job, std::uint32_t /*length*/) {
    const int layer = ReadLayerNumber(job);
    SetJobLayerDescriptor(job, layer, LayerDescriptorFromText(job.stream.ReadCountedString()));
}

} // namespace

// Judges the descriptor as it is now, whereas LayerRecordNeeded judges what the record would give
// back. The two can differ, for example for a type that an old version stores as 0.
bool LayerNeedsSaving(int layer) {
    return LayerHasData(layer) || !IsLayerDescriptorDefault(LayerDesc(layer), layer);
}

void WriteJobLayers(JOB_FILE& job, const SET_OF_SMALL_INTS& /*layers*/) {
    if (job.version < 6) {
        WriteFixedLayerTable(job);
        return;
    }
    // Goes through layers 0 to 255 whatever set of layers is being saved.
    for (int layer = 0; layer <= 255; ++layer) {
        if (!LayerRecordNeeded(job, layer)) {
            continue;
        }
        if (job.version >= kFirstVersionWithLayerText) {
            WriteLayerText(job, layer);
        } else {
            WriteLayerRecord(job, layer);
        }
    }
}

void SetJobLayerDescriptor(const JOB_FILE& job, int layer, const LYDESC& desc) {
    const int target = TargetLayer(job, layer);
    if (target < 0) {
        return;
    }
    // Layer 0 too: its record is written like any other's, so a load that
    // kept only its name would make the next save differ.
    LYDESC& stored = WritableLayerDesc(target);
    stored.name = desc.name;
    stored.cfg.state = desc.cfg.state;
    stored.cfg.bnum = desc.cfg.bnum;
    // A type of 152 or more becomes 33, so 151 is the highest that a file can set here.
    stored.cfg.type = desc.cfg.type < kFirstInvalidLayerType ? desc.cfg.type : kDefaultLayerType;
    SetLayerColor(stored, desc.color);
}

// Load and import share these readers; what differs between them is settled in TargetLayer.
void AddJobLayerReaders(JOB_RECORD_READERS& readers) {
    for (auto* table : {&readers.load, &readers.import}) {
        (*table)[kTagLayerTable] = ReadFixedLayerTable;
        (*table)[kTagLongLayerName] = ReadLongLayerName;
        (*table)[kTagLayerRecord] = ReadLayerRecord;
        (*table)[kTagLayerText] = ReadLayerText;
    }
}

} // namespace kv
