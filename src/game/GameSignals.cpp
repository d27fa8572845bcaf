// Signal and measure wires: validation, orientation, the logic order, the arm signal bookkeeping and the
// evaluation of the logic controls.

#include "game/Game.h"

#include "LogicControls.h"

#include <algorithm>
#include <cmath>

namespace {

// Upper limit for the count a counter waits for. evaluateLogic clamps sensorThreshold between 1
// and this value, so a stored 0 acts like 1.
constexpr int MAX_COUNTER_TARGET = 1000000;

bool cellInGrid(int x, int y) {
    return x >= 0 && x < GRID_W && y >= 0 && y < GRID_H;
}

// A measure wire has one fixed shape: it starts at a sensor and ends at a switchable machine,
// never at a logic control.
bool validMeasurePair(TileType source, TileType target) {
    return source == SENSOR && Game::isSignalTarget(target);
}

// Unlike a measure wire, a signal wire may also end at a logic control, which is what makes chains
// and loops possible and logicOrder necessary.
bool validSignalPair(TileType source, TileType target) {
    return isSignalSource(source) && (Game::isSignalTarget(target) || isLogicControl(target));
}

} // namespace

// Logic controls are deliberately not in this list; validSignalPair accepts them through
// isLogicControl. Each type here has its own case in signalTargetEnabled, so a type added to this
// list needs one there too or it reads as disabled.
bool Game::isSignalTarget(TileType type) {
    switch (type) {
    case SOURCE:
    case SINK:
    case OVEN:
    case SMELTER:
    case COAL_GENERATOR:
    case INJECTION_MOLDER:
    case STORAGE:
    case FILLER:
    case EJECTOR:
    case DISTRIBUTOR_IN:
    case ARM:
    case LONG_ARM:
        return true;
    default:
        return false;
    }
}

// Turns two picked tiles into a wire that runs from source to target. The work is done on copies,
// so the caller's coordinates change only when the result is true.
bool Game::normalizeSignalLink(int& ax, int& ay, int& bx, int& by, bool measure) const {
    if (!inGrid(ax, ay) || !inGrid(bx, by)) return false;
    int cx = ax, cy = ay, dx = bx, dy = by;
    // Wires are stored on the main half of a distributor, so a branch tile is moved back by one
    // step of its side direction. With a side vector of (0, 1), a branch at (5, 7) becomes (5, 6).
    const auto toMainHalf = [&](int& x, int& y) {
        const Tile& tile = at(x, y);
        if (tile.type != DISTRIBUTOR_BRANCH) return;
        const DirVec v = dirVec(sideDir(tile.dir));
        x -= static_cast<int>(v.x);
        y -= static_cast<int>(v.y);
    };
    toMainHalf(cx, cy);
    toMainHalf(dx, dy);
    // A branch tile of a broken distributor could point outside the map.
    if (!inGrid(cx, cy) || !inGrid(dx, dy)) return false;
    // Tested after the move, so a wire between the two halves of one distributor is refused as
    // well.
    if (cx == dx && cy == dy) return false;

    const auto valid = measure ? validMeasurePair : validSignalPair;
    const TileType ta = at(cx, cy).type;
    const TileType tb = at(dx, dy).type;
    // The given order is tried first. When both directions are valid, the first tile stays the
    // source; the ends are swapped only if the given order is invalid.
    if (valid(ta, tb)) {
        ax = cx, ay = cy, bx = dx, by = dy;
        return true;
    }
    if (valid(tb, ta)) {
        ax = dx, ay = dy, bx = cx, by = cy;
        return true;
    }
    return false;
}

// Adds the wire, or removes it if it is already there. The change is made on a copy and committed
// only once logicOrder accepts the whole list, so a refused wire leaves signalConnections as it
// was.
bool Game::toggleSignalLink(int ax, int ay, int bx, int by, int input, int output) {
    if (!normalizeSignalLink(ax, ay, bx, by, false)) return false;
    const PowerConnection wire{ax, ay, bx, by, input, output};
    std::vector<PowerConnection> changed = signalConnections;
    const auto existing = std::find(changed.begin(), changed.end(), wire);
    if (existing != changed.end())
        changed.erase(existing);
    else
        changed.push_back(wire);
    // The check works in the buffers of the signal pass, so the order it kept must be worked out again.
    signalScratch.orderKept = false;
    // A refused change has also overwritten the order and the wire grouping, which then describe
    // the rejected list. That is why orderKept is reset before this call and not only on success.
    if (!logicOrder(tiles, changed, signalScratch.order, signalScratch.logic)) return false;
    signalConnections = std::move(changed);
    // If the last wire into an arm or distributor was just removed, its stored signal must go with
    // it.
    clearUnlinkedArmSignals();
    return true;
}

// Measure wires carry no pins, so a match is made on the four coordinates alone. No order check is
// needed: they run from sensors to machines and cannot form a loop.
bool Game::toggleSignalMeasureLink(int ax, int ay, int bx, int by) {
    if (!normalizeSignalLink(ax, ay, bx, by, true)) return false;
    const PowerConnection wire{ax, ay, bx, by, 0, 0};
    const auto existing =
        std::find_if(signalMeasureConnections.begin(), signalMeasureConnections.end(),
                     [&](const PowerConnection& c) { return c.ax == ax && c.ay == ay && c.bx == bx && c.by == by; });
    if (existing != signalMeasureConnections.end())
        signalMeasureConnections.erase(existing);
    else
        signalMeasureConnections.push_back(wire);
    return true;
}

bool Game::hasSignalLink(const std::vector<PowerConnection>& links, int ax, int ay, int bx, int by, int input,
                         int output) const {
    // The address of the list decides which rules apply: only the member signalMeasureConnections
    // itself is treated as measure wires, while a copy of it would be checked as signal wires.
    // Because the ends are normalized, the caller may name them in either order.
    if (!normalizeSignalLink(ax, ay, bx, by, &links == &signalMeasureConnections)) return false;
    const PowerConnection wire{ax, ay, bx, by, input, output};
    return std::find(links.begin(), links.end(), wire) != links.end();
}

// Compares the stored ends directly, without moving a branch tile to its main half, so wires of a
// distributor are found by the coordinates of the main half.
void Game::removeSignalLinksAt(int x, int y) {
    const auto touches = [&](const PowerConnection& c) { return (c.ax == x && c.ay == y) || (c.bx == x && c.by == y); };
    std::erase_if(signalConnections, touches);
    std::erase_if(signalMeasureConnections, touches);
    std::erase_if(dcConnections, touches);
    // Must follow the erasing, because it reads the remaining signalConnections to decide which
    // tiles are still linked.
    clearUnlinkedArmSignals();
}

// Counting sort of wire indices by target or source cell. Afterwards the wires of cell k are
// wires[start[k]] up to, but not including, wires[start[k + 1]], in list order. For wires with
// keys 3, 1, 3 the result is wires = 1, 0, 2 with start[1] = 0, start[2] = 1, start[3] = 1 and
// start[4] = 3. The entries are indices into links, so they hold only as long as that list is
// unchanged.
void Game::groupSignalWires(const std::vector<PowerConnection>& links, bool byTarget, std::vector<int>& start,
                            std::vector<int>& wires, std::vector<int>& cursor) {
    const auto key = [byTarget](const PowerConnection& c) {
        const int x = byTarget ? c.bx : c.ax;
        const int y = byTarget ? c.by : c.ay;
        // A wire whose key end lies outside the grid gets -1 and is left out of the grouping.
        return cellInGrid(x, y) ? y * GRID_W + x : -1;
    };
    start.assign(GRID_CELLS + 1, 0);
    int count = 0;
    for (const PowerConnection& c : links) {
        const int k = key(c);
        if (k < 0) continue;
        // Counted one slot late, so that the running sum below turns start[k] into the beginning
        // of the group and not its end.
        ++start[k + 1];
        ++count;
    }
    for (int i = 0; i < GRID_CELLS; ++i) start[i + 1] += start[i];
    // The write positions advance while filling, so they need their own copy; start has to keep
    // the group beginnings.
    cursor.assign(start.begin(), start.end() - 1);
    wires.resize(static_cast<std::size_t>(count));
    for (int w = 0; w < static_cast<int>(links.size()); ++w) {
        const int k = key(links[w]);
        if (k >= 0) wires[cursor[k]++] = w;
    }
}

bool Game::logicOrder(const std::vector<Tile>& grid, const std::vector<PowerConnection>& links,
                      std::vector<int>& order) {
    // Uses buffers of its own, so this form leaves the order kept in signalScratch untouched.
    LogicOrderScratch scratch;
    return logicOrder(grid, links, order, scratch);
}

namespace {

// logicOrder over any view of the ground types: typeAt(i) is the type of tile index i.
template <typename TypeAt>
bool orderLogic(TypeAt typeAt, const std::vector<PowerConnection>& links, std::vector<int>& order,
                Game::LogicOrderScratch& s) {

    // Each wire on its own: ends, kinds and pins.
    for (const PowerConnection& c : links) {
        // Has to come before the cell indices are used, since typeAt reads the grid without a
        // bounds check.
        if (!cellInGrid(c.ax, c.ay) || !cellInGrid(c.bx, c.by)) return false;
        const int a = c.ay * GRID_W + c.ax;
        const int b = c.by * GRID_W + c.bx;
        if (a == b) return false;
        const TileType ta = typeAt(a);
        const TileType tb = typeAt(b);
        if (!validSignalPair(ta, tb)) return false;
        // A machine has the single input 0; only logic controls can have more.
        const int inputs = isLogicControl(tb) ? logicInputCount(tb) : 1;
        if (c.input < 0 || c.input >= inputs) return false;
        if (c.output < 0 || c.output >= signalOutputCount(ta)) return false;
    }

    // Per target: no repeated (source, target, input), and one wire per logic input. Pins are 0 or 1 here.
    Game::groupSignalWires(links, true, s.intoStart, s.intoWire, s.cursor);
    // Two slots per source cell, one for each input pin. They are filled with 0 only when the size
    // is wrong, so every call depends on the previous one having cleaned up after itself.
    if (s.pinMark.size() != static_cast<std::size_t>(GRID_CELLS) * 2) s.pinMark.assign(GRID_CELLS * 2, 0);
    bool valid = true;
    for (int b = 0; b < GRID_CELLS && valid; ++b) {
        const int first = s.intoStart[b];
        const int last = s.intoStart[b + 1];
        if (first == last) continue;
        bool pinTaken[2] = {false, false};
        const bool logic = isLogicControl(typeAt(b));
        for (int k = first; k < last; ++k) {
            const PowerConnection& c = links[s.intoWire[k]];
            int& mark = s.pinMark[(c.ay * GRID_W + c.ax) * 2 + c.input];
            // The mark is b + 1 because 0 means unused. Two wires from cell 40 into input 0 of
            // cell 90 share slot 80: the first writes 91, the second finds 91 and the list is
            // refused. The output pin plays no part, so wires from two outputs of one source into
            // the same input count as a repeat. A machine may have several sources, but a logic
            // input takes one wire.
            if (mark == b + 1 || (logic && pinTaken[c.input])) {
                valid = false;
                break;
            }
            mark = b + 1;
            pinTaken[c.input] = true;
        }
        // Leave the marks all 0 for the next target and the next call.
        for (int k = first; k < last; ++k) {
            // Runs after a refusal too, since the break above leaves only the inner loop.
            const PowerConnection& c = links[s.intoWire[k]];
            s.pinMark[(c.ay * GRID_W + c.ax) * 2 + c.input] = 0;
        }
    }
    if (!valid) return false;

    // Edges are the wires into logic controls; walk them grouped by source, first in first out.
    s.inDegree.assign(GRID_CELLS, 0);
    // Counts wires, not sources: a source wired to both inputs of a gate adds 2 here and is taken
    // off twice in the walk below.
    for (const PowerConnection& c : links) {
        const int b = c.by * GRID_W + c.bx;
        if (isLogicControl(typeAt(b))) ++s.inDegree[b];
    }
    Game::groupSignalWires(links, false, s.fromStart, s.fromWire, s.cursor);

    if (order.capacity() < static_cast<std::size_t>(GRID_CELLS)) order.reserve(GRID_CELLS);
    int nodes = 0;
    // Sources without wires count as nodes as well. The caller must pass an empty order, because
    // the walk starts at its first entry and its final size is compared with this count.
    for (int i = 0; i < GRID_CELLS; ++i) {
        const TileType type = typeAt(i);
        if (!isSignalSource(type) && !isLogicControl(type)) continue;
        ++nodes;
        if (s.inDegree[i] == 0) order.push_back(i);
    }
    // The list is both queue and result. A control is appended once its last incoming wire has
    // been walked, so it comes after everything that feeds it.
    for (std::size_t head = 0; head < order.size(); ++head) {
        const int node = order[head];
        for (int k = s.fromStart[node]; k < s.fromStart[node + 1]; ++k) {
            const PowerConnection& c = links[s.fromWire[k]];
            const int target = c.by * GRID_W + c.bx;
            if (isLogicControl(typeAt(target)) && --s.inDegree[target] == 0) order.push_back(target);
        }
    }
    // Controls in a loop never reach zero open inputs, nor do those fed by them. One sensor and
    // two gates feeding each other are 3 nodes but only 1 entry, so the result is false.
    return static_cast<int>(order.size()) == nodes;
}

} // namespace

bool Game::logicOrder(const std::vector<Tile>& grid, const std::vector<PowerConnection>& links, std::vector<int>& order,
                      LogicOrderScratch& s) {
    // Cleared before the size check, so a failed call does not leave an older order behind.
    order.clear();
    if (grid.size() < static_cast<std::size_t>(GRID_CELLS)) return false;
    return orderLogic([&grid](int i) { return grid[static_cast<std::size_t>(i)].type; }, links, order, s);
}

namespace {

// Out of line, so that the test from the tick's marks stays small enough to be inlined into its callers here.
[[gnu::noinline]] bool wireEndsAt(const std::vector<PowerConnection>& links, int x, int y) {
    return std::any_of(links.begin(), links.end(), [&](const PowerConnection& c) { return c.bx == x && c.by == y; });
}

} // namespace

bool Game::armHasSignalLink(int x, int y) const {
    // Within a tick the wires stay as they are: the first signal walk marked every cell a wire ends at.
    if (heldCells.usable() && inGrid(x, y)) return heldCells.wireTargets[static_cast<std::size_t>(y * GRID_W + x)] != 0;
    // Without usable marks, or for a cell outside the grid, the current wire list is searched.
    return wireEndsAt(signalConnections, x, y);
}

// Drops stored arm pulses and levels where no signal wire ends any more. Otherwise pulses left
// from an old wire would move the arm as soon as a new one is connected.
void Game::clearUnlinkedArmSignals() {
    std::vector<uint8_t>& linked = signalScratch.linked;
    if (linked.size() != static_cast<std::size_t>(GRID_CELLS)) linked.assign(GRID_CELLS, 0);
    for (const PowerConnection& c : signalConnections)
        if (inGrid(c.bx, c.by)) linked[c.by * GRID_W + c.bx] = 1;
    for (int i = 0; i < GRID_CELLS; ++i) {
        Tile& tile = tiles[i];
        if (tile.type == DISTRIBUTOR_IN) {
            if (!linked[i] && tile.distributorSignalHigh) tile.distributorSignalHigh = false;
        } else if ((tile.type == ARM || tile.type == LONG_ARM) && !linked[i] &&
                   (tile.armSignalPulses != 0 || tile.armSignalHigh)) {
            tile.armSignalPulses = 0;
            tile.armSignalHigh = false;
        }
    }
    // Left all 0 for the next use.
    for (const PowerConnection& c : signalConnections)
        if (inGrid(c.bx, c.by)) linked[c.by * GRID_W + c.bx] = 0;
}

// An arm without a signal wire is always ready. With a wire, a continuous arm follows the level
// and any other arm needs a stored pulse.
bool Game::armSignalReady(int x, int y) const {
    if (!inGrid(x, y) || !armHasSignalLink(x, y)) return true;
    const Tile& tile = at(x, y);
    return tile.armSignalContinuous ? tile.armSignalHigh : tile.armSignalPulses > 0;
}

void Game::consumeArmSignal(int x, int y) {
    if (!inGrid(x, y)) return;
    Tile& tile = at(x, y);
    // Only a wired arm in pulse mode uses up pulses. With 2 stored, two calls bring it to 0 and
    // armSignalReady then returns false.
    if (tile.armSignalContinuous || tile.armSignalPulses <= 0 || !armHasSignalLink(x, y)) return;
    --tile.armSignalPulses;
}

bool Game::signalValue(const Tile& tile, int output) {
    // A stepper drives one output at a time: with stepperOutput 2, output 2 is high and the others
    // are low. A negative value means that no step has been taken yet and every output is low.
    if (tile.type == LOGIC_STEPPER) return tile.stepperOutput >= 0 && tile.stepperOutput == output;
    return tile.signalState;
}

// Reads the tile's own state and ignores wires. An unwired arm in pulse mode with no pulses is
// therefore false here, although armSignalReady calls it ready.
bool Game::signalTargetEnabled(const Tile& tile) {
    switch (tile.type) {
    case SOURCE:
        return tile.sourceActive;
    case SINK:
        return tile.sinkActive;
    case OVEN:
        return tile.ovenAcceptMask != 0;
    case SMELTER:
        return tile.smelterAcceptMask != 0;
    case COAL_GENERATOR:
        return tile.generatorEnabled;
    case INJECTION_MOLDER:
        return tile.injectionEnabled;
    case STORAGE:
        return tile.storageOutput;
    case FILLER:
        return tile.fillerAccept;
    case EJECTOR:
        return tile.ejectorEnabled;
    case DISTRIBUTOR_IN:
        return tile.distributorSignalHigh;
    case ARM:
    case LONG_ARM:
        return tile.armSignalContinuous ? tile.armSignalHigh : tile.armSignalPulses > 0;
    default:
        return false;
    }
}

namespace {

// Timer and clock: the shared period logic; a clock wraps around, a timer stops after its pulse.
void advanceTimed(Tile& tile, bool clock, bool hasInput, bool a, float dt) {
    // The old pulse is shortened before a new one can start, so a new pulse does not lose this
    // step's time twice.
    tile.logicPulse = std::max(0.0f, tile.logicPulse - dt);
    if (clock) {
        // A clock with no wire runs freely; a wired one runs while its input is high. Stopping it
        // clears the elapsed time, so it restarts with a full period.
        tile.logicRunning = !hasInput || a;
        if (!tile.logicRunning) {
            tile.logicElapsed = 0.0f;
            tile.logicPulse = 0.0f;
        }
    } else if (a && !tile.logicInputHigh && !tile.logicRunning) {
        // Only a rising edge starts a timer, and edges during a run do not restart it.
        tile.logicRunning = true;
        tile.logicElapsed = 0.0f;
    }
    // Stored after the edge test above, which needs the previous level.
    tile.logicInputHigh = a;

    if (tile.logicRunning && dt > 0.0f) {
        // A period below one second only comes from a damaged tile; it would make the remainder undefined.
        const float period = static_cast<float>(std::max(1, tile.logicSeconds));
        // Time past the end of the period is taken off the pulse. With a period of 2, 1.95 elapsed
        // and dt 0.1, the overrun is about 0.05; the pulse is that much shorter and a clock goes
        // on from 0.05.
        tile.logicElapsed += dt;
        if (tile.logicElapsed >= period) {
            float overrun = tile.logicElapsed - period;
            // A step may span several periods of a clock. With period 1 and 3.5 elapsed, the
            // overrun of 2.5 becomes 0.5, which belongs to the latest period; the skipped ones
            // give no pulses of their own.
            if (clock) overrun = std::fmod(overrun, period);
            tile.logicPulse = std::max(0.0f, SIGNAL_PULSE_SECONDS - overrun);
            if (clock) {
                tile.logicElapsed = std::fmod(tile.logicElapsed, period);
            } else {
                tile.logicRunning = false;
                tile.logicElapsed = 0.0f;
            }
        }
    }
    tile.signalState = tile.logicPulse > 0.0f;
}

} // namespace

// Evaluates the logic controls in dependency order, so a signal passes through a whole chain of
// gates in one call. dt only matters to timers and clocks.
void Game::evaluateLogic(float dt) {
    SignalScratch& s = signalScratch;
    if (!s.typesCurrent) {
        // Called on its own: one walk collects what the signal pass's walk would have.
        s.types.resize(GRID_CELLS);
        s.logicCount = 0;
        for (int i = 0; i < GRID_CELLS; ++i) {
            const TileType type = tiles[static_cast<std::size_t>(i)].type;
            // Types out of range are stored as 255 and turned back into -1 for orderLogic.
            s.types[static_cast<std::size_t>(i)] =
                type >= 0 && type < TILE_TYPE_COUNT ? static_cast<uint8_t>(type) : uint8_t{255};
            if (isLogicControl(type)) ++s.logicCount;
        }
    }
    if (s.logicCount == 0) return;
    if (tiles.size() < static_cast<std::size_t>(GRID_CELLS)) return;
    // The order depends on the tile kinds and the wires alone, which stay as they are within a tick.
    HeldCells& held = heldCells;
    if (!held.usable() || !held.logicOrdered) {
        // From one tick to the next the kinds and wires mostly stay as they are: the order worked out from the same
        // kinds and the same wire list (compared in full) is the same order, with the same grouping of the wires.
        bool ordered = s.orderKeptOk;
        if (!s.keepLogicOrder || !s.orderKept || s.orderTypes != s.types || s.orderWires != signalConnections) {
            // orderLogic appends to the list and does not clear it.
            s.order.clear();
            const uint8_t* types = s.types.data();
            const auto typeAt = [types](int i) {
                return types[i] == 255 ? static_cast<TileType>(-1) : static_cast<TileType>(types[i]);
            };
            ordered = orderLogic(typeAt, signalConnections, s.order, s.logic);
            s.orderKept = s.keepLogicOrder;
            s.orderKeptOk = ordered;
            if (s.keepLogicOrder) {
                s.orderTypes = s.types;
                s.orderWires = signalConnections;
            }
        }
        // The outcome is remembered for the rest of the tick only while the held cells are usable,
        // failure included.
        held.logicOrdered = held.usable();
        held.logicOrderOk = ordered;
        // The order is incomplete after a failure, so no control is evaluated and each keeps its
        // last state.
        if (!ordered) return;
    } else if (!held.logicOrderOk) {
        return;
    }
    // logicOrder left the wires grouped by target in s.logic.intoStart / intoWire.
    const std::vector<int>& intoStart = s.logic.intoStart;
    const std::vector<int>& intoWire = s.logic.intoWire;

    for (const int index : s.order) {
        Tile& tile = tiles[index];
        // The order also holds plain sources such as sensors, which are only read here.
        if (!isLogicControl(tile.type)) continue;

        bool restoringInput = false;
        // Inputs without a wire read as low.
        tile.logicInputs = {false, false};
        for (int k = intoStart[index]; k < intoStart[index + 1]; ++k) {
            const PowerConnection& c = signalConnections[intoWire[k]];
            const Tile& source = at(c.ax, c.ay);
            // A source that is itself a logic control comes earlier in the order, so this is its
            // value from the current pass.
            tile.logicInputs[c.input] = signalValue(source, c.output);
            restoringInput = restoringInput || source.dcRestoring;
        }
        const bool a = tile.logicInputs[0];
        const bool b = tile.logicInputs[1];

        // Without power the state and the pulses are dropped, but rsState, counterValue and
        // logicElapsed stay stored.
        if (!tile.dcPowered) {
            tile.signalState = false;
            tile.counterPulse = 0.0f;
            tile.logicPulse = 0.0f;
            continue;
        }
        // The flag passes from source to target, and thanks to the order it reaches the end of a
        // chain in the same pass.
        if (restoringInput) tile.dcRestoring = true;
        if (tile.dcRestoring) {
            // An input that is already high when power returns is no rising edge.
            tile.logicInputHigh = a;
            tile.counterInputHigh = a;
        }

        switch (tile.type) {
        case LOGIC_AND:
            tile.signalState = AndControl::evaluate(a, b);
            break;
        case LOGIC_OR:
            tile.signalState = OrControl::evaluate(a, b);
            break;
        case LOGIC_XOR:
            tile.signalState = XorControl::evaluate(a, b);
            break;
        case LOGIC_NOT:
            tile.signalState = NotControl::evaluate(a, b);
            break;
        case SIGNAL_LAMP:
            tile.signalState = SignalLampControl::evaluate(a, b);
            break;
        case LOGIC_RS:
            // The latch has its own field because signalState is cleared on power loss; rsState
            // still holds the old value when power returns.
            tile.rsState = RsControl::evaluate(a, b, tile.rsState);
            tile.signalState = tile.rsState;
            break;
        case LOGIC_SWITCH:
            tile.signalState = tile.logicSwitchOn;
            break;
        case LOGIC_BUTTON:
            tile.signalState = tile.logicButtonPressed;
            break;
        case LOGIC_COUNTER: {
            tile.signalState = false;
            // Only a change from low to high counts. With a target of 3, the third edge sets the
            // count back to 0 and starts the pulse.
            if (a && !tile.counterInputHigh) {
                const int target = std::clamp(tile.sensorThreshold, 1, MAX_COUNTER_TARGET);
                // At or past the target: a target lowered below the count must not let it run on for ever.
                if (++tile.counterValue >= target) {
                    tile.counterValue = 0;
                    tile.counterPulse = SIGNAL_PULSE_SECONDS;
                }
            }
            tile.counterInputHigh = a;
            tile.signalState = tile.counterPulse > 0.0f;
            break;
        }
        case LOGIC_TIMER:
        case LOGIC_CLOCK:
            // Whether a wire exists is passed separately, since an unwired input and a low one
            // both read as false, yet only the unwired clock runs freely.
            advanceTimed(tile, tile.type == LOGIC_CLOCK, intoStart[index] != intoStart[index + 1], a, dt);
            break;
        case LOGIC_STEPPER:
            // Each rising edge moves on by one output: -1, 0, 1, 2, 3, then 0 again. Values below
            // -1 are treated as -1.
            if (a && !tile.logicInputHigh) tile.stepperOutput = (std::max(-1, tile.stepperOutput) + 1) % 4;
            tile.logicInputHigh = a;
            // Says only that some output is active; signalValue tells which one.
            tile.signalState = tile.stepperOutput >= 0;
            break;
        default:
            break;
        }
    }
}

bool Game::toggleLogicSwitch(int x, int y) {
    if (!inGrid(x, y) || at(x, y).type != LOGIC_SWITCH) return false;
    Tile& tile = at(x, y);
    tile.logicSwitchOn = !tile.logicSwitchOn;
    // A dt of 0 adds no time to timers and clocks.
    applySensorSignals(0.0f);
    return true;
}

bool Game::setLogicButton(int x, int y, bool pressed) {
    if (!inGrid(x, y) || at(x, y).type != LOGIC_BUTTON) return false;
    Tile& tile = at(x, y);
    // Returns false when nothing changes, so repeated calls with the same state do not start
    // another signal pass.
    if (tile.logicButtonPressed == pressed) return false;
    tile.logicButtonPressed = pressed;
    applySensorSignals(0.0f);
    return true;
}
