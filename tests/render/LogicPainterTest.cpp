// Logic, sensor and 5 V artwork: gate lamps and labels, the signal lamp, counter digits, timer and clock,
// switch and button, stepper, sensor camera and light wash, 5 V supply; exact colours at exact pixels.

#include "Localization.h"
#include "PainterFixture.h"
#include "render/LogicArtwork.h"

#include <string>

namespace {

// Shared probe colours: HIGH and LOW are a lit and a dark lamp, LABEL is lettering, and BODY is
// the plate that must show through where no lamp or letter belongs. They are compared exactly, so
// a palette change in the artwork has to be repeated here.
constexpr Rgba HIGH{76, 231, 115, 255};
constexpr Rgba LOW{219, 69, 71, 255};
constexpr Rgba BODY{59, 111, 109, 255};
constexpr Rgba LABEL{235, 244, 224, 255};

// Fields other than the type keep Tile's defaults, and some tests rely on that: the stepper's
// first paint shows its unstepped dash, the clock's first paint its idle wave.
Tile logicTile(TileType type) {
    Tile t;
    t.type = type;
    return t;
}

} // namespace

// Paints one tile at the target's origin and probes single pixels, so probe coordinates are also
// coordinates inside the tile. Tile state is set by hand and no simulation runs: what is checked
// is how a given state looks, not how a gate reaches it. The language is process-wide, so it is
// pinned for each test and put back afterwards.
class LogicPainter : public PainterFixture {
protected:
    void SetUp() override {
        PainterFixture::SetUp();
        // Has to be read before the switch to German, or TearDown would restore German and leak it
        // into later tests.
        previousLanguage = I18n::language();
        I18n::setLanguage(I18n::German);
    }
    void TearDown() override {
        I18n::setLanguage(previousLanguage);
        PainterFixture::TearDown();
    }
    // Does not clear first. A test that paints again clears to SENTINEL in between, otherwise
    // pixels left from the previous picture could satisfy a probe.
    void paint(const Tile& tile, int size = 32) { drawLogic(renderer, {0, 0, size, size}, tile); }

    I18n::Language previousLanguage = I18n::English;
};

// A plain TEST without the fixture, so its switch to German does not apply here. SENSOR and BELT
// are expected to give the same title as LOGIC_COUNTER.
TEST(LogicLabel, PanelTitles) {
    const std::pair<TileType, const char*> cases[] = {
        {LOGIC_AND, "UND"},
        {LOGIC_OR, "ODER"},
        {LOGIC_XOR, "XOR"},
        {LOGIC_NOT, "NICHT"},
        {SIGNAL_LAMP, "SIGNALLAMPE"},
        {LOGIC_COUNTER, "ZAEHLER"},
        {LOGIC_TIMER, "TIMER"},
        {LOGIC_CLOCK, "TAKTGEBER"},
        {LOGIC_SWITCH, "SCHALTER"},
        {LOGIC_BUTTON, "TASTER"},
        {LOGIC_STEPPER, "SCHRITTSCHALTER"},
        {LOGIC_RS, "RS-SPEICHER"},
        {SENSOR, "ZAEHLER"},
        {BELT, "ZAEHLER"},
    };
    for (const auto& [type, title] : cases) EXPECT_STREQ(logicLabel(type), title) << type;
}

// A lamp of 4 pixels centred on a quarter of 32 covers rows 6 to 9, on three quarters rows 22 to
// 25, and in the middle rows 14 to 17. The probes at y 7, 23 and 15 therefore hit the second row
// of each lamp.
TEST_F(LogicPainter, GateLampsFollowInputsAndOutput) {
    // At 32 pixels the lamps are 4 x 4: inputs at x 1, outputs at x 27, centred on their rows.
    struct Case {
        TileType type;
        bool a, b, out;
    };
    const Case cases[] = {
        {LOGIC_AND, true, false, false}, {LOGIC_AND, true, true, true},  {LOGIC_OR, false, true, true},
        {LOGIC_XOR, true, true, false},  {LOGIC_RS, false, true, false}, {LOGIC_OR, false, false, false},
    };
    for (const Case& c : cases) {
        clear(SENTINEL);
        Tile t = logicTile(c.type);
        t.logicInputs = {c.a, c.b};
        t.signalState = c.out;
        paint(t);
        // The BODY probe at x 4 lies in the last column an input lamp covers (1 to 4), so a lamp
        // wrongly centred for a two-input gate would be caught.
        expectPixels({{"input A at a quarter", 2, 7, c.a ? HIGH : LOW},
                      {"input B at three quarters", 2, 23, c.b ? HIGH : LOW},
                      {"output in the middle", 28, 15, c.out ? HIGH : LOW},
                      {"no input lamp in the middle", 4, 15, BODY}},
                     "type " + std::to_string(c.type));
    }
    Tile notGate = logicTile(LOGIC_NOT);
    // The two slots differ so that HIGH proves the single lamp shows the first one.
    notGate.logicInputs = {true, false};
    clear(SENTINEL);
    paint(notGate);
    expectPixels({{"single input centred", 2, 15, HIGH}, {"no quarter lamp", 4, 7, BODY}}, "NOT");
}

// Glyphs are 5 x 7 with an advance of 6, so "AND" is 17 wide. At 32 pixels it starts at (32 - 17)
// / 2 = 7 and its 'D' at 7 + 12 = 19; the row is (32 - 7) / 2 = 12.
TEST_F(LogicPainter, GateLabelsByWidth) {
    const Tile andGate = logicTile(LOGIC_AND);
    // 24 pixels: "A" alone, centred at x 9, y 8 ('A' lights columns 1 to 3 of its top row).
    paint(andGate, 24);
    // "AND" centred in 24 pixels would start at x 3 and light x 4 in its top row, which is why
    // that pixel must still be BODY.
    expectPixels({{"short form", 10, 8, LABEL}, {"no long form", 4, 8, BODY}}, "24 pixels");
    // 32 pixels: "AND" from x 7, y 12; the 'D' starts at x 19. No pin labels yet.
    clear(SENTINEL);
    paint(andGate, 32);
    expectPixels({{"A of AND", 8, 12, LABEL}, {"D of AND", 19, 12, LABEL}, {"no pin label", 7, 5, BODY}}, "32 pixels");
    // 40 pixels: pin labels at x 7 ("A" over "B"); an RS latch shows "S" and "R".
    clear(SENTINEL);
    paint(andGate, 40);
    expectPixels({{"pin A top", 8, 7, LABEL}, {"pin A second row right", 11, 8, LABEL}, {"pin B", 7, 27, LABEL}},
                 "40 pixels AND");
    clear(SENTINEL);
    paint(logicTile(LOGIC_RS), 40);
    // Pixel (11, 8) is the fifth column of the upper pin's second row: lit for "A", dark for "S",
    // so it tells the two letters apart. Pixel (7, 27) is in the first column of the lower letter
    // and is lit for both "B" and "R".
    expectPixels({{"pin S top", 8, 7, LABEL}, {"pin S second row right is dark", 11, 8, BODY}, {"pin R", 7, 27, LABEL}},
                 "40 pixels RS");
}

// By the block formula below, the lens probe (17, 15) is bitmap pixel (5, 5), the glint (13, 11)
// is (3, 3) and the transparent corner (7, 5) is (0, 0). The probe at x 30 falls in the last
// column an output lamp would cover, and shows the tile's edge colour instead.
TEST_F(LogicPainter, SignalLampLitAndDark) {
    Tile lamp = logicTile(SIGNAL_LAMP);
    lamp.signalState = true;
    lamp.logicInputs = {true, false};
    paint(lamp);
    // Bitmap pixel (x, y) is the 2 x 2 block at (2x + 7, 2y + 5).
    expectPixels({{"lens", 17, 15, {71, 221, 85, 255}},
                  {"glint", 13, 11, {210, 255, 171, 255}},
                  {"outline", 13, 5, {12, 22, 27, 255}},
                  {"transparent corner", 7, 5, BODY},
                  {"input lamp", 2, 15, HIGH},
                  {"no output lamp", 30, 15, {25, 42, 47, 255}}},
                 "lit");
    // Only the lens and glint change colour with the signal; the rim light, bitmap pixel (3, 1),
    // is fixed artwork and has one colour in both states.
    lamp.signalState = false;
    lamp.logicInputs = {false, false};
    clear(SENTINEL);
    paint(lamp);
    expectPixels({{"lens", 17, 15, {225, 58, 58, 255}},
                  {"glint", 13, 11, {255, 204, 155, 255}},
                  {"rim light stays", 13, 7, {171, 195, 190, 255}},
                  {"input lamp", 2, 15, LOW}},
                 "dark");
}

TEST_F(LogicPainter, CounterDigits) {
    // At 64 pixels the display is (1, 8, 62, 32): five 5 x 7 glyphs at scale 2 from (3, 17);
    // six digits and more use 3 x 5 digits.
    constexpr Rgba DISPLAY{10, 20, 23, 255};
    constexpr Rgba RED{238, 69, 101, 255}, GREEN{83, 226, 101, 255};
    struct Case {
        const char* name;
        int value;
        bool high;
        // An initializer_list does not own its probes. The backing arrays live as long as the
        // cases array because it is brace-initialised in place; a Case copied out of this test
        // would be left pointing at dead storage.
        std::initializer_list<Probe> probes;
    };
    // Digits advance by 6 x 2 = 12, so the five start at x 3, 15, 27, 39 and 51. The '1' of 17 is
    // the fourth: its top is column 2, at 39 + 4 = 43. The '7' lights column 0 at x 51, where a
    // zero has a dark corner. Six small digits advance by 8 and are 46 wide, so they start at 1 +
    // (62 - 46) / 2 = 9, with the '1' lit in column 1 at x 11 and the '2' starting at x 17.
    const Case cases[] = {
        {"7 with four leading zeros",
         7,
         false,
         {{"first zero, top bar", 5, 17, RED},
          {"first zero, top-left corner is dark", 3, 17, DISPLAY},
          {"the 7's top bar", 51, 17, RED},
          {"the 7's foot", 53, 29, RED}}},
        {"17 on a high output",
         17,
         true,
         {{"the 1's top", 43, 17, GREEN}, {"left of the 1's top", 39, 17, DISPLAY}, {"zero", 5, 17, GREEN}}},
        {"negative shows zeros", -5, false, {{"last zero", 53, 17, RED}, {"last zero's left side", 51, 19, RED}}},
        {"six digits in small digits",
         123456,
         true,
         {{"the 1's top", 11, 19, GREEN}, {"left of the 1's top", 9, 19, DISPLAY}, {"the 2's top", 17, 19, GREEN}}},
    };
    for (const Case& c : cases) {
        clear(SENTINEL);
        Tile counter = logicTile(LOGIC_COUNTER);
        counter.counterValue = c.value;
        counter.signalState = c.high;
        paint(counter, 64);
        expectPixels(c.probes, c.name);
        // Row 48 is three quarters of 64, where a two-input gate has its lower input lamp.
        expectPixels({{"no lamps", 4, 48, BODY}}, c.name);
    }
}

TEST_F(LogicPainter, TimerSandAndProgress) {
    constexpr Rgba GREEN_SAND{139, 255, 157, 255}, AMBER_SAND{245, 194, 78, 255};
    // The elapsed time is left at its default for the first paint, so the finished picture has to
    // come from signalState alone.
    Tile timer = logicTile(LOGIC_TIMER);
    timer.signalState = true; // all the sand below, in green, full bar
    paint(timer);
    expectPixels({{"lowest sand row", 13, 21, GREEN_SAND},
                  {"no upper sand", 15, 12, {26, 56, 65, 255}},
                  {"full bar", 22, 25, {238, 185, 76, 255}},
                  {"output lamp", 28, 15, HIGH}},
                 "output high");

    // logicSeconds 0 counts as 1 second: 0.5 s elapsed is half way (two rows fallen).
    timer.signalState = false;
    timer.logicSeconds = 0;
    timer.logicElapsed = 0.5f;
    clear(SENTINEL);
    paint(timer);
    // Half progress lights the bar's first 7 units, so x 15 is the last lit pixel and x 16 the
    // first dark one. Probing both sides of that edge catches a bar one unit too long or too
    // short.
    expectPixels({{"upper sand row 2", 14, 12, AMBER_SAND},
                  {"first fallen row", 15, 20, AMBER_SAND},
                  {"second fallen row", 14, 21, AMBER_SAND},
                  {"bar to 7 units", 15, 25, {238, 185, 76, 255}},
                  {"bar beyond", 16, 25, {15, 26, 30, 255}},
                  {"output lamp", 28, 15, LOW}},
                 "half way");
}

// The three paints build on one tile: running stays on when the signal goes high. The probe at (8,
// 18) is used twice, so the idle and running waves differ there by colour only.
TEST_F(LogicPainter, ClockWaveFollowsState) {
    Tile clock = logicTile(LOGIC_CLOCK);
    paint(clock);
    // Progress 0: the wave's first column (position 0) is low, at row 18.
    expectPixels({{"idle wave", 8, 18, {64, 134, 127, 255}}, {"grid", 11, 12, {24, 61, 65, 255}}}, "idle");
    clock.logicRunning = true;
    clear(SENTINEL);
    paint(clock);
    expectPixels({{"running wave", 8, 18, {83, 235, 183, 255}}, {"sweep at the left", 8, 9, {42, 94, 94, 255}}},
                 "running");
    clock.signalState = true;
    clear(SENTINEL);
    paint(clock);
    expectPixels({{"high wave", 13, 11, {190, 255, 149, 255}}, {"full bar", 22, 25, {77, 207, 187, 255}}}, "high");
}

// The output lamp is expected both HIGH and LOW while signalState stays untouched, so it must
// follow logicSwitchOn or logicButtonPressed. Both flags are set for both types, and the type
// decides which picture appears.
TEST_F(LogicPainter, SwitchAndButton) {
    struct Case {
        const char* name;
        TileType type;
        bool on;
        std::initializer_list<Probe> probes;
    };
    const Case cases[] = {
        {"switch on",
         LOGIC_SWITCH,
         true,
         {{"lever up", 15, 10, {116, 225, 150, 255}},
          {"green lining", 15, 22, {42, 100, 68, 255}},
          {"output", 28, 15, HIGH}}},
        {"switch off",
         LOGIC_SWITCH,
         false,
         {{"lever down", 15, 18, {223, 111, 103, 255}},
          {"red lining", 15, 9, {108, 47, 48, 255}},
          {"output", 28, 15, LOW}}},
        {"button pressed", LOGIC_BUTTON, true, {{"green cap", 15, 18, {101, 202, 113, 255}}, {"output", 28, 15, HIGH}}},
        {"button released",
         LOGIC_BUTTON,
         false,
         {{"amber cap", 15, 18, {235, 172, 65, 255}},
          {"cap light", 15, 9, {255, 218, 130, 255}},
          {"output", 28, 15, LOW}}},
    };
    for (const Case& c : cases) {
        clear(SENTINEL);
        Tile t = logicTile(c.type);
        t.logicSwitchOn = c.on;
        t.logicButtonPressed = c.on;
        t.logicInputs = {true, true}; // a switch or button shows no input lamp
        paint(t);
        expectPixels(c.probes, c.name);
        // (2, 15) is where the NOT gate and the signal lamp show their input. With both inputs
        // true a lamp drawn here would be HIGH, not the edge colour.
        expectPixels({{"no input lamp", 2, 15, {24, 34, 40, 255}}}, c.name);
    }
}

// The four output lamps are centred at y 4, 12, 20 and 28, so the probes hit their second rows.
TEST_F(LogicPainter, StepperNumberAndOutputs) {
    constexpr Rgba DIGIT{139, 220, 236, 255}, DISPLAY{28, 46, 61, 255};
    Tile stepper = logicTile(LOGIC_STEPPER);
    paint(stepper);
    // Not stepped yet: "-" at (14, 13), its bar on row 16.
    expectPixels({{"dash", 15, 16, DIGIT}, {"above the dash", 14, 13, DISPLAY}, {"output 1", 28, 3, LOW}}, "unstepped");
    // stepperOutput counts from zero: 2 shows the digit 3 and lights the third lamp, at y 19. The
    // digit's probe (14, 13) is the pixel that was dark above the dash.
    stepper.stepperOutput = 2;
    stepper.logicInputs = {true, false};
    clear(SENTINEL);
    paint(stepper);
    expectPixels({{"digit 3 top", 14, 13, DIGIT},
                  {"input", 2, 15, HIGH},
                  {"output 1", 28, 3, LOW},
                  {"output 2", 28, 11, LOW},
                  {"output 3 lit", 28, 19, HIGH},
                  {"output 4", 28, 27, LOW}},
                 "third output");
}

TEST_F(LogicPainter, SensorCameraArtwork) {
    drawSensor(renderer, {0, 0, 32, 32});
    expectPixels({{"lens", 15, 14, {91, 232, 218, 255}},
                  {"amber contact", 2, 15, {217, 180, 83, 255}},
                  {"teal contact", 28, 15, {115, 204, 184, 255}},
                  {"status lamp", 20, 24, {111, 246, 177, 255}},
                  {"mount glint", 9, 2, {235, 237, 211, 255}}});
    // Guards against artwork spilling over into neighbouring tiles.
    EXPECT_EQ(pixelsOutside({0, 0, 32, 32}), 0);
}

TEST_F(LogicPainter, SensorLightWashIsAdditiveAndRestoresBlending) {
    // A grey background tells adding from replacing: blue becomes about 100 + 120 x 245 / 255 =
    // 215, while ordinary blending would stay near 119. Hence the check for more than 200 below.
    clear({100, 100, 100, 255});
    const SDL_Color light{40, 80, 120, 255};
    drawSensorLightWash(renderer, {0, 0, 10, 10}, light, 2.0f);
    // Starts at a value other than the expected one, so a query that wrote nothing would fail the
    // check.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
    // The same light laid by hand with alpha 245.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
    SDL_SetRenderDrawColor(renderer, 40, 80, 120, 245);
    const SDL_Rect reference{20, 0, 10, 10};
    SDL_RenderFillRect(renderer, &reference);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    EXPECT_EQ(pixel(5, 5), pixel(25, 5));
    EXPECT_GT(pixel(5, 5).b, 200);

    // Zero strength and an empty rectangle must leave the blend mode as they found it. BLEND is
    // set first because NONE, the mode after the earlier wash, could not show whether these calls
    // had changed it.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    drawSensorLightWash(renderer, {40, 0, 10, 10}, light, 0.0f);
    drawSensorLightWash(renderer, {60, 0, 0, 10}, light, 1.0f);
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    EXPECT_EQ(pixel(45, 5), (Rgba{100, 100, 100, 255}));
}

TEST_F(LogicPainter, PowerSupplyLampAndTerminals) {
    Tile supply = logicTile(POWER_SUPPLY);
    drawPowerSupply(renderer, {0, 0, 32, 32}, supply);
    // Taken before the clear further down. The later comparison covers the whole target, so this
    // first paint must have started on the same SENTINEL background.
    const std::vector<Rgba> unpowered = readPixels();
    expectPixels({{"red lamp", 24, 14, {243, 74, 79, 255}},
                  {"AC terminal", 2, 26, {210, 164, 79, 255}},
                  {"5 V terminal", 28, 26, {242, 66, 66, 255}},
                  {"5V text", 11, 16, {225, 233, 241, 255}},
                  {"vent", 7, 8, {26, 44, 57, 255}}},
                 "no 5 V");
    supply.dcPowered = true;
    clear(SENTINEL);
    drawPowerSupply(renderer, {0, 0, 32, 32}, supply);
    expectPixels({{"green lamp", 24, 14, {74, 255, 133, 255}}}, "5 V");
    // Nothing else differs.
    const std::vector<Rgba> powered = readPixels();
    int differing = 0;
    for (std::size_t i = 0; i < powered.size(); ++i) differing += powered[i] == unpowered[i] ? 0 : 1;
    // The four pixels are the lamp itself, so dcPowered may change nothing else in the picture.
    EXPECT_EQ(differing, 4);
}
