// Painters at the zoom levels other than 32 pixels, where design units are no longer pixels: the belt's
// rails and rivets, the arm plate and lamps, the source lamp and marker, gates and pin labels, stepper, the
// sized, edge and bare-edge mappings of markers, gauge, bolt, tunnel, junction and switch, the arrow, the
// ejector pusher; animation states not probed elsewhere; and that no painter leaves the blend mode, the draw
// clip or the clip state changed. Every expected pixel is worked out by hand from the drawing rules.

#include "Localization.h"
#include "PainterFixture.h"
#include "render/LogicArtwork.h"
#include "render/ProcessorPainters.h"
#include "render/TilePainter.h"
#include "render/TransportPainters.h"

#include <string>

namespace {

Tile tileOf(TileType type, Dir dir = E) {
    Tile t;
    t.type = type;
    t.dir = dir;
    return t;
}

std::string at(int size) {
    return "size " + std::to_string(size);
}

} // namespace

class PainterReview : public PainterFixture {
protected:
    void SetUp() override {
        PainterFixture::SetUp();
        previousLanguage = I18n::language();
        I18n::setLanguage(I18n::German);
    }
    void TearDown() override {
        I18n::setLanguage(previousLanguage);
        PainterFixture::TearDown();
    }
    void tile(const Tile& t, int size, float time = 0.0f, bool powered = false) {
        drawTileDirect(renderer, t, 0, 0, 0, 0, size, time, powered);
    }

    I18n::Language previousLanguage = I18n::English;
};

TEST_F(PainterReview, BeltRailsRivetsAndSlatsAtEveryZoom) {
    constexpr Rgba LIGHT{113, 123, 116, 255}, DARK{25, 29, 29, 255}, SURFACE{37, 43, 42, 255};
    constexpr Rgba RAIL{163, 169, 163, 255}, RIVET{198, 180, 109, 255}, BG{46, 50, 52, 255};
    struct Case {
        int size, rail0, rail1, rivet0, rivet1, step;
    };
    // rail = max(2, s/12), inset = max(3, s/8): rails at inset - rail and s + rail - inset - 1, rivets at
    // inset - rail/2 and s + rail/2 - inset - 1, slats every s/4.
    const Case cases[] = {{24, 1, 22, 2, 21, 6},  {28, 1, 26, 2, 25, 7},  {40, 2, 37, 4, 35, 10},
                          {48, 2, 45, 4, 43, 12}, {56, 3, 52, 5, 50, 14}, {64, 3, 60, 6, 57, 16}};
    for (const Case& c : cases) {
        clear(SENTINEL);
        tile(tileOf(BELT, E), c.size);
        const int mid = c.size / 2;
        expectPixels({{"light slat", c.step, mid, LIGHT},
                      {"surface between", c.step + 1, mid, SURFACE},
                      {"dark line", c.step + 2, mid, DARK},
                      {"upper rail", 1, c.rail0, RAIL},
                      {"lower rail", 1, c.rail1, RAIL},
                      {"outside the frame", 1, c.rail0 - 1, BG},
                      {"below the frame", 1, c.rail1 + 1, BG},
                      {"upper rivet", c.size / 4, c.rivet0, RIVET},
                      {"lower rivet", 3 * c.size / 4, c.rivet1, RIVET}},
                     at(c.size));
        // Turned to the south the same numbers hold across x.
        clear(SENTINEL);
        tile(tileOf(BELT, S), c.size);
        expectPixels({{"light slat", mid, c.step, LIGHT},
                      {"left rail", c.rail0, 1, RAIL},
                      {"right rail", c.rail1, 1, RAIL},
                      {"right rivet", c.rivet1, 3 * c.size / 4, RIVET}},
                     at(c.size) + " south");
    }
}

TEST_F(PainterReview, BeltWithoutDirectionKeepsItsSlatsStill) {
    constexpr Rgba LIGHT{113, 123, 116, 255};
    for (float time : {0.0f, 0.3f, 7.77f}) {
        clear(SENTINEL);
        tile(tileOf(BELT, NONE), 32, time);
        expectPixels({{"slat at 8", 8, 16, LIGHT}, {"slat at 24", 24, 16, LIGHT}}, "time " + std::to_string(time));
    }
}

TEST_F(PainterReview, BeltSpeedMarksScaleWithTheTile) {
    constexpr Rgba LIT{120, 215, 141, 255}, DARKMARK{67, 73, 78, 255};
    struct Case {
        int size, secondX, width;
    };
    // Mark k at x = 3 + (k - 1) * max(3, s/7), width max(2, s/12), rows s - 5 to s - 3.
    const Case cases[] = {{24, 6, 2}, {40, 8, 3}, {64, 12, 5}};
    for (const Case& c : cases) {
        clear(SENTINEL);
        Tile belt = tileOf(BELT, E);
        belt.beltSpeed = 1;
        tile(belt, c.size);
        expectPixels({{"first mark lit", 3, c.size - 5, LIT},
                      {"first mark's last column", 3 + c.width - 1, c.size - 3, LIT},
                      {"second mark dark", c.secondX, c.size - 4, DARKMARK},
                      {"second mark's last column", c.secondX + c.width - 1, c.size - 4, DARKMARK}},
                     at(c.size));
    }
}

TEST_F(PainterReview, ArmPlateHubAndLampAtEveryZoom) {
    constexpr Rgba PLATE{190, 199, 195, 255}, HUB{38, 42, 46, 255}, BG{48, 58, 65, 255};
    constexpr Rgba ALL{90, 205, 151, 255};
    struct Case {
        int size, plate0, plate1, hub0, hub1, lamp;
    };
    // Plate from s/2 - s/7, side max(4, 2s/7); hub from s/2 - s/14, side max(2, s/7); lamp side max(6, s/5).
    const Case cases[] = {{24, 9, 14, 11, 13, 6}, {40, 15, 25, 18, 22, 8}, {56, 20, 35, 24, 31, 11}};
    for (const Case& c : cases) {
        clear(SENTINEL);
        Tile arm = tileOf(ARM, E);
        arm.armCargoMask = ALL_CARGO_MASK;
        tile(arm, c.size);
        const int lampX = c.size - c.lamp - 2;
        expectPixels({{"plate corner", c.plate0, c.plate0, PLATE},
                      {"plate far corner", c.plate1, c.plate1, PLATE},
                      {"beside the plate", c.plate0 - 1, c.plate0, BG},
                      {"hub corner", c.hub0, c.hub0, HUB},
                      {"hub far corner", c.hub1, c.hub1, HUB},
                      {"lamp corner", lampX, 2, ALL},
                      {"lamp far corner", c.size - 3, c.lamp + 1, ALL},
                      {"right of the lamp", c.size - 2, 2, BG}},
                     at(c.size));
    }
}

TEST_F(PainterReview, SourceLampAndMarkerAtEveryZoom) {
    constexpr Rgba GREEN{70, 220, 95, 255}, BORDER{20, 24, 28, 255}, MARK{241, 222, 145, 255};
    struct Case {
        int size, lamp, side;
    };
    // Lamp side a = max(6, s/5) at (s - a - 3, 3) in a border from (s - a - 4, 2); marker side max(3, s/9).
    const Case cases[] = {{24, 6, 3}, {48, 9, 5}, {56, 11, 6}, {64, 12, 7}};
    for (const Case& c : cases) {
        clear(SENTINEL);
        Tile source = tileOf(SOURCE, E);
        source.sourceActive = true;
        tile(source, c.size);
        const int s = c.size;
        expectPixels({{"lamp", s - c.lamp - 3, 3, GREEN},
                      {"lamp far corner", s - 4, c.lamp + 2, GREEN},
                      {"border", s - c.lamp - 4, 2, BORDER},
                      {"border far corner", s - 3, c.lamp + 3, BORDER},
                      {"east marker", s - 7, s / 2 - 2, MARK},
                      {"east marker far corner", s - 7 + c.side - 1, s / 2 - 2 + c.side - 1, MARK}},
                     at(s));
        clear(SENTINEL);
        source.dir = N;
        tile(source, c.size);
        expectPixels({{"north marker", s / 2 - 2, 4, MARK}, {"its far corner", s / 2 - 3 + c.side, 3 + c.side, MARK}},
                     at(s) + " north");
    }
}

TEST_F(PainterReview, GatesAt28And48And56Pixels) {
    constexpr Rgba HIGH{76, 231, 115, 255}, LOW{219, 69, 71, 255}, BODY{59, 111, 109, 255};
    constexpr Rgba LABEL{235, 244, 224, 255};

    // 48 pixels: lamps of 6 at rows 12 and 36 (inputs) and 24 (output); "AND" from (15, 20); pins at x 8.
    Tile gate = tileOf(LOGIC_AND);
    gate.logicInputs = {true, false};
    gate.signalState = true;
    drawLogic(renderer, {0, 0, 48, 48}, gate);
    expectPixels({{"input A", 1, 9, HIGH},
                  {"input A far corner", 6, 14, HIGH},
                  {"input B", 1, 33, LOW},
                  {"output", 41, 21, HIGH},
                  {"output far corner", 46, 26, HIGH},
                  {"A of AND", 16, 20, LABEL},
                  {"left of the A", 15, 20, BODY},
                  {"N of AND", 21, 20, LABEL},
                  {"D of AND", 27, 20, LABEL},
                  {"pin A", 9, 9, LABEL},
                  {"pin A's dark corner", 8, 9, BODY},
                  {"pin B", 8, 33, LABEL}},
                 "AND at 48");

    // 28 pixels: lamps of 3, the short form "A" from (11, 10).
    clear(SENTINEL);
    drawLogic(renderer, {0, 0, 28, 28}, gate);
    expectPixels({{"short A", 12, 10, LABEL},
                  {"left of it", 11, 10, BODY},
                  {"input A", 1, 6, HIGH},
                  {"input A last row", 1, 8, HIGH},
                  {"input B", 1, 20, LOW},
                  {"output", 24, 13, HIGH}},
                 "AND at 28");

    // 56 pixels: NOT has one centred input (lamp of 7 from row 25), "NOT" from (19, 24), no pin labels.
    clear(SENTINEL);
    Tile notGate = tileOf(LOGIC_NOT);
    drawLogic(renderer, {0, 0, 56, 56}, notGate);
    expectPixels({{"single input", 1, 25, LOW},
                  {"single input last row", 7, 31, LOW},
                  {"output", 48, 25, LOW},
                  {"N of NOT", 19, 24, LABEL},
                  {"inside the N", 20, 24, BODY},
                  {"no pin label", 11, 11, BODY}},
                 "NOT at 56");
}

TEST_F(PainterReview, StepperAt64Pixels) {
    constexpr Rgba HIGH{76, 231, 115, 255}, LOW{219, 69, 71, 255};
    constexpr Rgba DIGIT{139, 220, 236, 255}, DISPLAY{28, 46, 61, 255};
    // Display (16, 16, 32, 32); "1" at scale 2 from (28, 26); lamps of 8 at rows 8, 24, 40, 56.
    Tile stepper = tileOf(LOGIC_STEPPER);
    stepper.stepperOutput = 0;
    drawLogic(renderer, {0, 0, 64, 64}, stepper);
    expectPixels({{"top of the 1", 32, 26, DIGIT},
                  {"top of the 1, scaled", 33, 27, DIGIT},
                  {"left of it", 28, 26, DISPLAY},
                  {"display corner", 16, 16, DISPLAY},
                  {"first output lit", 55, 4, HIGH},
                  {"first output far corner", 62, 11, HIGH},
                  {"second output", 55, 20, LOW},
                  {"fourth output", 55, 52, LOW},
                  {"input", 1, 28, LOW}},
                 "first output");
}

TEST_F(PainterReview, TimerStreamOnlyWhileRunning) {
    constexpr Rgba SAND{245, 194, 78, 255}, GLASS{104, 177, 184, 255}, INSIDE{26, 56, 65, 255};
    // Progress 0: dots at (15, 15) and (15, 18), none at 21 (y < 21 - 0).
    Tile timer = tileOf(LOGIC_TIMER);
    timer.logicRunning = true;
    drawLogic(renderer, {0, 0, 32, 32}, timer);
    expectPixels({{"first dot", 15, 15, SAND},
                  {"glass beside it", 16, 15, GLASS},
                  {"second dot", 15, 18, SAND},
                  {"beside the second", 16, 18, INSIDE},
                  {"no third", 15, 21, INSIDE}},
                 "running");
    // int(8 * 0.25) mod 3 = 2: the stream starts at 17, then 20; progress 0.25 / 3 leaves n = 0.
    timer.logicElapsed = 0.25f;
    clear(SENTINEL);
    drawLogic(renderer, {0, 0, 32, 32}, timer);
    expectPixels({{"moved dot", 15, 17, SAND}, {"next", 15, 20, SAND}, {"old place", 15, 18, INSIDE}}, "later");
    timer.logicRunning = false;
    clear(SENTINEL);
    drawLogic(renderer, {0, 0, 32, 32}, timer);
    expectPixels({{"no stream", 15, 17, INSIDE}}, "stopped");
}

TEST_F(PainterReview, ClockSweepFollowsProgress) {
    // 1.5 of 3 seconds: sweep at 8 + int(7.5) = 15, drawn under the wave and the highlight.
    Tile clock = tileOf(LOGIC_CLOCK);
    clock.logicRunning = true;
    clock.logicElapsed = 1.5f;
    drawLogic(renderer, {0, 0, 32, 32}, clock);
    expectPixels({{"sweep", 15, 12, {42, 94, 94, 255}},
                  {"no sweep beside it", 14, 12, {15, 42, 48, 255}},
                  {"wave low at x 7 (position 1)", 15, 18, {83, 235, 183, 255}},
                  {"bar over 7 units", 15, 25, {77, 207, 187, 255}},
                  {"bar beyond", 16, 25, {15, 26, 30, 255}}});
}

TEST_F(PainterReview, SwitchAt24PixelsLosesItsEmptyRectangles) {
    // Bare edge at 24: the lever (11, 8, 10, 7) covers columns 8 to 14, rows 6 to 10; its light (12, 8, 8, 1)
    // maps to rows 6 to 6.75, empty; the groove (13, 11, 6, 1) is row 8, columns 9 to 13; the shadow shows on row 11.
    Tile sw = tileOf(LOGIC_SWITCH);
    sw.logicSwitchOn = true;
    drawLogic(renderer, {0, 0, 24, 24}, sw);
    expectPixels({{"lever where the light would be", 10, 6, {116, 225, 150, 255}},
                  {"groove", 10, 8, {52, 138, 85, 255}},
                  {"shadow below the lever", 10, 11, {29, 41, 48, 255}},
                  {"output lamp (dot 3)", 21, 12, {76, 231, 115, 255}},
                  {"face", 4, 4, {54, 70, 80, 255}}});
}

TEST_F(PainterReview, PowerSupplyAt48Pixels) {
    constexpr Rgba TEXT{225, 233, 241, 255};
    Tile supply = tileOf(POWER_SUPPLY);
    supply.dcPowered = true;
    drawPowerSupply(renderer, {0, 0, 48, 48}, supply);
    // "5V" from (19, 24); lamp (24, 14, 2, 2) sized is (36, 21, 3, 3); 5 V terminal (40, 36, 6, 7).
    expectPixels({{"top bar of the 5", 19, 24, TEXT},
                  {"lamp", 36, 21, {74, 255, 133, 255}},
                  {"lamp far corner", 38, 23, {74, 255, 133, 255}},
                  {"5 V terminal", 45, 42, {242, 66, 66, 255}},
                  {"AC terminal", 1, 36, {210, 164, 79, 255}}});
}

TEST_F(PainterReview, MarkersKeepTheirMappingAtOtherZooms) {
    constexpr Rgba MARKER{241, 222, 145, 255}, ENTRANCE{255, 224, 104, 255};
    struct Case {
        const char* what;
        TileType type;
        Dir dir;
        int size, x0, y0, x1, y1; // the marker's first and last pixel
        int outsideX, outsideY;   // a pixel just past it that the painter leaves alone
    };
    // Kiln (27, 15, 3, 3) in the edge mapping; storage (28, 15, 3, 3) and shop (2, 14, 4, 4) sized.
    const Case cases[] = {
        {"kiln", OVEN, E, 24, 20, 11, 21, 12, 22, 11},       {"kiln", OVEN, E, 40, 33, 18, 36, 21, 37, 18},
        {"smelter", SMELTER, E, 56, 47, 26, 51, 30, 52, 28}, {"storage", STORAGE, E, 24, 21, 11, 22, 12, 23, 11},
        {"storage", STORAGE, E, 40, 35, 18, 37, 20, 38, 19}, {"shop", SHOP, W, 56, 3, 24, 9, 30, 2, 27},
    };
    for (const Case& c : cases) {
        clear(SENTINEL);
        const SDL_Rect r{0, 0, c.size, c.size};
        const Tile t = tileOf(c.type, c.dir);
        if (c.type == STORAGE)
            drawStorage(renderer, r, t);
        else if (c.type == SHOP)
            drawShop(renderer, r, t);
        else
            drawProcessor(renderer, r, t, 0.0f);
        const Rgba want = c.type == SHOP ? ENTRANCE : MARKER;
        expectPixels({{"first pixel", c.x0, c.y0, want},
                      {"last pixel", c.x1, c.y1, want},
                      {"past the marker", c.outsideX, c.outsideY, SENTINEL}},
                     std::string(c.what) + " " + at(c.size));
    }
}

TEST_F(PainterReview, WaterGaugeAndBoltAt40Pixels) {
    // Gauge, sized: frame (27, 2, 11, 12), glass (28, 3, 8, 10), level (30, 5, 6, 7), shine (31, 5, 2, 3).
    drawInjectionWaterIndicator(renderer, {0, 0, 40, 40}, true);
    expectPixels({{"level", 35, 11, {34, 112, 225, 255}},
                  {"shine", 31, 5, {169, 207, 255, 255}},
                  {"shine's last row", 32, 7, {169, 207, 255, 255}},
                  {"glass", 28, 12, {138, 163, 169, 255}},
                  {"frame", 37, 13, {18, 31, 39, 255}},
                  {"frame beside the glass", 36, 12, {18, 31, 39, 255}}},
                 "gauge");
    EXPECT_EQ(pixelsOutside({27, 2, 11, 12}), 0);

    // Bolt, edge mapping: pixel row 15 belongs to design row 12 alone: outline 9-27 is x 11 to 34, the core
    // 11-18 is x 13 to 22 over the body.
    clear(SENTINEL);
    drawInjectionPowerWarning(renderer, {0, 0, 40, 40}, 0.0f);
    expectPixels({{"outline left", 11, 15, {5, 7, 8, 255}},
                  {"core from 13", 13, 15, {255, 226, 13, 255}},
                  {"core to 22", 22, 15, {255, 226, 13, 255}},
                  {"outline after the core", 23, 15, {5, 7, 8, 255}},
                  {"outline right", 34, 15, {5, 7, 8, 255}},
                  {"past the outline", 35, 15, SENTINEL}},
                 "bolt");
}

TEST_F(PainterReview, TunnelFacingEastAt40Pixels) {
    // The accent bar (11, 8, 10, 2) turned east is (8, 11, 2, 10): x 10 to 11, y 13 to 25; its shine (12, 8, 8, 1)
    // turned is (8, 12, 1, 8): x 10, y 15 to 24.
    constexpr Rgba OUT{101, 207, 133, 255}, SHINE{185, 226, 226, 255};
    drawTunnel(renderer, {0, 0, 40, 40}, tileOf(TUNNEL_OUT, E));
    expectPixels({{"accent top", 10, 13, OUT},
                  {"accent bottom", 10, 25, OUT},
                  {"accent right column", 11, 20, OUT},
                  {"shine", 10, 15, SHINE},
                  {"shine end", 10, 24, SHINE}});
}

TEST_F(PainterReview, DistributorOutputLightAt40Pixels) {
    // Body (0, 0, 40, 80) on the 32 x 64 grid: light (27, 13, 2, 6) is x 33 to 35, y 16 to 22; (29, 15, 2, 2)
    // is x 36 to 37, y 18 to 20. At time 0 the main output is lit.
    constexpr Rgba LIT{255, 235, 163, 255};
    drawJunction(renderer, {0, 0, 40, 80}, E, false, 0.0f);
    expectPixels({{"light", 33, 16, LIT},
                  {"light far corner", 35, 22, LIT},
                  {"tip", 37, 19, LIT},
                  {"branch light dark", 33, 56, {119, 89, 42, 255}}},
                 "east at 40");
    // Facing S in a 48 x 24 icon (64 x 32 grid): the light turns to (45, 27, 6, 2), x 33 to 37 on row 20, and
    // (29, 15, 2, 2) to (47, 29, 2, 2), x 35 on rows 21 and 22.
    clear(SENTINEL);
    drawJunction(renderer, {0, 0, 48, 24}, S, false, 0.0f);
    expectPixels({{"light", 33, 20, LIT}, {"light end", 37, 20, LIT}, {"tip", 35, 22, LIT}}, "south icon");
}

TEST_F(PainterReview, ArrowIn24And40PixelRectangles) {
    constexpr Rgba INK{10, 200, 30, 255};
    // 24 at (0, 0), east: tip 12 + 6.72 -> 18, base 12 - 3.36 -> 8, base ends 12 -+ 4.032 -> 7 and 16.
    SDL_SetRenderDrawColor(renderer, INK.r, INK.g, INK.b, INK.a);
    drawArrow(renderer, {0, 0, 24, 24}, E);
    expectPixels({{"tip", 18, 12, INK},
                  {"base", 8, 12, INK},
                  {"base end below", 8, 16, INK},
                  {"base end above", 8, 7, INK},
                  {"beyond the tip", 19, 12, SENTINEL},
                  {"behind the base", 7, 12, SENTINEL}},
                 "east in 24");
    // 40 at (40, 40), west: tip 60 - 11.2 -> 48, base 60 + 5.6 -> 65, base ends 60 -+ 6.72 -> 53 and 66.
    clear(SENTINEL);
    SDL_SetRenderDrawColor(renderer, INK.r, INK.g, INK.b, INK.a);
    drawArrow(renderer, {40, 40, 40, 40}, W);
    expectPixels({{"tip", 48, 60, INK},
                  {"base", 65, 60, INK},
                  {"base end above", 65, 53, INK},
                  {"base end below", 65, 66, INK},
                  {"beyond the tip", 47, 60, SENTINEL}},
                 "west in 40");
}

TEST_F(PainterReview, EjectorPusherAt48Pixels) {
    // Cell (48, 48, 48, 48), centre (72, 72), east, at rest: start 72 + 9 = 81; wall centre 72 + 24 = 96;
    // thickness 8, rod 9 thick, wall 38 across; rod end 92. Rod x 81 to 91, y 68 to 76. Wall x 92 to 99,
    // y 53 to 90; shadow to (101, 92); bolts on row 71 at x 94 and 96.
    Tile ejector = tileOf(EJECTOR, E);
    drawEjectorPusher(renderer, {48, 48, 48, 48}, ejector, true, true);
    expectPixels({{"rod top edge", 81, 68, {12, 20, 26, 255}},
                  {"rod light line", 81, 69, {218, 230, 231, 255}},
                  {"rod inside", 85, 72, {105, 124, 133, 255}},
                  {"rod bottom edge", 91, 76, {12, 20, 26, 255}},
                  {"before the rod", 80, 72, SENTINEL},
                  {"wall edge", 92, 60, {36, 52, 61, 255}},
                  {"wall face", 93, 60, {132, 153, 161, 255}},
                  {"highlight inside the top end", 95, 54, {184, 202, 205, 255}},
                  {"bright line", 95, 55, {238, 246, 238, 255}},
                  {"first bolt", 94, 71, {68, 83, 90, 255}},
                  {"second bolt", 97, 72, {68, 83, 90, 255}},
                  {"amber push face", 99, 72, {226, 170, 63, 255}},
                  {"shadow", 100, 72, {5, 12, 19, 255}},
                  {"shadow corner", 101, 92, {5, 12, 19, 255}}});
}

TEST_F(PainterReview, PolePartsAt48Pixels) {
    // Spark (7, 4, 3, 2) sized at 48 is (10, 6, 4, 3); lamp (15, 19, 2, 3) is (22, 28, 3, 4).
    tile(tileOf(POWER_POLE, NONE), 48, 0.0f, true);
    expectPixels({{"spark", 10, 6, {229, 255, 174, 255}},
                  {"spark far corner", 13, 8, {229, 255, 174, 255}},
                  {"lamp", 22, 28, {104, 240, 151, 255}},
                  {"lamp far corner", 24, 31, {104, 240, 151, 255}}});
}

TEST_F(PainterReview, MolderHalfOpenOnTheWayOut) {
    // Progress 3.64: cycle 0.91, opening 0.5, gap 4: halves of 5 units, the lower from row 19; the gear bright.
    Tile molder = tileOf(INJECTION_MOLDER, N);
    molder.injectionProgress = 3.64f;
    tile(molder, 32);
    expectPixels({{"upper half's last row", 27, 14, {75, 151, 160, 255}},
                  {"gap", 27, 15, {28, 39, 44, 255}},
                  {"gap's last row", 27, 18, {28, 39, 44, 255}},
                  {"lower half", 27, 19, {75, 151, 160, 255}},
                  {"upper inside", 24, 13, {24, 34, 38, 255}},
                  {"bright gear", 25, 17, {247, 164, 66, 255}}});
}

// Painters draw with blending off in the map and on in the toolbar: none may change the blend mode, the draw
// clip or whether clipping is on.
TEST_F(PainterReview, NoPainterChangesBlendModeOrClip) {
    const SDL_Rect clip{5, 7, 150, 140};
    for (SDL_BlendMode mode : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
        for (bool clipped : {false, true}) {
            const std::string context =
                std::string(mode == SDL_BLENDMODE_NONE ? "blend none" : "blend on") + (clipped ? ", clipped" : "");
            auto check = [&](const std::string& what) {
                SDL_BlendMode now = SDL_BLENDMODE_MOD;
                SDL_GetRenderDrawBlendMode(renderer, &now);
                EXPECT_EQ(now, mode) << context << ": " << what;
                EXPECT_EQ(SDL_RenderIsClipEnabled(renderer) == SDL_TRUE, clipped) << context << ": " << what;
                if (clipped) {
                    SDL_Rect nowClip{};
                    SDL_RenderGetClipRect(renderer, &nowClip);
                    EXPECT_TRUE(nowClip.x == clip.x && nowClip.y == clip.y && nowClip.w == clip.w &&
                                nowClip.h == clip.h)
                        << context << ": " << what;
                }
            };
            SDL_SetRenderDrawBlendMode(renderer, mode);
            SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
            for (int type = 0; type < TILE_TYPE_COUNT; ++type) {
                Tile t = tileOf(static_cast<TileType>(type), S);
                t.generatorEnabled = true;
                t.generatorBurn = 1.0f;
                drawTileDirect(renderer, t, 1, 1, 0, 0, 40, 0.3f, true);
                check("type " + std::to_string(type));
            }
            const SDL_Rect cell{40, 40, 40, 40};
            drawEjectorPusher(renderer, cell, tileOf(EJECTOR, W), true, true);
            check("pusher");
            drawInjectionWaterIndicator(renderer, cell, false);
            check("water gauge");
            drawInjectionPowerWarning(renderer, cell, 0.2f);
            check("no-power bolt");
            drawSensorLightWash(renderer, cell, SDL_Color{200, 180, 90, 255}, 0.5f);
            check("light wash");
            drawJunction(renderer, {0, 0, 24, 48}, N, true, 0.4f);
            check("junction icon");
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

TEST_F(PainterReview, BranchHalfRenderedIntoAOneTileTexture) {
    // A branch tile drawn at (0, 0) with camera 0, as into a one-tile texture: the body starts one tile above,
    // the clip keeps the main half off. Branch light (27, 45, 2, 6) is (27, 13, 2, 6); the accent block
    // (20, 44, 7, 8) is (20, 12, 7, 8).
    drawTileDirect(renderer, tileOf(DISTRIBUTOR_BRANCH, E), 0, 0, 0, 0, 32, 0.0f, false);
    EXPECT_EQ(pixelsOutside({0, 0, 32, 32}), 0);
    EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer));
    expectPixels({{"branch light dark", 27, 13, {119, 89, 42, 255}},
                  {"accent block", 21, 15, {237, 187, 83, 255}},
                  {"outline", 0, 31, {18, 19, 23, 255}}});
}
