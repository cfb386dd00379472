/*
 * A small job is built in memory, saved as version 14 and compared byte for byte with bytes
 * assembled from a text file, where each line gives values and the name of the field they belong
 * to. The parser keeps a start offset for each field, so a mismatch is reported as a field name
 * and not just as a position. The same fixture bytes are then loaded into a fresh job, whose dump
 * and net names have to equal those of the built one. Building, saving and dumping work on the
 * current job, so everything to be compared is taken before the fresh job replaces it.
 */
#include "../board/board_dump.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/database_units.hpp"
#include "geometry/records/poly_builder.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_side_state.hpp"
#include "job/file/job_table_install.hpp"
#include "job/settings/cam_settings.hpp"
#include "job_tables_fixture.hpp"
#include "job_test_support.hpp"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

namespace kv {
namespace {

// A byte fixture read from its text form, with the name of the field each
// byte belongs to.
struct BYTE_FIXTURE {
    std::string bytes;
    // Sorted by offset, since the reader adds each field when the bytes before it are already in
    // place. FieldAt depends on that order.
    std::vector<std::pair<std::size_t, std::string>> fields; // first offset, name

    std::string FieldAt(std::size_t offset) const {
        std::string name = "(past the end of the fixture)";
        // The last field that starts at or before the offset wins. With fields starting at 0, 4
        // and 6, offset 5 passes 0 and 4, stops at 6 and gives the name of the field at 4.
        for (const auto& [start, field] : fields) {
            if (start > offset) {
                break;
            }
            name = field;
        }
        return name;
    }
};

// Spelled out here rather than through the byte layer, so that a wrong byte
// order there shows.
void AppendLittleEndian(std::string& out, std::uint64_t value, int size) {
    // The lowest byte goes first: 400 is 0x190, so with size 4 it gives 90 01 00 00. Bits above
    // size bytes are dropped, which lets a negative number arrive as a sign-extended 64-bit word.
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The bytes of a quoted text with its escapes.
std::string UnquotedText(std::string_view quoted) {
    std::string text;
    // The loop starts after the opening quote and ends before the closing one, so the text has to
    // arrive with both.
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            text.push_back(quoted[i]);
            continue;
        }
        const char escape = quoted[++i];
        // \x takes exactly two hex digits. The index stands on the x here, so moving it by two
        // leaves it on the last digit and the loop steps past that.
        if (escape == 'x') {
            text.push_back(
                static_cast<char>(std::stoi(std::string(quoted.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            // Any letter other than x, r, n and t gives a zero byte, which is how \0 works. A
            // backslash in the data is therefore written as \x5C.
            text.push_back(escape == 'r'   ? '\r'
                           : escape == 'n' ? '\n'
                           : escape == 't' ? '\t'
                                           : '\0');
        }
    }
    return text;
}

// Appends the bytes of one field description ("u32 5", "u8*3 4", "zeros 3",
// quoted texts) to out; false on a token it does not know.
bool AppendFieldBytes(std::string_view description, std::string& out) {
    std::size_t at = 0;
    // Cuts the next token from the description and moves the shared position past it. An empty
    // token means the description is used up, which ends the loop below.
    const auto next = [&]() -> std::string {
        while (at < description.size() && description[at] == ' ') {
            ++at;
        }
        const std::size_t start = at;
        if (at < description.size() && description[at] == '"') {
            // A quoted token runs to the next quote, so blanks inside it do not split it. The
            // search knows no escapes, so a quote within the text is written as \x22.
            at = description.find('"', at + 1) + 1;
        } else {
            while (at < description.size() && description[at] != ' ') {
                ++at;
            }
        }
        return std::string(description.substr(start, at - start));
    };
    for (std::string token = next(); !token.empty(); token = next()) {
        if (token.front() == '"') {
            out += UnquotedText(token);
            continue;
        }
        // "u8*3 4" splits into type u8, 3 copies and the value 4, giving 04 04 04. Without a star
        // the whole token is the type and is written once.
        const std::size_t star = token.find('*');
        const std::string type = token.substr(0, star);
        const long copies = star == std::string::npos ? 1 : std::stol(token.substr(star + 1));
        // Every token that is not a quoted text is followed by a value. For zeros that value is
        // the number of bytes.
        const std::string value = next();
        if (type == "zeros") {
            out.append(std::stoul(value), '\0');
            continue;
        }
        // Bytes of earlier tokens on the line are already in out when an unknown type ends the
        // call.
        if (type != "u8" && type != "u16" && type != "u32" && type != "i32" && type != "f64") {
            return false;
        }
        const int size = type == "u8" ? 1 : type == "u16" ? 2 : type == "f64" ? 8 : 4;
        std::uint64_t word = 0;
        if (type == "f64") {
            const double real = std::stod(value);
            // The bit pattern is copied, not the number converted: 2.5 becomes 0x4004000000000000
            // and is written as six zero bytes, 04 and 40.
            std::memcpy(&word, &real, sizeof word);
        } else {
            // Base 0 accepts decimal and 0x notation, and reads a leading zero as octal. An i32 of
            // -1 ends up as FF FF FF FF.
            word = static_cast<std::uint64_t>(std::stoll(value, nullptr, 0));
        }
        for (long i = 0; i < copies; ++i) {
            AppendLittleEndian(out, word, size);
        }
    }
    return true;
}

// Reads three sorts of line: "## " starts a record whose name prefixes the fields after it, a
// single # is a remark, and the others hold values, a semicolon, a blank and the field name. Lines
// without a semicolon are skipped. Checks are EXPECT because ASSERT cannot be used in a function
// that returns a value.
BYTE_FIXTURE ReadByteFixture(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    BYTE_FIXTURE fixture;
    std::string record;
    std::string line;
    while (std::getline(in, line)) {
        // Tested before the single #, which would otherwise swallow the record headings too.
        if (line.rfind("##", 0) == 0) {
            record = line.substr(3);
            continue;
        }
        // The last semicolon separates, so a quoted text may contain semicolons but a field name
        // may not.
        const std::size_t semicolon = line.rfind(';');
        if (line.empty() || line.front() == '#' || semicolon == std::string::npos) {
            continue;
        }
        // The field is noted before its bytes are appended, so the current size is its first
        // offset.
        fixture.fields.emplace_back(fixture.bytes.size(),
                                    record + ": " + line.substr(semicolon + 2));
        EXPECT_TRUE(AppendFieldBytes(std::string_view(line).substr(0, semicolon), fixture.bytes))
            << line;
    }
    return fixture;
}

// Where the written file first leaves the fixture, and the field there.
std::string FirstDifference(const std::string& written, const BYTE_FIXTURE& fixture) {
    const std::string& expected = fixture.bytes;
    std::size_t at = 0;
    // Stops at the end of the shorter text, so a file that is merely cut short differs at its own
    // size, where byteAt then says "end of file".
    while (at < written.size() && at < expected.size() && written[at] == expected[at]) {
        ++at;
    }
    if (at == written.size() && at == expected.size()) {
        return "";
    }
    const auto byteAt = [](const std::string& bytes, std::size_t offset) {
        // The step through uint8_t keeps a byte such as 0x90 from being sign-extended and printed
        // as 0xFFFFFF90.
        return offset < bytes.size()
                   ? FormatString("0x%02X",
                                  static_cast<unsigned>(static_cast<std::uint8_t>(bytes[offset])))
                   : std::string("end of file");
    };
    return FormatString("offset %zu (%s): written %s, fixture %s; sizes %zu and %zu", at,
                        fixture.FieldAt(at).c_str(), byteAt(written, at).c_str(),
                        byteAt(expected, at).c_str(), written.size(), expected.size());
}

class JobByteFixture : public JobTablesTest {
protected:
    JobByteFixture() { UseCoarseInchJob(); }
};

void NameLayer(int layer, const char* name, std::uint8_t color) {
    LYDESC& desc = WritableLayerDesc(layer);
    desc.name = name;
    desc.color = color;
    // The layer number is also stored in bnum as eight bits, so it must not exceed 255.
    desc.cfg = {.state = kLayerVisible, .bnum = static_cast<std::uint8_t>(layer), .type = 0};
}

// The net word of a named net, without flags.
std::int32_t NetNumber(const char* name) {
    // The name has to be in the net table already, which is why BuildFixtureJob adds its four nets
    // before the first element.
    return WithNetNumber(0, NetNames().Find(name));
}

std::uint32_t DefineFixtureDCode(std::int32_t number, const DC_SHAPE& shape) {
    BoardDCodes().SetDCodeShape(number, shape);
    // Regions are opened with this index, not with the D number.
    return BoardDCodes().GetDCodeIndex(number);
}

// Two named layers; D10 round and D11 a custom rectangle; tool 3; on layer 1
// a flash with a property, a draw and an arc with nets and a flash on the
// scratch level; on layer 2 a triangle region and a step-and-repeat block
// holding a flash; four nets.
void BuildFixtureJob() {
    // A failing ASSERT in this helper only leaves the helper; the test that called it runs on.
    NameLayer(1, "Top", 3);
    NameLayer(2, "Bottom", 5);
    const std::uint32_t d10 = DefineFixtureDCode(10, MakeShape(kShapeRound, 100, 0));
    DC_SHAPE pad;
    {
        CUSTOM_SHAPE_BUILDER builder("PAD");
        builder.AddShapePrimitive(RectPrimitive(200, 100, {0, 0}), kPrimPaint);
        ASSERT_TRUE(FinishCustomShape(builder, pad));
    }
    const std::uint32_t d11 = DefineFixtureDCode(11, pad);
    NC_TOOL_TABLE& tools = BoardTools();
    // Only T3 has a diameter: the default one follows the display units of
    // whatever ran before in this process.
    tools.diameter.fill(0);
    tools.diameter[3] = 400;
    tools.type[3] = kToolPlated;
    tools.params[3] = {.p = {10, 20, 30, 40, 50}, .q = 7, .units = kToolUnitsMetric};
    for (const char* net : {"GND", "VCC", "CLK", "DATA"}) {
        NetNames().FindOrAdd(net);
    }
    const PROP_DEF* height = Board().properties.FindOrAddPropertyDef("Height", kPropNumber);

    OpenRegion({kUnselectedBank, 1, 1}, kFlash, d10);
    ASSERT_TRUE(AddFlashElement({1000, 2000}));
    *GetCurrentNetWord() = NetNumber("VCC");
    // currentDbp points at the element added last, so the property and the net word have to be set
    // before the next element is added. The cast holds because that element is a flash.
    static_cast<FLASH_RECORD*>(Board().currentDbp.element)
        ->props.push_back(EL_PROP{.definition = height, .number = 2.5});
    OpenRegion({kUnselectedBank, 1, 1}, kStraight, d10);
    ASSERT_TRUE(AddStraightElement({{0, 0}, {5000, 0}}));
    *GetCurrentNetWord() = NetNumber("GND");
    OpenRegion({kUnselectedBank, 1, 1}, kArc, d11);
    lARC arc{};
    // Both ends lie equally far from the centre: 3000² + 2000² and 2000² + 3000² are both
    // 13,000,000. InitArc runs once all three points are set.
    arc.start = {0, 1000};
    arc.end = {1000, 0};
    arc.centre = {3000, 3000};
    arc.InitArc(false);
    ASSERT_TRUE(AddArcElement(arc));
    *GetCurrentNetWord() = NetNumber("CLK");
    OpenRegion({kUnselectedBank, 1, 2}, kFlash, d10);
    ASSERT_TRUE(AddFlashElement({-500, -600}));

    OpenRegion({kUnselectedBank, 2, 1}, kRegionKind, kNoDCode);
    POLY_BUILDER triangle(nullptr);
    // The first point is repeated at the end to close the outline.
    for (const lPOINT p : {lPOINT{0, 0}, lPOINT{4000, 0}, lPOINT{0, 3000}, lPOINT{0, 0}}) {
        triangle.AddPoint(p.x, p.y);
    }
    lPOLY outline;
    triangle.Finish(outline);
    ASSERT_TRUE(AddRegionElement(new lPOLYGROUP(std::move(outline))));
    *GetCurrentNetWord() = NetNumber("DATA");
    // The flash added before PopBlockLevel goes into the block. The pop has to match this push, or
    // later elements would land in the block as well.
    PushBlockLevel(SR_PTR{2, 1, 10000, 0, {1, 0}}, 1);
    OpenRegion({kUnselectedBank, 2, 1}, kFlash, d10);
    ASSERT_TRUE(AddFlashElement({100, 100}));
    PopBlockLevel();
}

TEST_F(JobByteFixture, ASmallJobSavedAsVersion14EqualsTheHandWrittenFixture) {
    BuildFixtureJob();
    // Taken while the built job is still current, as the load further down works on another one.
    const std::vector<std::string> built = DumpBoard();
    const auto nets = NetNames().Entries();
    const BYTE_FIXTURE fixture = ReadByteFixture(KV_TEST_DATA_DIR "/job/small_job_v14.txt");
    const std::string path = root + "/small.bin";
    ASSERT_TRUE(SaveJobFile(CurrentJob(), path, 14, kJobWriteNetIds | kJobKeepStepRepeat,
                            SET_OF_SMALL_INTS([](int) { return true; }, 0), JobSaveMode::kFullJob));
    // Comparing the message with an empty text makes a failure print the offset, the field and
    // both bytes.
    EXPECT_EQ(FirstDifference(Read(path), fixture), "");

    // The fixture loads back into the job that was built.
    const std::string fixturePath = Write("fixture.bin", fixture.bytes);
    const JobScope fresh;
    // Emptied by hand so that the names compared below can only come from the fixture.
    NetNames().Clear();
    ASSERT_TRUE(LoadJobFile(CurrentJob(), fixturePath, false));
    EXPECT_EQ(DumpBoard(), built);
    EXPECT_EQ(NetNames().Entries(), nets);
    EXPECT_EQ(LayerDesc(2).name, "Bottom");
}

} // namespace
} // namespace kv
