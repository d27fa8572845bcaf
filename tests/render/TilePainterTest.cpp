// The direct tile painter: background colours, pictures, outline and overlays of every tile type, read
// back pixel by pixel at 32 pixels per tile (where design units are pixels) and at other zoom levels.

#include "render/TilePainter.h"
#include "PainterFixture.h"

#include <string>

namespace {

// Compared exactly, alpha included, both for the empty tile's border and for the corner pixel of
// the other outlined types.
constexpr Rgba OUTLINE{18, 19, 23, 255};

// Fields other than type and direction keep the defaults of Tile, and some tests lean on them: the
// belt tests expect a default speed of 3.
Tile tileOf(TileType type, Dir dir = E) {
    Tile t;
    t.type = type;
    t.dir = dir;
    return t;
}

} // namespace

// Draws at cell (0, 0), so at 32 pixels per tile a probe's coordinates are the tile's own design
// coordinates. Tests that need another cell, or two halves of one machine, call drawTileDirect
// themselves.
class TilePainter : public PainterFixture {
protected:
    // Does not clear the target. Where a test must tell unpainted pixels from painted ones, it has
    // to fill the target with SENTINEL first.
    void paint(const Tile& tile, float time = 0.0f, bool powered = false, int size = 32) {
        drawTileDirect(renderer, tile, 0, 0, 0, 0, size, time, powered);
    }
};

TEST_F(TilePainter, EmptyTileIsBackgroundWithOutline) {
    // The outline is one pixel wide at each zoom level: at size 32 it takes rows and columns 0 and
    // 31, pixel (1, 1) is background again, and (32, 32) belongs to the next cell and must keep
    // the sentinel.
    for (int size : ZOOM_LEVELS) {
        clear(SENTINEL);
        paint(Tile(), 0.0f, false, size);
        const int last = size - 1;
        expectPixels({{"inside", size / 2, size / 2, {32, 34, 40, 255}},
                      {"corner", 0, 0, OUTLINE},
                      {"right edge", last, size / 2, OUTLINE},
                      {"bottom edge", size / 2, last, OUTLINE},
                      {"next to the outline", 1, 1, {32, 34, 40, 255}},
                      {"outside", size, size, SENTINEL}},
                     "size " + std::to_string(size));
    }
}

TEST_F(TilePainter, BackgroundColoursByType) {
    struct Case {
        TileType type;
        Rgba want;
        int x, y; // a pixel the picture leaves uncovered at 32 pixels
    };
    // The probe points differ because each picture leaves other pixels free. Most use (1, 1), the
    // first pixel inside the outline; POWER_SUPPLY can use (0, 0) because it has no outline.
    const Case cases[] = {
        {WALL, {92, 92, 100, 255}, 16, 16},      {SOURCE, {56, 102, 196, 255}, 1, 16},
        {SINK, {206, 150, 48, 255}, 1, 16},      {ARM, {48, 58, 65, 255}, 5, 25},
        {LONG_ARM, {38, 67, 82, 255}, 5, 25},    {COAL_GENERATOR, {75, 61, 49, 255}, 1, 1},
        {POWER_POLE, {42, 48, 52, 255}, 2, 20},  {INJECTION_MOLDER, {47, 72, 79, 255}, 1, 1},
        {WATER_SOURCE, {29, 35, 43, 255}, 1, 1}, {EJECTOR, {65, 76, 83, 255}, 1, 1},
        {POWER_SUPPLY, {37, 53, 65, 255}, 0, 0}, {STORAGE, {79, 68, 52, 255}, 1, 1},
        {SHOP, {130, 87, 59, 255}, 1, 1},        {OVEN, {77, 62, 55, 255}, 1, 1},
        {SMELTER, {65, 72, 82, 255}, 1, 1},      {FILLER, {45, 76, 93, 255}, 1, 1},
        {BRIDGE, {46, 50, 52, 255}, 16, 16},     {WATER_PIPE, {29, 35, 43, 255}, 16, 16},
    };
    for (const Case& c : cases) {
        clear(SENTINEL);
        paint(tileOf(c.type));
        expectPixels({{"background", c.x, c.y, c.want}}, "type " + std::to_string(c.type));
    }
}

TEST_F(TilePainter, OnlyBeltAndPowerSupplyHaveNoOutline) {
    // Runs over the whole range of types, so a newly added type is expected to have an outline
    // unless it is named in the exception below. For the two exceptions the corner only has to
    // differ from the outline colour.
    for (int type = 0; type < TILE_TYPE_COUNT; ++type) {
        clear(SENTINEL);
        paint(tileOf(static_cast<TileType>(type)));
        const bool outlined = type != BELT && type != POWER_SUPPLY;
        const Rgba corner = pixel(31, 31);
        if (outlined) {
            EXPECT_EQ(corner, OUTLINE) << "type " << type;
        } else {
            EXPECT_NE(corner, OUTLINE) << "type " << type;
        }
    }
}

TEST_F(TilePainter, BeltSpeedMarks) {
    // At 32 pixels the marks stand at x = 3, 7, 11, 15, 19, rows 27 to 29, two pixels wide.
    constexpr Rgba LIT{120, 215, 141, 255}, DARK{67, 73, 78, 255}, FRAME{76, 81, 83, 255};
    // Speed 2 lights marks 1 and 2 and leaves 3 to 5 dark. Speed 3, the default, shows no marks,
    // so all five places must have the frame's colour. Mark k is probed at x = 3 + 4(k - 1), its
    // left column, so mark 5 is at 19, in the middle one of its three rows.
    for (int speed = 0; speed <= 5; ++speed) {
        clear(SENTINEL);
        Tile belt = tileOf(BELT);
        belt.beltSpeed = speed;
        paint(belt);
        for (int k = 1; k <= 5; ++k) {
            const Rgba want = speed == 3 ? FRAME : (k <= speed ? LIT : DARK);
            expectPixels({{"mark", 3 + 4 * (k - 1), 28, want}},
                         "speed " + std::to_string(speed) + " mark " + std::to_string(k));
        }
    }
}

TEST_F(TilePainter, BeltSlatsMoveWithTimeAndSpeed) {
    constexpr Rgba LIGHT{113, 123, 116, 255}, DARK{25, 29, 29, 255}, SURFACE{37, 43, 42, 255};
    constexpr Rgba RAIL{163, 169, 163, 255}, RIVET{198, 180, 109, 255}, BG{46, 50, 52, 255};
    Tile east = tileOf(BELT, E);
    // This first paint is the reference for the moves below. Slats repeat every 8 pixels, so all
    // checks on travel work with a phase from 0 to 7.
    paint(east);
    // Time 0: slats at 0, 8, 16, 24 with dark lines two pixels behind; rails at rows 2 and 29.
    expectPixels({{"light slat", 8, 16, LIGHT},
                  {"dark line", 10, 16, DARK},
                  {"surface", 9, 16, SURFACE},
                  {"upper rail", 5, 2, RAIL},
                  {"lower rail", 5, 29, RAIL},
                  {"rivet", 8, 3, RIVET},
                  {"rivet on the lower rail", 24, 28, RIVET},
                  {"no outline", 0, 0, BG}});

    // 3.5 pixels of travel: phase 3 to the east; a northward belt runs the other way (phase 8 - 3).
    const float t = 3.5f / (32.0f * 1.7f);
    clear(SENTINEL);
    // The spare half pixel keeps the truncated phase at 3 however the floats round. The slat from
    // x = 8 is now at 11 and the dark lines are at 5 and 13, which leaves plain surface at 8.
    paint(east, t);
    expectPixels({{"east slat moved right", 11, 16, LIGHT}, {"old place", 8, 16, SURFACE}});
    clear(SENTINEL);
    // Phase 5 puts a light slat at row 5 + 8 = 13. The belt runs upwards, so the dark line two
    // pixels behind it lies below, at row 15.
    paint(tileOf(BELT, N), t);
    expectPixels({{"north slat moved up", 16, 13, LIGHT}, {"dark below it", 16, 15, DARK}});

    // The time given to the belt is speed x animation time / 3: speed 0 stands still.
    Tile stopped = east;
    // The belt's time becomes 0 x 123.4 / 3 = 0, so even a late animation time must give the
    // picture of time 0.
    stopped.beltSpeed = 0;
    clear(SENTINEL);
    paint(stopped, 123.4f);
    expectPixels({{"stopped slat", 8, 16, LIGHT}});
    Tile slow = east;
    slow.beltSpeed = 1; // a third of the default speed: three times the time for the same travel
    clear(SENTINEL);
    // Speed 1 with three times the time gives 1 x 3t / 3 = t, hence the same slat position as the
    // default belt at t.
    paint(slow, 3.0f * t);
    expectPixels({{"slow slat", 11, 16, LIGHT}});
}

TEST_F(TilePainter, SourceAndSinkLampsMarkersAndArrow) {
    constexpr Rgba GREEN{70, 220, 95, 255}, RED{220, 65, 65, 255}, MARK{241, 222, 145, 255};
    struct Case {
        const char* name;
        TileType type;
        Dir dir;
        bool active;
        // An initializer_list only refers to its elements. The arrays behind these braces live as
        // long as the table below, so a Case must not be copied out to outlive it.
        std::initializer_list<Probe> probes;
    };
    // The probes for things that must be absent, "no east marker" and "no arrow", name the colour
    // that shows in their place. A marker drawn on a wrong side, or an arrow without a direction,
    // therefore fails.
    const Case cases[] = {
        {"source off",
         SOURCE,
         E,
         false,
         {{"lamp", 25, 5, RED},
          {"lamp border", 22, 2, {20, 24, 28, 255}},
          {"marker east", 26, 15, MARK},
          {"crate", 13, 17, {218, 181, 91, 255}},
          {"crate band", 15, 17, {145, 105, 50, 255}},
          {"lid", 6, 5, {112, 166, 237, 255}}}},
        {"source on facing north",
         SOURCE,
         N,
         true,
         {{"lamp", 25, 5, GREEN}, {"marker north", 15, 5, MARK}, {"no east marker", 26, 15, {43, 79, 153, 255}}}},
        {"source facing west", SOURCE, W, true, {{"marker west", 5, 15, MARK}}},
        {"source facing south", SOURCE, S, true, {{"marker south", 15, 26, MARK}}},
        {"sink on facing east",
         SINK,
         E,
         true,
         {{"lamp", 25, 5, GREEN},
          {"arrow tip", 24, 16, {255, 255, 255, 255}},
          {"arrow base", 11, 16, {255, 255, 255, 255}},
          {"funnel", 15, 14, {231, 170, 55, 255}},
          {"lid", 6, 5, {248, 190, 76, 255}}}},
        {"sink off without direction",
         SINK,
         NONE,
         false,
         {{"lamp", 25, 5, RED}, {"no arrow", 24, 16, {24, 34, 41, 255}}}},
    };
    for (const Case& c : cases) {
        clear(SENTINEL);
        Tile t = tileOf(c.type, c.dir);
        // Both flags get the same value, so one column of the table serves sources and sinks
        // alike.
        t.sourceActive = c.active;
        t.sinkActive = c.active;
        paint(t);
        expectPixels(c.probes, c.name);
    }
}

TEST_F(TilePainter, ArmLampByFilter) {
    struct Case {
        uint32_t mask;
        Rgba want;
    };
    // The last row shows that the log colour needs a mask of exactly the log bit: logs together
    // with planks get the same colour as coal alone. The empty mask and the full mask have colours
    // of their own.
    const Case cases[] = {{0, {185, 68, 70, 255}},
                          {ALL_CARGO_MASK, {90, 205, 151, 255}},
                          {cargoBit(LOG), {223, 123, 85, 255}},
                          {cargoBit(COAL), {223, 185, 85, 255}},
                          {cargoBit(LOG) | cargoBit(PLANKS), {223, 185, 85, 255}}};
    for (TileType type : {ARM, LONG_ARM}) {
        for (const Case& c : cases) {
            clear(SENTINEL);
            Tile arm = tileOf(type);
            arm.armCargoMask = c.mask;
            paint(arm);
            expectPixels({{"lamp", 26, 4, c.want},
                          {"pivot plate", 13, 13, {190, 199, 195, 255}},
                          {"hub", 15, 15, {38, 42, 46, 255}}},
                         "mask " + std::to_string(c.mask));
        }
    }
}

// The two cells show one body, but each is drawn by its own call. A call must therefore keep to
// its own cell and leave the renderer's clip as it found it, whether that was none or one set by
// the caller.
TEST_F(TilePainter, DistributorShowsOnlyItsOwnHalfAndKeepsTheClip) {
    // Main cell (1, 1) facing E, branch below at (1, 2).
    Tile main = tileOf(DISTRIBUTOR_IN, E);
    Tile branch = tileOf(DISTRIBUTOR_BRANCH, E);
    constexpr Rgba LIT{255, 235, 163, 255}, UNLIT{119, 89, 42, 255};

    drawTileDirect(renderer, main, 1, 1, 0, 0, 32, 0.0f, false);
    // Only the main half has been drawn so far, so the branch cell below must still be untouched.
    EXPECT_EQ(pixelsOutside({32, 32, 32, 32}), 0);
    // No clip was set before the call, so none may be left on after it; otherwise later tiles
    // would be cut off at this cell.
    EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer));
    // Both outputs are probed at design point (27, 14) of their cell: (32 + 27, 32 + 14) = (59,
    // 46) for the main half and (32 + 27, 64 + 14) = (59, 78) for the branch.
    drawTileDirect(renderer, branch, 1, 2, 0, 0, 32, 0.0f, false);
    // Time 0: mechanism 0 lights the main output; at 0.4 s the branch output.
    expectPixels({{"main output lit", 59, 46, LIT}, {"branch output dark", 59, 78, UNLIT}}, "time 0");

    // The clip ends within the branch cell, which covers rows 64 to 95. Row 68 must be painted and
    // row 75 must keep the sentinel, so the painter may narrow the caller's clip to its cell but
    // not replace it.
    const SDL_Rect callerClip{0, 0, 192, 70};
    SDL_RenderSetClipRect(renderer, &callerClip);
    clear(SENTINEL);
    // Set again after the clear, so that the draws start from this clip whatever the clear leaves
    // behind.
    SDL_RenderSetClipRect(renderer, &callerClip);
    drawTileDirect(renderer, main, 1, 1, 0, 0, 32, 0.4f, false);
    drawTileDirect(renderer, branch, 1, 2, 0, 0, 32, 0.4f, false);
    SDL_Rect after{};
    SDL_RenderGetClipRect(renderer, &after);
    EXPECT_TRUE(SDL_RenderIsClipEnabled(renderer));
    // Compared as tuples because SDL_Rect has no equality operator.
    EXPECT_EQ(std::make_tuple(after.x, after.y, after.w, after.h), std::make_tuple(0, 0, 192, 70));
    SDL_RenderSetClipRect(renderer, nullptr);
    expectPixels({{"main output dark", 59, 46, UNLIT},
                  {"branch inside the caller's clip", 40, 68, {116, 137, 144, 255}},
                  {"branch below the caller's clip", 40, 75, SENTINEL}},
                 "time 0.4");
}

TEST_F(TilePainter, DistributorFacingSouthTurnsTheBody) {
    // Facing S the branch lies west of the main cell: main (2, 1), branch (1, 1); the main output light,
    // design (27, 13, 2, 6) facing E, turns to (45, 27, 6, 2) on the 64 x 32 body.
    drawTileDirect(renderer, tileOf(DISTRIBUTOR_IN, S), 2, 1, 0, 0, 32, 0.0f, false);
    EXPECT_EQ(pixelsOutside({64, 32, 32, 32}), 0);
    expectPixels({{"main output lit", 32 + 46, 32 + 28, {255, 235, 163, 255}}});
}

TEST_F(TilePainter, MixerPaddlesMoveInOpposition) {
    constexpr Rgba PADDLE{202, 238, 217, 255}, ROLLER{115, 152, 151, 255};
    const Tile main = tileOf(MIXER_MAIN, E), branch = tileOf(MIXER_BRANCH, E);
    // The paddles meet the border between the two cells at row 64: row 62 belongs to the main half
    // and row 65 to the branch. Both halves must be drawn with the same time, or the paddles would
    // not match across the border.
    drawTileDirect(renderer, main, 1, 1, 0, 0, 32, 0.0f, false);
    drawTileDirect(renderer, branch, 1, 2, 0, 0, 32, 0.0f, false);
    expectPixels({{"first paddle up", 46, 62, PADDLE},
                  {"second paddle down", 51, 65, PADDLE},
                  {"first roller", 46, 65, ROLLER}});
    // The mechanism makes five steps a second, so it changes over every 0.2 s. Now the colours at
    // rows 62 and 65 must have swapped for the first paddle and its roller.
    drawTileDirect(renderer, main, 1, 1, 0, 0, 32, 0.25f, false); // mechanism int(1.25) mod 2 = 1
    drawTileDirect(renderer, branch, 1, 2, 0, 0, 32, 0.25f, false);
    expectPixels({{"first paddle down", 46, 65, PADDLE},
                  {"second paddle up", 51, 62, PADDLE},
                  {"first roller", 46, 62, ROLLER}});
}

TEST_F(TilePainter, PowerPoleShowsItsNetwork) {
    const Tile pole = tileOf(POWER_POLE, NONE);
    paint(pole, 0.0f, true);
    expectPixels({{"insulator", 8, 12, {103, 225, 196, 255}},
                  {"band", 6, 13, {137, 247, 209, 255}},
                  {"lamp", 15, 20, {104, 240, 151, 255}},
                  {"spark", 8, 4, {229, 255, 174, 255}}},
                 "powered");
    // Painted over the first picture without a clear: the spark's old place turns back to the
    // background colour only because the tile paints its whole background again.
    paint(pole, 0.2f, true); // k = int(1.2) mod 3 = 1: the spark moves on by 8 units
    expectPixels({{"spark moved", 16, 4, {229, 255, 174, 255}}, {"old place", 8, 4, {42, 48, 52, 255}}}, "spark");
    clear(SENTINEL);
    paint(pole, 0.0f, false);
    expectPixels({{"white insulator", 8, 12, {205, 211, 199, 255}},
                  {"band", 6, 13, {151, 160, 156, 255}},
                  {"red lamp", 15, 20, {128, 62, 58, 255}},
                  {"no spark", 8, 4, {42, 48, 52, 255}}},
                 "unpowered");
}

TEST_F(TilePainter, CoalGeneratorBurningAndCold) {
    Tile generator = tileOf(COAL_GENERATOR, NONE);
    generator.generatorEnabled = true;
    generator.generatorBurn = 5.0f;
    paint(generator);
    // The smoke's alpha of 210 must arrive in the target as it is. Blended onto the opaque
    // background it would have ended at 255, so this probe fails if the smoke is drawn with
    // blending.
    expectPixels({{"glow", 14, 21, {245, 143, 42, 255}},
                  {"flame core", 16, 18, {255, 226, 94, 255}},
                  {"lamp", 27, 21, {105, 225, 139, 255}},
                  {"smoke keeps its alpha", 28, 1, {104, 108, 106, 210}}},
                 "burning");
    // Only the switch changes; the burn value stays at 5. Being switched off is thus enough to
    // show the cold door and the red lamp and to stop the smoke.
    generator.generatorEnabled = false;
    clear(SENTINEL);
    paint(generator);
    expectPixels({{"cold glow", 14, 21, {91, 68, 56, 255}},
                  {"cold door", 16, 18, {91, 68, 56, 255}},
                  {"red lamp", 27, 21, {174, 64, 61, 255}},
                  {"no smoke", 28, 1, {75, 61, 49, 255}}},
                 "switched off");
}

TEST_F(TilePainter, InjectionMolderCycle) {
    // The states below reuse this one tile, so each step has to undo what the previous one set and
    // must not show any longer.
    Tile molder = tileOf(INJECTION_MOLDER, E);
    paint(molder);
    // Idle: open (gap 7), grey heater, red lamp, no gear; the output arrow in the feet's colour.
    expectPixels({{"grey heater", 14, 19, {112, 139, 142, 255}},
                  {"red lamp", 23, 15, {194, 66, 67, 255}},
                  {"open mould", 20, 17, {28, 39, 44, 255}},
                  {"upper half", 20, 10, {75, 151, 160, 255}},
                  {"lower half", 20, 20, {75, 151, 160, 255}},
                  {"arrow base", 11, 16, {125, 143, 143, 255}}},
                 "idle");
    // A finished part shows in the open mould with the progress still at zero, so the ready count
    // alone brings up the gear.
    molder.injectionReady = 1;
    clear(SENTINEL);
    paint(molder);
    expectPixels({{"gear", 20, 17, {215, 123, 46, 255}}, {"gear hole", 22, 16, {37, 47, 50, 255}}}, "part ready");

    // The count goes back to zero so that what follows comes from the progress alone. A cycle is 4
    // units of progress: 2.0 / 4 = 0.5.
    molder.injectionReady = 0;
    molder.injectionProgress = 2.0f; // cycle 0.5: injecting, mould shut
    clear(SENTINEL);
    paint(molder);
    expectPixels({{"orange heater", 14, 19, {239, 161, 65, 255}},
                  {"green lamp", 23, 15, {107, 223, 137, 255}},
                  {"melt stream", 16, 16, {255, 112, 34, 255}},
                  {"stream core", 16, 15, {255, 218, 109, 255}},
                  {"stream end", 22, 16, {255, 112, 34, 255}},
                  {"shut mould", 26, 16, {75, 151, 160, 255}}},
                 "injecting");
    molder.dir = N;                  // keeps the arrow off the part
    molder.injectionProgress = 2.5f; // cycle 0.625: cooling, red int(230 - 0.105 * 300) = 198
    clear(SENTINEL);
    paint(molder);
    // The red value is 230 - 31.5 = 198.5, cut to 198. A change in the cooling formula has to be
    // carried over to this number.
    expectPixels({{"cooling part", 22, 15, {198, 113, 61, 255}}}, "cooling");
    molder.injectionProgress = 3.8f; // cycle 0.95: finished and opening
    clear(SENTINEL);
    paint(molder);
    expectPixels({{"bright gear", 25, 17, {247, 164, 66, 255}}}, "finished");
}

TEST_F(TilePainter, WaterSourceBasin) {
    paint(tileOf(WATER_SOURCE, NONE));
    expectPixels({{"water", 20, 12, {7, 167, 241, 255}},
                  {"deep band", 20, 19, {5, 135, 227, 255}},
                  {"glint", 10, 10, {132, 233, 255, 255}},
                  {"valve", 15, 2, {125, 153, 175, 255}},
                  {"outlet", 15, 30, {53, 91, 121, 255}}});
}

TEST_F(TilePainter, AnimationStandsStillWithoutPower) {
    Tile distributor = tileOf(DISTRIBUTOR_IN);
    // Without power the time becomes 0 rather than the moment the power failed, so a stopped
    // machine shows its picture of time 0. A belt needs no power and gets the time unchanged. The
    // results are passed through, not calculated, so exact comparison of floats is fine.
    EXPECT_EQ(tileAnimationTime(distributor, 12.5f), 0.0f);
    distributor.electricPowered = true;
    EXPECT_EQ(tileAnimationTime(distributor, 12.5f), 12.5f);
    EXPECT_EQ(tileAnimationTime(tileOf(BELT), 12.5f), 12.5f);
    EXPECT_EQ(tileAnimationTime(tileOf(LONG_ARM), 3.0f), 0.0f);
}

// Every type, at every zoom, in several states, paints only its own cell; the gallery is kept for looking at.
TEST_F(TilePainter, EveryTypeStaysInItsCellAtEveryZoom) {
    for (int size : ZOOM_LEVELS) {
        for (int type = 0; type < TILE_TYPE_COUNT; ++type) {
            for (Dir dir : {NONE, N, E, S, W}) {
                // The direction also selects the state, so five directions cover several states
                // without more loops: the signal is on only facing N, the stepper has output 3
                // only facing E, and the injection runs only facing S. The fields are set whatever
                // the type is.
                Tile t = tileOf(static_cast<TileType>(type), dir);
                t.beltSpeed = 5;
                t.sourceActive = true;
                t.signalState = dir == N;
                t.logicInputs = {true, dir == S};
                // Seven digits are the hard case for a counter: the number must still stay within
                // the cell at the smallest zoom.
                t.counterValue = dir == W ? 1234567 : 42;
                t.stepperOutput = dir == E ? 3 : -1;
                t.injectionProgress = dir == S ? 2.0f : 0.0f;
                t.ovenProgress = t.smelterProgress = t.fillerProgress = 1.0f;
                t.generatorEnabled = true;
                t.generatorBurn = 1.0f;
                clear(SENTINEL);
                // Drawn at cell (1, 1) rather than (0, 0), where anything spilling to the left or
                // upwards would fall outside the target and go unnoticed.
                drawTileDirect(renderer, t, 1, 1, 0, 0, size, 0.7f, true);
                EXPECT_EQ(pixelsOutside({size, size, size, size}), 0)
                    << "type " << type << " dir " << dir << " size " << size;
            }
        }
    }
}

class TileGallery : public TilePainter {
protected:
    // Room for 8 columns and 5 rows of 64-pixel cells, 40 types in all. A type numbered 40 or more
    // would land in a sixth row, outside the target, so the height has to grow with the list.
    SDL_Point targetSize() const override { return {8 * 64, 5 * 64}; }
};

// Has no pixel expectations of its own; the result is the picture it saves.
TEST_F(TileGallery, AllTypesAt64Pixels) {
    for (int type = 0; type < TILE_TYPE_COUNT; ++type) {
        Tile t = tileOf(static_cast<TileType>(type), type == TUNNEL_OUT ? W : E);
        t.sourceActive = true;
        t.logicInputs = {true, false};
        t.counterValue = 7;
        t.generatorEnabled = true;
        t.generatorBurn = 3.0f;
        t.dcPowered = true;
        t.injectionProgress = 2.0f;
        t.ovenProgress = 1.0f;
        // Types fill the rows from left to right: type 11 goes to column 11 % 8 = 3, row 11 / 8 =
        // 1.
        drawTileDirect(renderer, t, type % 8, type / 8, 0, 0, 64, 0.3f, true);
    }
    savePng("tile-gallery.png");
}
