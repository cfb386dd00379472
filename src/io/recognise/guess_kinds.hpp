#pragma once

namespace kv {

// What a file is, as the file-type guess reports it. The numbers are those
// the opening code switches on; kinds the guess does not recognise by
// content are named for that code's sake.
enum GuessKind : int {
    kGuessApertureList = 0,
    kGuessEnvironmentFile = 1,
    kGuessHpgl = 2,
    // Gerber with % parameter blocks.
    kGuessRs274x = 3,
    kGuessExcellon = 4,
    kGuessWessel = 5,
    kGuessSiebMeyer = 6,
    kGuessNcWithToolList = 7,
    // Gerber blocks without any parameter block: the format comes from the
    // import options or from the digits.
    kGuessRs274d = 8,
    // Gerber whose format is in an MDA Autoplot header of G04 comments.
    kGuessMda = 9,
    kGuessZipArchive = 10,
    kGuessRarArchive = 11,
    kGuessGzipArchive = 12,
    kGuessSevenZipArchive = 13,
    kGuessDxf = 14,
    kGuessJobFile = 15,
    kGuessIpcD356 = 17,
    kGuessDpf = 18,
    kGuessBitmap = 19,
    // The program's own DRC errors file.
    kGuessErrorFile = 20,
    // A DFM report, which the program does not import.
    kGuessDfmFile = 21,
    kGuessGdsText = 22,
    kGuessIpc2581 = 23,
    // Netlists that the netlist converter turns into one the netlist reader
    // reads: EDIF, KiCad's S-expression netlist, the PADS netlist and the
    // Telesis ($PACKAGES / $NETS) netlist.
    kGuessEdifNetlist = 24,
    kGuessKicadNetlist = 25,
    kGuessPadsNetlist = 26,
    kGuessTelesisNetlist = 27,
    // An IPC netlist that the netlist importer reads as it stands, like
    // IPC-D-356; the guess does not report it.
    kGuessIpcNetlist = 32,
    // An ODB++ job in one file: a tar archive holding its matrix.
    kGuessOdb = 36,
    // Binary GDSII stream data: recognised, but no reader takes it.
    kGuessGdsBinary = 45,
    kGuessGerberJob = 47,
};

} // namespace kv
