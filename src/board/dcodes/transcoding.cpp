/*
 * Lets an import redefine D-codes that are already in use, by giving one number several records
 * for the time of the import. TranscodeImportedShape looks up the record of the current number and
 * passes it to TranscodeShape or TranscodeToolShape, which reuse a record, switch to a matching
 * one or add an alias; the record chosen becomes the table's current D-code. Records that share a
 * number are tied together by a group in TRANSCODE_STATE and by their transcodeLink, and both must
 * change together. At the end RenumberAllGroups has to run, so that each surviving alias gets its
 * own number. Changed numbers are counted and written to the report along the way.
 */
#include "board/dcodes/transcoding.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>

namespace kv {

namespace {

// Shapes of aliases and of reused D-codes count as equal within this percent.
constexpr double kAliasTolerancePercent = 0.1;
// The search for a free alias number begins here, unless the alias needs a new tool and the
// settings give a start for tool D-codes.
constexpr std::int32_t kAliasNumberStart = 100;

DIX_DESC& RecordAt(std::uint32_t index) {
    return BoardDCodes().Record(index);
}

// Several records can carry one number, but the table's index leads to a single one of them; the
// others are aliases.
bool IsIndexedRecord(std::uint32_t index) {
    const DIX_DESC& record = RecordAt(index);
    return BoardDCodes().GetDCodeIndex(static_cast<std::int32_t>(record.number)) == index;
}

TRANSCODE_GROUP* GroupOf(const TRANSCODE_STATE& state, std::uint32_t index) {
    const std::uint32_t link = RecordAt(index).transcodeLink;
    // The link is the slot plus 1, so that 0 can mean no group: link 3 is slot 2.
    return link == 0 ? nullptr : state.groups[link - 1].get();
}

void MakeCurrentMember(TRANSCODE_GROUP& group, std::uint32_t index) {
    auto& members = group.members;
    const auto at = std::find(members.begin(), members.end(), index);
    if (at != members.end()) {
        // Moves the member to the end and keeps the order of the others: making A current turns A,
        // B, C into B, C, A. The indexed record is therefore not necessarily the first member.
        std::rotate(at, at + 1, members.end());
    }
}

// The record leaves its group. An emptied group keeps its slot until
// DestroyGroup frees it, so that it can take a new first member.
void LeaveGroup(TRANSCODE_STATE& state, std::uint32_t index) {
    DIX_DESC& record = RecordAt(index);
    if (record.transcodeLink == 0) {
        return;
    }
    const std::size_t slot = record.transcodeLink - 1;
    record.transcodeLink = 0;
    auto& members = state.groups[slot]->members;
    members.erase(std::remove(members.begin(), members.end(), index), members.end());
}

// The record becomes the only member of the group in the slot, which takes
// its number.
void StartGroupInSlot(TRANSCODE_STATE& state, std::size_t slot, std::uint32_t index) {
    DIX_DESC& first = RecordAt(index);
    TRANSCODE_GROUP& group = *state.groups[slot];
    group.number = static_cast<std::int32_t>(first.number);
    group.members.assign(1, index);
    first.transcodeLink = static_cast<std::uint32_t>(slot + 1);
}

// An alias is not in the index: it is freed without touching its number's
// entry.
void FreeAliasRecord(TRANSCODE_STATE& state, std::uint32_t index) {
    LeaveGroup(state, index);
    DIX_DESC& record = RecordAt(index);
    if (record.shape.kind == kShapeTool) {
        // The tool is unlinked while the shape still names it; SetEmptyShape below discards that.
        UnlinkShapeFromTool(record.shape);
    }
    BoardDCodes().FreeDCodeRecord(record);
    record.flashCount = record.straightCount = record.arcCount = 0;
    SetEmptyShape(record.shape);
}

// Frees an indexed D-code whose number an alias takes over.
void FreeIndexedRecord(TRANSCODE_STATE& state, std::uint32_t index) {
    LeaveGroup(state, index);
    DIX_DESC& record = RecordAt(index);
    if (record.shape.kind == kShapeTool) {
        UnlinkShapeFromTool(record.shape);
    }
    BoardDCodes().DeleteDCodeRecord(record);
}

bool HoldsDCode(const REGION& region) {
    return region.kind == kFlash || region.kind == kStraight || region.kind == kArc ||
           region.kind == kTextBlock;
}

// Deletes every group filed on the record in both banks, their counts taken
// back; the number of elements it held.
std::uint32_t DeleteElementsOfRecord(std::uint32_t index) {
    const DIX_DESC& record = RecordAt(index);
    // The uses are read before the deletions, which take these counts back.
    const std::uint32_t uses = record.flashCount + record.straightCount + record.arcCount;
    const SET_OF_SMALL_INTS everyLayer([](int) { return true; }, 0);
    // Regions are collected first and deleted after the walk, so that the banks do not change
    // while they are being walked.
    std::vector<REGION*> filed;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        ForEachRegionInBankLayers(bank, everyLayer, [&filed, index](REGION* region) {
            if (HoldsDCode(*region) && region->dcode == index) {
                filed.push_back(region);
            }
        });
    }
    for (REGION* region : filed) {
        DeleteRegion(region);
    }
    return uses;
}

// An unused D-code without transcoding link whose shape equals the alias's.
std::uint32_t UnusedEqualDCode(const DC_SHAPE& shape) {
    DCODE_TABLE& table = BoardDCodes();
    for (std::int32_t position = 0; position < table.Count(); ++position) {
        const std::uint32_t index = table.Index()[static_cast<std::size_t>(position)].record;
        const DIX_DESC& record = table.Record(index);
        if (!record.IsUsed() && record.transcodeLink == 0 &&
            ShapesEqual(record.shape, shape, kAliasTolerancePercent)) {
            return index;
        }
    }
    return kNoDCode;
}

// The number the alias takes, freeing the unused D-code that held it; 0 when
// none is left.
std::int32_t TakeNumberForAlias(TRANSCODE_STATE& state, const DIX_DESC& alias, bool needsNewTool) {
    DCODE_TABLE& table = BoardDCodes();
    const auto own = static_cast<std::int32_t>(alias.number);
    const std::uint32_t indexed = table.GetDCodeIndex(own);
    if (indexed != kNoDCode && !table.Record(indexed).IsUsed()) {
        FreeIndexedRecord(state, indexed);
        return own;
    }
    if (const std::uint32_t equal = UnusedEqualDCode(alias.shape); equal != kNoDCode) {
        const auto number = static_cast<std::int32_t>(table.Record(equal).number);
        FreeIndexedRecord(state, equal);
        return number;
    }
    const std::int32_t toolStart = BoardSettingsService().ToolDCodeStart();
    const std::int32_t start = needsNewTool && toolStart > 0 ? toolStart : kAliasNumberStart;
    const std::int32_t number = table.FirstFreeOrUnusedDCodeNumber(start);
    if (number == 0) {
        return 0;
    }
    // The number found may still belong to an unused record, which has to give it up first.
    if (const std::uint32_t unused = table.GetDCodeIndex(number); unused != kNoDCode) {
        FreeIndexedRecord(state, unused);
    }
    return number;
}

// 0 when settled, else the error code of what was missing.
int RenumberAliasOrFail(TRANSCODE_STATE& state, std::uint32_t index) {
    if (IsIndexedRecord(index)) {
        LeaveGroup(state, index);
        return 0;
    }
    DIX_DESC& alias = RecordAt(index);
    if (!alias.IsUsed()) {
        FreeAliasRecord(state, index);
        return 0;
    }
    const NC_TOOL_DEF toolDef =
        alias.shape.kind == kShapeTool ? GetNCToolOfShape(alias.shape) : NC_TOOL_DEF{};
    // The alias's tool definition can disagree with the tool table under the same tool number; it
    // then needs another tool.
    const bool needsNewTool =
        alias.shape.kind == kShapeTool && !NCToolMatches(BoardTools(), toolDef);
    const std::uint32_t newTool =
        needsNewTool ? FirstUnusedTool(BoardTools(), BoardDCodes(), 1) : 0;
    // Checked before a number is taken, because TakeNumberForAlias may free a D-code and a failure
    // here should cost none.
    if (needsNewTool && newTool == 0) {
        return kErrTooManyToolCodes;
    }
    const auto oldNumber = static_cast<std::int32_t>(alias.number);
    const std::int32_t number = TakeNumberForAlias(state, alias, needsNewTool);
    if (number == 0) {
        return kErrTooManyDCodes;
    }
    LeaveGroup(state, index);
    alias.number = static_cast<std::uint32_t>(number);
    BoardDCodes().IndexDCodeRecord(number, index);
    if (needsNewTool) {
        // The definition keeps its diameter, type and parameters and moves to the unused tool. The
        // report then names the tools, such as 3 to 7, and not the D-code numbers.
        DefineToolDCode(index, {newTool, toolDef.diameter, toolDef.type, toolDef.params});
        ReportTranscode(state, true, static_cast<std::int32_t>(toolDef.tool),
                        static_cast<std::int32_t>(newTool));
    } else {
        ReportTranscode(state, false, oldNumber, number);
    }
    return 0;
}

// Renumbers the member; an alias that cannot get a number of its own is freed
// with the elements filed on it, counted in elementsLeftOut. The error code,
// 0 when settled.
int SettleMember(TRANSCODE_STATE& state, std::uint32_t index) {
    const int error = RenumberAliasOrFail(state, index);
    if (error != 0) {
        // The elements go first: they are found by the record's index, and their number is read
        // from the counts that FreeAliasRecord sets to 0.
        state.elementsLeftOut += DeleteElementsOfRecord(index);
        FreeAliasRecord(state, index);
    }
    return error;
}

void ReportElementsLeftOut(TRANSCODE_STATE& state, int error, std::uint32_t elements) {
    ReportError(error);
    state.report.file.Printf("%u elements left out\n", elements);
}

// An alias about to be shadowed first gets a number of its own: alone, or with
// its whole group when it is the current member; that emptied group then holds
// it under its new number. False when the record was freed on the way.
bool SettleAliasToShadow(TRANSCODE_STATE& state, std::uint32_t index) {
    const TRANSCODE_GROUP* group = GroupOf(state, index);
    if (group == nullptr || IsIndexedRecord(index)) {
        return true;
    }
    const std::size_t slot = RecordAt(index).transcodeLink - 1;
    // Decided before settling, which removes the record from the group.
    const bool current = group->members.back() == index;
    const std::uint32_t leftOutBefore = state.elementsLeftOut;
    // For a group of records 5 and 9 under D20, with 9 current, 5 is indexed and just leaves,
    // while 9 gets another number, or keeps 20 if 5 is unused and gives it up. An alias that is
    // not current is settled alone and ends without a group, so AddAliasRecord starts a new one
    // for it.
    const int error = current ? DestroyGroup(state, slot, false) : SettleMember(state, index);
    if (error != 0) {
        ReportElementsLeftOut(state, error, state.elementsLeftOut - leftOutBefore);
    }
    // Number 0 marks a record that was freed while settling.
    const bool kept = RecordAt(index).number != 0;
    if (current && kept) {
        // The slot was kept empty for this: the record starts a group there under the number it
        // has now.
        StartGroupInSlot(state, slot, index);
    } else if (current) {
        state.groups[slot].reset();
    }
    return kept;
}

// Step 5 of the tool transcoding: the current member takes the tool.
std::uint32_t BindToTool(const TRANSCODE_STATE& state, std::uint32_t record,
                         const NC_TOOL_DEF& def) {
    const std::uint32_t current = GroupLastRecord(state, record);
    DefineToolDCode(current, def);
    return current;
}

// Returns the first match in member order. A result other than kNoDCode implies that the record
// has a group, which the callers rely on when they make the match current.
std::uint32_t MatchingMember(const TRANSCODE_STATE& state, std::uint32_t record,
                             const std::function<bool(const DC_SHAPE&)>& matches) {
    if (const TRANSCODE_GROUP* group = GroupOf(state, record)) {
        for (const std::uint32_t member : group->members) {
            if (matches(RecordAt(member).shape)) {
                return member;
            }
        }
    }
    return kNoDCode;
}

bool AnyGroupUsesTool(const TRANSCODE_STATE& state, std::uint32_t tool) {
    for (const auto& group : state.groups) {
        if (!group) {
            continue;
        }
        for (const std::uint32_t member : group->members) {
            const DIX_DESC& record = RecordAt(member);
            // The y of a tool shape holds its tool number, as DefineToolDCode stores it. Unused
            // members do not reserve their tool.
            if (record.IsUsed() && record.shape.kind == kShapeTool &&
                static_cast<std::uint32_t>(record.shape.y) == tool) {
                return true;
            }
        }
    }
    return false;
}

// Whether the definition may go into the tool table under its own number, 1 to 255. A number still
// undefined there is available at once; a defined one may be redefined only if neither the board's
// D-codes nor a used group member depends on it. The record itself must be unused, since its shape
// will change.
bool MayDefineTool(const TRANSCODE_STATE& state, const DIX_DESC& record, const NC_TOOL_DEF& def) {
    if (record.IsUsed() || def.tool == 0 || def.tool > 255) {
        return false;
    }
    const NC_TOOL_TABLE& tools = BoardTools();
    if (tools.type[def.tool] == kToolUndefined) {
        return true;
    }
    return IsNCToolUnused(tools, BoardDCodes(), def.tool) && !AnyGroupUsesTool(state, def.tool);
}

// A shape invalid only by its hole loses the hole; otherwise error 39 or 69.
bool CheckImportedShape(DC_SHAPE& shape, std::int32_t number) {
    if (ValidateShapeDims(shape, false)) {
        return true;
    }
    if ((ShapeKindFlags(shape.kind) & kYIsHole) != 0) {
        // The hole is removed on a copy, so a shape that fails again is reported with its original
        // sizes.
        DC_SHAPE holeless(shape);
        holeless.y = 0;
        if (ValidateShapeDims(holeless, false)) {
            shape = std::move(holeless);
            return true;
        }
    }
    if (number != 0) {
        ReportError(kErrInvalidShapeOfDCode, DescribeDCode(shape), number);
    } else {
        ReportError(kErrInvalidShape, DescribeDCode(shape));
    }
    return false;
}

std::string ChosenReportPath(std::string_view folder) {
    BoardSettingsServices& settings = BoardSettingsService();
    switch (settings.TranscodeReportMode()) {
    case kTranscodeReportInJobFolder:
        return JoinPath({folder, kTranscodeReportName});
    case kTranscodeReportAtUserPath:
        return settings.TranscodeReportPath();
    // Without a path ReportTranscode opens no file, but still counts the changes.
    default:
        return {};
    }
}

} // namespace

std::uint32_t GroupLastRecord(const TRANSCODE_STATE& state, std::uint32_t record) {
    const TRANSCODE_GROUP* group = GroupOf(state, record);
    // A linked record is a member of its group, so the list is not empty here.
    return group == nullptr ? record : group->members.back();
}

// The new record gets the number and the link but no shape; the caller sets that. When an alias is
// passed in, its own number may have changed even if kNoDCode is returned afterwards.
std::uint32_t AddAliasRecord(TRANSCODE_STATE& state, std::uint32_t record) {
    if (!SettleAliasToShadow(state, record)) {
        return kNoDCode;
    }
    DCODE_TABLE& table = BoardDCodes();
    // Read after settling, which may have given the record a new number.
    const auto number = static_cast<std::int32_t>(table.Record(record).number);
    const std::uint32_t aliasIndex = table.TakeFreeDCodeRecord(number);
    if (aliasIndex == kNoDCode) {
        return kNoDCode;
    }
    DIX_DESC* alias = &table.Record(aliasIndex);
    DIX_DESC& shadowed = table.Record(record);
    // The first alias of a number creates the group, with the shadowed record as its first member.
    if (shadowed.transcodeLink == 0) {
        state.groups.push_back(std::make_unique<TRANSCODE_GROUP>());
        StartGroupInSlot(state, state.groups.size() - 1, record);
    }
    alias->transcodeLink = shadowed.transcodeLink;
    // The last place makes the alias the current member.
    state.groups[alias->transcodeLink - 1]->members.push_back(aliasIndex);
    return aliasIndex;
}

// Tries the choices that need no new record first. If D10 is in use as a 50 round and a 60 round
// arrives, the 60 becomes an alias, also numbered 10. When the 50 comes back, the first record
// matches and moves to the end of the group, and no third record is made. Returns kNoDCode when an
// alias is needed but cannot be added.
std::uint32_t TranscodeShape(TRANSCODE_STATE& state, std::uint32_t record, const DC_SHAPE& shape,
                             double tolerancePercent) {
    DCODE_TABLE& table = BoardDCodes();
    DIX_DESC& held = table.Record(record);
    if (held.shape.kind == kShapeEmpty) {
        table.ReplaceDCodeShape(held, shape);
        return record;
    }
    TRANSCODE_GROUP* group = GroupOf(state, record);
    if (ShapesEqual(held.shape, shape, tolerancePercent)) {
        if (group != nullptr) {
            MakeCurrentMember(*group, record);
        }
        return record;
    }
    // No element refers to an unused record, so its shape can be replaced in place.
    if (!held.IsUsed()) {
        table.ReplaceDCodeShape(held, shape);
        return record;
    }
    const std::uint32_t equal = MatchingMember(state, record, [&](const DC_SHAPE& member) {
        return ShapesEqual(member, shape, tolerancePercent);
    });
    if (equal != kNoDCode) {
        // The group exists here, because MatchingMember finds nothing without one.
        MakeCurrentMember(*group, equal);
        return equal;
    }
    const std::uint32_t alias = AddAliasRecord(state, record);
    if (alias != kNoDCode) {
        table.ReplaceDCodeShape(table.Record(alias), shape);
    }
    return alias;
}

std::uint32_t TranscodeToolShape(TRANSCODE_STATE& state, std::uint32_t record,
                                 const NC_TOOL_DEF& def) {
    const DIX_DESC& held = RecordAt(record);
    // If the tool table already agrees with the definition, the tool can be shared, and the
    // question is just which record carries it. Otherwise the tool number is undefined or means
    // something else: a member that already has this definition is reused, the table is changed if
    // nothing depends on the entry, and failing both an alias holds the conflicting definition.
    if (NCToolMatches(BoardTools(), def)) {
        if (held.shape.kind == kShapeEmpty || ShapeToolMatches(held.shape, def)) {
            return BindToTool(state, record, def);
        }
        DC_SHAPE tool;
        MakeNShapeFromTool(def, tool);
        return TranscodeShape(state, record, tool, kAliasTolerancePercent);
    }
    const std::uint32_t member = MatchingMember(
        state, record, [&def](const DC_SHAPE& shape) { return ShapeToolMatches(shape, def); });
    if (member != kNoDCode) {
        MakeCurrentMember(*GroupOf(state, record), member);
        return member;
    }
    if (MayDefineTool(state, held, def)) {
        return BindToTool(state, record, def);
    }
    // An unused record that is not indexed is itself a spare alias and takes the shape directly.
    const std::uint32_t alias =
        held.IsUsed() || IsIndexedRecord(record) ? AddAliasRecord(state, record) : record;
    if (alias != kNoDCode) {
        DC_SHAPE& shape = RecordAt(alias).shape;
        if (shape.kind == kShapeTool) {
            UnlinkShapeFromTool(shape);
        }
        // The tool table is not updated with this definition. The conflict lasts until
        // RenumberAliasOrFail finds that the table disagrees and assigns an unused tool.
        MakeNShapeFromTool(def, shape);
    }
    return alias;
}

bool TranscodeImportedShape(TRANSCODE_STATE& state, const DC_SHAPE& shape, bool transcode,
                            double tolerancePercent) {
    DCODE_TABLE& table = BoardDCodes();
    const auto number = static_cast<std::int32_t>(table.currentNumber);
    const std::uint32_t record = table.GetOrAddDCodeIndex(number);
    if (record == kNoDCode) {
        return false;
    }
    // Simplifying and dropping a hole work on a copy; the caller's shape stays as it was.
    DC_SHAPE incoming(shape);
    SimplifyEqualSidedShape(incoming);
    if (!CheckImportedShape(incoming, number)) {
        return false;
    }
    std::uint32_t chosen = record;
    if (!transcode) {
        // Without transcoding the new shape replaces the old one, also for elements already filed
        // on the record.
        table.ReplaceDCodeShape(table.Record(record), incoming);
    } else if (incoming.kind != kShapeEmpty) {
        // An empty shape while transcoding changes no record; the number's own record just becomes
        // current.
        if (state.flushPendingDraw) {
            state.flushPendingDraw();
        }
        chosen = incoming.kind == kShapeTool
                     ? TranscodeToolShape(state, record, GetNCToolOfShape(incoming))
                     : TranscodeShape(state, record, incoming, tolerancePercent);
        if (chosen == kNoDCode) {
            return false;
        }
    }
    table.currentIndex = chosen;
    return true;
}

int DestroyGroup(TRANSCODE_STATE& state, std::size_t slot, bool deleteGroup) {
    int failure = 0;
    if (!state.groups[slot]) {
        return failure;
    }
    const auto& members = state.groups[slot]->members;
    // Each pass removes at least the first member, because SettleMember ends with the record
    // indexed or freed and out of the group on every path. Taking over a number can remove a
    // further member, so the loop reads the front anew instead of iterating.
    while (!members.empty()) {
        const int error = SettleMember(state, members.front());
        // The first error is kept, and the remaining members are still settled.
        failure = failure != 0 ? failure : error;
    }
    if (deleteGroup) {
        state.groups[slot].reset();
    }
    return failure;
}

int RenumberGroup(TRANSCODE_STATE& state, std::size_t slot) {
    return DestroyGroup(state, slot, true);
}

bool RenumberAllGroups(TRANSCODE_STATE& state) {
    // The difference to this value limits the reported number to elements dropped by this call.
    const std::uint32_t leftOutBefore = state.elementsLeftOut;
    int failure = 0;
    // Slots are emptied but not erased during the loop, because links in later groups are
    // positions in this vector; settling one alias may take a record out of another group.
    for (std::size_t slot = 0; slot < state.groups.size(); ++slot) {
        const int error = RenumberGroup(state, slot);
        failure = failure != 0 ? failure : error;
    }
    state.groups.clear();
    if (failure == 0) {
        return true;
    }
    ReportElementsLeftOut(state, failure, state.elementsLeftOut - leftOutBefore);
    return false;
}

void BeginTranscodeReport(TRANSCODE_STATE& state, std::string_view folder) {
    // Calls nest: an inner Begin keeps the outer path, and the file is closed by the End that
    // matches the first Begin.
    if (state.report.depth++ == 0) {
        state.report.path = ChosenReportPath(folder);
    }
}

void EndTranscodeReport(TRANSCODE_STATE& state) {
    // An End without a Begin does nothing, so the depth does not go below 0.
    if (state.report.depth > 0 && --state.report.depth == 0) {
        state.report.file.Close(nullptr);
        state.report.path.clear();
    }
}

// Starts the counts, totals and heading afresh but leaves groups, elementsLeftOut and report path
// as they are. With a null name changes are counted and not written.
void InitTranscodeState(TRANSCODE_STATE& state, const char* name) {
    state.name = name != nullptr ? name : "";
    state.headingWritten = false;
    state.dcodes = state.tools = state.totalDCodes = state.totalTools = 0;
}

void ReportTranscode(TRANSCODE_STATE& state, bool isTool, std::int32_t oldNumber,
                     std::int32_t newNumber) {
    if (oldNumber == newNumber) {
        return;
    }
    // Counted before the name is tested, so the totals are right even without a report.
    ++(isTool ? state.tools : state.dcodes);
    if (state.name.empty()) {
        return;
    }
    ReportFile& file = state.report.file;
    // The file is opened at the first real change, so a step that changes nothing opens none.
    if (!state.headingWritten) {
        const std::string title = FormatString("Transcoding '%s'", state.name);
        if (state.report.path.empty() ||
            !file.Open(title.c_str(), false, state.report.path.c_str(), true) || !file.IsOpen()) {
            // Clearing the name stops later calls from trying to open the file again.
            state.name.clear();
            return;
        }
        state.headingWritten = true;
    }
    file.WriteTranscodeLine(isTool, oldNumber, newNumber);
}

// Returns the step's changes and resets both counters, so the next step starts at 0. The text is
// left untouched when there is no name, or when a step that is not quiet had an error or no
// changes; a quiet step without changes yields "Nothing transcoded".
std::int32_t FinishTranscodeStep(TRANSCODE_STATE& state, bool quiet, std::string& text) {
    const std::int32_t n = state.dcodes + state.tools;
    if (!state.name.empty()) {
        if (!quiet && (LastErrorNumber() > 0 || n == 0)) {
            state.report.file.Close(nullptr);
        } else {
            std::string counts;
            if (state.dcodes != 0) {
                counts = CountTextLower(state.dcodes, "D Code", true, false);
            }
            if (state.tools != 0) {
                counts += (counts.empty() ? "" : ", ") +
                          CountTextLower(state.tools, "Tool", counts.empty(), false);
            }
            text = state.report.file.Close(
                ((counts.empty() ? std::string("Nothing") : counts) + " transcoded").c_str());
        }
    }
    state.totalDCodes += state.dcodes;
    state.totalTools += state.tools;
    state.dcodes = state.tools = 0;
    return n;
}

std::string ToolDefText(const NC_TOOL_DEF& def) {
    return FormatString("T%d diam=%s type=%d", def.tool, FormatLengthCompact(def.diameter),
                        def.type);
}

// Changes the record in place, whether or not elements use it.
void DefineToolDCode(std::uint32_t record, const NC_TOOL_DEF& def) {
    DefineNCTool(BoardTools(), BoardDCodes(), def);
    DC_SHAPE& shape = RecordAt(record).shape;
    if (shape.kind == kShapeTool) {
        // The old tool has to be unlinked before y is overwritten, since y holds its number.
        UnlinkShapeFromTool(shape);
    }
    ChangeShapeKind(shape, kShapeTool);
    shape.x = def.diameter;
    shape.y = static_cast<std::int32_t>(def.tool);
    SetShapeToolType7(shape);
}

} // namespace kv
