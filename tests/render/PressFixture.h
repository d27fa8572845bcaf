#pragma once
// The fixture of the tests that play the interface through synthetic SDL events as a player makes them: the dummy
// video driver, a game with an AppState on a 1024 x 768 window whose toolbar waits in the view's lower right corner
// (off the tiles the tests use), no modifier held, and the mouse and key events sent through handleEvent.

#include "game/Game.h"
#include "main/AppState.h"
#include "main/MainLoop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

class PressFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
    }
    void SetUp() override {
        SDL_SetModState(KMOD_NONE);
        state = std::make_unique<AppState>(game, nullptr, nullptr, 1024, 768, nullptr, false, 1.0);
        state->toolbarX = state->toolbarY = 10000;
        state->clampToolbar();
    }
    void TearDown() override { SDL_SetModState(KMOD_NONE); }

    // A mouse button event at a screen point.
    static SDL_Event buttonEvent(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = type;
        event.button.button = which;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    void button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
        handleEvent(*state, buttonEvent(type, x, y, which));
    }
    void press(int x, int y, Uint8 which = SDL_BUTTON_LEFT) { button(SDL_MOUSEBUTTONDOWN, x, y, which); }
    void release(int x, int y, Uint8 which = SDL_BUTTON_LEFT) { button(SDL_MOUSEBUTTONUP, x, y, which); }
    void motion(int x, int y, Uint32 buttons = SDL_BUTTON_LMASK, int xrel = 0, int yrel = 0) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.state = buttons;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.xrel = xrel;
        event.motion.yrel = yrel;
        handleEvent(*state, event);
    }
    void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        handleEvent(*state, event);
    }
    void ctrlZ() { key(SDLK_z, KMOD_LCTRL); }

    // Screen centre of a tile at the default zoom with the camera at the origin.
    static int at(int tile) { return tile * 32 + 16; }

    static std::string mapText(const Game& of) {
        std::string text;
        of.writeMap(text);
        return text;
    }
    std::string mapText() const { return mapText(game); }

    Game game;
    std::unique_ptr<AppState> state;
};
