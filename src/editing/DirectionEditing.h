#pragma once

// Turning machines: one step at a time (panel rotate button, multi-selection) or to an absolute direction (the
// direction tool). Absolute directions are reached by trying the one-step turns on a copy of the world, so every
// rule of the turning commands holds here too, and a direction that cannot be reached changes nothing.

#include "Control.h"

class Game;

// Turns the machine on the cell one step; true when it turned.
bool rotateSelectedControl(Game& game, int x, int y);
// The direction the direction tool sees on a tile: bridgeDir on bridge cells, dir on turnable kinds, else NONE.
Dir editableControlDirection(const Tile& tile);
// Turns the machine owning the cell until its editable direction is direction; true when the world changed.
bool setControlDirection(Game& game, int x, int y, Dir direction);
// setControlDirection on every cell of the Bresenham line, both ends included; true when any call changed the
// world.
bool paintControlDirection(Game& game, int fromX, int fromY, int toX, int toY, Dir direction);
