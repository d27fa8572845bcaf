// The sound engine driven without a device: synthetic sounds are put in place of the files, the mixer is called
// directly, and the voices, motors and output frames are checked against the positions on screen.
#include "ArmAudio.h"

#include <SDL_audio.h>
#include <SDL_log.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// Counts heap allocations by standing in for malloc, calloc and realloc (operator new ends in malloc too) and
// handing every request to glibc's own allocator. Sanitizers bring their own allocator, so there it is left out.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define QV_COUNT_MALLOC 1
extern "C" {
// These are glibc's own entry points under a second name. The replacements below must call them,
// because a call to plain malloc would land in the replacement again and recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
}
namespace {
// Constant-initialised, so the hooks may run before any dynamic initialiser of the program.
// Counting starts switched off, which keeps allocations by gtest and by the test setup out of the
// number.
std::atomic<bool> countingMallocs{false};
std::atomic<long> mallocs{0};
// Relaxed order is enough: the test sets the flag, mixes and reads the total on one thread.
void countMalloc() {
    if (countingMallocs.load(std::memory_order_relaxed)) mallocs.fetch_add(1, std::memory_order_relaxed);
}
} // namespace
// The block still comes from glibc's allocator, so free needs no replacement and accepts it as
// usual.
extern "C" void* malloc(std::size_t size) noexcept {
    countMalloc();
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
    countMalloc();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t size) noexcept {
    countMalloc();
    return __libc_realloc(p, size);
}
#endif

namespace {

namespace fs = std::filesystem;

// With the view size below this makes 32 x 24 tiles, the limits behind the edge positions used in
// the tests, such as 31.99 (still visible) and 32 (gone).
constexpr int TILE_PIXELS = 32;
constexpr int VIEW_W = 1024;
constexpr int VIEW_H = 768;
// The view's centre in tile units: pixel (512, 384) is the middle of "tile" 15.5, 11.5.
constexpr float CENTRE_X = 15.5f;
// The centre falls between whole tiles, so an arm at integer tile (15, 11) does not have a gain of
// exactly 1. Tests with arms therefore ask focusGain for the expected factor.
constexpr float CENTRE_Y = 11.5f;

struct Frame {
    float left = 0.0f;
    float right = 0.0f;
};

// What the limiter makes of channel sums (l, r).
Frame limited(float l, float r) {
    // Both channels are divided by the same number, so the balance between them survives: (2, 0)
    // becomes (2/3, 0). Silence stays exactly 0, as the divisor is then 1.
    const float peak = std::max(std::fabs(l), std::fabs(r));
    return {l / (1.0f + peak), r / (1.0f + peak)};
}

// A slot is in use while it has frames left; a finished voice keeps its other fields, so only
// remaining may be tested.
int countPlaying(const ArmAudio& audio) {
    int n = 0;
    for (const ArmAudio::Voice& voice : audio.voiceSlots()) n += voice.remaining > 0 ? 1 : 0;
    return n;
}

// An id of -1 marks a free slot. A motor that is fading out still has its id and is counted until
// the mixer frees it.
int countClaimed(const std::array<ArmAudio::Motor, ArmAudio::MOTOR_COUNT>& motors) {
    int n = 0;
    for (const ArmAudio::Motor& motor : motors) n += motor.id != -1 ? 1 : 0;
    return n;
}

// Returns a pointer into the engine's own array, so a test can hold it and watch target, gain and
// phase change over later calls. It is null when no slot has the id.
const ArmAudio::Motor* findMotor(const std::array<ArmAudio::Motor, ArmAudio::MOTOR_COUNT>& motors, int id) {
    for (const ArmAudio::Motor& motor : motors)
        if (motor.id == id) return &motor;
    return nullptr;
}

// An engine running without a device on a 1024 x 768 view at 32 pixels per tile; every event sound is a
// constant 0.25 for 9600 samples (0.2 s), the loops constant 0.5, so output levels follow gains and pans.
class AudioFixture : public ::testing::Test {
protected:
    // A constant sample makes the output independent of pitch and read position, leaving gain, pan
    // and the limiter as the only influences.
    static constexpr float SOUND_LEVEL = 0.25f;
    static constexpr float LOOP_LEVEL = 0.5f;
    // Must stay well above the 4800 frames in which repeats merge, so that the first voice is
    // still playing when the merge test passes that limit.
    static constexpr int SOUND_SAMPLES = 9600;

    // A fatal failure in here makes gtest skip the test body, so the tests can rely on loaded
    // sounds and a playing engine.
    void SetUp() override {
        for (int s = 0; s < ArmAudio::SOUND_COUNT; ++s)
            ASSERT_TRUE(
                audio.setSoundSamples(static_cast<ArmAudio::Sound>(s), std::vector<float>(SOUND_SAMPLES, SOUND_LEVEL)));
        ASSERT_TRUE(audio.setMotorSamples(std::vector<float>(4800, LOOP_LEVEL), std::vector<float>(4800, LOOP_LEVEL)));
        audio.setView(0, 0, TILE_PIXELS, VIEW_W, VIEW_H);
        audio.openWithoutDevice();
        ASSERT_TRUE(audio.isPlaying());
    }

    // The 9.0 is a value that no limited frame can reach, so a mixer that leaves the buffer
    // untouched shows up in the comparison.
    Frame mixOne() {
        float out[2] = {9.0f, 9.0f};
        audio.mixFrames(out, 1);
        return {out[0], out[1]};
    }

    // Moves the engine forward by this many frames in a single mixer call and throws the output
    // away; voices, glides and phases advance as in playback.
    void mixMany(int frames) {
        std::vector<float> out(static_cast<std::size_t>(2 * frames));
        audio.mixFrames(out.data(), frames);
    }

    // gtest builds a new fixture for each test, so voices, motors and records start empty every
    // time.
    ArmAudio audio;
};

// Gain falls with the distance from the view's centre in tiles, and the pan follows the horizontal
// place alone. Each case has its own engine, so the sound lands in slot 0 and cannot merge with
// the previous case.
TEST_F(AudioFixture, GainAndBalanceFollowThePlaceOnScreen) {
    struct Case {
        float x, y;
        float gain, left, right;
    };
    // Ten tiles from the centre: 1 / (1 + 0.12 * 10).
    const float d10 = 1.0f / 2.2f;
    // The distance is about 19.3 tiles, which gives a gain of roughly 0.30.
    const float d5 = 1.0f / (1.0f + 0.12f * std::hypot(15.5f, 11.5f)); // top-left corner tile centre at (0.5, 0.5)
    // The pan is cosine and sine of the fraction of the view's width times a quarter turn. Ten
    // tiles right of the centre is pixel (25.5 + 0.5) * 32 = 832, and 832 / 1024 = 0.8125. In the
    // middle both sides are 0.7071, so the summed power stays the same across the view.
    const Case cases[] = {
        {CENTRE_X, CENTRE_Y, 1.0f, 0.7071f, 0.7071f}, // middle of the view
        {CENTRE_X + 10.0f, CENTRE_Y, d10, std::cos(0.8125f * 1.5707964f), std::sin(0.8125f * 1.5707964f)},
        {CENTRE_X, CENTRE_Y - 10.0f, d10, 0.7071f, 0.7071f},          // straight above: centred
        {-0.5f, CENTRE_Y, 1.0f / (1.0f + 0.12f * 16.0f), 1.0f, 0.0f}, // left edge: left only
        {31.5f, CENTRE_Y, 1.0f / (1.0f + 0.12f * 16.0f), 0.0f, 1.0f}, // right edge: right only
        {0.0f, 0.0f, d5, std::cos(16.0f / 1024.0f * 1.5707964f), std::sin(16.0f / 1024.0f * 1.5707964f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
        ArmAudio fresh;
        fresh.setView(0, 0, TILE_PIXELS, VIEW_W, VIEW_H);
        ASSERT_TRUE(fresh.setSoundSamples(ArmAudio::SHOP_SALE, std::vector<float>(100, SOUND_LEVEL)));
        fresh.openWithoutDevice();
        fresh.shopSale(7, c.x, c.y);
        const ArmAudio::Voice& voice = fresh.voiceSlots()[0];
        ASSERT_GT(voice.remaining, 0);
        EXPECT_NEAR(voice.gain, c.gain, 1e-5f);
        EXPECT_NEAR(voice.left, c.left, 1e-4f);
        EXPECT_NEAR(voice.right, c.right, 1e-4f);
        float out[2];
        fresh.mixFrames(out, 1);
        // Built from the voice's own gain and pan instead of the table, because those were only
        // checked within a tolerance and the output is compared almost exactly.
        const Frame want = limited(voice.left * voice.gain * SOUND_LEVEL, voice.right * voice.gain * SOUND_LEVEL);
        EXPECT_FLOAT_EQ(out[0], want.left);
        EXPECT_FLOAT_EQ(out[1], want.right);
    }
}

TEST_F(AudioFixture, CameraAndZoomMoveTheCentre) {
    // Scrolled 10 tiles right at 32 px, the tile at 25.5 sits in the middle.
    audio.setView(320, 0, TILE_PIXELS, VIEW_W, VIEW_H);
    EXPECT_FLOAT_EQ(audio.focusGain(CENTRE_X + 10.0f, CENTRE_Y), 1.0f);
    // The former centre now lies ten tiles to the left of the new one, hence 1 + 0.12 * 10 in the
    // divisor.
    EXPECT_FLOAT_EQ(audio.focusGain(CENTRE_X, CENTRE_Y), 1.0f / 2.2f);
    // At 64 px the view is 16 x 12 tiles; its centre is (7.5, 5.5) and distance counts in tiles of that size.
    audio.setView(0, 0, 64, VIEW_W, VIEW_H);
    EXPECT_FLOAT_EQ(audio.focusGain(7.5f, 5.5f), 1.0f);
    // Five tiles from the centre: 1 + 0.12 * 5 = 1.6. Measured in pixels the distance would be
    // that of ten tiles at the other zoom.
    EXPECT_FLOAT_EQ(audio.focusGain(12.5f, 5.5f), 1.0f / 1.6f);
}

// The edges are exclusive: a tile at -1 ends exactly where the view begins and has no pixel in it,
// while one at -0.99 still shows a sliver.
TEST_F(AudioFixture, NothingOutsideTheView) {
    struct Case {
        float x, y;
        bool visible;
    };
    // A tile counts while any part of its square overlaps the view.
    const Case cases[] = {
        {-1.0f, 5.0f, false}, {-0.99f, 5.0f, true}, {31.99f, 5.0f, true}, {32.0f, 5.0f, false},  {5.0f, -1.0f, false},
        {5.0f, -0.99f, true}, {5.0f, 23.99f, true}, {5.0f, 24.0f, false}, {79.0f, 59.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
        EXPECT_EQ(audio.isVisible(c.x, c.y), c.visible);
        // Ties the two functions together: a gain above 0 and visibility must agree, since a
        // hidden tile has gain 0.
        EXPECT_EQ(audio.focusGain(c.x, c.y) > 0.0f, c.visible);
    }

    // Ids in this file are often written as row * 80 + column; the position is passed separately
    // and decides what is heard.
    audio.shopSale(79 + 59 * 80, 79.0f, 59.0f);
    audio.grab(40 * 80 + 40, 40, 40, false);
    EXPECT_EQ(countPlaying(audio), 0);
    const Frame f = mixOne();
    EXPECT_EQ(f.left, 0.0f);
    EXPECT_EQ(f.right, 0.0f);
    // Still recorded for the simulation's tests.
    EXPECT_EQ(audio.eventCounts[ArmAudio::SHOP_SALE], 1);
    EXPECT_EQ(audio.eventCounts[ArmAudio::GRAB], 1);

    // A motor source outside the view does not claim a slot, not even a silent one.
    ArmAudio::MotorSource far{40 * 80 + 40, 40, 40, false};
    audio.setMoving({far});
    audio.setMolderRunning({far});
    EXPECT_EQ(countClaimed(audio.armMotors()), 0);
    EXPECT_EQ(countClaimed(audio.molderMotorSlots()), 0);
}

// The sales take voice slots 0 and 1 in call order, which the later look at slot 1 depends on.
TEST_F(AudioFixture, ScrollingStopsSoundsThatLeaveTheView) {
    audio.shopSale(1, 1.0f, CENTRE_Y);
    audio.shopSale(20, 20.0f, CENTRE_Y);
    audio.setMoving({{5 * 80 + 1, 1, 5, false}, {5 * 80 + 20, 20, 5, false}});
    mixMany(10);
    ASSERT_EQ(countPlaying(audio), 2);
    ASSERT_EQ(countClaimed(audio.armMotors()), 2);

    // Ten tiles to the right: column 1 leaves the view, column 20 moves to the left half.
    audio.setView(320, 0, TILE_PIXELS, VIEW_W, VIEW_H);
    // No frame is mixed after the scroll, so setView itself must drop the voice; the same holds
    // for the motor count below.
    EXPECT_EQ(countPlaying(audio), 1);
    // The surviving voice stays in its slot; voices are not moved together when an earlier one
    // ends.
    const ArmAudio::Voice& kept = audio.voiceSlots()[1];
    ASSERT_GT(kept.remaining, 0);
    // A voice that keeps playing gets gain and pan for its new place on screen, not those from the
    // moment it started.
    EXPECT_FLOAT_EQ(kept.gain, audio.focusGain(20.0f, CENTRE_Y));
    float left = 0.0f, right = 0.0f;
    audio.balance(20.0f, left, right);
    EXPECT_FLOAT_EQ(kept.left, left);
    EXPECT_FLOAT_EQ(kept.right, right);
    // Column 20 now has its centre at pixel 20.5 * 32 - 320 = 336, left of the middle at 512.
    EXPECT_GT(kept.left, kept.right);
    // The motor that left the view is freed immediately instead of fading out over many frames.
    EXPECT_EQ(countClaimed(audio.armMotors()), 1);
    EXPECT_NE(findMotor(audio.armMotors(), 5 * 80 + 20), nullptr);
}

TEST_F(AudioFixture, MuteSilencesEverythingAtOnceAndUnmuteWaitsForNewEvents) {
    audio.grab(1, 10, 10, false);
    audio.mixer(2, 12.0f, 10.0f);
    audio.setMoving({{3, 3, 0, false}});
    audio.setMolderRunning({{4, 4, 0, false}});
    // Gives the hums a gain above 0, so that muting has to cut motors that can really be heard.
    mixMany(100);
    ASSERT_EQ(countPlaying(audio), 2);

    audio.setMuted(true);
    EXPECT_TRUE(audio.isMuted());
    EXPECT_EQ(countPlaying(audio), 0);
    EXPECT_EQ(countClaimed(audio.armMotors()), 0);
    EXPECT_EQ(countClaimed(audio.molderMotorSlots()), 0);
    Frame f = mixOne();
    EXPECT_EQ(f.left, 0.0f);
    EXPECT_EQ(f.right, 0.0f);

    // While muted nothing starts, but the calls are still recorded.
    audio.clearRecord();
    audio.grab(1, 10, 10, false);
    audio.setMoving({{3, 3, 0, false}});
    EXPECT_EQ(countPlaying(audio), 0);
    EXPECT_EQ(countClaimed(audio.armMotors()), 0);
    EXPECT_EQ(audio.eventCounts[ArmAudio::GRAB], 1);
    EXPECT_EQ(audio.setMovingCalls, 1);

    audio.setMuted(false);
    EXPECT_EQ(countClaimed(audio.armMotors()), 0); // nothing comes back by itself
    audio.setMoving({{3, 3, 0, false}});
    EXPECT_EQ(countClaimed(audio.armMotors()), 1);
    // The same id, place and sound as the grab before muting: it must start anew and not merge
    // with a voice that was cut off.
    audio.grab(1, 10, 10, false);
    EXPECT_EQ(countPlaying(audio), 1);
}

// A new sound takes a slot from a playing one only if its priority is higher, not equal; otherwise
// it is dropped and the twelve voices go on.
TEST_F(AudioFixture, TwelveVoicesAtMostAndOnlyStrictlyMoreImportantOnesSteal) {
    // Twelve grabs (priority 3), two tiles apart so none merges: a mixer (priority 2) is dropped.
    for (int i = 0; i < 12; ++i) audio.grab(i, 2 * i, 5, false);
    ASSERT_EQ(countPlaying(audio), 12);
    audio.mixer(100, 20.0f, 15.0f);
    EXPECT_EQ(countPlaying(audio), 12);
    for (const ArmAudio::Voice& voice : audio.voiceSlots())
        if (voice.remaining > 0) {
            EXPECT_EQ(voice.sound, ArmAudio::GRAB);
        }

    // Eleven grabs and one oven input (priority 1): the mixer takes the oven input's slot.
    ArmAudio other;
    other.setView(0, 0, TILE_PIXELS, VIEW_W, VIEW_H);
    for (int s = 0; s < ArmAudio::SOUND_COUNT; ++s)
        ASSERT_TRUE(other.setSoundSamples(static_cast<ArmAudio::Sound>(s), std::vector<float>(SOUND_SAMPLES, 0.1f)));
    other.openWithoutDevice();
    // Five grabs fill slots 0 to 4, the oven input gets slot 5 and six more grabs fill 6 to 11, so
    // the only replaceable voice sits between others that must survive.
    for (int i = 0; i < 5; ++i) other.grab(i, 2 * i, 5, false);
    other.ovenInput(50, 15.0f, 15.0f);
    for (int i = 5; i < 11; ++i) other.grab(i, 2 * i, 5, false);
    ASSERT_EQ(countPlaying(other), 12);
    ASSERT_EQ(other.voiceSlots()[5].sound, ArmAudio::OVEN_INPUT);
    other.mixer(100, 20.0f, 15.0f);
    EXPECT_EQ(countPlaying(other), 12);
    EXPECT_EQ(other.voiceSlots()[5].sound, ArmAudio::MIXER);
    EXPECT_FLOAT_EQ(other.voiceSlots()[5].x, 20.0f);
    // A stolen slot starts over with its full length and does not inherit what was left of the old
    // sound.
    EXPECT_EQ(other.voiceSlots()[5].remaining, other.voiceSlots()[5].length);
    EXPECT_EQ(other.voiceSlots()[12].remaining, 0); // the spare slots stay unused
}

// Among equally unimportant voices the lowest slot gives way, so the result does not depend on age
// or loudness.
TEST_F(AudioFixture, StealingTakesTheFirstOfTheLeastImportant) {
    // Twelve mixers (priority 2): another priority-2 sound is dropped, a grab replaces the first mixer.
    for (int i = 0; i < 12; ++i) audio.mixer(i, 2.0f * static_cast<float>(i), 5.0f);
    // Same priority as the playing mixers, so it finds no voice it may replace.
    audio.ovenOutput(99, 20.0f, 15.0f);
    for (const ArmAudio::Voice& voice : audio.voiceSlots())
        if (voice.remaining > 0) {
            EXPECT_EQ(voice.sound, ArmAudio::MIXER);
        }
    audio.grab(98, 20, 15, false);
    EXPECT_EQ(audio.voiceSlots()[0].sound, ArmAudio::GRAB);
    EXPECT_EQ(audio.voiceSlots()[1].sound, ArmAudio::MIXER);
    EXPECT_EQ(countPlaying(audio), 12);
}

// A repeat merges if the same sound started nearby within the last 4800 frames. Both conditions
// matter: another sound on the tile, or the same one a whole tile away, gets its own voice.
TEST_F(AudioFixture, QuickRepeatsOnTheSameSpotMerge) {
    audio.grab(5, 5, 5, false);
    audio.grab(5, 5, 5, false);
    EXPECT_EQ(countPlaying(audio), 1);
    audio.grab(6, 6, 5, false); // one tile away: heard separately
    EXPECT_EQ(countPlaying(audio), 2);
    audio.release(5, 5, 5, false); // another sound on the same tile
    EXPECT_EQ(countPlaying(audio), 3);
    audio.mixer(7, 5.5f, 5.0f); // half a tile from the grab, but not the same sound
    EXPECT_EQ(countPlaying(audio), 4);
    audio.mixer(7, 5.9f, 5.0f); // 0.4 tiles from that mixer: merged
    EXPECT_EQ(countPlaying(audio), 4);

    // After 4799 frames it still merges; one frame later it plays again.
    mixMany(4799);
    // This merged repeat must not restart the waiting time. If it did, the grab one frame later
    // would merge as well, although the voice that counts started 4800 frames before.
    audio.grab(5, 5, 5, false);
    EXPECT_EQ(countPlaying(audio), 4);
    mixMany(1);
    audio.grab(5, 5, 5, false);
    EXPECT_EQ(countPlaying(audio), 5);
}

// The length is counted in output frames. Tile 0 has a pitch of about 0.917, so 9600 samples last
// 9600 / 0.917, rounded up to 10469 frames.
TEST_F(AudioFixture, VoicesEndAfterTheirLength) {
    audio.ovenInput(0, CENTRE_X, CENTRE_Y);
    // A reference into the slot array, so the checks after each mix see the current count of
    // remaining frames.
    const ArmAudio::Voice& voice = audio.voiceSlots()[0];
    const int length = voice.length;
    EXPECT_EQ(length, static_cast<int>(std::ceil(static_cast<float>(SOUND_SAMPLES) / ArmAudio::pitchFor(0, false))));
    mixMany(length - 1);
    EXPECT_EQ(voice.remaining, 1);
    // The last frame still sounds; the slot becomes free after it, not before.
    EXPECT_NE(mixOne().left, 0.0f);
    EXPECT_EQ(voice.remaining, 0);
    EXPECT_EQ(mixOne().left, 0.0f);
}

TEST(ArmAudioPitch, FollowsTheTileIndexAndLowersLongArms) {
    // Tile 0 has step 0, the lowest: (0 - 6) quarter semitones are -1.5 semitones, or -0.125
    // octaves.
    EXPECT_FLOAT_EQ(ArmAudio::pitchFor(0, false), std::pow(2.0f, -0.125f));
    EXPECT_NEAR(ArmAudio::pitchFor(0, false), 0.917f, 0.001f);
    EXPECT_FLOAT_EQ(ArmAudio::pitchFor(0, true), 0.8f * std::pow(2.0f, -0.125f));
    struct Case {
        int id;
        int step; // ((id mod 13) * 5) mod 13
    };
    // Neighbouring ids land on distant steps, so machines side by side differ clearly. For 4799,
    // 4799 mod 13 is 2 and the step 10. The -1 case expects unsigned 32-bit arithmetic: 4294967295
    // mod 13 is 8, 8 * 5 is 40, and 40 mod 13 is 1; a signed remainder would give -5.
    const Case cases[] = {{1, 5}, {2, 10}, {3, 2}, {13, 0}, {12, 8}, {4799, 4799 % 13 * 5 % 13}, {-1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Thirteen steps of a quarter semitone around the middle step 6. Step 10 is four steps up,
        // one semitone, so 2^(1/12).
        const float want = std::pow(2.0f, 0.25f * static_cast<float>(c.step - 6) / 12.0f);
        EXPECT_FLOAT_EQ(ArmAudio::pitchFor(c.id, false), want);
        // With steps from 0 to 12 the pitch stays within 1.5 semitones either way; the small
        // margin absorbs float rounding.
        EXPECT_GE(ArmAudio::pitchFor(c.id, false), std::pow(2.0f, -1.5f / 12.0f) - 1e-6f);
        EXPECT_LE(ArmAudio::pitchFor(c.id, false), std::pow(2.0f, 1.5f / 12.0f) + 1e-6f);
    }
    EXPECT_EQ(ArmAudio::priority(static_cast<ArmAudio::Sound>(13)), 0);
    EXPECT_EQ(ArmAudio::priority(ArmAudio::OVEN_INPUT), 1);
    EXPECT_EQ(ArmAudio::priority(ArmAudio::MOLDER_INJECT), 3);
}

TEST_F(AudioFixture, PitchSetsTheReadStepAndLength) {
    // A ramp shows where the mixer reads: frame k reads sample k * pitch, interpolated.
    std::vector<float> ramp(1000);
    // Each sample differs from its neighbour by the same amount, so the output level reveals the
    // exact read position, fractions included.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 4000.0f;
    ASSERT_TRUE(audio.setSoundSamples(ArmAudio::GRAB, ramp));
    const int id = 2; // step 10: pitch 2^(1/12)
    // The last argument marks a long arm, which lowers the pitch to 0.8 * 2^(1/12), about 0.848.
    // The 1000 samples therefore last 1180 frames.
    audio.grab(id, 15, 11, true);
    const ArmAudio::Voice& voice = audio.voiceSlots()[0];
    const float pitch = ArmAudio::pitchFor(id, true);
    EXPECT_FLOAT_EQ(voice.pitch, pitch);
    EXPECT_EQ(voice.length, static_cast<int>(std::ceil(1000.0f / pitch)));
    const float g = voice.gain, l = voice.left, r = voice.right;
    // Fifty frames read up to about sample 41.5, so ramp[i + 1] always exists and the end of the
    // sound plays no part.
    for (int k = 0; k < 50; ++k) {
        // Computed afresh from k in double, so the expected position carries no accumulated
        // rounding.
        const double position = static_cast<double>(k) * static_cast<double>(pitch);
        const double whole = std::floor(position);
        const auto i = static_cast<std::size_t>(whole);
        const float s = ramp[i] + (ramp[i + 1] - ramp[i]) * static_cast<float>(position - whole);
        const Frame want = limited(l * g * s, r * g * s);
        const Frame got = mixOne();
        ASSERT_NEAR(got.left, want.left, 1e-6f) << "frame " << k;
        ASSERT_NEAR(got.right, want.right, 1e-6f) << "frame " << k;
    }
}

TEST_F(AudioFixture, ArmMotorsFadeInAndOutWithTheMovingList) {
    const ArmAudio::MotorSource centre{11 * 80 + 15, 15, 11, false};
    audio.setMoving({centre});
    const ArmAudio::Motor* motor = findMotor(audio.armMotors(), centre.id);
    ASSERT_NE(motor, nullptr);
    const float focus = audio.focusGain(15.0f, 11.0f);
    // The level of 0.044 is divided by the square root of the number of arms, here 1, and scaled
    // by the focus gain.
    EXPECT_FLOAT_EQ(motor->target, 0.044f * focus);
    EXPECT_EQ(motor->gain, 0.0f); // a new hum starts silent and glides in
    EXPECT_FLOAT_EQ(motor->pitch, ArmAudio::pitchFor(centre.id, false));

    float expected = 0.0f;
    // Repeats the mixer's glide: each frame closes 0.0015 of the remaining gap. After 1000 frames
    // about 78 percent of the target is reached, which is why 0.7 is a fair lower bound.
    for (int k = 0; k < 1000; ++k) expected += 0.0015f * (motor->target - expected);
    mixMany(1000);
    EXPECT_NEAR(motor->gain, expected, 1e-6f);
    EXPECT_GT(motor->gain, 0.7f * motor->target);

    // Four arms share the level: each targets 0.022 times its focus gain.
    std::vector<ArmAudio::MotorSource> four = {centre, {100, 20, 1, false}, {101, 21, 1, true}, {102, 22, 1, false}};
    audio.setMoving(four);
    EXPECT_EQ(countClaimed(audio.armMotors()), 4);
    EXPECT_FLOAT_EQ(motor->target, 0.022f * focus);
    const ArmAudio::Motor* longArm = findMotor(audio.armMotors(), 101);
    ASSERT_NE(longArm, nullptr);
    EXPECT_FLOAT_EQ(longArm->target, 0.022f * audio.focusGain(21.0f, 1.0f));
    EXPECT_FLOAT_EQ(longArm->pitch, ArmAudio::pitchFor(101, true));

    // An arm missing from the list fades and is freed once it is all but silent; the others stay.
    audio.setMoving({centre});
    // Leaving the list only sets the target to 0; the slot stays claimed so the hum can fade
    // without a click.
    EXPECT_EQ(findMotor(audio.armMotors(), 100)->target, 0.0f);
    // Far more than the fade needs: 0.9985 to the power of 20000 is practically 0, so the mixer
    // must have freed the missing arms by then.
    mixMany(20000);
    EXPECT_EQ(countClaimed(audio.armMotors()), 1);
    audio.setMoving({});
    EXPECT_EQ(motor->target, 0.0f);
    const float before = motor->gain;
    mixMany(100);
    EXPECT_LT(motor->gain, before);
    mixMany(20000);
    EXPECT_EQ(countClaimed(audio.armMotors()), 0);
    const Frame f = mixOne();
    EXPECT_EQ(f.left, 0.0f);
    EXPECT_EQ(f.right, 0.0f);
}

TEST_F(AudioFixture, MotorOutputIsTheLoopTimesGainAndPan) {
    const ArmAudio::MotorSource leftEdge{5 * 80, 0, 5, false};
    audio.setMoving({leftEdge});
    mixMany(3000);
    const ArmAudio::Motor& motor = *findMotor(audio.armMotors(), leftEdge.id);
    const float gainBefore = motor.gain;
    // The mixer glides first and then uses the new gain for the same frame, so the expected output
    // needs one step on top of the gain read before.
    const float gain = gainBefore + 0.0015f * (motor.target - gainBefore);
    const Frame want = limited(motor.left * LOOP_LEVEL * gain, motor.right * LOOP_LEVEL * gain);
    const Frame got = mixOne();
    EXPECT_FLOAT_EQ(got.left, want.left);
    EXPECT_FLOAT_EQ(got.right, want.right);
    // Column 0 is panned almost fully to the left.
    EXPECT_GT(got.left, got.right);
}

// Molder hums live in their own slots and differ from arm hums in three ways: a level of 0.018, a
// glide of 0.0012 per frame, and a fixed pitch of 1 whatever the id.
TEST_F(AudioFixture, MolderMotorsUseTheirOwnLevelGlideAndStep) {
    std::vector<float> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 100.0f;
    ASSERT_TRUE(audio.setMotorSamples(std::vector<float>(4800, LOOP_LEVEL), ramp));
    const ArmAudio::MotorSource press{11 * 80 + 15, 15, 11, false};
    audio.setMolderRunning({press, {200, 2, 2, false}});
    const ArmAudio::Motor* motor = findMotor(audio.molderMotorSlots(), press.id);
    ASSERT_NE(motor, nullptr);
    // Two running presses, so the level is divided by the square root of 2 before the focus gain
    // applies.
    EXPECT_FLOAT_EQ(motor->target, 0.018f / std::sqrt(2.0f) * audio.focusGain(15.0f, 11.0f));
    EXPECT_EQ(motor->pitch, 1.0f);
    EXPECT_EQ(countClaimed(audio.armMotors()), 0);

    mixMany(1);
    EXPECT_FLOAT_EQ(motor->gain, 0.0012f * motor->target);
    // With a pitch of exactly 1 the phase moves by whole samples, so exact comparison is possible
    // up to the wrap after 100 frames.
    EXPECT_EQ(motor->phase, 1.0);
    mixMany(98);
    EXPECT_EQ(motor->phase, 99.0);
    mixMany(1);
    EXPECT_EQ(motor->phase, 0.0); // back to the start when the loop's end is reached
}

TEST_F(AudioFixture, ArmLoopPhaseWrapsWithThePitch) {
    // So short that twenty frames, about 21.2 samples at this pitch, pass the end twice.
    std::vector<float> loop(10, LOOP_LEVEL);
    ASSERT_TRUE(audio.setMotorSamples(loop, loop));
    audio.setMoving({{2, 2, 0, false}}); // step 10: pitch 2^(1/12)
    const ArmAudio::Motor& motor = *findMotor(audio.armMotors(), 2);
    mixMany(20);
    double phase = 0.0;
    for (int k = 0; k < 20; ++k) {
        phase += static_cast<double>(motor.pitch);
        // The part beyond the end is carried over. Starting again at 0 would lose a fraction of a
        // sample on each round and lower the hum's pitch.
        if (phase >= 10.0) phase = std::fmod(phase, 10.0);
    }
    EXPECT_NEAR(motor.phase, phase, 1e-9);
}

TEST_F(AudioFixture, MotorListsBeyondSixtyFourAreCutAndKeepTheirIds) {
    std::vector<ArmAudio::MotorSource> many;
    // Seventy arms spread over columns 0 to 31 of the first three rows, all in view, so only the
    // limit can leave one out.
    for (int i = 0; i < 70; ++i) many.push_back({i, i % 32, i / 32, false});
    audio.setMoving(many);
    EXPECT_EQ(countClaimed(audio.armMotors()), 64);
    EXPECT_EQ(findMotor(audio.armMotors(), 64), nullptr);
    // The level is shared among the 64 arms that are kept, not the 70 in the list: the square root
    // of 64 is 8.
    const float level = 0.044f / 8.0f;
    EXPECT_FLOAT_EQ(findMotor(audio.armMotors(), 0)->target, level * audio.focusGain(0.0f, 0.0f));
    EXPECT_EQ(audio.moving.size(), 70u); // the record keeps the whole list

    // The same ids keep their slots from tick to tick.
    const ArmAudio::Motor* seven = findMotor(audio.armMotors(), 7);
    audio.setMoving(many);
    // Compares addresses: if an id moved to another slot between calls, its gain and phase would
    // jump audibly.
    EXPECT_EQ(findMotor(audio.armMotors(), 7), seven);
}

// Each frame is divided by 1 plus its peak, so the output approaches 1 but cannot reach it,
// however many voices add up.
TEST_F(AudioFixture, TheLimiterKeepsLoudSumsBelowOne) {
    // One voice at the left edge (left 1, right 0) whose gained sample is 2: written as 2/3.
    const float gain = audio.focusGain(-0.5f, CENTRE_Y);
    // Dividing by the focus gain cancels the loss by distance, so the sum that reaches the limiter
    // is 2.
    ASSERT_TRUE(audio.setSoundSamples(ArmAudio::EJECTOR_HIT, std::vector<float>(100, 2.0f / gain)));
    audio.ejectorHit(3, -0.5f, CENTRE_Y);
    const Frame f = mixOne();
    EXPECT_NEAR(f.left, 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ(f.right, 0.0f);

    // Twelve loud voices never reach 1.
    for (int s = 0; s < ArmAudio::SOUND_COUNT; ++s)
        ASSERT_TRUE(audio.setSoundSamples(static_cast<ArmAudio::Sound>(s), std::vector<float>(100, 1.0f)));
    for (int i = 0; i < 12; ++i) audio.shopSale(i, CENTRE_X + static_cast<float>(i % 2), static_cast<float>(i));
    const Frame loud = mixOne();
    EXPECT_LT(std::fabs(loud.left), 1.0f);
    EXPECT_LT(std::fabs(loud.right), 1.0f);
    // An output above 0.8 means a sum above 4, which shows that the limiter was really under load.
    EXPECT_GT(loud.left, 0.8f);
}

TEST_F(AudioFixture, ZeroSizedViewsAndZoomStayFinite) {
    // Sizes below 1 are raised to a single pixel, so the divisions by the view's size stay
    // defined.
    audio.setView(0, 0, TILE_PIXELS, 0, -5);
    EXPECT_EQ(audio.viewPixelsWide(), 1);
    EXPECT_EQ(audio.viewPixelsHigh(), 1);
    EXPECT_TRUE(audio.isVisible(0.0f, 0.0f));
    // The one-pixel view is covered by tile 0; tile 1 begins at pixel 32.
    EXPECT_FALSE(audio.isVisible(1.0f, 0.0f));

    audio.shopSale(0, 0.0f, 0.0f);
    // Also stops the sale started just before, as no tile can be visible at this size.
    audio.setView(0, 0, 0, VIEW_W, VIEW_H); // no tile has a size: nothing is heard, nothing turns NaN
    EXPECT_EQ(countPlaying(audio), 0);
    EXPECT_EQ(audio.focusGain(0.0f, 0.0f), 0.0f);
    audio.shopSale(0, 0.0f, 0.0f);
    EXPECT_EQ(countPlaying(audio), 0);
}

// Samples, view and mute state can be set on an engine that was never opened, and calls are still
// recorded; only voices and motors stay empty.
TEST(ArmAudioClosed, RecordsEverythingButPlaysNothing) {
    ArmAudio audio;
    EXPECT_FALSE(audio.isOpen());
    EXPECT_FALSE(audio.isPlaying());
    ASSERT_TRUE(audio.setSoundSamples(ArmAudio::GRAB, std::vector<float>(100, 0.5f)));
    ASSERT_TRUE(audio.setMotorSamples(std::vector<float>(100, 0.5f), std::vector<float>(100, 0.5f)));
    audio.grab(0, 15, 11, false);
    audio.setMoving({{1, 15, 11, false}});
    audio.setMuted(true);
    audio.setView(10, 20, 48, 800, 600);
    EXPECT_TRUE(audio.isMuted());
    EXPECT_EQ(audio.viewPixelsWide(), 800);
    EXPECT_EQ(countPlaying(audio), 0);
    EXPECT_EQ(countClaimed(audio.armMotors()), 0);
    // The log holds single events only. The list of moving arms is not an entry there but has its
    // own counter, checked below.
    ASSERT_EQ(audio.log.size(), 1u);
    EXPECT_EQ(audio.log[0], (ArmAudio::Event{ArmAudio::GRAB, 0, 15.0f, 11.0f, false}));
    EXPECT_EQ(audio.setMovingCalls, 1);

    // A fresh engine: 24 free voices and 2 x 64 free motors, all with their stated free values.
    ArmAudio fresh;
    for (const ArmAudio::Voice& voice : fresh.voiceSlots()) {
        EXPECT_EQ(voice.remaining, 0);
        EXPECT_EQ(voice.pitch, 1.0f);
        EXPECT_EQ(voice.gain, 1.0f);
        // 0.7071 on both sides is the pan of a sound in the middle of the view.
        EXPECT_EQ(voice.left, 0.7071f);
    }
    for (const ArmAudio::Motor& motor : fresh.molderMotorSlots()) {
        EXPECT_EQ(motor.id, -1);
        EXPECT_EQ(motor.pitch, 1.0f);
        EXPECT_EQ(motor.right, 0.7071f);
    }
    EXPECT_EQ(fresh.viewPixelsWide(), 1024);
    EXPECT_EQ(fresh.viewPixelsHigh(), 768);
    EXPECT_FALSE(fresh.isMuted());
}

TEST_F(AudioFixture, TheCallbackDoesNotAllocate) {
#ifndef QV_COUNT_MALLOC
    GTEST_SKIP() << "allocation counting needs glibc without a sanitizer";
#else
    // A busy scene: twelve voices, 64 arm hums, 64 molder hums.
    for (int i = 0; i < 12; ++i) audio.grab(i, 2 * i, 3, false);
    std::vector<ArmAudio::MotorSource> arms, molders;
    for (int i = 0; i < 64; ++i) {
        arms.push_back({i, i % 32, 5 + i / 32, i % 2 == 0});
        molders.push_back({1000 + i, i % 32, 10 + i / 32, false});
    }
    audio.setMoving(arms);
    audio.setMolderRunning(molders);
    // Eight bytes per frame: two channels of 4-byte floats. Allocated before counting starts, like
    // the motor lists above.
    std::vector<std::uint8_t> stream(ArmAudio::BUFFER_FRAMES * 8);

    mallocs.store(0);
    countingMallocs.store(true);
    // Called the way SDL would call it, with the engine as user data and the length in bytes.
    for (int i = 0; i < 20; ++i) ArmAudio::mix(&audio, stream.data(), static_cast<int>(stream.size()));
    // Switched off before the check, since gtest may allocate memory itself.
    countingMallocs.store(false);
    EXPECT_EQ(mallocs.load(), 0);

    // The hook itself works: a vector's growth is seen.
    mallocs.store(0);
    countingMallocs.store(true);
    // Allocates twice, once for the vector object and once for its buffer. Without this check a
    // hook that is not in effect would let the test pass with a count of 0.
    std::vector<int>* grown = new std::vector<int>(100);
    countingMallocs.store(false);
    delete grown;
    EXPECT_GE(mallocs.load(), 2);
    const float* frames = reinterpret_cast<const float*>(stream.data());
    // Shows that the measured calls really mixed sound and did not return early.
    EXPECT_NE(frames[0], 0.0f);
#endif
}

// ---- files and the device --------------------------------------------------------------------------------

// Writes a PCM WAV file with the given format.
void writeWav(const fs::path& path, int channels, int rate, int bits, const std::vector<int>& values) {
    std::ofstream out(path, std::ios::binary);
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(bits / 8);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(values.size()) * bytesPerSample;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format tag 1 means uncompressed PCM.
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second; for the stereo file at 24 kHz with 16 bits it is 24000 * 2 * 2 = 96000.
    u32(static_cast<std::uint32_t>(rate * channels) * bytesPerSample);
    u16(static_cast<std::uint16_t>(channels * static_cast<int>(bytesPerSample)));
    u16(static_cast<std::uint16_t>(bits));
    out.write("data", 4);
    u32(dataBytes);
    for (int v : values) {
        // Negative values keep their two's complement bits: -8192 becomes 0xE000 and is written as
        // the bytes 00 E0.
        if (bits == 16)
            u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
        else
            out.put(static_cast<char>(v));
    }
}

// Collects SDL's log lines while alive.
class LogCapture {
public:
    LogCapture() {
        // The old function must be read before it is replaced, or the destructor would have
        // nothing to put back.
        SDL_LogGetOutputFunction(&previous, &previousData);
        // SDL keeps the address of this object, so it must stay where it is until the destructor
        // has run.
        SDL_LogSetOutputFunction(&LogCapture::write, this);
    }
    ~LogCapture() { SDL_LogSetOutputFunction(previous, previousData); }
    // Searches for part of a line, because the messages end with a reason that varies.
    bool contains(const std::string& text) const {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    // Static, because SDL takes a plain function pointer; the object comes back through the user
    // data.
    static void write(void* self, int, SDL_LogPriority, const char* message) {
        static_cast<LogCapture*>(self)->lines.emplace_back(message);
    }
    SDL_LogOutputFunction previous = nullptr;
    void* previousData = nullptr;
};

// Sets an environment variable for a scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            had = true;
            // Copied into a string, because the pointer from getenv may become invalid with the
            // setenv below.
            previous = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // A variable that was not set before is removed again, which is different from setting it
        // to an empty value.
        if (had)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name;
    bool had = false;
    std::string previous;
};

class SoundFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Together with the process id this gives each test its own directory, even when several
        // test processes run at once.
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("quorvanta-audio-" + std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(++serial));
        fs::create_directories(dir);
        for (int i = 0; i < ArmAudio::SOUND_COUNT; ++i) {
            // Sound i: 100 + i frames of a constant 16384 (0.5).
            writeWav(dir / ArmAudio::SOUND_FILES[static_cast<std::size_t>(i)], 1, 48000, 16,
                     std::vector<int>(static_cast<std::size_t>(100 + i), 16384));
        }
        writeWav(dir / ArmAudio::ARM_MOTOR_FILE, 1, 48000, 16, std::vector<int>(480, -8192));
        // The press loop in another format: stereo at 24 kHz, which must come out mono at 48 kHz.
        std::vector<int> stereo;
        for (int i = 0; i < 240; ++i) {
            // Left 0.5 and right 0, so averaging gives 0.25, while taking just one channel would
            // give 0.5 or 0.
            stereo.push_back(16384);
            stereo.push_back(0);
        }
        writeWav(dir / ArmAudio::MOLDER_MOTOR_FILE, 2, 24000, 16, stereo);
    }
    void TearDown() override {
        // The error code overload does not throw, so a failed clean-up does not turn into a test
        // failure.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path() const { return dir.string(); }

    fs::path dir;
};

TEST_F(SoundFiles, LoadAndConvertToMonoFloatAt48k) {
    ArmAudio audio;
    ASSERT_TRUE(audio.loadSounds(path()));
    for (int i = 0; i < ArmAudio::SOUND_COUNT; ++i) {
        const std::vector<float>& s = audio.soundSamples(static_cast<ArmAudio::Sound>(i));
        ASSERT_EQ(s.size(), static_cast<std::size_t>(100 + i));
        EXPECT_NEAR(s[50], 0.5f, 1e-4f);
    }
    ASSERT_EQ(audio.armMotorSamples().size(), 480u);
    // -8192 / 32768 = -0.25; a negative value also shows that the sign survives the conversion.
    EXPECT_NEAR(audio.armMotorSamples()[100], -0.25f, 1e-4f);
    // 240 stereo frames at 24 kHz: about 480 mono frames, the two channels averaged.
    const std::vector<float>& press = audio.molderMotorSamples();
    // The exact length depends on the resampler, so a deviation of 16 frames is allowed.
    EXPECT_NEAR(static_cast<double>(press.size()), 480.0, 16.0);
    ASSERT_GT(press.size(), 200u);
    // Read well away from both ends, where the resampler's run-in could change the level.
    EXPECT_NEAR(press[200], 0.25f, 0.01f);
}

TEST_F(SoundFiles, AMissingOrBrokenFileKeepsWhatWasHeld) {
    ArmAudio audio;
    // The sizes 7, 3 and 5 occur in none of the files, so any partial takeover would be visible.
    ASSERT_TRUE(audio.setSoundSamples(ArmAudio::GRAB, std::vector<float>(7, 0.1f)));
    ASSERT_TRUE(audio.setMotorSamples(std::vector<float>(3, 0.2f), std::vector<float>(5, 0.3f)));

    // Every other file is still valid, so loading must gather all sounds first and replace the
    // held ones only when the last has succeeded.
    fs::remove(dir / ArmAudio::MOLDER_MOTOR_FILE); // the very last file
    {
        LogCapture capture;
        EXPECT_FALSE(audio.open(path()));
        const std::string file = path() + "/press_motor.wav";
        // Checked up to the colon only; what follows is the reason for the failure.
        EXPECT_TRUE(capture.contains("WAV-Datei " + file + " konnte nicht geladen werden: ")) << capture.lines.size();
    }
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(audio.soundSamples(ArmAudio::GRAB).size(), 7u);
    EXPECT_EQ(audio.armMotorSamples().size(), 3u);
    EXPECT_EQ(audio.molderMotorSamples().size(), 5u);

    {
        std::ofstream junk(dir / "mixer.wav", std::ios::binary | std::ios::trunc);
        junk << "not a wave file at all";
    }
    // Puts the removed file back, so the damaged mixer.wav is now the only cause of failure.
    writeWav(dir / ArmAudio::MOLDER_MOTOR_FILE, 1, 48000, 16, std::vector<int>(10, 0));
    LogCapture capture;
    EXPECT_FALSE(audio.loadSounds(path()));
    EXPECT_TRUE(capture.contains("WAV-Datei " + path() + "/mixer.wav konnte nicht geladen werden: "));
    EXPECT_EQ(audio.soundSamples(ArmAudio::GRAB).size(), 7u);
    EXPECT_EQ(audio.armMotorSamples().size(), 3u);
}

TEST_F(SoundFiles, OpenFailsCleanlyWithoutADevice) {
    ArmAudio audio;
    {
        // The sound files are intact here, so it is the unknown driver that makes open fail.
        ScopedEnv driver("SDL_AUDIODRIVER", "no_such_audio_driver");
        EXPECT_FALSE(audio.open(path()));
    }
    EXPECT_FALSE(audio.isOpen());
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_STRNE(SDL_GetError(), ""); // the caller logs this
    // Still a working silent engine.
    audio.grab(0, 15, 11, false);
    audio.setMoving({{0, 15, 11, false}});
    EXPECT_EQ(countPlaying(audio), 0);
    EXPECT_EQ(audio.eventCounts[ArmAudio::GRAB], 1);
    // Closing an engine whose open failed must be harmless.
    audio.close();
}

TEST_F(SoundFiles, OpensTheDummyDeviceAndClosesAgain) {
    // SDL's dummy driver runs the callback without sound hardware, so this also works on a build
    // machine.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ArmAudio audio;
    if (!audio.open(path())) GTEST_SKIP() << "no dummy audio driver: " << SDL_GetError();
    EXPECT_TRUE(audio.isOpen());
    EXPECT_TRUE(audio.isPlaying());
    // Returns true without looking at the path, as the engine is already open.
    EXPECT_TRUE(audio.open("/no/such/directory"));           // already open
    EXPECT_FALSE(audio.setSoundSamples(ArmAudio::GRAB, {})); // samples are fixed while the device runs
    EXPECT_FALSE(audio.loadSounds(path()));
    // Every main-thread call takes the device lock while the callback runs on SDL's thread.
    audio.setView(0, 0, TILE_PIXELS, VIEW_W, VIEW_H);
    for (int i = 0; i < 200; ++i) {
        audio.grab(i, i % 30, 5, false);
        audio.setMoving({{i, i % 30, 5, false}});
        audio.setMolderRunning({{i, i % 30, 6, false}});
        // Mutes at 49, 99, 149 and 199, so voices and motors are also cleared while the callback
        // may be running.
        audio.setMuted(i % 50 == 49);
    }
    audio.close();
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(countPlaying(audio), 0);
    EXPECT_EQ(countClaimed(audio.armMotors()), 0);
    // Sounds stay loaded; reopening works.
    EXPECT_EQ(audio.soundSamples(ArmAudio::EJECTOR_HIT).size(), 112u);
    EXPECT_TRUE(audio.open(path()));
    audio.close();
}

TEST(ArmAudioAssets, TheGeneratedSoundsLoadWhenBuilt) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // The sounds are expected beside the test program itself, so the working directory does not
    // matter.
    const fs::path sounds = exe.parent_path() / "assets" / "sounds";
    // ec is tested for the failed symlink first; only then does exists reuse it, which would
    // otherwise overwrite that error.
    if (ec || !fs::exists(sounds / "arm_motor.wav", ec)) GTEST_SKIP() << "sounds not generated in this build";
    ArmAudio audio;
    ASSERT_TRUE(audio.loadSounds(sounds.string()));
    for (int i = 0; i < ArmAudio::SOUND_COUNT; ++i)
        EXPECT_FALSE(audio.soundSamples(static_cast<ArmAudio::Sound>(i)).empty()) << ArmAudio::SOUND_FILES[i];
    EXPECT_FALSE(audio.armMotorSamples().empty());
    EXPECT_FALSE(audio.molderMotorSamples().empty());
}

} // namespace
