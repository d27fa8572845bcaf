#pragma once
// One button of the floating toolbar: background, a 24 x 24 icon and a one-line label. Most icons are small
// pictures of the machine the tool builds, painted by the map's own painters; the rest are line drawings.
// Stateless; allocates nothing.

#include "render/Coordinates.h"

#include <SDL_render.h>

inline constexpr int TOOL_ICON_SIZE = 24;

// The colour of a tool's icon square (0 to 42); DISTRIBUTOR and MIXER have none and give their junction's
// look no square; values outside the tools give black.
Rgb toolIconColor(int tool);
// The icon square of a button: centred across it, 3 pixels below its top.
SDL_Rect toolIconRect(SDL_Rect button);
// The label a button shows: `overrideLabel` when given, else the tool's short button label.
const char* toolButtonLabel(int tool, const char* overrideLabel);

// Draws the button of `tool` (0 to 42) into `button`; `overrideLabel` (null for the tool's own) is the group
// name on a group button. Callers switch blending on so that the translucent background shows.
void drawToolButton(SDL_Renderer* renderer, int tool, SDL_Rect button, bool selected, const char* overrideLabel);
