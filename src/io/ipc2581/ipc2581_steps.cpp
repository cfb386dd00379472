/*
 * Imports one IPC-2581 file from its XML document into board layers. Import sets the units, reads
 * the dictionaries and the bill of materials, adds the layers, indexes the steps by name and then
 * imports the chosen step. ImportStep and ImportStepRepeat call each other through
 * ImportStepByName, so nested steps share one placement stack, the board's block levels and the
 * list of steps in progress; scope objects undo these on return or throw. ImportIpc2581File wraps
 * the run in a rollback that is committed only on success.
 */
#include "board/dcodes/dcode_generation.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/separate_combine.hpp"
#include "board/store/board_database.hpp"
#include "board/store/group_ids.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/placement/placement_transforms.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_rollback.hpp"
#include "io/ipc2581/ipc2581_import.hpp"
#include "io/ipc2581/ipc2581_reader.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace kv {

namespace {

// The placement's pushes and the block level of one step repeat, undone
// however the scope ends.
class STEP_REPEAT_SCOPE {
public:
    explicit STEP_REPEAT_SCOPE(PLACEMENT_STACK& placement) : pushes_(placement) {}
    // Scopes that pushed no level, such as the datum scope, also drop the open region and the
    // cached node here, so later elements open a region of their own.
    ~STEP_REPEAT_SCOPE() {
        if (level_) {
            PopBlockLevel();
        }
        // The outer level's node may belong to another layer than the next
        // region's.
        BOARD_DATABASE& board = Board();
        DiscardCurrentRegionIfEmpty();
        board.currentDbp.region = nullptr;
        if (!board.blockStack.empty()) {
            board.blockStack.back().cached = nullptr;
        }
    }
    STEP_REPEAT_SCOPE(const STEP_REPEAT_SCOPE&) = delete;
    STEP_REPEAT_SCOPE& operator=(const STEP_REPEAT_SCOPE&) = delete;

    void Push(const TWO_D_TRANSFORMATION& t) { pushes_.Push(t); }
    // The flag is set after the push, so a push that throws is not popped. One flag covers one
    // level: call this at most once per scope.
    void PushLevel(const SR_PTR& level) {
        PushBlockLevel(level, NextGroupId());
        level_ = true;
    }

private:
    bool level_ = false;
    // Popped before the level, as they were pushed after it.
    PLACEMENT_PUSHES pushes_;
};

// The step's name on the stack of steps being imported while it is read.
class STEP_IN_PROGRESS {
public:
    STEP_IN_PROGRESS(std::vector<std::string>& steps, std::string name) : steps_(steps) {
        steps_.push_back(std::move(name));
    }
    ~STEP_IN_PROGRESS() { steps_.pop_back(); }
    STEP_IN_PROGRESS(const STEP_IN_PROGRESS&) = delete;
    STEP_IN_PROGRESS& operator=(const STEP_IN_PROGRESS&) = delete;

private:
    std::vector<std::string>& steps_;
};

} // namespace

bool IPC2581_IMPORT::Import(const std::string& path, int firstLayer, const std::string& step) {
    path_ = path;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    if (!parsed) {
        Fail("XML parsing error: %s", parsed.description());
    }
    const pugi::xml_node root = document.child("IPC-2581");
    if (!root) {
        Fail("This file not an IPC-2581 file");
    }
    const pugi::xml_node ecad = root.child("Ecad");
    if (!ecad) {
        Fail("Missing Ecad");
    }
    // Used later for the profile's lines and arcs. Getting no D-code ends the import as a user
    // cancel, not through Fail.
    regionDCode_ = GetFilledPolygonDCode(BoardDCodes(), kIpcFirstDCode);
    if (regionDCode_ == kNoDCode) {
        ThrowUserCancel();
    }
    const pugi::xml_node cadData = ecad.child("CadData");
    if (!cadData) {
        Fail("Missing CadData");
    }
    const pugi::xml_node header = ecad.child("CadHeader");
    if (!header) {
        Fail("Missing CadHeader");
    }
    // The header's units come first, so that a dictionary without units of
    // its own reads in them.
    unitFactors_.push_back(ParseUnits(header.attribute("units")));
    if (const pugi::xml_node content = root.child("Content")) {
        if (const pugi::xml_node lines = content.child("DictionaryLineDesc")) {
            ReadLineDescDictionary(lines);
        }
        if (const pugi::xml_node standard = content.child("DictionaryStandard")) {
            ReadStandardDictionary(standard);
        }
        if (const pugi::xml_node user = content.child("DictionaryUser")) {
            ReadUserDictionary(user);
        }
    }
    if (const pugi::xml_node bom = root.child("Bom")) {
        ReadBom(bom);
    }
    firstLayer_ = nextLayer_ = firstLayer;
    const pugi::xml_node descriptions =
        cadData.child("LayerDesc") ? cadData.child("LayerDesc") : cadData;
    for (const pugi::xml_node layer : descriptions.children("Layer")) {
        AddLayerFromDesc(layer);
    }
    stepContainer_ = cadData.child("StepList") ? cadData.child("StepList") : cadData;
    std::vector<std::string> names;
    // The vector keeps the order of the file for the choice shown to the user. Of steps with the
    // same name, emplace keeps the first.
    for (const pugi::xml_node s : stepContainer_.children("Step")) {
        names.emplace_back(s.attribute("name").value());
        steps_.emplace(names.back(), s);
    }
    if (names.empty()) {
        Fail("There are no steps in the file");
    }
    std::string chosen = step;
    if (chosen.empty()) {
        chosen = names.size() == 1 ? names.front() : messages_.Choose("Pick Step to Import", names);
    }
    if (chosen.empty()) {
        return false;
    }
    // A requested name that the file lacks imports nothing here and is no error, unlike a repeat's
    // stepRef.
    ImportStepByName(chosen, false);
    CloseRegion();
    // nextLayer_ is one past the last layer used: starting at 1 with four layers it is 5, giving
    // the range 1 to 4. This waits until the step is read because a profile can add a layer.
    if (nextLayer_ > firstLayer_) {
        CompactLayerRange(IntRange{firstLayer_, nextLayer_ - 1});
    }
    return true;
}

void IPC2581_IMPORT::ImportStepByName(const std::string& name, bool mustExist) {
    const auto found = steps_.find(name);
    if (found == steps_.end()) {
        if (mustExist) {
            Fail("Unknown step: %s", name);
        }
        return;
    }
    // Only the enclosing steps are on the list. A repeating B repeating A fails at the second A,
    // which would otherwise recurse without end, while A may repeat B twice side by side.
    if (std::find(stepsInProgress_.begin(), stepsInProgress_.end(), name) !=
        stepsInProgress_.end()) {
        Fail("Step \"%s\" repeats itself", name);
    }
    const STEP_IN_PROGRESS inProgress(stepsInProgress_, name);
    ImportStep(found->second);
}

void IPC2581_IMPORT::ImportStepRepeat(const pugi::xml_node& repeat) {
    const lPOINT at = ReadPoint(repeat, "x", "y");
    lPOINT offset = ReadPoint(repeat, "dx", "dy");
    const double angle = ReadDouble(repeat, "angle");
    const bool mirror = repeat.attribute("mirror").as_bool(false);
    std::int32_t nx = repeat.attribute("nx").as_int(0);
    std::int32_t ny = repeat.attribute("ny").as_int(0);
    STEP_REPEAT_SCOPE scope(placement_);
    if (nx > 1 || ny > 1) {
        const TWO_D_TRANSFORMATION& t = placement_.Current();
        // The counts must follow the transformed offset, so a placement that swaps the axes swaps
        // them too. With nx 3, ny 1 and offset (1000, 0) under a quarter turn, ny becomes 3 and
        // the offset moves to y, so the three copies run along y.
        if (t.SwapsAxes()) {
            std::swap(nx, ny);
        }
        offset = t.ApplyLinear(offset);
        const std::int32_t dx = nx > 1 ? offset.x : 0;
        const std::int32_t dy = ny > 1 ? offset.y : 0;
        if (dx == 0 && dy == 0) {
            Fail("Step and repeat with zero offset");
        }
        // Every element is counted once per copy: the copies of all
        // enclosing repeats together stay within what the store counts.
        const std::int64_t copies = std::int64_t{std::max(nx, 1)} * std::max(ny, 1);
        // Checking this repeat alone first bounds one factor of the second product. The enclosing
        // count does not include this level, which is pushed only afterwards: 100 copies inside 10
        // are tested as 1000.
        if (copies > kMaxBlockCopies ||
            copies * static_cast<std::int64_t>(CountBlockCopies()) > kMaxBlockCopies) {
            Fail("Step \"%s\" is repeated to more than %d copies",
                 repeat.attribute("stepRef").value(), static_cast<int>(kMaxBlockCopies));
        }
        scope.PushLevel({std::max(nx, 1), std::max(ny, 1), dx, dy, {}});
    }
    // The pushes go translation, mirror, rotation. These do not commute, so their order must stay;
    // those without effect are left out.
    if (!(at == lPOINT{0, 0})) {
        scope.Push(TWO_D_TRANSFORMATION::Translation(at.x, at.y));
    }
    if (mirror) {
        scope.Push(TWO_D_TRANSFORMATION::Mirror(true));
    }
    if (angle != 0) {
        scope.Push(TWO_D_TRANSFORMATION::Rotation(angle));
    }
    // The block level pushed above starts no node yet.
    CloseRegion();
    if (!Board().blockStack.empty()) {
        Board().blockStack.back().cached = nullptr;
    }
    ImportStepByName(repeat.attribute("stepRef").value(), true);
}

// A region is opened for one kind of element, so the edges are gathered first and then placed in
// two passes, straight ones before arcs. A null contour adds no layer.
void IPC2581_IMPORT::ImportProfile(const pugi::xml_node& profile) {
    GroupListPtr groups = ParseContour(profile);
    if (groups == nullptr) {
        return;
    }
    // The profiles of several steps share one layer, as AddLayer returns the existing number for a
    // known name.
    const int layer = AddLayer("Profile", kBoardOutlineLayerType, false);
    lPOLY_EDGE_LIST edges;
    for (lPOLYGROUP* group = groups.get(); group != nullptr; group = group->next) {
        TransformPolyGroupBy(placement_.Current(), *group);
        for (const lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
            lPOLY_EDGE_LIST one;
            MakeEdgeList(one, *poly, true);
            for (lPOLY_EDGE_NODE* node = one.first; node != nullptr; node = node->next) {
                edges.AddEdge(node->edge);
            }
        }
    }
    groups.reset();
    SetTarget(layer, true);
    // SetTarget leaves the region open when the target has not changed; closing it here gives the
    // outline a region of its own.
    CloseRegion();
    OpenTargetRegion(kStraight, regionDCode_);
    for (lPOLY_EDGE_NODE* node = edges.first; node != nullptr; node = node->next) {
        if (!node->edge.IsArc()) {
            AddStraightElement(node->edge.EndPoints());
        }
    }
    CloseRegion();
    OpenTargetRegion(kArc, regionDCode_);
    for (lPOLY_EDGE_NODE* node = edges.first; node != nullptr; node = node->next) {
        if (node->edge.IsArc()) {
            lPOLY_EDGE edge = node->edge;
            edge.NormalizeDirection();
            AddArcElement(edge);
        }
    }
}

void IPC2581_IMPORT::ImportStep(const pugi::xml_node& step) {
    messages_.Status("Importing step \"%s\"", PackFormatArgs(step.attribute("name").value()));
    const lPOINT datum = ReadLocation(step.child("Datum"));
    // Repeats come before the datum is pushed, so this step's datum does not shift them.
    for (const pugi::xml_node repeat : step.children("StepRepeat")) {
        ImportStepRepeat(repeat);
    }
    STEP_REPEAT_SCOPE datumScope(placement_);
    // A datum at (100, 50) gives the translation (-100, -50), which brings the datum point to (0,
    // 0).
    if (!(datum == lPOINT{0, 0})) {
        datumScope.Push(TWO_D_TRANSFORMATION::Translation(-datum.x, -datum.y));
    }
    if (const pugi::xml_node profile = step.child("Profile")) {
        ImportProfile(profile);
    }
    for (const pugi::xml_node padStack : step.children("PadStack")) {
        ImportPadStack(padStack);
    }
    for (const pugi::xml_node feature : step.children("LayerFeature")) {
        const int layer = LayerOfRef(feature);
        messages_.Status("Importing layer \"%s\"",
                         PackFormatArgs(feature.attribute("layerRef").value()));
        ImportLayerFeature(layer, feature);
    }
    for (const pugi::xml_node package : step.children("Package")) {
        ImportPackage(package);
    }
    for (const pugi::xml_node component : step.children("Component")) {
        ImportComponent(component);
    }
}

// The result turns true only when Import returns true, so a throw or an unmade choice skips
// Commit. The inner block ends the importer, which holds a reference to the rollback, before the
// commit.
bool ImportIpc2581File(const std::string& path, int firstLayer, const IPC2581_OPTIONS& options) {
    bool done = false;
    RunGuarded([&] {
        CAMUserMessages messages("Importing IPC-2581", true);
        IMPORT_ROLLBACK rollback;
        {
            IPC2581_IMPORT importer(messages, rollback);
            done = importer.Import(path, std::max(firstLayer, 1), options.step);
        }
        if (done) {
            rollback.Commit();
        }
    });
    // Runs after the rollback object's scope has ended, whether or not the import was kept, so it
    // counts the layers as they finally stand.
    RecountBankTopLayers(kBoardBanks);
    return done;
}

void InstallIpc2581Importer() {
    RegisterFileImporter(FileImporter::kIpc2581, [](const std::string& path, int layer) {
        return ImportIpc2581File(path, layer, {});
    });
}

} // namespace kv
