// The side panel's rectangles and the small label and mode functions the panels share.

#include "ui/SidebarLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// SDL_Rect is a plain C struct without a comparison operator, so the four fields are compared by
// hand. An empty rectangle gets no special treatment: two rectangles of zero width at different
// places count as different.
bool sameRect(SDL_Rect a, SDL_Rect b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

::testing::AssertionResult rectIs(SDL_Rect actual, SDL_Rect expected) {
    // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both rectangles on a
    // failure, where a bool would report just false.
    if (sameRect(actual, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got {" << actual.x << ", " << actual.y << ", " << actual.w << ", "
                                         << actual.h << "}, want {" << expected.x << ", " << expected.y << ", "
                                         << expected.w << ", " << expected.h << "}";
}

TEST(SidebarLayout, PanelHeadAndContentFollowTheWindow) {
    // The panel is 320 wide and ends at the window's right edge, so it starts at 1280 - 320 = 960.
    // The content area leaves out the 48 pixel head: 800 - 48 = 752 high. The overview button ends
    // at 1134 + 104 = 1238, 8 pixels before the close button at 1246.
    const SDL_Rect panel = sidebarRect(1280, 800);
    EXPECT_TRUE(rectIs(panel, {960, 0, 320, 800}));
    EXPECT_TRUE(rectIs(sidebarContentRect(panel), {960, 48, 320, 752}));
    EXPECT_TRUE(rectIs(sidebarCloseRect(panel), {1246, 8, 24, 24}));
    EXPECT_TRUE(rectIs(powerOverviewButtonRect(panel), {1134, 7, 104, 28}));
    // Narrower than the panel: it starts at the left edge and is wider than the window.
    EXPECT_TRUE(rectIs(sidebarRect(200, 480), {0, 0, 320, 480}));
}

// In a window tall enough for the full layout, every panel rectangle sits where the panels were designed.
TEST(SidebarLayout, FullLayoutRectangles) {
    // The content area of a 1920 x 1080 window: 1600 + 320 = 1920 and 48 + 1032 = 1080. Panels
    // place their rectangles relative to it, so a changed x or y here shifts the expected values
    // below.
    const SDL_Rect m{1600, 48, 320, 1032};
    struct Case {
        const char* name;
        SDL_Rect actual;
        SDL_Rect expected;
    };
    // Indexed rectangles are mostly checked past the first cell, so that a wrong column or row
    // step shows. Arm option 14 in a grid of three columns is column 14 % 3 = 2, hence x = 1610 +
    // 2 * 100 = 1810. For the label rectangles the second argument is the distance below the
    // content's top: 48 + 50 = 98 for the field and 48 + 145 = 193 for its OK button.
    const Case cases[] = {
        {"rotate", controlActionRect(m, false), {1610, 1040, 140, 30}},
        {"remove", controlActionRect(m, true), {1760, 1040, 140, 30}},
        {"generator", generatorToggleRect(m), {1610, 168, 300, 34}},
        {"molder", injectionToggleRect(m), {1610, 208, 300, 34}},
        {"ejector", ejectorToggleRect(m), {1610, 116, 300, 34}},
        {"multi 2", multiSelectionActionRect(m, 2), {1610, 1040, 300, 30}},
        {"mixer main 5", mixerWeightRect(m, false, 5), {1786, 133, 38, 32}},
        {"mixer branch 1", mixerWeightRect(m, true, 1), {1610, 193, 38, 32}},
        {"distributor mode", distributorModeRect(m), {1610, 123, 300, 32}},
        {"distributor cargo 5", distributorCargoRect(m, 5), {1755, 269, 135, 40}},
        {"source option 4", sourceOptionRect(m, 4), {1710, 168, 90, 60}},
        {"source cargo 12", sourceCargoOptionRect(m, 12), {1610, 388, 90, 60}},
        {"source toggle", sourceToggleRect(m), {1610, 73, 44, 19}},
        {"label field", producerTextRect(m, 50), {1610, 98, 244, 20}},
        {"label OK", producerTextConfirmRect(m, 145), {1860, 193, 50, 20}},
        {"storage output", storageOutputRect(m), {1610, 438, 154, 24}},
        {"counter field", counterTargetRect(m), {1644, 178, 232, 22}},
        {"counter OK", counterConfirmRect(m), {1846, 178, 30, 22}},
        {"cargo delete", cargoDeleteRect(m), {1610, 213, 300, 32}},
        {"belt speed 5", beltSpeedOptionRect(m, 5), {1798, 77, 32, 32}},
        {"paint speed 0", beltPaintSpeedOptionRect(m, 0), {1608, 137, 32, 32}},
        {"direction 3", directionOptionRect(m, 3), {1836, 138, 68, 52}},
        {"priority 4", beltPriorityOptionRect(m, 4), {1844, 164, 52, 32}},
        {"processor 2", processorOptionRect(m, 2), {1790, 73, 80, 92}},
        {"filler", fillerOptionRect(m), {1610, 73, 300, 92}},
        {"arm 14", armOptionRect(m, 14), {1810, 297, 90, 50}},
        {"arm grab 2", armGrabOptionRect(m, 2), {1810, 367, 90, 50}},
        {"arm return 1", armReturnOptionRect(m, 1), {1710, 444, 90, 26}},
        {"arm signal", armSignalModeRect(m), {1610, 486, 300, 30}},
    };
    for (const Case& c : cases) EXPECT_TRUE(rectIs(c.actual, c.expected)) << c.name;
}

TEST(SidebarLayout, SensorPickerRowsGrowWithThePanel) {
    // The row height follows the panel height between two limits: 100 and 171 both give 22, 363
    // and 432 both give 60, and 262 falls between them with 40.
    const struct {
        int height;
        int rowH;
    } cases[] = {{432, 60}, {171, 22}, {100, 22}, {363, 60}, {262, 40}};
    for (const auto& c : cases) {
        const SDL_Rect m{0, 48, 320, c.height};
        const SDL_Rect first = sensorCargoOptionRect(m, 0);
        const SDL_Rect fourth = sensorCargoOptionRect(m, 3);
        // Options 0 and 3 share a column in a grid three wide, so the distance between their tops
        // is one row step. The button itself is 2 pixels lower than the step, which leaves the gap
        // between rows. Option 5 is column 2 of row 1: at height 262 its x is 8 + 2 * 102 = 212
        // and its y is 48 + 60 + 40 = 148.
        EXPECT_EQ(fourth.y - first.y, c.rowH) << c.height;
        EXPECT_EQ(first.h, c.rowH - 2) << c.height;
        EXPECT_TRUE(rectIs(sensorCargoOptionRect(m, 5), {8 + 2 * 102, 48 + 60 + c.rowH, 100, c.rowH - 2}));
    }
}

// The lowest window the program allows leaves a content area of 432 pixels: the tall grids close up so that the arm's
// and the distributor's last buttons stay inside it, and the rotate button leaves the bottom when a panel needs it.
TEST(SidebarLayout, CompactPanelsKeepEveryButtonInside) {
    const SDL_Rect m = sidebarContentRect(sidebarRect(980, 480));
    // Both conditions are asserted because the checks below would say nothing about the compact
    // layout if the window gave another height or the full layout.
    ASSERT_EQ(m.h, 432);
    ASSERT_TRUE(compactPanel(m));
    const int bottom = m.y + m.h;
    const SDL_Rect signal = armSignalModeRect(m);
    EXPECT_LE(signal.y + signal.h, bottom);
    const SDL_Rect lastCargo = distributorCargoRect(m, 12);
    EXPECT_LE(lastCargo.y + lastCargo.h, bottom);
    // Grid, grab sides, return positions and signal mode follow each other without touching.
    EXPECT_LT(armOptionRect(m, 12).y + armOptionRect(m, 12).h, armGrabOptionRect(m, 0).y);
    EXPECT_LT(armGrabOptionRect(m, 0).y + armGrabOptionRect(m, 0).h, armReturnOptionRect(m, 0).y);
    EXPECT_LT(armReturnOptionRect(m, 0).y + armReturnOptionRect(m, 0).h, signal.y);

    // Clear below the content: the bottom; else the title band, above the frame's rule at y + 22.
    EXPECT_TRUE(rectIs(rotateButtonRect(m, m.y + 300), controlActionRect(m, false)));
    // The second argument is where the panel's own content ends. At m.y + 400 just 32 of the 432
    // pixels are left below it, too few for a button 30 high with its margin, so the button moves
    // up into the title band.
    const SDL_Rect band = rotateButtonRect(m, m.y + 400);
    EXPECT_TRUE(rectIs(band, titleBandActionRect(m)));
    EXPECT_LT(band.y + band.h, m.y + 22);
    EXPECT_GE(band.x, m.x + 10 + 6 * 20); // a title of 20 characters stays clear
}

TEST(SidebarLayout, RotateButtonOnlyWhereATurnCanAct) {
    // A failure prints the enum's number, as TileType has no text form here. A new tile type
    // belongs in one of these two lists, since nothing checks that they cover the whole enum.
    for (TileType type : {SINK, COAL_GENERATOR, POWER_POLE, POWER_SUPPLY, WATER_SOURCE, WATER_PIPE, SENSOR, LOGIC_AND,
                          LOGIC_COUNTER, LOGIC_RS, SIGNAL_LAMP}) {
        EXPECT_FALSE(rotateButtonShown(type)) << type;
    }
    for (TileType type : {SOURCE, BELT, ARM, LONG_ARM, OVEN, SMELTER, FILLER, STORAGE, SHOP, BRIDGE, DISTRIBUTOR_IN,
                          MIXER_MAIN, TUNNEL_OUT, EJECTOR, INJECTION_MOLDER}) {
        EXPECT_TRUE(rotateButtonShown(type)) << type;
    }
}

TEST(SidebarLayout, LabelsAndModes) {
    EXPECT_STREQ(cargoLabel(6), "FL. LEER");
    EXPECT_STREQ(cargoName(PLASTIC_GEAR), "KUNSTSTOFF-ZAHNRAD");
    // NONE must yield an empty string and not a null pointer, because the label is appended to a
    // std::string.
    EXPECT_EQ(std::string("RICHTUNG ") + compassLabel(NONE), "RICHTUNG ");
    EXPECT_STREQ(compassLabel(S), "SUED");
    // Camera directions run from 0 to 7. An index outside that range falls back to OST and does
    // not wrap round: wrapping would turn -1 into 7, NORDWEST.
    EXPECT_STREQ(cameraCompassLabel(-1), "OST");
    EXPECT_STREQ(cameraCompassLabel(8), "OST");
    EXPECT_STREQ(cameraCompassLabel(7), "NORDWEST");
    EXPECT_EQ(smelterInput(0), IRON_ORE);
    EXPECT_EQ(smelterInput(1), IRON_INGOT);
    EXPECT_EQ(smelterInput(5), COAL);
    // The choices start with NONE and then go S, W, N, E, an order of their own that
    // beltPriorityDirection has to translate.
    const Dir priorities[] = {NONE, S, W, N, E};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(beltPriorityDirection(i), priorities[i]) << i;

    // Network colours repeat, so index 6 looks like index 0. A negative index, which a plain
    // remainder would not bring into range, gets its own grey.
    const SDL_Color six = powerNetworkColor(6);
    const SDL_Color zero = powerNetworkColor(0);
    EXPECT_TRUE(six.r == zero.r && six.g == zero.g && six.b == zero.b);
    const SDL_Color none = powerNetworkColor(-1);
    EXPECT_TRUE(none.r == 135 && none.g == 140 && none.b == 145);
}

TEST(SidebarLayout, DistributorModeCyclesThroughItsFlags) {
    // The mode is not stored but read from two flags: neither set is 0, distributorSmart is 1,
    // distributorSignalControlled is 2. The setter returns whether the tile changed, so setting
    // the current mode again gives false.
    Tile tile;
    tile.type = DISTRIBUTOR_IN;
    EXPECT_EQ(distributorMode(tile), 0);
    EXPECT_FALSE(setDistributorMode(tile, 0));
    EXPECT_STREQ(distributorModeLabel(tile), "WECHSEL AUTOMATISCH");
    EXPECT_TRUE(setDistributorMode(tile, 1));
    EXPECT_TRUE(tile.distributorSmart);
    EXPECT_STREQ(distributorModeLabel(tile), "REGELN AN");
    EXPECT_FALSE(setDistributorMode(tile, 1));
    EXPECT_TRUE(setDistributorMode(tile, 2));
    // Going from mode 1 to 2 must clear the first flag as well as set the second, otherwise both
    // would be on and the mode would be ambiguous.
    EXPECT_FALSE(tile.distributorSmart);
    EXPECT_TRUE(tile.distributorSignalControlled);
    EXPECT_EQ(distributorMode(tile), 2);
    EXPECT_TRUE(setDistributorMode(tile, 0));
    EXPECT_FALSE(tile.distributorSmart || tile.distributorSignalControlled);
}

} // namespace
