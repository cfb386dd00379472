#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace kv {

struct LAYER_ENTRY;
struct REGION;
struct TEXT_BLOCK_NODE;

// The extended records of a translated DPF file, read from its G04
// comments while the Gerber reader reads it: net names, complex apertures
// from the region polygons read before them, step-and-repeat blocks copied
// where their F records place them, texts and text blocks. One object per
// import; what it holds never reaches the next one.
class EXTENDED_GERBER_RECORDS {
public:
    EXTENDED_GERBER_RECORDS() = default;
    // Finishes what is still open.
    ~EXTENDED_GERBER_RECORDS();
    EXTENDED_GERBER_RECORDS(const EXTENDED_GERBER_RECORDS&) = delete;
    EXTENDED_GERBER_RECORDS& operator=(const EXTENDED_GERBER_RECORDS&) = delete;

    // The comment callback: the text of one G04 comment. A record refused
    // reports error 15 with its text and ends the reading of the file.
    void HandleExtendedGerberRecord(std::string_view comment);
    // Closes a pending text block as its end record does and discards every
    // block still open with its contents; the block target is none again.
    void FinishExtendedGerberRecords();

    // Open blocks, for tests.
    std::size_t OpenBlocks() const { return blocks_.size(); }

private:
    void ApertureRecord(std::string_view record);
    void BlockRecord(std::string_view record);
    void PlaceBlockCopy(std::string_view record);
    void EndBlock(std::string_view record);
    void TextRecord(std::string_view record);
    void OpenTextBlock(std::string_view record);
    void SetTextBlockText(std::string_view record);
    void EndTextBlockRecord();
    void CloseTextBlock();
    [[noreturn]] static void RejectRecord(std::string_view text);
    // The top block, or none.
    void UpdateBlockTarget();

    std::vector<std::unique_ptr<LAYER_ENTRY>> blocks_;
    REGION* textBlock_ = nullptr;
};

} // namespace kv
