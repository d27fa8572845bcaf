#pragma once
// The dedicated machine panels (source, sink, belt, kiln, smelter, filler, storage, shop, arm), the cargo
// information panel, the two tool panels and the pieces they share. Each draws one panel into the content
// rectangle `menu` from the tile it is given; drawing reads the world and changes nothing. The multi-selection
// panel draws its first machine's settings with the same functions.

#include "Control.h"

#include <SDL_rect.h>
#include <SDL_render.h>

#include <array>
#include <string>

// The 13 cargo pictures in cargo order; entries may be null (nothing is drawn for them).
using CargoTextures = std::array<SDL_Texture*, CARGO_COUNT>;

// `editing` is set only while the label of this very tile is being typed; `draft` is then the text typed so far.

// Source panel for a SOURCE tile, sink panel for any other.
void drawCargoMenu(SDL_Renderer* renderer, const CargoTextures& textures, SDL_Rect menu, const Tile& tile, bool editing,
                   const std::string& draft);
void drawBeltMenu(SDL_Renderer* renderer, SDL_Rect menu, const Tile& belt);
void drawOvenMenu(SDL_Renderer* renderer, SDL_Texture* logTexture, SDL_Texture* planksTexture, SDL_Rect menu,
                  const Tile& oven, bool editing, const std::string& draft);
void drawSmelterMenu(SDL_Renderer* renderer, const CargoTextures& textures, SDL_Rect menu, const Tile& smelter,
                     bool editing, const std::string& draft);
void drawFillerMenu(SDL_Renderer* renderer, SDL_Texture* emptyBottle, SDL_Rect menu, const Tile& filler, bool editing,
                    const std::string& draft);
void drawStorageMenu(SDL_Renderer* renderer, const CargoTextures& textures, SDL_Rect menu, const Tile& storage);
void drawShopMenu(SDL_Renderer* renderer, const CargoTextures& textures, SDL_Rect menu, const Tile& shop);
void drawArmMenu(SDL_Renderer* renderer, const CargoTextures& textures, SDL_Rect menu, const Tile& tile);
void drawCargoInfo(SDL_Renderer* renderer, const CargoTextures& textures, SDL_Rect menu, CargoType cargo,
                   const CargoId& id);

// The producer label field of the source, kiln, smelter and filler panels, `offsetY` below the panel's top.
void drawProducerTextField(SDL_Renderer* renderer, SDL_Rect menu, const Tile& tile, bool editing,
                           const std::string& draft, int offsetY);

// The open-orders box of the arm and ejector panels: two caption lines and the count at double size, green while
// orders are open.
void drawOpenOrders(SDL_Renderer* renderer, SDL_Rect box, int count);

// The direction tool's panel with the direction it paints, and the belt-speed tool's with its speed.
void drawDirectionMenu(SDL_Renderer* renderer, SDL_Rect menu, Dir paintDirection);
void drawBeltPaintMenu(SDL_Renderer* renderer, SDL_Rect menu, int paintSpeed);

// The rotate button in `box` (rotateButtonRect): at the panel's bottom, or the smaller box in its title band.
void drawRotateButton(SDL_Renderer* renderer, SDL_Rect box);

// "ID -" for cargo without identity, else "ID " source "-" [label "-"] serial, written into `out`.
void cargoIdentityText(const CargoId& id, std::string& out);

// ---- Where the panels' texts go, for the panels and for the rotate button's placement -------------------------

// The arm panel's help text: its first row, and whether it fits inside the panel (it is left out where not).
int armHelpY(SDL_Rect menu);
bool armHelpShown(SDL_Rect menu);
// The bottom row of the arm help while shown.
int armHelpBottom(SDL_Rect menu);
// The storage panel's stock line: below the output toggle, or beside it where the panel is too low.
SDL_Point storageStockLinePos(SDL_Rect menu);
