/*
 * Composes the text of an environment file in version 2, 3 or 4 and saves it.
 * ComposeEnvironmentText runs an ENV_WRITER at the requested version; when that pass meets content
 * the version cannot hold, it stops with the needed version noted, the user picks a version, and a
 * fresh writer runs without stopping for versions. A complete pass writes the header, the D-code
 * records, the layers and the trailer, in that order. Lengths go through ENV_UNITS, while D-codes,
 * layers and tools come from the board's tables.
 */
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/file/environment_file.hpp"
#include "job/file/environment_stream.hpp"
#include "job/file/environment_units.hpp"
#include "job/file/job_side_state.hpp"
#include "platform/platform.hpp"
#include "platform/system.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace kv {

namespace {

constexpr int kVersion2LayerLimit = 32;
constexpr std::uint8_t kEnvVersion3Flags = kLayerNegative;
constexpr std::uint8_t kEnvVersion4Flags = 0x1B;

// Type 0 and the default type of a fresh LAYER_CFG count as untyped and fit any version. Version 3
// can flag the drill layer type, so that one fits there but not in version 2.
bool HasLayerTypeBeyond(int version, std::uint8_t type) {
    const bool untyped = type == 0 || type == LAYER_CFG{}.type;
    return !untyped && !(version == 3 && type == kEnvDrillLayerType);
}

// The empty, unused record a table keeps while it has no D-code of its own.
bool IsPlaceholder(const DIX_DESC& record) {
    return !record.IsUsed() && record.shape.x == DC_SHAPE{}.x && record.shape.y == 0;
}

// Prefers the marked subfigure name, then the loaded shape's own name, then the name kept in the
// record. The mark and "<Undefined>" both start with "<", so EnvIsPlainCustomName rejects them and
// such shapes do not ask for version 3.
std::string CustomNameOf(const DC_SHAPE& shape) {
    if (const CUSTOM_SHAPE_DATA* subfigure = GetSubfigureData(shape)) {
        return std::string(kEnvSubfigureMark) + subfigure->name;
    }
    if (shape.custom && !shape.custom->name.empty()) {
        return shape.custom->name;
    }
    return shape.customName.empty() ? std::string("<Undefined>") : shape.customName;
}

// One pass over the job. The first pass stops at the first record or layer
// the version cannot hold; the pass after the user's choice never stops.
class ENV_WRITER {
public:
    ENV_WRITER(int version, bool firstPass, ENV_GERBER_FORMAT format)
        : version_(version), firstPass_(firstPass), format_(format),
          units_(ENV_UNITS::ForFile((format.mode & kEnvMetricMode) != 0)) {}

    // False when the user declined to leave an undefined shape out.
    bool Write(const SET_OF_SMALL_INTS& layers);
    // The version the first record or layer beyond this one needs; 0 when none.
    int NeededVersion() const { return needed_; }
    std::string TakeText() { return out_.Text(); }

private:
    bool Needs(int version);
    bool WriteDCodes(ENV_STREAM& records, int& count);
    void WriteShape(ENV_STREAM& out, std::int32_t number, const DC_SHAPE& shape);
    bool WriteLayers(const SET_OF_SMALL_INTS& layers);
    void WriteTrailer();
    std::string Length(std::int32_t length) const { return units_.LengthText(length); }
    double Value(bool plain, std::int32_t value) const {
        return plain ? value : units_.ToFile(value);
    }

    int version_;
    bool firstPass_;
    ENV_GERBER_FORMAT format_;
    ENV_UNITS units_;
    ENV_STREAM out_;
    // Stays 0 through the second pass, which lets Write carry on to the trailer.
    int needed_ = 0;
};

// True tells the caller to stop. With version_ 2, Needs(3) on the first pass notes 3 and returns
// true; on the second pass it returns false and the caller writes a reduced form. The first need
// noted is kept, even if a higher one follows.
bool ENV_WRITER::Needs(int version) {
    if (version <= version_) {
        return false;
    }
    if (firstPass_ && needed_ == 0) {
        needed_ = version;
    }
    return firstPass_;
}

// Writes one record line: number, shape code, then values by kind. A kind the version lacks falls
// back to an older code with fewer values, so the user is asked first only if WriteDCodes tests
// for that loss.
void ENV_WRITER::WriteShape(ENV_STREAM& out, std::int32_t number, const DC_SHAPE& shape) {
    const int kind = shape.kind;
    switch (kind) {
    case kShapeThermal:
        if (version_ >= 3) {
            const THERMAL_PARAMS params = ThermalParamsFromShape(shape);
            out.Printf("%d 5 %s %s %s %d %g\n", number, Length(shape.x).c_str(),
                       Length(shape.y).c_str(), Length(params.cutWidth).c_str(), params.cutCount,
                       params.angle);
            return;
        }
        // Code 7 has no room for the cuts. WriteDCodes lets a thermal with four cuts at 45 degrees
        // reach this form without asking.
        out.Printf("%d 7 %.10g %.10g\n", number, units_.ToFile(shape.x), units_.ToFile(shape.y));
        return;
    case kShapeCustom: {
        // A custom shape without loaded data goes out with size and count 0.
        const std::uint32_t size = shape.custom ? shape.custom->size : 0;
        const std::uint32_t count = shape.custom ? shape.custom->primitiveCount : 0;
        if (version_ >= 3) {
            out.Printf("%d 14 %s %u %s %.10g %.10g\n", number,
                       Length(static_cast<std::int32_t>(size)).c_str(), count,
                       CustomNameOf(shape).c_str(), units_.ToFile(shape.x), units_.ToFile(shape.y));
            return;
        }
        out.Printf("%d 10 %.10g %u\n", number, units_.ToFile(static_cast<std::int32_t>(size)),
                   count);
        return;
    }
    case kShapeTool: {
        out.Printf("%d 15 %.10g %d", number, units_.ToFile(shape.x), shape.y);
        if (version_ >= 4) {
            const auto tool = static_cast<std::size_t>(shape.y);
            // The shape's own type wins when its tag bit is set, so data 0x83 gives type 3.
            // Otherwise shape.y indexes the board's tool table; a negative y turns into a huge
            // size_t, fails the bounds test and ends as undefined.
            const int type =
                (shape.data & kEnvToolTypeTag) != 0 ? static_cast<int>(shape.data & 0x7F)
                : tool < BoardTools().type.size()   ? static_cast<int>(BoardTools().type[tool])
                                                    : static_cast<int>(kToolUndefined);
            out.Printf(" %d", type);
        }
        out.Printf("\n");
        return;
    }
    case kShapeRoundRect:
        if (version_ >= 4) {
            out.Printf("%d 17 %.10g %.10g %.10g\n", number, units_.ToFile(shape.x),
                       units_.ToFile(shape.y),
                       units_.ToFile(static_cast<std::int32_t>(shape.data)));
            return;
        }
        // Below version 4 the value in data is dropped and the shape goes out under code 2.
        out.Printf("%d 2 %.10g %.10g\n", number, units_.ToFile(shape.x), units_.ToFile(shape.y));
        return;
    default:
        out.Printf("%d %d %.10g %.10g\n", number, kind, Value(EnvPlainX(kind), shape.x),
                   Value(EnvPlainY(kind), shape.y));
        return;
    }
}

// Collects the records in a separate stream and counts them. False means that the user declined; a
// stop for a newer version returns true and shows in needed_.
bool ENV_WRITER::WriteDCodes(ENV_STREAM& records, int& count) {
    DCODE_TABLE& table = BoardDCodes();
    DCODE_ITERATOR it;
    while (table.NextDCodeRecord(it)) {
        const auto number = static_cast<std::int32_t>(it.record->number);
        const DC_SHAPE& shape = it.record->shape;
        if (shape.kind == kShapeEmpty) {
            // An empty shape with leftover dimensions is reported as undefined, unless it is the
            // table's placeholder. One with both dimensions 0 is skipped silently.
            if ((shape.x != 0 || shape.y != 0) && !IsPlaceholder(*it.record) &&
                !ContinueAfterError("It will not be saved", kErrUndefinedShape, number)) {
                return false;
            }
            continue;
        }
        if (shape.kind >= kShapeUndefined) {
            continue;
        }
        // Each shape test stands before its Needs call, because Needs records the version as a
        // side effect. A thermal with four cuts at 45 degrees passes, while one with three cuts
        // asks for version 3.
        const bool needs =
            (shape.kind == kShapeRoundRect && Needs(4)) ||
            (shape.kind == kShapeThermal &&
             (ThermalParamsFromShape(shape).cutCount != 4 ||
              ThermalParamsFromShape(shape).angle != 45.0) &&
             Needs(3)) ||
            (shape.kind == kShapeCustom && EnvIsPlainCustomName(CustomNameOf(shape)) && Needs(3));
        if (needs) {
            return true;
        }
        WriteShape(records, number, shape);
        ++count;
    }
    return true;
}

bool ENV_WRITER::WriteLayers(const SET_OF_SMALL_INTS& layers) {
    bool ok = true;
    layers.AllOf([&](int layer) {
        const LYDESC& desc = LayerDesc(layer);
        // On the second pass Needs is false, so ok stays true and the list ends here without
        // counting as a stop for a newer version.
        if (version_ == 2 && layer > kVersion2LayerLimit) {
            ok = !Needs(3);
            return false;
        }
        // Needs stands last, so it is called just for a layer with something to lose. On the
        // second pass it returns false and the layer is written without its scratch and fill state
        // or its type.
        if (version_ < 4 && (((desc.cfg.state & (kLayerScratch | kLayerFill)) != 0 ||
                              HasLayerTypeBeyond(version_, desc.cfg.type)) &&
                             Needs(4))) {
            ok = false;
            return false;
        }
        // The name is one field of a space-separated line, so blanks in it would shift the fields
        // that follow.
        std::string name = desc.name;
        MakeNameToken(name);
        if (name.empty()) {
            name = "Layer" + std::to_string(desc.cfg.bnum);
        }
        if (version_ == 2) {
            out_.Printf("%d %s\n", layer, name.c_str());
        } else if (version_ == 3) {
            // Version 3 has no type column: the drill type travels as a bit among the flags, next
            // to the negative state.
            const int flags = (desc.cfg.state & kEnvVersion3Flags) |
                              (desc.cfg.type == kEnvDrillLayerType ? kEnvDrillFlag : 0);
            out_.Printf("%d %d %d %s\n", layer, desc.color, flags, name.c_str());
        } else {
            out_.Printf("%d %d %d %s %d %d\n", layer, desc.color,
                        desc.cfg.state & kEnvVersion4Flags, name.c_str(), desc.cfg.type,
                        desc.cfg.bnum);
        }
        return true;
    });
    return ok && needed_ == 0;
}

void ENV_WRITER::WriteTrailer() {
    const JOB_SIDE_STATE& side = JobSideState();
    const lRECT& frame = side.frame;
    out_.Printf("%s %s %s \n", Length(frame.maxx - frame.minx).c_str(),
                Length(frame.maxy - frame.miny).c_str(), Length(side.gridStep.x).c_str());
    if (version_ == 2) {
        const auto colours = [this](int first, int last) {
            for (int layer = first; layer <= last; ++layer) {
                out_.Printf(layer == last ? "%d\n" : "%d ", LayerDesc(layer).color);
            }
        };
        colours(1, 8);
        out_.Printf("18688 20736 20224 0 0 0 90\n");
        colours(9, 18);
        colours(19, 28);
        colours(29, 32);
        std::uint32_t mask = 0;
        // Version 2 layer lines carry no flags, so the negative state goes into one mask with
        // layer 1 in bit 0. Negative layers 1 and 3 give 1 + 4 = 5.
        for (int layer = 1; layer <= kVersion2LayerLimit; ++layer) {
            if ((LayerDesc(layer).cfg.state & kLayerNegative) != 0) {
                mask |= 1U << (layer - 1);
            }
        }
        out_.Printf("%u\n", mask);
    }
    out_.Printf("%s %s \n]\n", Length(frame.minx).c_str(), Length(frame.miny).c_str());
}

// A stop for a newer version also returns true, with the text unfinished, so the caller has to
// look at NeededVersion before it takes the text.
bool ENV_WRITER::Write(const SET_OF_SMALL_INTS& layers) {
    out_.Printf("[<%d\n%s\n%d %d %d", version_,
                std::string(GetFileNamePart(LayerDesc(0).name)).c_str(), format_.integers,
                format_.decimals, format_.mode);
    // Version 2 states the record count ahead of the records, so they are held aside until it is
    // known. Later versions close the list with a 0 line instead.
    ENV_STREAM records;
    int count = 0;
    if (!WriteDCodes(records, count)) {
        return false;
    }
    if (needed_ != 0) {
        return true;
    }
    if (version_ == 2) {
        out_.Printf("\n%d\n%s", count, records.Text().c_str());
    } else {
        out_.Printf("\n%s0\n", records.Text().c_str());
    }
    if (!WriteLayers(layers)) {
        return true;
    }
    out_.Printf(version_ == 2 ? "0\n" : "0\n18688 20736 20224\n");
    WriteTrailer();
    return true;
}

// The version the user picks, 0 on Cancel. The question starts from the
// version the job last read or chose, or from the needed one when higher.
int AskEnvironmentVersion(int needed) {
    std::uint8_t& kept = JobSideState().environmentVersion;
    // The kept byte and the list position both count from the oldest written version. With that
    // version at 2, kept 0 and needed 3 give preset 3 and position 1.
    const int preset = std::max(kept + kEnvOldestWrittenVersion, needed);
    const std::string chosen =
        platform::Boxes().Choose("Env File Version", {"2", "3", "4"},
                                 static_cast<std::size_t>(preset - kEnvOldestWrittenVersion));
    const int version = chosen.empty() ? 0 : std::atoi(chosen.c_str());
    if (version >= kEnvOldestWrittenVersion && version <= kEnvLatestVersion) {
        kept = static_cast<std::uint8_t>(version - kEnvOldestWrittenVersion);
    }
    return version;
}

} // namespace

// Makes the name a single field: leading blanks go, inner ones become underscores and trailing
// underscores are cut, so " top side " becomes "top_side".
void MakeNameToken(std::string& text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t start = 0;
    while (start < text.size() && isSpace(text[start])) {
        ++start;
    }
    text.erase(0, start);
    for (char& c : text) {
        if (isSpace(c)) {
            c = '_';
        }
    }
    // For a text of nothing but underscores the search gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    text.erase(text.find_last_not_of('_') + 1);
}

std::optional<std::string> ComposeEnvironmentText(int version, const SET_OF_SMALL_INTS& layers,
                                                  ENV_GERBER_FORMAT format) {
    CWarningsScope warnings;
    ENV_WRITER first(version, true, format);
    if (!first.Write(layers)) {
        return std::nullopt;
    }
    if (first.NeededVersion() == 0) {
        return first.TakeText();
    }
    const int chosen = AskEnvironmentVersion(first.NeededVersion());
    if (chosen < kEnvOldestWrittenVersion || chosen > kEnvLatestVersion) {
        return std::nullopt;
    }
    // The first writer's stream holds a partial text, so the second pass needs a new one.
    ENV_WRITER final(chosen, false, format);
    if (!final.Write(layers)) {
        return std::nullopt;
    }
    return final.TakeText();
}

// The text is composed in full before the file is touched, so a cancel leaves an existing file
// alone.
bool WriteEnvironmentFile(const std::string& path, int version, const SET_OF_SMALL_INTS& layers,
                          ENV_GERBER_FORMAT format) {
    const std::optional<std::string> text = ComposeEnvironmentText(version, layers, format);
    if (!text) {
        return false;
    }
    if (!platform::FileWriter().ReplaceFile(path, *text)) {
        ErrorBox("Can't %s file \"%s\".\n%s", "write", path, std::strerror(errno));
        return false;
    }
    return true;
}

bool SaveEnvironmentFile(const std::string& path, int version, ENV_GERBER_FORMAT format) {
    // Recorded before the save is tried, so the macro gets the statement even if the user then
    // cancels.
    FileService().RecordMacroStatementCode(kMacroSaveEnvironment, {path, version});
    const SET_OF_SMALL_INTS layers([](int layer) { return !LayerDesc(layer).name.empty(); }, 0);
    if (!WriteEnvironmentFile(path, version, layers, format)) {
        return false;
    }
    StatusMessage("Brisvel environment saved to '%s'", path);
    return true;
}

} // namespace kv
