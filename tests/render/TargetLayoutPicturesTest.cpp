// Transparent-or-opaque pictures blended from kept copies in the target's layout against SDL's own copies: bridge
// decks through drawBridge and every cargo and arm picture through copyPicture, at their own size and every zoom's,
// inside the target, over its edges and clipped, over a translucent background, into target textures of every
// usual format: the same pixels.

#include "RenderFixture.h"
#include "StripedBackground.h"

#include "main/AppState.h"
#include "render/ArmSprites.h"
#include "render/BridgeDrawing.h"
#include "render/CargoPictures.h"
#include "render/ScaledPictures.h"

#include <SDL_image.h>

#include <string>
#include <vector>

namespace {

// The 110 x 90 target is small on purpose. A picture placed at (90, 70) has only 20 x 20 pixels of
// room, so anything larger runs over the right and bottom edges.
class TargetLayoutPicturesTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {110, 90}; }

    // Called before each single drawing, because blending onto an earlier result would give other
    // colours than blending onto the stripes. It also removes the clip rectangle, so a test has to
    // set its clip after this call.
    void paintBackground() {
        paintStripedBackground(renderer, width, height);
    }

    // RGB888 and BGR888 carry no alpha, the others do. RGBA32 is SDL's alias for a byte order,
    // ABGR8888 on little-endian machines, so it differs there from RGBA8888 further down the list.
    static constexpr Uint32 FORMATS[] = {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888,
                                         SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888};
};

TEST_F(TargetLayoutPicturesTest, BridgeDecksMatchSdlsCopy) {
    destroyScaledPictures();
    const SDL_Rect clip{9, 12, 70, 50};
    for (const Uint32 format : FORMATS) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SDL_Texture* drawn = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
        ASSERT_NE(drawn, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_SetRenderTarget(renderer, drawn), 0) << SDL_GetError();
        for (const int size : AppState::ZOOM_PIXELS) {
            for (const Dir direction : {N, E, S, W}) {
                for (int part = 0; part <= 2; ++part) {
                    // The three places are wholly inside for small sizes, half over the left edge
                    // (a size of 32 starts at x = -16) and near the lower right corner.
                    for (const SDL_Point at : {SDL_Point{20, 25}, SDL_Point{-size / 2, 3}, SDL_Point{90, 70}}) {
                        for (const bool clipped : {false, true}) {
                            SCOPED_TRACE("size " + std::to_string(size) + " direction " +
                                         std::to_string(static_cast<int>(direction)) + " part " + std::to_string(part) +
                                         " at " + std::to_string(at.x) + ", " + std::to_string(at.y) +
                                         (clipped ? " clipped" : ""));
                            // Slot 0 holds the reference drawn with plain set, slot 1 the other
                            // way. Both passes share the background, place, clip and animation
                            // time, so the last argument of drawBridge is the only difference
                            // between them.
                            std::vector<Rgba> drawnPixels[2];
                            for (const bool plain : {true, false}) {
                                paintBackground();
                                SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
                                drawBridge(renderer, {at.x, at.y, size, size}, direction, part, 0.3f, plain);
                                SDL_RenderSetClipRect(renderer, nullptr);
                                drawnPixels[plain ? 0 : 1] = readPixels();
                            }
                            // The whole target is compared, not just the deck's rectangle, so a
                            // pixel written outside the clip or beside the deck fails too. The
                            // failure itself says only true or false; the trace above names the
                            // case.
                            ASSERT_TRUE(drawnPixels[1] == drawnPixels[0]);
                        }
                    }
                }
            }
        }
        // The decks are transparent or opaque: a target of another layout than the decks' blends kept copies.
        if (format != SDL_PIXELFORMAT_RGBA8888) {
            EXPECT_GT(matchedPictureCount(), 0);
        }
        // The fixture's own target is bound again first, so that the texture about to be destroyed
        // is no longer the one being drawn to.
        SDL_SetRenderTarget(renderer, target);
        SDL_DestroyTexture(drawn);
    }
}

TEST_F(TargetLayoutPicturesTest, CargoAndArmPicturesMatchSdlsCopy) {
    // SDL reads this hint when a texture is created, so it must be set before the loads below; "0"
    // means nearest-pixel sampling.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0"); // as the program loads its pictures
    destroyScaledPictures();
    std::vector<std::string> files;
    for (const char* file : CARGO_FILES) files.emplace_back(file);
    for (const char* file : ARM_SPRITE_FILES) files.emplace_back(file);
    std::vector<SDL_Texture*> pictures;
    for (const std::string& file : files) {
        SDL_Texture* picture = IMG_LoadTexture(renderer, (std::string(QV_ASSET_DIR "/") + file).c_str());
        ASSERT_NE(picture, nullptr) << file << ": " << IMG_GetError();
        // A texture made from a surface takes over the surface's blend mode; setting it here gives
        // all the pictures the same one.
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        pictures.push_back(picture);
    }
    const SDL_Rect clip{9, 12, 70, 50};
    for (const Uint32 format : FORMATS) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        SDL_Texture* drawn = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
        ASSERT_NE(drawn, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_SetRenderTarget(renderer, drawn), 0) << SDL_GetError();
        for (std::size_t p = 0; p < pictures.size(); ++p) {
            int w = 0, h = 0;
            SDL_QueryTexture(pictures[p], nullptr, nullptr, &w, &h);
            for (const int size : AppState::ZOOM_PIXELS) {
                // Pictures are drawn for 32 pixels per tile and scale with the zoom, rounding
                // down: a width of 10 at size 24 gives 240 / 32 = 7. Both ways of drawing get the
                // same rectangle, so the rounding cannot cause a difference.
                const SDL_Rect dest0{0, 0, w * size / 32, h * size / 32};
                for (const SDL_Point at : {SDL_Point{20, 25}, SDL_Point{-dest0.w / 2, 3}, SDL_Point{90, 70}}) {
                    for (const bool clipped : {false, true}) {
                        SCOPED_TRACE(files[p] + " size " + std::to_string(size) + " at " + std::to_string(at.x) + ", " +
                                     std::to_string(at.y) + (clipped ? " clipped" : ""));
                        const SDL_Rect dest{at.x, at.y, dest0.w, dest0.h};
                        std::vector<Rgba> drawnPixels[2];
                        for (const bool plain : {true, false}) {
                            paintBackground();
                            SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
                            // The reference is SDL's copy of the whole picture, neither turned nor
                            // flipped.
                            if (plain) {
                                SDL_RenderCopyEx(renderer, pictures[p], nullptr, &dest, 0.0, nullptr, SDL_FLIP_NONE);
                            } else {
                                copyPicture(renderer, pictures[p], dest, 0.0, nullptr);
                            }
                            SDL_RenderSetClipRect(renderer, nullptr);
                            drawnPixels[plain ? 0 : 1] = readPixels();
                        }
                        ASSERT_TRUE(drawnPixels[1] == drawnPixels[0]);
                    }
                }
            }
        }
        SDL_SetRenderTarget(renderer, target);
        SDL_DestroyTexture(drawn);
    }
    // Without this check the comparison could pass with no kept copy ever used, as SDL's copy
    // would merely be compared with itself.
    EXPECT_GT(matchedPictureCount(), 0);
    // The kept copies go first, while the pictures they were made from still exist.
    destroyScaledPictures();
    for (SDL_Texture* picture : pictures) SDL_DestroyTexture(picture);
}

} // namespace
