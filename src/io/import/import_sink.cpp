/*
 * Gathers the elements a reader hands over into one queue, tagging each with the net and component
 * pin current at that moment. A change of D-code flushes the queue before the next flash, straight
 * or arc goes in. While a contour is open, straights and arcs go to it instead, and come back as
 * queued regions when it is finished. Everything lives in a single IMPORT_SINK, so ResetImportSink
 * and ResetImportAttributes have to run before a new read.
 */
#include "io/import/import_sink.hpp"

#include "board/dcodes/import_dcodes.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "io/import/import_sink_state.hpp"

#include <utility>

namespace kv {

namespace {

// Built before main rather than on first use: the readers reach it for every
// element, and a guarded local would cost each of those calls its check.
IMPORT_SINK g_sink;

// Bit 5 and the unused low bits of the previous tag are kept.
void SetNetNumber(std::int32_t number, bool noConnect) {
    IMPORT_SINK& sink = ImportSink();
    // The mask carries over bits 0 to 4 only; bit 5 is set afresh from noConnect. After
    // kImportNoNet (-64, low bits 0), net 5 marked no-connect gives 5 * 64 + 32 = 352.
    const std::int32_t low = sink.net & 0x1F;
    sink.net = static_cast<std::int32_t>(static_cast<std::uint32_t>(number) << 6) | low |
               (noConnect ? kNoConnectBit : 0);
    sink.netWasSet = true;
}

bool AskIgnoreContourCircle(const lARC& circle) {
    const IMPORT_SINK& sink = ImportSink();
    lARC absolute = circle;
    absolute.MakeAbsolute();
    // The source may be unset, and calling an empty std::function throws.
    const std::string blocks = sink.blockText ? sink.blockText() : std::string();
    return AskWarning(kWarnContourFullCircle, kAskYesDefault,
                      FormatPointInUnits(absolute.end.x, absolute.end.y, ", ", true), blocks);
}

// Queues the open contour's polygon as regions and closes the contour.
void FinishOpenContour() {
    IMPORT_SINK& sink = ImportSink();
    // The contour is taken out of the sink first, so none is open while its regions are queued.
    // Once cleared it becomes the spare, which SetImportContourMode reuses instead of allocating
    // another.
    std::unique_ptr<IMPORT_CONTOUR> contour = std::move(sink.contour);
    GroupListPtr list = FinishContour(*contour);
    ClearContour(*contour);
    sink.spareContour = std::move(contour);
    if (!list) {
        return;
    }
    FixImportRegionList(list);
    while (list) {
        GroupListPtr group(list.release());
        // Cuts the group off from the rest of the list, so each item owns exactly one group: a
        // list of three makes three items, in order.
        list.reset(std::exchange(group->next, nullptr));
        QueueImportItem(sink.main, kImportRegion).regions = std::move(group);
    }
}

// Flushes first when the D-code changed since the queue was keyed.
void FlushOnDCodeChange() {
    IMPORT_SINK& sink = ImportSink();
    if (sink.dcode != sink.main.dcode) {
        FlushImportElement(sink.dcode);
    }
}

} // namespace

IMPORT_SINK& ImportSink() {
    return g_sink;
}

IMPORT_ITEM& QueueImportItem(IMPORT_QUEUE& queue, std::uint8_t kind) {
    IMPORT_SINK& sink = ImportSink();
    IMPORT_ITEM& item = queue.Add(kind);
    item.net = TakeImportNetTag();
    // The pin table is filled only when an item needs it; index 0 means not stored yet, or no
    // component. After a reset, the first item of U1 pin 3 stores entry 1 and the next item reuses
    // it; setting another name or pin zeroes the index, so the item after that stores entry 2.
    if (sink.componentEntry == 0 && !(sink.componentName.empty() && sink.componentPin.empty())) {
        sink.componentPins.push_back({sink.componentName, sink.componentPin});
        sink.componentEntry = static_cast<std::uint32_t>(sink.componentPins.size() - 1);
    }
    item.componentPin = sink.componentEntry;
    return item;
}

// Queued elements are dropped, not flushed. The selected D-code, the net, the component texts and
// the collector mode are left alone. The pin table is cut to its entry 0, which stands for no
// component.
void ResetImportSink() {
    IMPORT_SINK& sink = ImportSink();
    sink.main.Reset(0, 0);
    sink.outline.reset();
    sink.contour.reset();
    sink.spareContour.reset();
    sink.dcodeSlots.fill(kEmptyDCodeSlot);
    sink.componentPins.resize(1);
    sink.componentEntry = 0;
    sink.abort = 0;
    sink.polarity = 0;
    ImportTranscoding().flushPendingDraw = FlushPendingImportElement;
}

void SetImportBlockTarget(LAYER_ENTRY* entry) {
    // The flush must come before the switch, or queued elements would land in the new target.
    // Clearing the current REGION afterwards keeps OpenImportRegion from adding to one in the old
    // target.
    FlushPendingImportElement();
    Board().overrideLayerEntry = entry;
    Board().currentDbp = {nullptr, nullptr};
}

void SetImportContentTarget(NODE* contents) {
    FlushPendingImportElement();
    Board().overrideSublayer = contents;
    Board().currentDbp = {nullptr, nullptr};
}

void ResetImportAttributes(bool oneShot) {
    IMPORT_SINK& sink = ImportSink();
    sink.net = kImportNoNet;
    sink.netWasSet = false;
    sink.oneShot = oneShot;
}

void ClearImportNet() {
    // netWasSet is left alone, so ImportNetWasSet still tells whether a net was given since the
    // attributes were reset.
    ImportSink().net = kImportNoNet;
}

void SetImportNet(std::string_view text) {
    const std::string_view word = FirstNetWord(text);
    if (word.empty()) {
        ClearImportNet();
        return;
    }
    SetNetNumber(ParseNetWord(word), IsNoConnectName(word));
}

void SetImportNetName(std::string_view name) {
    if (name.empty()) {
        ClearImportNet();
        return;
    }
    SetNetNumber(NetNames().FindOrAdd(name), IsNoConnectName(name));
}

std::int32_t TakeImportNetTag() {
    IMPORT_SINK& sink = ImportSink();
    const std::int32_t tag = sink.net;
    if (sink.oneShot) {
        sink.net = kImportNoNet;
    }
    return tag;
}

bool ImportNetWasSet() {
    return ImportSink().netWasSet;
}

void SetImportComponentName(std::string_view name) {
    IMPORT_SINK& sink = ImportSink();
    sink.componentName = name;
    sink.componentEntry = 0;
}

void SetImportComponentPin(std::string_view pin) {
    IMPORT_SINK& sink = ImportSink();
    sink.componentPin = pin;
    sink.componentEntry = 0;
}

const std::string& GetImportComponentName() {
    return ImportSink().componentName;
}

const std::string& GetImportComponentPin() {
    return ImportSink().componentPin;
}

void SetImportPolarityRequest(std::int32_t polarity) {
    ImportSink().polarity = polarity;
}

void SetImportBlockTextSource(std::function<std::string()> source) {
    ImportSink().blockText = std::move(source);
}

void SetImportDCode(std::uint32_t number) {
    IMPORT_SINK& sink = ImportSink();
    // Zero keeps the current D-code and only flushes.
    if (number != 0) {
        sink.dcode = number;
    }
    FlushImportElement(sink.dcode);
}

std::uint32_t CurrentImportDCode() {
    return ImportSink().dcode;
}

void FlushPendingImportElement() {
    FlushImportElement(ImportSink().dcode);
}

void ResetDCodeSlotsAndFlush() {
    ImportSink().dcodeSlots.fill(kEmptyDCodeSlot);
    FlushPendingImportElement();
}

void SetImportDCodeIndexOrAbort(std::int32_t number) {
    if (!SetImportDCodeIndex(number)) {
        AbortImport();
    }
}

bool ImportDrawsAreOutlines() {
    const IMPORT_SINK& sink = ImportSink();
    return sink.contour != nullptr || IsOutlineDCode(static_cast<std::int32_t>(sink.dcode));
}

bool ImportLayerHasData() {
    return LayerHasData(CurrentLayer());
}

void AddImportFlash(lPOINT point) {
    FlushOnDCodeChange();
    QueueImportItem(ImportSink().main, kImportFlash).point = point;
}

bool AddImportStraight(lPOINT start, lPOINT end) {
    if (start == end) {
        return false;
    }
    IMPORT_SINK& sink = ImportSink();
    if (sink.contour) {
        // Only the start is passed on, so a connected chain gives each corner once: four draws
        // round a square give four corners.
        AddContourStart(*sink.contour, start);
        return true;
    }
    FlushOnDCodeChange();
    QueueImportItem(sink.main, kImportStraight).segment = {start, end};
    return true;
}

void AddImportArc(const lARC& arc) {
    IMPORT_SINK& sink = ImportSink();
    if (sink.contour) {
        AddContourArcDraw(*sink.contour, arc);
        return;
    }
    FlushOnDCodeChange();
    QueueImportItem(sink.main, kImportArc).arc = arc;
}

void AddImportRegion(GroupListPtr list) {
    QueueImportItem(ImportSink().main, kImportRegion).regions = std::move(list);
}

void SetImportContourMode(bool begin, bool finish) {
    IMPORT_SINK& sink = ImportSink();
    if (!finish) {
        sink.contour.reset();
        return;
    }
    // Closing comes first because it fills the spare, which a begin in the same call then takes up
    // again with its circle question still set.
    if (sink.contour) {
        FinishOpenContour();
    }
    if (begin && sink.spareContour) {
        sink.contour = std::move(sink.spareContour);
    } else if (begin) {
        sink.contour = std::make_unique<IMPORT_CONTOUR>();
        sink.contour->ignoreCircle = AskIgnoreContourCircle;
    }
}

void SetImportCollectorMode(ImportCollectorMode mode, ImportCollector collector) {
    IMPORT_SINK& sink = ImportSink();
    sink.mode = mode;
    sink.collector = std::move(collector);
}

const IMPORT_COMPONENT_PIN& ImportItemComponentPin(const IMPORT_ITEM& item) {
    // The index holds only until ResetImportSink cuts the table back.
    return ImportSink().componentPins[item.componentPin];
}

void SetImportAbortFlag() {
    ImportSink().abort = 1;
}

bool ImportAborted() {
    return ImportSink().abort != 0;
}

void AbortImport() {
    DiscardCurrentRegionIfEmpty();
    throw QXT_EXCEPTION(std::string());
}

} // namespace kv
