#pragma once
// Bridge decks: the raised deck of each of a bridge's three cells (first ramp, middle, last ramp), drawn over
// the ground layer and reaching above its cell by the deck's lift. A deck picture comes from an optional PNG
// atlas named by "assets/controls/bridges.txt", else from a texture rendered once per appearance and kept for
// the renderer, else from the procedural painter.

#include "Control.h"

#include <SDL_rect.h>
#include <SDL_render.h>

#include <filesystem>
#include <istream>
#include <string>

// First line of a bridge index file.
inline constexpr const char* BRIDGE_INDEX_HEADER = "QUORVANTA_BRIDGE_SPRITES 1";
// The index and atlases, relative to the program directory.
inline constexpr const char* BRIDGE_INDEX_PATH = "assets/controls/bridges.txt";
inline constexpr const char* BRIDGE_ATLAS_DIR = "assets/controls/";
// Design units the deck stands above its cell (0.1875 of a tile), the lift of cargo on a deck.
inline constexpr int BRIDGE_DECK_LIFT = 6;
// Atlas layout of the export: 64-pixel cells, 14 pixels above each, 12 columns by 8 rows.
inline constexpr int BRIDGE_EXPORT_SIZE = 64;
inline constexpr int BRIDGE_ATLAS_COLUMNS = 12;
inline constexpr int BRIDGE_ATLAS_ROWS = 8;
inline constexpr int BRIDGE_PHASES = 8;

// One deck frame of an atlas: the atlas file (inside "assets/controls/"), the frame's rectangle in it and how
// many of its pixels lie above the 64-pixel cell.
struct BridgeBitmapFrame {
    std::string file;
    SDL_Rect source{0, 0, 0, 0};
    int top = 0;
};

// The animation frame of a deck at an animation time: int(14 * time) mod 8.
int bridgePhase(float animationTime);

// Pixels a rendered deck texture reaches above a cell of this height: ceil(6 * h / 32) + 2.
int bridgeTextureTop(int cellHeight);

// Draws one deck part over its cell, reaching above it; the atlas frame, the cached texture or the direct
// painter, in that order of preference. Leaves the target, clip and blend mode as it found them. The cached texture
// goes through copyPicture (the same pixels as SDL's copy); `plain` copies it by the SDL call itself.
void drawBridge(SDL_Renderer* renderer, SDL_Rect cell, Dir direction, int part, float animationTime,
                bool plain = false);

// Paints the deck procedurally into the cell; the ramps and the middle rise above it by up to 6 design units.
void drawBridgeDirect(SDL_Renderer* renderer, SDL_Rect cell, Dir direction, int part, float animationTime);

// Writes "bridges.txt" and the atlas "bridge_64.png" into the directory, each under a temporary name moved into
// place once complete on disk (the atlas first); false, with a log line naming the file, when any step failed.
bool exportBridgeBitmaps(SDL_Renderer* renderer, const std::filesystem::path& directory);

// The atlas texture of that name for this renderer, or null; a failed load is tried again on the next call.
SDL_Texture* bridgeBitmapAtlas(SDL_Renderer* renderer, const std::string& file);

// Reads "assets/controls/bridges.txt" into the frame index; whether the index holds at least one frame.
bool loadBridgeBitmapIndex();

// Adds the records of an index text to the frame index (an existing key keeps its first frame); false and
// nothing added when the first line is not the header. Stops at the first incomplete record.
bool readBridgeBitmapIndex(std::istream& in);

// The frame index entry of an appearance, or null.
const BridgeBitmapFrame* findBridgeBitmapFrame(int size, Dir direction, int part, int phase);
int bridgeBitmapFrameCount();
// Rendered deck textures currently cached.
int bridgeSpriteCacheCount();

// Frees every bridge texture and forgets the index and the renderers; the next draw reloads everything.
void destroyBridgeSpriteCache();
