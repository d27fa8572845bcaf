// The machine information panel, the production statistics and the two overviews, drawn into a software target at
// two window sizes: what they write (read back through the font's label observer), where their boxes and bars
// land, that nothing is drawn outside the content rectangle, and that no German word is left in English.

#include "Localization.h"
#include "game/Calendar.h"
#include "game/Game.h"
#include "render/Font.h"
#include "ui/ControlInfoPanel.h"
#include "ui/Overviews.h"
#include "ui/PanelAreas.h"
#include "ui/SidebarLayout.h"
#include "ui/StatisticsPanel.h"

#include "RenderFixture.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The target is cleared to this colour, and the margin check counts exact matches of it. It has to
// differ from what the panels paint, or a stray drawing would go unnoticed.
constexpr Rgba BACKGROUND{0, 0, 0, 255};
// What a panel leaves where it has painted its ground and nothing else. Being different from
// BACKGROUND, it tells an empty part of a panel from a part that was not drawn at all.
constexpr Rgba FRAME_FILL{21, 25, 29, 255};
// Outline colours of the boxes, read from their top left corner pixel. GREEN marks a chosen or
// switched on box, RED one that is off, and GREY one that is neutral or not chosen.
constexpr Rgba GREY{102, 113, 120, 255};
constexpr Rgba GREEN{111, 215, 115, 255};
constexpr Rgba RED{220, 85, 85, 255};

// Every text drawn while it lives, with its position.
struct DrawnTexts {
    // The label is copied into a string because the view handed to the observer need not outlive
    // the call.
    struct Text {
        std::string text;
        int x, y;
    };
    // In drawing order, so a test can name the first label as texts[0] and count labels by the
    // size.
    std::vector<Text> texts;

    // The lambda captures nothing, so it can be passed as a plain function, and it finds its
    // object through the pointer given beside it. A recorder therefore has to exist before the
    // drawing it is to hear.
    DrawnTexts() {
        setLabelObserver(
            [](void* self, std::string_view text, int x, int y) {
                static_cast<DrawnTexts*>(self)->texts.push_back({std::string(text), x, y});
            },
            this);
    }
    // The observer is cleared, not handed back to an earlier recorder. Once an inner recorder has
    // gone out of scope, an outer one that still lives hears nothing more.
    ~DrawnTexts() { setLabelObserver(nullptr, nullptr); }
    // The observer holds the address of this object. A copy would not be registered, and its
    // destructor would silence the recorder that is.
    DrawnTexts(const DrawnTexts&) = delete;
    DrawnTexts& operator=(const DrawnTexts&) = delete;

    // Compares whole labels, so "NETZ 1 - 0 VERBRAUCHER" is not found in "NETZ 10 - 0
    // VERBRAUCHER". Use contains for a part of a label.
    bool has(std::string_view text) const {
        return std::any_of(texts.begin(), texts.end(), [&](const Text& t) { return t.text == text; });
    }
    bool hasAt(std::string_view text, int x, int y) const {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const Text& t) { return t.text == text && t.x == x && t.y == y; });
    }
    // For labels whose other pieces a test does not pin down, such as the state line of a machine
    // that ends in " - BESTAND 0".
    bool contains(std::string_view part) const {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const Text& t) { return t.text.find(part) != std::string::npos; });
    }
};

// A world without a single machine, wire or item.
Game emptyGame() {
    Game game;
    // Both layers are filled with default tiles for the whole grid, so at(x, y) has a cell to
    // return wherever a test builds. What is not reset here, such as the delivered count, keeps
    // the value the Game constructor gives it.
    game.tiles.assign(GRID_CELLS, Tile());
    game.upperTiles.assign(GRID_CELLS, Tile());
    game.items.clear();
    game.powerConnections.clear();
    game.signalConnections.clear();
    game.signalMeasureConnections.clear();
    game.dcConnections.clear();
    return game;
}

struct WindowSize {
    int w, h;
};
// Each TEST_P below runs once for each size. How many rows fit differs with the height, so the
// tests ask the panels' own functions for row counts and rectangles and do not spell them out.
const WindowSize SIZES[] = {{1024, 768}, {980, 480}};

// The target is the window with a margin to its right and below, so that drawing outside the content rectangle
// shows up as pixels in the margin.
class InfoPanelsTest : public RenderFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    // Added to both sides of the window: a window of 1024 x 768 is drawn into a target of 1124 x
    // 868.
    static constexpr int MARGIN = 100;
    SDL_Point targetSize() const override { return {GetParam().w + MARGIN, GetParam().h + MARGIN}; }
    Rgba background() const override { return BACKGROUND; }

    // The language is shared by the whole test program, so it is noted before it is changed. The
    // label texts expected below are German unless a test switches over itself.
    void SetUp() override {
        saved = I18n::language();
        I18n::setLanguage(I18n::German);
        RenderFixture::SetUp();
        content = sidebarContentRect(sidebarRect(GetParam().w, GetParam().h));
    }
    // Undoes SetUp in reverse order. Without restoring the language, tests that run later would
    // inherit whatever the last one here had set.
    void TearDown() override {
        RenderFixture::TearDown();
        I18n::setLanguage(saved);
    }

    // Counts exact matches in all four channels. A blended or slightly different shade does not
    // count, so expected colours must be given as they end up in the target.
    int countColour(SDL_Rect area, Rgba colour) const {
        const auto pixels = readPixels(area);
        return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
    }
    // Nothing was drawn right of or below the window.
    void expectNothingOutsideContent(const std::string& what) const {
        const int W = GetParam().w, H = GetParam().h;
        // The lower strip takes the corner as well and the right one stops at the window's height,
        // so no pixel is counted twice. For 1024 x 768 that is 1124 * 100 = 112400 pixels below
        // and 100 * 768 = 76800 to the right.
        EXPECT_EQ(countColour({0, H, W + MARGIN, MARGIN}, BACKGROUND), (W + MARGIN) * MARGIN) << what << " below";
        EXPECT_EQ(countColour({W, 0, MARGIN, H}, BACKGROUND), MARGIN * H) << what << " right";
    }

    I18n::Language saved = I18n::English;
    // In target coordinates. Expected positions are offsets from its corner, which lets one set of
    // numbers serve both window sizes.
    SDL_Rect content{};
};

// The generated suffix, for example 1024x768, consists of letters and digits because GoogleTest
// accepts no other characters but the underscore in a parameter name.
INSTANTIATE_TEST_SUITE_P(TwoWindows, InfoPanelsTest, ::testing::ValuesIn(SIZES), [](const auto& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
});

// ---------------------------------------------------------------------------------------------------------------
// Power overview

TEST_P(InfoPanelsTest, PowerOverviewOfAnEmptyFactory) {
    const Game game = emptyGame();
    Game::PowerOverview view;
    game.powerOverview(view);
    // Starts beyond the end of an empty list on purpose: the drawing takes it by reference and has
    // to bring it back to 0.
    int scroll = 3;
    DrawnTexts drawn;
    drawPowerOverview(renderer, content, view, scroll);
    EXPECT_EQ(scroll, 0);
    for (const char* text : {"STROMUEBERSICHT", "VERFUEGBAR 0 KW", "ZUGETEILT  0 KW", "FEHLEND    0 KW",
                             "OHNE MAST  0 KW", "NOCH KEINE GENERATOREN ODER MASTEN"}) {
        EXPECT_TRUE(drawn.has(text)) << text;
    }
    // With the trailing space this matches the start of a network's row, so it shows that no row
    // was drawn.
    EXPECT_FALSE(drawn.contains("NETZ "));
    EXPECT_GT(countColour({content.x, content.y + 180, content.w, 7}, {230, 235, 239, 255}), 0);
    expectNothingOutsideContent("power overview");

    // The numbers of the four sums start in one column in English too.
    I18n::setLanguage(I18n::English);
    DrawnTexts english;
    drawPowerOverview(renderer, content, view, scroll);
    // The labels are padded to equal length: "AVAILABLE " and "MISSING   " both take 10 characters
    // before the number, while the German ones take 11. A translation of another length needs its
    // spaces adjusted.
    for (const char* text : {"AVAILABLE 0 KW", "ALLOCATED 0 KW", "MISSING   0 KW", "NO POLE   0 KW"}) {
        EXPECT_TRUE(english.has(text)) << text;
    }
}

// Ten generators, each its own network, more than the rows of either window.
Game tenNetworks() {
    Game game = emptyGame();
    for (int i = 0; i < 10; ++i) {
        // The generators stand at x = 2, 6, up to 38, with no pole or wire to join them. EXPECT is
        // used because ASSERT can leave only functions that return void, and this one returns a
        // Game.
        EXPECT_TRUE(game.placeGenerator(2 + 4 * i, 5));
        game.at(2 + 4 * i, 5).generatorCoal = 10;
        game.at(2 + 4 * i, 5).generatorEnabled = true;
    }
    // Runs last, when coal and switches of all ten are set, so that the distribution sees ten
    // generators ready to run. Together they give the 1200 KW the test looks for, 120 from each.
    game.distributePower();
    return game;
}

TEST_P(InfoPanelsTest, PowerOverviewScrollsToTheLastNetworks) {
    const Game game = tenNetworks();
    Game::PowerOverview view;
    game.powerOverview(view);
    ASSERT_EQ(view.networks.size(), 10u);
    const int rows = powerOverviewRows(content);
    // If all ten rows fitted there would be nothing to scroll, and the expectations below would
    // lose their meaning.
    ASSERT_LT(rows, 10);
    int scroll = 50;
    DrawnTexts drawn;
    drawPowerOverview(renderer, content, view, scroll);
    // The furthest start still fills the view. With 4 rows, 50 becomes 6, the rows read NETZ 7 to
    // NETZ 10, and NETZ 6 is the first one hidden above them.
    EXPECT_EQ(scroll, 10 - rows) << "clamped and stored back";
    EXPECT_TRUE(drawn.has("VERFUEGBAR 1200 KW"));
    EXPECT_TRUE(drawn.has("NETZ 10 - 0 VERBRAUCHER"));
    EXPECT_FALSE(drawn.has("NETZ 1 - 0 VERBRAUCHER"));
    EXPECT_TRUE(drawn.has("NETZ " + std::to_string(11 - rows) + " - 0 VERBRAUCHER"));
    EXPECT_FALSE(drawn.has("NETZ " + std::to_string(10 - rows) + " - 0 VERBRAUCHER"));
    EXPECT_FALSE(drawn.has("NOCH KEINE GENERATOREN ODER MASTEN"));
    // Each row in its network's colour.
    for (int r = 0; r < rows; ++r) {
        // r counts rows on the screen, and the colour belongs to the network's index in the list.
        // Adding scroll works only after the drawing has clamped it; the 50 from the start would
        // pick other colours.
        const SDL_Color c = powerNetworkColor(scroll + r);
        EXPECT_GT(countColour({content.x, content.y + 178 + 86 * r, content.w, 7}, {c.r, c.g, c.b, 255}), 0) << r;
    }
    expectNothingOutsideContent("power overview");
}

// ---------------------------------------------------------------------------------------------------------------
// Machines overview

// 30 storages, row by row: more than either window shows.
Game thirtyStorages() {
    Game game = emptyGame();
    // Ten to a row, 2 cells apart, with rows 3 cells apart: i = 12 stands at 3 + 2 * 2 = 7 and 4 +
    // 3 * 1 = 7. They are placed row by row from the top left, so entry i of the overview is
    // expected to be storage i.
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(game.placeOrRotateStorage(3 + 2 * (i % 10), 4 + 3 * (i / 10)));
    return game;
}

TEST_P(InfoPanelsTest, MachinesOverviewOfAnEmptyFactoryShowsOnlyItsHead) {
    const Game game = emptyGame();
    DrawnTexts drawn;
    drawMachinesOverview(renderer, content, game, 0);
    ASSERT_EQ(drawn.texts.size(), 2u);
    EXPECT_EQ(drawn.texts[0].text, "MASCHINENUEBERSICHT");
    EXPECT_EQ(drawn.texts[1].text, "KLICK SPRINGT ZUR MASCHINE - MAUSRAD BLAETTERT");
    // A machine's entry has a grey outline, so no grey below the head means that no entry box was
    // drawn either.
    EXPECT_EQ(countColour({content.x, content.y + 40, content.w, content.h - 40}, GREY), 0);
}

TEST_P(InfoPanelsTest, CrowdedMachinesOverviewShowsTheEntriesThatFitFromTheScroll) {
    const Game game = thirtyStorages();
    const int slots = machinesOverviewSlots(content);
    ASSERT_LT(slots, 30);
    // The label count below also needs scroll + slots to stay within the 30 storages, which for a
    // scroll of 4 means at most 26 slots.
    for (const int scroll : {0, 4}) {
        // Both rounds draw into the same target, so leftovers of the first could otherwise satisfy
        // the pixel checks of the second.
        clear(BACKGROUND);
        DrawnTexts drawn;
        drawMachinesOverview(renderer, content, game, scroll);
        // Two lines of head, then two for each entry: its name with the cell, and its state.
        ASSERT_EQ(static_cast<int>(drawn.texts.size()), 2 + 2 * slots) << scroll;
        for (int slot = 0; slot < slots; ++slot) {
            const int i = scroll + slot;
            const SDL_Rect row = machinesOverviewRowRect(content, slot);
            const std::string name =
                "LAGER " + std::to_string(3 + 2 * (i % 10)) + "," + std::to_string(4 + 3 * (i / 10));
            EXPECT_TRUE(drawn.hasAt(name, row.x + 6, row.y + 5)) << name;
            EXPECT_TRUE(drawn.contains(" - BESTAND 0"));
            EXPECT_EQ(pixel(row.x, row.y), GREY);
            EXPECT_LT(row.y + 37, content.y + content.h);
        }
        // Below the last entry only the frame fill.
        const SDL_Rect last = machinesOverviewRowRect(content, slots - 1);
        const int below = last.y + last.h;
        EXPECT_EQ(countColour({content.x, below, content.w, content.y + content.h - below}, FRAME_FILL),
                  content.w * (content.y + content.h - below));
        expectNothingOutsideContent("machines overview");
    }
    // Scrolled past its end the list is empty.
    DrawnTexts drawn;
    // The scroll is not pulled back here as it is in the power overview: 30 is the index just
    // after the last storage. Only labels are checked from here on, so the target needs no
    // clearing.
    drawMachinesOverview(renderer, content, game, 30);
    EXPECT_EQ(drawn.texts.size(), 2u);
}

TEST_P(InfoPanelsTest, MachinesOverviewListsEachKindOnceUnderItsMainCell) {
    Game game = emptyGame();
    ASSERT_TRUE(game.placeOrRotateMixer(10, 10));
    ASSERT_TRUE(game.placeOrRotateDistributor(20, 10));
    ASSERT_TRUE(game.placeOrRotateOven(30, 10));
    ASSERT_TRUE(game.placeGenerator(40, 10));
    game.at(40, 10).generatorCoal = 4;
    ASSERT_TRUE(game.placeOrRotateStorage(50, 10));
    game.at(50, 10).storageCargo.push_back(COAL);
    game.at(50, 10).storageCargo.push_back(LOG);
    DrawnTexts drawn;
    drawMachinesOverview(renderer, content, game, 0);
    // The exact count is what shows that a machine covering several cells is listed once: five
    // machines give 2 + 10 labels, and an entry for a further cell would add two more.
    EXPECT_EQ(drawn.texts.size(), 2u + 2 * 5);
    EXPECT_TRUE(drawn.has("MISCHER 10,10"));
    EXPECT_TRUE(drawn.has("VERTEILER 20,10"));
    EXPECT_TRUE(drawn.has("VERKOHLUNGSOFEN 30,10"));
    EXPECT_TRUE(drawn.has("GENERATOR 40,10"));
    EXPECT_TRUE(drawn.has("LAGER 50,10"));
    EXPECT_TRUE(drawn.contains(" - KOHLE 4 LAST 0 KW"));
    EXPECT_TRUE(drawn.contains(" - BESTAND 2"));
    EXPECT_TRUE(drawn.contains(" - HOLZ 0 KOHLE 0"));
    EXPECT_TRUE(drawn.contains(" - KEIN STROM"));
}

// ---------------------------------------------------------------------------------------------------------------
// Production statistics

TEST(ThroughputText, OneDecimalWithItsSign) {
    // Halves round away from zero: 12.25 has an exact float value and must give 12.3, where
    // rounding to even would give 12.2. The sign survives a whole part of zero, as in -0.5, but
    // goes when the rounded value is zero, as for -0.04. 0.95 carries over into 1.0.
    const struct {
        float rate;
        const char* text;
    } cases[] = {
        {0.0f, "DURCHSATZ 0.0 PRO MIN"},   {12.2f, "DURCHSATZ 12.2 PRO MIN"},    {12.25f, "DURCHSATZ 12.3 PRO MIN"},
        {-0.5f, "DURCHSATZ -0.5 PRO MIN"}, {-12.25f, "DURCHSATZ -12.3 PRO MIN"}, {-3.0f, "DURCHSATZ -3.0 PRO MIN"},
        {-0.04f, "DURCHSATZ 0.0 PRO MIN"}, {0.95f, "DURCHSATZ 1.0 PRO MIN"},
    };
    for (const auto& c : cases) EXPECT_EQ(throughputText(c.rate), c.text) << c.rate;
}

TEST(StatisticsBars, NeverNegative) {
    const SDL_Rect chart{10, 325, 300, 90};
    // The bar has the chart's 90 pixels less 4 to fill, so 3 of 6 gives 86 * 3 / 6 = 43. Negative
    // values give no height. A maximum of 0 counts as 1, so that nothing is divided by zero: 5
    // then gives 430, as the height is not limited to the chart.
    const struct {
        int value, maximum, height;
    } cases[] = {{6, 6, 86}, {3, 6, 43}, {0, 6, 0}, {-18, 6, 0}, {-1, 1, 0}, {5, 0, 430}};
    for (const auto& c : cases) {
        const SDL_Rect bar = statisticsBarRect(chart, 7, c.value, c.maximum);
        EXPECT_EQ(bar.h, c.height) << c.value;
        EXPECT_EQ(bar.y + bar.h, chart.y + chart.h - 2) << "stands on the inner bottom edge";
        // Multiplying before dividing keeps the 60 slots spread over the whole width: 296 * 7 / 60
        // is 34, while 296 / 60 * 7 would be 28 and leave a gap at the right end.
        EXPECT_EQ(bar.x, chart.x + 2 + 296 * 7 / 60);
        EXPECT_EQ(bar.w, 4);
    }
}

// Two sources with 9 products, two items on the way, four deliveries after a new map that came after twelve:
// the rate of the last minute is negative.
struct StatisticsWorld {
    Game game = emptyGame();
    ProductionStatistics statistics;
    StatisticsWorld() {
        EXPECT_TRUE(game.addSource(2, 2));
        EXPECT_TRUE(game.addSource(2, 6));
        // The goods are spread over two sources and three kinds, 5 + 3 + 1 = 9, so the total is
        // right only if both are summed.
        game.at(2, 2).sourceCounts[LOG] = 5;
        game.at(2, 6).sourceCounts[COAL] = 3;
        game.at(2, 6).sourceCounts[IRON_ORE] = 1;
        game.items.emplace_back(10, 10, E, LOG);
        game.items.emplace_back(11, 10, E, COAL);
        game.delivered = 4;
        // Exactly 60 seconds after the first sample at 5.5, which makes that sample's 12
        // deliveries the base of the rate. As running time it reads 1.05, one minute and five
        // whole seconds.
        statistics.elapsed = 65.5f;
        // Deliveries per second: +2, 0, +6, then the count fell to 2 (-18), then +2.
        for (const auto& [time, delivered] : std::vector<std::pair<float, int>>{
                 {5.5f, 12}, {6.5f, 14}, {7.5f, 14}, {8.5f, 20}, {9.5f, 2}, {10.5f, 4}}) {
            // Samples go in by rising time with the running total of deliveries, not the gain. The
            // bars come from the differences of neighbours, so six samples make five bars.
            statistics.samples.push_back({time, delivered});
        }
    }
};

TEST_P(InfoPanelsTest, StatisticsOfAKnownWorld) {
    const StatisticsWorld world;
    DrawnTexts drawn;
    drawProductionStatistics(renderer, content, world.game, world.statistics);
    const int x = content.x + 10;
    EXPECT_TRUE(drawn.hasAt("LAUFZEIT 1.05", x, content.y + 42));
    EXPECT_TRUE(drawn.hasAt("QUELLWARE 9", x, content.y + 70));
    EXPECT_TRUE(drawn.hasAt("GELIEFERT 4", x, content.y + 98));
    EXPECT_TRUE(drawn.hasAt("IM TRANSPORT 2", x, content.y + 126));
    // 60 * (4 - 12) / 60 seconds.
    EXPECT_TRUE(drawn.hasAt("DURCHSATZ -8.0 PRO MIN", x, content.y + 154));
    EXPECT_TRUE(drawn.contains("ENGPAESSE "));
    EXPECT_TRUE(drawn.hasAt("VERLAUF LETZTE 60 SEKUNDEN", x, content.y + 300));

    // Five bars in the first five of 60 slots; the busiest second (+6) fills the chart less 4 pixels.
    const SDL_Rect chart = statisticsChartRect(content);
    const Rgba bar{111, 215, 185, 255};
    // The gains are 2, 0, 6, -18 and 2, and the largest, 6, sets the scale: 86 * 2 / 6 is 28 in
    // whole numbers. The drop to 2 deliveries gives an empty slot and not a bar reaching
    // downwards.
    const int heights[] = {28, 0, 86, 0, 28};
    for (int i = 0; i < 5; ++i) {
        const int column = chart.x + 2 + (chart.w - 4) * i / 60;
        // One pixel column at the bar's left edge, counted over the whole content height, so bar
        // colour above or below the chart would raise the count as well.
        EXPECT_EQ(countColour({column, content.y, 1, content.h}, bar), heights[i]) << "bar " << i;
        if (heights[i] > 0) {
            // Bars end 2 pixels above the chart's lower edge, which makes chart.h - 3 the lowest
            // row they cover.
            EXPECT_EQ(pixel(column, chart.y + chart.h - 3), bar) << i;
        }
    }
    EXPECT_EQ(countColour({chart.x + 2 + (chart.w - 4) * 5 / 60, chart.y, chart.w / 2, chart.h}, bar), 0);
    EXPECT_EQ(pixel(chart.x, chart.y), (Rgba{76, 98, 109, 255}));
    expectNothingOutsideContent("statistics");
}

TEST_P(InfoPanelsTest, StatisticsRightAfterStart) {
    const Game game = emptyGame();
    // No samples and no elapsed time: the rate has to come out as 0.0 although there is no time
    // span to divide by.
    const ProductionStatistics statistics;
    DrawnTexts drawn;
    drawProductionStatistics(renderer, content, game, statistics);
    EXPECT_TRUE(drawn.has("LAUFZEIT 0.00"));
    EXPECT_TRUE(drawn.has("DURCHSATZ 0.0 PRO MIN"));
    EXPECT_TRUE(drawn.has("ENGPAESSE 0"));
    EXPECT_EQ(countColour(statisticsChartRect(content), {111, 215, 185, 255}), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Machine information panel

// One of each kind the information panel shows, each at its own cell, with the state a test names.
struct InfoWorld {
    Game game = emptyGame();
    struct Shown {
        const char* name;
        int x, y;
        TileType type;
    };
    // The order matters. Some tests find a logic part by counting from the end, the AND gate at
    // size - 12, the counter at size - 7 and the RS at the back, so further machines belong before
    // the logic loop.
    std::vector<Shown> shown;

    void add(const char* name, int x, int y, TileType type) { shown.push_back({name, x, y, type}); }

    InfoWorld() {
        // The belt is written straight into the tile with just a type and a direction. Its speed
        // stays at the default of Tile, which the bridge panel is later expected to show as button
        // 3.
        game.at(4, 4).type = BELT;
        game.at(4, 4).dir = S;
        EXPECT_TRUE(game.placeOrRotateBridge(4, 4));
        add("bridge over a belt", 4, 4, BRIDGE);
        EXPECT_TRUE(game.placeOrRotateBridge(4, 8));
        add("bridge over ground", 4, 8, BRIDGE);
        EXPECT_TRUE(game.placeOrRotateDistributor(10, 4));
        add("distributor", 10, 4, DISTRIBUTOR_IN);
        EXPECT_TRUE(game.placeOrRotateDistributor(10, 8));
        game.at(10, 8).distributorSignalControlled = true;
        add("distributor by signal", 10, 8, DISTRIBUTOR_IN);
        EXPECT_TRUE(game.placeOrRotateDistributor(10, 12));
        game.at(10, 12).distributorSmart = true;
        game.at(10, 12).distributorBranchMask = cargoBit(COAL);
        add("distributor with rules", 10, 12, DISTRIBUTOR_IN);
        EXPECT_TRUE(game.placeOrRotateMixer(14, 4));
        add("mixer", 14, 4, MIXER_MAIN);
        EXPECT_TRUE(game.placeTunnel(18, 4, 22, 4));
        // A tunnel has two ends, and the panel is opened on its exit, so the cell is the second
        // pair of coordinates given to placeTunnel.
        add("tunnel", 22, 4, TUNNEL_OUT);
        EXPECT_TRUE(game.placeGenerator(26, 4));
        add("generator", 26, 4, COAL_GENERATOR);
        EXPECT_TRUE(game.placePowerPole(30, 4));
        add("pole", 30, 4, POWER_POLE);
        EXPECT_TRUE(controlFor(POWER_SUPPLY).place(game, 34, 4));
        add("5 V supply", 34, 4, POWER_SUPPLY);
        EXPECT_TRUE(game.placeWaterSource(38, 4));
        add("water source", 38, 4, WATER_SOURCE);
        EXPECT_TRUE(game.placeWaterPipe(42, 4));
        add("water pipe", 42, 4, WATER_PIPE);
        EXPECT_TRUE(game.placeOrRotateInjectionMolder(46, 4));
        game.at(46, 4).injectionWater = 7;
        add("molder", 46, 4, INJECTION_MOLDER);
        EXPECT_TRUE(game.placeOrRotateEjector(50, 4));
        game.at(50, 4).ejectorSignalPulses = 2;
        add("ejector", 50, 4, EJECTOR);
        // Written directly into the grid, and reused with its camera switched on for the second
        // sensor. The cargo is never set, so both keep the default that the cargo picker test
        // expects to be COAL.
        Tile sensor;
        sensor.type = SENSOR;
        sensor.dir = E;
        game.at(54, 4) = sensor;
        add("sensor", 54, 4, SENSOR);
        sensor.sensorCameraEnabled = true;
        sensor.sensorCameraPulse = true;
        sensor.sensorCameraDirection = 5;
        game.at(54, 8) = sensor;
        add("sensor with camera", 54, 8, SENSOR);
        int x = 2;
        // The parts stand 3 cells apart on row 20, clear of the machines above: the AND gate at x
        // = 2, the counter at 17, the RS at 35. Changing the order of this list shifts the
        // positions counted from the end.
        for (TileType type : {LOGIC_AND, LOGIC_OR, LOGIC_XOR, LOGIC_NOT, SIGNAL_LAMP, LOGIC_COUNTER, LOGIC_TIMER,
                              LOGIC_CLOCK, LOGIC_SWITCH, LOGIC_BUTTON, LOGIC_STEPPER, LOGIC_RS}) {
            EXPECT_TRUE(controlFor(type).place(game, x, 20)) << type;
            add("logic", x, 20, type);
            x += 3;
        }
    }
    // The name must be one that was added, as the result of the search is used without a check.
    // "logic" is shared by twelve entries and would give the first, the AND gate.
    const Shown& find(const char* name) const {
        return *std::find_if(shown.begin(), shown.end(), [&](const Shown& s) { return std::string(s.name) == name; });
    }
};

// The view keeps a pointer to the game, so the game has to outlive it. Fields not set here keep
// their defaults, and tests change those they need afterwards.
ControlInfoView viewOf(const Game& game, int x, int y, TileType type) {
    ControlInfoView view;
    view.game = &game;
    view.x = x;
    view.y = y;
    view.type = type;
    return view;
}

TEST_P(InfoPanelsTest, EveryKindStaysInsideTheContentInBothLanguages) {
    const InfoWorld world;
    for (const I18n::Language language : {I18n::German, I18n::English}) {
        I18n::setLanguage(language);
        for (const InfoWorld::Shown& s : world.shown) {
            for (const bool picker : {false, true}) {
                if (picker && s.type != SENSOR) continue;
                // Cleared before each drawing, so that a stray pixel is reported for the machine
                // and language that caused it and not again for those that follow.
                clear(BACKGROUND);
                ControlInfoView view = viewOf(world.game, s.x, s.y, s.type);
                view.cargoPickerOpen = picker;
                view.message = "DREHEN NICHT MOEGLICH";
                drawControlInfoPanel(renderer, content, view);
                expectNothingOutsideContent(std::string(s.name) + " " + std::to_string(s.type) + " language " +
                                            std::to_string(language));
            }
        }
    }
}

TEST_P(InfoPanelsTest, GateWithoutWires) {
    InfoWorld world;
    DrawnTexts drawn;
    const InfoWorld::Shown& gate = world.shown[world.shown.size() - 12]; // the AND gate
    ASSERT_EQ(gate.type, LOGIC_AND);
    drawControlInfoPanel(renderer, content, viewOf(world.game, gate.x, gate.y, gate.type));
    EXPECT_TRUE(drawn.hasAt("A: AUS - NICHT VERBUNDEN", content.x + 10, content.y + 46));
    EXPECT_TRUE(drawn.hasAt("B: AUS - NICHT VERBUNDEN", content.x + 10, content.y + 70));
    EXPECT_TRUE(drawn.hasAt("ERGEBNIS AUS", content.x + 10, content.y + 102));
    EXPECT_EQ(pixel(content.x + 10, content.y + 102 + 3), (Rgba{238, 69, 101, 255}))
        << "E's left stroke in the result colour";
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(pixel(infoRowRect(content, 130 + 24 * row, 22).x, infoRowRect(content, 130 + 24 * row, 22).y), GREY);
    EXPECT_TRUE(drawn.has("DANN: EIN"));
    EXPECT_TRUE(drawn.has("SONST: AUS"));
    EXPECT_TRUE(drawn.has("PRIORITAET 0"));

    // The English of the same lines, pieces translated one by one.
    I18n::setLanguage(I18n::English);
    // The same recorder goes on listening, so the German labels are dropped first and a match can
    // only come from the second drawing.
    drawn.texts.clear();
    drawControlInfoPanel(renderer, content, viewOf(world.game, gate.x, gate.y, gate.type));
    EXPECT_TRUE(drawn.has("A: OFF - NOT CONNECTED"));
    EXPECT_TRUE(drawn.has("THEN: ON"));
}

TEST_P(InfoPanelsTest, GateInputNamesTheFirstWiresSource) {
    InfoWorld world;
    const InfoWorld::Shown& gate = world.shown[world.shown.size() - 12];
    // Two wires end at input 1 of the gate, which the panel calls B. The label must name the cell
    // of the one added first, 7,9, while A stays unconnected.
    world.game.signalConnections.push_back({7, 9, gate.x, gate.y, 1, 0});
    world.game.signalConnections.push_back({8, 9, gate.x, gate.y, 1, 0});
    // No simulation step runs here, so the wire alone would not raise the input; its state is set
    // by hand.
    world.game.at(gate.x, gate.y).logicInputs[1] = true;
    DrawnTexts drawn;
    drawControlInfoPanel(renderer, content, viewOf(world.game, gate.x, gate.y, gate.type));
    EXPECT_TRUE(drawn.has("A: AUS - NICHT VERBUNDEN"));
    EXPECT_TRUE(drawn.has("B: EIN - 7,9"));
}

TEST_P(InfoPanelsTest, CounterFieldReadsAsTarget) {
    InfoWorld world;
    const InfoWorld::Shown& counter = world.shown[world.shown.size() - 7];
    ASSERT_EQ(counter.type, LOGIC_COUNTER);
    // A counter keeps its target in sensorThreshold, the field named after the sensor's limit.
    world.game.at(counter.x, counter.y).sensorThreshold = 5;
    world.game.at(counter.x, counter.y).counterValue = 3;
    const SDL_Rect field = counterTargetRect(content);
    for (const auto& [language, text] :
         {std::pair{I18n::German, "ZIEL 5  IST 3"}, std::pair{I18n::English, "TARGET 5  COUNT 3"}}) {
        I18n::setLanguage(language);
        DrawnTexts drawn;
        drawControlInfoPanel(renderer, content, viewOf(world.game, counter.x, counter.y, counter.type));
        EXPECT_TRUE(drawn.hasAt(text, field.x + 3, field.y + 7)) << text;
    }
    I18n::setLanguage(I18n::English);
    ControlInfoView view = viewOf(world.game, counter.x, counter.y, counter.type);
    view.counterEditing = true;
    view.counterDraft = "42";
    // 42 lies within the range the message names, yet the message is expected: the panel shows the
    // flag it is given and does not judge the draft itself.
    view.counterInvalid = true;
    DrawnTexts drawn;
    drawControlInfoPanel(renderer, content, view);
    EXPECT_TRUE(drawn.has("TARGET 42_"));
    EXPECT_TRUE(drawn.has("OK"));
    EXPECT_TRUE(drawn.has("ENTER A VALUE FROM 1 TO 1000000."));
    EXPECT_EQ(pixel(field.x, field.y), GREEN);
}

TEST_P(InfoPanelsTest, MachineStatesShowInTheirBoxes) {
    InfoWorld world;
    // Draws in the language set at the moment of the call. Each block below creates its own
    // recorder first, so labels of one machine cannot answer for another.
    const auto draw = [&](const char* name) {
        clear(BACKGROUND);
        const InfoWorld::Shown& s = world.find(name);
        drawControlInfoPanel(renderer, content, viewOf(world.game, s.x, s.y, s.type));
    };
    {
        DrawnTexts drawn;
        draw("generator");
        EXPECT_EQ(pixel(generatorToggleRect(content).x, generatorToggleRect(content).y), RED);
        EXPECT_TRUE(drawn.has("BRENNZEIT 0 H"));
        EXPECT_TRUE(drawn.has("GENERATOR AUS"));
    }
    {
        DrawnTexts drawn;
        draw("molder");
        // 88 * 7 / 10 pixels of water.
        EXPECT_EQ(countColour({content.x + 10, content.y + 149, 88, 5}, {61, 188, 230, 255}), 61 * 5);
        EXPECT_TRUE(drawn.has("ROHR GETRENNT"));
        EXPECT_TRUE(drawn.has("TANK 7/10"));
    }
    {
        DrawnTexts drawn;
        draw("distributor");
        // Automatic: all 13 cargo boxes in the off look.
        for (int c = 0; c < CARGO_COUNT; ++c) {
            const SDL_Rect b = distributorCargoRect(content, c);
            EXPECT_EQ(pixel(b.x, b.y), RED) << c;
            EXPECT_LE(b.y + b.h, content.y + content.h) << c;
        }
        EXPECT_TRUE(drawn.has("WECHSEL AUTOMATISCH"));
        EXPECT_FALSE(drawn.has("A: HAUPTSPUR"));
        // The whole help, to its last line, also below the closed-up grid of the lowest window.
        EXPECT_TRUE(drawn.contains("GUTREGELN UND SIGNAL."));
        EXPECT_EQ(distributorHelpTop(content), compactPanel(content) ? content.y + 395 : content.y + 470);
        // Switched for one drawing and set back at the end of the block, because the blocks after
        // it look for German labels again.
        I18n::setLanguage(I18n::English);
        DrawnTexts english;
        draw("distributor");
        EXPECT_TRUE(english.contains("CARGO RULES AND SIGNAL."));
        I18n::setLanguage(I18n::German);
    }
    {
        DrawnTexts drawn;
        draw("distributor with rules");
        // With rules on, a cargo in the branch mask is green and one outside it grey. Red belongs
        // to the automatic mode, where the mask plays no part in the look of the boxes.
        EXPECT_EQ(pixel(distributorCargoRect(content, COAL).x, distributorCargoRect(content, COAL).y), GREEN);
        EXPECT_EQ(pixel(distributorCargoRect(content, LOG).x, distributorCargoRect(content, LOG).y), GREY);
        EXPECT_EQ(pixel(distributorModeRect(content).x, distributorModeRect(content).y), GREEN);
    }
    {
        DrawnTexts drawn;
        draw("distributor by signal");
        EXPECT_TRUE(drawn.has("A: HAUPTSPUR"));
        EXPECT_TRUE(drawn.has("VERTEILUNG PER SIGNAL"));
    }
    {
        DrawnTexts drawn;
        draw("sensor");
        EXPECT_TRUE(drawn.has("KAMERAMODUL AUS"));
        EXPECT_EQ(pixel(infoRowRect(content, 244, 22).x, infoRowRect(content, 244, 22).y), GREY);
        EXPECT_TRUE(drawn.has("KAMERA RICHTUNG OST"));
    }
    {
        DrawnTexts drawn;
        draw("sensor with camera");
        EXPECT_TRUE(drawn.has("KAMERA AN - KOHLE 0"));
        EXPECT_TRUE(drawn.has("KAMERA RICHTUNG SUEDWEST"));
        EXPECT_EQ(pixel(infoRowRect(content, 244, 22).x, infoRowRect(content, 244, 22).y), GREEN);
        EXPECT_EQ(pixel(infoRowRect(content, 268, 22).x, infoRowRect(content, 268, 22).y), GREEN);
    }
    {
        DrawnTexts drawn;
        draw("bridge over a belt");
        EXPECT_TRUE(drawn.has("BAND UNTEN - TEMPO"));
        EXPECT_EQ(pixel(bridgeBeltSpeedRect(content, 3).x, bridgeBeltSpeedRect(content, 3).y), GREEN);
        EXPECT_EQ(pixel(bridgeBeltSpeedRect(content, 2).x, bridgeBeltSpeedRect(content, 2).y), GREY);
    }
    {
        DrawnTexts drawn;
        draw("bridge over ground");
        // Just a title and a direction: with no belt underneath, the speed line and its buttons
        // must not appear.
        ASSERT_EQ(drawn.texts.size(), 2u);
        EXPECT_EQ(drawn.texts[0].text, "BRUECKE");
        // Finding the prefix at position 0 means the label starts with it. Which direction follows
        // is left open.
        EXPECT_EQ(drawn.texts[1].text.rfind("RICHTUNG ", 0), 0u);
    }
}

TEST_P(InfoPanelsTest, SensorCargoPickerCoversTheRows) {
    InfoWorld world;
    const InfoWorld::Shown& s = world.find("sensor");
    ControlInfoView view = viewOf(world.game, s.x, s.y, s.type);
    view.cargoPickerOpen = true;
    DrawnTexts drawn;
    drawControlInfoPanel(renderer, content, view);
    EXPECT_TRUE(drawn.has("GUT AUSWAEHLEN"));
    EXPECT_TRUE(drawn.has("ZURUECK"));
    for (int i = 0; i < CARGO_COUNT; ++i) {
        const SDL_Rect b = sensorCargoOptionRect(content, i);
        // Options are numbered like the cargo types, so the index can be compared with COAL
        // directly. Just the sensor's present cargo is lit.
        EXPECT_EQ(pixel(b.x, b.y), i == COAL ? GREEN : GREY) << i;
        EXPECT_LE(b.y + b.h, content.y + content.h) << i;
    }
    // The sensor's own rows are gone under the picker.
    EXPECT_FALSE(drawn.texts.empty());
    const auto pickerHead = std::find_if(drawn.texts.begin(), drawn.texts.end(),
                                         [](const DrawnTexts::Text& t) { return t.text == "GUT AUSWAEHLEN"; });
    EXPECT_EQ(pixel(infoRowRect(content, 244, 22).x + 1, content.y + 25), FRAME_FILL);
    (void)pickerHead;
}

// ---------------------------------------------------------------------------------------------------------------
// No German word in English

// The words of every English text of the phrase table, and the few the screens write the same in both languages
// without a row: the hour unit and the XOR gate's name.
std::set<std::string> englishWords() {
    std::set<std::string> words{"H", "XOR"};
    for (const I18n::Entry& entry : I18n::entries()) {
        std::string word;
        // A word is stored when a character other than A to Z follows it, so the added space makes
        // sure that the last one is stored too. "THEN: ON" gives THEN and ON.
        for (const char c : std::string(entry.english) + " ") {
            if (c >= 'A' && c <= 'Z') {
                word += c;
            } else if (!word.empty()) {
                words.insert(word);
                word.clear();
            }
        }
    }
    return words;
}

// The letter words of `text` that no English text of the table has.
std::vector<std::string> foreignWords(std::string_view text, const std::set<std::string>& english) {
    std::vector<std::string> found;
    std::string word;
    for (const char c : std::string(text) + " ") {
        if (c >= 'A' && c <= 'Z') {
            word += c;
        } else if (!word.empty()) {
            if (english.count(word) == 0) found.push_back(word);
            word.clear();
        }
    }
    return found;
}

TEST_P(InfoPanelsTest, EnglishScreensHaveNoGermanWordLeft) {
    I18n::setLanguage(I18n::English);
    const std::set<std::string> english = englishWords();
    // The drawings are stored and run later, each under its own recorder. They refer to the local
    // worlds and do not copy them, so those must live until the loop at the end has run.
    std::vector<std::pair<std::string, std::function<void()>>> screens;

    InfoWorld world;
    // Gives the last logic part a wired input, so that the label naming a source cell is among the
    // texts checked.
    world.game.signalConnections.push_back({7, 9, world.shown.back().x, world.shown.back().y, 0, 0});
    for (const InfoWorld::Shown& s : world.shown) {
        for (int variant = 0; variant < 4; ++variant) {
            // The variant is captured by value because the loop counter is gone when the drawing
            // runs. The machine is reached by reference into world.shown, which must not grow
            // after this point.
            screens.push_back(
                {std::string(s.name) + " " + std::to_string(s.type) + " variant " + std::to_string(variant),
                 [&, variant] {
                     // Each drawing changes its own copy of the game, so the states of one variant
                     // do not carry over to the next.
                     Game game = world.game;
                     Tile& t = game.at(s.x, s.y);
                     // Odd variants switch the states on, even ones off. Variants 2 and 3 also
                     // edit the counter, and 3 adds the invalid draft and the open cargo picker.
                     const bool on = variant % 2 == 1;
                     t.generatorEnabled = t.generatorSupplying = t.injectionEnabled = t.injectionPowered =
                         t.ejectorEnabled = t.electricPowered = t.dcPowered = t.signalState = t.logicSwitchOn =
                             t.logicButtonPressed = t.rsState = t.logicRunning = t.sensorCameraEnabled =
                                 t.sensorCameraPulse = t.distributorSignalHigh = on;
                     // The two inputs are always opposite, so both state words are offered to a
                     // gate in each variant.
                     t.logicInputs = {on, !on};
                     t.sensorCompare = variant % 2;
                     t.sensorBelowCommand = variant % 3;
                     t.sensorAboveCommand = (variant + 1) % 3;
                     t.sensorCargo = static_cast<CargoType>(variant * 4 % CARGO_COUNT);
                     t.sensorCameraDirection = variant * 2 + 1;
                     ControlInfoView view = viewOf(game, s.x, s.y, s.type);
                     view.waterConnected = on;
                     view.cargoPickerOpen = variant == 3;
                     view.counterEditing = variant >= 2;
                     view.counterInvalid = variant == 3;
                     view.counterDraft = "12";
                     view.message = "DREHEN NICHT MOEGLICH";
                     drawControlInfoPanel(renderer, content, view);
                 }});
        }
    }
    const Game storages = thirtyStorages();
    screens.push_back({"machines overview", [&] { drawMachinesOverview(renderer, content, storages, 0); }});
    Game machines = emptyGame();
    ASSERT_TRUE(machines.placeOrRotateOven(2, 2));
    ASSERT_TRUE(machines.placeOrRotateSmelter(6, 2));
    ASSERT_TRUE(machines.placeOrRotateFiller(10, 2));
    ASSERT_TRUE(machines.placeOrRotateInjectionMolder(14, 2));
    ASSERT_TRUE(machines.placeGenerator(18, 2));
    ASSERT_TRUE(machines.placeOrRotateArm(22, 2));
    ASSERT_TRUE(machines.placeOrRotateLongArm(26, 2));
    ASSERT_TRUE(machines.placeOrRotateMixer(30, 2));
    ASSERT_TRUE(machines.placeOrRotateDistributor(34, 2));
    screens.push_back(
        {"machines overview of every kind", [&] { drawMachinesOverview(renderer, content, machines, 0); }});
    screens.push_back({"empty machines overview", [&] { drawMachinesOverview(renderer, content, emptyGame(), 0); }});
    const Game networks = tenNetworks();
    screens.push_back({"power overview", [&] {
                           Game::PowerOverview view;
                           networks.powerOverview(view);
                           // Local to the drawing because drawPowerOverview writes the clamped
                           // value back.
                           int scroll = 0;
                           drawPowerOverview(renderer, content, view, scroll);
                       }});
    screens.push_back({"empty power overview", [&] {
                           Game::PowerOverview view;
                           emptyGame().powerOverview(view);
                           int scroll = 0;
                           drawPowerOverview(renderer, content, view, scroll);
                       }});
    const StatisticsWorld statistics;
    screens.push_back(
        {"statistics", [&] { drawProductionStatistics(renderer, content, statistics.game, statistics.statistics); }});

    for (const auto& [name, draw] : screens) {
        DrawnTexts drawn;
        draw();
        // A screen that wrote nothing would have no foreign words either and pass without having
        // been tested.
        EXPECT_FALSE(drawn.texts.empty()) << name;
        for (const DrawnTexts::Text& t : drawn.texts) {
            const auto foreign = foreignWords(t.text, english);
            // The message is built only when the expectation fails, and then the list has at least
            // one word, so front() is not called on an empty list.
            EXPECT_TRUE(foreign.empty()) << name << ": \"" << t.text << "\" has " << foreign.front();
        }
    }
}

} // namespace

namespace {

// The rotate button of the distributor and the ejector keeps clear of their help in every window height and in
// both languages: below its last line, or up in the title band.
TEST(InfoPanelRotateButton, KeepsClearOfTheHelp) {
    // This test has no fixture to restore the language, so it does so itself. The checks are
    // EXPECT and not ASSERT, which lets a failure still reach the last line.
    const I18n::Language saved = I18n::language();
    for (const I18n::Language language : {I18n::German, I18n::English}) {
        I18n::setLanguage(language);
        // Goes through the heights pixel by pixel, as a layout that switches over at some height
        // may collide just beside that point. Only rectangles are computed, so no renderer is
        // needed.
        for (int h = 480; h <= 900; ++h) {
            const SDL_Rect content = sidebarContentRect(sidebarRect(1200, h));
            const struct {
                TileType type;
                const char* help;
                int top;
            } kinds[] = {{DISTRIBUTOR_IN, DISTRIBUTOR_HELP, distributorHelpTop(content)},
                         {EJECTOR, EJECTOR_HELP, content.y + EJECTOR_HELP_DY}};
            for (const auto& kind : kinds) {
                const SDL_Rect rotate = selectedRotateRect(content, kind.type, false);
                const int bottom = helpBottom(content, kind.help, kind.top);
                EXPECT_LE(bottom, content.y + content.h) << kind.type << " at " << h;
                // Either place will do: starting at or below the help's end, or ending within the
                // first 22 pixels of the content. The check before it makes sure that the help
                // itself still fits.
                EXPECT_TRUE(rotate.y >= bottom || rotate.y + rotate.h <= content.y + 22)
                    << kind.type << " at " << h << " language " << language;
            }
        }
    }
    I18n::setLanguage(saved);
}

} // namespace
