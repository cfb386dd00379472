#pragma once

#include "io/recognise/guess_kinds.hpp"
#include "io/recognise/stated_format.hpp"

#include <optional>
#include <string_view>

namespace kv {

// The extensions Gerber files commonly carry, as a file dialog's list. The
// guess goes by content; this is what dialogs offer to pick Gerber files by.
inline constexpr std::string_view kGerberFileExtensions =
    "gbr;gbx;ger;grb;gdo;art;pho;gtl;gbl;gto;gbo;gts;gbs;gtp;gbp;gko;gm1;gml;g1;g2;g3;g4;gp1;gp2";

// RS-274X, RS-274D, MDA or the Gerber form of a Gerber job file, from the
// blocks of the file's head; nothing for a text that is not Gerber.
std::optional<GuessKind> GerberKindOf(std::string_view text);

// The format statements of a Gerber file: FS and MO, else G70/G71 and
// G90/G91; in an MDA file its header's MODE, UNIT, ZERO and FORM.
STATED_FORMAT ReadGerberFormat(std::string_view text, GuessKind kind);

} // namespace kv
