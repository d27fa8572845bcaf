#pragma once
// One button of the floating toolbar: background, a 24 x 24 icon and a one-line label. Most icons are small
// pictures of the machine the tool builds, painted by the map's own painters; the rest are line drawings. On the
// software renderer an icon whose picture stays inside its opaque square is copied from a kept copy of the square
// (see drawToolButton); nothing else is kept.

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
// name on a group button. Callers switch blending on so that the translucent background shows. The icon square is
// opaque, so that what it holds once painted does not depend on what lay under it: where its picture leaves every
// pixel outside the square alone, the square painted once into a texture of the target's format is copied
// unblended on later calls, the same bytes.
void drawToolButton(SDL_Renderer* renderer, int tool, SDL_Rect button, bool selected, const char* overrideLabel);

// Off, every icon is painted (the reference for tests); on by default.
void setKeptToolIcons(bool on);
// Icon squares kept, and those found to reach outside their square.
int keptToolIconCount();
// Frees the kept squares; called before the renderer goes (and by itself when the renderer changes).
void destroyKeptToolIcons();
