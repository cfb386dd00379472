#include "macro/macro_statement_writer.hpp"

#include "automation/basic_strings.hpp"
#include "automation/option_texts.hpp"
#include "automation/statement_texts.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/macro_args.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "macro/macro_code_table.hpp"
#include "view/navigation/view_state.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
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
        members.remove_prefix(members.find('|') + 1);
    }
    return members.substr(0, members.find('|'));
}

class StatementWriter {
public:
    StatementWriter(std::span<const MacroArgument> arguments, std::string_view object)
        : arguments_(arguments), object_(object) {}

    std::int32_t Int() { return Take<std::int32_t>(); }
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
    double Double() { return Take<double>(); }
    const std::string& Text() { return Take<std::string>(); }
    bool HasMore() const { return next_ < arguments_.size(); }

    void AddArgument(MACRO_ARGS& list, char letter) {
        switch (letter) {
        case 't':
            list.AddText(BasicStringLiteral(Text()));
            break;
        case 'a':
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
            const MacroPoint p = Take<MacroPoint>();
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
            list.AddDouble(Int() / UnitsPerDisplayUnit());
            break;
        case 'm':
            list.AddText(BasicStringLiteral(SelectModeWord(Int())));
            break;
        case 'o':
            list.AddText(BasicStringLiteral(Flag() ? "On" : "Off"));
            break;
        case 'I':
            list.AddText(BasicStringLiteral(ImportTypeName(Int())));
            break;
        case 'D':
            list.AddText(BasicStringLiteral(ToolsDestinationLayerText(Int())));
            break;
        case 'V': {
            const lPOINT move = Board().moveOffset;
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

    void Prefixes(std::uint8_t prefixes) {
        if ((prefixes & kPrefixChosenLayers) != 0) {
            Set("ChosenLayers", BasicStringLiteral(ChosenLayersText()));
        }
        if ((prefixes & kPrefixToolsDestination) != 0) {
            Set("ToolsDestinationLayer", BasicStringLiteral(ToolsDestinationLayerText(Int())));
        }
        if ((prefixes & kPrefixReportFileName) != 0) {
            Set("ReportFileName", BasicStringLiteral(ReportFileName()));
        }
    }

    void Row(const MacroCodeRow& row) {
        Prefixes(row.prefixes);
        std::string_view letters = row.letters;
        if ((row.prefixes & kPrefixToolsDestination) != 0) {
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
            Set(member, Value(letters.front()));
            break;
        case MacroStatementKind::SetList:
            for (std::size_t i = 0; i < letters.size(); ++i) {
                Set(MemberAt(row.member, i), Value(letters[i]));
            }
            break;
        default:
            break;
        }
    }

    // The text once every argument is used.
    std::string Finish() {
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

// Code 42: a flash, a draw or an arc with its points ready; other kinds
// write nothing.
void WriteInsertElement(StatementWriter& w) {
    static constexpr std::array<std::string_view, 3> kMethods{"InsertPad", "InsertTrace",
                                                              "InsertArc"};
    const std::int32_t kind = w.Int();
    if (kind < 0 || kind >= static_cast<std::int32_t>(kMethods.size())) {
        return;
    }
    MACRO_ARGS list;
    list.AddText(kFalse);
    for (std::int32_t i = 0; i <= kind; ++i) {
        w.AddArgument(list, 'p');
    }
    w.Call(kMethods[static_cast<std::size_t>(kind)], list.text);
}

void WriteDrc(StatementWriter& w) {
    static constexpr std::array<std::string_view, 5> kKinds{"Raster", "Vector", "HistogramVector",
                                                            "ClearErrors", "Contour"};
    constexpr std::int32_t kClearErrors = 3;
    const std::int32_t kind = w.Int();
    if (kind < 0 || kind >= static_cast<std::int32_t>(kKinds.size())) {
        throw std::out_of_range("unknown check kind");
    }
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
    w.Call(operation == 0 ? "LayerMove" : operation == 1 ? "LayerCopy" : "LayerSwap", list.text);
}

// Code 116: the silkscreen choice, then the option bits and eleven
// clearances.
void WriteDrcRules(StatementWriter& w) {
    constexpr std::int32_t kRuleBits = 0x23FF;
    constexpr int kClearances = 11;
    w.Set("DRCSilkscreenAgainst", BasicStringLiteral(w.Text()));
    MACRO_ARGS list;
    list.AddInt(w.Int() & kRuleBits);
    for (int i = 0; i < kClearances; ++i) {
        w.AddArgument(list, 'c');
    }
    w.Call("DRCSetupRules", list.text);
}

// The caller says which format; the settings record gives its text.
void WriteGerberFormat(StatementWriter& w, const MacroCodeRow& row) {
    const CAM_SETTINGS& settings = CamSettings();
    const bool exportFormat = w.Flag();
    GERBER_DATA_FORMAT format;
    if (exportFormat) {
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

constexpr std::uint8_t kIsolatedD01Bit = 0x04;

// The caller's five flags, then the reader's choices from the settings record.
void WriteGerberReaderOptions(StatementWriter& w, const MacroCodeRow& row) {
    std::size_t i = 0;
    for (; i < row.letters.size(); ++i) {
        w.Set(MemberAt(row.member, i), BoolWord(w.Flag()));
    }
    const CAM_SETTINGS& settings = CamSettings();
    w.Set(MemberAt(row.member, i++),
          BasicStringLiteral(ZeroLengthDrawText(settings.Get(settings::kZeroLengthDraws))));
    w.Set(MemberAt(row.member, i++),
          BasicStringLiteral(IsolatedD01Text(
              (settings.Get(settings::kGerberInterpretation) & kIsolatedD01Bit) != 0)));
    w.Set(MemberAt(row.member, i),
          BasicStringLiteral(AMRotationText(settings.Get(settings::kGerberMacroOptions),
                                            settings.Get(settings::kMacroRotationCentre))));
}

void WriteHpglOptions(StatementWriter& w, const MacroCodeRow& row) {
    const CAM_SETTINGS& settings = CamSettings();
    w.Set(row.member,
          BasicStringLiteral(HPGLOptionsText(settings.Get(settings::kHpglPenScale),
                                             settings.Get(settings::kHpglImportFlags))));
}

// The caller's four flags, then the knockout margin of the settings record.
void WriteExtendedGerberOptions(StatementWriter& w, const MacroCodeRow& row) {
    std::size_t i = 0;
    for (; i < row.letters.size(); ++i) {
        w.Set(MemberAt(row.member, i), BoolWord(w.Flag()));
    }
    const CAM_SETTINGS& settings = CamSettings();
    const double margin =
        KnockoutMarginValue(settings.Get(settings::kGerberExportOptions),
                            settings.Get(settings::kGerberKnockoutMargin), UnitsPerDisplayUnit());
    w.Set(MemberAt(row.member, i), FormatString("%.10g", margin));
}

void WriteSpecial(StatementWriter& w, int code, const MacroCodeRow& row) {
    switch (code) {
    case kMacroGerberFormat:
        WriteGerberFormat(w, row);
        break;
    case kMacroGerberReaderOptions:
        WriteGerberReaderOptions(w, row);
        break;
    case kMacroHpglOptions:
        WriteHpglOptions(w, row);
        break;
    case kMacroExport:
        WriteExport(w);
        break;
    case kMacroExtendedGerberOptions:
        WriteExtendedGerberOptions(w, row);
        break;
    case kMacroUnits:
        w.Set("Units", BasicStringLiteral(CurrentUnitsName()));
        break;
    case kMacroElementKindVisible:
        WriteKindVisible(w);
        break;
    case kMacroSelectRemove:
    case kMacroSelect:
    case kMacroSelectAdd:
        WriteSelect(w, code);
        break;
    case kMacroZoomLevel:
        w.Set("ZoomLevel", FormatString("%.10g", view::TheView().zoom));
        break;
    case kMacroMoveCursor: {
        MACRO_ARGS list;
        list.AddPoint(view::TheView().crosshair.x, view::TheView().crosshair.y);
        w.Call("MoveCursor", list.text);
        break;
    }
    case kMacroInsertElement:
        WriteInsertElement(w);
        break;
    case kMacroDrc:
        WriteDrc(w);
        break;
    case kMacroLayerMoveCopySwap:
        WriteLayerMoveCopySwap(w);
        break;
    case kMacroDrcRules:
        WriteDrcRules(w);
        break;
    default:
        WriteLayerProperty(w, code, row.member);
        break;
    }
}

} // namespace

std::string WriteMacroStatements(MacroStatementCode code, std::span<const MacroArgument> arguments,
                                 std::string_view object) {
    if (static_cast<unsigned>(code) >= static_cast<unsigned>(kMacroCodeCount)) {
        return {};
    }
    const MacroCodeRow& row = MacroCodeRowOf(code);
    if (row.kind == MacroStatementKind::None) {
        return {};
    }
    StatementWriter writer(arguments, object);
    if (row.kind == MacroStatementKind::Special) {
        WriteSpecial(writer, code, row);
    } else {
        writer.Row(row);
    }
    return writer.Finish();
}

} // namespace kv
