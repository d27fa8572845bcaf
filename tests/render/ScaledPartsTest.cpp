// Pictures with translucent pixels (the bottles and a picture of graded alpha) copied at every zoom's size through
// the part of SDL's scaled blend that holds their visible pixels, against SDL_RenderCopyEx of the whole picture:
// at many places inside the target and over its edges, clipped or not, modulated or not, into target textures
// of the usual formats, over a translucent background: the same pixels.

#include "RenderFixture.h"
#include "StripedBackground.h"

#include "main/AppState.h"
#include "render/ScaledPictures.h"

#include <SDL_image.h>

#include <string>
#include <vector>

namespace {

class ScaledPartsTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {120, 100}; }

    void paintBackground() {
        paintStripedBackground(renderer, width, height);
    }

    std::vector<Rgba> draw(bool cached, SDL_Texture* picture, SDL_Rect dest, const SDL_Rect* clip) {
        paintBackground();
        SDL_RenderSetClipRect(renderer, clip);
        if (cached) {
            copyPicture(renderer, picture, dest, 0.0, nullptr);
        } else {
            SDL_RenderCopyEx(renderer, picture, nullptr, &dest, 0.0, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        return readPixels();
    }

    // 32 x 32, clear but for a translucent ring of changing colour and alpha off the centre.
    SDL_Texture* ringPicture() {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface == nullptr) return nullptr;
        for (int y = 0; y < 32; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < 32; ++x) {
                const int d = (x - 13) * (x - 13) + (y - 17) * (y - 17);
                const bool ring = d >= 20 && d <= 90;
                row[x] = SDL_MapRGBA(surface->format, static_cast<Uint8>(x * 8), static_cast<Uint8>(y * 8),
                                     static_cast<Uint8>(d), ring ? static_cast<Uint8>(30 + d * 2) : 0);
            }
        }
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
        SDL_FreeSurface(surface);
        if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    }
};

TEST_F(ScaledPartsTest, TranslucentPicturesAtEveryZoomMatchTheWholeScaledBlend) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0"); // as the program loads its pictures
    destroyScaledPictures();
    std::vector<std::string> names{"empty_bottle.png", "full_bottle.png", "ring"};
    std::vector<SDL_Texture*> pictures;
    for (std::size_t i = 0; i < 2; ++i) {
        SDL_Texture* picture = IMG_LoadTexture(renderer, (std::string(QV_ASSET_DIR "/") + names[i]).c_str());
        ASSERT_NE(picture, nullptr) << names[i] << ": " << IMG_GetError();
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        pictures.push_back(picture);
    }
    pictures.push_back(ringPicture());
    ASSERT_NE(pictures.back(), nullptr) << SDL_GetError();

    struct Modulation {
        Uint8 r, g, b, a;
    };
    const SDL_Rect clip{11, 9, 70, 61};
    for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SDL_Texture* drawn = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
        ASSERT_NE(drawn, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_SetRenderTarget(renderer, drawn), 0) << SDL_GetError();
        for (std::size_t p = 0; p < pictures.size(); ++p) {
            for (const int size : AppState::ZOOM_PIXELS) {
                for (const int size2 : {size, size + 3}) {
                    // Inside, inside the clip, reaching over the clip's and the target's edges.
                    for (const SDL_Point at : {SDL_Point{20, 18}, SDL_Point{23, 21}, SDL_Point{5, 40},
                                               SDL_Point{-size / 3, 7}, SDL_Point{width - size / 2, 30}}) {
                        for (const Modulation mod : {Modulation{255, 255, 255, 255}, Modulation{255, 255, 255, 140},
                                                     Modulation{210, 120, 60, 200}}) {
                            for (const bool clipped : {false, true}) {
                                SCOPED_TRACE(names[p] + " size " + std::to_string(size) + " x " +
                                             std::to_string(size2) + " at " + std::to_string(at.x) + ", " +
                                             std::to_string(at.y) + " alpha " + std::to_string(mod.a) +
                                             (clipped ? " clipped" : ""));
                                SDL_SetTextureColorMod(pictures[p], mod.r, mod.g, mod.b);
                                SDL_SetTextureAlphaMod(pictures[p], mod.a);
                                const SDL_Rect dest{at.x, at.y, size, size2};
                                const SDL_Rect* c = clipped ? &clip : nullptr;
                                const std::vector<Rgba> expected = draw(false, pictures[p], dest, c);
                                ASSERT_TRUE(draw(true, pictures[p], dest, c) == expected);
                            }
                        }
                    }
                }
            }
            SDL_SetTextureColorMod(pictures[p], 255, 255, 255);
            SDL_SetTextureAlphaMod(pictures[p], 255);
        }
        SDL_SetRenderTarget(renderer, target);
        SDL_DestroyTexture(drawn);
    }
    // Each picture at least at every zoom's size but its own went through a part.
    EXPECT_GE(scaledPartCount(), 3 * 6);
    destroyScaledPictures();
    for (SDL_Texture* picture : pictures) SDL_DestroyTexture(picture);
}

} // namespace
