#pragma once
// The dedicated machine panels (source, sink, belt, kiln, smelter, filler, storage, shop, arm), the cargo
// information panel, the two tool panels and the pieces they share. Each draws one panel into the content
// rectangle `menu` from the tile it is given; drawing reads the world and changes nothing.

#include <SDL_rect.h>
#include <SDL_render.h>

// The open-orders box of the arm and ejector panels: two caption lines and the count at double size, green while
// orders are open.
void drawOpenOrders(SDL_Renderer* renderer, SDL_Rect box, int count);
