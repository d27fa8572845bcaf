#pragma once
// Water pipes: the per-frame analysis of which pipes water reaches and which of them flow towards a molder,
// the 16 pipe pictures (one per set of open sides, from optional PNG files or generated from a distance
// field), and the painter of one pipe tile with its flanges and the glint that travels along flowing pipes.

#include "Control.h"

#include <SDL_rect.h>
#include <SDL_render.h>

#include <string>
#include <vector>

class Game;

// Side bits of a pipe mask (this file's own order): N 1, E 2, S 4, W 8.
inline constexpr unsigned PIPE_N = 1;
inline constexpr unsigned PIPE_E = 2;
inline constexpr unsigned PIPE_S = 4;
inline constexpr unsigned PIPE_W = 8;

// Where the optional pictures live, relative to the program directory: prefix + mask in decimal + ".png".
inline constexpr const char* WATER_PIPE_PICTURE_PREFIX = "assets/controls/water_pipe_";

// The water analysis of one frame, one entry per ground tile (index y * GRID_W + x).
struct WaterFlowView {
    std::vector<int> distance;            // pipe steps from the nearest source, 0 beside a source, -1 unreached
    std::vector<unsigned char> flowing;   // a reached pipe whose network touches a connected molder
    std::vector<unsigned char> connected; // an injection molder with a reached pipe on one of its sides
    std::vector<int> queue;               // walk buffer, kept so a rebuild allocates nothing
};

// Distance of a design point to a pipe's centre line, and whether it lies on the lit side.
struct PipeDistance {
    float value = 100.0f;
    bool lightSide = false;
};

// A new view of the map's ground layer.
WaterFlowView waterFlowView(const Game& game);
// Rebuilds view in place; after the first call it allocates nothing.
void rebuildWaterFlowView(const Game& game, WaterFlowView& view);

// The side mask, incoming and outgoing sides the frame hands to drawWaterPipeTile for the pipe at (x, y).
struct WaterPipeSides {
    unsigned mask = 0;
    unsigned incoming = 0;
    unsigned outgoing = 0;
};
WaterPipeSides waterPipeSides(const Game& game, const WaterFlowView& view, int x, int y);

PipeDistance waterPipeDistance(unsigned mask, float x, float y);

// The generated 32 x 32 picture of a mask, or null; saved as PNG first when savePath is not empty (a failed
// save is logged and gives null).
SDL_Texture* createWaterPipeTexture(SDL_Renderer* renderer, unsigned mask, const std::string& savePath);

// One pipe tile into cell: its picture, the glint when water flows through it, and its flanges.
void drawWaterPipeTile(SDL_Renderer* renderer, SDL_Rect cell, unsigned mask, unsigned incomingMask,
                       unsigned outgoingMask, float animationTime, int distance);

// Frees the cached pictures and forgets their renderer; called at shutdown before the renderer goes.
void destroyWaterPipeTextures();
