#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kv {

namespace QXT {
class IErrorMessages;
}

// What the DPF translation is given and gives back: the absolute path of the
// DPF file and the folder the import made for the output; the output path
// lies inside that folder once the translation succeeded.
struct DPF_TO_EXTENDED_GERBER_INFO {
    std::string input;
    std::string folder;
    std::string output;
};

// A DPF text the translation refuses: its line (from 1) and why.
class DPF_TRANSLATION_ERROR : public std::runtime_error {
public:
    DPF_TRANSLATION_ERROR(std::uint32_t atLine, const std::string& why);
    std::uint32_t line;
    std::string reason;
};

// The DPF text as RS-274X, with the aperture, block, text and net records the
// import reads from its G04 comments ("G04 :---QXT:...*", "G04 Netname=...*").
// Throws DPF_TRANSLATION_ERROR.
std::string TranslateDpfText(std::string_view dpf);

// Reads the input, writes "translated.gbr" into the folder and names it in
// output. False after "DPF line %u: %s" (or the file error) was reported
// through messages.
bool DPFToExtendedGerber(DPF_TO_EXTENDED_GERBER_INFO& info, QXT::IErrorMessages* messages);

} // namespace kv
