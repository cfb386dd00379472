#pragma once

// gerbv, an outside open-source Gerber reader, drawing Gerber files into
// pictures that the picture tests compare. QImage reads gerbv's pictures.
#include <cstdint>
#include <string>
#include <vector>

class QImage;

namespace kv {

// The program's path on PATH, empty when it is not installed.
std::string ProgramOnPath(const std::string& name);
// gerbv's path on PATH, empty when it is not installed.
std::string GerbvPath();
// Runs the program (words[0]) with the arguments, its output thrown away;
// true when it ran and exited with 0.
bool RunProgram(const std::vector<std::string>& words);

// The window drawn, in inches.
struct WINDOW {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The pixels gerbv drew in the foreground colour: 1 lit, 0 not.
struct PICTURE {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> lit;

    bool Empty() const { return lit.empty(); }
};

// Each file drawn alone over the window at dpi into a picture of its own in
// the folder, the gerbv runs side by side; an empty picture where gerbv
// failed.
std::vector<PICTURE> DrawWithGerbv(const std::string& gerbv, const WINDOW& window, int dpi,
                                   const std::vector<std::string>& files,
                                   const std::string& folder);

// A picture file's pixels brighter than mid-grey lit; empty when it cannot be
// read.
PICTURE LoadPicture(const std::string& path);
// The image's pixels brighter than mid-grey lit.
PICTURE PictureOfImage(const QImage& image);
// The picture with lit and dark pixels swapped.
PICTURE Inverted(PICTURE picture);
int LitPixels(const PICTURE& picture);
// The lit pixels of a that have no lit pixel of b within one pixel (all of
// them when the sizes differ). gerbv does not smooth edges, so a feature
// about a pixel wide lights a pixel or none by where it falls and by how it
// is written: the pixels of a line one pixel wide, of a feature of a of at
// most four pixels, and a pixel that no other unmatched pixel touches do not
// count.
int UnmatchedPixels(const PICTURE& a, const PICTURE& b);

} // namespace kv
