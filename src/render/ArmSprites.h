#pragma once
// The three pictures of the moving part of an arm (shaft, hand, base), loaded once at start-up and
// rotated to the arm's angle when drawn.

#include "Control.h"

#include <SDL_render.h>

struct ArmSprites {
    SDL_Texture* shaft = nullptr;
    SDL_Texture* longShaft = nullptr;
    SDL_Texture* handOpen = nullptr;
    SDL_Texture* handClosed = nullptr;
    SDL_Texture* baseHorizontal = nullptr;
    SDL_Texture* baseVertical = nullptr;
};

// File names under "assets/", in load order.
inline constexpr const char* ARM_SPRITE_FILES[6] = {
    "arm_shaft.png",       "long_arm_shaft.png",      "arm_hand_open.png",
    "arm_hand_closed.png", "arm_base_horizontal.png", "arm_base_vertical.png",
};

// Loads all six pictures from "assets/". On the first failure logs it, frees what was loaded,
// clears every field and returns false.
bool loadArmSprites(SDL_Renderer* renderer, ArmSprites& sprites);
// Destroys the six textures and clears the fields.
void destroyArmSprites(ArmSprites& sprites);
// One arm with its pivot at the screen point (cx, cy), at `size` pixels per tile. cull leaves out an arm that lies
// wholly outside what the renderer can draw to and copies its parts through copyPicture (the same pixels).
void drawRotatingArm(SDL_Renderer* renderer, const ArmSprites& sprites, int cx, int cy, int size, const Tile& tile,
                     bool carrying, bool cull = true);
