// Wires: the routes of signal, measure and 5 V wires, their pins on the machines, the sag of power cables and
// their distances for the hit test, and the wires as the frame paints them, at exact pixels.

#include "render/CableDrawing.h"
#include "PainterFixture.h"
#include "game/Game.h"
#include "ui/FrameDrawing.h"

#include <string>
#include <vector>

namespace {

using Points = std::vector<SDL_Point>;

// Copies the route into a vector so that expectRoute can compare it and show can print it,
// whatever container CableRoute is.
Points points(const CableRoute& route) {
    return Points(route.begin(), route.end());
}

// Formats a route as "(0, 0) (100, 0) " so that a failed comparison shows both whole routes, not
// just the first point that differs.
std::string show(const Points& p) {
    std::string s;
    for (const SDL_Point& q : p) {
        s += '(';
        s += std::to_string(q.x);
        s += ", ";
        s += std::to_string(q.y);
        s += ") ";
    }
    return s;
}

// Compares the two routes field by field and makes a single expectation for the whole route. The
// sizes are compared first: if they differ, same starts out false and the loop never indexes want
// past its end. Point order and repeated points count too, so a route with a doubled corner only
// matches a list that doubles it as well.
void expectRoute(const CableRoute& route, const Points& want, const std::string& what) {
    const Points got = points(route);
    bool same = got.size() == want.size();
    for (std::size_t i = 0; same && i < got.size(); ++i) same = got[i].x == want[i].x && got[i].y == want[i].y;
    EXPECT_TRUE(same) << what << ": got " << show(got) << " want " << show(want);
}

// Sets only the type; the other members keep what default construction gives them. Storing the
// result in the map therefore replaces a tile's whole state, not just its type.
Tile tileOf(TileType type) {
    Tile t;
    t.type = type;
    return t;
}

// ---------------------------------------------------------------------------------------------------------------
// Routing

TEST(CableRouting, SignalTracePaths) {
    // Each case gives the two ends, the tile size and the complete list of expected points. The
    // size matters because it scales the corner cut: 5 pixels at size 32 and 10 at size 64.
    struct Case {
        const char* what;
        int ax, ay, bx, by, size;
        Points want;
    };
    // The rightward cases that change rows fit lane = height / (size / 4) modulo 4, with the
    // vertical run at (3 + lane) / 9 of the width, rounded down. Height 50 at size 32 gives 50 / 8
    // = 6, so lane 2 and x = 100 * 5 / 9 = 55. Height 80 gives 10, again lane 2, and x = 90 * 5 /
    // 9 = 50. At size 64, height 20 gives 20 / 16 = 1, so x = 200 * 4 / 9 = 88; both cuts of 10
    // then meet at (88, 10), which stays in the route twice.
    const std::vector<Case> cases = {
        {"same row, far right: the lane's corners fold away", 0, 0, 100, 0, 32, {{0, 0}, {100, 0}}},
        {"lower right: lane 2 runs at 5/9, corners cut by 5",
         0,
         0,
         100,
         50,
         32,
         {{0, 0}, {50, 0}, {55, 5}, {55, 45}, {60, 50}, {100, 50}}},
        {"B to the left on one row: right, up 2 clearances, left, down, in from the left",
         100,
         0,
         0,
         0,
         32,
         {{100, 0}, {105, 0}, {110, -5}, {110, -15}, {105, -20}, {-5, -20}, {-10, -15}, {-10, -5}, {-5, 0}, {0, 0}}},
        {"B lower left: crosses at half height",
         50,
         0,
         0,
         40,
         32,
         {{50, 0}, {55, 0}, {60, 5}, {60, 15}, {55, 20}, {-5, 20}, {-10, 25}, {-10, 35}, {-5, 40}, {0, 40}}},
        {"B close on the right: one straight segment", 0, 0, 15, 0, 32, {{0, 0}, {15, 0}}},
        {"identical ends: one point", 7, 9, 7, 9, 32, {{7, 9}}},
        {"size 64: lane 1 at 4/9, a short run limits the cut to half its length",
         0,
         0,
         200,
         20,
         64,
         {{0, 0}, {78, 0}, {88, 10}, {88, 10}, {98, 20}, {200, 20}}},
        {"lane wraps after 4: height 80 at size 32 is lane 2",
         0,
         0,
         90,
         80,
         32,
         {{0, 0}, {45, 0}, {50, 5}, {50, 75}, {55, 80}, {90, 80}}},
    };
    for (const Case& c : cases) expectRoute(signalTracePath(c.ax, c.ay, c.bx, c.by, c.size), c.want, c.what);
}

// The 5 V route is the signal route moved as a whole by 4 pixels at right angles to the straight
// line from A to B. With dx and dy as the distance between the ends, the shift is (-4 * dy /
// length, 4 * dx / length), rounded to whole pixels. Swapping the ends would therefore move the
// wire to the other side.
TEST(CableRouting, DcCableRunsFourPixelsRightOfTheSignalRoute) {
    // A left of B on one row: 4 lower.
    expectRoute(dcCableTracePath(0, 0, 100, 0, 32), {{0, 4}, {100, 4}}, "one row");
    // A above B in one column: 4 further left, every point.
    const CableRoute plain = signalTracePath(0, 0, 0, 100, 32);
    const CableRoute dc = dcCableTracePath(0, 0, 0, 100, 32);
    // The loop indexes both routes with one counter, so unequal lengths have to stop the test
    // here.
    ASSERT_EQ(dc.size(), plain.size());
    // A route of two points would only check its ends; more than two means that bends are compared
    // as well.
    ASSERT_GT(dc.size(), 2u);
    for (std::size_t i = 0; i < dc.size(); ++i) {
        EXPECT_EQ(dc[i].x, plain[i].x - 4) << i;
        EXPECT_EQ(dc[i].y, plain[i].y) << i;
    }
    // A slant: (-4 * 40 / 50, 4 * 30 / 50) = (-3.2, 2.4) rounds to (-3, 2).
    const CableRoute slant = dcCableTracePath(0, 0, 30, 40, 32);
    const CableRoute slantPlain = signalTracePath(0, 0, 30, 40, 32);
    // Checking the first and last point is enough for the shift here: the plain ends (0, 0) and
    // (30, 40) become (-3, 2) and (27, 42).
    ASSERT_EQ(slant.size(), slantPlain.size());
    EXPECT_EQ(slant.front().x, -3);
    EXPECT_EQ(slant.front().y, 2);
    EXPECT_EQ(slant.back().x, 27);
    EXPECT_EQ(slant.back().y, 42);
}

class CableGameTest : public ::testing::Test {
protected:
    // Overwrites the whole tile, so nothing set on it by an earlier case in the same test
    // survives.
    void put(int x, int y, TileType type) { game.at(x, y) = tileOf(type); }
    Game game;
};

// In the link's six numbers the first four are the source and target tiles, the fifth picks the
// target's input and the sixth the source's output. At size 32 the source tile (2, 5) has its
// centre at 2 * 32 + 16 = 80 and 5 * 32 + 16 = 176. Gate pins sit 3 pixels inside the edge:
// outputs at 64 + 29 = 93, inputs at 160 + 3 = 163. Stepper outputs are 8 apart, from 12 above the
// centre to 12 below it.
TEST_F(CableGameTest, SignalPins) {
    struct Case {
        const char* what;
        TileType source, target;
        PowerConnection link;
        int size, cameraX, cameraY;
        SDL_Point a, b;
    };
    const std::vector<Case> cases = {
        {"plain tiles: centres", SENSOR, SINK, {2, 5, 5, 5, 0, 0}, 32, 0, 0, {80, 176}, {176, 176}},
        {"AND input 1 below the middle", SENSOR, LOGIC_AND, {2, 5, 5, 5, 1, 0}, 32, 0, 0, {80, 176}, {163, 184}},
        {"AND input 0 above the middle", SENSOR, LOGIC_AND, {2, 5, 5, 5, 0, 0}, 32, 0, 0, {80, 176}, {163, 168}},
        {"NOT: one input in the middle", SENSOR, LOGIC_NOT, {2, 5, 5, 5, 0, 0}, 32, 0, 0, {80, 176}, {163, 176}},
        {"logic source: output on the right edge",
         LOGIC_AND,
         SINK,
         {2, 5, 5, 5, 0, 0},
         32,
         0,
         0,
         {93, 176},
         {176, 176}},
        {"stepper output 0", LOGIC_STEPPER, SINK, {2, 5, 5, 5, 0, 0}, 32, 0, 0, {93, 164}, {176, 176}},
        {"stepper output 2", LOGIC_STEPPER, SINK, {2, 5, 5, 5, 0, 2}, 32, 0, 0, {93, 180}, {176, 176}},
        {"stepper output 3", LOGIC_STEPPER, SINK, {2, 5, 5, 5, 0, 3}, 32, 0, 0, {93, 188}, {176, 176}},
        {"counters near the bottom edge",
         LOGIC_COUNTER,
         LOGIC_COUNTER,
         {2, 5, 5, 5, 0, 0},
         32,
         0,
         0,
         {93, 188},
         {163, 188}},
        {"5 V supplies at the bottom right",
         POWER_SUPPLY,
         POWER_SUPPLY,
         {2, 5, 5, 5, 0, 0},
         32,
         0,
         0,
         {93, 186},
         {189, 186}},
        {"camera and zoom 64", SENSOR, LOGIC_AND, {2, 5, 5, 5, 1, 0}, 64, 10, 20, {150, 332}, {315, 348}},
    };
    // The cases share the same two tiles and one game, so both ends are put down again before the
    // pins are read. The first pin belongs to the source, the second to the target. In the last
    // case the camera is subtracted after scaling: 2 * 64 + 32 - 10 = 150.
    for (const Case& c : cases) {
        put(c.link.ax, c.link.ay, c.source);
        put(c.link.bx, c.link.by, c.target);
        const auto pins = signalCableEndpoints(game, c.link, c.cameraX, c.cameraY, c.size);
        EXPECT_EQ(pins[0].x, c.a.x) << c.what;
        EXPECT_EQ(pins[0].y, c.a.y) << c.what;
        EXPECT_EQ(pins[1].x, c.b.x) << c.what;
        EXPECT_EQ(pins[1].y, c.b.y) << c.what;
    }
}

// Power cables attach at a point that depends on the machine, not at the signal pins. With the
// camera at (5, 7), the pole at column 4 gives x = 4 * 32 - 5 + 16 = 139 and y = 3 * 32 - 7 + 7 =
// 96, the cross-arm being 7 below the tile's top edge.
TEST_F(CableGameTest, PowerCableEndpoints) {
    put(2, 3, POWER_SUPPLY);
    put(4, 3, POWER_POLE);
    put(6, 3, COAL_GENERATOR);
    const auto check = [&](int x, int size, SDL_Point want, const char* what) {
        const SDL_Point p = powerCableEndpoint(game, x, 3, 5, 7, size);
        EXPECT_EQ(p.x, want.x) << what << " at " << size;
        EXPECT_EQ(p.y, want.y) << what << " at " << size;
    };
    check(2, 32, {62, 115}, "supply: bottom-left terminal");
    check(4, 32, {139, 96}, "pole: cross-arm");
    check(6, 32, {203, 105}, "generator: centre");
    // Size 40 shows that the offsets scale and lose their fractions: the supply's 26 below the top
    // edge becomes 26 * 40 / 32 = 32.5, taken as 32, so y = 120 - 7 + 32 = 145. The pole's 7
    // becomes 8.75, taken as 8, so y = 121.
    check(2, 40, {78, 145}, "supply");
    check(4, 40, {175, 121}, "pole");
}

// The lamp's tile covers x 128 to 160 and starts at y 160. The detour keeps 8 pixels away: it
// climbs at 128 - 8 = 120, runs along 160 - 8 = 152 and clears the lamp at 160 + 8 = 168. The
// points after (168, 152) match an ordinary route from there to the target: height 24 is lane 3,
// so the descent is at 168 + 104 * 6 / 9 = 237.
TEST_F(CableGameTest, SignalLinkClimbsOverALampInTheSourceRow) {
    put(2, 5, SENSOR);
    put(4, 5, SIGNAL_LAMP);
    put(8, 5, SINK);
    const PowerConnection link{2, 5, 8, 5, 0, 0};
    expectRoute(signalLinkPath(game, link, 0, 0, 32),
                {{80, 176},
                 {115, 176},
                 {120, 171},
                 {120, 157},
                 {125, 152},
                 {168, 152},
                 {232, 152},
                 {237, 157},
                 {237, 171},
                 {242, 176},
                 {272, 176}},
                "over the lamp");

    // A lamp in another row never changes the route.
    put(4, 5, EMPTY);
    put(4, 6, SIGNAL_LAMP);
    expectRoute(signalLinkPath(game, link, 0, 0, 32), {{80, 176}, {272, 176}}, "lamp in another row");
}

// The wire runs straight across the near lamp at y 176 and climbs only before the second one. The
// cut starts at 184 - 5 = 179, the climb is at x 184, and the lamp is cleared at 224 + 8 = 232.
TEST_F(CableGameTest, LampTooCloseToTheSourcePinIsPassedForTheNextOne) {
    // The AND's output pin (125) is not left of the first lamp's margin less the cut (115): the second lamp
    // at column 6 (margin 184, cut 5) takes the detour.
    put(3, 5, LOGIC_AND);
    put(4, 5, SIGNAL_LAMP);
    put(6, 5, SIGNAL_LAMP);
    put(9, 5, SINK);
    const CableRoute route = signalLinkPath(game, {3, 5, 9, 5, 0, 0}, 0, 0, 32);
    // Guards the fixed indices up to 5 below, which would read past the end of a shorter route.
    ASSERT_GE(route.size(), 6u);
    EXPECT_EQ(route[0].x, 125);
    EXPECT_EQ(route[1].x, 179);
    EXPECT_EQ(route[3].x, 184);
    EXPECT_EQ(route[3].y, 157);
    EXPECT_EQ(route[5].x, 232);
    EXPECT_EQ(route[5].y, 152);
    EXPECT_EQ(route.back().x, 304);

    // With only the near lamp the plain route is used.
    put(6, 5, EMPTY);
    expectRoute(signalLinkPath(game, {3, 5, 9, 5, 0, 0}, 0, 0, 32), {{125, 176}, {304, 176}}, "plain");
}

// The results are squared distances, so 25 stands for 5 pixels. Beside the segment the
// perpendicular counts (3 squared is 9). Beyond either end the nearer end counts: (-3, 4) and (13,
// 4) are both 3 across and 4 down from one. The last segment has no length and must act as a point
// instead of dividing by zero.
TEST(CableGeometry, PointSegmentDistance) {
    EXPECT_FLOAT_EQ(pointSegmentDistanceSquared(5, 3, 0, 0, 10, 0), 9.0f);
    EXPECT_FLOAT_EQ(pointSegmentDistanceSquared(-3, 4, 0, 0, 10, 0), 25.0f);
    EXPECT_FLOAT_EQ(pointSegmentDistanceSquared(13, 4, 0, 0, 10, 0), 25.0f);
    EXPECT_FLOAT_EQ(pointSegmentDistanceSquared(5, 6, 2, 2, 2, 2), 25.0f);
}

// Without sag the two wires would lie at y 57 and 63; with 9 added they pass through 66 and 72 at
// x 70. The probe at (70, 63) is where the unsagged lower wire would be, so a lost sag would give
// 0 there instead of 3 squared.
TEST(CableGeometry, PowerCableSagsTowardTheMiddle) {
    // 100 pixels on one row: 14 segments, the wires 3 above and below the line sag 9 in the middle.
    EXPECT_FLOAT_EQ(powerCableDistanceSquared(70, 66, 20, 60, 120, 60), 0.0f);
    EXPECT_FLOAT_EQ(powerCableDistanceSquared(70, 72, 20, 60, 120, 60), 0.0f);
    EXPECT_FLOAT_EQ(powerCableDistanceSquared(70, 63, 20, 60, 120, 60), 9.0f);
    // 20 pixels: 4 segments and a sag of 2 (the middle point at 99 instead of 97).
    EXPECT_FLOAT_EQ(powerCableDistanceSquared(30, 99, 20, 100, 40, 100), 0.0f);
    // At 97 the upper wire would lie without its sag of 2, hence 2 squared. The shorter cable sags
    // less, so the hit test has to follow the same curve as the painter.
    EXPECT_FLOAT_EQ(powerCableDistanceSquared(30, 97, 20, 100, 40, 100), 4.0f);
}

// The first argument of dcCableColor is whether the network is powered, the second whether the
// cable is highlighted, as the frame test for 5 V cables confirms. The selection matches a whole
// end only: (1, 4) mixes the x of one end with the y of the other and must fail, and so must (-1,
// -1), the coordinates of no tile.
TEST(CableGeometry, ColoursAndSelection) {
    const auto same = [](SDL_Color c, int r, int g, int b) { return c.r == r && c.g == g && c.b == b && c.a == 255; };
    EXPECT_TRUE(same(dcCableColor(true, true), 242, 66, 66));
    EXPECT_TRUE(same(dcCableColor(false, true), 151, 48, 48));
    EXPECT_TRUE(same(dcCableColor(true, false), 112, 45, 45));
    EXPECT_TRUE(same(dcCableColor(false, false), 77, 39, 39));
    const PowerConnection link{1, 2, 3, 4, 0, 0};
    EXPECT_TRUE(signalLinkSelected(link, 1, 2));
    EXPECT_TRUE(signalLinkSelected(link, 3, 4));
    EXPECT_FALSE(signalLinkSelected(link, 1, 4));
    EXPECT_FALSE(signalLinkSelected(link, -1, -1));
}

// ---------------------------------------------------------------------------------------------------------------
// Painters

constexpr Rgba CASING{17, 22, 27, 255};

class CablePainterTest : public PainterFixture {};

// The wire is a core two pixels thick, on the route's row and the one below, with a casing row on
// each side. Each pad is 5 by 5 around its pin and is painted over the wire, so its centre shows
// the casing colour where the core would be. The cable colour is passed with alpha 128, yet the
// core is expected fully opaque.
TEST_F(CablePainterTest, StraightSignalCableCasingCoreAndPads) {
    const CableRoute route = signalTracePath(10, 20, 60, 20, 32);
    const Rgba core{83, 226, 101, 255};
    drawSignalCable(renderer, 10, 20, 60, 20, {83, 226, 101, 128}, 32, &route, false);
    expectPixels({{"above the casing", 30, 18, SENTINEL},
                  {"casing top", 30, 19, CASING},
                  {"core", 30, 20, core},
                  {"core, second row", 30, 21, core},
                  {"casing bottom", 30, 22, CASING},
                  {"below the casing", 30, 23, SENTINEL},
                  {"pad centre", 10, 20, CASING},
                  {"pad ring", 9, 19, core},
                  {"pad corner", 8, 18, CASING},
                  {"left of the pad", 7, 20, SENTINEL},
                  {"far pad ring", 61, 21, core},
                  {"far pad corner", 62, 22, CASING}});
    // The wire from the first call would still be on the target and hide whether the pads-only
    // call leaves it out.
    clear(SENTINEL);
    drawSignalCable(renderer, 10, 20, 60, 20, {83, 226, 101, 255}, 32, &route, true);
    expectPixels({{"pads only: no wire", 30, 20, SENTINEL}, {"pads only: pad", 9, 19, core}});
}

// With no route passed, the painter has to work one out from the ends: height 50 is lane 2, so the
// vertical run is at 20 + 100 * 5 / 9 = 75. The second pixel of thickness goes below a horizontal
// run and to the right of a vertical one, so the casing lies at 74 and 77. The corner point (75,
// 20) must stay unpainted because the cut passes through (72, 22) instead.
TEST_F(CablePainterTest, UnroutedSignalCableRoutesItself) {
    const Rgba core{255, 211, 63, 255};
    drawSignalCable(renderer, 20, 20, 120, 70, {255, 211, 63, 255}, 32, nullptr, false);
    // Route (20, 20) (70, 20) (75, 25) (75, 65) (80, 70) (120, 70).
    expectPixels({{"first run", 40, 20, core},
                  {"first run, second row", 40, 21, core},
                  {"vertical run", 75, 45, core},
                  {"vertical run, second column", 76, 45, core},
                  {"vertical casing left", 74, 45, CASING},
                  {"vertical casing right", 77, 45, CASING},
                  {"beyond the casing", 73, 45, SENTINEL},
                  {"chamfer", 72, 22, core},
                  {"last run", 100, 70, core},
                  {"the straight corner is cut", 75, 20, SENTINEL}});
}

// The ends lie on y 60, so the wires start at 57 and 63 and reach 66 and 72 in the middle. Each
// has its own casing, which leaves a gap at 69. The highlight runs one pixel above the wire; at
// the end it is still visible at y 56 because the pad begins only at 57.
TEST_F(CablePainterTest, PowerCableWiresCasingHighlightAndPads) {
    drawPowerCable(renderer, 20, 60, 120, 60);
    const Rgba wire{165, 112, 48, 255};
    const Rgba casing{12, 16, 18, 255};
    expectPixels({{"upper wire at the middle, sagged 9", 70, 66, wire},
                  {"its casing above", 70, 65, casing},
                  {"its casing below", 70, 67, casing},
                  {"between the wires", 70, 69, SENTINEL},
                  {"lower wire at the middle", 70, 72, wire},
                  {"below the lower casing", 70, 74, SENTINEL},
                  {"highlight of the last point", 120, 56, {226, 169, 76, 255}},
                  {"pad rim", 17, 57, {17, 22, 24, 255}},
                  {"pad face", 18, 58, {202, 213, 203, 255}},
                  {"pad core", 19, 59, {238, 178, 68, 255}},
                  {"pad core", 20, 60, {238, 178, 68, 255}},
                  {"pad face", 21, 61, {202, 213, 203, 255}},
                  {"far pad core", 120, 60, {238, 178, 68, 255}}});
}

// ---------------------------------------------------------------------------------------------------------------
// The wires as the frame draws them

class CableFrameTest : public RenderFixture {
protected:
    // Ten by ten tiles at the size of 32 used below, with the camera left at its default.
    SDL_Point targetSize() const override { return {320, 320}; }

    // Gives each draw a fresh set of inputs with the select tool active, so a test changes only
    // the members it is about.
    MapLayerInputs inputs() const {
        MapLayerInputs in;
        in.game = &game;
        in.tileSize = 32;
        in.viewportW = width;
        in.viewportH = height;
        in.activeTool = Tool::SELECT;
        return in;
    }
    void draw(const MapLayerInputs& in) {
        drawMapLayers(renderer, in, scratch);
        // A null rectangle turns clipping off, so no clip area set while the layers were drawn
        // carries over to what follows in the test.
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    void put(int x, int y, TileType type) { game.at(x, y) = tileOf(type); }
    // Reads the target back once and looks up every probe in that copy, stored row by row: (x, y)
    // is at y * width + x. There is no bounds check, so probes must lie inside the target.
    void expectAt(std::initializer_list<Probe> probes, const std::string& context) {
        const std::vector<Rgba> all = readPixels();
        for (const Probe& p : probes) {
            EXPECT_EQ(all[static_cast<std::size_t>(p.y * width + p.x)], p.want)
                << context << ": " << p.what << " at (" << p.x << ", " << p.y << ")";
        }
    }

    Game game;
    MapLayerScratch scratch;
};

// The dimmed colours are three quarters of the full ones, rounded down: off (39, 104, 54) becomes
// (29, 78, 40) and on (83, 226, 101) becomes (62, 169, 75). Selecting an end instead moves the
// full colour halfway to white: (39 + 255) / 2 = 147. The pads are probed over both machines, so
// they must be painted after the tiles.
TEST_F(CableFrameTest, ControlWireRoutedDimmedActiveAndSelected) {
    // Switch at (2, 2) to NOT at (6, 4): pins (93, 80) and (195, 144); route (93, 80) (122, 80) (127, 85)
    // (127, 139) (132, 144) (195, 144).
    put(2, 2, LOGIC_SWITCH);
    put(6, 4, LOGIC_NOT);
    game.signalConnections.push_back({2, 2, 6, 4, 0, 0});
    struct Case {
        const char* what;
        bool on;
        bool selected;
        Rgba core;
    };
    for (const Case& c :
         {Case{"off, dimmed", false, false, {29, 78, 40, 255}}, Case{"on, dimmed", true, false, {62, 169, 75, 255}},
          Case{"off, its target selected: bright", false, true, {147, 179, 154, 255}}}) {
        // The wire takes its on or off colour from the source tile's signal state, which is why
        // only the switch is changed between draws.
        game.at(2, 2).signalState = c.on;
        MapLayerInputs in = inputs();
        in.controlInfoOpen = c.selected;
        in.selectedControlX = 6;
        in.selectedControlY = 4;
        draw(in);
        expectAt({{"first run", 110, 80, c.core},
                  {"first run, second row", 110, 81, c.core},
                  {"casing above", 110, 79, CASING},
                  {"casing below", 110, 82, CASING},
                  {"vertical run", 127, 110, c.core},
                  {"vertical run, second column", 128, 110, c.core},
                  {"vertical casing", 126, 110, CASING},
                  {"vertical casing", 129, 110, CASING},
                  {"last run", 160, 144, c.core},
                  {"source pad over the switch", 93, 80, CASING},
                  {"source pad ring over the switch", 92, 79, c.core},
                  {"target pad ring over the gate", 194, 145, c.core}},
                 c.what);
    }
}

// The full measure colour (255, 211, 63) dims to three quarters like the control wire: 191, 158,
// 47. Both ends are tile centres on one row, so the route is a single straight run at y 208.
TEST_F(CableFrameTest, MeasureWireDimmed) {
    put(2, 6, SENSOR);
    put(9, 6, SINK);
    game.signalMeasureConnections.push_back({2, 6, 9, 6, 0, 0});
    draw(inputs());
    expectAt({{"straight run", 200, 208, {191, 158, 47, 255}}, {"casing", 200, 207, CASING}}, "measure");
}

// The cable counts as powered when its network has capacity and the demand does not exceed it: 1
// of 1 is still powered, 2 of 1 and 0 of 0 are not. Power and highlighting are independent, which
// gives the four colours. The 5 V tool, dragging a new cable, moving this cable's end or selecting
// its supply each highlight it.
TEST_F(CableFrameTest, DcCableBesideItsRouteInTheNetworkColour) {
    // Supply (2, 6) pin (93, 218) to sensor (7, 6) centre (240, 208): lane 1 at 4/9, moved 4 down:
    // (93, 222) (153, 222) (158, 217) (158, 217) (163, 212) (240, 212).
    put(2, 6, POWER_SUPPLY);
    put(7, 6, SENSOR);
    game.dcConnections.push_back({2, 6, 7, 6, 0, 0});
    struct Case {
        const char* what;
        Tool tool;
        int capacity, demand;
        bool drawingDc;
        int moving;
        bool supplySelected;
        Rgba core;
    };
    for (const Case& c : {
             Case{"unpowered", Tool::SELECT, 0, 0, false, -1, false, {77, 39, 39, 255}},
             Case{"powered", Tool::SELECT, 2, 1, false, -1, false, {112, 45, 45, 255}},
             Case{"demand above capacity", Tool::SELECT, 1, 2, false, -1, false, {77, 39, 39, 255}},
             Case{"5 V tool", Tool::DC_LINE, 0, 0, false, -1, false, {151, 48, 48, 255}},
             Case{"5 V tool, powered", Tool::DC_LINE, 1, 1, false, -1, false, {242, 66, 66, 255}},
             Case{"a 5 V cable being dragged", Tool::SELECT, 1, 1, true, -1, false, {242, 66, 66, 255}},
             Case{"its end being moved", Tool::SELECT, 1, 1, false, 0, false, {242, 66, 66, 255}},
             Case{"another cable's end being moved", Tool::SELECT, 1, 1, false, 1, false, {112, 45, 45, 255}},
             Case{"its supply selected", Tool::SELECT, 1, 1, false, -1, true, {242, 66, 66, 255}},
         }) {
        Tile& node = game.at(2, 6);
        node.dcCapacity = c.capacity;
        node.dcDemand = c.demand;
        node.dcNetwork = 0;
        MapLayerInputs in = inputs();
        in.activeTool = c.tool;
        in.drawingDc = c.drawingDc;
        // This is an index into dcConnections, with -1 for none. The only cable has index 0, so 0
        // highlights it and 1 must leave it dim.
        in.movingDcCable = c.moving;
        in.controlInfoOpen = c.supplySelected;
        in.selectedControlX = 2;
        in.selectedControlY = 6;
        in.selectedControlType = c.supplySelected ? POWER_SUPPLY : EMPTY;
        draw(in);
        expectAt({{"first run", 120, 222, c.core},
                  {"first run, second row", 120, 223, c.core},
                  {"casing above", 120, 221, CASING},
                  {"casing below", 120, 224, CASING},
                  {"last run, 4 below the sensor's centre", 200, 212, c.core},
                  {"last run, second row", 200, 213, c.core}},
                 c.what);
    }
}

// The probes at x 148 lie just beside the middle at 144, where the sag is still the full 9: 263 -
// 3 + 9 = 269 and 263 + 3 + 9 = 275. The pads are probed on the cross-arms to show that they are
// painted over the poles.
TEST_F(CableFrameTest, PowerCableBetweenPoles) {
    put(2, 8, POWER_POLE);
    put(6, 8, POWER_POLE);
    game.powerConnections.push_back({2, 8, 6, 8, 0, 0});
    draw(inputs());
    // Cross-arms at (80, 263) and (208, 263); 128 pixels: the wires sag 9 in the middle.
    const Rgba wire{165, 112, 48, 255};
    const Rgba casing{12, 16, 18, 255};
    expectAt({{"upper wire", 148, 269, wire},
              {"its casing", 148, 268, casing},
              {"its casing", 148, 270, casing},
              {"lower wire", 148, 275, wire},
              {"pad core over the pole", 80, 263, {238, 178, 68, 255}},
              {"pad face", 78, 261, {202, 213, 203, 255}},
              {"pad rim", 77, 260, {17, 22, 24, 255}},
              {"far pad core", 208, 263, {238, 178, 68, 255}}},
             "power cable");
}

// The preview runs from the generator's centre (80, 80) to the pointer, so its upper wire is at 80
// - 3 + 9 = 86 in the middle, like a finished cable. The start tile also gets an outline, probed 2
// pixels inside its left edge at x 64.
TEST_F(CableFrameTest, PowerCableBeingLaid) {
    put(2, 2, COAL_GENERATOR);
    MapLayerInputs in = inputs();
    in.activeTool = Tool::POWER_LINE;
    in.powerLineStartX = 2;
    in.powerLineStartY = 2;
    in.pointerX = 200;
    in.pointerY = 80;
    draw(in);
    expectAt({{"upper wire", 140, 86, {165, 112, 48, 255}},
              {"its casing", 140, 85, {12, 16, 18, 255}},
              {"pad at the pointer", 200, 80, {238, 178, 68, 255}},
              {"pad face", 198, 78, {202, 213, 203, 255}},
              {"pad rim", 197, 77, {17, 22, 24, 255}},
              {"start tile outline", 66, 70, {238, 178, 68, 255}}},
             "power line");
}

// The preview uses the same routing as a finished wire: height 50 is lane 2, so the vertical run
// is at 80 + 120 * 5 / 9 = 146. Its colours are not dimmed, and the control wire appears in its
// off colour.
TEST_F(CableFrameTest, SignalWireBeingLaidRoutesToThePointer) {
    // From the centre (80, 80) of the start tile: (80, 80) (141, 80) (146, 85) (146, 125) (151, 130) (200, 130).
    for (const auto& [tool, colour] : {std::pair{Tool::SIGNAL_MEASURE_LINE, Rgba{255, 211, 63, 255}},
                                       std::pair{Tool::SIGNAL_CONTROL_LINE, Rgba{39, 104, 54, 255}}}) {
        MapLayerInputs in = inputs();
        in.activeTool = tool;
        in.powerLineStartX = 2;
        in.powerLineStartY = 2;
        in.pointerX = 200;
        in.pointerY = 130;
        draw(in);
        expectAt({{"first run", 110, 80, colour},
                  {"first run, second row", 110, 81, colour},
                  {"casing", 110, 79, CASING},
                  {"vertical run", 146, 100, colour},
                  {"vertical run, second column", 147, 100, colour},
                  {"vertical casing", 145, 100, CASING},
                  {"pad at the pointer", 200, 130, CASING},
                  {"its ring", 199, 129, colour},
                  {"pad at the start", 80, 80, CASING},
                  {"its ring", 79, 81, colour}},
                 tool == Tool::SIGNAL_MEASURE_LINE ? "measure tool" : "control tool");
    }
}

// The 5 V preview is a direct line with no routing or casing. Its second pixel goes across the
// main direction: below for a line mostly across (70 by 10), to the right for one mostly down (5
// by 70). Offset along the line instead, the two would largely overlap.
TEST_F(CableFrameTest, DcWireBeingLaidIsTwoPixelsThick) {
    const Rgba red{242, 66, 66, 255};
    MapLayerInputs in = inputs();
    in.activeTool = Tool::DC_LINE;
    in.powerLineStartX = 2;
    in.powerLineStartY = 2;
    in.pointerX = 150;
    in.pointerY = 90;
    draw(in);
    expectAt({{"start", 80, 80, red}, {"one lower", 80, 81, red}, {"end", 150, 90, red}, {"one lower", 150, 91, red}},
             "mostly across");
    in.pointerX = 85;
    in.pointerY = 150;
    draw(in);
    expectAt({{"start", 80, 80, red}, {"one right", 81, 80, red}, {"end", 85, 150, red}, {"one right", 86, 150, red}},
             "mostly down");
    // Without a start nothing is laid.
    in.powerLineStartX = in.powerLineStartY = -1;
    draw(in);
    // The previous draw painted this pixel red, so the check also needs the new frame to cover the
    // old preview.
    EXPECT_NE(pixel(81, 80), red);
}

} // namespace
