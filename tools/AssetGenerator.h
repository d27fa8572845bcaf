#pragma once
// Build-time generator of the game's own pictures and sounds. Everything is painted and
// synthesised here from code, so the output is the same bytes on every run.

#include "render/CargoPictures.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Colour scaled towards black (f < 1) or white (f > 1), alpha kept.
Rgba shade(Rgba c, float f);
Rgba withAlpha(Rgba c, std::uint8_t a);

struct Point {
    float x, y;
};

// A small RGBA picture painted pixel by pixel. Shapes use continuous coordinates: a pixel
// (x, y) is covered when its centre (x + 0.5, y + 0.5) lies inside the shape.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    Rgba get(int x, int y) const;
    void set(int x, int y, Rgba c);
    void rect(int x, int y, int rw, int rh, Rgba c);
    void ellipse(float cx, float cy, float rx, float ry, Rgba c);
    void polygon(std::initializer_list<Point> points, Rgba c);
    void line(int x0, int y0, int x1, int y1, Rgba c);
    // Clears every pixel of the ellipse back to transparent (holes).
    void cutEllipse(float cx, float cy, float rx, float ry);
    // Every transparent pixel next to a painted one (4-neighbourhood) gets colour c.
    void outline(Rgba c);
    // Repaints the painted pixels inside the rectangle with f applied (shading pass).
    void shadeWhere(int x, int y, int rw, int rh, float f);

    bool savePng(const std::filesystem::path& path) const;

private:
    int w, h;
    std::vector<Rgba> pixels;
};

// Deterministic pseudo-random numbers (xorshift32), so noise is identical on every run.
class Random {
public:
    explicit Random(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t next();
    // Uniform in [-1, 1).
    float bipolar();
    // Uniform in [0, 1).
    float unit();

private:
    std::uint32_t state;
};

// Picture names, in the order the game loads them (the cargo names: CARGO_FILES of the game).
extern const char* const ARM_FILES[6];
// Sound names: the 13 event sounds, then the two motor loops.
extern const char* const SOUND_FILES[15];

constexpr int SAMPLE_RATE = 48000;

// Paints all cargo and arm pictures into dir; false (with a message on stderr) on failure.
bool writePictures(const std::filesystem::path& dir);
// Synthesises all sounds into dir; false (with a message on stderr) on failure.
bool writeSounds(const std::filesystem::path& dir);

// 16-bit PCM mono WAV at SAMPLE_RATE; samples are clamped to [-1, 1].
bool writeWav(const std::filesystem::path& path, const std::vector<float>& samples);

} // namespace assetgen
