#pragma once
// The per-frame main loop: events, frame time, demo runner, autosave, the one simulation step of
// the frame, income labels, window title, drawing and the delayed window-settings save. Each step
// is its own function so that tests can drive it with chosen times.

#include "main/AppState.h"

#include <SDL_events.h>

// Runs frames until `running` is cleared.
void runMainLoop(AppState& state);
// One whole frame.
void runFrame(AppState& state);

// One polled event.
void handleEvent(AppState& state, const SDL_Event& event);
// The time since the previous frame in seconds, at most 0.05; `prevTime` becomes `now`.
float measureFrameTime(AppState& state, AppState::Clock::time_point now);
// Opens the recorder's start gate once its file is gone or the deadline has passed.
void updateStartGate(AppState& state, AppState::Clock::time_point now);
// Exactly one simulation step: fast forward, hold, single step or normal speed.
void simulationStep(AppState& state, float dt);
// Ages the labels, drops expired ones and turns this frame's sales into new ones.
void updateIncomePopups(AppState& state, float dt);
// Sets the window title when the game has a new one.
void refreshWindowTitle(AppState& state);
// Saves the window settings once they have been unchanged for 500 ms.
void updateWindowSettings(AppState& state, AppState::Clock::time_point now);
// The whole frame, without presenting it.
void drawFrame(AppState& state);
