// Copy and paste through synthetic input: Ctrl+C and a dragged rectangle copy, each left click in paste mode
// pastes once with its own undo record, a refused paste records nothing, Ctrl+Z removes exactly the pasted
// cells with their bridge deck and wires, and the paste preview's fit follows the game's check.

#include "PressFixture.h"
#include "SaveState.h"
#include "main/AppState.h"
#include "main/MainLoop.h"
#include "main/MapFrame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class PasteUndoTest : public PressFixture {
protected:
    void SetUp() override {
        PressFixture::SetUp();
        // The minimap would take presses on the tiles under it.
        state->minimapVisible = false;
    }

    // Mouse events on the centre of a map tile (camera at the origin, 32 pixels per tile).
    void mouse(uint32_t type, int tx, int ty) {
        if (type == SDL_MOUSEMOTION) {
            motion(at(tx), at(ty));
        } else {
            button(type, at(tx), at(ty));
        }
    }
    void click(int tx, int ty) {
        mouse(SDL_MOUSEBUTTONDOWN, tx, ty);
        mouse(SDL_MOUSEBUTTONUP, tx, ty);
    }
    void ctrlKey(SDL_Keycode sym) { key(sym, KMOD_LCTRL); }
    // Both tile layers and the wires; the producer counter is left out, since an undone paste keeps its numbers.
    std::string layers() const {
        std::string text;
        for (const std::vector<Tile>* layer : {&game.tiles, &game.upperTiles}) {
            for (const Tile& tile : *layer) {
                text += std::to_string(tile.type) + " " + std::to_string(tile.dir) + " " +
                        std::to_string(tile.bridgePart) + " " + SaveState::tileStateLine(tile) + "\n";
            }
        }
        for (const std::vector<PowerConnection>* wires :
             {&game.signalConnections, &game.signalMeasureConnections, &game.dcConnections}) {
            for (const PowerConnection& c : *wires) {
                text += std::to_string(c.ax) + "," + std::to_string(c.ay) + "-" + std::to_string(c.bx) + "," +
                        std::to_string(c.by) + " ";
            }
            text += "|";
        }
        return text;
    }
};

TEST_F(PasteUndoTest, EachPasteIsOneUndoStepAndRefusalsRecordNothing) {
    // A kiln and a source wired to a lamp by a signal wire, and a bridge, in the rectangle (4, 5) to (6, 8).
    ASSERT_TRUE(game.placeOrRotateOven(4, 5));
    ASSERT_TRUE(game.addSource(5, 6));
    ASSERT_TRUE(game.placeOrRotateBridge(5, 8));
    ASSERT_TRUE(game.placeProducer(LOGIC_SWITCH, 6, 5));
    ASSERT_TRUE(game.placeProducer(SIGNAL_LAMP, 6, 6));
    ASSERT_TRUE(game.toggleSignalLink(6, 5, 6, 6, 0, 0));
    const std::string original = layers();
    const std::size_t wires = game.signalConnections.size();

    ctrlKey(SDLK_c);
    ASSERT_TRUE(state->blueprintSelecting);
    mouse(SDL_MOUSEBUTTONDOWN, 4, 5);
    mouse(SDL_MOUSEMOTION, 6, 8);
    mouse(SDL_MOUSEBUTTONUP, 6, 8);
    ASSERT_TRUE(state->blueprintPasting);
    EXPECT_EQ(state->blueprintMessage, "KOPIERT. LINKSKLICK EINFUEGEN. ESC BEENDET");
    EXPECT_EQ(state->blueprint.width, 3);
    EXPECT_EQ(state->blueprint.height, 4);
    EXPECT_TRUE(layers() == original) << "copying changes nothing";

    click(10, 1);
    EXPECT_EQ(state->blueprintMessage, "VORLAGE EINGEFUEGT");
    EXPECT_EQ(game.at(10, 1).type, OVEN);
    EXPECT_EQ(game.upperTiles[static_cast<std::size_t>(4 * GRID_W + 11)].type, BELT);
    EXPECT_EQ(game.signalConnections.size(), wires + 1);
    const std::string afterFirst = layers();
    ASSERT_TRUE(state->blueprintPasting) << "paste mode stays on";
    click(14, 1);
    EXPECT_EQ(game.at(14, 1).type, OVEN);
    const std::string afterSecond = layers();
    const std::string secondText = mapText();

    // Overlapping the first paste, and the copied machines.
    click(11, 2);
    EXPECT_EQ(state->blueprintMessage, "BEREICH IST NICHT FREI");
    click(5, 6);
    EXPECT_EQ(state->blueprintMessage, "BEREICH IST NICHT FREI");
    EXPECT_TRUE(mapText() == secondText);

    ctrlKey(SDLK_z);
    EXPECT_TRUE(layers() == afterFirst) << "the first undo takes back the second paste, not a refusal";
    ctrlKey(SDLK_z);
    EXPECT_TRUE(layers() == original);
    const std::string undone = mapText();
    ctrlKey(SDLK_z);
    EXPECT_TRUE(mapText() == undone) << "the copy gesture left no record";
    EXPECT_FALSE(afterSecond == afterFirst);

    // The world reads back after the pastes were undone.
    Game copy;
    EXPECT_TRUE(copy.readMap(undone));
}

TEST_F(PasteUndoTest, PreviewFitsWhereTheGameWouldPaste) {
    ASSERT_TRUE(game.placeOrRotateOven(4, 5));
    state->blueprint = game.copyArea(4, 5, 4, 5);
    ASSERT_FALSE(state->blueprint.empty());

    // The pointer stays where SDL has it; the camera puts tile (20, 20) under it.
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    state->cameraX = 20 * 32 - mx + 8;
    state->cameraY = 20 * 32 - my + 8;
    ASSERT_EQ(state->screenTile(mx, my), std::make_pair(20, 20));

    EXPECT_FALSE(frameOverlayInputs(*state).pasteFits) << "outside paste mode";
    state->blueprintPasting = true;
    EXPECT_TRUE(frameOverlayInputs(*state).pasteFits);
    ASSERT_TRUE(game.placeOrRotateArm(20, 20));
    EXPECT_FALSE(frameOverlayInputs(*state).pasteFits);
}

} // namespace
