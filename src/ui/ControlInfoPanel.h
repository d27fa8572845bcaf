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

// The help texts that end the distributor's and the ejector's panels, and where they start; the rotate button keeps
// below them.
inline constexpr const char* DISTRIBUTOR_HELP =
    "SIGNALWAHL: AUS ZUR HAUPTSPUR A, EIN ZUR NEBENSPUR B. BEI BLOCKADE WARTEN. MODUSTASTE WECHSELT AUTOMATIK, "
    "GUTREGELN UND SIGNAL.";
inline constexpr const char* EJECTOR_HELP =
    "RICHTUNG ZEIGT VOM AUSWERFER DURCH DAS BAND ZUM ZIELFELD. DAS LAGER FAENGT GUT AUF. AUF EINEM LEEREN FELD "
    "VERSCHWINDET ES.";
inline constexpr int EJECTOR_HELP_DY = 178;
// Row of the distributor's help: 470 below the content's top, or right below the closed-up grid of a low window.
int distributorHelpTop(SDL_Rect content);
// The row below the last line of a help text at `top`, wrapped to the panel's width in the current language.
int helpBottom(SDL_Rect content, std::string_view text, int top);

void drawControlInfoPanel(SDL_Renderer* renderer, SDL_Rect content, const ControlInfoView& view);
