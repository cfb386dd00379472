#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kv {

struct DIX_DESC;
struct IMPORT_COMPONENT_PIN;
struct IMPORT_ITEM;
struct LAYER_ENTRY;
struct NODE;

// The one way the vector readers put elements into the board database. They
// name the current D-code and hand over elements one at a time (in database
// units, placed); the sink queues them per D-code and polarity request and
// files each kind into one REGION per run. UI thread only; one import at a
// time.

// Drops whatever the sink still holds from an earlier read (queues, the open
// contour, the abort flag).
void ResetImportSink();

// Attributes. The net tag word keeps its number in bits 6-31, the
// no-connect mark in bit 5; -64 is no net.
inline constexpr std::int32_t kImportNoNet = -64;
inline constexpr std::int32_t kNoConnectBit = 0x20;

// Net tag "no net"; under oneShot a net applies to the next element only.
void ResetImportAttributes(bool oneShot);
void ClearImportNet();
// The program's own records: a first word that is a number below 0x2000000
// is the net number, any other first word a name. Empty text: no net.
void SetImportNet(std::string_view text);
// Files naming nets by text (X2): the whole text is the name.
void SetImportNetName(std::string_view name);
// The current tag; under the one-shot flag the tag is used up.
std::int32_t TakeImportNetTag();
bool ImportNetWasSet();
void SetImportComponentName(std::string_view name);
void SetImportComponentPin(std::string_view pin);
const std::string& GetImportComponentName();
const std::string& GetImportComponentPin();

// The polarity request the reader keeps for the current layer polarity (0
// none, -1 dark, -2 clear); queues made from now on are keyed to it.
void SetImportPolarityRequest(std::int32_t polarity);
// The reader's text of its current and previous block, for warnings.
void SetImportBlockTextSource(std::function<std::string()> source);

// D-code selection and flushing.
void SetImportDCode(std::uint32_t number);
std::uint32_t CurrentImportDCode();
void FlushPendingImportElement();
void ResetDCodeSlotsAndFlush();
// SetImportDCodeIndex of the board database; a refused number aborts the
// import.
void SetImportDCodeIndexOrAbort(std::int32_t number);
// While a contour is open, or when the current D-code is an outline D-code.
bool ImportDrawsAreOutlines();
bool ImportLayerHasData();
void FlushImportElement(std::uint32_t number);

// Elements.
void AddImportFlash(lPOINT point);
// False for equal ends, which are never queued.
bool AddImportStraight(lPOINT start, lPOINT end);
void AddImportArc(const lARC& arc);
// Regions do not depend on the D-code: no flush.
void AddImportRegion(GroupListPtr list);

// finish false drops the open contour; finish true turns it into queued
// regions and, with begin, opens a new one.
void SetImportContourMode(bool begin, bool finish);

// The queued regions grouped into outlines with holes and filed (or, for
// Take, appended to the list) at once.
void MergeQueuedImportRegions();
void TakeQueuedImportRegions(GroupListPtr& list);

// Where elements go: the database, a collector, or the database with every
// flushed region grouped into outlines with holes first.
enum class ImportCollectorMode : std::uint32_t {
    kDatabase = 0,
    kCollector = 1,
    kGroupRegions = 2,
};
// Called with each element's kind, the item and the queue's D-code number; it
// may take a region's list.
using ImportCollector =
    std::function<void(std::uint8_t kind, IMPORT_ITEM& item, std::uint32_t dcode)>;
void SetImportCollectorMode(ImportCollectorMode mode, ImportCollector collector = {});
// The component name and pin current when the queued item was made.
const IMPORT_COMPONENT_PIN& ImportItemComponentPin(const IMPORT_ITEM& item);

// Where flushed elements go instead of the import layer: a block's
// temporary layer entry (its sub-layers by polarity), or the contents of a
// composite block, which comes first while both are set. Null: the layer.
// Pending elements are flushed first; the next element opens a new REGION.
void SetImportBlockTarget(LAYER_ENTRY* entry);
void SetImportContentTarget(NODE* contents);

// Later flushes of this file discard their elements.
void SetImportAbortFlag();
bool ImportAborted();
// Drops an empty current REGION and throws QXT_EXCEPTION with an empty text.
[[noreturn]] void AbortImport();

} // namespace kv
