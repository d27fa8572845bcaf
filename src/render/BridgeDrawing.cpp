/*
 * Draws the raised, animated deck of a bridge cell from the first source that works: a frame of a
 * PNG atlas, a texture rendered earlier for the same look, or rectangles painted on the spot. The
 * painter also fills the cached textures and the exported atlas, and the exporter writes the same
 * index format that the reader takes in. Textures and index live in file-level maps tied to a
 * renderer pointer, which is compared before drawing so that nothing made for another renderer is
 * used. The maps have no locking, so all calls belong on one thread.
 */
#include "render/BridgeDrawing.h"

#include "render/Coordinates.h"
#include "render/RenderTarget.h"
#include "render/ScaledPictures.h"
#include "render/StagedFile.h"

#include <SDL_image.h>
#include <SDL_log.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>

namespace {

// {size, direction, part, phase}
using BridgeKey = std::array<int, 4>;

// Rendered decks of one renderer, keyed by cell width.
std::map<BridgeKey, SDL_Texture*> bridgeSpriteCache;
// Kept apart from bridgeBitmapRenderer because bridgeBitmapAtlas can be called without any deck
// having been drawn; it then moves only the atlas side to the new renderer.
SDL_Renderer* bridgeSpriteRenderer = nullptr;
bool bridgeSpriteSupported = false;
// Atlas frames keyed by {64, direction, part, phase}, and the atlases they name.
std::map<BridgeKey, BridgeBitmapFrame> bridgeBitmapFrames;
std::map<std::string, SDL_Texture*, std::less<>> bridgeBitmapAtlases;
SDL_Renderer* bridgeBitmapRenderer = nullptr;

void freeAtlases() {
    for (auto& [file, texture] : bridgeBitmapAtlases) SDL_DestroyTexture(texture);
    bridgeBitmapAtlases.clear();
}

// The atlases and the index belong to one renderer; another renderer reads the index afresh.
void followBitmapRenderer(SDL_Renderer* renderer) {
    if (renderer == bridgeBitmapRenderer) return;
    freeAtlases();
    bridgeBitmapFrames.clear();
    // Set even if the load below fails, so a missing index is not looked for again on every draw;
    // the empty map just sends drawBridge on to its next source.
    bridgeBitmapRenderer = renderer;
    loadBridgeBitmapIndex();
}

// One design rectangle of the deck in (along, across) units, drawn a design column at a time so that each
// column stands at its own lift.
void deckRect(SDL_Renderer* r, const SDL_Rect& cell, Dir direction, int part, int a, int b, int w, int h, Rgb c) {
    design::setColor(r, c);
    // i runs left to right or top to bottom on the screen, g runs in the direction of travel. For
    // W, screen column 31 is g = 0, so a first ramp is lowest where the cargo enters.
    const bool reversed = direction == W || direction == N;
    const bool horizontal = direction != N && direction != S;
    for (int i = a; i < a + w; ++i) {
        const int g = reversed ? 31 - i : i;
        // The first ramp climbs from 0 at g = 0 to 6 at g = 31, and the last one falls from 186 /
        // 31 = 6 to 0. Both round down, so they mirror each other: the first has lift 5 at g = 30,
        // the last at g = 1.
        const int lift = part == 1 ? BRIDGE_DECK_LIFT : part == 0 ? 6 * g / 31 : (186 - 6 * g) / 31;
        SDL_Rect rect;
        if (horizontal) {
            rect = {cell.x + cell.w * i / 32, cell.y + (b - lift) * cell.h / 32, std::max(1, cell.w / 32),
                    std::max(1, h * cell.h / 32)};
        } else {
            // Along and across swap axes here, but the lift still comes off the screen's y: a
            // raised deck moves up the screen whichever way it runs.
            rect = {cell.x + cell.w * b / 32, cell.y + (i - lift) * cell.h / 32, std::max(1, h * cell.w / 32),
                    std::max(1, cell.h / 32)};
        }
        SDL_RenderFillRect(r, &rect);
    }
}

// A render-target texture of the cell's width and its height plus `top`, holding the deck; null when the
// renderer cannot make or target one.
SDL_Texture* renderDeck(SDL_Renderer* r, const SDL_Rect& cell, int top, Dir direction, int part, float time) {
    const TargetState saved(r);
    SDL_Texture* texture = beginTargetTexture(r, cell.w, cell.h + top, saved);
    if (texture == nullptr) return nullptr;
    // Without a clip, and cleared to alpha 0, the texture stays transparent wherever the deck does
    // not cover it; the blended copy then lets the ground show through there.
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    // The cell starts `top` rows down, which leaves room for columns that rise above it.
    // drawBridge moves its destination up by the same amount.
    drawBridgeDirect(r, {0, top, cell.w, cell.h}, direction, part, time);
    saved.restore(r);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

} // namespace

int bridgePhase(float animationTime) {
    // The deck takes 14 steps per unit of time and repeats after 8: time 1.0 gives 14 % 8 = 6. A
    // negative time would give a negative phase, which no exported frame has.
    return static_cast<int>(14.0f * animationTime) % BRIDGE_PHASES;
}

int bridgeTextureTop(int cellHeight) {
    // The lift in pixels, rounded up, plus two spare rows: a 64-pixel cell gives (384 + 31) / 32 =
    // 12, plus 2 is 14. Rendering, drawing and export must all use this value, or decks shift
    // against their cells.
    return (BRIDGE_DECK_LIFT * cellHeight + 31) / 32 + 2;
}

void drawBridgeDirect(SDL_Renderer* r, SDL_Rect cell, Dir direction, int part, float animationTime) {
    if (r == nullptr) return;
    // Later rectangles cover earlier ones, so the order runs from the shadow up to the posts.
    const auto rect = [&](int a, int b, int w, int h, Rgb c) { deckRect(r, cell, direction, part, a, b, w, h, c); };
    rect(0, 2, 32, 28, {16, 21, 27});   // shadow
    rect(0, 3, 32, 24, {96, 119, 131}); // rail bed
    rect(0, 7, 32, 18, {39, 47, 52});   // belt bed
    // Slats move in the direction of travel.
    const int phase = bridgePhase(animationTime) * (direction == W || direction == N ? 1 : -1);
    for (int x = 0; x < 32; ++x) {
        // Slats are two units wide and eight apart, so eight phases close the loop without a jump.
        // Heading E at phase 3, x = 3 gives (3 - 3 + 8) % 8 = 0 and x = 4 gives 1, so the slat
        // covers 3 and 4, one unit further than at phase 2. The + 8 keeps the sum from going
        // negative.
        if ((x + phase + 8) % 8 <= 1) rect(x, 8, 1, 16, {79, 94, 99});
    }
    rect(0, 3, 32, 3, {231, 187, 79}); // rails
    rect(0, 25, 32, 3, {174, 127, 48});
    for (int x : {3, 11, 19, 27}) {
        rect(x, 3, 2, 3, {255, 221, 122}); // posts
        rect(x, 25, 2, 3, {234, 186, 72});
        if (part != 1) rect(x, 6, 2, 2, {157, 181, 190}); // studs on the ramps
    }
    if (part == 1) {
        rect(2, 28, 4, 3, {64, 83, 96}); // pillars
        rect(26, 28, 4, 3, {64, 83, 96});
    }
}

void drawBridge(SDL_Renderer* r, SDL_Rect cell, Dir direction, int part, float animationTime, bool plain) {
    if (r == nullptr || cell.w <= 0 || cell.h <= 0) return;
    if (r != bridgeSpriteRenderer) {
        // Has to come before followBitmapRenderer: it also clears the atlas index, which would
        // otherwise be wiped right after being read.
        destroyBridgeSpriteCache();
        bridgeSpriteRenderer = r;
        bridgeSpriteSupported = SDL_RenderTargetSupported(r) == SDL_TRUE;
    }
    followBitmapRenderer(r);
    const int phase = bridgePhase(animationTime);

    // An atlas frame, scaled from its 64-pixel cell.
    const auto frame = bridgeBitmapFrames.find({BRIDGE_EXPORT_SIZE, static_cast<int>(direction), part, phase});
    if (frame != bridgeBitmapFrames.end()) {
        if (SDL_Texture* atlas = bridgeBitmapAtlas(r, frame->second.file)) {
            // Rounded to the nearest pixel: 14 rows above a 64-pixel cell become (14 * 48 + 32) /
            // 64 = 11 for a 48-pixel cell. Adding the same amount to the height keeps the lower
            // edge on the cell's.
            const int top = (frame->second.top * cell.h + 32) / 64;
            const SDL_Rect dest{cell.x, cell.y - top, cell.w, cell.h + top};
            SDL_RenderCopy(r, atlas, &frame->second.source, &dest);
            return;
        }
    }

    // A texture rendered once per appearance.
    if (bridgeSpriteSupported) {
        const int top = bridgeTextureTop(cell.h);
        // The height is not in the key, so the cache relies on cells of one width having one
        // height.
        const BridgeKey key{cell.w, static_cast<int>(direction), part, phase};
        SDL_Texture* texture = nullptr;
        const auto cached = bridgeSpriteCache.find(key);
        if (cached != bridgeSpriteCache.end()) {
            texture = cached->second;
        } else {
            texture = renderDeck(r, cell, top, direction, part, animationTime);
            // A failed render is not stored, so the next draw tries again while this one falls
            // back to direct painting.
            if (texture != nullptr) bridgeSpriteCache.emplace(key, texture);
        }
        if (texture != nullptr) {
            const SDL_Rect dest{cell.x, cell.y - top, cell.w, cell.h + top};
            if (plain) {
                SDL_RenderCopy(r, texture, nullptr, &dest);
            } else {
                copyPicture(r, texture, dest, 0.0, nullptr);
            }
            return;
        }
    }

    drawBridgeDirect(r, cell, direction, part, animationTime);
}

SDL_Texture* bridgeBitmapAtlas(SDL_Renderer* r, const std::string& file) {
    if (r == nullptr) return nullptr;
    followBitmapRenderer(r);
    const auto found = bridgeBitmapAtlases.find(file);
    if (found != bridgeBitmapAtlases.end()) return found->second;
    // Built on the stack: a missing atlas is tried again on every draw.
    char path[512];
    const int length = std::snprintf(path, sizeof path, "%s%s", BRIDGE_ATLAS_DIR, file.c_str());
    // A path that would be cut short is refused rather than loaded under the wrong name.
    if (length < 0 || length >= static_cast<int>(sizeof path)) return nullptr;
    SDL_Texture* texture = IMG_LoadTexture(r, path);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    bridgeBitmapAtlases.emplace(file, texture);
    return texture;
}

bool readBridgeBitmapIndex(std::istream& in) {
    std::string header;
    if (!std::getline(in, header)) return false;
    if (!header.empty() && header.back() == '\r') header.pop_back(); // a file written with CRLF line ends
    if (header != BRIDGE_INDEX_HEADER) return false;
    for (;;) {
        int size = 0, direction = 0, part = 0, phase = 0;
        BridgeBitmapFrame frame;
        // Ten fields in the order exportBridgeBitmaps writes them. They are split at white space,
        // so an atlas name cannot contain a blank.
        if (!(in >> size >> direction >> part >> phase >> frame.file >> frame.source.x >> frame.source.y >>
              frame.source.w >> frame.source.h >> frame.top)) {
            break;
        }
        bridgeBitmapFrames.emplace(BridgeKey{size, direction, part, phase}, std::move(frame));
    }
    // Looks at the whole index, not just this text: frames read earlier also make it true.
    return !bridgeBitmapFrames.empty();
}

bool loadBridgeBitmapIndex() {
    // Binary mode leaves CRLF line ends as they are on every platform, which is why the reader
    // strips the '\r' from the header itself.
    std::ifstream in(BRIDGE_INDEX_PATH, std::ios::binary);
    if (!in) return false;
    return readBridgeBitmapIndex(in);
}

const BridgeBitmapFrame* findBridgeBitmapFrame(int size, Dir direction, int part, int phase) {
    const auto found = bridgeBitmapFrames.find({size, static_cast<int>(direction), part, phase});
    // The pointer leads into the map and stays valid until the index is cleared, by a change of
    // renderer or destroyBridgeSpriteCache. Nothing is loaded here, so the result is null until
    // the index has been read.
    return found == bridgeBitmapFrames.end() ? nullptr : &found->second;
}

int bridgeBitmapFrameCount() {
    return static_cast<int>(bridgeBitmapFrames.size());
}

int bridgeSpriteCacheCount() {
    return static_cast<int>(bridgeSpriteCache.size());
}

bool exportBridgeBitmaps(SDL_Renderer* r, const std::filesystem::path& directory) {
    if (r == nullptr) return false;
    // Both files are written under temporary names; the atlas goes in first, then the index that names it.
    StagedFile index(directory / "bridges.txt");
    const auto indexFailed = [&index]() {
        SDL_Log("Bruecken-Index %s konnte nicht geschrieben werden: %s", index.target().string().c_str(),
                SDL_GetError());
        return false;
    };
    // Opened before any drawing, so that a directory that cannot be written to ends the export
    // early.
    if (!index.open()) return indexFailed();

    const int size = BRIDGE_EXPORT_SIZE;
    const int top = bridgeTextureTop(size);
    const int frameH = size + top;
    const int atlasW = size * BRIDGE_ATLAS_COLUMNS;
    const int atlasH = frameH * BRIDGE_ATLAS_ROWS;
    const std::string file = "bridge_" + std::to_string(size) + ".png";
    const std::filesystem::path picture = directory / file;
    const auto atlasFailed = [&picture](const std::string& reason) {
        SDL_Log("Bruecken-Atlas %s konnte nicht gespeichert werden: %s", picture.string().c_str(), reason.c_str());
        return false;
    };

    const TargetState saved(r);
    SDL_Texture* atlas = beginTargetTexture(r, atlasW, atlasH, saved);
    if (atlas == nullptr) return atlasFailed(SDL_GetError());
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);

    std::string lines = std::string(BRIDGE_INDEX_HEADER) + "\n";
    // Counts frames across all three loops: 4 directions * 3 parts * 8 phases = 96, exactly the 12
    // * 8 places of the atlas. Changing one of these numbers means changing the layout too. Frame
    // 13, for example, lands at x = 64, y = 78.
    int i = 0;
    for (Dir direction : {N, E, S, W}) {
        for (int part = 0; part <= 2; ++part) {
            for (int phase = 0; phase < BRIDGE_PHASES; ++phase, ++i) {
                const int x = size * (i % BRIDGE_ATLAS_COLUMNS);
                const int y = frameH * (i / BRIDGE_ATLAS_COLUMNS);
                // The 0.1 keeps float rounding from dropping into the phase before: phase 3 gives
                // 3.1 / 14, which bridgePhase turns back into 3.
                drawBridgeDirect(r, {x, y + top, size, size}, direction, part, (phase + 0.1f) / 14.0f);
                for (const int v : {size, static_cast<int>(direction), part, phase}) {
                    lines.append(std::to_string(v)).push_back(' ');
                }
                lines.append(file);
                for (const int v : {x, y, size, frameH, top}) lines.append(" ").append(std::to_string(v));
                lines.push_back('\n');
            }
        }
    }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, atlasW, atlasH, 32, SDL_PIXELFORMAT_RGBA32);
    std::string readError;
    if (surface == nullptr) {
        readError = SDL_GetError();
    } else if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0) {
        // Copied into a string at once, since the clean-up calls that follow may replace SDL's
        // error text.
        readError = SDL_GetError();
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    saved.restore(r);
    SDL_DestroyTexture(atlas);
    if (surface == nullptr) return atlasFailed(readError);

    const bool written = savePngFile(surface, picture);
    SDL_FreeSurface(surface);
    if (!written) return atlasFailed(SDL_GetError());
    // Committed last, so that a failed picture never leaves a new index pointing at it.
    if (!index.write(lines) || !index.commit()) return indexFailed();
    return true;
}

void destroyBridgeSpriteCache() {
    // SDL frees a renderer's textures together with it, so this has to be called while the
    // renderer still exists.
    for (auto& [key, texture] : bridgeSpriteCache) SDL_DestroyTexture(texture);
    bridgeSpriteCache.clear();
    bridgeSpriteRenderer = nullptr;
    bridgeSpriteSupported = false;
    freeAtlases();
    bridgeBitmapFrames.clear();
    bridgeBitmapRenderer = nullptr;
}
