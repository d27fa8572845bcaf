// Entry of the asset generator and the shared pixel canvas.
// Usage: quorvanta_assetgen OUTPUT_DIR  (writes OUTPUT_DIR/*.png and OUTPUT_DIR/sounds/*.wav)

#define SDL_MAIN_HANDLED
#include "AssetGenerator.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace assetgen {

// writePictures saves arm[i] under entry i, so reordering this list alone puts a picture under the
// wrong name.
const char* const ARM_FILES[6] = {
    "arm_shaft.png",       "long_arm_shaft.png",      "arm_hand_open.png",
    "arm_hand_closed.png", "arm_base_horizontal.png", "arm_base_vertical.png",
};

const char* const SOUND_FILES[15] = {
    "grab.wav",          "release.wav",     "mixer.wav",          "distributor.wav",  "oven_input.wav",
    "smelter_input.wav", "oven_output.wav", "smelter_output.wav", "molder_clamp.wav", "molder_inject.wav",
    "molder_open.wav",   "shop_sale.wav",   "ejector_hit.wav",    "arm_motor.wav",    "press_motor.wav",
};

Rgba shade(Rgba c, float f) {
    auto channel = [f](std::uint8_t v) {
        // Above 1, f - 1 is the share of the remaining distance to 255: v = 120 with f = 1.2 gives
        // 120 + 135 * 0.2 = 147. At f = 2 every channel reaches 255, and the clamp catches
        // anything beyond.
        float out = f <= 1.0f ? v * f : v + (255.0f - v) * (f - 1.0f);
        return static_cast<std::uint8_t>(std::clamp(std::lround(out), 0L, 255L));
    };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

Rgba withAlpha(Rgba c, std::uint8_t a) {
    c.a = a;
    return c;
}

Canvas::Canvas(int width, int height)
    : w(width), h(height), pixels(static_cast<size_t>(width * height), Rgba{0, 0, 0, 0}) {}

Rgba Canvas::get(int x, int y) const {
    // Outside reads as transparent, so outline can probe the neighbours of border pixels without
    // checks of its own.
    if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0, 0};
    return pixels[static_cast<size_t>(y * w + x)];
}

void Canvas::set(int x, int y, Rgba c) {
    // Shapes may hang over the edge; the part outside is dropped. Inside, the colour replaces the
    // old one without blending, which is what lets cutEllipse punch holes by painting alpha 0.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    pixels[static_cast<size_t>(y * w + x)] = c;
}

void Canvas::rect(int x, int y, int rw, int rh, Rgba c) {
    for (int yy = y; yy < y + rh; ++yy)
        for (int xx = x; xx < x + rw; ++xx) set(xx, yy, c);
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, Rgba c) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) set(x, y, c);
        }
}

void Canvas::cutEllipse(float cx, float cy, float rx, float ry) {
    ellipse(cx, cy, rx, ry, Rgba{0, 0, 0, 0});
}

void Canvas::polygon(std::initializer_list<Point> points, Rgba c) {
    std::vector<Point> p(points);
    const size_t n = p.size();
    if (n < 3) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Even-odd rule at the pixel centre.
            float px = x + 0.5f, py = y + 0.5f;
            bool inside = false;
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                // An edge counts only if its ends lie on different sides of the row's centre line.
                // Horizontal edges therefore never pass, which keeps the division below from
                // having a zero divisor.
                if ((p[i].y > py) != (p[j].y > py)) {
                    // For the edge (16, 5) to (22.2, 16) at py = 10.5 this gives 16 + 5.5 * 6.2 /
                    // 11 = 19.1, so pixel 18 (centre 18.5) lies left of the crossing and pixel 19
                    // does not.
                    float xCross = p[j].x + (py - p[j].y) * (p[i].x - p[j].x) / (p[i].y - p[j].y);
                    if (px < xCross) inside = !inside;
                }
            }
            if (inside) set(x, y, c);
        }
}

void Canvas::line(int x0, int y0, int x1, int y1, Rgba c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (true) {
        set(x0, y0, c);
        // Tested after painting, so both end points are included and a line of zero length still
        // paints one pixel.
        if (x0 == x1 && y0 == y1) break;
        // Both tests below use this one value, so a step can move in x and y together. From (16,
        // 12) to (22, 6) err stays 0 after each step and the line is a pure diagonal.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::outline(Rgba c) {
    // New pixels go into a copy while get reads the old picture; painting in place would make
    // fresh outline pixels count as painted and spread the colour further.
    std::vector<Rgba> out = pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (get(x, y).a != 0) continue;
            if (get(x - 1, y).a || get(x + 1, y).a || get(x, y - 1).a || get(x, y + 1).a)
                out[static_cast<size_t>(y * w + x)] = c;
        }
    pixels = std::move(out);
}

void Canvas::shadeWhere(int x, int y, int rw, int rh, float f) {
    for (int yy = y; yy < y + rh; ++yy)
        for (int xx = x; xx < x + rw; ++xx) {
            Rgba c = get(xx, yy);
            if (c.a) set(xx, yy, shade(c, f));
        }
}

bool Canvas::savePng(const std::filesystem::path& path) const {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        std::fprintf(stderr, "quorvanta_assetgen: surface %dx%d: %s\n", w, h, SDL_GetError());
        return false;
    }
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface row may be padded beyond 4 * w.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < w; ++x) {
            Rgba c = get(x, y);
            // Fully transparent pixels are stored as zero so the file does not depend on paint order.
            if (c.a == 0) c = Rgba{0, 0, 0, 0};
            row[4 * x + 0] = c.r;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.b;
            row[4 * x + 3] = c.a;
        }
    }
    bool ok = IMG_SavePNG(surface, path.string().c_str()) == 0;
    if (!ok) std::fprintf(stderr, "quorvanta_assetgen: cannot write %s: %s\n", path.string().c_str(), SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

std::uint32_t Random::next() {
    // Zero would map to itself forever, which is why the constructor replaces a zero seed.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

float Random::unit() {
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and
    // rounding never yields 1.
    return static_cast<float>(next() >> 8) / 16777216.0f;
}

float Random::bipolar() {
    return unit() * 2.0f - 1.0f;
}

} // namespace assetgen

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvanta_assetgen OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // Creates the output directory as well, as the parent of sounds; directories that already
    // exist are not an error.
    std::filesystem::create_directories(dir / "sounds", ec);
    if (ec) {
        std::fprintf(stderr, "quorvanta_assetgen: cannot create %s: %s\n", (dir / "sounds").string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    // PNG support may come from libpng or SDL_image's built-in writer; both are deterministic.
    IMG_Init(IMG_INIT_PNG);
    // Sounds are skipped once a picture fails, and files written before the failure stay on disk.
    bool ok = assetgen::writePictures(dir) && assetgen::writeSounds(dir / "sounds");
    IMG_Quit();
    return ok ? 0 : 1;
}
