#pragma once

#include "board/dcodes/aperture_shape.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class CUSTOM_SHAPE_BUILDER;
class QXT_EXCEPTION;
struct IMPORT_FORMAT;

// One AM of the file: its name and its statements, each without its "*".
struct MACRO_DEFINITION {
    std::string name;
    std::vector<std::string> statements;
};

// Macros calling macros (primitive 122) go no deeper than this.
inline constexpr int kMacroCallDepthLimit = 8;

// What an aperture definition did: defined the current D-code, left it as it
// was (a warning answered yes), or ended the file (reported already).
enum class ApertureOutcome { kDefined, kIgnored, kAborted };

// What the Gerber reader keeps for its apertures during one read. The reader
// sets the D-code number, the layer type and the X2 flag before it hands over
// the text of an AD or AM parameter.
class APERTURE_READER {
public:
    explicit APERTURE_READER(const IMPORT_FORMAT& format) : format_(format) {}

    // The text of an AD after its D-code number: "C,0.5X0.25", "RECT1,2X3".
    ApertureOutcome DefineAperture(std::string_view text);
    // A standard template: the letter and the modifiers after its ",".
    ApertureOutcome DefineStandardAperture(char letter, std::string_view modifiers);
    // The text of an AM after "AM": the name, then its statements.
    void StoreMacro(std::string_view name, std::span<const std::string_view> statements);
    // The block text of an AM after "AM": "NAME*statement*statement*". Text
    // after the last "*" asks warning 42; false when answered no (the file
    // ends).
    bool StoreMacroText(std::string_view block);
    const MACRO_DEFINITION* FindMacro(std::string_view name) const;
    // The statements become a custom shape (or the one standard shape they
    // make) for the current D-code.
    ApertureOutcome RunApertureDefinition(std::span<const std::string> statements);
    // The primitives of an MDA aperture statement (the text after "A10:"),
    // integers in units of unit database units; the shape is named
    // shapeName. Error 24 names inputName.
    ApertureOutcome DefineFromComment(std::string_view text, double unit,
                                      std::string_view shapeName);
    // Through the import's transcoding (into capture when set); a refusal
    // ends the file.
    ApertureOutcome DefineCurrentAperture(const DC_SHAPE& shape);
    // Frees the macros at the end of the file.
    void ClearMacros() { macros_.clear(); }

    std::int32_t dcode = 0;
    std::int32_t layerType = 0;
    bool x2 = false;
    // Shape files set it false: their apertures are not transcoded.
    bool fromFile = true;
    // Shape files take the shape here instead of defining the D-code.
    DC_SHAPE* capture = nullptr;
    // Set by every definition: the file defines its apertures.
    bool definesApertures = false;
    // The source read, for messages: "<Embedded>" and the macro while it runs.
    std::string inputName;
    // The macro arguments, then the variables a macro assigns.
    std::vector<double> modifiers;

private:
    struct PRIMITIVE_STATE;

    bool ReadModifiers(std::string_view text, char separator);
    // An evaluator failure: its text in the definition's error box, then the
    // import stops.
    void ExpressionError(const QXT_EXCEPTION& e) const;
    std::int32_t Length(double value) const;
    lPOINT Position(double x, double y) const;
    ApertureOutcome DefineRound(std::span<const double> m);
    ApertureOutcome DefineRectOrObround(char letter, std::span<const double> m);
    ApertureOutcome DefineRegularPolygon(std::span<const double> m);
    ApertureOutcome DefineUndefinedMacro(std::string_view name);
    ApertureOutcome DefineWithHole(const DC_SHAPE& outline, std::span<const double> hole);
    bool RunStatements(std::span<const std::string> statements, PRIMITIVE_STATE& state);
    bool ParseMacroPrimitive(std::string_view statement, PRIMITIVE_STATE& state);
    bool AddPrimitive(int code, std::span<const double> v, PRIMITIVE_STATE& state);
    // Warning 55 for a primitive left out; false when answered no.
    bool GoOnWithout(const char* reason, PRIMITIVE_STATE& state);
    bool AddMoire(std::span<const double> v, PRIMITIVE_STATE& state);
    bool AddThermal(std::span<const double> v, PRIMITIVE_STATE& state);
    bool AddArc(std::span<const double> v, PRIMITIVE_STATE& state);
    // What the primitives of a shape under construction came to.
    struct SHAPE_PROGRESS {
        std::uint32_t primitives = 0;
        bool firstClear = false;
        // The one standard shape a lone primitive may give; kind 19 while none.
        DC_SHAPE standard = MakeShape(kShapeUndefined, 0, 0);
    };
    ApertureOutcome FinishImportedCustomShape(CUSTOM_SHAPE_BUILDER& builder,
                                              const SHAPE_PROGRESS& progress);
    ApertureOutcome ShapeError(std::string_view statement) const;

    const IMPORT_FORMAT& format_;
    // The AD being read, for messages.
    std::string adText_;
    // Newest last; looked up from the back.
    std::vector<MACRO_DEFINITION> macros_;
};

} // namespace kv
