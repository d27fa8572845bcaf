#pragma once
// The two list panels of the side panel: the power overview (every power network with its capacity, allotted
// and missing power) and the machines overview (every processing machine, arm, mixer and distributor with its
// status and stock; a press on an entry finds its machine).

#include "game/Game.h"

#include <SDL_rect.h>
#include <SDL_render.h>

// Network rows the power overview shows at once (at least one).
int powerOverviewRows(SDL_Rect content);
// `scroll` clamped so that the last networks fill the rows.
int clampPowerOverviewScroll(int scroll, int networks, SDL_Rect content);
// Draws the power overview of `view`; `scroll` is clamped and stored back.
void drawPowerOverview(SDL_Renderer* renderer, SDL_Rect content, const Game::PowerOverview& view, int& scroll);

// The kinds the machines overview lists and their names there ("" for every other kind).
bool machinesOverviewListed(TileType type);
const char* machinesOverviewName(TileType type);
// Draws the machines overview from entry `scroll` on, as many entries as fit.
void drawMachinesOverview(SDL_Renderer* renderer, SDL_Rect content, const Game& game, int scroll);
// The machine of the drawn entry under (px, py): true with its cell in (x, y). Only drawn entries answer; the
// 2-pixel gap below an entry belongs to it.
bool machinesOverviewEntryAt(const Game& game, SDL_Rect content, int scroll, int px, int py, int& x, int& y);
