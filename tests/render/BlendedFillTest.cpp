// Translucent fills blended by our own code against SDL's blended fill, byte for byte in the target's own layout:
// every alpha over random pixels (unused bytes included) in target textures of the usual 32-bit formats and in a
// window's surface, rectangles inside, over the edges and clipped, with a viewport, and the renderer's state left as
// SDL's call leaves it; other blend modes and alphas stay SDL's own call. The minimap painted straight into the
// pixels against its SDL calls the same way.

#include "RawPixels.h"
#include "RenderFixture.h"

#include "../../bench/ReferenceMaps.h"

#include "render/BlendedFill.h"
#include "render/Minimap.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int W = 61; // odd, so that rows end between the four-pixel steps
constexpr int H = 23;

const Uint32 FORMATS[] = {SDL_PIXELFORMAT_RGBA32,   SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888,
                          SDL_PIXELFORMAT_BGR888,   SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888,
                          SDL_PIXELFORMAT_RGBX8888, SDL_PIXELFORMAT_BGRX8888};

struct FillCase {
    SDL_Rect rect;
    bool clipped;
    bool viewport;
};

// The rectangles and renderer states every format is filled with.
const FillCase CASES[] = {
    {{0, 0, W, H}, false, false},     {{3, 4, 20, 11}, false, false}, {{-5, -2, 12, 9}, false, false},
    {{50, 15, 30, 30}, false, false}, {{10, 10, 0, 5}, false, false}, {{2, 1, 57, 3}, true, false},
    {{-4, -3, 70, 40}, true, true},   {{6, 2, 31, 17}, false, true},  {{40, 12, 30, 30}, false, true},
    {{20, 5, -3, 4}, false, false},   {{-9, 8, 12, -1}, true, true},
};

const SDL_Rect CLIP{5, 3, 40, 14};
const SDL_Rect VIEWPORT{7, 2, 45, 19};

// Puts the case's clip and viewport on, fills both ways as asked, and reads the target back in its own layout.
std::vector<Uint32> fillOnce(SDL_Renderer* r, SDL_Texture* texture, Uint32 format, const std::vector<Uint32>& before,
                             const FillCase& c, SDL_Color colour, SDL_BlendMode blend, bool own) {
    putRaw(r, texture, W, H, before);
    SDL_RenderSetViewport(r, c.viewport ? &VIEWPORT : nullptr);
    SDL_RenderSetClipRect(r, c.clipped ? &CLIP : nullptr);
    SDL_SetRenderDrawBlendMode(r, blend);
    SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, colour.a);
    if (own) {
        fillRectBlendAware(r, c.rect);
    } else {
        SDL_RenderFillRect(r, &c.rect);
    }
    SDL_BlendMode after = SDL_BLENDMODE_INVALID;
    SDL_GetRenderDrawBlendMode(r, &after);
    EXPECT_EQ(after, blend);
    Uint8 red = 0, green = 0, blue = 0, alpha = 0;
    SDL_GetRenderDrawColor(r, &red, &green, &blue, &alpha);
    EXPECT_TRUE(red == colour.r && green == colour.g && blue == colour.b && alpha == colour.a);
    SDL_RenderFlush(r);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    return takeRaw(r, texture, format, W, H);
}

// Every alpha with a colour that changes with it over the whole target, then every case with a few alphas; both
// blend modes SDL's fill is asked for here and one more that must stay SDL's.
void expectFillsAsSdl(SDL_Renderer* r, SDL_Texture* texture, Uint32 format) {
    const std::vector<Uint32> before = randomPixels(format, static_cast<std::size_t>(W) * H);
    for (int alpha = 0; alpha <= 255; ++alpha) {
        const auto a = static_cast<Uint8>(alpha);
        const SDL_Color colour{static_cast<Uint8>(alpha * 37), static_cast<Uint8>(alpha * 91 + 3),
                               static_cast<Uint8>(255 - alpha), a};
        SCOPED_TRACE("alpha " + std::to_string(alpha));
        const std::vector<Uint32> expected =
            fillOnce(r, texture, format, before, CASES[0], colour, SDL_BLENDMODE_BLEND, false);
        ASSERT_TRUE(fillOnce(r, texture, format, before, CASES[0], colour, SDL_BLENDMODE_BLEND, true) == expected);
    }
    for (const FillCase& c : CASES) {
        for (const SDL_Color colour : {SDL_Color{0, 0, 0, 1}, SDL_Color{255, 255, 255, 254}, SDL_Color{18, 22, 27, 210},
                                       SDL_Color{201, 7, 133, 128}}) {
            for (const SDL_BlendMode blend : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD}) {
                SCOPED_TRACE("rect " + std::to_string(c.rect.x) + ", " + std::to_string(c.rect.y) + " " +
                             std::to_string(c.rect.w) + " x " + std::to_string(c.rect.h) +
                             (c.clipped ? " clipped" : "") + (c.viewport ? " viewport" : "") + " alpha " +
                             std::to_string(colour.a) + " blend " + std::to_string(static_cast<int>(blend)));
                const std::vector<Uint32> expected = fillOnce(r, texture, format, before, c, colour, blend, false);
                ASSERT_TRUE(fillOnce(r, texture, format, before, c, colour, blend, true) == expected);
            }
        }
    }
}

// The minimap of the dense factory (every dot colour, warnings among them) with its ground and dots written straight
// into the pixels against the minimap drawn by SDL's calls alone: inside the target, over its left and bottom edges,
// and under a viewport that cuts it.
void expectMinimapAsSdl(SDL_Renderer* r, SDL_Texture* texture, Uint32 format, const Game& game) {
    constexpr int MW = 200, MH = 150;
    const std::vector<Uint32> before = randomPixels(format + 1, static_cast<std::size_t>(MW) * MH);
    const SDL_Rect viewport{9, 30, 150, 100};
    for (const SDL_Rect minimap : {SDL_Rect{20, 11, MINIMAP_W, MINIMAP_H}, SDL_Rect{-40, 60, MINIMAP_W, MINIMAP_H}}) {
        for (const bool cut : {false, true}) {
            SCOPED_TRACE("minimap at " + std::to_string(minimap.x) + ", " + std::to_string(minimap.y) +
                         (cut ? " under a viewport" : ""));
            std::vector<Uint32> drawn[2];
            for (const bool own : {false, true}) {
                putRaw(r, texture, MW, MH, before);
                setOwnBlendedFills(own);
                SDL_RenderSetViewport(r, cut ? &viewport : nullptr);
                drawMinimap(r, game, minimap, 900, 700, 32, 1280, 720);
                SDL_RenderSetViewport(r, nullptr);
                setOwnBlendedFills(true);
                drawn[own ? 1 : 0] = takeRaw(r, texture, format, MW, MH);
            }
            ASSERT_TRUE(drawn[0] == drawn[1]);
        }
    }
}

class BlendedFillTest : public RenderFixture {};

TEST_F(BlendedFillTest, TargetTexturesOfTheUsualFormatsGetSdlsBytes) {
    inTargetsOf(FORMATS, W, H, [this](SDL_Texture* drawn, Uint32 format) {
        expectFillsAsSdl(renderer, drawn, format);
        // The pixels are reached in every one of them (SDL draws a format it does not keep into a texture of one it
        // keeps, and hands that over as the target).
        int painted = 0;
        const auto count = [&painted](const TargetPixels&) { ++painted; };
        EXPECT_TRUE(paintTargetPixels(renderer, SDL_Rect{1, 1, 2, 2}, count));
        EXPECT_EQ(painted, 1);
    });
}

TEST_F(BlendedFillTest, TheMinimapPaintedStraightIsSdlsMinimap) {
    const Game game = ReferenceMaps::denseFactory();
    inTargetsOf(FORMATS, 200, 150,
                [&](SDL_Texture* drawn, Uint32 format) { expectMinimapAsSdl(renderer, drawn, format, game); });
    onHiddenWindow("minimap", 200, 150, [&game](SDL_Renderer* onWindow, Uint32 format) {
        expectMinimapAsSdl(onWindow, nullptr, format, game);
    });
}

// The program's software renderer draws into its window's surface; a translucent fill there is blended in place.
TEST_F(BlendedFillTest, AWindowsSurfaceGetsSdlsBytes) {
    onHiddenWindow("fill", W, H, [](SDL_Renderer* onWindow, Uint32 format) {
        expectFillsAsSdl(onWindow, nullptr, format);
        int painted = 0;
        const auto count = [&painted](const TargetPixels&) { ++painted; };
        EXPECT_TRUE(paintTargetPixels(onWindow, SDL_Rect{1, 1, 2, 2}, count));
        EXPECT_EQ(painted, 1);
    });
}

// Fills queued before and after the blended one land in order: the blend sees what was drawn before it.
TEST_F(BlendedFillTest, DrawsInOrderWithQueuedDrawing) {
    const auto scene = [this](bool own) {
        clear({10, 20, 30, 255});
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 200, 40, 90, 255);
        const SDL_Rect under{4, 4, 30, 20};
        SDL_RenderFillRect(renderer, &under);
        SDL_SetRenderDrawColor(renderer, 18, 22, 27, 210);
        const SDL_Rect veil{10, 8, 60, 40};
        if (own) {
            fillRectBlendAware(renderer, veil);
        } else {
            SDL_RenderFillRect(renderer, &veil);
        }
        SDL_SetRenderDrawColor(renderer, 90, 250, 10, 100);
        SDL_RenderDrawLine(renderer, 0, 12, 100, 12);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        return readPixels();
    };
    EXPECT_TRUE(scene(true) == scene(false));
}

// The run blend alone, at every length up to a few four-pixel steps and every inverse alpha, against the formula
// written out byte by byte.
TEST_F(BlendedFillTest, PixelRunsOfEveryLengthAndAlpha) {
    const std::vector<Uint32> source = randomPixels(7, 11);
    for (unsigned inverse = 0; inverse <= 255; ++inverse) {
        const unsigned alpha = 255 - inverse;
        const Uint32 add = (90 * alpha / 255) | (255 * alpha / 255) << 8 | (3 * alpha / 255) << 16 | alpha << 24;
        for (const Uint32 keep : {0xFFFFFFFFu, 0x00FFFFFFu, 0xFFFFFF00u}) {
            for (int count = 0; count <= static_cast<int>(source.size()); ++count) {
                std::vector<Uint32> run = source;
                blendPixelRun(run.data(), count, add, inverse, keep);
                for (int i = 0; i < static_cast<int>(source.size()); ++i) {
                    Uint32 expected = source[static_cast<std::size_t>(i)];
                    if (i < count) {
                        expected = 0;
                        for (int shift = 0; shift < 32; shift += 8) {
                            const Uint32 byte = (source[static_cast<std::size_t>(i)] >> shift & 0xFF) * inverse / 255 +
                                                (add >> shift & 0xFF);
                            expected |= byte << shift;
                        }
                        expected &= keep;
                    }
                    ASSERT_EQ(run[static_cast<std::size_t>(i)], expected)
                        << "inverse alpha " << inverse << ", count " << count << ", pixel " << i;
                }
            }
        }
        // Every byte value at every place, four pixels at a time and one at a time.
        for (const int count : {256, 3}) {
            std::vector<Uint32> run(256);
            for (Uint32 v = 0; v < 256; ++v) run[v] = v * 0x01010101u;
            std::vector<Uint32> part(run.begin() + 253, run.end());
            Uint32* pixels = count == 256 ? run.data() : part.data();
            blendPixelRun(pixels, count, 0, inverse, 0xFFFFFFFFu);
            for (int i = 0; i < count; ++i) {
                const Uint32 v = count == 256 ? static_cast<Uint32>(i) : static_cast<Uint32>(253 + i);
                ASSERT_EQ(pixels[i], v * inverse / 255 * 0x01010101u) << "inverse alpha " << inverse << ", byte " << v;
            }
        }
    }
}

// Lines along a row or a column drawn as blended fills against SDL's own lines, byte for byte in every usual format
// and a window's surface: both directions, over the target's edges, clipped and under a viewport, translucent and
// opaque colours, a line of one point and a slanted one (both left to SDL).
void expectLinesAsSdl(SDL_Renderer* r, SDL_Texture* texture, Uint32 format) {
    const std::vector<Uint32> before = randomPixels(format + 5, static_cast<std::size_t>(W) * H);
    struct Line {
        int x1, y1, x2, y2;
    };
    const Line LINES[] = {{3, 4, 40, 4},    {40, 6, 3, 6},   {7, 1, 7, 20},    {9, 22, 9, 0},  {-5, 3, 70, 3},
                          {60, -4, 60, 30}, {2, 12, 58, 12}, {12, 12, 12, 12}, {3, 3, 30, 15}, {0, 22, 60, 22}};
    for (const Line& l : LINES) {
        for (const int cut : {0, 1, 2}) {
            for (const SDL_Color colour : {SDL_Color{114, 129, 138, 220}, SDL_Color{0, 0, 0, 1},
                                           SDL_Color{255, 255, 255, 254}, SDL_Color{90, 200, 10, 255}}) {
                SCOPED_TRACE("line " + std::to_string(l.x1) + ", " + std::to_string(l.y1) + " to " +
                             std::to_string(l.x2) + ", " + std::to_string(l.y2) + " alpha " + std::to_string(colour.a) +
                             (cut == 1   ? " clipped"
                              : cut == 2 ? " viewport"
                                         : ""));
                std::vector<Uint32> drawn[2];
                for (const bool own : {false, true}) {
                    putRaw(r, texture, W, H, before);
                    SDL_RenderSetClipRect(r, cut == 1 ? &CLIP : nullptr);
                    SDL_RenderSetViewport(r, cut == 2 ? &VIEWPORT : nullptr);
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, colour.a);
                    if (own) {
                        drawLineBlendAware(r, l.x1, l.y1, l.x2, l.y2);
                    } else {
                        SDL_RenderDrawLine(r, l.x1, l.y1, l.x2, l.y2);
                    }
                    SDL_BlendMode after = SDL_BLENDMODE_INVALID;
                    SDL_GetRenderDrawBlendMode(r, &after);
                    EXPECT_EQ(after, SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                    SDL_RenderSetViewport(r, nullptr);
                    SDL_RenderSetClipRect(r, nullptr);
                    drawn[own ? 1 : 0] = takeRaw(r, texture, format, W, H);
                }
                ASSERT_TRUE(drawn[0] == drawn[1]);
            }
        }
    }
}

TEST_F(BlendedFillTest, LinesAlongRowsAndColumnsGetSdlsBytes) {
    inTargetsOf(FORMATS, W, H,
                [this](SDL_Texture* drawn, Uint32 format) { expectLinesAsSdl(renderer, drawn, format); });
    onHiddenWindow("lines", W, H,
                   [](SDL_Renderer* onWindow, Uint32 format) { expectLinesAsSdl(onWindow, nullptr, format); });
}

} // namespace
