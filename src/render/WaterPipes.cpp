/*
 * Works out where water runs through the pipes and draws the pipe tiles. A rebuild walks the grid
 * twice: outward from the sources to number the pipes by distance, then from the pipes beside
 * molders to mark the networks in which water moves. That view and the neighbouring tiles are
 * turned into masks of open, incoming and outgoing sides, in the form the tile painter takes along
 * with the distance. The painter copies a cached picture for the mask, loaded or generated pixel
 * by pixel, and paints the moving glint and the flanges over it. The cache is shared file-level
 * state and belongs to one renderer at a time.
 */
#include "render/WaterPipes.h"

#include "game/Game.h"
#include "platform/Platform.h"
#include "render/Coordinates.h"
#include "render/StagedFile.h"

#include <SDL_image.h>
#include <SDL_log.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Neighbours in the order N, E, S, W with their mask bits.
constexpr std::array<int, 4> SIDE_DX{0, 1, 0, -1};
// Rows count downwards, so N is -1. The side tables share one index and must keep the same order.
constexpr std::array<int, 4> SIDE_DY{-1, 0, 1, 0};
constexpr std::array<unsigned, 4> SIDE_BIT{PIPE_N, PIPE_E, PIPE_S, PIPE_W};

// Where each side opens on the design grid.
struct Point {
    float x = 0.0f;
    float y = 0.0f;
};
// The middle of each tile edge, so that the pipes of neighbouring tiles meet on the shared edge.
constexpr std::array<Point, 4> SIDE_OPENING{Point{16, 0}, Point{32, 16}, Point{16, 32}, Point{0, 16}};
constexpr Point CENTRE{16, 16};

// The pictures of the 16 masks and the renderer they were made for.
std::array<SDL_Texture*, 16> waterPipeTextures{};
// A texture can only be used with the renderer that made it, so drawWaterPipeTile compares against
// this and empties the cache on a change.
SDL_Renderer* waterPipeTextureRenderer = nullptr;

TileType typeAt(const Game& game, int index) {
    return game.tiles[static_cast<std::size_t>(index)].type;
}

void resetBuffer(std::vector<int>& v, int value) {
    v.assign(GRID_CELLS, value); // keeps its capacity
}

void resetBuffer(std::vector<unsigned char>& v) {
    v.assign(GRID_CELLS, 0);
}

// Gives -1 unless exactly one side bit is set. drawBendGlint uses the result as an array index
// unchecked, so its caller tests singleBit first.
int sideIndexOf(unsigned bit) {
    for (int i = 0; i < 4; ++i) {
        if (SIDE_BIT[i] == bit) return i;
    }
    return -1;
}

// m & (m - 1) removes the lowest set bit: 4 & 3 is 0, so 4 passes, while 6 & 5 leaves 4, so 6
// fails. Zero is excluded separately.
bool singleBit(unsigned m) {
    return m != 0 && (m & (m - 1)) == 0;
}

// Projects the point onto the line and clamps the foot to the segment, so beyond an end the
// distance is to that end. For (16, 0) to (16, 6) and the point (20, 9), t is 1.5, clamped to 1,
// and the distance is 5. A segment of zero length counts as its first point.
float segmentDistance(float x, float y, Point p, Point q) {
    const float dx = q.x - p.x, dy = q.y - p.y;
    const float lengthSquared = dx * dx + dy * dy;
    float t = lengthSquared > 0.0f ? ((x - p.x) * dx + (y - p.y) * dy) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = x - (p.x + t * dx), ey = y - (p.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Replaces the result by the segment's distance when that is strictly smaller.
void closerSegment(PipeDistance& result, float x, float y, Point p, Point q, bool lit) {
    const float d = segmentDistance(x, y, p, q);
    if (d < result.value) result = {d, lit};
}

// The four pairs of adjacent sides: N with E, E with S, S with W, W with N. The literals count on
// those bits being 1, 2, 4 and 8, so they must change along with the PIPE_ values.
bool isBend(unsigned mask) {
    return mask == 3 || mask == 6 || mask == 12 || mask == 9;
}

// The centre of the quarter circle, which lies towards the tile corner between the two open sides:
// (26, 26) for E and S. With radius 10 the arc touches the lanes at (26, 16) and (16, 26), where
// the straight stubs begin. Only meaningful for masks that pass isBend.
Point bendCorner(unsigned mask) {
    return {(mask & PIPE_E) != 0 ? 26.0f : 6.0f, (mask & PIPE_S) != 0 ? 26.0f : 6.0f};
}

// A 3 x 3 design-unit spot of the glint centred on the nearest unit to (px, py), cut at the tile's edge.
void drawGlintSpot(SDL_Renderer* renderer, SDL_Rect cell, float px, float py) {
    // A spot at (16, 0) keeps columns 15 to 17 but only rows 0 and 1, as row -1 would land on the
    // neighbouring tile.
    const int ix = static_cast<int>(std::lround(px));
    const int iy = static_cast<int>(std::lround(py));
    const int left = std::max(0, ix - 1), top = std::max(0, iy - 1);
    const int right = std::min(32, ix + 2), bottom = std::min(32, iy + 2);
    if (right <= left || bottom <= top) return;
    design::fill(renderer, design::edge(cell, left, top, right - left, bottom - top), {174, 229, 255});
}

Point lerp(Point a, Point b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The glint of a bend with one way in and one way out: down the incoming stub, round the quarter circle and
// out through the outgoing stub.
void drawBendGlint(SDL_Renderer* renderer, SDL_Rect cell, unsigned mask, int inSide, int outSide, float phase) {
    constexpr float STUB = 6.0f;
    // A quarter of a circle of radius 10, which is 5 pi. PATH is this plus the two stubs of 6, so
    // changing the radius or the stub length means changing all three together.
    constexpr float ARC = 15.707963f;
    constexpr float PATH = 27.707962f;
    const Point c = bendCorner(mask);
    const Point start = SIDE_OPENING[inSide];
    const Point end = SIDE_OPENING[outSide];
    // Where a side's stub meets the arc: on the vertical lane x = 16 for N and S, on the
    // horizontal lane y = 16 for E and W.
    const auto tangent = [&c](int side) { return side == 0 || side == 2 ? Point{16, c.y} : Point{c.x, 16}; };
    const Point startTangent = tangent(inSide);
    const Point endTangent = tangent(outSide);
    // Phases 0 to 32 are spread over the whole path by length, so the spot keeps one speed through
    // stubs and arc.
    const float traveled = PATH * phase / 32.0f;
    Point spot;
    if (traveled < STUB) {
        spot = lerp(start, startTangent, traveled / STUB);
    } else if (traveled < STUB + ARC) {
        const float a = std::atan2(startTangent.y - c.y, startTangent.x - c.x);
        const float b = std::atan2(endTangent.y - c.y, endTangent.x - c.x);
        float turn = b - a;
        // Brings the turn into the short way round. From E to S the angles are -pi/2 and pi, a
        // difference of 3 pi/2 that becomes -pi/2; uncorrected, the spot would circle the far
        // side. At phase 16 the angle is -3 pi/4 and the spot is near (18.9, 18.9).
        if (turn > 3.141593f) turn -= 6.283185f;
        if (turn < -3.141593f) turn += 6.283185f;
        const float angle = a + (traveled - STUB) * turn / ARC;
        spot = {c.x + 10.0f * std::cos(angle), c.y + 10.0f * std::sin(angle)};
    } else {
        spot = lerp(endTangent, end, (traveled - STUB - ARC) / STUB);
    }
    drawGlintSpot(renderer, cell, spot.x, spot.y);
}

void drawHorizontalFlange(SDL_Renderer* renderer, SDL_Rect cell, int a, int b) {
    constexpr int w = 22, h = 6;
    const auto d = [&](int x, int y, int rw, int rh, Rgb c) {
        design::fill(renderer, design::edge(cell, x, y, rw, rh), c);
    };
    d(a, b, w, h, {3, 10, 18});
    d(a + 1, b + 1, w - 2, h - 2, {87, 119, 144});
    d(a + 1, b + 1, w - 2, 1, {205, 225, 236});
    for (const int k : {a + 3, a + w - 5}) {
        d(k, b + 2, 3, 3, {30, 57, 80});
        d(k, b + 2, 1, 1, {235, 246, 251});
    }
}

// Not simply the horizontal flange turned: the bright edge is the left column and the bolts are 3
// x 2.
void drawVerticalFlange(SDL_Renderer* renderer, SDL_Rect cell, int a, int b) {
    constexpr int w = 6, h = 22;
    const auto d = [&](int x, int y, int rw, int rh, Rgb c) {
        design::fill(renderer, design::edge(cell, x, y, rw, rh), c);
    };
    d(a, b, w, h, {3, 10, 18});
    d(a + 1, b + 1, w - 2, h - 2, {87, 119, 144});
    d(a + 1, b + 1, 1, h - 2, {205, 225, 236});
    for (const int top : {b + 3, b + h - 5}) {
        d(a + 2, top, 3, 2, {170, 199, 219});
        d(a + 2, top, 1, 1, {231, 246, 251});
    }
}

} // namespace

// Fills the view from the current tiles. Distance is -1 for cells no water reaches, 0 for pipes
// beside a source, and one more per pipe step, measured to the nearest source. The buffers are
// sized before the early return, so even a game with too few tiles leaves a view that can be
// indexed.
void rebuildWaterFlowView(const Game& game, WaterFlowView& view) {
    resetBuffer(view.distance, -1);
    resetBuffer(view.flowing);
    resetBuffer(view.connected);
    view.queue.clear();
    view.queue.reserve(GRID_CELLS);
    if (game.tiles.size() < static_cast<std::size_t>(GRID_CELLS)) return;

    // The column test matters as much as the row test: without it the last cell of a row would
    // count the first cell of the next row as its neighbour.
    const auto forNeighbours = [](int index, auto&& visit) {
        const int x = index % GRID_W, y = index / GRID_W;
        for (int side = 0; side < 4; ++side) {
            const int nx = x + SIDE_DX[side], ny = y + SIDE_DY[side];
            if (nx < 0 || ny < 0 || nx >= GRID_W || ny >= GRID_H) continue;
            visit(ny * GRID_W + nx);
        }
    };

    // Seeds: every pipe beside a source, then a breadth-first walk along the pipes.
    for (int i = 0; i < GRID_CELLS; ++i) {
        if (typeAt(game, i) != WATER_SOURCE) continue;
        forNeighbours(i, [&](int n) {
            if (typeAt(game, n) == WATER_PIPE && view.distance[n] == -1) {
                // The distance is set when a pipe is queued, not when it is taken out, so a pipe
                // beside two sources enters once and the queue never outgrows its reserve.
                view.distance[n] = 0;
                view.queue.push_back(n);
            }
        });
    }
    for (std::size_t head = 0; head < view.queue.size(); ++head) {
        const int current = view.queue[head];
        forNeighbours(current, [&](int n) {
            if (typeAt(game, n) == WATER_PIPE && view.distance[n] == -1) {
                view.distance[n] = view.distance[current] + 1;
                view.queue.push_back(n);
            }
        });
    }

    // Molders beside a reached pipe are connected, and the water in that pipe's network flows.
    view.queue.clear();
    // The queue was emptied first because this walk starts only from pipes beside molders;
    // leftover entries would make water flow in networks that feed none.
    for (int i = 0; i < GRID_CELLS; ++i) {
        if (typeAt(game, i) != INJECTION_MOLDER) continue;
        forNeighbours(i, [&](int n) {
            // Sources and molders keep distance -1, so a molder directly beside a source with no
            // pipe between is not connected. The return skips just this neighbour, not the rest of
            // the scan.
            if (view.distance[n] < 0) return;
            view.connected[i] = 1;
            if (view.flowing[n] == 0) {
                view.flowing[n] = 1;
                view.queue.push_back(n);
            }
        });
    }
    // Spreads in both directions along reached pipes, so dead ends of the network flow too. With
    // source, three pipes and molder in a row, the pipe with distance 2 is marked first, then 1
    // and 0.
    for (std::size_t head = 0; head < view.queue.size(); ++head) {
        forNeighbours(view.queue[head], [&](int n) {
            if (view.distance[n] >= 0 && view.flowing[n] == 0) {
                view.flowing[n] = 1;
                view.queue.push_back(n);
            }
        });
    }
}

// Allocates fresh buffers on each call; handing a kept view to rebuildWaterFlowView reuses them.
WaterFlowView waterFlowView(const Game& game) {
    WaterFlowView view;
    rebuildWaterFlowView(game, view);
    return view;
}

// The open sides come from the tiles as they are now, the flow from the view, so the view has to
// be rebuilt after tiles change. A view with wrong sizes still yields the open sides, just without
// flow, and a position outside the grid yields the default result.
WaterPipeSides waterPipeSides(const Game& game, const WaterFlowView& view, int x, int y) {
    WaterPipeSides sides;
    if (!game.inGrid(x, y)) return sides;
    const int index = y * GRID_W + x;
    const bool haveView = view.distance.size() == static_cast<std::size_t>(GRID_CELLS) &&
                          view.flowing.size() == view.distance.size() && view.connected.size() == view.distance.size();
    const bool flowing = haveView && view.flowing[index] != 0;
    const int d = haveView ? view.distance[index] : -1;
    for (int side = 0; side < 4; ++side) {
        const int nx = x + SIDE_DX[side], ny = y + SIDE_DY[side];
        if (!game.inGrid(nx, ny)) continue;
        const TileType type = game.at(nx, ny).type;
        if (type != WATER_PIPE && type != WATER_SOURCE && type != INJECTION_MOLDER) continue;
        const unsigned bit = SIDE_BIT[side];
        sides.mask |= bit;
        if (!flowing) continue;
        const int n = ny * GRID_W + nx;
        if (type == WATER_PIPE && view.flowing[n] != 0) {
            // Water runs from lower to higher distance: a pipe at 1 between pipes at 0 and 2 takes
            // in from the first and gives to the second. Neighbours at equal distance get neither
            // bit, so no glint crosses between them.
            if (view.distance[n] < d) sides.incoming |= bit;
            if (view.distance[n] > d) sides.outgoing |= bit;
        } else if (type == WATER_SOURCE && d == 0) {
            sides.incoming |= bit;
        } else if (type == INJECTION_MOLDER && view.connected[n] != 0) {
            sides.outgoing |= bit;
        }
    }
    return sides;
}

PipeDistance waterPipeDistance(unsigned mask, float x, float y) {
    mask &= 15;
    PipeDistance result;
    // A pipe without neighbours is measured from the centre alone, which makes it a round blob.
    if (mask == 0) {
        const float dx = x - CENTRE.x, dy = y - CENTRE.y;
        return {std::sqrt(dx * dx + dy * dy), x < 16.0f};
    }
    if (isBend(mask)) {
        const bool east = (mask & PIPE_E) != 0, south = (mask & PIPE_S) != 0;
        const Point c = bendCorner(mask);
        // Limits the ring to the quarter between the two stubs; elsewhere the full circle would
        // show as pipe. For E and S the point (19, 19) is about 9.9 from (26, 26), so its distance
        // to the centre line is 0.1.
        const bool inQuadrant = (east ? x <= 26.0f : x >= 6.0f) && (south ? y <= 26.0f : y >= 6.0f);
        if (inQuadrant) {
            const float dx = x - c.x, dy = y - c.y;
            const float r = std::sqrt(dx * dx + dy * dy);
            result = {std::fabs(r - 10.0f), r > 10.0f};
        }
        if (south) {
            closerSegment(result, x, y, {16, 26}, {16, 32}, x < 16.0f);
        } else {
            closerSegment(result, x, y, {16, 0}, {16, 6}, x < 16.0f);
        }
        if (east) {
            closerSegment(result, x, y, {26, 16}, {32, 16}, y < 16.0f);
        } else {
            closerSegment(result, x, y, {0, 16}, {6, 16}, y < 16.0f);
        }
        return result;
    }
    // Other masks are spokes from the centre to each open side, which gives straight runs,
    // branches and single ends with a rounded tip in the middle. On equal distances the earlier
    // side decides the light.
    for (int side = 0; side < 4; ++side) {
        if ((mask & SIDE_BIT[side]) == 0) continue;
        const bool vertical = side == 0 || side == 2;
        closerSegment(result, x, y, CENTRE, SIDE_OPENING[side], vertical ? x < 16.0f : y < 16.0f);
    }
    return result;
}

// Returns a texture the caller must destroy, or null. A given savePath makes saving a condition:
// if the file cannot be written, no texture is returned either. An empty path skips saving and
// keeps failures silent.
SDL_Texture* createWaterPipeTexture(SDL_Renderer* renderer, unsigned mask, const std::string& savePath) {
    const auto unsaved = [&savePath]() {
        if (!savePath.empty()) {
            SDL_Log("Wasserrohr-PNG %s konnte nicht gespeichert werden: %s", savePath.c_str(), SDL_GetError());
        }
        return nullptr;
    };
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ABGR8888);
    if (surface == nullptr) return unsaved();
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        SDL_FreeSurface(surface);
        return unsaved();
    }
    struct Layer {
        float limit;
        Rgb lit;
        Rgb dark;
    };
    // Each layer overwrites the wider ones before it.
    static constexpr std::array<Layer, 7> LAYERS{{
        {9.0f, {8, 18, 27}, {8, 18, 27}},
        {8.0f, {3, 11, 20}, {3, 11, 20}},
        {7.0f, {58, 79, 95}, {58, 79, 95}},
        {6.0f, {198, 224, 238}, {103, 139, 162}}, // the pipe wall
        {5.0f, {4, 43, 104}, {4, 43, 104}},
        {4.0f, {16, 158, 244}, {7, 103, 216}}, // the water
        {2.0f, {30, 185, 250}, {9, 117, 231}}, // its bright core
    }};
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    for (int y = 0; y < 32; ++y) {
        // The pitch counts bytes and may exceed 32 pixels, so the row is found on the byte pointer
        // before the cast.
        auto* row = reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < 32; ++x) {
            // Sampling at pixel centres keeps the pipe symmetric: columns 15 and 16 both lie 0.5
            // from the line at x = 16.
            const PipeDistance p = waterPipeDistance(mask, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Pixels further than 9 from the centre line stay fully transparent. At distance 4.5
            // the layers 9 down to 5 match in turn and the last of them, {4, 43, 104}, remains.
            Rgb colour{0, 0, 0, 0};
            for (const Layer& layer : LAYERS) {
                if (p.value <= layer.limit) colour = p.lightSide ? layer.lit : layer.dark;
            }
            row[x] = SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, colour.a);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

    // Written under a temporary name and moved into place only once complete on disk.
    if (!savePath.empty() && !savePngFile(surface, pathFromUtf8(savePath))) {
        SDL_FreeSurface(surface);
        return unsaved();
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture != nullptr) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

void drawWaterPipeTile(SDL_Renderer* renderer, SDL_Rect cell, unsigned mask, unsigned incomingMask,
                       unsigned outgoingMask, float animationTime, int distance) {
    mask &= 15;
    incomingMask &= 15;
    outgoingMask &= 15;
    // The cache is emptied before the new renderer is noted, since destroyWaterPipeTextures resets
    // that pointer to null.
    if (renderer != waterPipeTextureRenderer) {
        destroyWaterPipeTextures();
        waterPipeTextureRenderer = renderer;
    }

    // The picture: an optional file, else generated; a failure is tried again on the next draw.
    SDL_Texture*& picture = waterPipeTextures[mask];
    if (picture == nullptr) {
        // The path is built once per mask and renderer, never per frame once the picture is cached.
        const std::string path = WATER_PIPE_PICTURE_PREFIX + std::to_string(mask) + ".png";
        SDL_Texture* texture = IMG_LoadTexture(renderer, path.c_str());
        if (texture == nullptr) texture = createWaterPipeTexture(renderer, mask, "");
        if (texture != nullptr) {
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
            picture = texture;
        }
    }
    // Without a picture the tile still gets its glint and flanges.
    if (picture != nullptr) SDL_RenderCopy(renderer, picture, nullptr, &cell);

    // The glint: half a cycle later one pipe step further from the source.
    if ((incomingMask | outgoingMask) != 0) {
        // One cycle is 64, of which 0 to 32 crosses the tile and the rest shows nothing. At time 1
        // a pipe at distance 1 has phase 16, with the spot at its centre, while distance 0 has 48
        // and shows none. fmod keeps the sign of a negative value, so 64 is added: distance 2
        // gives -16, then 48.
        float phase = std::fmod(48.0f * animationTime - 32.0f * static_cast<float>(distance), 64.0f);
        if (phase < 0.0f) phase += 64.0f;
        // Only a bend with exactly one way in and one way out follows the arc. Other tiles, bends
        // included, send a spot from each incoming side to the centre, then one from there to each
        // outgoing side.
        if (isBend(mask) && singleBit(incomingMask) && singleBit(outgoingMask)) {
            if (phase < 32.0f) {
                drawBendGlint(renderer, cell, mask, sideIndexOf(incomingMask), sideIndexOf(outgoingMask), phase);
            }
        } else if (phase < 16.0f) {
            for (int side = 0; side < 4; ++side) {
                if ((incomingMask & SIDE_BIT[side]) == 0) continue;
                const Point spot = lerp(SIDE_OPENING[side], CENTRE, phase / 16.0f);
                drawGlintSpot(renderer, cell, spot.x, spot.y);
            }
        } else if (phase < 32.0f) {
            for (int side = 0; side < 4; ++side) {
                if ((outgoingMask & SIDE_BIT[side]) == 0) continue;
                const Point spot = lerp(CENTRE, SIDE_OPENING[side], (phase - 16.0f) / 16.0f);
                drawGlintSpot(renderer, cell, spot.x, spot.y);
            }
        }
    }

    // Flanges: one horizontal and one vertical at most, preferring the north and west sides.
    if ((mask & PIPE_N) != 0) {
        drawHorizontalFlange(renderer, cell, 5, 0);
    } else if ((mask & PIPE_S) != 0) {
        drawHorizontalFlange(renderer, cell, 5, 26);
    }
    // Flanges are painted last and so cover the glint where it enters or leaves through them.
    if ((mask & PIPE_W) != 0) {
        drawVerticalFlange(renderer, cell, 0, 5);
    } else if ((mask & PIPE_E) != 0) {
        drawVerticalFlange(renderer, cell, 26, 5);
    }
}

// Must run before the renderer is destroyed, because SDL_DestroyRenderer frees its textures as
// well and the pointers kept here would dangle. Clearing each entry makes a repeated call harmless
// and lets the next draw build the pictures anew.
void destroyWaterPipeTextures() {
    for (SDL_Texture*& texture : waterPipeTextures) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    waterPipeTextureRenderer = nullptr;
}
