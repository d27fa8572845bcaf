// The overlays after the map layers drawn into a target texture: blocked-cargo markers, copy and paste previews,
// a moved machine, the selected machine, the side panel head with its help, and the status line beside the
// pointer with the places where it does not show.

#include "RenderFixture.h"

#include "game/Game.h"
#include "render/Font.h"
#include "render/Minimap.h"
#include "ui/FrameOverlays.h"
#include "ui/Toolbar.h"

#include <string>

namespace {

// Drops the alpha so that comparisons look only at the colour channels, whatever blending left in
// the target's alpha.
Rgba opaque(Rgba c) {
    c.a = 255;
    return c;
}

constexpr Rgba VALID{111, 215, 185};
constexpr Rgba INVALID{230, 85, 85};
constexpr Rgba BLACK{0, 0, 0};

class FrameOverlaysTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {640, 480}; }

    // The starting point for the tests: the left 320 pixels of the target are the map view and the
    // right 320 the side panel, with tiles of 32 pixels. The game, blueprint and messages are
    // passed as pointers to the fixture's members, so changing a member later also changes what an
    // existing input shows.
    FrameOverlayInputs inputs() const {
        FrameOverlayInputs in;
        in.game = &game;
        in.tileSize = 32;
        in.viewportW = 320;
        in.viewportH = 480;
        in.panel = {320, 0, 320, 480};
        in.toolbarX = 10000; // off the target
        in.toolbarY = 10000;
        in.blueprint = &blueprint;
        in.blueprintMessage = &blueprintMessage;
        in.controlMessage = &controlMessage;
        in.activeTool = Tool::BELT;
        return in;
    }
    Rgba at(int x, int y) const { return opaque(pixel(x, y)); }
    // Pixels of a colour inside an area.
    int count(SDL_Rect area, Rgba colour) const {
        // Reads back only the given area. Text is mostly checked by a minimum count of lit pixels,
        // so the tests hold when the wording changes a little.
        int n = 0;
        for (const Rgba& p : readPixels(area)) n += opaque(p) == colour ? 1 : 0;
        return n;
    }
    void previews(const FrameOverlayInputs& in) {
        const SDL_Rect view{0, 0, in.viewportW, in.viewportH};
        // The clip is set here, since the drawing is expected to stay inside the view; it is taken
        // off again so that later drawing and clearing in the test are not cut.
        SDL_RenderSetClipRect(renderer, &view);
        drawMarkersAndPreviews(renderer, in);
        SDL_RenderSetClipRect(renderer, nullptr);
    }

    Game game;
    Game::Blueprint blueprint;
    std::string blueprintMessage;
    std::string controlMessage;
    FrameOverlayScratch scratch;
};

// ---------------------------------------------------------------------------------------------------------------
// Markers and previews

TEST_F(FrameOverlaysTest, BlockedCargoMarkerOnlyWithDiagnostics) {
    // The belt points east to a tile without a belt, so its cargo is blocked and has a reason to
    // show.
    game.at(2, 2).type = BELT;
    game.at(2, 2).dir = E; // nothing to hand on to
    game.items.push_back(Item(2, 2, E, LOG));
    // The marker is placed from the drawn position, so the item must stand exactly on its tile: 2
    // * 32 + 16 = 80 is its centre.
    ASSERT_FLOAT_EQ(game.items[0].visualX, 2.0f);
    ASSERT_FLOAT_EQ(game.items[0].visualY, 2.0f);
    ASSERT_FALSE(game.blockReason(game.items[0]).empty());

    FrameOverlayInputs in = inputs();
    // The same blocked item without diagnostics must leave no marker.
    previews(in);
    EXPECT_EQ(count({0, 0, 320, 480}, {239, 91, 91}), 0);

    in.diagnostics = true;
    previews(in);
    // A 28-pixel square two pixels right of and below the item's centre (80, 80).
    const SDL_Rect marker{82, 82, 28, 28};
    EXPECT_EQ(at(marker.x, marker.y), (Rgba{239, 91, 91}));
    // The square is 28 pixels wide, so offset 27 is its last pixel and offset 28 is already
    // outside.
    EXPECT_EQ(at(marker.x + 27, marker.y + 27), (Rgba{239, 91, 91}));
    EXPECT_EQ(at(marker.x + 28, marker.y + 27), BLACK);
    EXPECT_EQ(at(marker.x + 5, marker.y + 20), BLACK) << "outline only";
    EXPECT_GT(count({marker.x + 21, marker.y + 3, 5, 7}, {239, 91, 91}), 0) << "the !";
    EXPECT_GT(count({marker.x, marker.y - 10, 200, 7}, {239, 91, 91}), 10) << "the reason above";
}

TEST_F(FrameOverlaysTest, CopyRectangleFromEitherCorner) {
    FrameOverlayInputs in = inputs();
    in.blueprintDragging = true;
    // The drag runs from the upper right to the lower left, so the smaller and larger value must
    // be picked for x and y separately.
    in.blueprintStartX = 4;
    in.blueprintStartY = 3;
    in.blueprintEndX = 2;
    in.blueprintEndY = 5;
    previews(in);
    // Tiles 2 to 4 by 3 to 5: (64, 96) to (159, 191).
    EXPECT_EQ(at(64, 96), VALID);
    // The end tiles belong to the area: (4 + 1) * 32 - 1 = 159 and (5 + 1) * 32 - 1 = 191.
    EXPECT_EQ(at(159, 191), VALID);
    EXPECT_EQ(at(160, 191), BLACK);
    // A point inside stays black, so only the outline is drawn.
    EXPECT_EQ(at(100, 150), BLACK);
}

TEST_F(FrameOverlaysTest, PasteFootprintAtThePointerInTheCheckedColour) {
    blueprint.width = 3;
    blueprint.height = 2;
    // Width times height, 3 * 2 tiles.
    blueprint.tiles.resize(6);
    for (bool fits : {true, false}) {
        clear({0, 0, 0, 255});
        FrameOverlayInputs in = inputs();
        in.blueprintPasting = true;
        in.pasteFits = fits;
        // 100 / 32 = 3 and 40 / 32 = 1, so the footprint starts at pixel (96, 32), the corner of
        // the tile and not the pointer itself.
        in.pointerX = 100; // tile (3, 1)
        in.pointerY = 40;
        previews(in);
        const Rgba colour = fits ? VALID : INVALID;
        EXPECT_EQ(at(96, 32), colour) << fits;
        // Three tiles are 96 and two are 64 pixels, so the last pixel lies 95 and 63 from the
        // corner.
        EXPECT_EQ(at(96 + 95, 32 + 63), colour) << fits;
        EXPECT_EQ(at(96 + 96, 32 + 63), BLACK) << fits;
    }
    // Reaching beyond the view it is clipped; over the side panel nothing is drawn.
    clear({0, 0, 0, 255});
    FrameOverlayInputs in = inputs();
    in.blueprintPasting = true;
    // The pointer is over tile 9, which starts at 288. The footprint would reach to 384, but the
    // view ends at 320. pasteFits is left at its default, so the colour is the invalid one.
    in.pointerX = 300;
    in.pointerY = 40;
    previews(in);
    EXPECT_EQ(at(288, 32), INVALID);
    EXPECT_EQ(count({320, 0, 320, 480}, INVALID), 0);
    clear({0, 0, 0, 255});
    // Beyond the view's width of 320 the pointer is over the panel, and the preview is left out
    // altogether rather than clipped.
    in.pointerX = 400;
    previews(in);
    EXPECT_EQ(count({0, 0, 640, 480}, INVALID), 0);
    // An empty blueprint shows no footprint.
    blueprint = Game::Blueprint{};
    // The pointer goes back over the map, so the empty blueprint is the only reason left for
    // drawing nothing. The input needs no update because it points to the member that was just
    // reset.
    in.pointerX = 100;
    previews(in);
    EXPECT_EQ(count({0, 0, 640, 480}, INVALID), 0);
}

TEST_F(FrameOverlaysTest, MovedMachineOutlinedAtItsTarget) {
    // The cells hold their old map positions. The preview shifts them by target minus anchor, here
    // (5 - 1, 4 - 1) = (4, 3), so cell (1, 2) appears at (5, 5).
    Game::ControlMove move;
    move.anchorX = 1;
    move.anchorY = 1;
    move.cells.push_back({1, 1, Tile{}});
    move.cells.push_back({1, 2, Tile{}}); // a two-cell machine
    for (bool fits : {true, false}) {
        clear({0, 0, 0, 255});
        FrameOverlayInputs in = inputs();
        in.movingControlActive = true;
        in.movingControl = &move;
        in.movingControlTargetX = 5;
        in.movingControlTargetY = 4;
        in.moveFits = fits;
        previews(in);
        const Rgba colour = fits ? VALID : INVALID;
        // Cells (5, 4) and (5, 5), inset by one pixel.
        EXPECT_EQ(at(161, 129), colour);
        // With the inset a cell's outline runs from offset 1 to offset 30: 5 * 32 + 30 = 190 and 4
        // * 32 + 30 = 158.
        EXPECT_EQ(at(190, 158), colour);
        EXPECT_EQ(at(161, 161), colour);
        EXPECT_EQ(at(160, 128), BLACK);
        EXPECT_EQ(at(33, 33), BLACK) << "nothing at the old place";
    }
}

// The preview has two forms. A wire that fits is shown as it would be laid, ending at the target's
// pin; a refused one is a plain line that follows the pointer.
TEST_F(FrameOverlaysTest, DraggedWireShowsTheWireItWouldLayOrARedLine) {
    constexpr Rgba DC{242, 66, 66};
    struct Case {
        const char* what;
        bool dc, fits;
        // The sample point is halfway along, at x 112. The refused line falls from y 48 to 40 and
        // so passes y 44 there; the laid signal wire stays at 48 and the 5 V cable at 52.
        SDL_Point on; // a pixel on the drawn wire
        Rgba colour;  // its colour
        bool outline; // the target tile (5, 1) is outlined in the valid or invalid colour
    };
    // From the tile (1, 1) to the pointer over (5, 1): a laid wire runs from pin (48, 48) to pin (176, 48), a 5 V
    // cable 4 pixels below its trace; a refused one is a straight line to the pointer (176, 40).
    const Case cases[] = {
        {"signal wire that fits", false, true, {112, 48}, VALID, false},
        {"refused signal wire", false, false, {112, 44}, INVALID, false},
        {"5 V cable that fits", true, true, {112, 52}, DC, true},
        {"refused 5 V cable", true, false, {112, 44}, INVALID, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear({0, 0, 0, 255});
        FrameOverlayInputs in = inputs();
        in.signalDragShown = true;
        in.signalDragX = in.signalDragY = 1;
        in.signalDragMouseX = 176;
        in.signalDragMouseY = 40;
        in.signalDragDc = c.dc;
        in.signalDragFits = c.fits;
        // The proposed wire goes from tile (1, 1) to tile (5, 1), matching the start tile and the
        // pointer above.
        in.signalDragProposed = {1, 1, 5, 1, 0, 0};
        previews(in);
        EXPECT_EQ(at(c.on.x, c.on.y), c.colour);
        // Pixel (161, 33) is the inset corner of tile (5, 1). For a cable that fits, the outline
        // has the valid colour while the cable keeps its own red.
        EXPECT_EQ(at(161, 33), c.outline ? (c.fits ? VALID : INVALID) : BLACK);
        if (!c.fits) {
            // A refused wire must not also show the route it would have taken.
            EXPECT_EQ(count({0, 0, 320, 480}, VALID), 0);
        }
    }
}

TEST_F(FrameOverlaysTest, MovedWireEndIsALineFromTheEndThatStaysAndTheTargetOutline) {
    for (bool fits : {true, false}) {
        clear({0, 0, 0, 255});
        FrameOverlayInputs in = inputs();
        in.movingCableShown = true;
        // The staying end has the same height as the pointer, so the line is level and passes
        // (120, 100) exactly.
        in.movingCableStay = {48, 100};
        in.movingCableX = 200;
        in.movingCableY = 100;
        in.movingCableFits = fits;
        previews(in);
        const Rgba colour = fits ? VALID : INVALID;
        EXPECT_EQ(at(120, 100), colour);
        // The tile under the pointer, (6, 3), inset by one pixel.
        EXPECT_EQ(at(6 * 32 + 1, 3 * 32 + 1), colour);
        EXPECT_EQ(at(6 * 32 + 30, 3 * 32 + 30), colour);
        EXPECT_EQ(at(120, 90), BLACK);
    }
}

// An open menu takes precedence over the selected machine, and among open menus the lowest index
// in menuTiles wins, whatever order they were filled in: 5 beats 8, then 1 beats 5.
TEST_F(FrameOverlaysTest, SelectedMachineOrTheFirstOpenMenuIsOutlined) {
    FrameOverlayInputs in = inputs();
    in.selectedControlX = 1;
    in.selectedControlY = 1;
    EXPECT_EQ(outlinedControl(in), std::make_pair(1, 1));
    in.menuTiles[5] = {true, 6, 2}; // storage
    in.menuTiles[8] = {true, 7, 3}; // arm
    EXPECT_EQ(outlinedControl(in), std::make_pair(6, 2));
    in.menuTiles[1] = {true, 2, 6}; // sink comes before storage
    EXPECT_EQ(outlinedControl(in), std::make_pair(2, 6));
    previews(in);
    // Only the winner is outlined; the selected machine at (1, 1) stays bare, which the last check
    // of this block shows.
    EXPECT_EQ(at(2 * 32 + 1, 6 * 32 + 1), VALID);
    EXPECT_EQ(at(2 * 32 + 30, 6 * 32 + 30), VALID);
    EXPECT_EQ(at(2 * 32, 6 * 32), BLACK);
    EXPECT_EQ(at(33, 33), BLACK);

    // Nothing selected: nothing outlined.
    clear({0, 0, 0, 255});
    FrameOverlayInputs none = inputs();
    previews(none);
    EXPECT_EQ(count({0, 0, 320, 480}, VALID), 0);
}

TEST_F(FrameOverlaysTest, MinimapDrawnOnlyWhileShownAndUnclipped) {
    FrameOverlayInputs in = inputs();
    const SDL_Rect m = minimapRect(in.viewportW, in.viewportH);
    const SDL_Rect small{0, 0, 10, 10};
    // This tiny clip stands for one left over from earlier drawing. The minimap's corner lies
    // outside it, so the corner can be lit only if the function switches the clip off.
    SDL_RenderSetClipRect(renderer, &small);
    in.minimapVisible = false;
    drawFrameMinimap(renderer, in);
    EXPECT_EQ(at(m.x, m.y), BLACK);
    in.minimapVisible = true;
    drawFrameMinimap(renderer, in);
    const Rgba border = at(m.x, m.y); // (125, 143, 151) at alpha 235 over black
    // The background is black, so blending leaves colour times alpha: 125 * 235 / 255 = 115. The
    // tolerance of 1 allows for different rounding in the renderer.
    EXPECT_NEAR(border.r, 125 * 235 / 255, 1) << "clip switched off";
    EXPECT_NEAR(border.g, 143 * 235 / 255, 1);
    EXPECT_NEAR(border.b, 151 * 235 / 255, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Side panel head and help

TEST_F(FrameOverlaysTest, HeadWithPowerButtonAndCloseButtonInsteadOfHelp) {
    // The default input has the power overview closed and no close button, so the panel shows its
    // title, the power button and the general help.
    FrameOverlayInputs in = inputs();
    drawSidePanelHead(renderer, in);
    EXPECT_EQ(at(330, 300), (Rgba{29, 34, 40})) << "panel fill";
    EXPECT_EQ(at(320, 100), (Rgba{76, 98, 109})) << "left edge line";
    EXPECT_GT(count({330, 16, 13 * 6, 7}, {221, 234, 239}), 20) << "title";
    // Power button: Normal box at (494, 7, 104, 28).
    EXPECT_EQ(at(494, 7), (Rgba{102, 113, 120}));
    // Two pixels in from the corner the border is past and the button's fill shows.
    EXPECT_EQ(at(496, 9), (Rgba{40, 47, 53}));
    EXPECT_GT(count({504, 17, 7 * 6, 7}, {235, 239, 241}), 10);
    // No close button; the general help.
    EXPECT_EQ(at(607, 9), (Rgba{29, 34, 40}));
    EXPECT_GT(count({330, 65, 300, 7}, {235, 239, 241}), 30);
    EXPECT_GT(count({330, 400, 300, 7}, {235, 239, 241}), 30);
    // The red line at this height belongs to diagnostics, which are off here.
    EXPECT_EQ(count({330, 410, 300, 7}, {239, 91, 91}), 0);

    clear({0, 0, 0, 255});
    // The open overview turns the power button green, and the close button takes its place at the
    // right end of the head.
    in.powerOverviewOpen = true;
    in.closeButtonShown = true;
    drawSidePanelHead(renderer, in);
    EXPECT_EQ(at(494, 7), (Rgba{111, 215, 115}));
    EXPECT_EQ(at(496, 9), (Rgba{53, 89, 70}));
    // Close box at (606, 8, 24, 24) with its X; no help below the head.
    EXPECT_EQ(at(606, 8), (Rgba{102, 113, 120}));
    EXPECT_EQ(at(607, 9), (Rgba{40, 47, 53}));
    // A glyph of 5 x 7 centred in 24 x 24 starts 9 pixels right and 8 down: (615, 16).
    EXPECT_GT(count({615, 16, 5, 7}, {235, 239, 241}), 4);
    // Searches the panel from y 48 to the bottom, below both buttons, so a help line at another
    // height would be found too.
    EXPECT_EQ(count({321, 48, 319, 432}, {235, 239, 241}), 0);
}

TEST_F(FrameOverlaysTest, WiringHelpWithTheLastMessageInYellow) {
    FrameOverlayInputs in = inputs();
    // With this tool the wiring help replaces the general one, which is why the line at y 285 must
    // be missing.
    in.activeTool = Tool::SIGNAL_CONTROL_LINE;
    drawSidePanelHead(renderer, in);
    EXPECT_GT(count({330, 65, 13 * 6, 7}, {235, 239, 241}), 20);
    EXPECT_GT(count({330, 100, 300, 40}, {235, 239, 241}), 50);
    // An empty message draws nothing in yellow.
    EXPECT_EQ(count({330, 200, 300, 60}, {255, 220, 110}), 0);
    EXPECT_EQ(count({330, 285, 300, 7}, {235, 239, 241}), 0) << "no general help";

    // The input holds a pointer to this string, so the next drawing shows it without a new input.
    controlMessage = "SIGNAL VERBUNDEN";
    drawSidePanelHead(renderer, in);
    EXPECT_GT(count({330, 200, 300, 14}, {255, 220, 110}), 30);
}

TEST_F(FrameOverlaysTest, DiagnosticsLineAndCopyMessageInTheGeneralHelp) {
    FrameOverlayInputs in = inputs();
    // Both extra lines belong to the general help, shown because the active tool is still the
    // belt: the diagnostics line at y 410 and the copy message at y 425.
    in.diagnostics = true;
    blueprintMessage = "BEREICH KOPIERT";
    drawSidePanelHead(renderer, in);
    EXPECT_GT(count({330, 410, 300, 7}, {239, 91, 91}), 30);
    EXPECT_GT(count({330, 425, 300, 7}, VALID), 30);
}

// ---------------------------------------------------------------------------------------------------------------
// Status line

TEST(StatusLineBox, BesideThePointerAndKeptInTheView) {
    struct Case {
        // The pointer's position, the number of characters, and the width and height of the view.
        int mx, my, n, vw, vh;
        SDL_Rect expected;
    };
    // The box sits 14 right of and 22 below the pointer and is 6 * n + 16 wide, 76 for ten
    // characters. At x 690 it would end at 780, so it moves to 700 - 76 = 624. At y 640 it would
    // start at 662, so it is held at 700 - 80 = 620. In the last case both limits are negative and
    // 0 wins, even though the box is then wider than the view.
    const Case cases[] = {
        {100, 100, 10, 700, 700, {114, 122, 76, 24}},
        {690, 100, 10, 700, 700, {624, 122, 76, 24}}, // pushed left at the right edge
        {100, 640, 10, 700, 700, {114, 620, 76, 24}}, // at most 80 above the view's bottom
        {5, 5, 200, 100, 50, {0, 0, 1216, 24}},       // never left of or above 0
    };
    for (const Case& c : cases) {
        const SDL_Rect box = statusLineBox(c.mx, c.my, c.n, c.vw, c.vh);
        EXPECT_EQ(box.x, c.expected.x) << c.mx << "," << c.my;
        EXPECT_EQ(box.y, c.expected.y) << c.mx << "," << c.my;
        EXPECT_EQ(box.w, c.expected.w);
        EXPECT_EQ(box.h, 24);
    }
}

// First shows that the line appears for the base input; the hidden cases then change one
// circumstance of it, so a failure points to that circumstance.
TEST_F(FrameOverlaysTest, StatusLineHiddenOverOtherElementsAndDuringGestures) {
    ASSERT_TRUE(game.addSource(3, 3));
    const std::string status = game.machineStatus(3, 3);
    ASSERT_FALSE(status.empty());
    FrameOverlayInputs base = inputs();
    base.pointerX = 100;
    // 100 / 32 = 3 in both directions, the tile of the source.
    base.pointerY = 100; // over the source
    EXPECT_TRUE(statusLineWanted(base));
    EXPECT_EQ(statusLineText(base, scratch), status);
    base.paused = true;
    EXPECT_EQ(statusLineText(base, scratch), "PAUSE - " + status);
    base.paused = false;

    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(FrameOverlayInputs&);
    };
    const Case hidden[] = {
        {"language panel", [](FrameOverlayInputs& in) { in.languageMenuOpen = true; }},
        {"map menu", [](FrameOverlayInputs& in) { in.mapMenuOpen = true; }},
        {"build drag", [](FrameOverlayInputs& in) { in.buildingLeft = true; }},
        {"delete drag", [](FrameOverlayInputs& in) { in.deletingLeft = true; }},
        {"pan", [](FrameOverlayInputs& in) { in.panning = true; }},
        {"toolbar drag", [](FrameOverlayInputs& in) { in.toolbarDragging = true; }},
        {"moving a machine", [](FrameOverlayInputs& in) { in.movingControlActive = true; }},
        {"copy mode", [](FrameOverlayInputs& in) { in.blueprintSelecting = true; }},
        {"paste mode", [](FrameOverlayInputs& in) { in.blueprintPasting = true; }},
        {"bottom bar", [](FrameOverlayInputs& in) { in.pointerY = in.viewportH - 54; }},
        {"side panel", [](FrameOverlayInputs& in) { in.pointerX = in.viewportW; }},
        {"outside the window", [](FrameOverlayInputs& in) { in.pointerX = -1; }},
        {"above the window", [](FrameOverlayInputs& in) { in.pointerY = -1; }},
        {"shown minimap",
         [](FrameOverlayInputs& in) {
             // The place is taken from minimapRect so that the case follows the minimap when it
             // moves. It counts as shown by default, as the base input does not set it.
             const SDL_Rect m = minimapRect(in.viewportW, in.viewportH);
             in.pointerX = m.x + 5;
             in.pointerY = m.y + 5;
         }},
        {"toolbar",
         [](FrameOverlayInputs& in) {
             in.toolbarX = 10;
             in.toolbarY = 10;
             in.pointerX = 15;
             in.pointerY = 15;
         }},
        {"open settings panel",
         [](FrameOverlayInputs& in) {
             in.globalSettingsOpen = true;
             // The pointer at (100, 100) stays where it was; the panel is laid over it.
             in.globalSettingsPanel = {50, 50, 100, 100};
         }},
    };
    for (const Case& c : hidden) {
        // Starts again from the base so that one case does not carry over into the next.
        FrameOverlayInputs in = base;
        c.change(in);
        EXPECT_FALSE(statusLineWanted(in)) << c.name;
        EXPECT_TRUE(statusLineText(in, scratch).empty()) << c.name;
    }
    // Confirms that (15, 15) really lies on a toolbar at (10, 10); the toolbar case above would
    // otherwise prove little.
    ASSERT_TRUE(inToolbar(15, 15, 10, 10, -1, 320, 480));

    // The minimap hidden, or the settings panel closed, does not hide it.
    FrameOverlayInputs in = base;
    const SDL_Rect m = minimapRect(in.viewportW, in.viewportH);
    in.pointerX = m.x + 5;
    in.pointerY = m.y + 5;
    // The same point as in the minimap case, so visibility alone decides.
    in.minimapVisible = false;
    EXPECT_TRUE(statusLineWanted(in));
    in = base;
    // The rectangle covers the pointer, but the panel is not marked open, so it must not count.
    in.globalSettingsPanel = {50, 50, 100, 100};
    EXPECT_TRUE(statusLineWanted(in));
    // Empty ground and walls say nothing.
    in = base;
    // 200 / 32 = 6, an empty tile. The line would be allowed here; there is just nothing to say,
    // so the text is empty.
    in.pointerX = 200;
    EXPECT_TRUE(statusLineText(in, scratch).empty());
}

TEST_F(FrameOverlaysTest, StatusLineBoxAndTextDrawn) {
    ASSERT_TRUE(game.addSource(3, 3));
    FrameOverlayInputs in = inputs();
    in.pointerX = 100;
    in.pointerY = 100;
    // Counts the translated text, since the box is sized by what is shown and not by the German
    // key.
    const int n = labelLength(game.machineStatus(3, 3));
    drawStatusLine(renderer, in, scratch);
    // The width leaves 8 pixels on either side of the text, which is why the text is looked for at
    // box.x + 8 below.
    const SDL_Rect box{114, 122, n * 6 + 16, 24};
    EXPECT_EQ(at(box.x, box.y), VALID);
    EXPECT_EQ(at(box.x + box.w - 1, box.y + box.h - 1), VALID);
    EXPECT_EQ(at(box.x + box.w, box.y), BLACK);
    EXPECT_EQ(at(box.x + 1, box.y + 1), (Rgba{18, 26, 32}));
    // More than three lit pixels per character on average, enough to tell text from a few stray
    // dots.
    EXPECT_GT(count({box.x + 8, box.y + 8, n * 6, 7}, VALID), 3 * n);

    // Nothing over empty ground.
    clear({0, 0, 0, 255});
    in.pointerX = 200;
    // An empty text must leave out the box too, not just the letters.
    drawStatusLine(renderer, in, scratch);
    EXPECT_EQ(count({0, 0, 640, 480}, VALID), 0);
}

} // namespace
