#pragma once
// Drawing tests of the painters: a target cleared to a sentinel colour, and tables of probes that read
// back exact colours at exact pixels.

#include "RenderFixture.h"
#include "render/Coordinates.h"

#include <SDL_image.h>

#include <filesystem>
#include <initializer_list>
#include <string>

struct Probe {
    const char* what;
    int x, y;
    Rgba want;
};

class PainterFixture : public RenderFixture {
protected:
    static constexpr Rgba SENTINEL{1, 2, 3, 255};
    SDL_Point targetSize() const override { return {192, 192}; }
    Rgba background() const override { return SENTINEL; }

    void expectPixels(std::initializer_list<Probe> probes, const std::string& context = "") {
        const std::vector<Rgba> all = readPixels();
        for (const Probe& p : probes) {
            ASSERT_TRUE(p.x >= 0 && p.x < width && p.y >= 0 && p.y < height) << p.what;
            EXPECT_EQ(all[static_cast<std::size_t>(p.y * width + p.x)], p.want)
                << context << (context.empty() ? "" : ": ") << p.what << " at (" << p.x << ", " << p.y << ")";
        }
    }

    // Counts pixels outside `cell` that are no longer the sentinel.
    int pixelsOutside(SDL_Rect cell) const {
        const std::vector<Rgba> all = readPixels();
        int count = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= cell.x && x < cell.x + cell.w && y >= cell.y && y < cell.y + cell.h;
                if (!inside && !(all[static_cast<std::size_t>(y * width + x)] == SENTINEL)) ++count;
            }
        }
        return count;
    }

    // Writes the whole target as a PNG under the artefact directory, for looking at.
    void savePng(const std::string& name) const {
        std::vector<Rgba> all = readPixels();
        std::filesystem::create_directories(QV_ARTEFACT_DIR);
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(all.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        const std::string path = std::string(QV_ARTEFACT_DIR) + "/" + name;
        EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
    }
};
