#pragma once

#include "board/outlines/outline_marks.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv {

struct OUTLINE_LEVELS;
class STROKED_CONTOURS;

// Bits of the kind mask of the per-kind passes: 0x01 flash, 0x02 straight,
// 0x04 arc, 0x08 polygon, 0x10 path; 63 every kind.
inline constexpr std::uint32_t kAllOutlineKinds = 63;

// How far a negative layer's frame exceeds its polygons when no drawn border
// encloses them.
inline constexpr std::int32_t kNegativeLayerMargin = 1000;

struct OUTLINE_SET_OPTIONS {
    // Keep only what lies inside the frame (the job's frame box).
    bool clipToFrame = false;
    lRECT frame = kEmptyRect;
    bool onlyVisible = false;
    // 0 leaves a negative layer's polygons as they are.
    std::int32_t negativeMargin = kNegativeLayerMargin;
    bool includeText = true;
};

// The area the layer entry really covers, in the set (cleared first; its
// user tag is left as it is): sub-layers in drawing order, scratch cut, a
// negative layer made positive, clipped to the frame when asked. False, the
// set empty, when the walk was stopped. Throws "Frame has 0 dimensions" when
// clipping to a frame without area.
bool GenerateElementOutlines(GRP_QT& set, const LAYER_ENTRY& entry,
                             const OUTLINE_SET_OPTIONS& options);

// What ReadElementOutlines found: a layer the options hide, a walk that was
// stopped, or levels to merge.
enum class OUTLINE_READ { Hidden, Stopped, Read };

// The first half of GenerateElementOutlines, on the UI thread: the entry's
// elements read into the levels, which FinishOutlineSet merges on any thread.
OUTLINE_READ ReadElementOutlines(OUTLINE_LEVELS& levels, const LAYER_ENTRY& entry,
                                 const OUTLINE_SET_OPTIONS& options);

// The element's outline moved by the offset, added to the set uncleaned and
// marked; counted for the progress shown every 256 additions.
void AddElementOutlineToSet(GRP_QT& set, const DBP& pair, lPOINT offset,
                            const OUTLINE_MARKS& marks = {});

// Adds the groups to the set, marked as the current element's (see
// MarkOutlineGroups); degenerate groups are dropped. Without noClean the list
// is oriented and tidied first. False, nothing added, when nothing remains.
// Counted for the progress shown every 256 additions.
bool AddPolyGroupsToSet(GRP_QT& set, GroupListPtr list, bool noClean,
                        const OUTLINE_MARKS& marks = {});

// Keeps what lies inside the frame. Throws "Frame has 0 dimensions" when the
// set is not empty and the frame has no area; a set inside the frame is left
// as it is.
void ClipOutlineSetToFrame(GRP_QT& set, const lRECT& frame);

// The REGION visitor of the outline passes: the outline of every element
// moved by StepCopyOffset, added to the set uncleaned. Groups and elements
// outside the clip frame are skipped by their boxes. Contours `stroked` has
// grown come grown, without their strokes. Always true.
bool AddRegionOutlinesToSet(GRP_QT& set, REGION& region, const lRECT* clipFrame,
                            STROKED_CONTOURS* stroked = nullptr);

// The end of an outline pass whose levels are complete: the levels merged into
// the set, a negative layer made positive (when the options give a margin),
// clipped to the frame when asked, and the groups counted.
void FinishOutlineSet(OUTLINE_LEVELS& levels, GRP_QT& set, const OUTLINE_SET_OPTIONS& options,
                      bool negative);

// The positive area a negative layer's polygons leave: a drawn border that
// encloses all of them by its box is the frame (its holes dropped), else the
// given frame when the set lies inside it, else the set's box grown by 1000.
// Holes inside the polygons become islands.
void ConvertNegativeLayerOutlines(GRP_QT& set, const lRECT& frame);
// The same with the frame the set's box grown by the margin.
void ConvertNegativeSet(GRP_QT& set, std::int32_t margin);

// How GenerateBoardLayerOutlines builds a board layer.
struct BOARD_LAYER_OUTLINE_OPTIONS {
    // The frame and text blocks of every layer's pass; its negative margin is
    // not used: polarities are matched across the layers.
    OUTLINE_SET_OPTIONS layer;
    // The kinds outlined in paint layers; scratch layers always give all.
    std::uint32_t kindMask = kAllOutlineKinds;
    // Layers of the board layer taken out of the stack and added after it.
    SET_OF_SMALL_INTS extraLayers;
    // Cut the board's blank-out mask from the result (none until the mask's
    // owner installs it).
    bool cutMask = false;
    // For the extra layer that is the job's current layer: an empty preset is
    // filled with that layer's outlines, a filled one stands in for them.
    GRP_QT* preset = nullptr;
    // No progress text while a negative result is made positive.
    bool quietNegative = true;
};

// The area of the board layer: its switched-on layers that hold data (bank 0,
// or bank 1 alone with kOutlineSelectedOnly in the outline-mode word) in
// increasing order, then the extra layers, each made by GenerateOutlinesByKind
// (consuming as the outline-mode word says); a scratch layer cuts what the
// layers before it left, a layer of the other polarity turns both positive
// first, and a negative result ends positive. The result's count is its
// number of groups. False, the result empty, when the first layer is scratch
// (error 111 or 112, before anything is read) or a layer's walk stopped.
bool GenerateBoardLayerOutlines(GRP_QT& result, int boardLayer,
                                const BOARD_LAYER_OUTLINE_OPTIONS& options = {});

// The outlines of every shown REGION of the entry's sub-layers added to the
// set as they are: no levels, scratch not cut, scratch sub-layers skipped
// with paintOnly. Step-and-repeat copies at their offsets; text blocks
// entered with includeText; an invisible layer adds nothing with onlyVisible.
// False when the walk was stopped.
bool AddShownOutlinesToSet(GRP_QT& set, const LAYER_ENTRY& entry,
                           const OUTLINE_SET_OPTIONS& options, bool paintOnly);

// AddPolyGroupsToSet on the current set (CurrentGrpQt) with a copy of the
// list, degenerate groups dropped and the copy oriented first. False when
// there is no current set or nothing remains.
bool AddOutlinesToCurrentSet(const lPOLYGROUP* list, bool noClean, const OUTLINE_MARKS& marks = {});

// The groups marked and added to the set as they are (neither oriented nor
// tidied, degenerate ones dropped); only the first unless all. False when
// nothing was added.
bool AddGroupsToSet(GRP_QT& set, GroupListPtr list, bool all, const OUTLINE_MARKS& marks = {});

// The board's blank-out mask as polygons, which the blank-out feature owns
// (made from its rectangles and cached beside them) and installs; until then
// this default, which has none, serves and nothing is cut.
class BlankOutMaskSource {
public:
    virtual ~BlankOutMaskSource() = default;
    virtual const lPOLYGROUP* MaskPolygons() { return nullptr; }
};
// Null puts the default back.
void SetBlankOutMaskSource(BlankOutMaskSource* source);
// Cuts a copy of the mask polygons from the set.
void CutBlankOutMask(GRP_QT& set);

// Board-layer outlines begin with a layer that paints: error 111 (112 when it
// is negative too) and false when the first layer of the board layer is a
// scratch layer.
bool CheckFirstBoardLayer(int layer, int boardLayer);

} // namespace kv
