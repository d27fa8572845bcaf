#pragma once
// Plays a demo script inside the running game: it moves a pointer of its own and pushes synthetic
// mouse, key and text events into SDL's queue, which the main loop dispatches like real input. It
// only reads tile types, sink counters and the frame's shop sales to wait for conditions.

#include "DemoScript.h"
#include "game/Game.h"

#include <SDL_events.h>
#include <SDL_rect.h>
#include <SDL_render.h>
#include <SDL_video.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class DemoRunner {
public:
    // Values no real mouse device id and no real window id take; they mark the runner's own events.
    static constexpr uint32_t EVENT_MARKER = 0xD3D0F00Du;
    static constexpr uint32_t SHIFT_EVENT_MARKER = 0xD3D0F00Eu;
    static constexpr uint32_t CTRL_EVENT_MARKER = 0xD3D0F00Fu;

    DemoRunner(SDL_Window* window, const DemoScript* script, bool useRegularMouse, double mouseSpeed);
    DemoRunner(const DemoRunner&) = delete;
    DemoRunner& operator=(const DemoRunner&) = delete;

    bool active() const;
    bool failed() const { return failed_; }
    bool interrupted() const { return interrupted_; }
    bool finished() const;
    bool virtualMouseActive() const;

    static bool isSyntheticInput(const SDL_Event& event);
    static bool isSyntheticShiftClick(const SDL_Event& event);
    static bool isSyntheticCtrlClick(const SDL_Event& event);

    // The runner's pointer while it drives one, else the real pointer.
    void mousePosition(int& x, int& y) const;

    void update(float dt, const Game& game, int toolbarX, int toolbarY, int& cameraX, int& cameraY, int tileSize,
                int* openGroup, int viewportW, int viewportH);
    void observeShopSales(const std::vector<Game::ShopSale>& sales);
    void interrupt();
    void draw(SDL_Renderer* renderer) const;

    // The rectangle of a UI target in a window of the given size, from the functions that draw the element and test
    // its clicks; false for a name that is not a target. `rotateButton` is where the frame draws the rotate button.
    static bool uiTarget(const std::string& name, int windowW, int windowH, SDL_Rect rotateButton, SDL_Rect& rect);
    // Where the frame put the rotate button this frame (it moves into the title band in low windows).
    void setRotateButton(SDL_Rect rect) { rotateButton_ = rect; }

private:
    void start(const Game& game, int toolbarX, int toolbarY, int cameraX, int cameraY, int tileSize, int* openGroup,
               int viewportW, int viewportH);
    void advance();
    void fail(const DemoCommand& command, const std::string& reason);
    void setCursor(float x, float y, uint32_t buttons);
    void pushButton(uint8_t button, bool down);
    void pushKey(SDL_Keycode code, uint16_t modifiers);
    static bool keyCode(const std::string& name, SDL_Keycode& code, uint16_t& modifiers);
    static int toolIndex(const std::string& name);
    double scaledDuration(double seconds) const { return seconds / mouseSpeed_; }
    const DemoCommand& current() const { return script_->commands[index_]; }
    void windowSize(int& w, int& h) const;

    SDL_Window* window_ = nullptr;
    const DemoScript* script_ = nullptr;
    bool useRegularMouse_ = false;
    double mouseSpeed_ = 1.0;
    bool enabled_ = true;
    bool failed_ = false;
    bool interrupted_ = false;
    std::size_t index_ = 0;
    bool started_ = false;
    double elapsed_ = 0.0;
    double duration_ = 0.0;
    float cursorX_ = 512.0f;
    float cursorY_ = 384.0f;
    float startX_ = 0.0f;
    float startY_ = 0.0f;
    float targetX_ = 0.0f;
    float targetY_ = 0.0f;
    int startCameraX_ = 0;
    int startCameraY_ = 0;
    int targetCameraX_ = 0;
    int targetCameraY_ = 0;
    float clickPulse_ = 0.0f;
    float sceneTime_ = 0.0f;
    std::string sceneTitle_;
    std::ofstream sceneLog_;
    uint8_t buttonDown_ = 0;
    bool shiftHeld_ = false;
    bool ctrlHeld_ = false;
    bool shopSaleObserved_ = false;
    SDL_Rect rotateButton_{0, 0, 0, 0}; // empty: the rotate button's place at the bottom of the panel
};
