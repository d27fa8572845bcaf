#pragma once
// The machine information panel of the side panel: what a bridge, distributor, mixer, tunnel, generator, pole,
// 5 V supply, water tile, molder, ejector, sensor or logic control is doing and how it is set, with the sensor's
// cargo picker. Drawing reads the world and changes nothing; the boxes come from the rectangle functions of
// SidebarLayout.h, which the panel's press handling uses too.

#include "game/Game.h"

#include <SDL_rect.h>
#include <SDL_render.h>

#include <array>
#include <string>
#include <string_view>

struct ControlInfoView {
    const Game* game = nullptr;
    int x = -1, y = -1;          // the selected cell
    TileType type = EMPTY;       // its kind as the selection normalised it (BRIDGE for any bridge part)
    std::string_view message;    // the tools' feedback line, empty for none
    bool waterConnected = false; // a molder: this frame's water view reaches it
    bool cargoPickerOpen = false;
    // The counter target being typed.
    bool counterEditing = false;
    bool counterInvalid = false;
    std::string_view counterDraft;
    const std::array<SDL_Texture*, CARGO_COUNT>* cargoTextures = nullptr; // may be null: no pictures
};

// Appends the counter's value field: "ZIEL <target>  IST <count>", or "ZIEL <draft>_" while typed. Both captions come
// from one phrase, so that in English the counter's ZIEL reads as its target and not as the sink machine.
void appendCounterFieldText(const Tile& counter, bool editing, std::string_view draft, std::string& out);

void drawControlInfoPanel(SDL_Renderer* renderer, SDL_Rect content, const ControlInfoView& view);
