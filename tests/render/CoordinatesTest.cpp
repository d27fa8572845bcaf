// The coordinate model: zoom levels, camera clamping, screen and tile conversions, the design grid
// mappings, and the screen geometry and picking of cargo items.

#include "render/Coordinates.h"
#include "game/Game.h"
#include "render/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace {

// SDL_Rect is a plain C struct without a comparison of its own, so sameRect below needs one
// spelled out, field by field.
bool operator==(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

::testing::AssertionResult sameRect(const SDL_Rect& got, const SDL_Rect& want) {
    if (got == want) return ::testing::AssertionSuccess();
    // Both rectangles go into the message because EXPECT_TRUE on its own would only report that
    // the result was false.
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.w << ", " << got.h
                                         << "), want (" << want.x << ", " << want.y << ", " << want.w << ", " << want.h
                                         << ")";
}

// The zoom level is written straight into the view without clamping, and the camera keeps its
// starting value. Tests that need another camera set it afterwards, once the viewport size is
// known.
MapView viewOf(int zoomLevel, int windowW, int windowH) {
    MapView view;
    view.zoomLevel = zoomLevel;
    setViewportForWindow(view, windowW, windowH);
    return view;
}

} // namespace

TEST(Coordinates, ZoomLevelsAndDefault) {
    const int expected[] = {24, 28, 32, 40, 48, 56, 64};
    for (int level = 0; level < ZOOM_LEVEL_COUNT; ++level) EXPECT_EQ(zoomTileSize(level), expected[level]);
    // Levels outside the table take the nearest end: -3 gives the first size and 9 the last.
    EXPECT_EQ(zoomTileSize(-3), 24);
    EXPECT_EQ(zoomTileSize(9), 64);
    const MapView fresh;
    EXPECT_EQ(fresh.tileSize(), TILE);
    EXPECT_EQ(fresh.cameraX, 0);
    EXPECT_EQ(fresh.cameraY, 0);
}

TEST(Coordinates, ViewportLeavesTheSidePanel) {
    MapView view = viewOf(DEFAULT_ZOOM, 1024, 768);
    // The side panel takes 320 pixels of the width, 1024 - 320 = 704, and nothing of the height.
    EXPECT_EQ(view.viewportW, 704);
    EXPECT_EQ(view.viewportH, 768);
    // A window narrower than the panel would give 200 - 320 = -120, and the height here is already
    // negative. Both must stop at 0, so that no later size calculation starts from a negative
    // viewport.
    setViewportForWindow(view, 200, -5);
    EXPECT_EQ(view.viewportW, 0);
    EXPECT_EQ(view.viewportH, 0);
}

TEST(Coordinates, ClampCameraPerZoomLevel) {
    struct Case {
        int zoom, windowW, windowH, cameraX, cameraY, wantX, wantY;
    };
    // The map is 80 x 60 tiles, and the largest camera is the map's size in pixels less the
    // viewport, or 0 where the view is larger. At zoom 3 a tile is 40 pixels, so the map is 3200 x
    // 2400, the view 980 x 900 and the limits 2220 and 1500, which leaves 1000, 600 alone. In the
    // 2000 pixel window the axes differ: 1920 - 1680 = 240 across, but 0 down.
    const Case cases[] = {
        {2, 1024, 768, -50, -1, 0, 0},            // left and above the map
        {2, 1024, 768, 99999, 99999, 1856, 1152}, // 2560 - 704, 1920 - 768
        {6, 1024, 768, 99999, 99999, 4416, 3072}, // 5120 - 704, 3840 - 768
        {0, 2600, 1600, 500, 500, 0, 0},          // the 1920 x 1440 map is smaller than the view
        {0, 2000, 1600, 500, 500, 240, 0},        // narrower than the view only in height
        {3, 1300, 900, 1000, 600, 1000, 600},     // inside the map: unchanged
    };
    for (const Case& c : cases) {
        MapView view = viewOf(c.zoom, c.windowW, c.windowH);
        view.cameraX = c.cameraX;
        view.cameraY = c.cameraY;
        clampCamera(view);
        EXPECT_EQ(view.cameraX, c.wantX) << "zoom " << c.zoom << " window " << c.windowW;
        EXPECT_EQ(view.cameraY, c.wantY) << "zoom " << c.zoom << " window " << c.windowH;
    }
}

TEST(Coordinates, ScreenTileFloorsOffTheMap) {
    MapView view = viewOf(DEFAULT_ZOOM, 1024, 768);
    // Plain integer division would turn -1 / 32 into 0 and report the first column for a point
    // left of the map. Flooring gives -1, which a grid check can then refuse.
    EXPECT_EQ(screenTile(view, -1, 0), std::make_pair(-1, 0));
    EXPECT_EQ(screenTile(view, 0, -1), std::make_pair(0, -1));
    EXPECT_EQ(screenTile(view, 31, 31), std::make_pair(0, 0));
    EXPECT_EQ(screenTile(view, 32, 63), std::make_pair(1, 1));
    view.cameraX = 10;
    view.cameraY = 1;
    // The camera is added before dividing: -11 + 10 and -2 + 1 are both -1, one pixel off the map.
    // In the next check 22 + 10 and 31 + 1 both reach 32, the first pixel of tile 1.
    EXPECT_EQ(screenTile(view, -11, -2), std::make_pair(-1, -1));
    EXPECT_EQ(screenTile(view, 22, 31), std::make_pair(1, 1));
    // At the largest camera, the bottom-right of a large view lies beyond the map.
    MapView wide = viewOf(0, 2600, 1600);
    // 2279 / 24 floors to 94 and 1599 / 24 to 66. The conversion does not limit its answer to the
    // 80 x 60 grid, so a caller must ask inGrid before using the tile.
    EXPECT_EQ(screenTile(wide, 2279, 1599), std::make_pair(94, 66));
    EXPECT_FALSE(Game().inGrid(94, 66));
}

TEST(Coordinates, CenterCameraOnCornersClamps) {
    MapView view = viewOf(DEFAULT_ZOOM, 1024, 768);
    centerCameraOn(view, 0, 0);
    EXPECT_EQ(view.cameraX, 0);
    EXPECT_EQ(view.cameraY, 0);
    // Centring the last tile would need 79 * 32 + 16 - 352 = 2192 across, so the camera stops at
    // the limit 2560 - 704 = 1856.
    centerCameraOn(view, 79, 59);
    EXPECT_EQ(view.cameraX, 1856);
    EXPECT_EQ(view.cameraY, 1152);
    // Far enough from the borders nothing is clamped: the tile's centre 1296, 976 less half the
    // viewport gives 944, 592.
    centerCameraOn(view, 40, 30);
    EXPECT_EQ(view.cameraX, (81 * 32) / 2 - 352);
    EXPECT_EQ(view.cameraY, (61 * 32) / 2 - 384);
    // Odd tile size: the centre's half pixel is truncated.
    MapView odd = viewOf(1, 1024, 768);
    // With 28 pixel tiles the centre of column 30 is at 854, and less half the view's width that
    // is 502, well below the limit of 2240 - 704 = 1536.
    centerCameraOn(odd, 30, 30);
    EXPECT_EQ(odd.cameraX, (61 * 28) / 2 - 352);
}

TEST(Coordinates, TileRectanglesAndVisibleSpan) {
    EXPECT_TRUE(sameRect(tileScreenRect(3, 9, 0, 0, 32), {96, 288, 32, 32}));
    EXPECT_TRUE(sameRect(tileScreenRect(3, 9, 10, 20, 40), {110, 340, 40, 40}));
    const SDL_Point centre = tileScreenCentre(3, 9, 10, 20, 28);
    EXPECT_EQ(centre.x, 3 * 28 + 14 - 10);
    EXPECT_EQ(centre.y, 9 * 28 + 14 - 20);

    // The end values are exclusive: 704 / 32 is exactly 22, so columns 0 to 21 are shown and no
    // extra one is named.
    TileSpan span = visibleTiles(0, 0, 32, 704, 768);
    EXPECT_EQ(std::tie(span.firstX, span.endX, span.firstY, span.endY), std::make_tuple(0, 22, 0, 24));
    // The view covers pixels 33 to 736, so the first column is rounded down to 1 and the end up
    // from 23.03 to 24. Rounding the end down would leave a strip at the right edge undrawn.
    span = visibleTiles(33, 40, 32, 704, 768); // a partly shown column and row at each side
    EXPECT_EQ(std::tie(span.firstX, span.endX, span.firstY, span.endY), std::make_tuple(1, 24, 1, 26));
    span = visibleTiles(1856, 1152, 32, 704, 768);
    EXPECT_EQ(std::tie(span.firstX, span.endX, span.firstY, span.endY), std::make_tuple(58, 80, 36, 60));
    span = visibleTiles(0, 0, 24, 2280, 1600); // the whole map fits: stops at the last row and column
    EXPECT_EQ(std::tie(span.firstX, span.endX, span.firstY, span.endY), std::make_tuple(0, 80, 0, 60));
    // A camera left of and above the map never names a tile off the grid.
    span = visibleTiles(-100, -70, 32, 704, 768);
    EXPECT_EQ(std::tie(span.firstX, span.endX, span.firstY, span.endY), std::make_tuple(0, 19, 0, 22));
    // A viewport without width shows no tile at all, so the rows must come back empty too,
    // although the height alone would span 24 of them.
    span = visibleTiles(0, 0, 32, 0, 768);
    EXPECT_EQ(span.endX - span.firstX, 0);
    EXPECT_EQ(span.endY - span.firstY, 0);
}

// Whole coordinates name tile centres, so half a tile is added before scaling: (3.0 + 0.5) * 32 =
// 112. The camera is in pixels, hence 112 - 100 = 12 in the last check.
TEST(Coordinates, ToPixelRoundsHalvesAwayFromZero) {
    EXPECT_EQ(toPixel(3.0f, 0, 32), 112); // centre of column 3
    EXPECT_EQ(toPixel(2.5f, 0, 32), 96);  // border of columns 2 and 3
    EXPECT_EQ(toPixel(0.0f, 0, 28), 14);
    EXPECT_EQ(toPixel(0.0625f, 0, 24), 14);  // 13.5 rounds up
    EXPECT_EQ(toPixel(-0.5625f, 0, 24), -2); // -1.5 rounds away from zero
    EXPECT_EQ(toPixel(3.0f, 100, 32), 12);
}

// Every float of magnitude 2^-2 to 2^13 (screen pixels of the map at any zoom lie within 2^13), and around every
// half up to 2^24, then the extremes: the same as the library's rounding.
TEST(Coordinates, RoundHalfAwayIsTheLibrarysRounding) {
    // The library's result is narrowed to int before comparing. For 3e9, the infinities and NaN in
    // the last list the test therefore asks only for agreement with that narrowed result, not for
    // a particular number.
    const auto same = [](float v) { return roundHalfAway(v) == static_cast<int>(std::lround(v)); };
    // Mismatches are counted and checked once at the end, because the first loop alone visits 15 *
    // 2^23, about 126 million, floats for each sign.
    long long wrong = 0;
    for (const float sign : {1.0f, -1.0f}) {
        for (float v = 0.25f; v < 8192.0f; v = std::nextafter(v, 1e9f)) {
            if (!same(sign * v)) ++wrong;
        }
        // The step grows with k: up to k = 64 each half is tried, and from there on the gaps widen
        // to about one sixty-fourth of k, which keeps the walk to 2^24 short.
        for (int k = 0; k < (1 << 24); k += 1 + k / 64) {
            const float half = static_cast<float>(k) + 0.5f;
            // The float just below a half must round towards zero and the half itself away from
            // it, so the neighbours on both sides are tested. From 2^23 on floats have no fraction
            // left, and k + 0.5 is itself rounded to a whole number.
            for (const float v : {std::nextafter(half, 0.0f), half, std::nextafter(half, 1e9f)}) {
                if (!same(sign * v)) ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    const float inf = std::numeric_limits<float>::infinity();
    // 0.49999997 is the float just below one half: adding 0.5 in float arithmetic gives 1.0, so a
    // rounding built on that sum alone would answer 1 instead of 0. 8388607.5 is the largest float
    // that still has a half.
    for (const float v : {0.0f,         -0.0f,
                          1e-45f,       -1e-45f,
                          1e-38f,       0.1249f,
                          -0.1249f,     0.49999997f,
                          -0.49999997f, 0.5f,
                          -0.5f,        8388607.5f,
                          -8388607.5f,  8388608.0f,
                          -8388608.0f,  16777217.0f,
                          2.1e9f,       -2.1e9f,
                          3e9f,         inf,
                          -inf,         std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(same(v)) << v;
    }
}

TEST(Coordinates, ContainsPointIsHalfOpen) {
    const SDL_Rect r{10, 20, 5, 4};
    EXPECT_TRUE(containsPoint(r, 10, 20));
    EXPECT_TRUE(containsPoint(r, 14, 23));
    EXPECT_FALSE(containsPoint(r, 15, 20));
    EXPECT_FALSE(containsPoint(r, 10, 24));
    // A rectangle without width contains nothing, not even its own corner.
    EXPECT_FALSE(containsPoint({10, 20, 0, 4}, 10, 20));
}

TEST(Coordinates, DesignMappings) {
    struct Case {
        const char* name;
        SDL_Rect got, want;
    };
    // On the 32 unit design grid, one unit is 0.75 pixels in r24 and 1.25 pixels in r40, so both
    // truncation and vanishing lines show up.
    const SDL_Rect r24{100, 50, 24, 24};
    const SDL_Rect r40{0, 0, 40, 40};
    // sized scales the width by itself and keeps at least one pixel: 26 units at 40 are 32.5, so
    // 32. edge scales both ends and subtracts, so shapes that share a design border also share a
    // pixel border: units 27 to 30 at 40 run from 33 to 37, which is 4 wide, where 3 units alone
    // would give 3. bareEdge does the same without the one pixel minimum, so a line may vanish.
    const Case cases[] = {
        {"identity at 32", design::sized({5, 6, 32, 32}, 3, 5, 26, 24), {8, 11, 26, 24}},
        {"sized keeps a pixel", design::sized(r24, 15, 12, 1, 1), {111, 59, 1, 1}},
        {"sized truncates", design::sized(r40, 3, 5, 26, 24), {3, 6, 32, 30}},
        {"edge meets neighbours", design::edge(r24, 5, 0, 2, 1), {103, 50, 2, 1}},
        {"edge at one unit", design::edge(r24, 6, 3, 1, 1), {104, 52, 1, 1}},
        {"edge of 3 units at 40", design::edge(r40, 27, 15, 3, 3), {33, 18, 4, 4}},
        {"bare edge may be empty", design::bareEdge(r24, 5, 0, 1, 1), {103, 50, 1, 0}},
        {"bare edge 32 x 64 grid", design::bareEdge({0, 0, 32, 64}, 0, 48, 10, 18, 32, 64), {0, 48, 10, 18}},
        {"bare edge 64 x 32 grid at 24", design::bareEdge({0, 0, 48, 24}, 22, 16, 10, 18, 64, 32), {16, 12, 8, 13}},
    };
    for (const Case& c : cases) EXPECT_TRUE(sameRect(c.got, c.want)) << c.name;
}

// ---------------------------------------------------------------------------------------------------------------
// Cargo geometry and picking

class CargoGeometry : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so tiles changed in one test do not reach the
    // next.
    Game game;
    const SDL_Rect viewport{0, 0, 704, 768};

    // The tile x, y and the drawn position vx, vy are given separately, since a moving item is
    // drawn away from the tile it belongs to. The returned reference points into the list and ends
    // with the next clear.
    Item& addItem(int x, int y, float vx, float vy) {
        Item item(x, y, E, LOG);
        item.visualX = vx;
        item.visualY = vy;
        item.visualFacing = E;
        game.items.push_back(item);
        return game.items.back();
    }

    // References returned by addItem stay valid: the list never reallocates in these tests.
    void SetUp() override {
        game.items.clear();
        // The room for 16 items is what keeps those references valid; a test that adds more would
        // need a larger reserve.
        game.items.reserve(16);
    }
};

TEST_F(CargoGeometry, FreeItemIsOneTileCentredOnIt) {
    const Item& item = addItem(10, 5, 10.0f, 5.25f);
    SDL_Rect dest{}, clip{};
    // The angle starts at a wrong value so that the check for 0.0 proves it was written.
    double angle = 1.0;
    ASSERT_TRUE(cargoScreenGeometry(game, item, 0, 0, 32, viewport, dest, clip, angle));
    // The vertical centre is (5.25 + 0.5) * 32 = 184, and half a tile less gives the top edge 168.
    EXPECT_TRUE(sameRect(dest, {320, 168, 32, 32}));
    EXPECT_TRUE(sameRect(clip, dest));
    EXPECT_EQ(angle, 0.0);
    SDL_Rect highlight{};
    ASSERT_TRUE(cargoHighlightRect(game, item, 0, 0, 32, viewport, highlight));
    // The outline lies one pixel inside the visible part on each side, hence 30 x 30.
    EXPECT_TRUE(sameRect(highlight, {321, 169, 30, 30}));
}

TEST_F(CargoGeometry, HiddenItemsHaveNoGeometryOutlineOrPick) {
    // The first item is hidden by the tile it stands on, the second by its flag. Geometry, outline
    // and picking must agree on both, or a click could select cargo that is not drawn.
    Item& onSource = addItem(SRC_X, SRC_Y, SRC_X, SRC_Y); // the start map's source
    Item& waiting = addItem(20, 20, 20.0f, 20.0f);
    waiting.hiddenUntilBelt = true;
    for (const Item* item : {&onSource, &waiting}) {
        SDL_Rect dest{}, clip{}, highlight{};
        double angle = 0.0;
        EXPECT_FALSE(cargoScreenGeometry(game, *item, 0, 0, 32, viewport, dest, clip, angle));
        EXPECT_FALSE(cargoHighlightRect(game, *item, 0, 0, 32, viewport, highlight));
    }
    EXPECT_EQ(cargoAtScreen(game, SRC_X * 32 + 16, SRC_Y * 32 + 16, 0, 0, 32, viewport), nullptr);
    EXPECT_EQ(cargoAtScreen(game, 20 * 32 + 16, 20 * 32 + 16, 0, 0, 32, viewport), nullptr);
}

TEST_F(CargoGeometry, ItemHalfInsideAMachineShowsItsStrip) {
    game.at(11, 5).type = OVEN;
    const Item& item = addItem(10, 5, 10.5f, 5.0f); // right half inside the kiln
    SDL_Rect dest{}, clip{};
    double angle = 0.0;
    ASSERT_TRUE(cargoScreenGeometry(game, item, 0, 0, 32, viewport, dest, clip, angle));
    EXPECT_TRUE(sameRect(dest, {336, 160, 32, 32}));
    // The item spans pixels 336 to 367 and the kiln's tile begins at 352, so 16 columns stay
    // visible. dest keeps its full size, only clip shrinks.
    EXPECT_TRUE(sameRect(clip, {336, 160, 16, 32}));
    SDL_Rect highlight{};
    ASSERT_TRUE(cargoHighlightRect(game, item, 0, 0, 32, viewport, highlight));
    EXPECT_TRUE(sameRect(highlight, {337, 161, 14, 30}));
    EXPECT_EQ(cargoAtScreen(game, 340, 170, 0, 0, 32, viewport), &item);
    EXPECT_EQ(cargoAtScreen(game, 355, 170, 0, 0, 32, viewport), nullptr); // the covered half
}

TEST_F(CargoGeometry, NarrowStripGetsNoOutline) {
    game.at(11, 5).type = OVEN;
    // The left edge is (10.9375 + 0.5) * 32 - 16 = 350, two pixels before the kiln at 352. The
    // outline's inset of one pixel on each side would leave no width, so it is refused while the
    // cargo itself is still drawn.
    const Item& item = addItem(10, 5, 10.9375f, 5.0f); // 2 pixels left of the kiln at 32 pixels
    SDL_Rect dest{}, clip{}, highlight{};
    double angle = 0.0;
    ASSERT_TRUE(cargoScreenGeometry(game, item, 0, 0, 32, viewport, dest, clip, angle));
    EXPECT_EQ(clip.w, 2);
    EXPECT_FALSE(cargoHighlightRect(game, item, 0, 0, 32, viewport, highlight));
}

TEST_F(CargoGeometry, ViewportClipsAndRefusesOutsideClicks) {
    const Item& item = addItem(21, 3, 21.75f, 3.0f); // reaches past the view's right edge (704)
    SDL_Rect dest{}, clip{};
    double angle = 0.0;
    ASSERT_TRUE(cargoScreenGeometry(game, item, 0, 0, 32, viewport, dest, clip, angle));
    EXPECT_TRUE(sameRect(clip, {696, 96, 8, 32}));
    EXPECT_EQ(cargoAtScreen(game, 700, 100, 0, 0, 32, viewport), &item);
    // The point 710 lies within the item's full rectangle, 696 to 727, but beyond the view's edge
    // at 704, so the click must not reach the cargo.
    EXPECT_EQ(cargoAtScreen(game, 710, 100, 0, 0, 32, viewport), nullptr);
    const Item& outside = addItem(30, 3, 30.0f, 3.0f);
    EXPECT_FALSE(cargoScreenGeometry(game, outside, 0, 0, 32, viewport, dest, clip, angle));
}

TEST_F(CargoGeometry, ArmCarriedItemIsRotatedAndClippedOnlyByTheView) {
    game.at(10, 5).type = ARM;
    // The arm's angle is in radians while the geometry reports degrees, so a quarter turn comes
    // back as 90.
    game.at(10, 5).armAngle = 3.141592654f / 2.0f;
    game.at(11, 5).type = OVEN; // would cover it if it lay on the ground
    Item& item = addItem(10, 5, 10.75f, 5.0f);
    item.armAnimating = true;
    item.armPhase = 0;
    SDL_Rect dest{}, clip{};
    double angle = 7.0;
    ASSERT_TRUE(cargoScreenGeometry(game, item, 0, 0, 32, viewport, dest, clip, angle));
    EXPECT_EQ(angle, 0.0); // not rotated before the grip
    EXPECT_TRUE(sameRect(clip, viewport));
    item.armPhase = 2;
    ASSERT_TRUE(cargoScreenGeometry(game, item, 0, 0, 32, viewport, dest, clip, angle));
    EXPECT_NEAR(angle, 90.0, 1e-4);
    // A square turned by 90 degrees covers the same pixels, so a point near the corner still hits.
    EXPECT_EQ(cargoAtScreen(game, dest.x + 30, dest.y + 2, 0, 0, 32, viewport), &item);
}

TEST_F(CargoGeometry, RotatedPickUsesThePictureFrame) {
    game.at(10, 5).type = ARM;
    game.at(10, 5).armAngle = 3.141592654f / 4.0f; // 45 degrees: the corners of dest lie outside the picture
    Item& item = addItem(10, 5, 10.0f, 5.0f);
    item.armAnimating = true;
    item.armPhase = 1;
    SDL_Rect dest{}, clip{};
    double angle = 0.0;
    ASSERT_TRUE(cargoScreenGeometry(game, item, 0, 0, 32, viewport, dest, clip, angle));
    // The corner is about 22.6 pixels from the centre. Turned back by 45 degrees, that distance
    // falls along one axis and exceeds the half tile of 16. The point near the middle of the top
    // edge turns to about 10.6 on both axes and stays inside.
    EXPECT_EQ(cargoAtScreen(game, dest.x, dest.y, 0, 0, 32, viewport), nullptr);
    EXPECT_EQ(cargoAtScreen(game, dest.x + 16, dest.y + 1, 0, 0, 32, viewport), &item);
}

TEST_F(CargoGeometry, PickOrderLaterItemsThenArmThenAboveBridge) {
    const Item& first = addItem(10, 5, 10.0f, 5.0f);
    const Item& second = addItem(10, 5, 10.25f, 5.0f);
    // The pictures cover columns 320 to 351 and 328 to 359, so 330 lies in both and the later item
    // wins.
    EXPECT_EQ(cargoAtScreen(game, 330, 170, 0, 0, 32, viewport), &game.items[1]);
    (void)first;
    (void)second;

    // An item in an arm's hand wins over a later ground item.
    game.items.clear();
    game.at(10, 5).type = ARM;
    Item& held = addItem(10, 5, 10.0f, 5.0f);
    held.armAnimating = true;
    addItem(10, 5, 10.0f, 5.0f);
    EXPECT_EQ(cargoAtScreen(game, 330, 170, 0, 0, 32, viewport), &game.items[0]);

    // An item on a bridge deck wins over a later ground item under it.
    game.items.clear();
    // The arm's tile is reset so that only the bridge decides the last case.
    game.at(10, 5) = Tile();
    for (int part = 0; part < 3; ++part) {
        Tile& t = game.at(19 + part, 5);
        t.type = BRIDGE;
        t.bridgeDir = E;
        t.bridgePart = part;
    }
    Item& deck = addItem(20, 5, 20.0f, 5.0f);
    deck.layer = 1;
    Item& under = addItem(20, 5, 20.0f, 5.0f);
    under.visualFacing = S;
    // The layering is asserted first, so that a failure below points to the picking order and not
    // to the scene. The item under the deck comes later in the list, so list order alone would
    // favour it.
    ASSERT_TRUE(game.drawsAboveBridge(deck));
    ASSERT_FALSE(game.drawsAboveBridge(under));
    const Item* picked = cargoAtScreen(game, 20 * 32 + 16, 5 * 32 + 4, 0, 0, 32, viewport);
    EXPECT_EQ(picked, &game.items[0]);
}

TEST_F(CargoGeometry, BridgeLiftRaisesTheDeckItem) {
    for (int part = 0; part < 3; ++part) {
        Tile& t = game.at(19 + part, 5);
        t.type = BRIDGE;
        t.bridgeDir = E;
        t.bridgePart = part;
    }
    const Item& item = addItem(20, 5, 20.0f, 5.0f);
    const float lift = game.bridgeLift(item);
    // Without a real lift the position check below would also pass for an item lying on the
    // ground.
    ASSERT_GT(lift, 0.0f);
    SDL_Rect dest{}, clip{};
    double angle = 0.0;
    ASSERT_TRUE(cargoScreenGeometry(game, item, 0, 0, 32, viewport, dest, clip, angle));
    // The lift is measured in tiles and taken off before the conversion to pixels; a lift of 0.25,
    // for example, would put the top edge at 168 - 16 = 152 instead of 160.
    EXPECT_EQ(dest.y, toPixel(5.0f - lift, 0, 32) - 16);
    EXPECT_LT(dest.y, 5 * 32);
}
