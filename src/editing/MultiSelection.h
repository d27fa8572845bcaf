#pragma once
// The machines selected with Ctrl: toggled one by one or added by a rectangle, then turned, deleted or given
// shared settings together. Each is held as a lifted copy under its key cell (the smallest of its cells), so no
// machine is listed twice however it was found. A belt crossing under a bridge's middle shares its ground cell
// with the bridge and has an entry of its own form: one cell, the belt without the bridge marking.

#include "game/Game.h"

#include <utility>
#include <vector>

class MultiSelection {
public:
    // The kind the shared settings panel knows; Mixed for everything without shared settings.
    enum class Kind : int {
        Mixed = 0,
        Source = 1,
        Sink = 2,
        Belt = 3,
        Arm = 4,
        Oven = 5,
        Smelter = 6,
        Filler = 7,
        Storage = 8,
        Mixer = 9,
        Distributor = 10,
    };

    struct Entry {
        int keyX = GRID_W;
        int keyY = GRID_H;
        // The machine as lifted when selected; its anchor is the cell through which it was found.
        Game::ControlMove control;

        Entry() = default;
        Entry(int x, int y, Game::ControlMove move) : keyX(x), keyY(y), control(std::move(move)) {}
        Entry(Entry&&) = default;
        Entry& operator=(Entry&&) = default;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
    };

    // In the order they were added; no two share a key.
    std::vector<Entry> entries;

    // The smallest cell of the move, x first, then y; (GRID_W, GRID_H) without cells.
    static std::pair<int, int> key(const Game::ControlMove& control);
    bool contains(int keyX, int keyY) const;
    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }

    // Adds the machine at (x, y) or removes it when it is selected; cells without a machine do nothing.
    void toggle(const Game& game, int x, int y);
    // Adds every machine with a cell in the rectangle (corners included, any order), and each belt crossing
    // under a bridge's middle there.
    void addArea(const Game& game, int x1, int y1, int x2, int y2);
    // Deletes every selected machine with its wires and cargo, and cargo left on ground that became empty;
    // empties the selection. True when a machine was deleted.
    bool erase(Game& game);

    // Judged by the lifted copy's first cell: any bridge counts as a belt.
    static Kind kindOf(const Game::ControlMove& control);
    // The kind all entries share; Mixed when empty or when they differ.
    Kind commonKind() const;

    // The live tile that holds the entry's settings: the main cell of a distributor or mixer, the entry ramp of
    // a bridge, else the anchor. Null when that lies off the grid.
    Tile* tile(Game& game, const Entry& entry) const;
    const Tile* tile(const Game& game, const Entry& entry) const;

    // Turns every selected machine one step, all or nothing: on a refused turn the world stays exactly as it was
    // and false is returned. Afterwards every turned machine is selected once, lifted again in its new shape.
    bool rotate(Game& game);

    void clear() { entries.clear(); }

    // Calls setter(Tile&) -> bool on the settings tile of every entry; true when any call changed its tile.
    template <typename Setter> bool apply(Game& game, Setter setter);

    // The belt-crossing-under-a-bridge form: one lifted cell, a belt without the bridge marking, whose live
    // ground cell still lies under a bridge.
    static bool isLowerBridgeBelt(const Game& game, const Entry& entry);
    // The lower-bridge belt entry of the ground cell (x, y), which must hold a belt under a bridge's middle.
    static Entry lowerBridgeBeltEntry(const Game& game, int x, int y);
};

template <typename Setter> bool MultiSelection::apply(Game& game, Setter setter) {
    bool changed = false;
    for (const Entry& entry : entries) {
        Tile* target = tile(game, entry);
        if (target == nullptr) continue;
        // Every setter runs; the result only collects.
        if (setter(*target)) changed = true;
    }
    return changed;
}
