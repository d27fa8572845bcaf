// Transport painters: the arrow, tunnel portals in each facing, the ejector housing and its pusher's rod
// and wall, read back pixel by pixel.

#include "PainterFixture.h"
#include "render/TransportPainters.h"

#include <string>

namespace {

// Sets only type and direction, so every other field keeps the default from Tile. The ejector
// tests below lean on those defaults: a fresh ejector counts as enabled and its pusher rests at
// 0.5.
Tile tileOf(TileType type, Dir dir) {
    Tile t;
    t.type = type;
    t.dir = dir;
    return t;
}

} // namespace

class TransportPainter : public PainterFixture {};

TEST_F(TransportPainter, ArrowNoneDrawsNothingAndKeepsTheColour) {
    // Four different values, so that a channel that was overwritten or swapped shows up in the
    // comparison.
    SDL_SetRenderDrawColor(renderer, 9, 8, 7, 6);
    drawArrow(renderer, {0, 0, 32, 32}, NONE);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    EXPECT_EQ(std::make_tuple(r, g, b, a), std::make_tuple(9, 8, 7, 6));
    // The empty rectangle exempts no pixel, so the whole target has to be untouched.
    EXPECT_EQ(pixelsOutside({0, 0, 0, 0}), 0);
}

TEST_F(TransportPainter, ArrowPointsItsWayInTheCurrentColour) {
    constexpr Rgba INK{200, 100, 50, 255};
    struct Case {
        Dir dir;
        std::initializer_list<Probe> probes;
    };
    // 32 x 32 at (0, 0): tip 8.96 pixels from the centre, base 4.48 behind it, half width 5.376.
    const Case cases[] = {
        {E,
         {{"tip", 24, 16, INK},
          {"base", 11, 16, INK},
          {"base end", 11, 21, INK},
          {"behind the base", 9, 16, SENTINEL}}},
        {W, {{"tip", 7, 16, INK}, {"base", 20, 16, INK}, {"beyond the tip", 5, 16, SENTINEL}}},
        {N, {{"tip", 16, 7, INK}, {"base", 16, 20, INK}}},
        {S, {{"tip", 16, 24, INK}, {"base", 16, 11, INK}}},
    };
    for (const Case& c : cases) {
        clear(SENTINEL);
        // drawArrow takes no colour argument; it paints with whatever draw colour the renderer
        // holds, so the ink has to be set before each call.
        SDL_SetRenderDrawColor(renderer, INK.r, INK.g, INK.b, INK.a);
        drawArrow(renderer, {0, 0, 32, 32}, c.dir);
        expectPixels(c.probes, "dir " + std::to_string(c.dir));
        EXPECT_EQ(pixelsOutside({0, 0, 32, 32}), 0);
    }
}

TEST_F(TransportPainter, TunnelEndsAndFacings) {
    constexpr Rgba IN{71, 177, 219, 255}, OUT{101, 207, 133, 255};
    struct Case {
        const char* name;
        TileType type;
        Dir dir;
        std::initializer_list<Probe> probes;
    };
    // The shine covers row 8 of the bar and leaves row 9 in the accent colour. The other facings
    // turn these probes within the 32-pixel tile: north mirrors row 9 to 31 - 9 = 22, east swaps x
    // and y to give (9, 15), and west mirrors that to (22, 15). The entrance is given E but has to
    // match the south probes.
    const Case cases[] = {
        // Facing S the accent bar is (11, 8, 10, 2) under a one-unit shine.
        {"entrance always faces south", TUNNEL_IN, E, {{"accent", 15, 9, IN}, {"shine", 15, 8, {185, 226, 226, 255}}}},
        {"exit without direction faces south", TUNNEL_OUT, NONE, {{"accent", 15, 9, OUT}}},
        {"exit facing east", TUNNEL_OUT, E, {{"accent", 9, 15, OUT}, {"shine", 8, 15, {185, 226, 226, 255}}}},
        {"exit facing north", TUNNEL_OUT, N, {{"accent", 15, 22, OUT}, {"shine", 15, 23, {185, 226, 226, 255}}}},
        {"exit facing west", TUNNEL_OUT, W, {{"accent", 22, 15, OUT}, {"shine", 23, 15, {185, 226, 226, 255}}}},
        {"opening",
         TUNNEL_IN,
         S,
         {{"deep inside", 15, 15, {5, 10, 16, 255}}, {"sleeper", 15, 21, {87, 104, 112, 255}}}},
        {"hazard stripes", TUNNEL_IN, S, {{"amber", 5, 14, {220, 171, 65, 255}}, {"dark", 5, 17, {32, 40, 46, 255}}}},
    };
    for (const Case& c : cases) {
        clear(SENTINEL);
        drawTunnel(renderer, {0, 0, 32, 32}, tileOf(c.type, c.dir));
        expectPixels(c.probes, c.name);
    }
}

TEST_F(TransportPainter, EjectorHousingSlotAndLamp) {
    constexpr Rgba SLOT{30, 43, 49, 255}, INNER{104, 121, 127, 255};
    Tile ejector = tileOf(EJECTOR, N);
    drawEjector(renderer, {0, 0, 32, 32}, ejector);
    expectPixels({{"vertical slot", 15, 14, SLOT},
                  {"beside the slot", 11, 15, INNER},
                  {"head", 13, 13, {197, 151, 64, 255}},
                  {"green lamp", 25, 6, {79, 229, 111, 255}}},
                 "north, enabled");
    // The same tile is turned and switched off. Pixel (11, 15) was beside the slot when facing
    // north and now lies in it, while the lamp stays at (25, 6) and changes only its colour.
    ejector.dir = E;
    ejector.ejectorEnabled = false;
    clear(SENTINEL);
    drawEjector(renderer, {0, 0, 32, 32}, ejector);
    expectPixels({{"horizontal slot", 11, 15, SLOT}, {"red lamp", 25, 6, {235, 72, 73, 255}}}, "east, disabled");
}

TEST_F(TransportPainter, EjectorPusherRodAndWall) {
    constexpr Rgba AMBER{226, 170, 63, 255}, FACE{132, 153, 161, 255}, SHADOW{5, 12, 19, 255};
    const SDL_Rect cell{32, 32, 32, 32}; // centre (48, 48)
    Tile ejector = tileOf(EJECTOR, E);

    // At rest (0.5 tiles) the 5 x 25 wall stands on the tile's east edge: x 62 to 66, y 36 to 60.
    drawEjectorPusher(renderer, cell, ejector, true, true);
    // Along the row y = 48 the probes fix where each part begins and ends: the rod starts at 54,
    // the amber face is the wall's last column at 66, and the shadow follows at 67.
    expectPixels({{"amber push face", 66, 48, AMBER},
                  {"wall face", 63, 42, FACE},
                  {"wall corner", 62, 36, {36, 52, 61, 255}},
                  {"shadow", 67, 48, SHADOW},
                  {"rod", 58, 45, {12, 20, 26, 255}},
                  {"rod light line", 58, 46, {218, 230, 231, 255}},
                  {"rod inside", 58, 49, {105, 124, 133, 255}},
                  {"rod edge", 58, 50, {12, 20, 26, 255}},
                  {"rod start", 54, 48, {105, 124, 133, 255}},
                  {"before the rod", 53, 48, SENTINEL}},
                 "at rest");

    struct Case {
        const char* name;
        float position;
        Dir dir;
        int x, y; // where the amber face must be
    };
    // The amber face lies 32 * position + 2 pixels from the centre at 48: position 1 gives 82 to
    // the east or south and 14 to the west, the lower limit 0.5 gives 66, and the upper limit 2
    // gives 114.
    const Case cases[] = {
        {"below 0.5 is drawn at 0.5", 0.2f, E, 66, 48},
        {"beyond 2 is drawn at 2", 3.0f, E, 114, 48},
        {"halfway out", 1.0f, E, 82, 48},
        {"west", 1.0f, W, 14, 48},
        {"south", 1.0f, S, 48, 82},
        {"no direction pushes north", 0.5f, NONE, 48, 30},
    };
    for (const Case& c : cases) {
        clear(SENTINEL);
        ejector.dir = c.dir;
        ejector.ejectorPusherPosition = c.position;
        // The two flags choose rod and wall, in that order; here only the wall is drawn.
        drawEjectorPusher(renderer, cell, ejector, false, true);
        expectPixels({{"amber face", c.x, c.y, AMBER}}, c.name);
    }

    // Rod and wall are drawn separately, so that cargo can lie between them.
    ejector.dir = E;
    // The loop above left the tile at 0.5 without a direction, so both fields are set again before
    // the probes at 60 and 82 make sense.
    ejector.ejectorPusherPosition = 1.0f;
    clear(SENTINEL);
    drawEjectorPusher(renderer, cell, ejector, true, false);
    expectPixels({{"rod", 60, 48, {105, 124, 133, 255}}, {"no wall", 82, 48, SENTINEL}}, "rod only");
    // Without this clear the rod from the previous call would still be at (60, 48) and the "no
    // rod" probe would fail.
    clear(SENTINEL);
    drawEjectorPusher(renderer, cell, ejector, false, true);
    expectPixels({{"no rod", 60, 48, SENTINEL}, {"wall", 82, 48, AMBER}}, "wall only");
}

TEST_F(TransportPainter, JunctionInAToolbarIconKeepsInsideIt) {
    for (bool mixer : {false, true}) {
        for (Dir dir : {NONE, N, E, S, W}) {
            clear(SENTINEL);
            // N and S get a body 48 wide and 24 high; E, W and NONE get one 24 wide and 48 high.
            const bool across = dir == N || dir == S;
            // The offset of 10 leaves room on the left and above, so that paint spilling over
            // those edges lands on the target and is counted too.
            const SDL_Rect body{10, 10, across ? 48 : 24, across ? 24 : 48};
            drawJunction(renderer, body, dir, mixer, 1.3f);
            EXPECT_EQ(pixelsOutside(body), 0) << "mixer " << mixer << " dir " << dir;
        }
    }
}
