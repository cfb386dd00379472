/*
 * Runs gerbv as a child process to turn Gerber files into PNG pictures, then reads those as grids
 * of lit and dark pixels and compares them with some tolerance. Starting and waiting are separate
 * steps, so several runs can overlap, and a started run has to be handed to Finished to be
 * collected. A failed start, a failed run or an unreadable picture ends as an empty PICTURE. The
 * comparison works one way only, so callers swap the arguments to check the other direction.
 */
#include "gerbv_drawing.hpp"

#include "foundation/text/format.hpp"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this. It hands the child our own environment.
extern char** environ;

namespace kv {

namespace {

// A started run of the program (words[0]) with its output thrown away, 0
// when it could not start.
pid_t Spawn(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        // The pointers lead into the by-value copy of the words, which lives until the program has
        // been started.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawn does not search PATH, so the first word must already be a path to the program,
    // such as ProgramOnPath returns.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : 0;
}

// A started gerbv run, 0 when it could not start.
pid_t StartGerbv(const std::string& gerbv, const WINDOW& w, int dpi, const std::string& file,
                 const std::string& picture) {
    // Border 0 keeps the picture to the window asked for, and white on black puts drawn and empty
    // pixels on either side of the grey limit in PictureOfImage.
    return Spawn({gerbv, "-x", "png", "-D", std::to_string(dpi), "-B", "0", "-b", "#000000", "-f",
                  "#FFFFFFFF", "-O", FormatString("%.4fx%.4f", w.x, w.y), "-W",
                  FormatString("%.4fx%.4f", w.width, w.height), "-o", picture, file});
}

bool Finished(pid_t child) {
    int status = 0;
    // A child of 0 must be turned away first, because waitpid(0) would wait for any child of our
    // process group. A run ended by a signal counts as failed.
    return child != 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Lit features of at most this many pixels may be missing from the other
// picture.
constexpr std::size_t kLargestSpeck = 4;

// Each pixel lit, or with a lit pixel within one pixel.
std::vector<std::uint8_t> Near(const PICTURE& picture) {
    const auto w = static_cast<std::size_t>(picture.width);
    const std::vector<std::uint8_t>& lit = picture.lit;
    std::vector<std::uint8_t> across(lit.size());
    for (std::size_t i = 0; i < lit.size(); ++i) {
        const std::size_t x = i % w;
        // Spreads sideways first; the second loop spreads that result up and down, which also
        // covers the corners. The checks on x stop a row's last pixel from touching the first
        // pixel of the next row, its neighbour in memory.
        across[i] = lit[i] | (x > 0 ? lit[i - 1] : 0) | (x + 1 < w ? lit[i + 1] : 0);
    }
    std::vector<std::uint8_t> near(lit.size());
    for (std::size_t i = 0; i < lit.size(); ++i) {
        near[i] =
            across[i] | (i >= w ? across[i - w] : 0) | (i + w < lit.size() ? across[i + w] : 0);
    }
    return near;
}

// True when the lit pixel at index belongs to a feature of at most largest
// pixels (lit pixels joined at sides or corners).
bool InSpeck(const PICTURE& picture, std::size_t index, std::size_t largest = kLargestSpeck) {
    // The list is both the queue of pixels to visit and the record of those seen. The search stops
    // once the feature is too large, so the list stays short: with a limit of 4 it can reach at
    // most 12.
    std::vector<std::size_t> found = {index};
    for (std::size_t next = 0; next < found.size() && found.size() <= largest; ++next) {
        const int x = static_cast<int>(found[next] % static_cast<std::size_t>(picture.width));
        const int y = static_cast<int>(found[next] / static_cast<std::size_t>(picture.width));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= picture.width || ny >= picture.height) {
                    continue;
                }
                const std::size_t i =
                    static_cast<std::size_t>(ny) * static_cast<std::size_t>(picture.width) +
                    static_cast<std::size_t>(nx);
                if (picture.lit[i] != 0 &&
                    std::find(found.begin(), found.end(), i) == found.end()) {
                    found.push_back(i);
                }
            }
        }
    }
    return found.size() <= largest;
}

} // namespace

PICTURE LoadPicture(const std::string& path) {
    return PictureOfImage(QImage(QString::fromStdString(path)));
}

PICTURE PictureOfImage(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
    PICTURE picture;
    // An image that could not be read stays null through the conversion, and gives an empty
    // picture here.
    if (image.isNull()) {
        return picture;
    }
    picture.width = image.width();
    picture.height = image.height();
    picture.lit.resize(static_cast<std::size_t>(picture.width) *
                       static_cast<std::size_t>(picture.height));
    auto lit = picture.lit.begin();
    for (int y = 0; y < picture.height; ++y) {
        // QImage may pad its rows, so they are copied one at a time into a grid without gaps.
        const uchar* row = image.constScanLine(y);
        lit = std::transform(row, row + picture.width, lit,
                             [](uchar grey) { return grey > 127 ? 1 : 0; });
    }
    return picture;
}

std::string ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin";
    // For "/a:/b" the parts start at 0 and 3, and the next start, 6, is past the length of 5 and
    // ends the loop.
    for (std::size_t at = 0; at <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', at), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(at, end - at)) / name;
        // An empty entry in PATH leaves a candidate without a folder, which is passed over.
        if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        at = end + 1;
    }
    return {};
}

std::string GerbvPath() {
    return ProgramOnPath("gerbv");
}

bool RunProgram(const std::vector<std::string>& words) {
    return Finished(Spawn(words));
}

std::vector<PICTURE> DrawWithGerbv(const std::string& gerbv, const WINDOW& window, int dpi,
                                   const std::vector<std::string>& files,
                                   const std::string& folder) {
    std::vector<std::string> pictures;
    std::vector<pid_t> runs;
    // The runs are all started before the first is waited for, so they work at the same time.
    // Numbered names keep files of the same name in different folders from overwriting each
    // other's pictures.
    for (const std::string& file : files) {
        pictures.push_back(folder + "/" + std::to_string(pictures.size()) + ".png");
        runs.push_back(StartGerbv(gerbv, window, dpi, file, pictures.back()));
    }
    std::vector<PICTURE> drawn;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Waiting in starting order keeps the result at the index of its file, even where a run
        // failed.
        drawn.push_back(Finished(runs[i]) ? LoadPicture(pictures[i]) : PICTURE{});
    }
    return drawn;
}

PICTURE Inverted(PICTURE picture) {
    for (std::uint8_t& pixel : picture.lit) {
        // Relies on pixels being exactly 0 or 1, as does the count in LitPixels.
        pixel ^= 1;
    }
    return picture;
}

int LitPixels(const PICTURE& picture) {
    return static_cast<int>(std::count(picture.lit.begin(), picture.lit.end(), 1));
}

// True when the lit pixel at index has no lit pixel beside it on the left
// and the right, or none above and below it.
bool InThinLine(const PICTURE& picture, std::size_t index) {
    const auto w = static_cast<std::size_t>(picture.width);
    const std::vector<std::uint8_t>& lit = picture.lit;
    const std::size_t x = index % w;
    const bool left = x > 0 && lit[index - 1] != 0;
    const bool right = x + 1 < w && lit[index + 1] != 0;
    const bool above = index >= w && lit[index - w] != 0;
    const bool below = index + w < lit.size() && lit[index + w] != 0;
    // In a 2 by 2 block each pixel has a neighbour both sideways and up or down, so none is thin.
    // In a row one pixel high nothing lies above or below, so its pixels are.
    return !(left || right) || !(above || below);
}

int UnmatchedPixels(const PICTURE& a, const PICTURE& b) {
    if (a.width != b.width || a.height != b.height) {
        return LitPixels(a);
    }
    const std::vector<std::uint8_t> near = Near(b);
    PICTURE unmatched{a.width, a.height, std::vector<std::uint8_t>(a.lit.size())};
    for (std::size_t i = 0; i < a.lit.size(); ++i) {
        // The search for specks is the costliest test, so it comes last and runs only for pixels
        // the others have not settled.
        unmatched.lit[i] =
            a.lit[i] != 0 && near[i] == 0 && !InThinLine(a, i) && !InSpeck(a, i) ? 1 : 0;
    }
    int counted = 0;
    for (std::size_t i = 0; i < a.lit.size(); ++i) {
        // Needs the finished map of unmatched pixels, hence the second loop. A limit of 1 drops
        // pixels standing alone: two that touch count as 2, a single one as 0.
        if (unmatched.lit[i] != 0 && !InSpeck(unmatched, i, 1)) {
            ++counted;
        }
    }
    return counted;
}

} // namespace kv
