/*
 * Converts the components of a layer entry to a protobuf message and back. Writing walks each
 * sub-layer's chain with FillStep, which descends into blocks and uses ChainHoldsComponents to
 * leave out those without components. Reading parses the bytes, checks bank, layer and nesting,
 * and only then lets COMPONENT_READER add regions and records to the board. While it reads,
 * package and block ids are translated through the caller's maps, which also take up newly
 * assigned ids and so carry them over to the next record.
 */
#include "camcommon/components/component_messages.hpp"

#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/group_ids.hpp"
#include "foundation/text/utf8_text.hpp"
#include "proto/AllComponents.pb.h"

#include <algorithm>
#include <stdexcept>

namespace kv {

namespace {

// Deeper block nesting than any board holds is no components message.
constexpr int kMaxBlockDepth = 64;

[[noreturn]] void ParseFailure() {
    throw std::runtime_error("Failed to parse components");
}

// Stops at the first region with a component record. Its depth limit has to match FillStep's,
// which relies on the answer to decide whether a block is worth a nested step.
bool ChainHoldsComponents(const REGION* chain, int depth) {
    for (const REGION* region = chain; region != nullptr; region = region->next) {
        if (region->kind == kComponent && region->records != nullptr) {
            return true;
        }
        if (IsBlockKind(region->kind) && depth < kMaxBlockDepth) {
            const NODE* children = GetCompositeChildren(region);
            if (children != nullptr && ChainHoldsComponents(children->chain, depth + 1)) {
                return true;
            }
        }
    }
    return false;
}

void FillStep(const REGION* chain, Proto::ComponentsStep& step, int depth) {
    for (const REGION* region = chain; region != nullptr; region = region->next) {
        if (region->kind == kComponent) {
            for (const ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                const auto& info = static_cast<const COMPONENT_RECORD*>(record)->component;
                // A record without component data has nothing to write, and ChainHoldsComponents
                // does not look for this case, so a step can end up empty.
                if (!info) {
                    continue;
                }
                Proto::ComponentInfo* out = step.add_components();
                out->set_packageid(info->packageId);
                // Protobuf string fields must hold valid UTF-8, which the board's own texts need
                // not be.
                out->set_refdesignator(TextAsUtf8(info->refDesignator));
                out->mutable_center()->set_x(info->center.x);
                out->mutable_center()->set_y(info->center.y);
                out->set_ccwdegrees(info->ccwDegrees);
                out->set_mirrorx(info->mirrorX);
                out->set_properties(TextAsUtf8(info->properties));
            }
            continue;
        }
        if (!IsBlockKind(region->kind) || depth >= kMaxBlockDepth) {
            continue;
        }
        const NODE* children = GetCompositeChildren(region);
        if (children == nullptr || !ChainHoldsComponents(children->chain, depth + 1)) {
            continue;
        }
        // A composite block is kept as a step without a grid: its components
        // are written rather than lost.
        Proto::ComponentsStep* nested = step.add_steps();
        // Only a step-and-repeat region's node is an SR_NODE, so the kind must be tested before
        // the cast.
        if (region->kind == kStepRepeat) {
            const auto* grid = static_cast<const SR_NODE*>(children);
            Proto::StepAndRepeat* block = nested->mutable_stepandrepeat();
            block->set_id(grid->blockId);
            block->set_kx(static_cast<std::uint32_t>(grid->xCount));
            block->set_ky(static_cast<std::uint32_t>(grid->yCount));
            block->mutable_delta()->set_x(grid->xStep);
            block->mutable_delta()->set_y(grid->yStep);
        }
        FillStep(children->chain, *nested, depth + 1);
    }
}

// Checked before anything is added, so that a refused record adds nothing.
bool NestingWithinLimit(const Proto::ComponentsStep& step, int depth) {
    // Top-level steps have depth 0, so depth 64 passes and 65 is refused. FillStep descends only
    // from depths below 64 and so never writes a step deeper than 64. The check also bounds the
    // recursion of ReadStep.
    if (depth > kMaxBlockDepth) {
        return false;
    }
    return std::all_of(step.steps().begin(), step.steps().end(),
                       [depth](const Proto::ComponentsStep& nested) {
                           return NestingWithinLimit(nested, depth + 1);
                       });
}

class COMPONENT_READER {
public:
    // Keeps references to place and unmapped, so both must outlive the reader.
    COMPONENT_READER(const COMPONENT_READ_PLACE& place, POSITION position,
                     std::vector<std::uint32_t>& unmapped)
        : place_(place), position_(position), unmapped_(unmapped) {}

    void ReadStep(const Proto::ComponentsStep& step, int depth) {
        if (step.has_stepandrepeat()) {
            const Proto::StepAndRepeat& block = step.stepandrepeat();
            // The step is a distance between copies, so it is transformed like a centre but does
            // not get the import offset.
            lPOINT delta{block.delta().x(), block.delta().y()};
            delta.Transform();
            SR_PTR level{};
            // The file's counts are unsigned and the board's are signed: 3000000000 is capped at
            // 2147483647 instead of turning negative.
            level.xCount =
                static_cast<std::int32_t>(std::min<std::uint32_t>(block.kx(), INT32_MAX));
            level.yCount =
                static_cast<std::int32_t>(std::min<std::uint32_t>(block.ky(), INT32_MAX));
            level.xStep = delta.x;
            level.yStep = delta.y;
            const std::int32_t id = BlockId(block.id());
            level.ownerWords = {id, 0};
            PushBlockLevel(level, id);
            // The destructor pops the level even when ReadContents throws, so pushes and pops stay
            // balanced and later elements do not land in this block.
            struct POP {
                ~POP() { PopBlockLevel(); }
            } pop;
            ReadContents(step, depth);
            return;
        }
        // Without a grid no level is pushed: the contents of a composite block join whatever block
        // encloses it.
        ReadContents(step, depth);
    }

private:
    void ReadContents(const Proto::ComponentsStep& step, int depth) {
        if (step.components_size() > 0) {
            OpenRegion(position_, kComponent, 10000);
            for (const Proto::ComponentInfo& in : step.components()) {
                // The unique_ptr frees the record if MakeComponent throws; ownership is given up
                // only on adding it to the region.
                auto record = std::make_unique<COMPONENT_RECORD>();
                record->component = MakeComponent(in);
                AddRecordToCurrentRegion(record.release());
            }
            DiscardCurrentRegionIfEmpty();
        }
        for (const Proto::ComponentsStep& nested : step.steps()) {
            ReadStep(nested, depth + 1);
        }
    }

    std::shared_ptr<QXT::ComponentInfo> MakeComponent(const Proto::ComponentInfo& in) {
        auto info = std::make_shared<QXT::ComponentInfo>();
        info->packageId = PackageId(in.packageid());
        info->refDesignator = in.refdesignator();
        info->ccwDegrees = in.ccwdegrees();
        info->mirrorX = in.mirrorx();
        info->properties = in.properties();
        lPOINT centre{in.center().x(), in.center().y()};
        centre.Transform();
        // The offset is added after the transform, so it is not transformed itself.
        info->center = centre + place_.offset;
        return info;
    }

    // Without a map the file's id is kept. Otherwise an unknown id is entered at once, so it is
    // reported and given a placeholder a single time: if 7 is missing and two components use it,
    // the first enters it and the second finds it.
    std::uint32_t PackageId(std::uint32_t fileId) {
        if (place_.packageIds == nullptr) {
            return fileId;
        }
        auto [it, added] = place_.packageIds->try_emplace(static_cast<int>(fileId), 0);
        if (added) {
            unmapped_.push_back(fileId);
            it->second = place_.placeholderFor ? place_.placeholderFor(fileId) : 0;
        }
        return static_cast<std::uint32_t>(it->second);
    }

    std::int32_t BlockId(std::int32_t fileId) {
        if (place_.blockIds == nullptr) {
            return fileId;
        }
        auto [it, added] = place_.blockIds->try_emplace(fileId, 0);
        if (added) {
            std::int32_t fresh = NextGroupId();
            // Ids already handed out through the map may belong to blocks the board does not count
            // yet, so the new id must exceed them too. If NextGroupId gives 5 and the map holds 5
            // and 6, the result is 7. The entry just added holds 0 and cannot raise it.
            for (const auto& [file, job] : *place_.blockIds) {
                fresh = std::max(fresh, job + 1);
            }
            it->second = fresh;
        }
        return it->second;
    }

    const COMPONENT_READ_PLACE& place_;
    POSITION position_;
    std::vector<std::uint32_t>& unmapped_;
};

} // namespace

bool LayerEntryHoldsComponents(const LAYER_ENTRY& entry) {
    for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        if (ChainHoldsComponents(sublayer->chain, 0)) {
            return true;
        }
    }
    return false;
}

std::string WriteComponentsInLayer(const LAYER_ENTRY& entry) {
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    Proto::ComponentsInLayer message;
    // An entry that belongs to no bank is written as bank 0.
    message.set_set(entry.bank != nullptr ? static_cast<std::int32_t>(entry.bank->number) : 0);
    message.set_layernumber(static_cast<std::int32_t>(entry.layer));
    for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        FillStep(sublayer->chain, *message.add_steps(), 0);
    }
    std::string bytes;
    if (!message.SerializeToString(&bytes)) {
        throw std::runtime_error("Failed to serialize components");
    }
    return bytes;
}

void ReadJobComponents(std::string_view bytes, const COMPONENT_READ_PLACE& place,
                       std::vector<std::uint32_t>& unmapped) {
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    Proto::ComponentsInLayer message;
    // ParseFromArray takes its length as an int, so a larger size must be refused before the cast.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        !message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        ParseFailure();
    }
    // The sum is made in 64 bits because the file's layer number can be any 32-bit value and
    // adding the offset could overflow.
    const std::int64_t layer = std::int64_t{message.layernumber()} + place.layerOffset;
    if (message.set() < 0 || message.set() > 1 || layer < 1 || layer > 255) {
        ParseFailure();
    }
    // The range check has to come first: a negative bank would turn into a huge unsigned number
    // here.
    auto bank = static_cast<std::uint32_t>(message.set());
    if (place.intoWorkBanks) {
        bank = WorkBankOf(bank);
    }
    // A separate loop over all steps, because checking each one just before reading it would leave
    // the earlier steps on the board when a later one is refused.
    for (const Proto::ComponentsStep& step : message.steps()) {
        if (!NestingWithinLimit(step, 0)) {
            ParseFailure();
        }
    }
    COMPONENT_READER reader(place, {bank, static_cast<std::int32_t>(layer), 0}, unmapped);
    for (const Proto::ComponentsStep& step : message.steps()) {
        reader.ReadStep(step, 0);
    }
}

} // namespace kv
