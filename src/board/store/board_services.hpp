#pragma once

#include "board/elements/label_strokes.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv {

struct LAYER_ENTRY;
struct REGION;
struct lPOLYGROUP;
struct lPOLY;
struct lRECT;
struct ROUTING_PATH;
namespace QXT {
struct ComponentInfo;
}

// What the element outlines and the view read of a component's package, all
// placed as the component places them on the board and kept by the
// installer: its outline polygons, which of them is the body (-1 none), its
// two lists of detail outlines, its outline edges and its labels.
struct COMPONENT_PACKAGE {
    // The outlines, then the pins.
    const lPOLYGROUP* placedOutline = nullptr;
    // The pin pads alone: the tail of placedOutline, the first pin first,
    // pins whose outline does not convert left out; null when none.
    const lPOLYGROUP* placedPins = nullptr;
    std::int32_t bodyIndex = -1;
    std::array<const lPOLYGROUP*, 2> detailOutlines{};
    std::vector<END_PTS> outlineEdges;
    // Reference designator, first pin, last pin; no height when not made.
    std::array<LABEL_LAYOUT, 3> labels{};
};

// What the board database asks of the view, which is built above it, and
// what it tells the view around a commit of the work banks. The Qt view
// installs the real one; headless runs keep this default, which shows
// everything and gives no counts.
class BoardViewServices {
public:
    virtual ~BoardViewServices() = default;
    // Element-kind bits 0x01 flashes, 0x02 draws, 0x10 regions; bank bits 0x04
    // (banks 0 and 2) and 0x08 (banks 1 and 3).
    virtual std::uint8_t DisplayFlags() { return 0xFF; }
    virtual bool PassesDCodeFilter(const REGION& /*region*/) { return true; }
    virtual int CurrentBoardLayer() { return 1; }
    // Whether an element of a sub-layer of the entry above the level overlaps
    // the polygons. Without the view's test everything counts as covered, so
    // new elements get a level of their own on top.
    virtual bool OverlapsAboveLevel(std::int32_t /*level*/, const LAYER_ENTRY& /*entry*/,
                                    const lPOLYGROUP* /*polygons*/) {
        return true;
    }
    // The element counts of a layer as the layer lists show them.
    virtual std::string LayerElementCountsText(int /*layer*/) { return {}; }
    // What the view does around a commit of the work banks.
    virtual void DrawPendingElements() {}
    virtual void JobDataChanged() {}
    virtual void ClearPickedElement() {}
    virtual void CommitPendingSelection(bool /*select*/) {}
    // The job's frame rectangle; without a view it has no extent.
    virtual lRECT FrameRect() { return lRECT{0, 0, 0, 0}; }
    // The crosshair's point; without a view the origin.
    virtual lPOINT CrosshairPoint() { return {0, 0}; }
    // Shows the box in the view; false when nothing was shown.
    virtual bool ZoomToBox(const lRECT& /*box*/) { return false; }
    // Centres the view on the point, as a report about it asks.
    virtual void ShowPoint(lPOINT /*point*/) {}
    // A job was loaded or data imported: the view shows all the data, as
    // Show All does.
    virtual void FitViewToData() {}
};

// A number format of the settings: flags (bit 0 leading zeros suppressed,
// else trailing; bit 1 absolute, else incremental; bit 2 metric, else
// English), integer digits and decimal digits.
struct SETTINGS_NUMBER_FORMAT {
    std::uint8_t flags = 0;
    std::uint8_t integers = 0;
    std::uint8_t decimals = 0;
};

enum class NumberFormatUse { GerberImport, GerberExport, DrillImport, DrillExport };

// What the board database reads from the settings, which are built above it,
// including the question that raises the undo memory limit the settings keep.
// The settings subsystem installs the real one; until it exists this default
// keeps layer paths, gives colour 1 where the settings have no colour and
// keeps the undo memory limit without asking.
class BoardSettingsServices {
public:
    virtual ~BoardSettingsServices() = default;
    // "Drop layer path when setting layer name during import".
    virtual bool DropLayerPathOnImport() { return false; }
    virtual std::uint8_t DefaultLayerColor(int /*layer*/) { return 1; }
    // The type-to-colour map; 0 when unset.
    virtual std::uint8_t LayerTypeColor(int /*type*/) { return 0; }
    // RGB of palette entry 1..15.
    virtual std::uint32_t PaletteColor(int index) { return static_cast<std::uint32_t>(index); }
    // Stroke-text fonts, whose blocks count as one element; by default the
    // program's font table.
    virtual bool IsTextFontName(const std::string& font);
    // "UNDO Memory (K bytes)": a new limit in kilobytes, or nothing when the
    // user declines. With nobody to ask the limit is kept.
    virtual std::optional<std::uint32_t> AskUndoMemoryLimit(std::uint32_t limitK,
                                                            std::uint32_t /*usedK*/) {
        return limitK;
    }
    // Where the transcode report goes: 1 the job's folder, 2 the path the
    // user chose (TranscodeReportPath), anything else nowhere.
    virtual int TranscodeReportMode() { return 1; }
    virtual std::string TranscodeReportPath() { return {}; }
    // The first destination layer of the special modules' layer page; 0 when
    // none. The special modules install it.
    virtual int SpecialModulesFirstLayer() { return 0; }
    // The first number for tool D-codes that need a new tool; 0 numbers them
    // as the other D-codes.
    virtual std::int32_t ToolDCodeStart() { return 0; }
    // Whether component labels follow their component's mirror and rotation.
    virtual bool ApplyComponentRotateMirror() { return false; }
    // The number formats the job report prints; the settings' factory values.
    virtual SETTINGS_NUMBER_FORMAT NumberFormat(NumberFormatUse use) {
        switch (use) {
        case NumberFormatUse::GerberImport:
            return {0x0B, 2, 3};
        case NumberFormatUse::GerberExport:
            return {0x0B, 2, 5};
        default:
            return {0x02, 2, 4};
        }
    }
};

// Geometry of elements whose shape the subsystems above the board own or
// that tests replace: rout paths compensated for their tool (the routing
// room's record, board/routing/) and component outlines, which subsystem 16
// installs; until then a component has no package, so no outline.
class ElementGeometryServices {
public:
    virtual ~ElementGeometryServices() = default;
    // The tool-centre polygon of the path (the path itself when it is not
    // compensated), kept by the path; null when there is none.
    virtual const lPOLY* GetCompensatedPath(const ROUTING_PATH& path);
    // 0 when the path has no tool.
    virtual std::int32_t GetToolDiameter(const ROUTING_PATH& path);
    // Null when the component has no package; an unknown package id throws
    // "Unknown package ID".
    virtual const COMPONENT_PACKAGE* GetComponentPackage(const QXT::ComponentInfo& /*component*/) {
        return nullptr;
    }
    // The placed package with its outlines and body index, pins and labels
    // perhaps not yet made: what the view draws below the detail size. By
    // default the whole package.
    virtual const COMPONENT_PACKAGE* GetComponentOutline(const QXT::ComponentInfo& component) {
        return GetComponentPackage(component);
    }
    // The box of the placed package with the centre; the centre alone
    // without a package. By default from GetComponentPackage.
    virtual lRECT GetComponentExtent(const QXT::ComponentInfo& component);
};

BoardViewServices& BoardViewService();
BoardSettingsServices& BoardSettingsService();
ElementGeometryServices& ElementGeometryService();
// Null puts the default back; fixtures use these to put fakes in place.
void SetBoardViewServices(BoardViewServices* services);
void SetBoardSettingsServices(BoardSettingsServices* services);
void SetElementGeometryServices(ElementGeometryServices* services);

} // namespace kv
