// copyPicture against SDL_RenderCopyEx itself: every cargo and arm picture and a picture of graded translucency,
// at its own size and scaled up and down, straight and turned, with and without a pivot, alpha and colour
// modulation, clipped or not and reaching over the target's edges, over a translucent background: the same pixels.

#include "RenderFixture.h"
#include "StripedBackground.h"

#include "render/ArmSprites.h"
#include "render/CargoPictures.h"
#include "render/ScaledPictures.h"

#include <SDL_image.h>

#include <string>
#include <vector>

namespace {

class ScaledPicturesTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {96, 80}; }

    // Stripes of many colours and alphas, so that a blend that differs anywhere shows.
    void paintBackground() {
        paintStripedBackground(renderer, width, height);
    }

    std::vector<Rgba> draw(bool cached, SDL_Texture* picture, SDL_Rect dest, double angle, const SDL_Point* centre,
                           const SDL_Rect* clip) {
        paintBackground();
        SDL_RenderSetClipRect(renderer, clip);
        if (cached) {
            copyPicture(renderer, picture, dest, angle, centre);
        } else {
            SDL_RenderCopyEx(renderer, picture, nullptr, &dest, angle, centre, SDL_FLIP_NONE);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        return readPixels();
    }

    // A 30 x 20 picture whose alpha runs from 0 to 255 across and whose colours change in both directions.
    SDL_Texture* gradedPicture() {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface == nullptr) return nullptr;
        for (int y = 0; y < 20; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < 30; ++x) {
                row[x] = SDL_MapRGBA(surface->format, static_cast<Uint8>(x * 8), static_cast<Uint8>(y * 12),
                                     static_cast<Uint8>(200 - x * 3), static_cast<Uint8>(x * 255 / 29));
            }
        }
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
        SDL_FreeSurface(surface);
        if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    }
};

TEST_F(ScaledPicturesTest, CopiesAsSdlRenderCopyExDoes) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0"); // as the program loads its pictures
    std::vector<std::string> files;
    for (const char* file : CARGO_FILES) files.emplace_back(file);
    for (const char* file : ARM_SPRITE_FILES) files.emplace_back(file);
    std::vector<SDL_Texture*> pictures;
    for (const std::string& file : files) {
        SDL_Texture* picture = IMG_LoadTexture(renderer, (std::string(QV_ASSET_DIR "/") + file).c_str());
        ASSERT_NE(picture, nullptr) << file << ": " << IMG_GetError();
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        pictures.push_back(picture);
    }
    SDL_Texture* graded = gradedPicture();
    ASSERT_NE(graded, nullptr) << SDL_GetError();
    pictures.push_back(graded);
    files.emplace_back("graded");
    SDL_Texture* smooth = gradedPicture();
    ASSERT_NE(smooth, nullptr) << SDL_GetError();
    SDL_SetTextureScaleMode(smooth, SDL_ScaleModeLinear);
    pictures.push_back(smooth);
    files.emplace_back("graded, linear");

    struct Modulation {
        Uint8 r, g, b, a;
    };
    const SDL_Point pivot{3, 5};
    // The tests' and benchmark's target, and the usual window surfaces.
    for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SDL_Texture* drawn = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
        ASSERT_NE(drawn, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_SetRenderTarget(renderer, drawn), 0) << SDL_GetError();
        const SDL_Rect clip{9, 14, 41, 23};
        for (std::size_t p = 0; p < pictures.size(); ++p) {
            SDL_Texture* picture = pictures[p];
            int w = 0, h = 0;
            SDL_QueryTexture(picture, nullptr, nullptr, &w, &h);
            // Own size, the three zooms' scales and odd ones.
            for (const double scale : {1.0, 0.75, 2.0, 0.5, 1.25, 33.0 / 32.0, 1.5}) {
                const int dw = static_cast<int>(w * scale + 0.5);
                const int dh = static_cast<int>(h * scale + 0.5);
                for (const SDL_Point at :
                     {SDL_Point{20, 18}, SDL_Point{-dw / 3, -dh / 2}, SDL_Point{96 - dw / 2, 60}}) {
                    for (const double angle : {0.0, 90.0, 33.5, 211.25}) {
                        for (const Modulation mod : {Modulation{255, 255, 255, 255}, Modulation{255, 255, 255, 140},
                                                     Modulation{210, 120, 60, 200}}) {
                            for (const bool clipped : {false, true}) {
                                for (const SDL_Point* centre : {static_cast<const SDL_Point*>(nullptr), &pivot}) {
                                    SCOPED_TRACE(files[p] + " scale " + std::to_string(scale) + " at " +
                                                 std::to_string(at.x) + ", " + std::to_string(at.y) + " angle " +
                                                 std::to_string(angle) + " alpha " + std::to_string(mod.a) +
                                                 (clipped ? " clipped" : "") + (centre != nullptr ? " pivot" : ""));
                                    SDL_SetTextureColorMod(picture, mod.r, mod.g, mod.b);
                                    SDL_SetTextureAlphaMod(picture, mod.a);
                                    const SDL_Rect dest{at.x, at.y, dw, dh};
                                    const SDL_Rect* c = clipped ? &clip : nullptr;
                                    const std::vector<Rgba> expected = draw(false, picture, dest, angle, centre, c);
                                    ASSERT_EQ(draw(true, picture, dest, angle, centre, c), expected);
                                }
                            }
                        }
                    }
                }
            }
            SDL_SetTextureColorMod(picture, 255, 255, 255);
            SDL_SetTextureAlphaMod(picture, 255);
        }
        SDL_SetRenderTarget(renderer, target);
        SDL_DestroyTexture(drawn);
    }
    // The opaque pictures at the other sizes took the scaled copies.
    EXPECT_GT(scaledPictureCount(), 0);
    destroyScaledPictures();
    EXPECT_EQ(scaledPictureCount(), 0);
    for (SDL_Texture* picture : pictures) SDL_DestroyTexture(picture);
}

// A picture made after another was freed, at the same address perhaps, gets its own scaled copies.
TEST_F(ScaledPicturesTest, APictureMadeLaterIsScaledAfresh) {
    for (const Uint8 shade : {40, 220}) {
        SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
        ASSERT_NE(picture, nullptr);
        SDL_SetRenderTarget(renderer, picture);
        SDL_SetRenderDrawColor(renderer, shade, shade, shade, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderTarget(renderer, target);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        clear({0, 0, 0, 255});
        copyPicture(renderer, picture, {4, 4, 16, 16}, 0.0, nullptr);
        EXPECT_EQ(pixel(10, 10), (Rgba{shade, shade, shade, 255}));
        SDL_DestroyTexture(picture);
    }
    destroyScaledPictures();
}

} // namespace
