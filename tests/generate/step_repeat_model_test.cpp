// Random sequences of step-and-repeat commands and undos against a model of
// what each element stands for: its corner and the grids of the blocks
// around it, outermost first.
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/group_ids.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board_dump.hpp"
#include "board_fixture.hpp"
#include "generate/step/step_repeat_run.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <tuple>
#include <vector>

namespace kv {

namespace {

// One block's copy counts and step distances. The defaulted comparison orders grids field by
// field, which lets a vector of them take part in sorting items.
struct GRID {
    std::int32_t nx, ny, dx, dy;
    friend auto operator<=>(const GRID&, const GRID&) = default;
};

// A stored element, not one of its copies. Its order and its equality use the same fields, so two
// sorted lists match position by position exactly when they hold the same items.
struct ITEM {
    lPOINT corner;
    std::vector<GRID> grids;
    friend bool operator<(const ITEM& a, const ITEM& b) {
        return std::tie(a.corner.x, a.corner.y, a.grids) <
               std::tie(b.corner.x, b.corner.y, b.grids);
    }
    friend bool operator==(const ITEM&, const ITEM&) = default;
};
using MODEL = std::vector<ITEM>;

// Walks a region chain and goes down into nested blocks. The grids vector works as a stack: a
// block's grid is pushed before its contents are visited and popped afterwards, so elements next
// to the block do not inherit it.
void CollectChain(const REGION* chain, std::vector<GRID>& grids, MODEL& items) {
    for (const REGION* r = chain; r != nullptr; r = r->next) {
        if (r->kind == kStepRepeat) {
            const auto& grid = static_cast<const SR_NODE&>(*r->contents);
            grids.push_back({grid.xCount, grid.yCount, grid.xStep, grid.yStep});
            CollectChain(grid.chain, grids, items);
            grids.pop_back();
            continue;
        }
        // Regions of other kinds start with a null record and are passed over.
        for (const ELEMENT_RECORD* e = r->kind == kRegionKind ? r->records : nullptr; e != nullptr;
             e = e->next) {
            const lRECT box = RecordBox(kRegionKind, *e);
            items.push_back({{box.minx, box.miny}, grids});
        }
    }
}

// Reads layer 1 of both banks, so the result does not depend on what is selected. Sorting removes
// the influence of chain order, which commands and undos may change.
MODEL BoardItems() {
    MODEL items;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (const SUBLAYER* s = BankLayerEntry(bank, 1).first; s != nullptr; s = s->next) {
            std::vector<GRID> grids;
            CollectChain(s->chain, grids, items);
        }
    }
    std::sort(items.begin(), items.end());
    return items;
}

// Multiplies the counts of all the grids around an element: a 2 x 3 block inside a 1 x 2 block
// gives 12 images. The product is formed in 64 bits.
std::int64_t Images(const MODEL& model) {
    std::int64_t images = 0;
    for (const ITEM& item : model) {
        std::int64_t copies = 1;
        for (const GRID& g : item.grids) {
            copies *= std::int64_t{g.nx} * g.ny;
        }
        images += copies;
    }
    return images;
}

// Every element of every image, as plain items.
MODEL Flattened(const MODEL& model) {
    MODEL flat;
    for (const ITEM& item : model) {
        std::vector<lPOINT> corners{item.corner};
        // Each grid replaces the list by all its shifted copies. A corner at (0, 0) with a 2 x 1
        // grid stepping 5000 in x becomes (0, 0) and (5000, 0), and a following 1 x 2 grid doubles
        // that again. Copies that coincide because one step is zero stay as separate entries.
        for (const GRID& g : item.grids) {
            std::vector<lPOINT> next;
            for (const lPOINT p : corners) {
                for (std::int32_t i = 0; i < g.nx; ++i) {
                    for (std::int32_t j = 0; j < g.ny; ++j) {
                        next.push_back({p.x + i * g.dx, p.y + j * g.dy});
                    }
                }
            }
            corners = std::move(next);
        }
        for (const lPOINT p : corners) {
            flat.push_back({p, {}});
        }
    }
    std::sort(flat.begin(), flat.end());
    return flat;
}

class StepRepeatModelTest : public BoardTest {
protected:
    StepRepeatModelTest() {
        InstallStepRepeatUndo();
        SetLayerFlagBits(1, true, kLayerVisible);
        OpenRegion({kSelectedBank, 1, 1}, kRegionKind, 10000);
        for (const lPOINT corner : {lPOINT{0, 0}, lPOINT{3000, 500}}) {
            AddRegionElement(NewSquareGroup(corner, 1000));
        }
        RecountBankTopLayers(kAllBanks);
        // Comes last so that the setup cannot be undone; from here on, an available undo belongs
        // to a command of the test.
        ClearUndo();
    }
};

} // namespace

TEST_F(StepRepeatModelTest, RandomCommandsAndUndosFollowTheModel) {
    // All seeds run on the same board, so each round has to end with the two original squares and
    // an empty undo list.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Holds the model as it was before each successful command, one entry per undo step. A
        // skipped command must add nothing, or the two would drift apart.
        std::vector<MODEL> history;
        MODEL model = BoardItems();
        // The operations so far, for the failure message.
        std::string operations;
        const auto pick = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        for (int step = 0; step < 40; ++step) {
            // The commands work on the selection, so everything is selected again before each one,
            // also after an undo.
            SetAllSelected(true);
            const int operation = pick(0, 4);
            if (operation == 0) {
                const GRID grid{pick(1, 3), pick(1, 3), pick(-2, 2) * 5000, pick(-2, 2) * 5000};
                // Skips grids whose copies would all coincide and limits the images to 2000. Three
                // full 3 x 3 blocks around two squares give 1458; a fourth would pass the limit.
                if ((grid.dx == 0 && grid.dy == 0) || Images(model) * grid.nx * grid.ny > 2000) {
                    continue;
                }
                ASSERT_GT(CreateStepAndRepeat({grid.nx, grid.ny, grid.dx, grid.dy, 0},
                                              StepMode::Corresponding, false),
                          0);
                history.push_back(model);
                for (ITEM& item : model) {
                    // The new block encloses everything on the board, so its grid goes to the
                    // front, the outermost place.
                    item.grids.insert(item.grids.begin(), grid);
                }
            } else if (operation == 1 && GetSelectedStepAndRepeat(nullptr, true) != nullptr) {
                const GRID grid{pick(1, 2), pick(1, 2), pick(1, 2) * 7000, pick(-1, 1) * 7000};
                MODEL changed = model;
                for (ITEM& item : changed) {
                    // Every item has the same blocks around it, as each command treats all items
                    // alike. With a block selected, front() therefore exists and is the grid being
                    // changed.
                    item.grids.front() = grid;
                }
                // Checked on a copy before the board is touched, so skipping leaves board, model
                // and history as they were.
                if (Images(changed) > 2000) {
                    continue;
                }
                ASSERT_TRUE(ChangeStepAndRepeat({grid.nx, grid.ny, grid.dx, grid.dy, 0},
                                                NextGroupId(), -1));
                history.push_back(model);
                model = changed;
            } else if (operation == 2 && HasUndo() && !history.empty()) {
                ASSERT_TRUE(UndoLastStep());
                model = history.back();
                history.pop_back();
            } else if (operation == 3) {
                const bool blocks = std::any_of(model.begin(), model.end(),
                                                [](const ITEM& i) { return !i.grids.empty(); });
                if (!blocks) {
                    continue;
                }
                ASSERT_TRUE(UngroupStepAndRepeat(0));
                history.push_back(model);
                // Ungrouping dissolves all nested levels in one undo step and turns each image
                // into an element of its own.
                model = Flattened(model);
            } else if (operation == 4) {
                const bool blocks = std::any_of(model.begin(), model.end(),
                                                [](const ITEM& i) { return !i.grids.empty(); });
                if (!blocks) {
                    continue;
                }
                RemoveStepAndRepeat(0);
                history.push_back(model);
                // Removing the blocks keeps just the stored elements and drops their copies, again
                // for all levels in one undo step.
                for (ITEM& item : model) {
                    item.grids.clear();
                }
            } else {
                // Also reached when a change finds no selected block or an undo has nothing to
                // take back.
                continue;
            }
            std::sort(model.begin(), model.end());
            operations += std::to_string(operation);
            // Compares the sizes first, so a mismatch is reported with the sequence of operations
            // that led to it.
            ASSERT_EQ(BoardItems().size(), model.size()) << operations;
            ASSERT_EQ(BoardItems(), model) << "step " << step << " operation " << operation;
            // The layer counter counts images, not stored elements: two squares in a 3 x 2 block
            // count as 12, though BoardItems lists two.
            EXPECT_EQ(Board().layerKindCounts[1][kRegionKind], Images(model));
            ExpectCountersMatchRecount();
        }
        // Every step taken back gives the two squares again.
        while (!history.empty()) {
            ASSERT_TRUE(UndoLastStep());
            model = history.back();
            history.pop_back();
        }
        EXPECT_EQ(BoardItems().size(), 2u);
        EXPECT_EQ(Board().layerKindCounts[1][kRegionKind], 2u);
        ClearUndo();
    }
}

} // namespace kv
