// Counts heap allocations to show that empty tiles and drained queues cost none. The global operator new is
// replaced for the whole test program; it only counts while a test has switched counting on, and otherwise
// behaves exactly like the default (malloc-based, throws on failure).
#include "../../bench/ReferenceMaps.h"
#include "Control.h"
#include "editing/DirectionEditing.h"
#include "editing/MultiSelection.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "../CountingOperatorNew.h"

namespace {

// Keeps the optimiser from dropping an object whose construction we measure.
template <typename T> void keep(T& value) {
    asm volatile("" : : "g"(&value) : "memory");
}

class AllocationCount {
public:
    AllocationCount() {
        allocations.store(0);
        counting.store(true);
    }
    ~AllocationCount() { counting.store(false); }
    long stop() {
        counting.store(false);
        return allocations.load();
    }
};

TEST(WorldAllocation, DefaultTileAndItsCopiesAllocateNothing) {
    AllocationCount count;
    {
        Tile a;
        keep(a);
        Tile b = a;
        keep(b);
        Tile c;
        c = b;
        keep(c);
        Tile d = std::move(c);
        keep(d);
    }
    EXPECT_EQ(count.stop(), 0);
}

TEST(WorldAllocation, CounterSeesATileThatHoldsSomething) {
    // Guards the test above: the counter must notice real allocations.
    Tile full;
    full.storageIds.push_back(CargoTrace(1, 1));
    AllocationCount count;
    {
        Tile copy = full;
        keep(copy);
    }
    EXPECT_GT(count.stop(), 0);
}

TEST(WorldAllocation, CounterSeesTheOverAlignedTileArrays) {
    // Tiles start on a cache line, so the map's arrays come through the aligned operator new: the counter must see
    // them too, or every count of a world copy would miss its two largest blocks.
    static_assert(alignof(Tile) > __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    AllocationCount count;
    {
        std::vector<Tile> tiles(3);
        keep(tiles);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(tiles.data()) % alignof(Tile), 0u);
        std::vector<Tile> copy = tiles;
        keep(copy);
    }
    EXPECT_EQ(count.stop(), 2);
}

TEST(WorldAllocation, DrainedTileCopiesAllocateNothing) {
    Tile t;
    t.ovenWaiting.push_back(LOG);
    t.ovenWaitingIds.push_back(CargoTrace(3, 4));
    t.ovenWaiting.pop_front();
    t.ovenWaitingIds.pop_front();
    AllocationCount count;
    {
        Tile copy = t;
        keep(copy);
    }
    EXPECT_EQ(count.stop(), 0);
}

TEST(WorldAllocation, FillAndDrainCyclesReuseTheQueueBuffer) {
    SmallQueue<CargoTrace> q;
    SmallQueue<CargoType> kinds;
    for (int i = 0; i < 4; ++i) {
        q.push_back(CargoTrace());
        kinds.push_back(COAL);
    }
    while (!q.empty()) q.pop_front();
    kinds.clear();
    AllocationCount count;
    for (int round = 0; round < 50; ++round) {
        // Interleaved pushes and pops never hold more than four entries.
        for (int i = 0; i < 3; ++i) {
            q.push_back(CargoTrace());
            kinds.push_back(IRON_ORE);
        }
        q.pop_front();
        kinds.pop_front();
        q.push_back(CargoTrace());
        kinds.push_back(WATER);
        while (!q.empty()) q.pop_front();
        while (!kinds.empty()) kinds.pop_front();
    }
    EXPECT_EQ(count.stop(), 0);
}

TEST(WorldAllocation, ItemWithEmptyPathCopiesWithoutAllocation) {
    Item item(3, 4, E, LOG);
    AllocationCount count;
    {
        Item copy = item;
        keep(copy);
    }
    EXPECT_EQ(count.stop(), 0);
}

// A new item's first waypoints, and copies and moves of items with short paths, need no heap block.
TEST(WorldAllocation, ShortWaypointPathsLiveInTheItem) {
    AllocationCount count;
    {
        Item item(3, 4, E, LOG);
        for (int w = 0; w < 4; ++w) item.visualPath.push_back({w, 4, 1.7f, E, false});
        item.visualPath.pop_front();
        item.visualPath.push_back({9, 4, 1.7f, E, false});
        Item copy = item;
        Item moved = std::move(copy);
        copy = moved;
        keep(copy);
        keep(moved);
    }
    EXPECT_EQ(count.stop(), 0);
}

// A copy of a queue that has grown keeps its room, inline or on the heap: the copy of a running world grows no
// queue that the original has grown already. An empty queue still copies to nothing.
TEST(WorldAllocation, CopiesOfGrownQueuesKeepTheirRoom) {
    SmallQueue<CargoTrace> traces;
    SmallQueue<CargoType> kinds;
    for (int i = 0; i < 16; ++i) {
        traces.push_back(CargoTrace());
        kinds.push_back(COAL);
    }
    while (traces.size() > 1) traces.pop_front();
    while (kinds.size() > 1) kinds.pop_front();
    Item item(3, 4, E, LOG);
    for (int w = 0; w < 8; ++w) item.visualPath.push_back({w, 4, 1.7f, E, false});
    while (item.visualPath.size() > 2) item.visualPath.pop_front();
    SmallQueue<CargoTrace> assigned;
    assigned.push_back(CargoTrace()); // a block too small for the grown room, replaced by the assignment
    long copies = 0;
    {
        AllocationCount count;
        SmallQueue<CargoTrace> tracesCopy = traces;
        SmallQueue<CargoType> kindsCopy = kinds;
        assigned = traces;
        Item itemCopy = item;
        copies = count.stop();
        AllocationCount refill;
        for (int i = 1; i < 16; ++i) {
            tracesCopy.push_back(CargoTrace());
            kindsCopy.push_back(COAL);
            assigned.push_back(CargoTrace());
        }
        for (int w = 2; w < 4; ++w) itemCopy.visualPath.push_back({w, 4, 1.7f, E, false});
        EXPECT_EQ(refill.stop(), 0);
        keep(tracesCopy);
        keep(kindsCopy);
        keep(itemCopy);
    }
    EXPECT_EQ(copies, 3); // the two heap queues and the reassigned one; the short path lives in the item copy
}

// A trial edit (the direction tool, a multi-selection turn) runs on a copy of the world, whose scratch buffers start
// empty. The world it hands back must keep the warmed ones: the ticks after it allocate no more than after the same
// turn made in place, and come out the same.
TEST(WorldAllocation, TrialEditsHandTheWarmedScratchBack) {
    constexpr float FRAME = 1.0f / 60.0f;
    const auto mapText = [](const Game& g) {
        std::string text;
        g.writeMap(text);
        return text;
    };
    // Two worlds with the same history, so that both have warmed buffers of their own.
    Game trial = ReferenceMaps::denseFactory();
    Game inPlace = ReferenceMaps::denseFactory();
    for (int i = 0; i < 120; ++i) {
        trial.update(FRAME, false);
        inPlace.update(FRAME, false);
    }
    int oven = -1;
    for (int i = 0; i < GRID_CELLS && oven < 0; ++i) {
        if (trial.tiles[static_cast<std::size_t>(i)].type == OVEN) oven = i;
    }
    ASSERT_GE(oven, 0);
    const int x = oven % GRID_W;
    const int y = oven / GRID_W;

    struct Case {
        const char* name;
        std::function<bool(Game&)> turn;
    };
    const Case cases[] = {
        {"direction tool",
         [&](Game& g) {
             Game turned = g;
             rotateSelectedControl(turned, x, y);
             return setControlDirection(g, x, y, editableControlDirection(turned.at(x, y)));
         }},
        {"multi-selection turn",
         [&](Game& g) {
             MultiSelection selection;
             selection.toggle(g, x, y);
             return selection.rotate(g);
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.turn(trial)) << c.name;
        ASSERT_TRUE(rotateSelectedControl(inPlace, x, y)) << c.name;
        ASSERT_TRUE(mapText(trial) == mapText(inPlace)) << c.name;
        long trialAllocations = 0;
        long inPlaceAllocations = 0;
        for (int tick = 0; tick < 30; ++tick) {
            AllocationCount counted;
            trial.update(FRAME, false);
            trialAllocations += counted.stop();
            AllocationCount reference;
            inPlace.update(FRAME, false);
            inPlaceAllocations += reference.stop();
        }
        EXPECT_EQ(trialAllocations, inPlaceAllocations) << c.name;
        EXPECT_TRUE(mapText(trial) == mapText(inPlace)) << c.name;
    }
}

} // namespace
