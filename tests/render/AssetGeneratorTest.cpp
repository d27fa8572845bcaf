// Runs the build-time asset generator into a scratch directory and checks that the game can
// use what it writes: every picture loads at its design size on a transparent background,
// every sound loads and converts to the mixer's format, the motor loops join without a jump
// and a second run writes the same bytes.

#include "render/CargoPictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const EVENT_SOUNDS[13] = {
    "grab.wav",          "release.wav",     "mixer.wav",          "distributor.wav",  "oven_input.wav",
    "smelter_input.wav", "oven_output.wav", "smelter_output.wav", "molder_clamp.wav", "molder_inject.wav",
    "molder_open.wav",   "shop_sale.wav",   "ejector_hit.wav",
};

const char* const MOTOR_LOOPS[2] = {"arm_motor.wav", "press_motor.wav"};

fs::path generatorPath() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path() / "quorvanta_assetgen";
}

// Exit status of the generator run with the given arguments, or -1 when it could not start.
int runGenerator(const std::vector<std::string>& args) {
    std::string program = generatorPath().string();
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture as RGBA bytes, whatever pixel format the loader picked.
struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    std::uint8_t alpha(int x, int y) const { return rgba[static_cast<size_t>(4 * (y * w + x) + 3)]; }
    bool painted(int x, int y) const { return alpha(x, y) != 0; }
};

bool loadPicture(const fs::path& p, Picture& out) {
    SDL_Surface* loaded = IMG_Load(p.string().c_str());
    if (!loaded) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    out.w = s->w;
    out.h = s->h;
    out.rgba.resize(static_cast<size_t>(4 * s->w * s->h));
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, 4 * s->w,
                    out.rgba.begin() + 4 * y * s->w);
    SDL_FreeSurface(s);
    return true;
}

// A sound converted the way the game's mixer wants it: mono float at 48 kHz.
bool loadMonoFloat(const fs::path& p, std::vector<float>& samples) {
    SDL_AudioSpec wavFormat;
    Uint8* data = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(p.string().c_str(), &wavFormat, &data, &len)) return false;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32LSB, 1, 48000) < 0) {
        SDL_FreeWAV(data);
        return false;
    }
    std::vector<Uint8> buffer(static_cast<size_t>(len) * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::copy_n(data, len, buffer.begin());
    SDL_FreeWAV(data);
    int bytes = static_cast<int>(len);
    if (cvt.needed) {
        cvt.buf = buffer.data();
        cvt.len = bytes;
        if (SDL_ConvertAudio(&cvt) != 0) return false;
        bytes = cvt.len_cvt;
    }
    if (bytes <= 0 || bytes % 4 != 0) return false;
    samples.resize(static_cast<size_t>(bytes / 4));
    std::copy_n(reinterpret_cast<const float*>(buffer.data()), samples.size(), samples.begin());
    return true;
}

float peakOf(const std::vector<float>& s) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::fabs(v));
    return m;
}

class AssetGeneratorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new fs::path(fs::temp_directory_path() / ("qv-assetgen-" + std::to_string(::getpid())));
        fs::remove_all(*dir);
        status = runGenerator({dir->string()});
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(*dir, ec);
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(fs::exists(generatorPath())) << "generator not built beside the tests: " << generatorPath();
        ASSERT_EQ(status, 0) << "generator failed";
    }

    static Picture picture(const std::string& name) {
        Picture p;
        EXPECT_TRUE(loadPicture(*dir / name, p)) << name << ": " << IMG_GetError();
        return p;
    }

    static fs::path* dir;
    static int status;
};

fs::path* AssetGeneratorTest::dir = nullptr;
int AssetGeneratorTest::status = -1;

TEST_F(AssetGeneratorTest, CargoPicturesAreTileSquaresWithTheObjectInsideATransparentFrame) {
    for (const char* name : CARGO_FILES) {
        SCOPED_TRACE(name);
        Picture p = picture(name);
        ASSERT_EQ(p.w, 32);
        ASSERT_EQ(p.h, 32);
        // The outermost ring stays clear so neighbouring items on a belt never merge.
        int border = 0, painted = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (!p.painted(x, y)) continue;
                ++painted;
                if (x == 0 || y == 0 || x == 31 || y == 31) ++border;
            }
        EXPECT_EQ(border, 0);
        // Big enough to read at 24 pixels per tile, small enough to show the belt around it.
        EXPECT_GT(painted, 32 * 32 / 8);
        EXPECT_LT(painted, 32 * 32 * 3 / 4);
    }
}

TEST_F(AssetGeneratorTest, CargoPicturesAreDistinct) {
    std::vector<Picture> pictures;
    for (const char* name : CARGO_FILES) pictures.push_back(picture(name));
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b) {
            ASSERT_EQ(pictures[a].rgba.size(), pictures[b].rgba.size());
            int differing = 0;
            for (size_t i = 0; i < pictures[a].rgba.size(); i += 4)
                if (!std::equal(&pictures[a].rgba[i], &pictures[a].rgba[i] + 4, &pictures[b].rgba[i])) ++differing;
            EXPECT_GT(differing, 60) << CARGO_FILES[a] << " looks like " << CARGO_FILES[b];
        }
}

TEST_F(AssetGeneratorTest, ArmPicturesHaveTheirDesignSizesAndAreSymmetricAboutThePivot) {
    struct Case {
        const char* name;
        int w, h;
    };
    const Case cases[] = {
        {"arm_shaft.png", 48, 18},       {"long_arm_shaft.png", 80, 18},      {"arm_hand_open.png", 28, 32},
        {"arm_hand_closed.png", 28, 32}, {"arm_base_horizontal.png", 32, 32}, {"arm_base_vertical.png", 32, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p = picture(c.name);
        ASSERT_EQ(p.w, c.w);
        ASSERT_EQ(p.h, c.h);
        for (auto [x, y] : {std::pair{0, 0}, {c.w - 1, 0}, {0, c.h - 1}, {c.w - 1, c.h - 1}})
            EXPECT_FALSE(p.painted(x, y)) << "corner " << x << "," << y;
        // Every pivot lies on the picture's horizontal middle line, so the silhouette must be
        // mirror-symmetric about it for the part to turn true around the pivot.
        for (int y = 0; y < c.h / 2; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(p.painted(x, y), p.painted(x, c.h - 1 - y)) << "at " << x << "," << y;
    }
}

TEST_F(AssetGeneratorTest, ShaftsStartAtThePivotAndLeaveTheHeldCargoUncovered) {
    struct Case {
        const char* name;
        int handX; // pivot (8) + reach
    };
    for (Case c : {Case{"arm_shaft.png", 40}, Case{"long_arm_shaft.png", 72}}) {
        SCOPED_TRACE(c.name);
        Picture p = picture(c.name);
        EXPECT_TRUE(p.painted(8, 9)); // the joint at the tile centre
        // The beam reaches the hand's wrist (12 units before the hand point) ...
        EXPECT_TRUE(p.painted(c.handX - 12, 9));
        // ... but nothing lies over the cargo that the hand holds there.
        for (int y = 0; y < p.h; ++y)
            for (int x = c.handX - 6; x < p.w; ++x) ASSERT_FALSE(p.painted(x, y)) << "at " << x << "," << y;
    }
}

TEST_F(AssetGeneratorTest, HandsShowTheCargoAndTheClosedHandGripsTighter) {
    Picture open = picture("arm_hand_open.png"), closed = picture("arm_hand_closed.png");
    ASSERT_EQ(open.w, 28);
    ASSERT_EQ(closed.w, 28);
    // The middle of the hand (around the pivot (14, 16)) is where the cargo shows through.
    for (int y = 12; y < 20; ++y)
        for (int x = 10; x < 19; ++x) {
            EXPECT_FALSE(open.painted(x, y)) << "open at " << x << "," << y;
            EXPECT_FALSE(closed.painted(x, y)) << "closed at " << x << "," << y;
        }
    auto topFinger = [](const Picture& p) {
        for (int y = 0; y < p.h; ++y)
            if (p.painted(14, y)) return y;
        return p.h;
    };
    EXPECT_LT(topFinger(open), topFinger(closed));
    EXPECT_LT(topFinger(closed), 12);
}

TEST_F(AssetGeneratorTest, BasesFollowTheArmsAxis) {
    Picture h = picture("arm_base_horizontal.png"), v = picture("arm_base_vertical.png");
    ASSERT_EQ(h.w, 32);
    ASSERT_EQ(v.w, 32);
    EXPECT_TRUE(h.painted(16, 16));
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(h.painted(x, y), v.painted(y, x)) << "at " << x << "," << y;
            if (h.painted(x, y) != v.painted(x, y)) ++differing;
        }
    EXPECT_GT(differing, 0);
    // The base leaves the corners of the tile free (the status lamp sits top right).
    for (int y = 0; y < 8; ++y)
        for (int x = 24; x < 32; ++x) EXPECT_FALSE(h.painted(x, y) || v.painted(x, y)) << "at " << x << "," << y;
}

TEST_F(AssetGeneratorTest, SoundsLoadAndConvertToTheMixersFormat) {
    struct Case {
        std::string name;
        float minSeconds, maxSeconds;
    };
    std::vector<Case> cases;
    for (const char* n : EVENT_SOUNDS) cases.push_back({n, 0.05f, 1.0f});
    for (const char* n : MOTOR_LOOPS) cases.push_back({n, 0.25f, 2.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> s;
        ASSERT_TRUE(loadMonoFloat(*dir / "sounds" / c.name, s)) << SDL_GetError();
        float seconds = static_cast<float>(s.size()) / 48000.0f;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        // Audible, but never at full scale, so the mixer's limiter has headroom.
        float peak = peakOf(s);
        EXPECT_GT(peak, 0.2f);
        EXPECT_LT(peak, 0.95f);
    }
}

TEST_F(AssetGeneratorTest, EventSoundsStartAndEndInSilence) {
    for (const char* name : EVENT_SOUNDS) {
        SCOPED_TRACE(name);
        std::vector<float> s;
        ASSERT_TRUE(loadMonoFloat(*dir / "sounds" / name, s));
        ASSERT_GT(s.size(), 100u);
        EXPECT_LT(std::fabs(s.front()), 0.01f);
        EXPECT_LT(std::fabs(s.back()), 0.01f);
    }
}

TEST_F(AssetGeneratorTest, MotorLoopsJoinWithoutAJump) {
    for (const char* name : MOTOR_LOOPS) {
        SCOPED_TRACE(name);
        std::vector<float> s;
        ASSERT_TRUE(loadMonoFloat(*dir / "sounds" / name, s));
        ASSERT_GT(s.size(), 1000u);
        // The mixer steps from the last sample straight to the first; that step must look
        // like any other step inside the loop.
        std::vector<float> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        float typical = steps[steps.size() * 95 / 100];
        EXPECT_LE(std::fabs(s.front() - s.back()), typical);
        // A hum, not a blip: loud through the whole loop.
        for (size_t part = 0; part < 4; ++part) {
            std::vector<float> quarter(s.begin() + static_cast<long>(part * s.size() / 4),
                                       s.begin() + static_cast<long>((part + 1) * s.size() / 4));
            EXPECT_GT(peakOf(quarter), 0.3f) << "quarter " << part;
        }
    }
}

TEST_F(AssetGeneratorTest, SecondRunWritesTheSameBytes) {
    fs::path again = *dir;
    again += "-again";
    fs::remove_all(again);
    ASSERT_EQ(runGenerator({again.string()}), 0);
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(*dir))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), *dir));
    EXPECT_EQ(files.size(), 13u + 6u + 15u);
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.string());
        ASSERT_TRUE(fs::exists(again / f));
        EXPECT_TRUE(readBytes(*dir / f) == readBytes(again / f));
    }
    fs::remove_all(again);
}

TEST_F(AssetGeneratorTest, UnwritableTargetFails) {
    // A plain file where the output directory should be: the generator must say it failed.
    fs::path blocker = *dir;
    blocker += "-file";
    std::ofstream(blocker) << "x";
    EXPECT_NE(runGenerator({blocker.string()}), 0);
    EXPECT_NE(runGenerator({}), 0);
    fs::remove(blocker);
}

} // namespace
