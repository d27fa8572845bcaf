// Wires and machine moves by mouse, through synthetic SDL events as a player makes them: the delete tool and Shift
// with the right button remove the wire under the pointer, a right drag carries a wire end or lifts a machine, a
// left drag from a machine lays a signal wire and with Ctrl a 5 V cable; keys and focus loss cancel a drag. Each
// committed gesture is one undo record, and Ctrl+Z brings the map text back exactly. The previews read the same
// dry runs as the release.

#include "PressFixture.h"

#include "main/AppState.h"
#include "main/InputEvents.h"
#include "main/MainLoop.h"
#include "main/MapFrame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class WireInputTest : public PressFixture {
protected:
    // A whole gesture: press, motion to the end, release there.
    void drag(int x0, int y0, int x1, int y1, Uint8 which = SDL_BUTTON_LEFT) {
        press(x0, y0, which);
        motion((x0 + x1) / 2, (y0 + y1) / 2, SDL_BUTTON(which));
        motion(x1, y1, SDL_BUTTON(which));
        release(x1, y1, which);
    }
    void focusLost() {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        handleEvent(*state, event);
    }
    void put(int x, int y, TileType type, Dir dir = NONE) {
        Tile tile;
        tile.type = type;
        tile.dir = dir;
        game.at(x, y) = tile;
    }
    std::size_t records() const { return state->undo.states.size(); }
};

// Two signal wires along rows 5 and 7, from sensors at x = 2 to sinks at x = 9, and an oven at (12, 5).
TEST_F(WireInputTest, DeleteToolAndShiftRightRemoveOnlyTheWireUnderThePointer) {
    for (int y : {5, 7}) {
        put(2, y, SENSOR, E);
        put(9, y, SINK);
        game.signalConnections.push_back({2, y, 9, y, 0, 0});
    }
    ASSERT_TRUE(game.placeOrRotateOven(12, 5));
    game.applySensorSignals(0.0f);
    const std::string start = mapText();

    // The delete tool on the wire of row 5, between the machines.
    state->activeTool = Tool::DELETE;
    press(at(6), at(5) + 3);
    release(at(6), at(5) + 3);
    ASSERT_EQ(game.signalConnections.size(), 1u);
    EXPECT_EQ(game.signalConnections[0].ay, 7);
    EXPECT_EQ(game.at(2, 5).type, SENSOR);
    EXPECT_EQ(game.at(9, 5).type, SINK);
    ASSERT_EQ(records(), 1u);
    ctrlZ();
    EXPECT_TRUE(mapText() == start);

    // A click on a tile away from any wire still deletes the machine there.
    press(at(12), at(5));
    release(at(12), at(5));
    EXPECT_EQ(game.at(12, 5).type, EMPTY);
    EXPECT_EQ(game.signalConnections.size(), 2u);
    ASSERT_EQ(records(), 1u);
    ctrlZ();
    EXPECT_TRUE(mapText() == start);

    // Shift and the right button on the wire of row 7, with any tool.
    state->activeTool = Tool::BELT;
    SDL_SetModState(KMOD_LSHIFT);
    press(at(5), at(7) - 4, SDL_BUTTON_RIGHT);
    release(at(5), at(7) - 4, SDL_BUTTON_RIGHT);
    SDL_SetModState(KMOD_NONE);
    ASSERT_EQ(game.signalConnections.size(), 1u);
    EXPECT_EQ(game.signalConnections[0].ay, 5);
    EXPECT_FALSE(state->deletingLeft);
    ASSERT_EQ(records(), 1u);
    ctrlZ();
    EXPECT_TRUE(mapText() == start);
    EXPECT_EQ(records(), 0u);
}

TEST_F(WireInputTest, RightDragCarriesAWireEndToAnotherPinOrDropsItUnchanged) {
    put(2, 5, SENSOR, E);
    put(9, 5, SINK);
    put(9, 8, SINK);
    put(12, 8, LOGIC_AND);
    game.signalConnections.push_back({2, 5, 9, 5, 0, 0});
    game.applySensorSignals(0.0f);
    const std::string start = mapText();

    // Grabbed near its target end, between the machines.
    press(at(8), at(5) + 2, SDL_BUTTON_RIGHT);
    ASSERT_EQ(state->movingCable.kind, RemovedCable::Control);
    EXPECT_FALSE(state->movingCable.source);
    EXPECT_FALSE(state->movingControlActive);
    motion(at(9), at(8), SDL_BUTTON_RMASK);
    EXPECT_TRUE(frameOverlayInputs(*state).movingCableFits);
    // An invalid target shows red, and the map stays as it is until the release.
    motion(at(14), at(14), SDL_BUTTON_RMASK);
    EXPECT_FALSE(frameOverlayInputs(*state).movingCableFits);
    EXPECT_TRUE(mapText() == start);
    // Onto input B of the AND: the pin under the pointer at the release.
    motion(at(12), at(8) + 8, SDL_BUTTON_RMASK);
    EXPECT_TRUE(frameOverlayInputs(*state).movingCableFits);
    release(at(12), at(8) + 8, SDL_BUTTON_RIGHT);
    EXPECT_EQ(state->movingCable.kind, RemovedCable::NoCable);
    ASSERT_EQ(game.signalConnections.size(), 1u);
    EXPECT_EQ(game.signalConnections[0], (PowerConnection{2, 5, 12, 8, 1, 0}));
    ASSERT_EQ(records(), 1u);
    const std::string moved = mapText();

    // Dropped on empty ground it is refused: nothing changes and nothing is recorded.
    press(at(11), at(8), SDL_BUTTON_RIGHT);
    ASSERT_EQ(state->movingCable.kind, RemovedCable::Control);
    motion(at(15), at(12), SDL_BUTTON_RMASK);
    release(at(15), at(12), SDL_BUTTON_RIGHT);
    EXPECT_TRUE(mapText() == moved);
    EXPECT_EQ(records(), 1u);

    // While a wire end is carried, other presses do nothing.
    press(at(11), at(8), SDL_BUTTON_RIGHT);
    ASSERT_NE(state->movingCable.kind, RemovedCable::NoCable);
    press(at(20), at(20));
    EXPECT_EQ(game.at(20, 20).type, EMPTY);
    release(at(11), at(8), SDL_BUTTON_RIGHT); // on its own cell: the end stays where it was
    EXPECT_TRUE(mapText() == moved);

    ctrlZ();
    EXPECT_TRUE(mapText() == start);
}

TEST_F(WireInputTest, LeftDragFromASwitchToALampLaysASignalWireAndCtrlDragAFiveVoltCable) {
    put(3, 3, LOGIC_SWITCH);
    put(8, 3, SIGNAL_LAMP);
    put(3, 10, POWER_SUPPLY);
    put(8, 10, SENSOR, E);
    game.applySensorSignals(0.0f);
    const std::string start = mapText();

    press(at(3), at(3));
    EXPECT_EQ(state->signalDrag.x, 3);
    motion(at(6), at(3));
    EXPECT_TRUE(state->signalDrag.dragging);
    const FrameOverlayInputs over = frameOverlayInputs(*state);
    EXPECT_TRUE(over.signalDragShown);
    EXPECT_FALSE(over.signalDragFits); // empty ground under the pointer
    motion(at(8), at(3));
    const FrameOverlayInputs onLamp = frameOverlayInputs(*state);
    EXPECT_TRUE(onLamp.signalDragFits);
    EXPECT_EQ(onLamp.signalDragProposed, (PowerConnection{3, 3, 8, 3, 0, 0}));
    EXPECT_TRUE(mapText() == start);
    release(at(8), at(3));
    ASSERT_EQ(game.signalConnections.size(), 1u);
    EXPECT_EQ(game.signalConnections[0], (PowerConnection{3, 3, 8, 3, 0, 0}));
    // Pulled off the switch, it was not toggled.
    EXPECT_FALSE(game.at(3, 3).logicSwitchOn);
    EXPECT_EQ(state->signalDrag.x, -1);
    ASSERT_EQ(records(), 1u);
    const std::string wired = mapText();

    // With Ctrl from the 5 V supply to the sensor: one 5 V cable, one record.
    SDL_SetModState(KMOD_LCTRL);
    press(at(3), at(10));
    SDL_SetModState(KMOD_NONE);
    ASSERT_TRUE(state->signalDrag.dc);
    motion(at(8), at(10));
    EXPECT_TRUE(frameOverlayInputs(*state).signalDragFits);
    EXPECT_EQ(mapLayerInputs(*state).drawingDc, true); // every 5 V cable is emphasised while one is pulled
    release(at(8), at(10));
    ASSERT_EQ(game.dcConnections.size(), 1u);
    EXPECT_EQ(game.dcConnections[0], (PowerConnection{3, 10, 8, 10, 0, 0}));
    ASSERT_EQ(records(), 2u);

    // A grabbed 5 V cable is drawn emphasised while it is carried.
    press(at(5), at(10) + 12, SDL_BUTTON_RIGHT); // 2 pixels above the cable
    ASSERT_EQ(state->movingCable.kind, RemovedCable::Dc);
    EXPECT_EQ(mapLayerInputs(*state).movingDcCable, 0);
    key(SDLK_ESCAPE);
    release(at(5), at(10) + 12, SDL_BUTTON_RIGHT);
    EXPECT_EQ(mapLayerInputs(*state).movingDcCable, -1);
    ASSERT_EQ(records(), 2u);

    ctrlZ();
    EXPECT_TRUE(mapText() == wired);
    ctrlZ();
    EXPECT_TRUE(mapText() == start);
}

TEST_F(WireInputTest, EscapeAndFocusLossCancelADragAndChangeNothing) {
    put(3, 3, LOGIC_SWITCH);
    put(8, 3, SIGNAL_LAMP);
    put(2, 6, SENSOR, E);
    put(9, 6, SINK);
    put(9, 9, SINK);
    game.signalConnections.push_back({2, 6, 9, 6, 0, 0});
    game.applySensorSignals(0.0f);
    const std::string start = mapText();

    struct Case {
        const char* what;
        bool rightButton; // carries the wire end instead of pulling a new wire
        bool escape;      // else the window loses focus
    };
    const Case cases[] = {
        {"wire drag, Esc", false, true},
        {"wire drag, focus loss", false, false},
        {"carried wire end, Esc", true, true},
        {"carried wire end, focus loss", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Uint8 which = c.rightButton ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
        const int x0 = c.rightButton ? at(8) : at(3);
        const int y0 = c.rightButton ? at(6) : at(3);
        const int x1 = c.rightButton ? at(9) : at(8);
        const int y1 = c.rightButton ? at(9) : at(3);
        press(x0, y0, which);
        motion(x1, y1, SDL_BUTTON(which));
        ASSERT_TRUE(state->signalDrag.dragging || state->movingCable.kind != RemovedCable::NoCable);
        if (c.escape) {
            key(SDLK_ESCAPE);
            // Esc ends at the drag: it does not go on to open the main menu.
            EXPECT_FALSE(state->mapPanel.active());
        } else {
            focusLost();
        }
        EXPECT_EQ(state->signalDrag.x, -1);
        EXPECT_EQ(state->movingCable.kind, RemovedCable::NoCable);
        release(x1, y1, which);
        EXPECT_TRUE(mapText() == start);
        EXPECT_EQ(records(), 0u);
    }

    // Any other key and the wheel cancel a wire drag too; the key still does its own work.
    press(at(3), at(3));
    motion(at(8), at(3));
    key(SDLK_d);
    EXPECT_EQ(state->signalDrag.x, -1);
    EXPECT_TRUE(state->diagnostics);
    release(at(8), at(3));
    press(at(3), at(3));
    motion(at(8), at(3));
    SDL_MouseWheelEvent wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.y = 1;
    handleWheel(*state, wheel, at(8), at(3));
    EXPECT_EQ(state->signalDrag.x, -1);
    release(at(8), at(3));
    EXPECT_TRUE(mapText() == start);

    // A modifier key cancels nothing.
    state->zoomLevel = AppState::START_ZOOM;
    state->cameraX = state->cameraY = 0;
    press(at(3), at(3));
    motion(at(8), at(3));
    key(SDLK_LSHIFT);
    release(at(8), at(3));
    EXPECT_EQ(game.signalConnections.size(), 2u);
}

// An oven at (5, 8) fed by a signal wire from a sensor at (2, 5); a sink at (12, 8).
TEST_F(WireInputTest, RightDragMovesAMachineWithItsWiresOntoFreeGroundOnly) {
    put(2, 5, SENSOR, E);
    ASSERT_TRUE(game.placeOrRotateOven(5, 8));
    put(12, 8, SINK);
    game.signalConnections.push_back({2, 5, 5, 8, 0, 0});
    game.applySensorSignals(0.0f);
    const std::string start = mapText();
    const uint64_t producer = game.at(5, 8).producerNumber;

    // Pressed off the wire's pin at the oven's centre the oven is lifted, not the wire.
    const int grabX = 5 * 32 + 6;
    const int grabY = 8 * 32 + 26;
    press(grabX, grabY, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(state->movingControlActive);
    EXPECT_EQ(state->movingCable.kind, RemovedCable::NoCable);
    motion(at(9), at(10), SDL_BUTTON_RMASK);
    EXPECT_TRUE(frameOverlayInputs(*state).moveFits);
    EXPECT_EQ(game.at(5, 8).type, OVEN); // nothing moves before the release
    release(at(9), at(10), SDL_BUTTON_RIGHT);
    EXPECT_FALSE(state->movingControlActive);
    EXPECT_EQ(game.at(5, 8).type, EMPTY);
    ASSERT_EQ(game.at(9, 10).type, OVEN);
    EXPECT_EQ(game.at(9, 10).producerNumber, producer);
    ASSERT_EQ(game.signalConnections.size(), 1u);
    EXPECT_EQ(game.signalConnections[0], (PowerConnection{2, 5, 9, 10, 0, 0}));
    ASSERT_EQ(records(), 1u);
    const std::string moved = mapText();

    // Onto the sink, onto the sensor and off the map the move is refused and the oven stays.
    const std::pair<int, int> blocked[] = {{at(12), at(8)}, {at(2), at(5)}, {-40, at(8)}, {at(9), -70}};
    for (const auto& [x, y] : blocked) {
        SCOPED_TRACE(x);
        press(9 * 32 + 6, 10 * 32 + 26, SDL_BUTTON_RIGHT);
        ASSERT_TRUE(state->movingControlActive);
        motion(x, y, SDL_BUTTON_RMASK);
        EXPECT_FALSE(frameOverlayInputs(*state).moveFits);
        release(x, y, SDL_BUTTON_RIGHT);
        EXPECT_TRUE(mapText() == moved);
        EXPECT_EQ(records(), 1u);
    }
    // Released where it was lifted: no move, no record.
    press(9 * 32 + 6, 10 * 32 + 26, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(frameOverlayInputs(*state).moveFits);
    release(9 * 32 + 6, 10 * 32 + 26, SDL_BUTTON_RIGHT);
    EXPECT_EQ(records(), 1u);

    ctrlZ();
    EXPECT_TRUE(mapText() == start);
}

// Every cargo identity in the world: items in transit and the storage's stock.
std::vector<std::pair<uint64_t, uint64_t>> identities(const Game& game, int storageX, int storageY) {
    std::vector<std::pair<uint64_t, uint64_t>> ids;
    for (const Item& item : game.items) ids.emplace_back(item.id.source, item.id.serial);
    const Tile& storage = game.at(storageX, storageY);
    for (std::size_t i = 0; i < storage.storageIds.size(); ++i) {
        ids.emplace_back(storage.storageIds[i].id.source, storage.storageIds[i].id.serial);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(WireInputTest, MachineMovedWhileTheFactoryRunsLosesAndDoublesNoCargo) {
    // The start map's source at (3, 9) feeds a belt into a storage at (8, 9).
    for (int x = 4; x <= 7; ++x) put(x, 9, BELT, E);
    ASSERT_TRUE(game.placeOrRotateStorage(8, 9));
    game.at(3, 9).sourceActive = true;
    for (int i = 0; i < 600; ++i) game.update(1.0f / 60.0f, false);
    ASSERT_FALSE(game.items.empty());

    press(8 * 32 + 4, 9 * 32 + 4, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(state->movingControlActive);
    const std::size_t stockAtLift = game.at(8, 9).storageCargo.size();
    // The factory runs on while the storage hangs on the pointer.
    for (int i = 0; i < 600; ++i) game.update(1.0f / 60.0f, false);
    motion(at(8), at(14), SDL_BUTTON_RMASK);
    ASSERT_GT(game.at(8, 9).storageCargo.size(), stockAtLift);

    // What the move must keep: the stock as it is now, and every item but those touching the old or new cells.
    std::vector<std::pair<uint64_t, uint64_t>> kept = identities(game, 8, 9);
    for (const Item& item : game.items) {
        if (Game::itemTouchesTile(item, 8, 9) || Game::itemTouchesTile(item, 8, 14)) {
            kept.erase(std::find(kept.begin(), kept.end(), std::make_pair(item.id.source, item.id.serial)));
        }
    }
    const std::size_t stockAtDrop = game.at(8, 9).storageCargo.size();
    release(at(8), at(14), SDL_BUTTON_RIGHT);
    ASSERT_EQ(game.at(8, 14).type, STORAGE);
    EXPECT_EQ(game.at(8, 14).storageCargo.size(), stockAtDrop);
    EXPECT_EQ(identities(game, 8, 14), kept);
    EXPECT_TRUE(std::adjacent_find(kept.begin(), kept.end()) == kept.end()); // no identity twice
}

} // namespace
