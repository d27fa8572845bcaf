#pragma once
// Pictures of the 5 V signal world: every logic control (gates, signal lamp, counter, timer, clock, switch,
// button, stepper, RS latch), the sensor camera and the 5 V supply, showing their live state; plus the panel
// titles of logic controls and the additive light of a sensor camera. No state, no allocation.

#include "Control.h"

#include <SDL_pixels.h>
#include <SDL_render.h>

// German panel title of a logic control; "ZAEHLER" for the counter and for any other type.
const char* logicLabel(TileType type);
// Any logic control (isLogicControl) with its inputs, output and state.
void drawLogic(SDL_Renderer* renderer, SDL_Rect cell, const Tile& tile);
// The sensor camera; it reads no tile state.
void drawSensor(SDL_Renderer* renderer, const SDL_Rect& cell);
// Additive light of `colour` over `target`, alpha 245 * strength (clamped); restores the blend mode.
void drawSensorLightWash(SDL_Renderer* renderer, SDL_Rect target, SDL_Color colour, float strength);
// A POWER_SUPPLY with its terminals and its 5 V lamp.
void drawPowerSupply(SDL_Renderer* renderer, SDL_Rect cell, const Tile& tile);
