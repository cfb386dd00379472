/*
 * Writes a reduced element section that holds only flashes, straights and arcs, scaled by the
 * job's factor, and returns how many of each went out. WriteJobHandOff walks the shown banks, and
 * HANDOFF_WRITER takes each chain from its end, dissolves text blocks into their children and asks
 * the user before passing over a group it cannot write. The installed filter is consulted for each
 * record, so it has to be set before the save starts. A declined question leaves by exception, and
 * no counts are returned.
 */
#include "job/file/job_handoff_writer.hpp"

#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/file/job_element_records.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_file_errors.hpp"
#include "job/file/job_records.hpp"
#include "job/settings/job_scale.hpp"

#include <vector>

namespace kv {
namespace {

// Built on first use, so a filter can be installed during start-up whatever the order in which
// other statics are initialised.
JobHandOffFilter& InstalledFilter() {
    static JobHandOffFilter filter;
    return filter;
}

bool Takes(JobSaveMode mode, const REGION& region, const ELEMENT_RECORD& record) {
    const JobHandOffFilter& filter = InstalledFilter();
    // Without a filter every record is taken.
    return !filter || filter(mode, region, record);
}

// Null means the kind is not refused here. The name is singular because the warning's text adds
// the "s": "Polygon" becomes "Polygons are not supported by this module".
const char* UnsupportedKindName(std::uint8_t kind) {
    switch (kind) {
    case kRegionKind:
        return "Polygon";
    case kRoutingPath:
        return "Path";
    case kComponent:
        return "Component";
    default:
        return nullptr;
    }
}

bool IsScratchLevel(const REGION& region) {
    // Parity decides: levels 1 and 3 are written, levels 0, 2 and 4 count as scratch.
    return GetRegionPosition(&region).sublayer % 2 == 0;
}

class HANDOFF_WRITER {
public:
    HANDOFF_WRITER(JOB_FILE& job, JobSaveMode mode) : job_(job), mode_(mode) {}

    void Chain(const REGION* chain) {
        // Read back, each group goes to the head of its chain again.
        std::vector<const REGION*> regions;
        for (const REGION* region = chain; region != nullptr; region = region->next) {
            regions.push_back(region);
        }
        for (auto it = regions.rbegin(); it != regions.rend(); ++it) {
            Region(**it);
        }
    }

    const JOB_SAVE_COUNTS& Counts() const { return counts_; }

private:
    void Region(const REGION& region) {
        if (region.kind == kTextBlock) {
            // The block itself leaves no header, and its children go through the same checks, so a
            // polygon inside it still raises the warning.
            Chain(region.contents->chain);
            return;
        }
        if (region.kind == kStepRepeat) {
            PassOver(AskWarning(kWarnStepRepeatNotSupported, kAskYesDefault));
            return;
        }
        if (const char* name = UnsupportedKindName(region.kind)) {
            // Asked before the test for records, so even an empty group of such a kind raises the
            // question; an empty scratch group does not.
            PassOver(AskWarning(kWarnKindNotSupported, kAskYesDefault, name));
            return;
        }
        if (region.records == nullptr) {
            return;
        }
        if (IsScratchLevel(region)) {
            PassOver(AskWarning(kWarnScratchNotSupported, kAskYesDefault));
            return;
        }
        Group(region);
    }

    // A declined warning ends the save at its guard.
    static void PassOver(bool goOn) {
        if (!goOn) {
            ShowAborted();
            throw ErrorGuardAbort{kErrSilent};
        }
    }

    void Group(const REGION& region) {
        std::vector<const ELEMENT_RECORD*> records;
        for (const ELEMENT_RECORD* record = region.records; record != nullptr;
             record = record->next) {
            // Filtering comes before the header, whose count must equal the number of records that
            // follow.
            if (Takes(mode_, region, *record)) {
                records.push_back(record);
            }
        }
        if (records.empty()) {
            return;
        }
        // Placed ahead of the header, so that a stop at this point falls between two groups and
        // not inside one.
        CheckUserAbort();
        const POSITION position = GetRegionPosition(&region);
        // The store's kind can go out directly, because the kinds that get this far are ones
        // JobKindCode returns unchanged.
        WriteJobGroupHeader(job_, {.count = static_cast<std::uint32_t>(records.size()),
                                   .code = BoardDCodes().Record(region.dcode).number,
                                   .kind = region.kind,
                                   .bank = position.bank,
                                   .layer = static_cast<std::uint32_t>(position.layer),
                                   .level = static_cast<std::uint32_t>(position.sublayer)});
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            Element(region.kind, **it);
        }
    }

    // Scales but adds no StepCopyOffset, as step-and-repeat blocks are never entered here.
    void Point(lPOINT point) { job_.stream.WritePoint(ScalePointByJobFactor(job_.scale, point)); }

    void Element(std::uint8_t kind, const ELEMENT_RECORD& record) {
        switch (kind) {
        case kFlash:
            Point(static_cast<const FLASH_RECORD&>(record).point);
            ++counts_.flashes;
            break;
        case kStraight: {
            const END_PTS& segment = static_cast<const STRAIGHT_RECORD&>(record).segment;
            Point(segment.start);
            Point(segment.end);
            ++counts_.straights;
            break;
        }
        // Takes any remaining kind as an arc, which relies on Region having turned away everything
        // but flashes, straights and arcs. A new store kind must be handled there first.
        default: {
            const lARC& arc = static_cast<const ARC_RECORD&>(record).arc;
            Point(arc.start);
            Point(arc.end);
            Point(arc.centre);
            ++counts_.arcs;
            break;
        }
        }
    }

    JOB_FILE& job_;
    JobSaveMode mode_;
    // Counts elements, not groups, each after its points have been written.
    JOB_SAVE_COUNTS counts_;
};

} // namespace

void SetJobHandOffFilter(JobHandOffFilter filter) {
    InstalledFilter() = std::move(filter);
}

JOB_SAVE_COUNTS WriteJobHandOff(JOB_FILE& job, const SET_OF_SMALL_INTS& layers, JobSaveMode mode) {
    // The element section follows the end record, so the tag goes out first, even when no group
    // comes after it.
    job.stream.WriteU8(kTagEnd);
    HANDOFF_WRITER writer(job, mode);
    // Banks are the outer loop here, unlike in WalkJobSection: all layers of one bank are written
    // before the other bank starts.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        if (!IsBankShown(bank)) {
            continue;
        }
        for (const int layer : layers.ToVector()) {
            if (layer < 0 || layer > 255) {
                continue;
            }
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr;
                 sublayer = sublayer->next) {
                writer.Chain(sublayer->chain);
            }
        }
    }
    return writer.Counts();
}

} // namespace kv
