/*
 * Puts a forwarding object in front of the board's installed view services. Its overrides pass
 * each question on to the service found at installation, and a data change first marks the view as
 * out of date.
 */
#include "view/ui/view_ui_services.hpp"

#include "view/navigation/view_services.hpp"
#include "view/navigation/view_state.hpp"

namespace kv::view {

namespace {

// Does not own the next service, and needs SetNext before any forwarded call. What is not
// overridden here stays with ViewBoardServices.
class ChainedBoardServices final : public ViewBoardServices {
public:
    void SetNext(BoardViewServices* next) { next_ = next; }

    std::uint8_t DisplayFlags() override { return next_->DisplayFlags(); }
    bool PassesDCodeFilter(const REGION& region) override {
        return next_->PassesDCodeFilter(region);
    }
    int CurrentBoardLayer() override { return next_->CurrentBoardLayer(); }
    bool OverlapsAboveLevel(std::int32_t level, const LAYER_ENTRY& entry,
                            const lPOLYGROUP* polygons) override {
        return next_->OverlapsAboveLevel(level, entry, polygons);
    }
    std::string LayerElementCountsText(int layer) override {
        return next_->LayerElementCountsText(layer);
    }
    void DrawPendingElements() override { next_->DrawPendingElements(); }
    void JobDataChanged() override {
        // Set before forwarding, so the next service already finds the view marked.
        TheView().viewChanged = true;
        next_->JobDataChanged();
    }
    void ClearPickedElement() override { next_->ClearPickedElement(); }
    void CommitPendingSelection(bool select) override { next_->CommitPendingSelection(select); }
    lRECT FrameRect() override { return next_->FrameRect(); }

private:
    BoardViewServices* next_ = nullptr;
};

} // namespace

void InstallViewUiServices() {
    // Static, because its address stays registered after this function returns.
    static ChainedBoardServices chained;
    BoardViewServices& current = BoardViewService();
    // On a second call the installed service is this object itself; linking it to itself would
    // make each call recurse without end.
    if (&current != &chained) {
        chained.SetNext(&current);
    }
    InstallViewServices();
    // Installed last, so it is the one in force whatever InstallViewServices sets.
    SetBoardViewServices(&chained);
}

} // namespace kv::view
