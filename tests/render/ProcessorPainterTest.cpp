// Processing machine painters and power signs: kiln and smelter by state, filler pulse, storage lamp,
// output and entrance markers by facing, the molder's water gauge and the blinking no-power bolt.

#include "PainterFixture.h"
#include "render/ProcessorPainters.h"

#include <string>

namespace {

// Shared by the kiln, smelter, filler and storage checks, so a recoloured output marker in any one
// of these painters fails OutputMarkersByFacing.
constexpr Rgba MARKER{241, 222, 145, 255};

// Sets type and facing only. Progress and storageOutput keep Tile's defaults, and the idle and
// "output off" checks depend on those meaning not working and not giving out.
Tile machine(TileType type, Dir dir = E) {
    Tile t;
    t.type = type;
    t.dir = dir;
    return t;
}

} // namespace

class ProcessorPainter : public PainterFixture {
protected:
    // Sits at the target's origin at 32 pixels, so the coordinates in the checks are both target
    // pixels and offsets within the cell.
    const SDL_Rect cell{0, 0, 32, 32};
};

// The first draw needs no clear because a fresh target already shows SENTINEL. Later draws do:
// without it, pixels of the previous state would remain and could satisfy a check.
TEST_F(ProcessorPainter, KilnSmokesOnlyWhileWorkingButAlwaysFlickers) {
    Tile oven = machine(OVEN);
    drawProcessor(renderer, cell, oven, 0.0f);
    expectPixels({{"no smoke", 10, 1, SENTINEL},
                  {"flame, frame 0", 13, 21, {216, 75, 31, 255}},
                  {"flame core", 15, 21, {255, 202, 83, 255}},
                  {"bricks", 6, 12, {124, 84, 65, 255}}},
                 "idle");
    clear(SENTINEL);
    drawProcessor(renderer, cell, oven, 0.2f); // frame 1: the left flame moves right
    expectPixels({{"flame moved", 14, 21, {216, 75, 31, 255}}, {"door inside", 13, 21, {28, 27, 30, 255}}}, "frame 1");
    // Time goes back to 0, so the smoke can only come from the progress value and not from another
    // flame frame.
    oven.ovenProgress = 1.0f;
    clear(SENTINEL);
    drawProcessor(renderer, cell, oven, 0.0f);
    expectPixels({{"smoke", 10, 1, {119, 111, 108, 255}}, {"upper puff", 13, 0, {159, 150, 143, 255}}}, "working");
}

// The spark's pixel lies over the machine itself, so the idle check expects the dark body colour
// there and not SENTINEL as with the kiln's smoke.
TEST_F(ProcessorPainter, SmelterSparksOnlyWhileWorking) {
    Tile smelter = machine(SMELTER);
    drawProcessor(renderer, cell, smelter, 0.0f);
    expectPixels({{"no spark", 13, 7, {37, 44, 52, 255}},
                  {"glint", 13, 17, {255, 210, 78, 255}},
                  {"melt line", 15, 12, {182, 67, 38, 255}}},
                 "idle");
    smelter.smelterProgress = 0.5f;
    clear(SENTINEL);
    drawProcessor(renderer, cell, smelter, 0.0f);
    expectPixels({{"spark", 13, 7, {255, 183, 60, 255}}, {"second spark", 21, 5, {255, 219, 103, 255}}}, "working");
}

// A tile without a facing gets its marker on the east side, just as E does. The probes are
// mirrored about the cell: x 28 for E and 2 for W, with storage at 29 and 1.
TEST_F(ProcessorPainter, OutputMarkersByFacing) {
    struct Case {
        Dir dir;
        int kilnX, kilnY, storageX, storageY;
    };
    // Kiln, smelter and filler at (27, 15), (2, 15), (15, 2), (15, 27); the storage one unit nearer the edge.
    const Case cases[] = {
        {E, 28, 16, 29, 16}, {NONE, 28, 16, 29, 16}, {W, 2, 16, 1, 16}, {N, 16, 2, 16, 1}, {S, 16, 28, 16, 29},
    };
    for (const Case& c : cases) {
        const std::string facing = "dir " + std::to_string(c.dir);
        for (TileType type : {OVEN, SMELTER, FILLER}) {
            clear(SENTINEL);
            // The filler has a painter of its own that takes the time; the kiln and smelter share
            // drawProcessor, which picks by the tile's type.
            if (type == FILLER)
                drawFiller(renderer, cell, machine(type, c.dir), 0.0f);
            else
                drawProcessor(renderer, cell, machine(type, c.dir), 0.0f);
            expectPixels({{"marker", c.kilnX, c.kilnY, MARKER}}, facing + " type " + std::to_string(type));
        }
        clear(SENTINEL);
        drawStorage(renderer, cell, machine(STORAGE, c.dir));
        expectPixels({{"storage marker", c.storageX, c.storageY, MARKER}}, facing);
    }
}

// The idle loop includes 0.3 and 0.5, the very times that give pulses 1 and 2 below, so only the
// progress can account for the change. Each pulse step adds 18 to green and 12 to blue: 151, 169,
// 187 and 205, 217, 229.
TEST_F(ProcessorPainter, FillerPulsesOnlyWhileWorking) {
    Tile filler = machine(FILLER);
    for (float time : {0.0f, 0.3f, 0.5f, 17.9f}) {
        clear(SENTINEL);
        drawFiller(renderer, cell, filler, time);
        expectPixels({{"contents", 17, 24, {51, 151, 205, 255}}}, "idle at " + std::to_string(time));
    }
    filler.fillerProgress = 0.1f;
    clear(SENTINEL);
    drawFiller(renderer, cell, filler, 0.3f); // pulse 1
    expectPixels({{"contents", 17, 24, {51, 169, 217, 255}}}, "pulse 1");
    clear(SENTINEL);
    drawFiller(renderer, cell, filler, 0.5f); // pulse 2
    expectPixels({{"contents", 17, 24, {51, 187, 229, 255}}, {"jet", 13, 16, {72, 190, 219, 255}}}, "pulse 2");
}

TEST_F(ProcessorPainter, StorageLampAndCrates) {
    Tile storage = machine(STORAGE);
    drawStorage(renderer, cell, storage);
    expectPixels({{"red lamp", 24, 3, {220, 85, 85, 255}},
                  {"crate", 8, 12, {180, 127, 65, 255}},
                  {"crate band", 10, 12, {128, 83, 43, 255}},
                  {"shelf", 12, 16, {147, 160, 164, 255}},
                  {"upright", 4, 10, {124, 140, 145, 255}}},
                 "output off");
    storage.storageOutput = true;
    clear(SENTINEL);
    drawStorage(renderer, cell, storage);
    expectPixels({{"green lamp", 24, 3, {111, 215, 115, 255}}}, "output on");
}

// Here NONE falls back to S, unlike the output markers, where it falls back to E. The awning and
// door are probed at the same pixels for every facing: only the entrance marker moves.
TEST_F(ProcessorPainter, ShopEntranceMarker) {
    constexpr Rgba ENTRANCE{255, 224, 104, 255};
    const std::pair<Dir, SDL_Point> cases[] = {
        {S, {15, 28}}, {NONE, {15, 28}}, {E, {28, 15}}, {W, {3, 15}}, {N, {15, 3}},
    };
    for (const auto& [dir, at] : cases) {
        clear(SENTINEL);
        drawShop(renderer, cell, machine(SHOP, dir));
        expectPixels({{"entrance", at.x, at.y, ENTRANCE},
                      {"awning stripe", 6, 9, {242, 222, 173, 255}},
                      {"door", 10, 20, {55, 91, 109, 255}}},
                     "dir " + std::to_string(dir));
    }
}

TEST_F(ProcessorPainter, MolderWaterGauge) {
    drawInjectionWaterIndicator(renderer, cell, true);
    expectPixels({{"level", 27, 8, {34, 112, 225, 255}},
                  {"shine", 25, 5, {169, 207, 255, 255}},
                  {"glass", 23, 10, {138, 163, 169, 255}},
                  {"frame", 30, 11, {18, 31, 39, 255}}},
                 "connected");
    // The gauge is drawn with no machine beneath it, so anything painted beyond x 22 to 30 and y 2
    // to 11 is counted. The frame probe at (30, 11) is that box's last corner.
    EXPECT_EQ(pixelsOutside({22, 2, 9, 10}), 0);
    // Drawn over the connected gauge without a clear, so the dry colours must cover the blue level
    // and its shine.
    drawInjectionWaterIndicator(renderer, cell, false);
    expectPixels({{"level", 27, 8, {115, 57, 55, 255}}, {"shine", 25, 5, {205, 93, 77, 255}}}, "dry");
}

// The two times lie on either side of 0.5 s. The bolt stays visible in the dim half, but its
// highlight goes: pixel (11, 14) then has the plain core colour.
TEST_F(ProcessorPainter, PowerWarningBlinksEveryHalfSecond) {
    drawInjectionPowerWarning(renderer, cell, 0.4f);
    expectPixels({{"outline", 21, 1, {5, 7, 8, 255}},
                  {"body", 22, 13, {244, 153, 18, 255}},
                  {"core", 15, 13, {255, 226, 13, 255}},
                  {"highlight", 11, 14, {255, 255, 225, 255}},
                  {"outside the bolt", 2, 2, SENTINEL}},
                 "bright at 0.4 s");
    clear(SENTINEL);
    drawInjectionPowerWarning(renderer, cell, 0.6f);
    expectPixels({{"body", 22, 13, {177, 103, 24, 255}},
                  {"core", 15, 13, {205, 151, 25, 255}},
                  {"no highlight", 11, 14, {205, 151, 25, 255}}},
                 "dim at 0.6 s");
}

// Scaling 32 rows down to 24 could round a thin span to no height and leave a gap in the bolt.
TEST_F(ProcessorPainter, PowerWarningKeepsEverySpanAt24Pixels) {
    const SDL_Rect small{0, 0, 24, 24};
    drawInjectionPowerWarning(renderer, small, 0.0f);
    EXPECT_EQ(pixelsOutside(small), 0);
    // Every outline row 1 to 30 maps to a pixel row that holds some of the bolt.
    const std::vector<Rgba> all = readPixels();
    for (int row = 1; row <= 30; ++row) {
        // Integer division lets neighbouring rows share a pixel row: 4 and 5 both give 3, while 1
        // gives 0 and 30 gives 22.
        const int y = row * 24 / 32;
        int lit = 0;
        // The index steps by the whole target's width, not by 24, because readPixels returns the
        // full target row by row.
        for (int x = 0; x < 24; ++x) lit += all[static_cast<std::size_t>(y * width + x)] == SENTINEL ? 0 : 1;
        EXPECT_GT(lit, 0) << "row " << row;
    }
}

TEST_F(ProcessorPainter, EveryPainterStaysInItsCellAtEveryZoom) {
    for (int size : ZOOM_LEVELS) {
        // Set one cell in from the top left, so that paint spilling left or upwards lands on the
        // target and is counted instead of being cut off at its edge.
        const SDL_Rect r{size, size, size, size};
        for (Dir dir : {NONE, N, E, S, W}) {
            Tile t = machine(OVEN, dir);
            // One tile serves all the painters, so all three progress values are set to bring out
            // the working effects such as smoke and sparks, which reach close to the cell's edge.
            t.ovenProgress = t.smelterProgress = t.fillerProgress = 1.0f;
            clear(SENTINEL);
            drawProcessor(renderer, r, t, 0.5f);
            t.type = SMELTER;
            drawProcessor(renderer, r, t, 0.5f);
            drawFiller(renderer, r, t, 0.5f);
            drawStorage(renderer, r, t);
            drawShop(renderer, r, t);
            // North draws the connected gauge and the other four facings the dry one, so both
            // states are covered at each size.
            drawInjectionWaterIndicator(renderer, r, dir == N);
            drawInjectionPowerWarning(renderer, r, 0.1f);
            // One count covers everything drawn since the clear. A failure names size and facing
            // but not the painter; to find it, count after each call.
            EXPECT_EQ(pixelsOutside(r), 0) << "size " << size << " dir " << dir;
        }
    }
}
