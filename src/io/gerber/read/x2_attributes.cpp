/*
 * Applies the X2 attributes of a Gerber file to the import in progress. File attributes set the
 * type, colour and polarity of the import layer, or pass the whole file to the component reader.
 * Object attributes set the current component, pin and net names, which stay in force until
 * another attribute replaces them or a deletion clears them. The flag componentFromPin_ links the
 * two, telling a deletion whether the component name came with a pin.
 */
#include "board/tables/layer_descriptors.hpp"
#include "camcommon/import/x2_components.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/utf8_text.hpp"
#include "io/gerber/read/file_function.hpp"
#include "io/gerber/read/gerber_reader.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_file_record.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_sink.hpp"

namespace kv {

namespace {

constexpr std::string_view kFileFunction = "FileFunction";
constexpr std::string_view kFilePolarity = "FilePolarity";

struct ATTRIBUTE {
    std::string_view name;
    std::string_view value;
    bool hasValue = false;
};

// "Name,value": the name, and the value after the first comma.
ATTRIBUTE SplitAttribute(std::string_view text) {
    // Later commas stay in the value, so that it can be split again: "P,U1,3" gives "P" and
    // "U1,3".
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return {text, {}, false};
    }
    return {text.substr(0, comma), text.substr(comma + 1), true};
}

} // namespace

void GERBER_READER::ReadFileAttribute(std::string_view text) {
    // Any file attribute marks the file as X2, even one whose name is not handled below.
    format_.x2 = 1;
    format_.negativeLayerStart = 0;
    const ATTRIBUTE attribute = SplitAttribute(text);
    const int layer = ImportContext().importLayer;
    if (attribute.name == kFileFunction) {
        const FILE_FUNCTION_INFO info = MapFileFunction(attribute.value);
        if (info.type != kNoFileFunctionType) {
            SetLayerType(layer, info.type);
            SetLayerColorByType(WritableLayerDesc(layer));
        }
        if (IsComponentFileFunction(info.type)) {
            ReadComponentLayer(layer);
        }
    } else if (attribute.name == kFilePolarity && attribute.hasValue &&
               attribute.value.find(',') == std::string_view::npos) {
        // A single value other than exactly "Negative" sets the polarity to not negative; a value
        // with a further comma is ignored above.
        SetFilePolarity(attribute.value == "Negative");
    }
}

// A component file holds no artwork: its objects go to the component reader,
// over the bytes already read, and the file ends here.
void GERBER_READER::ReadComponentLayer(int layer) {
    const std::string message = QXT::ReadGerberX2Components(
        bytes_ ? bytes_->View() : std::string_view(), file_.fileName, layer, QXT::JobPackages());
    if (!message.empty()) {
        ErrorBoxText(message);
        AbortFile();
    }
    endOfFile_ = true;
}

void GERBER_READER::ReadObjectAttribute(std::string_view text) {
    const ATTRIBUTE attribute = SplitAttribute(text);
    if (!attribute.hasValue) {
        return;
    }
    if (attribute.name == "C") {
        SetImportComponentName(X2FieldText(attribute.value));
        // The component now stands on its own, so a later deletion of "P" leaves it in place.
        componentFromPin_ = false;
    } else if (attribute.name == "N") {
        SetImportNetName(X2FieldText(attribute.value));
    } else if (attribute.name == "P") {
        // "P,U1,3,CLK" is split twice more: component "U1", pin "3", and the text after the pin's
        // comma is dropped. With a single value, just the pin changes and the component stays as
        // it was.
        const ATTRIBUTE pin = SplitAttribute(attribute.value);
        if (pin.hasValue) {
            SetImportComponentName(X2FieldText(pin.name));
            componentFromPin_ = true;
            SetImportComponentPin(X2FieldText(SplitAttribute(pin.value).name));
        } else {
            SetImportComponentPin(X2FieldText(attribute.value));
        }
    }
}

void GERBER_READER::DeleteAttribute(std::string_view text) {
    const std::string_view name = SplitAttribute(text).name;
    // An empty name deletes component, net and pin together. Deleting "P" takes the component
    // along if the pin attribute brought it.
    if (name.empty() || name == "C" || (name == "P" && componentFromPin_)) {
        SetImportComponentName({});
        componentFromPin_ = false;
    }
    if (name.empty() || name == "N") {
        ClearImportNet();
    }
    if (name.empty() || name == "P") {
        SetImportComponentPin({});
    }
}

} // namespace kv
