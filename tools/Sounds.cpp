// Synthesised event sounds and motor loops, written as 16-bit mono PCM WAV at 48 kHz.
// Every noise source is a seeded generator, so the files are identical on every run.

#include "AssetGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {
namespace {

constexpr float PI = 3.14159265358979f;
constexpr float TWO_PI = 2.0f * PI;
constexpr float FS = static_cast<float>(SAMPLE_RATE);

using Buffer = std::vector<float>;

Buffer silence(float seconds) {
    return Buffer(static_cast<size_t>(std::lround(seconds * FS)), 0.0f);
}

float decay(float t, float tau) {
    return t < 0.0f ? 0.0f : std::exp(-t / tau);
}

// Smooth 0 -> 1 ramp over `len` seconds starting at t0.
float rise(float t, float t0, float len) {
    if (t <= t0) return 0.0f;
    if (t >= t0 + len) return 1.0f;
    return 0.5f - 0.5f * std::cos(PI * (t - t0) / len);
}

// One-pole low-pass coefficient for a cut-off frequency.
float lowpassCoeff(float hz) {
    return 1.0f - std::exp(-TWO_PI * hz / FS);
}

// Resonant band-pass (constant peak gain), used for clicks and metallic ticks.
class BandPass {
public:
    BandPass(float hz, float q) { tune(hz, q); }
    void tune(float hz, float q) {
        float w = TWO_PI * hz / FS, alpha = std::sin(w) / (2.0f * q), a0 = 1.0f + alpha;
        b0 = alpha / a0;
        a1 = -2.0f * std::cos(w) / a0;
        a2 = (1.0f - alpha) / a0;
    }
    float run(float x) {
        float y = b0 * x - b0 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    float b0 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

struct Partial {
    float hz, tau;
};

// Adds a struck metal object: inharmonic partials each fading with its own time.
void addStrike(Buffer& b, float start, float amp, std::initializer_list<Partial> partials) {
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / FS - start;
        if (t < 0.0f) continue;
        float v = 0.0f, k = 1.0f;
        for (Partial p : partials) {
            v += k * std::sin(TWO_PI * p.hz * t) * decay(t, p.tau);
            k *= 0.6f;
        }
        b[i] += amp * v * rise(t, 0.0f, 0.0008f);
    }
}

// Adds a short band-limited noise burst (a click or tick).
void addClick(Buffer& b, float start, float amp, float hz, float tau, std::uint32_t seed) {
    Random rng(seed);
    BandPass bp(hz, 4.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / FS - start;
        if (t < 0.0f) continue;
        if (t > tau * 10.0f) break;
        b[i] += amp * 3.0f * bp.run(rng.bipolar() * decay(t, tau));
    }
}

// Adds a thump: a sine whose pitch drops from f0 to f1.
void addThump(Buffer& b, float start, float amp, float f0, float f1, float tau) {
    float phase = 0.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / FS - start;
        if (t < 0.0f) continue;
        float f = f1 + (f0 - f1) * decay(t, tau * 0.6f);
        phase += TWO_PI * f / FS;
        b[i] += amp * std::sin(phase) * decay(t, tau) * rise(t, 0.0f, 0.002f);
    }
}

// Adds filtered noise shaped by an envelope; the low-pass cut-off may follow the time too.
template <typename Env, typename Cutoff>
void addNoise(Buffer& b, float amp, std::uint32_t seed, Env env, Cutoff cutoff, bool highPass = false) {
    Random rng(seed);
    float lp = 0.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / FS;
        float x = rng.bipolar();
        lp += lowpassCoeff(cutoff(t)) * (x - lp);
        b[i] += amp * env(t) * (highPass ? x - lp : lp);
    }
}

// Fades both ends so no sound starts or stops with a jump, then scales to the given peak.
void finish(Buffer& b, float peak) {
    const size_t fadeIn = 24, fadeOut = std::min<size_t>(b.size() / 4, 480);
    for (size_t i = 0; i < fadeIn && i < b.size(); ++i) b[i] *= static_cast<float>(i) / fadeIn;
    for (size_t i = 0; i < fadeOut; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / fadeOut;
    float m = 0.0f;
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m > 0.0f)
        for (float& v : b) v *= peak / m;
}

// ---- event sounds ---------------------------------------------------------------------

Buffer grab() {
    Buffer b = silence(0.14f);
    addClick(b, 0.0f, 0.8f, 3200.0f, 0.0015f, 11);
    addStrike(b, 0.0f, 0.35f, {{2400.0f, 0.012f}, {3900.0f, 0.006f}});
    // servo blip while the fingers close, then the jaws meet
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / FS;
        float env = rise(t, 0.015f, 0.01f) * (1.0f - rise(t, 0.07f, 0.02f));
        b[i] += 0.18f * std::tanh(3.0f * std::sin(TWO_PI * (620.0f + 900.0f * t) * t)) * env;
    }
    addClick(b, 0.092f, 0.6f, 2600.0f, 0.0012f, 12);
    finish(b, 0.7f);
    return b;
}

Buffer release() {
    Buffer b = silence(0.2f);
    addThump(b, 0.0f, 0.9f, 170.0f, 68.0f, 0.05f);
    addNoise(
        b, 0.6f, 21, [](float t) { return decay(t, 0.012f); }, [](float) { return 900.0f; });
    addClick(b, 0.0f, 0.25f, 1100.0f, 0.002f, 22);
    finish(b, 0.75f);
    return b;
}

Buffer mixer() {
    Buffer b = silence(0.3f);
    // paddles ticking past, then a short whirr
    for (int k = 0; k < 6; ++k)
        addClick(b, 0.025f * k, 0.7f * std::pow(0.78f, static_cast<float>(k)), 1800.0f + 140.0f * k, 0.0025f, 31 + k);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / FS;
        float env = rise(t, 0.0f, 0.03f) * decay(t, 0.09f);
        b[i] += 0.22f * std::sin(TWO_PI * 330.0f * t) * (0.6f + 0.4f * std::sin(TWO_PI * 40.0f * t)) * env;
    }
    finish(b, 0.5f);
    return b;
}

Buffer distributor() {
    Buffer b = silence(0.16f);
    addStrike(b, 0.0f, 0.5f, {{2000.0f, 0.008f}, {3150.0f, 0.004f}}); // flap tick
    addClick(b, 0.0f, 0.4f, 2500.0f, 0.001f, 41);
    addStrike(b, 0.06f, 0.6f, {{900.0f, 0.015f}, {1480.0f, 0.008f}}); // flap tock
    addClick(b, 0.06f, 0.3f, 1200.0f, 0.002f, 42);
    finish(b, 0.5f);
    return b;
}

Buffer ovenInput() {
    Buffer b = silence(0.45f);
    // whoosh: noise whose brightness swells with the air drawn into the kiln
    auto env = [](float t) { return rise(t, 0.0f, 0.12f) * (1.0f - rise(t, 0.18f, 0.26f)); };
    addNoise(b, 1.0f, 51, env, [](float t) { return 300.0f + 2600.0f * std::sin(PI * std::min(t / 0.42f, 1.0f)); });
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / FS;
        b[i] += 0.12f * std::sin(TWO_PI * 62.0f * t) * env(t);
    }
    finish(b, 0.45f);
    return b;
}

Buffer smelterInput() {
    Buffer b = silence(0.5f);
    addStrike(b, 0.0f, 0.7f, {{420.0f, 0.12f}, {1130.0f, 0.06f}, {1710.0f, 0.04f}, {2390.0f, 0.025f}});
    addClick(b, 0.0f, 0.5f, 1500.0f, 0.002f, 61);
    // the furnace roars up as the charge drops in
    addNoise(
        b, 0.9f, 62, [](float t) { return rise(t, 0.03f, 0.12f) * decay(t - 0.15f, 0.12f); },
        [](float) { return 420.0f; });
    finish(b, 0.6f);
    return b;
}

Buffer ovenOutput() {
    Buffer b = silence(0.4f);
    // crackling embers as the charcoal leaves the kiln, over a soft puff
    Random rng(71);
    for (int k = 0; k < 18; ++k) {
        float at = 0.33f * rng.unit() * rng.unit() + 0.005f;
        addClick(b, at, 0.25f + 0.5f * rng.unit(), 2200.0f + 3000.0f * rng.unit(), 0.0008f, 700 + k);
    }
    addNoise(
        b, 0.5f, 72, [](float t) { return rise(t, 0.0f, 0.02f) * decay(t, 0.06f); }, [](float) { return 500.0f; });
    finish(b, 0.55f);
    return b;
}

Buffer smelterOutput() {
    Buffer b = silence(0.6f);
    // hot metal meets the air: a flickering sizzle over a low clang
    addNoise(
        b, 0.8f, 81,
        [](float t) { return rise(t, 0.0f, 0.01f) * decay(t, 0.18f) * (0.75f + 0.25f * std::sin(TWO_PI * 23.0f * t)); },
        [](float) { return 3500.0f; }, true);
    addStrike(b, 0.0f, 0.5f, {{220.0f, 0.15f}, {583.0f, 0.07f}, {1021.0f, 0.04f}});
    finish(b, 0.5f);
    return b;
}

Buffer molderClamp() {
    Buffer b = silence(0.3f);
    addThump(b, 0.0f, 1.0f, 110.0f, 62.0f, 0.06f);
    addStrike(b, 0.0f, 0.45f, {{600.0f, 0.03f}, {1450.0f, 0.02f}, {2210.0f, 0.012f}});
    addNoise(
        b, 0.4f, 91, [](float t) { return decay(t, 0.008f); }, [](float) { return 2000.0f; });
    finish(b, 0.7f);
    return b;
}

Buffer molderInject() {
    Buffer b = silence(0.5f);
    // hydraulic push: a rising pump tone with hiss
    auto env = [](float t) { return rise(t, 0.0f, 0.05f) * (1.0f - rise(t, 0.38f, 0.1f)); };
    float phase = 0.0f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / FS;
        float f = 180.0f + 140.0f * std::min(t / 0.45f, 1.0f) + 4.0f * std::sin(TWO_PI * 9.0f * t);
        phase += TWO_PI * f / FS;
        b[i] += 0.35f * (std::sin(phase) + 0.35f * std::sin(2.0f * phase) + 0.15f * std::sin(3.0f * phase)) * env(t);
    }
    addNoise(b, 0.5f, 101, env, [](float t) { return 800.0f + 3000.0f * t; });
    finish(b, 0.55f);
    return b;
}

Buffer molderOpen() {
    Buffer b = silence(0.35f);
    addStrike(b, 0.0f, 0.5f, {{1100.0f, 0.015f}, {1730.0f, 0.008f}}); // latch
    addClick(b, 0.0f, 0.4f, 1800.0f, 0.0015f, 111);
    // air vented from the opening mould
    addNoise(
        b, 0.8f, 112, [](float t) { return rise(t, 0.01f, 0.01f) * decay(t - 0.02f, 0.09f); },
        [](float) { return 2500.0f; }, true);
    finish(b, 0.55f);
    return b;
}

Buffer shopSale() {
    Buffer b = silence(0.6f);
    // a coin ding: two bell strikes a fifth apart, with a bell's inharmonic overtone
    addStrike(b, 0.0f, 0.6f, {{1568.0f, 0.16f}, {4327.0f, 0.05f}, {3136.0f, 0.08f}});
    addStrike(b, 0.085f, 0.7f, {{2349.0f, 0.2f}, {6483.0f, 0.05f}, {4698.0f, 0.09f}});
    addClick(b, 0.0f, 0.3f, 5000.0f, 0.0008f, 121);
    finish(b, 0.7f);
    return b;
}

Buffer ejectorHit() {
    Buffer b = silence(0.25f);
    addThump(b, 0.0f, 1.0f, 230.0f, 60.0f, 0.04f);
    addNoise(
        b, 0.7f, 131, [](float t) { return decay(t, 0.006f); }, [](float) { return 1800.0f; });
    // the pusher's spring rings on
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / FS;
        float f = 380.0f * (1.0f + 0.04f * std::sin(TWO_PI * 22.0f * t));
        b[i] += 0.2f * std::sin(TWO_PI * f * t) * rise(t, 0.01f, 0.01f) * decay(t, 0.07f);
    }
    finish(b, 0.75f);
    return b;
}

// ---- motor loops ----------------------------------------------------------------------
// Every periodic part has a whole number of cycles in the loop, and the noise is filtered
// circularly, so the last sample runs straight on into the first.

Buffer circularNoise(size_t n, std::uint32_t seed, float cutoffHz) {
    Random rng(seed);
    Buffer white(n);
    for (float& v : white) v = rng.bipolar();
    Buffer out(n);
    const float a = lowpassCoeff(cutoffHz);
    float lp = 0.0f;
    // the first pass only settles the filter around the loop; the second pass is kept
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            lp += a * (white[i] - lp);
            if (pass == 1) out[i] = lp;
        }
    return out;
}

void normalise(Buffer& b, float peak) {
    float m = 0.0f;
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m > 0.0f)
        for (float& v : b) v *= peak / m;
}

Buffer armMotor() {
    const size_t n = SAMPLE_RATE / 2; // 0.5 s: frequencies are whole multiples of 2 Hz
    Buffer b(n);
    Buffer hiss = circularNoise(n, 141, 1800.0f);
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / FS;
        float whine = 0.5f * std::sin(TWO_PI * 180.0f * t) + 0.25f * std::sin(TWO_PI * 360.0f * t) +
                      0.12f * std::sin(TWO_PI * 540.0f * t) + 0.1f * std::sin(TWO_PI * 1260.0f * t);
        float gearRipple = 1.0f + 0.22f * std::sin(TWO_PI * 12.0f * t);
        b[i] = whine * gearRipple + 0.6f * hiss[i];
    }
    normalise(b, 0.85f);
    return b;
}

Buffer pressMotor() {
    const size_t n = SAMPLE_RATE; // 1 s: whole-hertz frequencies
    Buffer b(n);
    Buffer rumble = circularNoise(n, 151, 350.0f);
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / FS;
        float hum = 0.5f * std::sin(TWO_PI * 60.0f * t) + 0.3f * std::sin(TWO_PI * 120.0f * t) +
                    0.18f * std::sin(TWO_PI * 180.0f * t) + 0.06f * std::sin(TWO_PI * 300.0f * t);
        float c = 0.5f + 0.5f * std::cos(TWO_PI * 3.0f * t); // pump strokes
        float pulse = 0.7f + 0.3f * c * c;
        b[i] = hum * pulse + 1.2f * rumble[i] * pulse;
    }
    normalise(b, 0.85f);
    return b;
}

void putLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

bool writeWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    putLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(out, 16, 4);              // fmt chunk size
    putLe(out, 1, 2);               // PCM
    putLe(out, 1, 2);               // mono
    putLe(out, SAMPLE_RATE, 4);     // frame rate
    putLe(out, SAMPLE_RATE * 2, 4); // byte rate
    putLe(out, 2, 2);               // block align
    putLe(out, 16, 2);              // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLe(out, dataBytes, 4);
    for (float v : samples) {
        long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        putLe(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(s)) & 0xffffu, 2);
    }
    FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "quorvanta_assetgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "quorvanta_assetgen: cannot write %s\n", path.string().c_str());
    return ok;
}

bool writeSounds(const std::filesystem::path& dir) {
    Buffer (*const makers[15])() = {
        grab,        release,      mixer,      distributor, ovenInput,  smelterInput, ovenOutput, smelterOutput,
        molderClamp, molderInject, molderOpen, shopSale,    ejectorHit, armMotor,     pressMotor,
    };
    for (int i = 0; i < 15; ++i)
        if (!writeWav(dir / SOUND_FILES[i], makers[i]())) return false;
    return true;
}

} // namespace assetgen
