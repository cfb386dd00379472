#pragma once

#include "board/elements/element_properties.hpp"
#include "foundation/element_banks.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/element_ref.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

struct LAYER_ENTRY;
struct ELEMENT_BANK;

// REGION kinds.
enum RegionKind : std::uint8_t {
    kFlash = 0,
    kStraight = 1,
    kArc = 2,
    kRegionKind = 3,
    kRoutingPath = 4,
    kComponent = 5,
    kStepRepeat = 6,
    kTextBlock = 7,
    kNoKind = 8,
};

// Step-and-repeat and text blocks hold a node of REGIONs in place of records.
inline bool IsBlockKind(std::uint8_t kind) {
    return kind == kStepRepeat || kind == kTextBlock;
}

// Node types.
enum NodeType : std::uint32_t { kSublayerNode = 1, kTextBlockNode = 2, kStepRepeatNode = 3 };

inline constexpr std::int32_t kNoNet = -64;
// Net words -64..-1 carry no net.
inline bool HasNet(std::int32_t net) {
    return net < -64 || net >= 0;
}

// A holder of a REGION chain: a sub-layer, or the contents of a block.
struct NODE {
    REGION* chain = nullptr;
    LAYER_ENTRY* ownerEntry = nullptr; // sub-layers
    REGION* ownerRegion = nullptr;     // block contents
    std::uint32_t type = 0;

    virtual ~NODE() = default;
};

struct SUBLAYER : NODE {
    std::int32_t number = 0;
    SUBLAYER* next = nullptr;
    SUBLAYER* previous = nullptr;
};

struct SR_NODE : NODE {
    std::int32_t xCount = 1;
    std::int32_t yCount = 1;
    std::int32_t xStep = 0;
    std::int32_t yStep = 0;
    std::int32_t blockId = 0;
};

// How a text block's text is set: height, angle in degrees, mirror and the
// two size words of the text-block editor.
struct TEXT_BLOCK_FORM {
    std::int32_t height = 0;
    double angle = 0;
    bool mirror = false;
    std::array<std::int32_t, 2> sizes{};
    // 0: the width follows from the height and the font's aspect ratio.
    std::int32_t width = 0;

    friend bool operator==(const TEXT_BLOCK_FORM&, const TEXT_BLOCK_FORM&) = default;
};

// The contents of a text block; the text-block editor fills in the rest.
struct TEXT_BLOCK_NODE : NODE {
    EL_PROP_LIST props;
    std::string text;
    std::string fontName;
    lPOINT origin{0, 0};
    TEXT_BLOCK_FORM form;
};

struct ELEMENT_RECORD {
    ELEMENT_RECORD* next = nullptr;
};

// Flashes, draws and arcs are filed by the million: they come from pools of
// their size (`PooledRecordCount`), not one heap allocation each.
struct FLASH_RECORD : ELEMENT_RECORD {
    lPOINT point{0, 0};
    std::int32_t net = kNoNet;
    EL_PROP_LIST props;

    static void* operator new(std::size_t size);
    static void operator delete(void* record, std::size_t size);
};

struct STRAIGHT_RECORD : ELEMENT_RECORD {
    END_PTS segment{};
    std::int32_t net = kNoNet;
    EL_PROP_LIST props;

    static void* operator new(std::size_t size);
    static void operator delete(void* record, std::size_t size);
};

struct ARC_RECORD : ELEMENT_RECORD {
    lARC arc{};
    std::int32_t net = kNoNet;
    EL_PROP_LIST props;

    static void* operator new(std::size_t size);
    static void operator delete(void* record, std::size_t size);
};

// A filled polygon with its holes. The group's tag is the record's net word;
// its own next link stays null, the record's next links the chain.
struct REGION_RECORD : ELEMENT_RECORD {
    lPOLYGROUP group;
    EL_PROP_LIST props;
};

// A routing path's flag bits: compensated, the tool on the right of the
// direction of travel (else on the left), connector arcs removed. The last
// two mean something only with the first.
inline constexpr std::uint8_t kPathCompensated = 0x02;
inline constexpr std::uint8_t kPathToolRight = 0x04;
inline constexpr std::uint8_t kPathConnectorArcsRemoved = 0x08;

enum LeadKind : std::int32_t { kNoLead = 0, kStraightLead = 1, kArcLead = 2 };

// How a closed path is entered and left: the join point as a fraction of the
// tool-centre perimeter counter-clockwise from its reference vertex, the
// run-on past it in tool diameters, and the lead start relative to the join
// point along the direction of travel and along its left-hand normal.
struct LEAD_SPEC {
    std::int32_t kind = kNoLead;
    double position = 0;
    double overlap = 0;
    double along = 0;
    double across = 0;

    friend bool operator==(const LEAD_SPEC&, const LEAD_SPEC&) = default;
};

// The tool-centre polygon a routing path keeps, made for the diameter it
// names. `failed` remembers an offset that left no path, so that drawing and
// picking do not try again; the path keeps its flags. Copies are deep.
struct COMPENSATION_CACHE {
    std::unique_ptr<lPOLY> polygon;
    std::int32_t diameter = 0;
    bool made = false;
    bool failed = false;

    COMPENSATION_CACHE() = default;
    COMPENSATION_CACHE(const COMPENSATION_CACHE& other);
    COMPENSATION_CACHE& operator=(const COMPENSATION_CACHE& other);
    COMPENSATION_CACHE(COMPENSATION_CACHE&&) noexcept = default;
    COMPENSATION_CACHE& operator=(COMPENSATION_CACHE&&) noexcept = default;
    ~COMPENSATION_CACHE();
    void Drop();
};

// One continuous cut of a router tool: the programmed path (closed unless
// open-flagged), its tool, side, precedence and lead. The lead edges and the
// entry normal are derived from `lead` and the tool-centre polygon; the
// operations of board/routing/ keep them so. The cache is filled on the UI
// thread only (readers under a read grant never write it).
struct ROUTING_PATH {
    lPOLY path;
    std::uint32_t tool = 0;
    std::int32_t net = kNoNet;
    EL_PROP_LIST props;
    // 0 no preference; smaller numbers go first.
    std::int32_t precedence = 0;
    std::uint8_t flags = 0;
    LEAD_SPEC lead;
    lPOLY_EDGE leadIn{};
    lPOLY_EDGE leadOut{};
    lPOINT entryNormal{0, 0};
    mutable COMPENSATION_CACHE compensation;

    // Same path words, tool, flags, lead and precedence.
    friend bool operator==(const ROUTING_PATH& a, const ROUTING_PATH& b);
    // The tool-centre polygon's box with the leads.
    lRECT Extent() const;
    void Move(lPOINT offset);
    // Path, leads and side through the current point transform (a mirror
    // keeps the tool on its physical side); false when the path left the
    // storable range.
    bool Transform();
    std::uint32_t MemorySize() const;
};

struct ROUTING_PATH_RECORD : ELEMENT_RECORD {
    ROUTING_PATH path;
};

namespace QXT {
// What the component code computes of one placement (its drawn shape and
// labels), whose type is that code's. Owned by one component, never copied,
// emptied on every change of the placement.
class COMPONENT_CACHE_SLOT {
public:
    COMPONENT_CACHE_SLOT() = default;
    COMPONENT_CACHE_SLOT(const COMPONENT_CACHE_SLOT& /*other*/) {}
    COMPONENT_CACHE_SLOT& operator=(const COMPONENT_CACHE_SLOT& other) {
        if (this != &other) {
            Clear();
        }
        return *this;
    }
    ~COMPONENT_CACHE_SLOT() { Clear(); }

    bool Holds() const { return data_ != nullptr; }
    void* Get() const { return data_; }
    void Keep(void* data, void (*release)(void*)) const {
        Clear();
        data_ = data;
        release_ = release;
    }
    void Clear() const {
        if (data_ != nullptr) {
            release_(data_);
            data_ = nullptr;
        }
    }

private:
    mutable void* data_ = nullptr;
    mutable void (*release_)(void*) = nullptr;
};

// One placed component: its package (an index into the job's package list),
// where the package origin lies, its counter-clockwise turn in degrees and
// x mirror, its reference designator and properties ("name=value" lines).
struct ComponentInfo {
    std::uint32_t packageId = 0;
    std::string refDesignator;
    lPOINT center{0, 0};
    double ccwDegrees = 0;
    bool mirrorX = false;
    std::string properties;
    COMPONENT_CACHE_SLOT cache;

    ComponentInfo() = default;
    ComponentInfo(std::uint32_t package, std::string refDes, lPOINT centre, double degrees)
        : packageId(package), refDesignator(std::move(refDes)), center(centre),
          ccwDegrees(degrees) {}

    // The six placement fields; the cache is no part of a component's value.
    friend bool operator==(const ComponentInfo& a, const ComponentInfo& b) {
        return a.packageId == b.packageId && a.refDesignator == b.refDesignator &&
               a.center == b.center && a.ccwDegrees == b.ccwDegrees && a.mirrorX == b.mirrorX &&
               a.properties == b.properties;
    }
    // The box of its placed package (ElementGeometryServices) with its centre;
    // the centre alone without a package.
    lRECT Extent() const;
    void Move(lPOINT offset);
    void InvalidateCache() const { cache.Clear(); }
    std::uint32_t MemorySize() const;
};
} // namespace QXT

struct COMPONENT_RECORD : ELEMENT_RECORD {
    std::shared_ptr<QXT::ComponentInfo> component;
    EL_PROP_LIST props;
};

// Counts every REGION made and every REGION freed, over all stores. A walk
// that keeps a REGION across UI batches compares it before going on: an
// unchanged count means no REGION it holds can have been freed.
std::uint64_t RegionLifeCount();

// A REGION member that bumps the count when the REGION is made and freed.
struct REGION_LIFE_MARK {
    REGION_LIFE_MARK();
    REGION_LIFE_MARK(const REGION_LIFE_MARK&);
    REGION_LIFE_MARK& operator=(const REGION_LIFE_MARK&) = default;
    ~REGION_LIFE_MARK();
};

// A group of records of one kind (and D-code) within one node.
struct REGION {
    REGION* next = nullptr;
    ELEMENT_RECORD* records = nullptr; // kinds 0-5
    std::unique_ptr<NODE> contents;    // kinds 6 and 7
    NODE* owner = nullptr;
    lRECT box = kEmptyRect;
    std::uint32_t dcode = 10000;
    std::uint8_t kind = kNoKind;
    std::uint8_t flag = 0;
    [[no_unique_address]] REGION_LIFE_MARK life;
};

struct LAYER_ENTRY {
    std::uint32_t layer = 0;
    SUBLAYER* first = nullptr;
    SUBLAYER* last = nullptr;
    std::uint32_t count = 0;
    ELEMENT_BANK* bank = nullptr;
};

struct ELEMENT_BANK {
    std::uint32_t number = 0;
    std::int32_t highestUsedLayer = 0;
    std::array<LAYER_ENTRY, 256> entries;

    ELEMENT_BANK();
    ELEMENT_BANK(const ELEMENT_BANK&) = delete;
    ELEMENT_BANK& operator=(const ELEMENT_BANK&) = delete;
    ~ELEMENT_BANK();
};

struct POSITION {
    std::uint32_t bank = kUnselectedBank;
    std::int32_t layer = 0;
    std::int32_t sublayer = 0;

    friend bool operator==(const POSITION&, const POSITION&) = default;
};

// Memory estimates for the undo limit and reports.
inline constexpr std::uint32_t kFlashRecordSize = 24;
inline constexpr std::uint32_t kStraightRecordSize = 32;
inline constexpr std::uint32_t kArcRecordSize = 48;
inline constexpr std::uint32_t kRegionSize = 36;
inline constexpr std::uint32_t kSublayerSize = 16;
// A text block record without its text, font name and properties.
inline constexpr std::uint32_t kTextBlockNodeSize = 82;
inline constexpr std::uint32_t kStepRepeatNodeSize = 32;
inline constexpr std::uint32_t kLayerEntrySize = 20;
inline constexpr std::uint32_t kBankSize = 5128;
inline constexpr std::uint32_t kDatabaseSize = 20512;

// Records and regions.
REGION* InitRegion(std::uint8_t kind, std::uint32_t dcode);
bool RegionMatches(const REGION& region, std::uint8_t kind, std::uint32_t dcode);
REGION* FindRegionInSublayer(REGION* chain, std::uint8_t kind, std::uint32_t dcode);
REGION* LinkRegionAtHead(NODE& node, REGION* region);
ELEMENT_RECORD* FreeElementRecord(std::uint8_t kind, ELEMENT_RECORD* record);
// The flash, draw and arc records alive in every job of the process.
std::size_t PooledRecordCount();
void FreeRegionContents(REGION& region);
lRECT RecordBox(std::uint8_t kind, const ELEMENT_RECORD& record);
std::int32_t* GetRecordNetWord(std::uint8_t kind, ELEMENT_RECORD* record);
EL_PROP_LIST* GetRecordPropertyList(std::uint8_t kind, ELEMENT_RECORD* record);
std::uint32_t RecordMemorySize(std::uint8_t kind, const ELEMENT_RECORD& record);
std::uint32_t RegionMemorySize(const REGION& region);
std::uint32_t NodeMemorySize(const NODE& node);
// What a text block's record takes, its text, font and properties counted.
std::uint32_t TextBlockSerialSize(const TEXT_BLOCK_NODE& text);

// Owner links.
SUBLAYER* FindOwningSublayer(NODE* node);
SUBLAYER* FindRegionSublayer(const REGION* region);
int GetRegionLayerNumber(const REGION* region);
int GetRegionBank(const REGION* region);
POSITION GetRegionPosition(const REGION* region);
POSITION GetSublayerPosition(const SUBLAYER* sublayer);
POSITION GetEntryPosition(const LAYER_ENTRY& entry);
int GetSublayerLayerNumber(const SUBLAYER* sublayer);
int GetSublayerBank(const SUBLAYER* sublayer);
int GetNodeLayerNumber(NODE* node);
int GetNodeBank(NODE* node);
POSITION GetDBPPosition(const DBP& dbp);
std::int32_t GetRegionSublayerNumber(const REGION* region);
bool IsRegionInScratchSublayer(const REGION* region);
NODE* GetCompositeChildren(const REGION* region);
REGION* GetCompositeFirstChild(const REGION* region);
bool IsRegionDirectlyInSublayer(const REGION* region);
NODE* GetEnclosingBlockNode(const REGION* region);
NODE* GetOutermostBlockNode(const REGION* region);
// The outermost block node only when it is a step-and-repeat block's.
NODE* GetOutermostStepRepeatNode(const REGION* region);
bool IsRegionPtrInScratchSublayer(const DBP& dbp);
std::uint8_t EffectiveRegionKind(const REGION* region);
bool IsStepRepeatBlock(const REGION* region, std::int32_t id);

// Sub-layers.
SUBLAYER* FindSublayer(const LAYER_ENTRY& entry, std::int32_t n);
bool SublayerMatches(const SUBLAYER* sublayer, std::int32_t n);
SUBLAYER* FindOrAddSublayer(LAYER_ENTRY& entry, std::int32_t n);
// The highest number of that parity from the last sub-layer down; -2 for
// scratch and -1 for paint when none.
std::int32_t HighestSublayerNumber(const LAYER_ENTRY& entry, bool scratch);
// A new sub-layer with the number and type of data before `before` (at the
// tail when null). It takes data's chain over, its groups owned by it.
SUBLAYER* InsertSublayerBefore(LAYER_ENTRY& entry, SUBLAYER* before, SUBLAYER& data);
// Moves every sub-layer of the source to the tail of the target, which takes
// the source's layer number; the source is left empty.
void TakeOverSublayers(LAYER_ENTRY& target, LAYER_ENTRY& source);
// Unlinks an empty sub-layer from its entry and frees it.
void RemoveSublayer(SUBLAYER* sublayer);

} // namespace kv
