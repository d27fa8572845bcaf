#pragma once
// Machine tile pictures: `drawTile` paints a tile from the first source that has its picture: a frame of an
// optional control sprite atlas ("assets/controls/index.txt" lists the frames), else a texture rendered
// once per appearance and kept for the renderer, else the direct painter. An appearance is a
// `TileSpriteKey`: the tile's type, the pixel size and exactly those state fields and animation phases that
// change its picture; the same key names an atlas frame, a cached texture and an exported picture.
//
// The export mode writes the atlases and their index from the direct painter at 64 pixels per tile, then
// the bridge atlas and the 16 water-pipe pictures into the same directory.

#include "Control.h"

#include <SDL_rect.h>
#include <SDL_render.h>

#include <array>
#include <istream>
#include <map>
#include <string>

// {type, size, direction, speed, cargoMask, flags, phaseA, phaseB}, ordered lexicographically.
using TileSpriteKey = std::array<int, 8>;

inline constexpr const char* CONTROL_SPRITE_DIR = "assets/controls";
inline constexpr const char* CONTROL_SPRITE_INDEX_PATH = "assets/controls/index.txt";
inline constexpr const char* CONTROL_SPRITE_INDEX_HEADER = "QUORVANTA_CONTROL_SPRITES 1";
// Atlas frames are exported at this size only, 16 to a row; types EMPTY to EJECTOR get an atlas.
inline constexpr int CONTROL_SPRITE_SIZE = 64;
inline constexpr int CONTROL_ATLAS_COLUMNS = 16;
inline constexpr int CONTROL_ATLAS_LAST_TYPE = EJECTOR;

// One frame of an atlas: the atlas file inside "assets/controls" and the frame's rectangle in it.
struct ControlSpriteFrame {
    std::string file;
    SDL_Rect source{0, 0, 0, 0};
};

// The appearance of tile t drawn at that size and animation time; `powered` is what the power pole shows.
TileSpriteKey tileSpriteKey(const Tile& t, int size, float time, bool powered);

// Paints the tile into (gx * tileSize - cameraX, gy * tileSize - cameraY, tileSize, tileSize), taking the same
// arguments as drawTileDirect: from an atlas frame, the cached appearance or the direct painter. A cached appearance
// goes to a target of another pixel format from a kept copy in that format (the same pixels); `plain` copies the
// painted appearance itself, the reference the tests compare with.
void drawTile(SDL_Renderer* renderer, const Tile& tile, int gx, int gy, int cameraX, int cameraY, int tileSize,
              float animationTime, bool powered, bool plain = false);

// Reads the index once per renderer; whether it holds at least one frame.
bool ensureControlSpriteCatalog(SDL_Renderer* renderer);
// Reads "assets/controls/index.txt" into the frame index; whether it holds a frame afterwards. A damaged
// index is refused as a whole, with a log line naming the file and the fault.
bool loadControlSpriteIndex();
// Adds the records of an index text to the frame index (an existing key keeps its first frame). Refuses the
// whole text, adding nothing, when the header differs, a record is incomplete or holds a bad number, a file
// name leaves the atlas directory, a frame has no area or starts left of or above its picture, or the text
// does not end with a line break; `problem` then says which record and why.
bool readControlSpriteIndex(std::istream& in, std::string& problem);
// The atlas texture of that name for this renderer, or null. A picture that cannot be loaded is tried again
// on the next call; one too small for a frame the index places in it is refused and its frames are dropped.
// Both are logged once per file and renderer.
SDL_Texture* controlSpriteAtlas(SDL_Renderer* renderer, const std::string& file);

// The index entry of a key, or null.
const ControlSpriteFrame* findControlSpriteFrame(const TileSpriteKey& key);
int controlSpriteFrameCount();
int controlSpriteAtlasCount();
// Rendered appearances currently cached.
int tileSpriteCacheCount();
// Cached appearances that hold a copy in the target's format.
int convertedTileSpriteCount();

// Free every atlas texture and forget the index, or every cached appearance, and the renderer they belong
// to; called on a renderer change and at shutdown before the renderer goes.
void destroyControlSpriteAtlases();
void destroyTileSpriteCache();

// The tile, time and powered flag the export paints one key from: the first of its samples.
struct ControlSpriteVariant {
    Tile tile;
    float time = 0.0f;
    bool powered = false;
};
// Every appearance of one type the export writes, in frame order.
std::map<TileSpriteKey, ControlSpriteVariant> controlSpriteVariants(TileType type);

// Writes the index, the atlases "tile_<type>_64.png" of types EMPTY to EJECTOR, the bridge atlas and the
// water-pipe pictures into "assets/controls". True only when every file is complete on disk; the first
// failure is logged with the file it concerns and ends the export.
bool exportControlSpriteAtlases(SDL_Renderer* renderer);
