#pragma once

#include <QListWidget>
#include <array>
#include <cstdint>

namespace kv::script {

// The list of the 15 layer colours of the layer colour dialog. It holds the
// dialog's working palette: entry 0 the background, item i showing entry
// i + 1, each 0x00BBGGRR. (Not the colour combo of the same name in the
// shell's controls: that one shows a fixed table.)
class C15Colors : public QListWidget {
public:
    explicit C15Colors(QWidget* parent = nullptr);

    // The working palette taken from the current one and 15 items made, each
    // as high as a fifteenth of the client area or a character, whichever is
    // more; the item of the layer's colour selected, none for layer 0 or a
    // colour outside 1..15. Unapplied edits are dropped.
    void Fill(int layer);
    int ItemHeight() const { return itemHeight_; }
    const std::array<std::uint32_t, 16>& Palette() const { return palette_; }
    void SetPaletteEntry(int entry, std::uint32_t colour);
    // The selected item, -1 when none is.
    int SelectedItem() const;

private:
    int itemHeight_ = 0;
    std::array<std::uint32_t, 16> palette_{};
};

} // namespace kv::script
