/*
 * Collects the outlines of whole layers as group lists, either united into one image or as one
 * image per layer, and stores a finished set back as region elements. Layers pass through
 * LayerOutlineSetReady first, which deals with their selected elements, since the outlines are
 * then read from the unselected bank. CollectEachLayerOutlines splits the work: the calling thread
 * reads each layer from the board, and larger merges run on workers that receive copies of its
 * operation and engine words. Results and exceptions wait in the readings until the workers are
 * done, and are then taken over in layer order.
 */
#include "board/outlines/layer_outline_lists.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/layer_outlines.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/threads/worker_indices.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/engine_context.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace kv {

namespace {

// The collection's progress: each text with "..." in the status bar.
bool StatusProgressText(const std::string& text) {
    // The text goes in as an argument, not as the format, so a percent sign in it does no harm.
    StatusMessage("%s...", text);
    return true;
}

LAYER_ENTRY& BankEntry(std::uint32_t bank, std::uint32_t layer) {
    return Board().banks[bank].entries[layer & 0xFF];
}

bool IsLayerFlagSet(std::uint32_t layer, std::uint8_t flag) {
    return (LayerDesc(static_cast<int>(layer)).cfg.state & flag) != 0;
}

// Works on a copy: the caller's negative margin and text setting are overridden, the other options
// are kept.
OUTLINE_SET_OPTIONS CollectedLayerOptions(const OUTLINE_SET_OPTIONS& options) {
    OUTLINE_SET_OPTIONS layerOptions = options;
    layerOptions.negativeMargin = kNegativeLayerMargin;
    layerOptions.includeText = true;
    return layerOptions;
}

// A layer's elements read, to be merged into its image on any thread.
struct LAYER_READING {
    OUTLINE_LEVELS levels;
    std::uint32_t layer = 0;
    bool negative = false;
    // Owned here once the merge is done; null until then.
    GroupListPtr image;
    // Carries an exception from the merging thread to the calling one, which rethrows it.
    std::exception_ptr failure;
};

// Reads the layer as CollectLayerOutlines would; false when that leaves
// nothing to merge.
bool ReadLayer(LAYER_READING& reading, const OUTLINE_SET_OPTIONS& options) {
    // The probe only carries the layer number into the readiness test; no outlines are put into
    // it.
    GRP_QT probe(reading.layer, true);
    if (!LayerOutlineSetReady(probe, options.onlyVisible)) {
        return false;
    }
    // Noted while reading, so that the merge gets the flag as a plain value.
    reading.negative = IsLayerFlagSet(reading.layer, kLayerNegative);
    return ReadElementOutlines(reading.levels, BankEntry(kUnselectedBank, reading.layer),
                               options) == OUTLINE_READ::Read;
}

// Catches everything, because an exception that leaves a thread's function ends the program. It
// also means that a worker reaches its completion notice after a failed merge.
void MergeLayer(LAYER_READING& reading, const OUTLINE_SET_OPTIONS& options) {
    try {
        GRP_QT set(reading.layer, true);
        FinishOutlineSet(reading.levels, set, options, reading.negative);
        set.FlattenTree();
        reading.image.reset(set.ReleaseGroups());
    } catch (...) {
        reading.failure = std::current_exception();
    }
}

// A layer of fewer groups merges faster than a thread starts, and a merge on
// the calling thread keeps the user's abort tests where an undisturbed run
// has them.
constexpr std::int32_t kFewestGroupsOnWorker = 256;

// Merges the reading on a worker with this thread's operation and engine
// words, which tells `done` at its end; on this thread when no worker can be
// had.
std::optional<std::jthread>
MergeLayerOnWorker(LAYER_READING& reading, const OUTLINE_SET_OPTIONS& options, WORKERS_DONE& done) {
    try {
        // The reading and the counter are held by reference and must outlive the thread, while the
        // options are copied. The two words are captured by initialisers that run on the calling
        // thread, so the worker gets that thread's values and not its own.
        return std::jthread(
            [&reading, options, &done, operation = OperationOptions(), words = ENGINE_WORDS()] {
                SetOperationOptions(operation);
                {
                    const ENGINE_WORDS_SCOPE scope(words);
                    MergeLayer(reading, options);
                }
                done.Finished();
            });
    } catch (const std::system_error&) {
        // The merge is complete when nullopt is returned, so the caller has no thread to keep or
        // wait for.
        MergeLayer(reading, options);
        return std::nullopt;
    }
}

} // namespace

bool LayerOutlineSetReady(GRP_QT& set, bool onlyVisible) {
    set.Clear(true);
    const std::uint32_t layer = set.UserTag();
    if (onlyVisible && !IsLayerFlagSet(layer, kLayerVisible)) {
        return false;
    }
    // With onlyVisible set and the selected bank hidden, selected elements are left alone and so
    // do not reach the outlines.
    if ((!onlyVisible || IsBankShown(kSelectedBank)) &&
        BankEntry(kSelectedBank, layer).first != nullptr) {
        SelectLayerElements(-1, static_cast<int>(layer));
    }
    // Tested last, so that it sees the bank as the call above left it.
    return BankEntry(kUnselectedBank, layer).first != nullptr;
}

bool AddLayerOutlinesToSet(GRP_QT& set, const OUTLINE_SET_OPTIONS& options) {
    if (!LayerOutlineSetReady(set, options.onlyVisible)) {
        // A layer with nothing to outline is no failure: the set is just empty.
        return true;
    }
    return GenerateElementOutlines(set, BankEntry(kUnselectedBank, set.UserTag()), options);
}

GroupListPtr CollectLayerOutlines(const SET_OF_SMALL_INTS& layers,
                                  const OUTLINE_SET_OPTIONS& options) {
    const OperationScope scope(StatusProgressText, 1);
    const OUTLINE_SET_OPTIONS layerOptions = CollectedLayerOptions(options);
    GRP_QT all(0U, true);
    for (int layer = 0; layers.Next(layer);) {
        GRP_QT set(static_cast<std::uint32_t>(layer), true);
        // A layer that fails is left out and the rest are still collected.
        if (!AddLayerOutlinesToSet(set, layerOptions)) {
            continue;
        }
        set.FlattenTree();
        GroupListPtr groups(set.ReleaseGroups());
        if (!groups) {
            continue;
        }
        // The order of layers matters: a scratch layer cuts only what earlier layers have put into
        // the union. What a later layer adds is not cut by it.
        if (IsLayerFlagSet(static_cast<std::uint32_t>(layer), kLayerScratch)) {
            CutScratchPolygons(all, groups);
        } else {
            AddGroupsUnited(all, groups);
        }
    }
    all.FlattenTree();
    return GroupListPtr(all.ReleaseGroups());
}

std::vector<GroupListPtr> CollectEachLayerOutlines(const std::vector<int>& layers,
                                                   const OUTLINE_SET_OPTIONS& options) {
    // Both vectors run parallel to the layers. An image stays null where a layer gives nothing, so
    // callers can match results by index.
    std::vector<GroupListPtr> images(layers.size());
    std::vector<std::unique_ptr<LAYER_READING>> readings(layers.size());
    {
        const OperationScope scope(StatusProgressText, 1);
        const OUTLINE_SET_OPTIONS layerOptions = CollectedLayerOptions(options);
        // Declared after the readings, so that every worker is joined before
        // they go, exceptions included.
        WORKERS_DONE done;
        // Declared after the counter, so that the threads are joined before the counter they
        // report to is destroyed.
        std::vector<std::jthread> workers;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const auto layer = static_cast<std::uint32_t>(layers[i]);
            if (IsLayerFlagSet(layer, kLayerScratch)) {
                // Alone, a scratch layer cuts nothing.
                images[i] = CollectLayerOutlines(SingleLayerSet(layers[i]), options);
                continue;
            }
            readings[i] = std::make_unique<LAYER_READING>();
            readings[i]->layer = layer;
            if (!ReadLayer(*readings[i], layerOptions)) {
                // An empty slot tells the loop after the merges that there is no result to take
                // over.
                readings[i].reset();
                continue;
            }
            // The last layer is merged here because this thread has nothing left to read
            // meanwhile. Of three layers with 300, 200 and 300 groups, only the first goes to a
            // worker.
            if (i + 1 == layers.size() ||
                readings[i]->levels.levels.GroupCount() < kFewestGroupsOnWorker) {
                MergeLayer(*readings[i], layerOptions);
            } else if (std::optional<std::jthread> worker =
                           MergeLayerOnWorker(*readings[i], layerOptions, done)) {
                workers.push_back(std::move(*worker));
            }
        }
        // Waits for as many notices as there are threads; layers merged on this thread send none
        // and are not counted.
        done.AwaitPolling(workers.size(), nullptr);
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!readings[i]) {
            continue;
        }
        // Rethrown only after all merges have ended. If several layers failed, the first in layer
        // order is the one reported.
        if (readings[i]->failure) {
            std::rethrow_exception(readings[i]->failure);
        }
        images[i] = std::move(readings[i]->image);
    }
    // Runs on the calling thread in layer order, so the order in which workers finished plays no
    // part.
    for (const GroupListPtr& image : images) {
        for (lPOLYGROUP* g = image.get(); g != nullptr; g = g->next) {
            RenumberPolygons(g->polys);
        }
    }
    return images;
}

// Reads the entry as it stands, with default options and without the readiness step, so selected
// elements are not dealt with first. A failed generation gives null.
GroupListPtr LayerOutlinesToList(const LAYER_ENTRY& entry) {
    GRP_QT set(entry.layer, true);
    if (!GenerateElementOutlines(set, entry, {})) {
        return nullptr;
    }
    set.FlattenTree();
    return GroupListPtr(set.ReleaseGroups());
}

void CutScratchPolygons(GRP_QT& set, GroupListPtr& list) {
    PROGRESS_REPORTER* reporter = CurrentProgressReporter();
    const std::string saved = reporter != nullptr ? reporter->suffix : std::string();
    // The old suffix is kept behind the new text: " of 4" reads " scratch polygons of 4" during
    // the cut. Without a reporter the saved suffix is empty.
    SetProgressSuffixText(" scratch polygons" + saved);
    CutPolygonsFromSet(set, list);
    SetProgressSuffixText(saved);
}

int StoreSetAsRegions(GRP_QT& set, std::uint32_t bank) {
    set.FlattenTree();
    if (!set.IsEmpty()) {
        GroupListPtr groups(set.ReleaseGroups());
        // The layer number is read from the set again just below, so this relies on the user tag
        // surviving the clear.
        set.Clear(true);
        OpenRegion({bank, static_cast<std::int32_t>(set.UserTag()), 0}, kRegionKind, kNoDCode);
        while (GroupListPtr group = PopFrontGroup(groups)) {
            // Each group is detached from the list before it is handed over, and release() gives
            // up ownership so that it is not freed here as well.
            AddRegionElement(group.release());
        }
    }
    // Runs for an empty set too, so elements already waiting to be committed are not held back by
    // it.
    const int committed = CommitNewElementsTo(true, true, false);
    if (PROGRESS_REPORTER* reporter = CurrentProgressReporter()) {
        reporter->counters[1] += committed;
    }
    return committed;
}

} // namespace kv
