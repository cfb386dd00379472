/*
 * Copies and pastes elements by way of job files. Copying saves the selection to a temporary job
 * file, reads it back and puts its bytes on the clipboard together with a reference point. Pasting
 * does the reverse: it splits the block, works out the move from the reference to the target
 * point, writes the image to a temporary file and imports it with that move. Both need the
 * clipboard format to be registered in the program's objects, and both give up at the first step
 * that fails.
 */
#include "app/shell/element_clipboard.hpp"

#include "app/document/job_change.hpp"
#include "app/shell/clipboard_block.hpp"
#include "app/shell/program_objects.hpp"
#include "board/edit/work_banks.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_file.hpp"
#include "platform/platform.hpp"

#include <cstdio>
#include <limits>
#include <optional>

namespace kv {

namespace {

constexpr int kClipboardJobVersion = 14;
// Net ids and step-and-repeat blocks kept; the shown selected elements only.
constexpr std::uint8_t kClipboardJobOptions =
    kJobWriteNetIds | kJobKeepStepRepeat | kJobSelectedBankOnly | kJobShownGroupsOnly;
// Stops the build if a changed flag value would alter the mask that the job file writer receives.
static_assert(kClipboardJobOptions == 27);

// False as well while the program's objects do not exist, so the public functions can be called
// then without touching the clipboard.
bool FormatRegistered() {
    const ProgramObjects* program = Program();
    return program != nullptr && program->application.elementClipboardRegistered;
}

std::span<const std::uint8_t> BytesOf(std::string_view bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

bool PutSelectionOnClipboard(Job& job, lPOINT reference) {
    std::string path = MakeTempFileName();
    if (path.empty()) {
        return false;
    }
    // Set up before the file is written, so it also covers the early returns after a failed save
    // or read.
    const TEMPORARY_REMOVAL removal(path);
    // Accepts layers 1 to 255; layer 0 is left out.
    const SET_OF_SMALL_INTS layers([](int layer) { return layer >= 1 && layer <= 255; }, 0);
    if (!SaveJobFile(job, path, kClipboardJobVersion, kClipboardJobOptions, layers,
                     JobSaveMode::kFullJob)) {
        return false;
    }
    const std::optional<FILE_BYTES> image = ReadRegularFileBytes(path);
    if (!image) {
        return false;
    }
    // The text must end in the unit name, because ParseClipboardReference looks for the unit after
    // the last blank when pasting.
    const std::optional<std::vector<std::uint8_t>> block = EncodeClipboardBlock(
        FormatPointInUnits(reference.x, reference.y, " ", true), BytesOf(image->View()));
    return block && platform::Clipboard().SetData(kElementClipboardFormat, *block);
}

bool WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wbe");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write. Its own result
    // counts too, since buffered bytes may fail only at that point.
    return std::fclose(file) == 0 && written;
}

// The move that takes the reference onto the point; none when it does not
// fit a coordinate.
std::optional<lPOINT> PasteOffset(lPOINT at, lPOINT reference) {
    // Two 32-bit coordinates can differ by more than 32 bits hold, so the subtraction is done in
    // 64. Pasting at (100, 50) with the reference (30, 80) gives the move (70, -30).
    const std::int64_t dx = std::int64_t{at.x} - reference.x;
    const std::int64_t dy = std::int64_t{at.y} - reference.y;
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    if (dx < low || dx > high || dy < low || dy > high) {
        return std::nullopt;
    }
    return lPOINT{static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)};
}

// Returns -1 when the image could not be imported and otherwise the number of elements pasted,
// which may be 0. The old selection is dropped only after the import has succeeded, so a failure
// leaves it alone.
int ImportImage(Job& job, std::span<const std::uint8_t> image, lPOINT offset) {
    std::string path = MakeTempFileName();
    if (path.empty()) {
        return -1;
    }
    const TEMPORARY_REMOVAL removal(path);
    if (!WriteBytes(path, image)) {
        return -1;
    }
    if (!ImportJobFile(job, path, 1, offset.x, offset.y, false, true, false)) {
        return -1;
    }
    int count = 0;
    {
        const EditStepScope step;
        // The pasted elements become the selection, whichever bank the
        // image kept them in.
        DeselectAll();
        count = CommitNewElementsTo(true, true, true);
        // With nothing added, the job is not announced as changed and the view is not redrawn.
        if (count != 0) {
            JobDataChanged();
            RedrawViewIfChanged();
        }
    }
    // Closing the step clears the status bar.
    ShowCountMessage(count, "element", "pasted", false);
    return count;
}

} // namespace

// Tells only that the format is present; a malformed block is found out when pasting.
bool IsElementClipboardDataAvailable() {
    return FormatRegistered() && platform::Clipboard().HasFormat(kElementClipboardFormat);
}

bool CopyElementsToClipboard(Job& job, lPOINT reference) {
    const bool copied = FormatRegistered() && PutSelectionOnClipboard(job, reference);
    if (!copied) {
        // One message covers each cause, from a missing registration to a refused clipboard.
        // Pasting shows no message here and reports failure by -1 alone.
        ErrorBoxText("Can't copy to clipboard");
    }
    return copied;
}

int PasteElementsFromClipboard(Job& job, lPOINT at) {
    if (!FormatRegistered()) {
        return -1;
    }
    const std::optional<std::vector<std::uint8_t>> block =
        platform::Clipboard().Data(kElementClipboardFormat);
    // Each step runs only if the one before gave a value, so one missing result carries through to
    // -1. The parts point into block, which therefore has to live until ImportImage is done.
    const std::optional<CLIPBOARD_BLOCK_PARTS> parts =
        block ? SplitClipboardBlock(*block) : std::nullopt;
    const std::optional<lPOINT> reference =
        parts ? ParseClipboardReference(parts->referenceText) : std::nullopt;
    const std::optional<lPOINT> offset = reference ? PasteOffset(at, *reference) : std::nullopt;
    return offset ? ImportImage(job, parts->jobImage, *offset) : -1;
}

bool EmptyOwnClipboard() {
    // Clears the clipboard only while it holds this element format, so text or pictures from other
    // programs stay.
    return IsElementClipboardDataAvailable() && platform::Clipboard().Clear();
}

} // namespace kv
