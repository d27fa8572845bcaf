#pragma once
// The undo history: the last 30 edits, newest last. Most records are the whole map as map text, taken just
// before an edit; a switch click and a blueprint paste keep a small record instead. An `UndoEvent` guards one
// mouse press, `record` wraps one action, and a drag keeps one pending record in the interface state.
//
// Every press writes the whole map twice (before and after), so the text buffers are reused: a buffer that
// leaves the history (dropped as the oldest, undone, or captured for an edit that changed nothing) goes back
// to a small pool and the next capture writes into it.

#include "game/Game.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class UndoHistory {
public:
    static constexpr std::size_t LIMIT = 30;
    // The records begin with one of these words; anything else is map text.
    static constexpr std::string_view PASTE_WORD = "PASTE_AREA";
    static constexpr std::string_view SWITCH_WORD = "MANUAL_SWITCH";

    // Oldest at the front, newest at the back.
    std::deque<std::string> states;

    // Writes the map text into `state` (replacing its contents, keeping its buffer). The in-memory writer
    // cannot fail, so this is always true; callers still treat false as "nothing captured".
    static bool capture(const Game& game, std::string& state);

    // Appends a record; the oldest goes first when LIMIT records are stored.
    void push(std::string state);

    // Flips the logic switch at (x, y) and stores "MANUAL_SWITCH x y old"; false (nothing stored) when the
    // cell holds no switch.
    bool toggleSwitch(Game& game, int x, int y);

    // The paste record of a blueprint put down with its top-left cell at (left, top): "PASTE_AREA n" and the
    // n occupied target cells ("x y" each), row by row. False (record untouched) when no cell is occupied or a
    // listed cell lies off the grid.
    static bool pasteRecord(const Game::Blueprint& blueprint, int left, int top, std::string& record);

    // Entry point of the blueprint paste: `pasteArea` is a callable with no arguments that checks and performs
    // the paste and returns true when it wrote at least one cell, as
    // [&] { return game.canPasteArea(bp, left, top) && game.pasteArea(bp, left, top); }.
    // Stores the paste record only when the paste happened; the result is the paste's.
    template <typename PasteAction>
    bool recordPaste(const Game::Blueprint& blueprint, int left, int top, PasteAction pasteArea);

    // Runs one edit and stores the map text from before it when the map text changed. True exactly when a
    // record was stored; the action's own result is not used. The action does not run when the first capture
    // fails.
    template <typename Action> bool record(Game& game, Action action);

    // Applies the newest record and removes it; false (the record stays on top, the world unchanged) when the
    // history is empty or the record cannot be applied.
    bool undo(Game& game);

    // ---- Buffers ------------------------------------------------------------------------------------------
    // An empty string, with the room of an earlier capture when one is spare.
    std::string takeBuffer();
    // Gives a buffer back for later captures (small buffers are just freed).
    void recycle(std::string buffer);
    // Captures the map into the history's own comparison buffer: whether it differs from `before`.
    bool changedSince(const Game& game, const std::string& before);
    // Counts every push; a press's event stores nothing when a record was pushed while it was open.
    std::uint64_t pushCount() const { return pushes; }

private:
    static constexpr std::size_t MAX_SPARE_BUFFERS = 4;
    // Buffers smaller than this are not worth keeping: small records and moved-from strings.
    static constexpr std::size_t MIN_SPARE_CAPACITY = 64 * 1024;

    bool undoPaste(Game& game, std::string_view record);
    bool undoSwitch(Game& game, std::string_view record);

    std::vector<std::string> spareBuffers;
    std::string after;
    std::uint64_t pushes = 0;
};

// Scope guard of one mouse press: captures the map when constructed and, unless released, stores that text
// when the press has changed the map. When something else stored a record during the press (an action
// through `record`, a drag that ended), the event adds none.
class UndoEvent {
public:
    UndoEvent(UndoHistory& history, Game& game);
    ~UndoEvent();
    UndoEvent(const UndoEvent&) = delete;
    UndoEvent& operator=(const UndoEvent&) = delete;

    // Disarms the event and hands out the text it captured; the caller (a drag) takes over the record.
    std::string release();
    bool armed() const { return active; }

    UndoHistory& history;
    Game& game;
    std::string before;
    bool active = false;

private:
    std::uint64_t pushesAtStart = 0;
};

// ---------------------------------------------------------------------------------------------------------------

template <typename PasteAction>
bool UndoHistory::recordPaste(const Game::Blueprint& blueprint, int left, int top, PasteAction pasteArea) {
    std::string text;
    if (!pasteRecord(blueprint, left, top, text)) return false;
    if (!pasteArea()) return false;
    push(std::move(text));
    return true;
}

template <typename Action> bool UndoHistory::record(Game& game, Action action) {
    std::string before = takeBuffer();
    if (!capture(game, before)) {
        recycle(std::move(before));
        return false;
    }
    (void)action();
    if (!changedSince(game, before)) {
        recycle(std::move(before));
        return false;
    }
    push(std::move(before));
    return true;
}
