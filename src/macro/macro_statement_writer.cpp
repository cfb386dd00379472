/*
 * Turns an action code and its arguments into lines of BASIC for the macro being recorded.
 * WriteMacroStatements looks up the code's table row; ordinary rows are worked through letter by
 * letter in StatementWriter::Row, while special rows go through WriteSpecial to code that may also
 * read the job, the settings or the view. Both paths share one StatementWriter, which hands out
 * the arguments in order and gathers the lines. Finish ends the run and refuses leftover
 * arguments, so a caller and its row must agree on the number, kind and order of the arguments.
 */
#include "macro/macro_statement_writer.hpp"

#include "automation/basic_strings.hpp"
#include "automation/dcode_shape_texts.hpp"
#include "automation/option_texts.hpp"
#include "automation/statement_texts.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/macro_args.hpp"
#include "io/import/import_run.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "job/settings/settings_fields.hpp"
#include "macro/macro_code_table.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/overlays/view_mark.hpp"
#include "view/selection/current_state.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace kv {

namespace {

constexpr std::string_view kTrue = "True";
constexpr std::string_view kFalse = "False";

std::string_view BoolWord(bool b) {
    return b ? kTrue : kFalse;
}

// The piece of a '|'-joined member list at index i.
std::string_view MemberAt(std::string_view members, std::size_t i) {
    for (; i > 0; --i) {
        // For the last piece find gives npos, and npos + 1 wraps to 0, so nothing is removed: an
        // index past the end answers the last piece. With "A|B|C", index 1 leaves "B|C" and
        // answers "B", and index 5 answers "C".
        members.remove_prefix(members.find('|') + 1);
    }
    return members.substr(0, members.find('|'));
}

// Holds views of the caller's arguments and object name and a reference to the sources, so it must
// not outlive them. next_ is the read position: each value getter moves it on by one, so two reads
// must not share an expression whose order C++ leaves open.
class StatementWriter {
public:
    StatementWriter(std::span<const MacroArgument> arguments, std::string_view object,
                    const MacroSources& sources)
        : arguments_(arguments), object_(object), sources_(sources) {}

    const MacroSources& Sources() const { return sources_; }
    const CAM_SETTINGS& Settings() const { return sources_.settings; }

    std::int32_t Int() { return Take<std::int32_t>(); }
    // Takes a bool as it is and an int32 as true when nonzero, so 2 gives true; another kind
    // throws.
    bool Flag() {
        const MacroArgument& a = Next();
        if (const bool* b = std::get_if<bool>(&a)) {
            return *b;
        }
        if (const std::int32_t* word = std::get_if<std::int32_t>(&a)) {
            return *word != 0;
        }
        throw std::invalid_argument("macro argument is no flag");
    }
    // A visibility mode (-1 Toggle, 0 Off, 1 On) or a flag (Off or On).
    const char* VisibilityWord() {
        const MacroArgument& a = Next();
        if (const bool* b = std::get_if<bool>(&a)) {
            return *b ? "On" : "Off";
        }
        if (const std::int32_t* mode = std::get_if<std::int32_t>(&a)) {
            // Only the sign counts: -3 gives Toggle like -1, and 5 gives On like 1.
            return *mode < 0 ? "Toggle" : (*mode == 0 ? "Off" : "On");
        }
        throw std::invalid_argument("macro argument is no visibility mode");
    }
    double Double() { return Take<double>(); }
    const std::string& Text() { return Take<std::string>(); }
    const MacroPoint& Point() { return Take<MacroPoint>(); }
    bool HasMore() const { return next_ < arguments_.size(); }

    // Each letter handled here adds one item to the list and, apart from 'D' and 'V', uses up one
    // argument; an argument of the wrong kind throws from Take, Flag or VisibilityWord.
    void AddArgument(MACRO_ARGS& list, char letter) {
        switch (letter) {
        case 't':
            list.AddText(BasicStringLiteral(Text()));
            break;
        case 'a':
            // Goes in unquoted, so the caller's text must already be valid BASIC.
            list.AddText(Text());
            break;
        case 'x':
            list.AddText(BasicStringExpression(Text()));
            break;
        case 'i':
            list.AddInt(Int());
            break;
        case 'b':
            list.AddText(BoolWord(Flag()));
            break;
        case 'd':
            list.AddDouble(Double());
            break;
        case 'c':
            list.AddCoord(Int());
            break;
        case 'p': {
            const MacroPoint p = Point();
            list.AddPoint(p.x, p.y);
            break;
        }
        case 'r': {
            const MacroBox r = Take<MacroBox>();
            list.AddRect(r.first.x, r.first.y, r.second.x, r.second.y);
            break;
        }
        case 's':
            list.AddText(BasicStringLiteral(Take<MacroLayerSet>().layers.ToText()));
            break;
        case 'n': {
            const MacroRange n = Take<MacroRange>();
            list.AddText(BasicStringLiteral(FormatIntRange(IntRange{n.first, n.last})));
            break;
        }
        case 'L':
            // Divided into display units and added as a plain number, unlike 'c', which hands the
            // raw units to AddCoord.
            list.AddDouble(Int() / UnitsPerDisplayUnit());
            break;
        case 'm':
            list.AddText(BasicStringLiteral(SelectModeWord(Int())));
            break;
        case 'o':
            list.AddText(BasicStringLiteral(VisibilityWord()));
            break;
        case 'I':
            list.AddText(BasicStringLiteral(ImportTypeName(Int())));
            break;
        case 'D':
            // Takes no argument: the layer comes from the sources, as does the move offset of 'V'.
            list.AddText(
                BasicStringLiteral(ToolsDestinationLayerText(sources_.toolsDestinationLayer)));
            break;
        case 'V': {
            const lPOINT move = sources_.job.board.moveOffset;
            list.AddPoint(move.x, move.y);
            break;
        }
        default:
            throw std::invalid_argument("unknown macro argument letter");
        }
    }

    // The value of an assignment: a point or a box is one quoted text.
    std::string Value(char letter) {
        MACRO_ARGS list;
        AddArgument(list, letter);
        return letter == 'p' || letter == 'r' ? BasicStringLiteral(list.text) : list.text;
    }

    // Every statement passes through here: for object CAM, Set with TracesVisible and True gives a
    // tab, CAM.TracesVisible=True and CR LF. The tab and line end let the recorder join texts
    // without adding separators.
    void Line(std::string_view member, std::string_view tail) {
        text_ += '\t';
        text_ += object_;
        text_ += '.';
        text_ += member;
        text_ += tail;
        text_ += "\r\n";
    }
    void Call(std::string_view method, std::string_view list) {
        Line(method, "( " + std::string(list) + " )");
    }
    void Set(std::string_view property, std::string_view value) {
        Line(property, "=" + std::string(value));
    }

    // Row calls this before it writes its own statement, so that the run has these properties set
    // by the time it gets there. With several bits the order is fixed: chosen layers, tools
    // destination, report file. The values are those in force at recording.
    void Prefixes(std::uint8_t prefixes) {
        if ((prefixes & kPrefixChosenLayers) != 0) {
            Set("ChosenLayers", BasicStringLiteral(ChosenLayersText()));
        }
        if ((prefixes & kPrefixToolsDestination) != 0) {
            Set("ToolsDestinationLayer",
                BasicStringLiteral(ToolsDestinationLayerText(sources_.toolsDestinationLayer)));
        }
        if ((prefixes & kPrefixReportFileName) != 0) {
            Set("ReportFileName", BasicStringLiteral(ReportFileName()));
        }
    }

    // Reads the letters from the front: an optional 'f' picks the member name, an optional 'k'
    // indexes it, and the rest are values. The caller's arguments must come in that order too. For
    // a Call row with member "A|B", letters "fki" and arguments false, 3 and 7, the name is B
    // indexed by 3, and 7 goes into the list after the row's fixed text.
    void Row(const MacroCodeRow& row) {
        Prefixes(row.prefixes);
        std::string_view letters = row.letters;
        if ((row.prefixes & kPrefixToolsDestination) != 0) {
            // Prefixes has already written the tools layer, so the row's first letter is passed
            // over without taking an argument. A row with this prefix must have at least one
            // letter, since remove_prefix on an empty view is undefined.
            letters.remove_prefix(1);
        }
        std::string member(row.member);
        if (!letters.empty() && letters.front() == 'f') {
            member = MemberAt(row.member, Flag() ? 0 : 1);
            letters.remove_prefix(1);
        }
        if (!letters.empty() && letters.front() == 'k') {
            member = IndexedName(member, Int());
            letters.remove_prefix(1);
        }
        switch (row.kind) {
        case MacroStatementKind::Call: {
            MACRO_ARGS list;
            list.AddText(row.fixed);
            for (const char letter : letters) {
                AddArgument(list, letter);
            }
            Call(member, list.text);
            break;
        }
        case MacroStatementKind::EmptyCall:
            Call(member, {});
            break;
        case MacroStatementKind::Bare:
            Line(member, {});
            break;
        case MacroStatementKind::Set:
            // Only one letter is used, and one must be left after 'f' and 'k' are stripped,
            // because front() on an empty view is undefined.
            Set(member, Value(letters.front()));
            break;
        case MacroStatementKind::SetList:
            for (std::size_t i = 0; i < letters.size(); ++i) {
                // Names come from row.member and not from member, so the first remaining letter
                // goes with the first name, the second with the second, each as a separate
                // assignment.
                Set(MemberAt(row.member, i), Value(letters[i]));
            }
            break;
        default:
            break;
        }
    }

    // The text once every argument is used.
    std::string Finish() {
        // Leftovers mean that caller and row disagree; throwing here discards the lines built so
        // far, so no half-matched statement reaches the recording.
        if (HasMore()) {
            throw std::invalid_argument("more macro arguments than the code takes");
        }
        return std::move(text_);
    }

private:
    const MacroArgument& Next() {
        if (!HasMore()) {
            throw std::invalid_argument("missing macro argument");
        }
        return arguments_[next_++];
    }
    template <typename T>
    const T& Take() {
        const T* value = std::get_if<T>(&Next());
        if (value == nullptr) {
            throw std::invalid_argument("macro argument of another kind");
        }
        return *value;
    }

    std::span<const MacroArgument> arguments_;
    std::size_t next_ = 0;
    std::string_view object_;
    const MacroSources& sources_;
    std::string text_;
};

void WriteExport(StatementWriter& w) {
    MACRO_ARGS list;
    list.AddText(BasicStringLiteral(w.Text()));
    list.AddText(BasicStringLiteral(ExportTypeName(w.Int())));
    list.AddText(BasicStringLiteral(ChosenLayersText()));
    w.Call("Export", list.text);
}

// Codes 14..21: the layer table's entry of the layer given.
void WriteLayerProperty(StatementWriter& w, int code, std::string_view property) {
    const int layer = w.Int();
    // Checked before LayerDesc is asked, so the entry is looked up only for 0..255; 256 throws.
    if (layer < 0 || layer > 255) {
        throw std::out_of_range("layer beyond the layer table");
    }
    const LYDESC& desc = LayerDesc(layer);
    const std::string member = IndexedName(property, layer);
    const auto flag = [&](std::uint8_t bit) { return BoolWord((desc.cfg.state & bit) != 0); };
    switch (code) {
    case 14:
        w.Set(member, BasicStringLiteral(desc.name));
        break;
    case 15:
        w.Set(member, BasicStringLiteral(LayerTypeAbbreviation(desc.cfg.type)));
        break;
    case 16:
        w.Set(member, FormatString("%d", int{desc.cfg.bnum}));
        break;
    case 17:
        w.Set(member, flag(kLayerVisible));
        break;
    case 18:
        w.Set(member, flag(kLayerNegative));
        break;
    case 19:
        w.Set(member, flag(kLayerScratch));
        break;
    case 20:
        w.Set(member, flag(kLayerFill));
        break;
    default:
        w.Set(member, FormatString("%d", int{desc.color}));
        break;
    }
}

// Code 23: the element-kind mask's low byte names the property; the value is
// its bit in the display mask.
void WriteKindVisible(StatementWriter& w) {
    // Bits above the low byte are dropped before the name is chosen: 0x110 becomes 16 and names
    // PolygonsVisible. With a display mask of 18, 18 & 16 is 16, so the value is True; a mask of 1
    // would name PadsVisible and, 18 & 1 being 0, write False.
    const std::int32_t mask = w.Int() & 0xFF;
    const std::int32_t display = w.Int();
    const std::string_view property = mask == 2    ? "TracesVisible"
                                      : mask == 16 ? "PolygonsVisible"
                                                   : "PadsVisible";
    w.Set(property, BoolWord((display & mask) != 0));
}

// Codes 26..28: the criterion, then a box when the selection had one.
void WriteSelect(StatementWriter& w, int code) {
    MACRO_ARGS list;
    // The mode is the code's distance from kMacroSelect, so the three select codes must keep their
    // spacing for SelectModeWord to get the right number.
    list.AddText(BasicStringLiteral(SelectModeWord(code - kMacroSelect)));
    const std::string criterion = w.Text();
    if (!w.HasMore()) {
        w.Call("SelectGlobalEx", list.text);
        return;
    }
    list.AddText(BasicStringLiteral(criterion));
    w.AddArgument(list, 'r');
    w.Call("SelectEx", list.text);
}

// Code 42: a flash with its point, a draw with its ends, an arc with its
// second end, its first end (both stored relative to the centre) and its
// centre; other kinds write nothing.
void WriteInsertElement(StatementWriter& w) {
    enum : std::int32_t { kFlash = 0, kDraw = 1, kArc = 2 };
    const std::int32_t kind = w.Int();
    MACRO_ARGS list;
    list.AddText(kFalse);
    switch (kind) {
    case kFlash:
        w.AddArgument(list, 'p');
        w.Call("InsertPad", list.text);
        break;
    case kDraw:
        w.AddArgument(list, 'p');
        w.AddArgument(list, 'p');
        w.Call("InsertTrace", list.text);
        break;
    case kArc: {
        const MacroPoint start = w.Point();
        const MacroPoint end = w.Point();
        const MacroPoint centre = w.Point();
        // The ends arrive relative to the centre and are written absolute. With start (50,0), end
        // (0,50) and centre (100,100) the points become (100,150), (150,100) and (100,100): the
        // end goes first, then the start, then the centre.
        list.AddPoint(end.x + centre.x, end.y + centre.y);
        list.AddPoint(start.x + centre.x, start.y + centre.y);
        list.AddPoint(centre.x, centre.y);
        w.Call("InsertArc", list.text);
        break;
    }
    default:
        // No line is written and no further argument read, so points passed with such a kind make
        // Finish throw.
        break;
    }
}

void WriteDrc(StatementWriter& w) {
    static constexpr std::array<std::string_view, 5> kKinds{"Raster", "Vector", "HistogramVector",
                                                            "ClearErrors", "Contour"};
    constexpr std::int32_t kClearErrors = 3;
    const std::int32_t kind = w.Int();
    if (kind < 0 || kind >= static_cast<std::int32_t>(kKinds.size())) {
        throw std::out_of_range("unknown check kind");
    }
    // Clearing errors is recorded without a layer choice: kind 3 writes only the DRC call, while
    // kind 0 writes the ChosenLayers line and then the call with Raster.
    if (kind != kClearErrors) {
        w.Prefixes(kPrefixChosenLayers);
    }
    w.Call("DRC", BasicStringLiteral(kKinds[static_cast<std::size_t>(kind)]));
}

void WriteLayerMoveCopySwap(StatementWriter& w) {
    const std::int32_t operation = w.Int();
    MACRO_ARGS list;
    w.AddArgument(list, 'i');
    w.AddArgument(list, 'i');
    // Any operation other than 0 and 1 is written as a swap. The two integers are already in the
    // list, read after the operation as the argument order demands.
    w.Call(operation == 0 ? "LayerMove" : operation == 1 ? "LayerCopy" : "LayerSwap", list.text);
}

bool HasBit(std::uint32_t word, std::uint32_t bit) {
    return (word & bit) != 0;
}

// One assignment per flag, to the row's members in order.
void SetFlags(StatementWriter& w, const MacroCodeRow& row, std::initializer_list<bool> flags) {
    std::size_t i = 0;
    // Flags and names are paired by position only, so the caller's list must follow the row. A
    // flag too many would be written to the last name again, as MemberAt stops there.
    for (const bool flag : flags) {
        w.Set(MemberAt(row.member, i++), BoolWord(flag));
    }
}

// A length of the settings record in display units, "%.10g".
std::string DisplayLength(std::int32_t units) {
    // The quotient keeps its fraction: at 1000 units to the display unit, 250 gives 0.25 and 1000
    // gives 1.
    return FormatString("%.10g", units / UnitsPerDisplayUnit());
}

// Code 116: the silkscreen choice, then the rule bits, the ten clearances and
// the silkscreen clearance.
void WriteDrcRules(StatementWriter& w) {
    // Keeps bits 0 to 9 and bit 13 and drops the rest: 0x5C01 is written as 1.
    constexpr std::uint32_t kRuleBits = 0x23FF;
    const CAM_SETTINGS& settings = w.Settings();
    w.Set("DRCSilkscreenAgainst",
          BasicStringLiteral(settings.Get(settings::kDrcSilkscreenAgainst) == 0 ? "CPx" : "Msx"));
    MACRO_ARGS list;
    list.AddInt(static_cast<std::int32_t>(settings.Get(settings::kDrcRules) & kRuleBits));
    for (const std::size_t word : settings::kDrcClearanceWordOfArgument) {
        // Each entry is the distance, in 32-bit words, of a clearance from the trace-to-trace
        // field, so an entry of 3 reads 12 bytes further on. The table thus sets the order of the
        // arguments, whatever the order of the fields in the record.
        list.AddCoord(settings.Get(SETTINGS_FIELD<std::int32_t>{settings::kDrcTraceToTrace.offset +
                                                                word * sizeof(std::int32_t)}));
    }
    list.AddCoord(settings.Get(settings::kDrcSilkscreenGap));
    w.Call("DRCSetupRules", list.text);
}

// The caller says which format; the settings record gives its text.
void WriteGerberFormat(StatementWriter& w, const MacroCodeRow& row) {
    const CAM_SETTINGS& settings = w.Settings();
    // The flag chooses both the source and the name: true reads the export settings and writes the
    // first member, false the import settings and the second.
    const bool exportFormat = w.Flag();
    GERBER_DATA_FORMAT format;
    if (exportFormat) {
        // The export side keeps its first three values in one block and its coding in a separate
        // field, of which only the low byte goes into the format: 0x102 becomes 2.
        const auto bytes = settings.Block(settings::kGerberExportFormat);
        format = {bytes[0], bytes[1], bytes[2],
                  static_cast<std::uint8_t>(settings.Get(settings::kExportCoding) & 0xFF)};
    } else {
        format = {settings.Get(settings::kGerberImportMode),
                  settings.Get(settings::kGerberImportIntegers),
                  settings.Get(settings::kGerberImportDecimals),
                  settings.Get(settings::kImportCoding)};
    }
    w.Set(MemberAt(row.member, exportFormat ? 0 : 1), BasicStringLiteral(GerberFormatText(format)));
}

// The Gerber reader's five choices, then its three option texts.
void WriteGerberReaderOptions(StatementWriter& w, const MacroCodeRow& row) {
    constexpr std::uint8_t kEndOfBlockAtCr = 1;
    const CAM_SETTINGS& settings = w.Settings();
    const std::uint8_t interpretation = settings.Get(settings::kGerberInterpretation);
    // The first choice is an equality test, so any value other than 1 gives False; the others are
    // bits of one byte. Their order is that of the first five names in the row.
    SetFlags(w, row,
             {settings.Get(settings::kEndOfBlock) == kEndOfBlockAtCr,
              HasBit(interpretation, settings::kD03ModalBit),
              HasBit(interpretation, settings::kKeepAllFlashesBit),
              HasBit(interpretation, settings::kAllowD4D9Bit),
              HasBit(interpretation, settings::kMoveArcCentresBit)});
    // The five flags took names 0 to 4, so the texts start at 5 and go on to 7; adding a flag
    // means moving this too.
    constexpr std::size_t kFirstText = 5;
    w.Set(MemberAt(row.member, kFirstText),
          BasicStringLiteral(ZeroLengthDrawText(settings.Get(settings::kZeroLengthDraws))));
    w.Set(MemberAt(row.member, kFirstText + 1),
          BasicStringLiteral(IsolatedD01Text(HasBit(interpretation, settings::kIsolatedD01Bit))));
    w.Set(MemberAt(row.member, kFirstText + 2),
          BasicStringLiteral(AMRotationText(settings.Get(settings::kGerberMacroOptions),
                                            settings.Get(settings::kMacroRotationCentre))));
}

void WriteGerberAutoFeatures(StatementWriter& w, const MacroCodeRow& row) {
    const CAM_SETTINGS& settings = w.Settings();
    const std::uint8_t units = settings.Get(settings::kGerberApertureUnits);
    SetFlags(w, row,
             {HasBit(settings.Get(settings::kGerberAutoFeatures), settings::kAutotranscodeBit),
              HasBit(settings.Get(settings::kGerberAutoloadApertures), 0x01),
              HasBit(units, settings::kAllApertureFilesSameUnitsBit),
              HasBit(units, settings::kGerberUnitsOfApertureFileBit),
              HasBit(units, settings::kAperturesInGerberBit)});
}

void WriteHpglOptions(StatementWriter& w, const MacroCodeRow& row) {
    const CAM_SETTINGS& settings = w.Settings();
    w.Set(row.member,
          BasicStringLiteral(HPGLOptionsText(settings.Get(settings::kHpglPenScale),
                                             settings.Get(settings::kHpglImportFlags))));
}

// Four option bits, then the knockout margin.
void WriteExtendedGerberOptions(StatementWriter& w, const MacroCodeRow& row) {
    const CAM_SETTINGS& settings = w.Settings();
    const std::uint8_t options = settings.Get(settings::kGerberExportOptions);
    SetFlags(w, row,
             {HasBit(options, settings::kThermalPrimitiveBit),
              HasBit(options, settings::kEnvironmentCommentsBit),
              HasBit(options, settings::kStepRepeatCodesBit),
              HasBit(options, settings::kTimeStampHeaderBit)});
    const double margin = KnockoutMarginValue(
        options, settings.Get(settings::kGerberKnockoutMargin), UnitsPerDisplayUnit());
    w.Set(MemberAt(row.member, 4), FormatString("%.10g", margin));
}

// The writer's five output bits, then the caller's flash style.
void WriteGerberOutputOptions(StatementWriter& w, const MacroCodeRow& row) {
    const std::uint8_t flags = w.Settings().Get(settings::kGerberOutputFlags);
    // The names do not follow the bit order. With flags 0x0A, that is 0x08 and 0x02, the second
    // and fourth names get True and the other three False.
    SetFlags(w, row,
             {HasBit(flags, 0x01), HasBit(flags, 0x08), HasBit(flags, 0x10), HasBit(flags, 0x02),
              HasBit(flags, 0x04)});
    w.Set(MemberAt(row.member, 5), FormatString("%d", w.Int()));
}

void WriteMdaOptions(StatementWriter& w, const MacroCodeRow& row) {
    const std::uint8_t options = w.Settings().Get(settings::kMdaOptions);
    // With options 0x14 the three names get True, False and True; the lowest two bits are not
    // recorded.
    SetFlags(w, row, {HasBit(options, 0x04), HasBit(options, 0x08), HasBit(options, 0x10)});
}

void WriteSnapOptions(StatementWriter& w, const MacroCodeRow& row) {
    const CAM_SETTINGS& settings = w.Settings();
    w.Set(MemberAt(row.member, 0), DisplayLength(SnapTolerance(settings)));
    w.Set(MemberAt(row.member, 1), AutoSnapToElement(settings) ? "1" : "0");
}

// A box of the settings record or the view, one quoted text.
std::string BoxValue(const lRECT& box) {
    MACRO_ARGS list;
    list.AddRect(box.minx, box.miny, box.maxx, box.maxy);
    return BasicStringLiteral(list.text);
}

// Code 100: the shape of the D-code given, which need not be the current one.
void WriteDCodeShape(StatementWriter& w, const MacroCodeRow& row) {
    Job& job = w.Sources().job;
    const std::int32_t number = w.Int();
    // The number gives both the index in the name and the entry whose shape is written;
    // job.board.dcodes must be set, as it is dereferenced here.
    w.Set(IndexedName(row.member, number),
          BasicStringLiteral(DCodeShapeText(*job.board.dcodes, number, true)));
}

std::string ImportKindText() {
    // Asks for the kind at recording time, so the statement must be recorded before another import
    // changes it.
    return BasicStringLiteral(ImportTypeName(static_cast<int>(CurrentImportKind())));
}

// Code 121: the import's path, the kind it read, then its layer and origin.
void WriteImportX(StatementWriter& w, const MacroCodeRow& row) {
    MACRO_ARGS list;
    list.AddText(BasicStringLiteral(w.Text()));
    // The kind is slotted in between the caller's arguments: text, kind, layer, point. The caller
    // therefore passes three values for four items.
    list.AddText(ImportKindText());
    w.AddArgument(list, 'i');
    w.AddArgument(list, 'p');
    w.Call(row.member, list.text);
}

void WriteNcExportOptions(StatementWriter& w, const MacroCodeRow& row) {
    const CAM_SETTINGS& settings = w.Settings();
    const std::uint8_t drill = settings.NcExportFormat()[settings::kDrillExportOptionsByte];
    w.Set(MemberAt(row.member, 0), BasicStringLiteral(DrillExportOptionsText(drill)));
    w.Set(MemberAt(row.member, 1),
          BasicStringLiteral(RoutExportOptionsText(settings.Get(settings::kRoutExportOptions))));
}

// Code 161: the caller's size and two numbers, then the swell options.
void WriteSwellSelected(StatementWriter& w, const MacroCodeRow& row) {
    MACRO_ARGS list;
    w.AddArgument(list, 'c');
    w.AddArgument(list, 'i');
    w.AddArgument(list, 'i');
    list.AddInt(w.Settings().Get(settings::kSwellOptions));
    w.Call(row.member, list.text);
}

// Statements whose values are read at recording time.
bool WriteRecordedValues(StatementWriter& w, int code, const MacroCodeRow& row) {
    const MacroSources& sources = w.Sources();
    const CAM_SETTINGS& settings = sources.settings;
    const view::CURRENT_STATE& state = view::CurrentState(sources.job);
    switch (code) {
    case kMacroImport:
        w.Call(row.member, ImportKindText());
        break;
    case kMacroGerberReaderOptions:
        WriteGerberReaderOptions(w, row);
        break;
    case kMacroGerberAutoFeatures:
        WriteGerberAutoFeatures(w, row);
        break;
    case kMacroHpglOptions:
        WriteHpglOptions(w, row);
        break;
    case kMacroExtendedGerberOptions:
        WriteExtendedGerberOptions(w, row);
        break;
    case kMacroUnits:
        w.Set(row.member, BasicStringLiteral(CurrentUnitsName()));
        break;
    case kMacroZoomLevel:
        w.Set(row.member, FormatString("%.10g", sources.view.zoom));
        break;
    case kMacroMoveCursor: {
        MACRO_ARGS list;
        list.AddPoint(sources.view.crosshair.x, sources.view.crosshair.y);
        w.Call(row.member, list.text);
        break;
    }
    case kMacroSetCurrentLayer:
        w.Set(row.member, FormatString("%d", sources.job.board.currentLayer));
        break;
    case kMacroSetOnlyCurrentLayer:
        // The stored mode is the opposite of the property: allLayersMode true writes False. The
        // D-code, net and custom property switches below are reversed in the same way.
        w.Set(row.member, BoolWord(!sources.job.board.allLayersMode));
        break;
    case kMacroFrame:
        w.Set(row.member, BoxValue(view::TheFrame().rect));
        break;
    case kMacroSetCurrentDCode:
        w.Set(row.member, FormatString("%d", static_cast<int>(state.dcode.number)));
        break;
    case kMacroSetOnlyCurrentDCode:
        w.Set(row.member, BoolWord(!state.anyDCode));
        break;
    case kMacroSetOnlyCurrentNet:
        w.Set(row.member, BoolWord(!state.anyNet));
        break;
    case kMacroRasterResolution:
        w.Set(row.member, FormatString("%.10g", settings.Get(settings::kRasterResolution)));
        break;
    case kMacroGrid:
        w.Set(row.member, BasicStringLiteral(view::GridMacroText()));
        break;
    case kMacroSnapToGrid: {
        MACRO_ARGS list;
        list.AddCoord(SnapTolerance(settings));
        w.Call(row.member, list.text);
        break;
    }
    case kMacroGerberOutputOptions:
        WriteGerberOutputOptions(w, row);
        break;
    case kMacroCurrentDCodeShape:
        WriteDCodeShape(w, row);
        break;
    case kMacroDrcMaxAirGap:
        w.Set(row.member, DisplayLength(settings.Get(settings::kDrcTraceToTrace)));
        break;
    case kMacroDrcRules:
        WriteDrcRules(w);
        break;
    case kMacroDrawnPadsOptions: {
        MACRO_ARGS list;
        // Clears bit 0 of the options and keeps the rest, so 7 is written as 6.
        list.AddInt(settings.Get(settings::kDrawToFlashOptions) & ~1);
        list.AddCoord(settings.Get(settings::kDrawToFlashTolerance));
        w.Call(row.member, list.text);
        break;
    }
    case kMacroWorkspace:
        w.Set(row.member, BoxValue(settings.Get(settings::kWorkspaceBox)));
        break;
    case kMacroImportX:
        WriteImportX(w, row);
        break;
    case kMacroNcExportOptions:
        WriteNcExportOptions(w, row);
        break;
    case kMacroSwellSelected:
        WriteSwellSelected(w, row);
        break;
    case kMacroReferenceStartLayer:
        w.Set(row.member,
              FormatString("%d", static_cast<int>(sources.job.sideState.Get().referenceJobLayer)));
        break;
    case kMacroShowAllIncludesOrigin:
        // The settings bit excludes the origin and the property includes it, hence the negation: a
        // set bit writes False.
        w.Set(row.member, BoolWord(!HasBit(settings.Get(settings::kImportOptions),
                                           settings::kShowAllExcludesOriginBit)));
        break;
    case kMacroCrosshairDragged:
        w.Set(row.member, BoolWord(view::CrosshairFollowsMouseOption()));
        break;
    case kMacroExportMdaOptions:
        WriteMdaOptions(w, row);
        break;
    case kMacroSnapOptions:
        WriteSnapOptions(w, row);
        break;
    case kMacroDrcMaskToMask:
        w.Set(row.member, DisplayLength(settings.Get(settings::kDrcMaskToMask)));
        break;
    case kMacroSetOnlyCurrentCustomProperty:
        w.Set(row.member, BoolWord(!state.anyCustomProperty));
        break;
    case kMacroMarker:
        w.Set(row.member, BasicStringLiteral(view::MarkerMacroText()));
        break;
    case kMacroSelectionCrossing:
        w.Set(row.member, BoolWord(HasBit(settings.Get(settings::kImportOptions),
                                          settings::kSelectionCrossingBit)));
        break;
    case kMacroRoutingChamferRadius:
        w.Set(row.member, FormatString("%d", settings.Get(settings::kRoutingChamferRadius)));
        break;
    default:
        return false;
    }
    return true;
}

// Tries the codes with recorded values first, then those that start from the caller's arguments.
// The default case takes the layer codes 14..21, so a new special code without a case of its own
// would be written as a layer property.
void WriteSpecial(StatementWriter& w, int code, const MacroCodeRow& row) {
    if (WriteRecordedValues(w, code, row)) {
        return;
    }
    switch (code) {
    case kMacroGerberFormat:
        WriteGerberFormat(w, row);
        break;
    case kMacroExport:
        WriteExport(w);
        break;
    case kMacroElementKindVisible:
        WriteKindVisible(w);
        break;
    case kMacroSelectRemove:
    case kMacroSelect:
    case kMacroSelectAdd:
        WriteSelect(w, code);
        break;
    case kMacroInsertElement:
        WriteInsertElement(w);
        break;
    case kMacroDrc:
        WriteDrc(w);
        break;
    case kMacroLayerMoveCopySwap:
        WriteLayerMoveCopySwap(w);
        break;
    default:
        WriteLayerProperty(w, code, row.member);
        break;
    }
}

} // namespace

std::string WriteMacroStatements(MacroStatementCode code, std::span<const MacroArgument> arguments,
                                 std::string_view object, const MacroSources& sources) {
    // The unsigned cast folds both range checks into one: -1 becomes 4294967295 and fails along
    // with codes from kMacroCodeCount up. The table is not read for these.
    if (static_cast<unsigned>(code) >= static_cast<unsigned>(kMacroCodeCount)) {
        return {};
    }
    const MacroCodeRow& row = MacroCodeRowOf(code);
    // Empty rows return before a writer exists, so their arguments are not checked and extra ones
    // do not throw.
    if (row.kind == MacroStatementKind::None) {
        return {};
    }
    StatementWriter writer(arguments, object, sources);
    if (row.kind == MacroStatementKind::Special) {
        WriteSpecial(writer, code, row);
    } else {
        writer.Row(row);
    }
    return writer.Finish();
}

} // namespace kv
