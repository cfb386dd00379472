/*
 * Moves the D-code table between memory and its record in the job file. On a save the numbers are
 * checked first, then each shape is turned into a storable copy and written as a fixed part with
 * an optional data block. On a read the entries are taken until number 0; each is rebuilt as a
 * shape, scaled and rotated if the job asks for it, and then defined. One reader serves load and
 * import, and the job's import flag decides where the shape goes.
 */
#include "job/file/job_dcode_records.hpp"

#include "board/dcodes/custom_shape_blocks.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/store/board_database.hpp"
#include "foundation/containers/little_endian.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_table_state.hpp"

#include <span>

namespace kv {
namespace {

// A stored thermal block is two 32-bit integers at offsets 0 and 4 and a double at offset 8, so 4
// + 4 + 8 = 16 bytes.
constexpr std::uint32_t kThermalStoredBytes = 16;
constexpr std::uint8_t kPolygonPrimitive = 10;
constexpr std::uint8_t kToolTypeBits = 0x7F;
// Before this version a custom shape cannot hold polygon primitives.
constexpr int kFirstVersionWithPolygonPrimitives = 7;
// Transcoding of imported job D-codes asks for exact matches.
constexpr double kJobTranscodeTolerance = 0.0;

bool HasThermalBlock(std::uint8_t kind) {
    return kind == kShapeThermal || kind == kShapeRawThermal;
}

// The callback returns false at the first polygon primitive, which the negation turns into a hit.
// Records under two bytes have no kind byte at index 1 and are passed over.
bool HasPolygonPrimitive(const DC_SHAPE& shape) {
    return !ForEachShapePrimitive(shape, [](std::span<const std::uint8_t> record) {
        return record.size() < 2 || record[1] != kPolygonPrimitive;
    });
}

// The shape as this version stores it: rotations and bullets become custom
// shapes, polygon primitives before version 7 an empty polygon shape.
DC_SHAPE StoredShape(const JOB_FILE& job, const DC_SHAPE& shape) {
    DC_SHAPE copy = shape;
    if (job.Has(kJobTransformCoordinates)) {
        ScaleShape(copy, job.scale, true);
    }
    if (copy.VisibleKind() == kShapeCustom && job.version < kFirstVersionWithPolygonPrimitives &&
        HasPolygonPrimitive(copy)) {
        DC_SHAPE empty;
        empty.kind = kShapePolygon;
        empty.x = -1;
        empty.y = 0;
        return empty;
    }
    // An entry has no field for a rotation, so a rotated shape has to carry it in its primitives.
    if (copy.kind == kShapeBullet || copy.rotation != 0) {
        ConvertShapeToCustom(copy);
    }
    return copy;
}

// Writes 18 fixed bytes (number 2, first word 4, x 4, y 4, two kind bytes, a zero u16) and then
// the block, if there is one. ReadDCodeTable and ReadStoredDCode take the fields back in this
// order, so a change here needs the same change there.
void WriteDCodeEntry(JOB_FILE& job, std::int32_t number, const DC_SHAPE& shape) {
    const DC_SHAPE stored = StoredShape(job, shape);
    const std::uint8_t visible = stored.VisibleKind();
    std::vector<std::uint8_t> block;
    if (HasThermalBlock(visible) && stored.thermal) {
        const auto image = ThermalBlockImage(*stored.thermal);
        block.assign(image.begin(), image.begin() + kThermalStoredBytes);
    } else if (const CUSTOM_SHAPE_DATA* custom = GetCustomShapeData(stored)) {
        block = CustomShapeBlockImage(*custom);
    }
    // The first word depends on the shape: the size of the block that follows (16 for a thermal),
    // the low seven bits of a tool's data, or else the plain data word.
    std::uint32_t first = stored.data;
    if (!block.empty()) {
        first = static_cast<std::uint32_t>(block.size());
    } else if (stored.kind == kShapeTool) {
        first = stored.data & kToolTypeBits;
    }
    BYTE_WRITER& out = job.stream;
    out.WriteU16(static_cast<std::uint16_t>(number));
    out.WriteU32(first);
    out.WriteI32(stored.x);
    out.WriteI32(stored.y);
    out.WriteU8(stored.kind);
    // The second kind byte has a meaning for blanked shapes only; the others store the empty kind
    // there.
    out.WriteU8(stored.kind == kShapeBlank ? stored.secondary : std::uint8_t{kShapeEmpty});
    out.WriteU16(0);
    out.Put(block.data(), block.size());
}

// Error 71 (or another) for the D-code: yes passes it over, no ends the read.
void SkipOrStop(const char* addition, int code, std::int32_t number) {
    if (!ContinueAfterError(addition, code, number)) {
        throw ErrorGuardAbort{kErrSilent};
    }
}

// The fixed part of an entry after its number. The number is read apart, since a 0 there ends the
// table and nothing follows it.
struct STORED_DCODE {
    std::uint32_t first = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t kind = 0;
    std::uint8_t secondary = 0;

    // A blanked D-code keeps its former kind in the secondary byte, and the block in the file
    // belongs to that former kind.
    std::uint8_t HiddenKind() const { return kind == kShapeBlank ? secondary : kind; }
    // The bytes of the data block that follows.
    std::uint32_t BlockSize() const {
        // For other kinds the first word is data, not a size; skipping by it would lose the place
        // of the next entry.
        const std::uint8_t hidden = HiddenKind();
        return HasThermalBlock(hidden) || hidden == kShapeCustom ? first : 0;
    }
};

STORED_DCODE ReadStoredDCode(JOB_STREAM& stream) {
    STORED_DCODE stored;
    stored.first = stream.ReadU32();
    stored.x = stream.ReadI32();
    stored.y = stream.ReadI32();
    stored.kind = stream.ReadU8();
    stored.secondary = stream.ReadU8();
    stream.ReadU16();
    return stored;
}

// Any other size or a failed normalization marks the shape undefined, which makes ReadDCodeTable
// report and drop it. The caller has already taken the bytes from the stream, so the next entry is
// still found.
void ReadThermalBlock(const std::vector<std::uint8_t>& bytes, DC_SHAPE& shape) {
    if (bytes.size() != kThermalStoredBytes) {
        shape.kind = kShapeUndefined;
        return;
    }
    shape.thermal = NewThermalBlock();
    shape.thermal->inner = static_cast<std::int32_t>(LoadLe32(bytes.data()));
    shape.thermal->cutCount = static_cast<std::int32_t>(LoadLe32(bytes.data() + 4));
    shape.thermal->angle = LoadLeDouble(bytes.data() + 8);
    // Raw thermals and blanked ones keep their values as read.
    if (shape.kind == kShapeThermal && !NormalizeThermalShape(shape)) {
        shape.kind = kShapeUndefined;
    }
}

void ReadCustomBlock(const JOB_FILE& job, std::int32_t number,
                     const std::vector<std::uint8_t>& bytes, DC_SHAPE& shape) {
    auto data = std::make_unique<CUSTOM_SHAPE_DATA>();
    if (!ReadCustomShapeBlock(bytes, *data)) {
        AskWarning(kWarnShapeNotRecovered, kInformOnly, job.stream.Name(), number);
        shape.kind = kShapeUndefined;
        return;
    }
    shape.custom = std::move(data);
}

// Takes the entry's block from the stream, where its kind has one, so that the caller can go
// straight to the next number. An undefined kind in the result stands for failure.
DC_SHAPE BuildShape(JOB_FILE& job, std::int32_t number, const STORED_DCODE& stored) {
    DC_SHAPE shape;
    shape.kind = stored.kind;
    shape.secondary = stored.secondary;
    shape.x = stored.x;
    shape.y = stored.y;
    const std::uint8_t hidden = stored.HiddenKind();
    // A blank over another blank or an undefined kind has no shape to bring back. It stays a blank
    // with nothing behind it instead of being refused.
    if (stored.kind == kShapeBlank && (hidden == kShapeBlank || hidden >= kShapeUndefined)) {
        shape.secondary = kShapeEmpty;
        return shape;
    }
    if (HasThermalBlock(hidden)) {
        ReadThermalBlock(job.stream.ReadBlob(stored.first), shape);
    } else if (hidden == kShapeCustom) {
        ReadCustomBlock(job, number, job.stream.ReadBlob(stored.first), shape);
    } else if (hidden == kShapeTool) {
        const JOB_TABLE_STATE& state = JobTableState(job);
        // The tool tables the file gave: the job's on load, the file's own
        // on import.
        const NC_TOOL_TABLE& tools = job.Has(kJobImport) ? state.fileTools : BoardTools();
        // For a tool shape y is the tool number and x its diameter. Slot 0 is no tool, and a
        // negative y fails the first test before the converted index counts.
        const auto tool = static_cast<std::size_t>(stored.y);
        const bool known = stored.y > 0 && tool < tools.diameter.size();
        // A diameter from the tool table goes before the one in the entry, but only if that table
        // was read earlier in the file. With y = 3 and such a table, x becomes diameter[3];
        // otherwise x stays as stored.
        if (state.toolDiametersRead && known) {
            shape.x = tools.diameter[tool];
        }
        const std::uint8_t type = state.toolTypesRead && known
                                      ? tools.type[tool]
                                      : static_cast<std::uint8_t>(stored.first & kToolTypeBits);
        MarkShapeAsToolType(shape, type);
    } else {
        shape.data = stored.first;
        // Equal sides are brought to the simpler kind: a 500 by 500 rectangle becomes a square
        // with x 500, y 0 and data 0, an obround of that size a round.
        if ((shape.kind == kShapeRect || shape.kind == kShapeObround) && shape.x == shape.y) {
            shape.kind = shape.kind == kShapeRect ? kShapeSquare : kShapeRound;
            shape.y = 0;
            shape.data = 0;
        }
    }
    // Kinds from the undefined one upwards become one value, so the caller needs a single test.
    if (shape.kind >= kShapeUndefined) {
        shape.kind = kShapeUndefined;
    }
    return shape;
}

bool DefineReadDCode(const JOB_FILE& job, std::int32_t number, const DC_SHAPE& shape) {
    if (job.Has(kJobImport)) {
        // The transcoding call is not given the number, so it is set in the table beforehand.
        BoardDCodes().currentNumber = static_cast<std::uint32_t>(number);
        return TranscodeImportedShape(ImportTranscoding(), shape, true, kJobTranscodeTolerance);
    }
    if (!BoardDCodes().SetDCodeShape(number, shape)) {
        return false;
    }
    // The copy gives an F shape the record's former X as its data word; the
    // file's own word is the one it was saved with.
    if (shape.kind == kShapePolygon) {
        BoardDCodes().GetDCodeShape(number)->data = shape.data;
    }
    return true;
}

void ReadDCodeTable(JOB_FILE& job, std::uint32_t /*length*/) {
    for (;;) {
        // Read as signed 16 bits: the bytes FF FF give -1, which the lower limit below refuses.
        const std::int32_t number = job.stream.ReadI16();
        if (number == 0) {
            return;
        }
        const STORED_DCODE stored = ReadStoredDCode(job.stream);
        if (number < kLowestJobDCode || number > kHighestJobDCode) {
            SkipOrStop("D Code will be ignored", kErrInvalidDCodeNumber, number);
            // BuildShape has not run for this entry, so its block is still in the stream and must
            // be passed over here. The later refusals come after the block was read and need no
            // skip.
            job.stream.Skip(stored.BlockSize());
            continue;
        }
        DC_SHAPE shape = BuildShape(job, number, stored);
        if (shape.kind == kShapeUndefined) {
            SkipOrStop("Shape will be ignored", kErrInvalidDCodeShape, number);
            continue;
        }
        // A shape that cannot be scaled is dropped rather than kept at its old size.
        if (job.scale != 1.0 && !ScaleShape(shape, job.scale, false)) {
            SkipOrStop("Shape will be ignored", kErrCannotScaleDCode, number);
            continue;
        }
        // The callback is optional. Its angle is added to the rotation the shape already has, and
        // 0 leaves the shape untouched.
        if (job.dCodeAngle) {
            const double angle = job.dCodeAngle(number);
            if (angle != 0) {
                RotateShape(shape, shape.rotation + angle);
            }
        }
        if (!DefineReadDCode(job, number, shape)) {
            SkipOrStop("Shape will be ignored", kErrInvalidDCodeShape, number);
        }
    }
}

} // namespace

// D32768 is the first number that does not fit: its 16 bits would read back as -32768.
std::vector<std::int32_t> UnstorableDCodes() {
    std::vector<std::int32_t> numbers;
    BoardDCodes().ForEachDCode([&numbers](DIX_DESC& record) {
        if (static_cast<std::int32_t>(record.number) > kHighestStoredDCode) {
            numbers.push_back(static_cast<std::int32_t>(record.number));
        }
    });
    return numbers;
}

bool CheckDCodesStorable() {
    const std::vector<std::int32_t> numbers = UnstorableDCodes();
    if (numbers.empty()) {
        return true;
    }
    std::string list;
    for (const std::int32_t number : numbers) {
        // Joins the numbers as in "D40000, D50000"; the separator is left out before the first.
        list += (list.empty() ? "D" : ", D") + std::to_string(number);
    }
    ErrorBoxText("The job file keeps D-code numbers up to D32767 only; the job holds " + list +
                 ".\nRenumber these D-codes, then save again.");
    return false;
}

void WriteJobDCodes(JOB_FILE& job, const SET_OF_SMALL_INTS& /*layers*/) {
    // Checked before the tag goes out, so a refused table leaves no bytes in the stream. The box
    // has already told the user why, hence the silent abort code.
    if (!CheckDCodesStorable()) {
        throw ErrorGuardAbort{kErrSilent};
    }
    job.stream.WriteU8(kTagDCodeTable);
    BoardDCodes().ForEachDCode([&job](DIX_DESC& record) {
        WriteDCodeEntry(job, static_cast<std::int32_t>(record.number), record.shape);
    });
    // The reader knows the end only by this 0, as no count is stored.
    job.stream.WriteU16(0);
}

// Both slots get the same function; DefineReadDCode tells load from import by the job's flag.
void AddJobDCodeReaders(JOB_RECORD_READERS& readers) {
    readers.load[kTagDCodeTable] = ReadDCodeTable;
    readers.import[kTagDCodeTable] = ReadDCodeTable;
}

} // namespace kv
