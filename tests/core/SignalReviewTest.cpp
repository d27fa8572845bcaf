// The signal pass checked against a plain, unoptimised model of its rules: AC networks with precedence, 5 V
// networks, sensors with cameras, logic in wire order and the arbitration of commands. Seeded worlds are changed
// between passes the way the map reader, the editing and tests do it (types written directly, cables removed,
// power flags written, copies of the Game), and every field the pass writes must agree after every pass.

#include "game/Game.h"

#include "LogicControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------------------------
// The model: each rule written out the simple way, walking the whole map and the whole lists.

namespace model {

bool inGrid(int x, int y) {
    return x >= 0 && x < GRID_W && y >= 0 && y < GRID_H;
}

// Both ends must lie on the grid before an end is turned into a cell index: x equal to GRID_W at
// row 0 would otherwise name the first cell of row 1.
bool cableInGrid(const PowerConnection& c) {
    return inGrid(c.ax, c.ay) && inGrid(c.bx, c.by);
}

// Follows the links up to the cell that is its own parent. This ends because parents() only ever
// hangs one root under another, so no cycle can form.
int findRoot(const std::vector<int>& parent, int i) {
    while (parent[i] != i) i = parent[i];
    return i;
}

// Cables with an end off the grid are skipped.
std::vector<int> parents(const std::vector<PowerConnection>& cables, bool smallestRoot) {
    std::vector<int> parent(GRID_CELLS);
    // Each grid cell starts as its own network, so a cell without cables is its own root.
    for (int i = 0; i < GRID_CELLS; ++i) parent[i] = i;
    for (const PowerConnection& c : cables) {
        if (!cableInGrid(c)) continue;
        const int a = findRoot(parent, c.ay * GRID_W + c.ax);
        const int b = findRoot(parent, c.by * GRID_W + c.bx);
        if (a == b) continue;
        // With smallestRoot the root is the lowest cell index of the network, whatever the cable
        // order. Otherwise the root at the first end wins: after cables 5-9 and 5-3 the root is 5,
        // with smallestRoot it is 3. Network numbers from the two modes must therefore not be
        // compared directly.
        if (smallestRoot)
            parent[std::max(a, b)] = std::min(a, b);
        else
            parent[b] = a;
    }
    return parent;
}

bool endpoint(TileType t) {
    return t == COAL_GENERATOR || t == POWER_POLE || t == POWER_SUPPLY;
}

// Rated draw whatever the state of the tile. Zero also marks a tile as no consumer, so a new
// powered machine needs an entry here to be served at all.
int nominalKW(TileType t) {
    if (t == POWER_SUPPLY) return 1;
    if (t == INJECTION_MOLDER) return 50;
    if (t == LONG_ARM) return 10;
    if (t == ARM || t == DISTRIBUTOR_IN || t == DISTRIBUTOR_BRANCH || t == MIXER_MAIN || t == MIXER_BRANCH) return 5;
    return 0;
}

// A molder asks for its 50 kW only while it is enabled, has 2 granulate and 1 water and holds at
// most 9 finished pieces. Otherwise it asks for 0 but stays a consumer, so it can still be marked
// powered.
int demandKW(const Tile& t) {
    if (t.type == INJECTION_MOLDER)
        return t.injectionEnabled && t.injectionGranulate >= 2 && t.injectionWater >= 1 && t.injectionReady <= 9 ? 50
                                                                                                                 : 0;
    return nominalKW(t.type);
}

// The branch halves are left out because the main half draws 5 kW for both cells. Counted as well,
// one mixer would take 10 kW.
bool consumer(TileType t) {
    return nominalKW(t) >= 1 && t != DISTRIBUTOR_BRANCH && t != MIXER_BRANCH;
}

// Remaining burn time counts like coal in stock, so a generator that has just used its last piece
// keeps supplying until the burn ends.
bool fuelled(const Tile& t) {
    return t.type == COAL_GENERATOR && t.generatorEnabled && (t.generatorBurn > 0.0f || t.generatorCoal > 0);
}

// Returns the poles within three cells of the machine, in ascending cell order. For a machine of
// two cells the box is grown from both, so with cells (10, 10) and (11, 10) it spans columns 7 to
// 14 and rows 7 to 13.
std::vector<int> coveringPoles(const std::vector<Tile>& tiles, int x, int y) {
    std::vector<int> out;
    if (!inGrid(x, y)) return out;
    const Tile& t = tiles[y * GRID_W + x];
    const DirVec side = dirVec(sideDir(t.dir));
    int px = x, py = y;
    // The other half is found from the direction alone: a main half adds the side vector and a
    // branch half subtracts it, so both halves get the same box. The result may lie off the grid,
    // which the clamped loops below allow for.
    if (t.type == MIXER_MAIN || t.type == DISTRIBUTOR_IN) {
        px = x + static_cast<int>(side.x);
        py = y + static_cast<int>(side.y);
    } else if (t.type == MIXER_BRANCH || t.type == DISTRIBUTOR_BRANCH) {
        px = x - static_cast<int>(side.x);
        py = y - static_cast<int>(side.y);
    }
    for (int cy = std::max(0, std::min(y, py) - 3); cy <= std::min(GRID_H - 1, std::max(y, py) + 3); ++cy)
        for (int cx = std::max(0, std::min(x, px) - 3); cx <= std::min(GRID_W - 1, std::max(x, px) + 3); ++cx)
            if (tiles[cy * GRID_W + cx].type == POWER_POLE) out.push_back(cy * GRID_W + cx);
    return out;
}

// The branch cell of a main half, only when a branch of the matching kind stands there; else -1.
int branchOf(const std::vector<Tile>& tiles, int i) {
    const Tile& t = tiles[i];
    if (t.type != MIXER_MAIN && t.type != DISTRIBUTOR_IN) return -1;
    const DirVec side = dirVec(sideDir(t.dir));
    const int bx = i % GRID_W + static_cast<int>(side.x);
    const int by = i / GRID_W + static_cast<int>(side.y);
    if (!inGrid(bx, by)) return -1;
    const TileType want = t.type == MIXER_MAIN ? MIXER_BRANCH : DISTRIBUTOR_BRANCH;
    return tiles[by * GRID_W + bx].type == want ? by * GRID_W + bx : -1;
}

// Shares 120 kW for each fuelled generator among the consumers of its network. The old flags are
// first turned into an order of precedence and cleared, then consumers are served in that order,
// and last the drawn power is split over the generators.
void distributePower(Game& g) {
    std::vector<Tile>& tiles = g.tiles;
    const std::vector<int> parent = parents(g.powerConnections, false);
    std::vector<int> precedence(GRID_CELLS, 0);
    // Ranks for the sort below: 3 for a cell whose item is in an arm movement, 2 for an injection
    // in progress, 1 for a tile powered after the last pass, 0 for the rest. Work under way thus
    // keeps its power when there is too little.
    for (const Item& item : g.items)
        if (item.armAnimating && inGrid(item.x, item.y)) precedence[item.y * GRID_W + item.x] = 3;
    std::map<int, std::vector<int>> generators;
    std::map<int, int> remaining;
    std::vector<int> consumers;
    for (int i = 0; i < GRID_CELLS; ++i) {
        Tile& t = tiles[i];
        // Has to read electricPowered before it is cleared a few lines down, otherwise last pass's
        // winners would lose their rank. The 2 replaces an earlier 3, while the maximum below lets
        // a 3 stand.
        if (t.injectionProgress > 0.0f)
            precedence[i] = 2;
        else if (t.electricPowered)
            precedence[i] = std::max(precedence[i], 1);
        t.electricPowered = false;
        t.electricConnected = false;
        t.electricNetwork = -1;
        t.injectionPowered = false;
        t.generatorSupplying = false;
        t.generatorLoadKW = 0;
        // A network enters the generators map only through a fuelled generator. That map is what
        // tells a live network from a dead one later, since reading remaining with [] adds zero
        // entries.
        if (fuelled(t)) {
            generators[findRoot(parent, i)].push_back(i);
            remaining[findRoot(parent, i)] += 120;
        }
        if (consumer(t.type)) consumers.push_back(i);
    }
    // Must come before the consumers are served. Here remaining still holds the full capacity,
    // whereas a network used up to the last kW would read 0 afterwards and its poles would look
    // disconnected.
    for (int i = 0; i < GRID_CELLS; ++i)
        if (endpoint(tiles[i].type)) tiles[i].electricConnected = remaining[findRoot(parent, i)] > 0;
    // A stable sort keeps consumers of equal rank in cell order, so the lower cell index is served
    // first and the result is the same on each run.
    std::stable_sort(consumers.begin(), consumers.end(), [&](int a, int b) { return precedence[a] > precedence[b]; });
    std::map<int, int> used;
    for (const int c : consumers) {
        Tile& t = tiles[c];
        const int demand = demandKW(t);
        // The set merges several poles of one network into one candidate and yields the roots in
        // ascending order, which fixes the network that is tried first.
        std::set<int> candidates;
        if (t.type == POWER_SUPPLY)
            candidates.insert(findRoot(parent, c));
        else
            for (const int pole : coveringPoles(tiles, c % GRID_W, c / GRID_W))
                candidates.insert(findRoot(parent, pole));
        // Goes through all candidates even after power was found, but the electricPowered check
        // keeps a second network from being charged.
        for (const int net : candidates) {
            if (generators.count(net) == 0) continue;
            t.electricConnected = true;
            // A demand is met in full or not at all. With one generator, two molders take 100 kW
            // and a third finds only 20 left and stays off, yet a long arm served after it still
            // gets its 10.
            if (!t.electricPowered && remaining[net] >= demand) {
                t.electricPowered = true;
                t.electricNetwork = net;
                t.injectionPowered = t.type == INJECTION_MOLDER && demand > 0;
                remaining[net] -= demand;
                used[net] += demand;
            }
        }
        // The branch half is not a consumer itself, so it takes over the result of its main half.
        // Without this it would keep the cleared flags.
        const int branch = branchOf(tiles, c);
        if (branch >= 0) {
            tiles[branch].electricConnected = t.electricConnected;
            tiles[branch].electricPowered = t.electricPowered;
            tiles[branch].electricNetwork = t.electricNetwork;
        }
    }
    // Fills the generators one after another in cell order. A load of 170 kW on two gives 120 and
    // 50; a load of 100 gives 100 and 0, and the second then counts as not supplying.
    for (const auto& [net, list] : generators) {
        int load = used[net];
        for (const int gi : list) {
            const int share = std::min(120, load);
            tiles[gi].generatorLoadKW = share;
            tiles[gi].generatorSupplying = share > 0;
            load -= share;
        }
    }
}

// Tells whether a fuelled generator can be reached over the cables, not whether capacity is left.
// The search starts at the tile itself if it is an endpoint, else at the poles covering it.
bool hasPower(const Game& g, int x, int y) {
    if (!inGrid(x, y)) return false;
    std::vector<int> frontier;
    if (endpoint(g.tiles[y * GRID_W + x].type))
        frontier.push_back(y * GRID_W + x);
    else
        frontier = coveringPoles(g.tiles, x, y);
    // Marking a cell when it is queued keeps rings of cables from being walked without end.
    std::vector<bool> seen(GRID_CELLS, false);
    for (const int f : frontier) seen[f] = true;
    // The list grows while it is walked, so it is read by index; push_back may move the storage
    // and would invalidate an iterator.
    for (std::size_t k = 0; k < frontier.size(); ++k) {
        const int cell = frontier[k];
        if (fuelled(g.tiles[cell])) return true;
        for (const PowerConnection& c : g.powerConnections) {
            if (!cableInGrid(c)) continue;
            const int a = c.ay * GRID_W + c.ax;
            const int b = c.by * GRID_W + c.bx;
            const int other = a == cell ? b : (b == cell ? a : -1);
            if (other >= 0 && !seen[other]) {
                seen[other] = true;
                frontier.push_back(other);
            }
        }
    }
    return false;
}

// Builds the report from the flags that the last distributePower left on the tiles and changes
// none of them. It makes one scan for the networks and a second for the consumers, because
// choosing a consumer's network needs the capacities complete.
Game::PowerOverview overview(const Game& g) {
    Game::PowerOverview o;
    o.networkAt.assign(GRID_CELLS, -1);
    const std::vector<int> parent = parents(g.powerConnections, true);
    std::map<int, int> entryOf;
    for (int i = 0; i < GRID_CELLS; ++i) {
        const Tile& t = g.tiles[i];
        if (!endpoint(t.type)) continue;
        const int r = findRoot(parent, i);
        // A network gets its entry when its first endpoint turns up, so the entries follow cell
        // order. The id is the root, here the lowest cell index of the network.
        if (entryOf.count(r) == 0) {
            entryOf[r] = static_cast<int>(o.networks.size());
            o.networks.push_back(Game::PowerNetworkInfo{r, 0, 0, 0, 0});
        }
        o.networkAt[i] = entryOf[r];
        if (t.type == COAL_GENERATOR) {
            if (fuelled(t)) o.networks[entryOf[r]].capacityKW += 120;
            o.networks[entryOf[r]].usedKW += t.generatorLoadKW;
        }
    }
    for (int i = 0; i < GRID_CELLS; ++i) {
        const Tile& t = g.tiles[i];
        if (!consumer(t.type)) continue;
        std::vector<int> candidates;
        if (t.type == POWER_SUPPLY)
            candidates.push_back(i);
        else
            candidates = coveringPoles(g.tiles, i % GRID_W, i / GRID_W);
        int chosen = -1;
        // The first covering pole sets the default. A network without capacity gives way to one
        // that has some, and the network actually feeding the tile overrides both and ends the
        // search.
        for (const int cand : candidates) {
            const int n = o.networkAt[cand];
            if (chosen < 0 || (o.networks[chosen].capacityKW == 0 && o.networks[n].capacityKW > 0)) chosen = n;
            // electricNetwork holds a root from the other union mode, so it is translated with
            // findRoot into this one before the comparison. The range check comes first because
            // the value is used as an index.
            if (t.electricPowered && t.electricNetwork >= 0 && t.electricNetwork < GRID_CELLS &&
                findRoot(parent, cand) == findRoot(parent, t.electricNetwork)) {
                chosen = n;
                break;
            }
        }
        o.networkAt[i] = chosen;
        if (chosen < 0) {
            o.uncoveredKW += demandKW(t);
        } else {
            ++o.networks[chosen].consumers;
            // A powered consumer adds to the consumer count but not to missingKW. An idle molder
            // is counted too and adds 0.
            if (!t.electricPowered) o.networks[chosen].missingKW += demandKW(t);
        }
        const int branch = branchOf(g.tiles, i);
        if (branch >= 0) o.networkAt[branch] = chosen;
    }
    return o;
}

bool dcConsumer(TileType t) {
    return t == SENSOR || isLogicControl(t);
}

bool dcEndpoint(TileType t) {
    return t == POWER_SUPPLY || dcConsumer(t);
}

// Works like the AC side but without precedence: each mains-powered supply gives its network 100
// units, each sensor or logic tile takes 1. It reads electricPowered of the supplies, so
// distributePower has to run first.
void distributeDc(Game& g) {
    const std::vector<int> parent = parents(g.dcConnections, false);
    std::vector<int> capacity(GRID_CELLS, 0);
    std::vector<int> demand(GRID_CELLS, 0);
    for (int i = 0; i < GRID_CELLS; ++i) {
        const Tile& t = g.tiles[i];
        if (t.type == POWER_SUPPLY && t.electricPowered) capacity[findRoot(parent, i)] += 100;
        if (dcConsumer(t.type)) demand[findRoot(parent, i)] += 1;
    }
    for (int i = 0; i < GRID_CELLS; ++i) {
        Tile& t = g.tiles[i];
        const int r = findRoot(parent, i);
        // The old state has to be saved before dcPowered is overwritten, because dcRestoring
        // further down is the step from off to on.
        const bool had = t.dcPowered;
        const bool end = dcEndpoint(t.type);
        // A tile that is no 5 V endpoint gets network -1, but dcCapacity and dcDemand are still
        // written from its own cell's root.
        t.dcNetwork = end ? r : -1;
        t.dcCapacity = capacity[r];
        t.dcDemand = demand[r];
        // The network is powered as a whole or not at all: 100 consumers on one supply run, 101
        // switch all of them off. A supply without mains stays off even if a second one carries
        // the network.
        t.dcPowered =
            end && capacity[r] > 0 && demand[r] <= capacity[r] && (t.type != POWER_SUPPLY || t.electricPowered);
        t.dcRestoring = !had && t.dcPowered;
    }
}

// Commands reach a tile through wires only, so once the last wire is gone nothing would lower
// these flags again. An arm would keep its queued pulses and a distributor its high signal.
void clearUnlinkedArmSignals(Game& g) {
    for (int i = 0; i < GRID_CELLS; ++i) {
        Tile& t = g.tiles[i];
        const bool linked =
            std::any_of(g.signalConnections.begin(), g.signalConnections.end(),
                        [&](const PowerConnection& c) { return c.by * GRID_W + c.bx == i && inGrid(c.bx, c.by); });
        if (linked) continue;
        if (t.type == DISTRIBUTOR_IN) t.distributorSignalHigh = false;
        if (t.type == ARM || t.type == LONG_ARM) {
            t.armSignalPulses = 0;
            t.armSignalHigh = false;
        }
    }
}

// Machines that a wire can command. Logic tiles also take wires but are tested separately, since
// they have numbered inputs and take part in the evaluation order.
bool signalTarget(TileType t) {
    switch (t) {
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

// Checks the whole wire list and then sorts the sources and logic tiles so that each comes after
// the ones feeding it. Returns false at the first wire that breaks a rule, or at the end if the
// wires form a loop; order is meaningful only on true.
bool logicOrder(const std::vector<Tile>& tiles, const std::vector<PowerConnection>& links, std::vector<int>& order) {
    order.clear();
    std::set<std::tuple<int, int, int>> triples;
    std::set<std::pair<int, int>> pins;
    std::vector<int> incoming(GRID_CELLS, 0);
    std::vector<std::vector<int>> edges(GRID_CELLS);
    for (const PowerConnection& c : links) {
        if (!inGrid(c.ax, c.ay) || !inGrid(c.bx, c.by)) return false;
        const int a = c.ay * GRID_W + c.ax;
        const int b = c.by * GRID_W + c.bx;
        const TileType ta = tiles[a].type;
        const TileType tb = tiles[b].type;
        // A wire needs two different tiles, a signal source at the start and a machine or logic
        // tile at the end.
        if (a == b || !isSignalSource(ta) || !(signalTarget(tb) || isLogicControl(tb))) return false;
        // A machine has the single input 0; for a logic tile its type sets the limit.
        if (c.input < 0 || c.input >= (isLogicControl(tb) ? logicInputCount(tb) : 1)) return false;
        if (c.output < 0 || c.output >= signalOutputCount(ta)) return false;
        // The output is not part of the key, so two wires from different outputs of one stepper to
        // the same input count as a repeat.
        if (!triples.insert({a, b, c.input}).second) return false;
        // A logic input takes one wire, while a machine may be wired to several sources whose
        // commands are arbitrated later. Only wires between tiles that are evaluated create an
        // edge, so machines do not enter the order.
        if (isLogicControl(tb)) {
            if (!pins.insert({b, c.input}).second) return false;
            ++incoming[b];
            edges[a].push_back(b);
        }
    }
    int nodes = 0;
    for (int i = 0; i < GRID_CELLS; ++i) {
        if (!isSignalSource(tiles[i].type) && !isLogicControl(tiles[i].type)) continue;
        ++nodes;
        // Tiles without incoming logic wires start the order in cell order; the others follow as
        // their last input is settled.
        if (incoming[i] == 0) order.push_back(i);
    }
    // Two wires from one source to inputs 0 and 1 make two edges and a count of 2, so the target
    // is released only after both were taken off. order grows during the walk, hence the index.
    for (std::size_t k = 0; k < order.size(); ++k)
        for (const int target : edges[order[k]])
            if (--incoming[target] == 0) order.push_back(target);
    // Tiles on a loop, and those fed by one, never reach a count of zero. The order then holds
    // fewer tiles than were counted.
    return static_cast<int>(order.size()) == nodes;
}

// A stepper has one signal per output and only the current step is high. The other sources have a
// single state, whichever output is asked for.
bool signalValue(const Tile& t, int output) {
    if (t.type == LOGIC_STEPPER) return t.stepperOutput == output;
    return t.signalState;
}

// Evaluates the logic tiles in wire order, so a chain settles within one pass. With an invalid
// wire list it returns early and the logic tiles keep the state they had.
void evaluateLogic(Game& g, float dt) {
    if (std::none_of(g.tiles.begin(), g.tiles.end(), [](const Tile& t) { return isLogicControl(t.type); })) return;
    std::vector<int> order;
    if (!logicOrder(g.tiles, g.signalConnections, order)) return;
    for (const int i : order) {
        Tile& t = g.tiles[i];
        if (!isLogicControl(t.type)) continue;
        // Inputs are collected anew on each pass, so one whose wire was removed reads low.
        t.logicInputs = {false, false};
        bool hasInput = false;
        bool restoringSource = false;
        for (const PowerConnection& c : g.signalConnections) {
            if (c.by * GRID_W + c.bx != i) continue;
            hasInput = true;
            const Tile& source = g.tiles[c.ay * GRID_W + c.ax];
            t.logicInputs[c.input] = signalValue(source, c.output);
            // A source that has just regained its 5 V makes its target restoring too. As the
            // target is written before those after it in the order are read, this travels down the
            // whole chain in one pass.
            restoringSource = restoringSource || source.dcRestoring;
        }
        const bool a = t.logicInputs[0];
        const bool b = t.logicInputs[1];
        // Without 5 V the output and the running pulses drop, but the counter value, the RS state,
        // the step and the elapsed time stay and are taken up again when power returns.
        if (!t.dcPowered) {
            t.signalState = false;
            t.counterPulse = 0.0f;
            t.logicPulse = 0.0f;
            continue;
        }
        if (restoringSource) t.dcRestoring = true;
        // Takes the present level as the remembered one, so an input that is already high when
        // power returns is not seen as a rising edge. Otherwise a counter, timer or stepper would
        // advance on each power cut.
        if (t.dcRestoring) {
            t.logicInputHigh = a;
            t.counterInputHigh = a;
        }
        switch (t.type) {
        case LOGIC_AND:
            t.signalState = a && b;
            break;
        case LOGIC_OR:
            t.signalState = a || b;
            break;
        case LOGIC_XOR:
            t.signalState = a != b;
            break;
        case LOGIC_NOT:
            t.signalState = !a;
            break;
        case SIGNAL_LAMP:
            t.signalState = a;
            break;
        case LOGIC_RS:
            // Input 1 resets and wins over input 0, which sets: with both high the state becomes
            // low.
            t.rsState = !b && (a || t.rsState);
            t.signalState = t.rsState;
            break;
        case LOGIC_SWITCH:
            t.signalState = t.logicSwitchOn;
            break;
        case LOGIC_BUTTON:
            t.signalState = t.logicButtonPressed;
            break;
        case LOGIC_COUNTER:
            t.signalState = false;
            // Counts rising edges only. With threshold 3 the third edge puts the counter back to 0
            // and starts the 0.18 s pulse; a threshold of 0 is raised to 1, so each edge then
            // fires.
            if (a && !t.counterInputHigh) {
                ++t.counterValue;
                if (t.counterValue >= std::clamp(t.sensorThreshold, 1, 1000000)) {
                    t.counterValue = 0;
                    t.counterPulse = 0.18f;
                }
            }
            t.counterInputHigh = a;
            t.signalState = t.counterPulse > 0.0f;
            break;
        case LOGIC_TIMER:
        case LOGIC_CLOCK: {
            const bool clock = t.type == LOGIC_CLOCK;
            // The old pulse is shortened before a new one may start below, so a fresh pulse is not
            // reduced by the dt of the pass that created it.
            t.logicPulse = std::max(0.0f, t.logicPulse - dt);
            if (clock) {
                // A clock without a wire runs freely; with one it runs while the input is high,
                // and a low input throws away the elapsed time and the pulse.
                t.logicRunning = !hasInput || a;
                if (!t.logicRunning) {
                    t.logicElapsed = 0.0f;
                    t.logicPulse = 0.0f;
                }
            } else if (a && !t.logicInputHigh && !t.logicRunning) {
                // A timer starts on a rising edge and ignores further edges until it has run out.
                t.logicRunning = true;
                t.logicElapsed = 0.0f;
            }
            t.logicInputHigh = a;
            if (t.logicRunning && dt > 0.0f) {
                const float period = static_cast<float>(std::max(1, t.logicSeconds));
                t.logicElapsed += dt;
                if (t.logicElapsed >= period) {
                    // The time past the period is taken off the pulse. With a period of 1 s, two
                    // steps of 0.5882353 s reach 1.1764706, which leaves about 0.0035 s; one step
                    // of 1.3 s overruns by 0.3 and the pulse is already over.
                    float overrun = t.logicElapsed - period;
                    if (clock) overrun = std::fmod(overrun, period);
                    t.logicPulse = std::max(0.0f, 0.18f - overrun);
                    // The clock keeps the remainder, so long steps do not make it drift, while the
                    // timer stops and waits for its next edge.
                    if (clock) {
                        t.logicElapsed = std::fmod(t.logicElapsed, period);
                    } else {
                        t.logicRunning = false;
                        t.logicElapsed = 0.0f;
                    }
                }
            }
            t.signalState = t.logicPulse > 0.0f;
            break;
        }
        case LOGIC_STEPPER:
            // Steps run 0, 1, 2, 3 and back to 0, one for each rising edge.
            if (a && !t.logicInputHigh) t.stepperOutput = (t.stepperOutput + 1) % 4;
            t.logicInputHigh = a;
            t.signalState = t.stepperOutput >= 0;
            break;
        default:
            break;
        }
    }
}

int count(const SmallQueue<CargoType>& q, CargoType c) {
    int n = 0;
    for (const CargoType x : q) n += x == c ? 1 : 0;
    return n;
}

// Stock of one cargo as a sensor counts it. An oven reports finished pieces for coal and waiting
// ones for other cargo, a smelter adds waiting and finished ones, and a cargo the machine does not
// hold gives 0.
int sensorStock(const Tile& t, CargoType c) {
    switch (t.type) {
    case SOURCE:
        return t.sourceCounts[c];
    case STORAGE:
        return count(t.storageCargo, c);
    case OVEN:
        return c == COAL ? t.ovenReady : count(t.ovenWaiting, c);
    case SMELTER:
        return count(t.smelterWaiting, c) + count(t.smelterReady, c);
    case COAL_GENERATOR:
        return c == COAL ? t.generatorCoal : 0;
    case INJECTION_MOLDER:
        return c == PLASTIC_GRANULATE ? t.injectionGranulate
                                      : (c == WATER ? t.injectionWater : (c == PLASTIC_GEAR ? t.injectionReady : 0));
    case FILLER:
        return c == EMPTY_BOTTLE ? t.fillerLoad : (c == FULL_BOTTLE ? t.fillerReady : 0);
    default:
        return 0;
    }
}

// Finds the item in the cell the camera looks at, or null. It must be a belt cell, and the first
// match in list order wins, so the order of g.items affects the result.
const Item* cameraItem(const Game& g, int x, int y, const Tile& sensor) {
    if (sensor.type != SENSOR || !sensor.sensorCameraEnabled) return nullptr;
    int dirIndex = sensor.sensorCameraDirection;
    // A direction outside 0 to 7, such as -1, means that the camera looks the way the sensor
    // faces. The eight directions start at north and go clockwise, with y growing downwards.
    if (dirIndex < 0 || dirIndex > 7)
        dirIndex = sensor.dir == N ? 0 : (sensor.dir == S ? 4 : (sensor.dir == W ? 6 : 2));
    static const int DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static const int DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int wx = x + DX[dirIndex];
    const int wy = y + DY[dirIndex];
    if (!inGrid(wx, wy) || g.tiles[wy * GRID_W + wx].type != BELT) return nullptr;
    // Compares the drawn position, not the item's cell, so an item is seen only near the middle of
    // the window: 0.1 off is seen, 0.2 is not. Items on another layer, in an arm movement or still
    // hidden are passed over.
    for (const Item& item : g.items)
        if (item.layer == 0 && !item.armAnimating && !item.hiddenUntilBelt &&
            std::fabs(item.visualX - static_cast<float>(wx)) <= 0.16f &&
            std::fabs(item.visualY - static_cast<float>(wy)) <= 0.16f)
            return &item;
    return nullptr;
}

// An item without identity matches a remembered one only when that one had none either and the cargo matches.
bool same(const Item& item, CargoType cargo, uint64_t source, uint64_t serial) {
    if (item.id.source != 0 || item.id.serial != 0) return item.id.source == source && item.id.serial == serial;
    return source == 0 && serial == 0 && item.cargo == cargo;
}

// Best command so far for one target cell. The defaults lose against a proposal of priority 0 or
// more, and command 0 means that nobody asked for anything; 1 switches on and 2 off.
struct Decision {
    int priority = -1;
    int sensor = 2147483647;
    int command = 0;
};

// The rules of one whole pass in their fixed order: mains, 5 V, cleared arm signals, dead sources,
// sensors, logic, logic outputs, and last the winning commands. Each stage reads what the one
// before wrote, so the stages cannot change places.
void signalPass(Game& g, float dt) {
    distributePower(g);
    distributeDc(g);
    clearUnlinkedArmSignals(g);
    std::vector<Decision> decisions(GRID_CELLS);
    const auto propose = [&](int target, int p, int s, int command) {
        Decision& d = decisions[target];
        // Higher priority wins, and a tie goes to the lower source cell: priority 2 from cell 90
        // beats priority 1 from cell 10, but at equal priority cell 10 wins. A later proposal from
        // the same cell at the same priority does not replace the first.
        if (p > d.priority || (p == d.priority && s < d.sensor)) d = {p, s, command};
    };
    const auto isArm = [](TileType t) { return t == ARM || t == LONG_ARM; };

    // A source without 5 V asks its machines to switch off, under its own priority, so a stronger
    // live source can still keep them on.
    for (const PowerConnection& c : g.signalConnections) {
        if (!cableInGrid(c)) continue;
        const Tile& source = g.tiles[c.ay * GRID_W + c.ax];
        Tile& target = g.tiles[c.by * GRID_W + c.bx];
        if (source.dcPowered || isLogicControl(target.type)) continue;
        propose(c.by * GRID_W + c.bx, source.sensorPriority, c.ay * GRID_W + c.ax, 2);
        // Clearing the queued pulses has to happen before the sensor loop, or it would also wipe
        // out pulses that live sensors add in this pass.
        target.ejectorSignalPulses = 0;
        target.armSignalPulses = 0;
    }

    for (int i = 0; i < GRID_CELLS; ++i) {
        Tile& s = g.tiles[i];
        if (s.type != SENSOR) continue;
        // An unpowered sensor keeps its remembered items, since only the signal and the flash are
        // reset. Its off command was already proposed in the loop above.
        if (!s.dcPowered) {
            s.signalState = false;
            s.sensorCameraFlash = 0.0f;
            continue;
        }
        long long measured = 0;
        for (const PowerConnection& c : g.signalMeasureConnections)
            if (c.ay * GRID_W + c.ax == i && inGrid(c.ax, c.ay) && inGrid(c.bx, c.by))
                measured += sensorStock(g.tiles[c.by * GRID_W + c.bx], s.sensorCargo);
        const Item* item = cameraItem(g, i % GRID_W, i / GRID_W, s);
        const int cameraStock = item != nullptr && item->cargo == s.sensorCargo ? 1 : 0;
        const bool restoring = s.dcRestoring;
        // An item arrives when it is not the one seen in the last pass. In the pass in which power
        // returns nothing counts as arriving, because the item may have been lying there all
        // along.
        const bool arrival =
            item != nullptr && !restoring &&
            !(s.sensorCameraHasObservedCargo &&
              same(*item, s.sensorCameraObservedCargo, s.sensorCameraObservedSource, s.sensorCameraObservedSerial));
        if (item != nullptr) {
            // A second memory for the flash, so an item flashes and pulses once however many
            // passes it stays in view. On restoring it is remembered without flash or pulse, which
            // keeps it silent in later passes too.
            if (!(s.sensorCameraHasFlashedCargo &&
                  same(*item, s.sensorCameraFlashedCargo, s.sensorCameraFlashedSource, s.sensorCameraFlashedSerial))) {
                s.sensorCameraFlash = restoring ? 0.0f : 0.32f;
                s.sensorCameraFlashMatched = item->cargo == s.sensorCargo;
                s.sensorCameraHasFlashedCargo = true;
                s.sensorCameraFlashedCargo = item->cargo;
                s.sensorCameraFlashedSource = item->id.source;
                s.sensorCameraFlashedSerial = item->id.serial;
                // Ejectors and arms in pulse mode get one pulse for each matching item, straight
                // from the camera and past the arbitration. The queue is capped at 1000.
                if (!restoring && item->cargo == s.sensorCargo) {
                    for (const PowerConnection& c : g.signalConnections) {
                        if (c.ay * GRID_W + c.ax != i || !inGrid(c.ax, c.ay) || !inGrid(c.bx, c.by)) continue;
                        Tile& target = g.tiles[c.by * GRID_W + c.bx];
                        if (target.type == EJECTOR)
                            target.ejectorSignalPulses = std::min(1000, target.ejectorSignalPulses + 1);
                        else if (isArm(target.type) && !target.armSignalContinuous)
                            target.armSignalPulses = std::min(1000, target.armSignalPulses + 1);
                    }
                }
            }
        } else {
            // An empty window forgets the item, so the same one flashes again if it comes back.
            s.sensorCameraHasFlashedCargo = false;
        }
        // Written after arrival was worked out, since that compares against the previous pass.
        s.sensorCameraHasObservedCargo = item != nullptr;
        if (item != nullptr) {
            s.sensorCameraObservedCargo = item->cargo;
            s.sensorCameraObservedSource = item->id.source;
            s.sensorCameraObservedSerial = item->id.serial;
        }
        const long long total = measured + cameraStock;
        // Both comparisons are strict: at threshold 3 the signal is high for a total of 2 in the
        // first mode and for 4 in the second, and a total of exactly 3 gives low in both.
        s.signalState = s.sensorCompare == 0 ? total < s.sensorThreshold : total > s.sensorThreshold;
        // sensorBelowCommand goes with a high signal and sensorAboveCommand with a low one in both
        // comparison modes, so in the second mode the first command is sent above the threshold.
        const int level = s.signalState ? s.sensorBelowCommand : s.sensorAboveCommand;
        int command = level;
        // In pulse mode the command exists only in the pass of a matching arrival; otherwise 0
        // leaves the target as it is.
        if (s.sensorCameraEnabled && s.sensorCameraPulse)
            command = arrival && item->cargo == s.sensorCargo ? s.sensorBelowCommand : 0;
        for (const PowerConnection& c : g.signalConnections) {
            if (c.ay * GRID_W + c.ax != i || !inGrid(c.ax, c.ay) || !inGrid(c.bx, c.by)) continue;
            Tile& target = g.tiles[c.by * GRID_W + c.bx];
            if (isLogicControl(target.type)) continue;
            int proposed = command;
            // With the camera on, ejectors and pulse-mode arms were already served by the pulses
            // above and get no level on top. Continuous arms and distributors follow a level, so
            // they take it even in pulse mode.
            if (s.sensorCameraEnabled) {
                if (target.type == EJECTOR || (isArm(target.type) && !target.armSignalContinuous)) continue;
                if (isArm(target.type) || target.type == DISTRIBUTOR_IN) proposed = level;
            }
            if (proposed == 0) continue;
            // Raising the stored level beforehand hides the rising edge from the switch at the
            // end, so an arm does not get an extra pulse just because power came back.
            if (proposed == 1 && restoring && isArm(target.type)) target.armSignalHigh = true;
            propose(c.by * GRID_W + c.bx, s.sensorPriority, i, proposed);
        }
    }

    // Stands after the sensors, whose fresh signals are its inputs, and before the loop that turns
    // logic outputs into commands.
    evaluateLogic(g, dt);

    for (const PowerConnection& c : g.signalConnections) {
        if (!cableInGrid(c)) continue;
        const Tile& source = g.tiles[c.ay * GRID_W + c.ax];
        Tile& target = g.tiles[c.by * GRID_W + c.bx];
        if (!isLogicControl(source.type) || isLogicControl(target.type)) continue;
        // An unpowered logic tile asks for off, like a dead sensor. A powered one picks its
        // command from the level of the output the wire leaves from.
        int command = 2;
        if (source.dcPowered)
            command = signalValue(source, c.output) ? source.sensorBelowCommand : source.sensorAboveCommand;
        if (command == 0) continue;
        if (command == 1 && source.dcRestoring && isArm(target.type)) target.armSignalHigh = true;
        propose(c.by * GRID_W + c.bx, source.sensorPriority, c.ay * GRID_W + c.ax, command);
    }

    // A default tile supplies the accept masks: switching an oven or smelter on restores the
    // default mask, not the one it had before it was switched off.
    const Tile fresh;
    for (int i = 0; i < GRID_CELLS; ++i) {
        const int command = decisions[i].command;
        // No proposal means no change, so a machine without a wire keeps the setting it has.
        if (command == 0) continue;
        const bool on = command == 1;
        Tile& t = g.tiles[i];
        switch (t.type) {
        case SOURCE:
            t.sourceActive = on;
            break;
        case SINK:
            t.sinkActive = on;
            break;
        case COAL_GENERATOR:
            t.generatorEnabled = on;
            break;
        case INJECTION_MOLDER:
            t.injectionEnabled = on;
            break;
        case STORAGE:
            t.storageOutput = on;
            break;
        case FILLER:
            t.fillerAccept = on;
            break;
        case EJECTOR:
            t.ejectorEnabled = on;
            break;
        case DISTRIBUTOR_IN:
            t.distributorSignalHigh = on;
            break;
        case ARM:
        case LONG_ARM:
            // A pulse-mode arm gets one pulse when its signal goes from low to high and nothing
            // while it stays high. The test has to come before armSignalHigh is overwritten.
            if (!t.armSignalContinuous && on && !t.armSignalHigh)
                t.armSignalPulses = std::min(1000, t.armSignalPulses + 1);
            t.armSignalHigh = on;
            // A continuous arm works from the level alone, so pulses queued before the mode
            // changed are dropped.
            if (t.armSignalContinuous) t.armSignalPulses = 0;
            break;
        case OVEN:
            t.ovenAcceptMask = on ? fresh.ovenAcceptMask : 0u;
            break;
        case SMELTER:
            t.smelterAcceptMask = on ? fresh.smelterAcceptMask : 0u;
            break;
        default:
            break;
        }
    }
}

} // namespace model

// ---------------------------------------------------------------------------------------------------------------
// Comparison of every field the pass writes.

#define REVIEW_FIELDS(X)                                                                                               \
    X(type)                                                                                                            \
    X(electricConnected)                                                                                               \
    X(electricNetwork)                                                                                                 \
    X(electricPowered)                                                                                                 \
    X(injectionPowered)                                                                                                \
    X(generatorSupplying)                                                                                              \
    X(generatorLoadKW) X(dcPowered) X(dcRestoring) X(dcNetwork) X(dcDemand) X(dcCapacity) X(signalState)               \
        X(logicInputs[0]) X(logicInputs[1]) X(stepperOutput) X(logicElapsed) X(logicPulse) X(logicInputHigh)           \
            X(logicRunning) X(rsState) X(counterValue) X(counterInputHigh) X(counterPulse) X(sensorCameraFlash)        \
                X(sensorCameraHasFlashedCargo) X(sensorCameraFlashedCargo) X(sensorCameraFlashedSource)                \
                    X(sensorCameraFlashedSerial) X(sensorCameraHasObservedCargo) X(sensorCameraObservedCargo)          \
                        X(sensorCameraObservedSource) X(sensorCameraObservedSerial) X(sensorCameraFlashMatched)        \
                            X(armSignalPulses) X(armSignalHigh) X(ejectorSignalPulses) X(ejectorEnabled)               \
                                X(sourceActive) X(sinkActive) X(generatorEnabled) X(injectionEnabled) X(storageOutput) \
                                    X(fillerAccept) X(distributorSignalHigh) X(ovenAcceptMask) X(smelterAcceptMask)

// The first differing field of the first differing tile, or "".
std::string firstDifference(const Game& actual, const Game& expected) {
    for (int i = 0; i < GRID_CELLS; ++i) {
        const Tile& a = actual.tiles[i];
        const Tile& e = expected.tiles[i];
        std::ostringstream out;
// Returns from the enclosing function at the first mismatch, so the order of REVIEW_FIELDS decides
// which field is named. Floats are compared exactly, which obliges the model to do its arithmetic
// in the same order as the pass.
#define REVIEW_COMPARE(f)                                                                                              \
    if (!(a.f == e.f)) {                                                                                               \
        out << "tile (" << i % GRID_W << ", " << i / GRID_W << ") type " << static_cast<int>(e.type) << ": " #f        \
            << " is " << a.f << ", expected " << e.f;                                                                  \
        return out.str();                                                                                              \
    }
        REVIEW_FIELDS(REVIEW_COMPARE)
#undef REVIEW_COMPARE
    }
    return "";
}

// Names the first cell that belongs to another network, or otherwise the first network that
// differs; an empty string means that both agree.
std::string overviewDifference(const Game::PowerOverview& a, const Game::PowerOverview& e) {
    if (a.networkAt != e.networkAt) {
        for (int i = 0; i < GRID_CELLS; ++i)
            if (a.networkAt[i] != e.networkAt[i])
                return "networkAt(" + std::to_string(i % GRID_W) + ", " + std::to_string(i / GRID_W) + ") is " +
                       std::to_string(a.networkAt[i]) + ", expected " + std::to_string(e.networkAt[i]);
    }
    // Has to come before the loop, which uses one index for both lists.
    if (a.networks.size() != e.networks.size()) return "network count differs";
    for (std::size_t k = 0; k < a.networks.size(); ++k) {
        const Game::PowerNetworkInfo& x = a.networks[k];
        const Game::PowerNetworkInfo& y = e.networks[k];
        if (x.id != y.id || x.capacityKW != y.capacityKW || x.usedKW != y.usedKW || x.missingKW != y.missingKW ||
            x.consumers != y.consumers)
            return "network " + std::to_string(k) + " differs";
    }
    if (a.uncoveredKW != e.uncoveredKW) return "uncoveredKW differs";
    return "";
}

// ---------------------------------------------------------------------------------------------------------------
// Seeded worlds.

struct Rng {
    uint64_t state;
    // A counter with a fixed increment whose value is then mixed. The sequence depends on the seed
    // alone, so a failing world can be built again.
    uint64_t next() {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be greater than 0, since it is a divisor; callers that draw from a list check for an
    // empty one first.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

// Repeated entries raise the odds: with 40 entries a pole comes up 3 times in 40 and a wall once.
constexpr TileType KINDS[] = {COAL_GENERATOR, COAL_GENERATOR,
                              POWER_POLE,     POWER_POLE,
                              POWER_POLE,     POWER_SUPPLY,
                              POWER_SUPPLY,   SENSOR,
                              SENSOR,         LOGIC_AND,
                              LOGIC_OR,       LOGIC_XOR,
                              LOGIC_NOT,      SIGNAL_LAMP,
                              LOGIC_COUNTER,  LOGIC_TIMER,
                              LOGIC_CLOCK,    LOGIC_SWITCH,
                              LOGIC_BUTTON,   LOGIC_STEPPER,
                              LOGIC_RS,       ARM,
                              LONG_ARM,       DISTRIBUTOR_IN,
                              MIXER_MAIN,     INJECTION_MOLDER,
                              SOURCE,         SINK,
                              OVEN,           SMELTER,
                              FILLER,         STORAGE,
                              EJECTOR,        BELT,
                              BELT,           BELT,
                              EMPTY,          DISTRIBUTOR_BRANCH,
                              MIXER_BRANCH,   WALL};
constexpr int KIND_COUNT = static_cast<int>(sizeof(KINDS) / sizeof(KINDS[0]));

// Owns a Game and the generator that fills and changes it. The test draws from the same generator,
// so one additional draw anywhere shifts everything that follows in that world.
class World {
public:
    // The cells are packed into a small window so that cables, poles and wires meet often.
    World(uint64_t seed, int size) : rng{seed}, size(size), damaged(seed % 3 == 0) {
        // Starts from an empty map, whatever a new Game contains. The tiles are written before the
        // cables, wires and items because those pick their cells by tile type.
        for (Tile& t : g.tiles) t = Tile();
        g.items.clear();
        g.powerConnections.clear();
        g.dcConnections.clear();
        g.signalConnections.clear();
        g.signalMeasureConnections.clear();
        for (int k = 0; k < size * size / 2; ++k) writeTile(cell());
        for (int k = 0; k < size * 2; ++k) addCable();
        for (int k = 0; k < size * 3; ++k) addDcCable();
        for (int k = 0; k < size * 4; ++k) addWire();
        for (int k = 0; k < size; ++k) addItem();
    }

    // One change of the kind the map reader, the editing and the tick make between passes.
    void churn() {
        // Makes 0 to 5 changes, so some passes run on a world that nobody touched.
        for (int n = rng.below(6); n > 0; --n) {
            switch (rng.below(12)) {
            case 0:
                // A tile replaced directly, wires left as they are (which may leave the signal list invalid).
                // Otherwise its wires and cables go first, as the delete command does.
                {
                    const int c = cell();
                    if (!damaged) {
                        g.removeSignalLinksAt(c % GRID_W, c / GRID_W);
                        g.removePowerLinksAt(c % GRID_W, c / GRID_W);
                    }
                    writeTile(c);
                }
                break;
            case 1:
                // The lists may have run empty from earlier removals, and below(0) would divide by
                // zero.
                if (!g.powerConnections.empty())
                    g.powerConnections.erase(g.powerConnections.begin() +
                                             rng.below(static_cast<int>(g.powerConnections.size())));
                break;
            case 2:
                if (!g.dcConnections.empty())
                    g.dcConnections.erase(g.dcConnections.begin() +
                                          rng.below(static_cast<int>(g.dcConnections.size())));
                break;
            case 3:
                if (!g.signalConnections.empty())
                    g.signalConnections.erase(g.signalConnections.begin() +
                                              rng.below(static_cast<int>(g.signalConnections.size())));
                break;
            case 4:
                addCable();
                addDcCable();
                break;
            case 5:
                addWire();
                break;
            case 6: {
                // The power flags written here feed the next pass: electricPowered gives a tile
                // its precedence and dcPowered decides whether it counts as restoring.
                Tile& t = g.tiles[static_cast<std::size_t>(cell())];
                t.electricPowered = rng.chance(50);
                t.dcPowered = rng.chance(50);
                t.dcRestoring = rng.chance(20);
                t.generatorCoal = rng.below(3);
                t.injectionProgress = rng.chance(50) ? 0.3f : 0.0f;
                break;
            }
            case 7:
                for (Item& item : g.items) {
                    if (!rng.chance(40)) continue;
                    // Moves by up to 0.2 in either direction. That is more than the 0.16 a camera
                    // tolerates, so items drift in and out of view.
                    item.visualX += static_cast<float>(rng.below(5) - 2) * 0.1f;
                    item.visualY += static_cast<float>(rng.below(5) - 2) * 0.1f;
                }
                break;
            case 8:
                addItem();
                break;
            case 9:
                if (!g.items.empty()) g.items.erase(g.items.begin() + rng.below(static_cast<int>(g.items.size())));
                break;
            case 10:
                g = Game(g); // a copy takes over
                break;
            default: {
                Game other = g;
                g = std::move(other);
                break;
            }
            }
        }
    }

    Game g;
    Rng rng;

private:
    // The window starts at column 2 and row 2, so size + 2 must not exceed the width or height of
    // the grid.
    int cell() { return (2 + rng.below(size)) * GRID_W + 2 + rng.below(size); }
    int anyEndpointLike() { return rng.chance(90) ? cell() : rng.below(GRID_CELLS); }

    void writeTile(int i) {
        // Built from a default tile, so nothing of the former tile remains in the cell.
        Tile t;
        t.type = KINDS[rng.below(KIND_COUNT)];
        t.dir = static_cast<Dir>(1 + rng.below(4));
        t.electricPowered = rng.chance(30);
        t.dcPowered = rng.chance(30);
        t.generatorEnabled = rng.chance(80);
        t.generatorCoal = rng.chance(70) ? 1 + rng.below(3) : 0;
        t.injectionEnabled = rng.chance(70);
        // The ranges lie around the limits of the rules: granulate 0 to 3 around the 2 a molder
        // needs, water 0 to 2 around the 1.
        t.injectionGranulate = rng.below(4);
        t.injectionWater = rng.below(3);
        t.injectionProgress = rng.chance(30) ? 0.5f : 0.0f;
        t.sensorCargo = static_cast<CargoType>(rng.below(4));
        t.sensorThreshold = rng.below(4);
        t.sensorCompare = rng.below(2);
        t.sensorBelowCommand = rng.below(3);
        t.sensorAboveCommand = rng.below(3);
        t.sensorPriority = rng.below(3);
        t.sensorCameraEnabled = rng.chance(60);
        t.sensorCameraPulse = rng.chance(50);
        // Gives -1 to 7, so the fallback to the sensor's own direction is reached as well.
        t.sensorCameraDirection = rng.below(9) - 1;
        // 0 to 2, where 0 has to behave like a period of one second.
        t.logicSeconds = rng.below(3);
        t.logicSwitchOn = rng.chance(50);
        t.logicButtonPressed = rng.chance(30);
        t.armSignalContinuous = rng.chance(50);
        t.armSignalPulses = rng.below(3);
        t.armSignalHigh = rng.chance(40);
        t.ejectorSignalPulses = rng.below(3);
        t.sourceCounts[static_cast<std::size_t>(rng.below(4))] = rng.below(5);
        for (int n = rng.below(4); n > 0; --n) t.storageCargo.push_back(static_cast<CargoType>(rng.below(4)));
        g.tiles[static_cast<std::size_t>(i)] = t;
    }
    // A cell of the window whose tile passes the test, sometimes any cell at all.
    template <typename Pred> int pickWhere(Pred pred) {
        candidates.clear();
        for (int y = 2; y < 2 + size; ++y)
            for (int x = 2; x < 2 + size; ++x)
                if (pred(g.tiles[static_cast<std::size_t>(y * GRID_W + x)].type)) candidates.push_back(y * GRID_W + x);
        // An empty list must be caught here, before it becomes the bound of the draw below.
        if (candidates.empty() || rng.chance(5)) return anyEndpointLike();
        return candidates[static_cast<std::size_t>(rng.below(static_cast<int>(candidates.size())))];
    }
    void addCable() {
        const int a = pickWhere([](TileType t) { return t == COAL_GENERATOR || t == POWER_SUPPLY; });
        const int b = pickWhere([](TileType t) { return t == POWER_POLE || t == POWER_SUPPLY || t == COAL_GENERATOR; });
        if (rng.chance(80))
            g.togglePowerLink(a % GRID_W, a / GRID_W, b % GRID_W, b / GRID_W);
        else
            g.powerConnections.push_back({a % GRID_W, a / GRID_W, b % GRID_W, b / GRID_W, 0, 0});
    }
    void addDcCable() {
        const int a = rng.chance(60) ? pickWhere([](TileType t) { return t == POWER_SUPPLY; })
                                     : pickWhere([](TileType t) { return Game::isDcEndpoint(t); });
        const int b = pickWhere([](TileType t) { return Game::isDcEndpoint(t); });
        g.dcConnections.push_back({a % GRID_W, a / GRID_W, b % GRID_W, b / GRID_W, 0, 0});
    }
    void addWire() {
        const int a = pickWhere([](TileType t) { return isSignalSource(t); });
        const int b = pickWhere([](TileType t) { return Game::isSignalTarget(t) || isLogicControl(t); });
        if (!damaged || rng.chance(85)) {
            const int input = rng.chance(70) ? 0 : 1;
            // Outputs 0 to 3 match the four steps of a stepper; the lower outputs are favoured
            // because 70 percent of the draws are fixed at 0.
            const int output = rng.chance(70) ? 0 : rng.below(4);
            g.toggleSignalLink(a % GRID_W, a / GRID_W, b % GRID_W, b / GRID_W, input, output);
            if (rng.chance(50)) g.toggleSignalMeasureLink(b % GRID_W, b / GRID_W, a % GRID_W, a / GRID_W);
        } else {
            g.signalConnections.push_back({a % GRID_W, a / GRID_W, b % GRID_W, b / GRID_W, rng.below(2), rng.below(2)});
        }
    }
    void addItem() {
        const int i = rng.chance(60)   ? pickWhere([](TileType t) { return t == BELT; })
                      : rng.chance(50) ? pickWhere([](TileType t) { return t == ARM || t == LONG_ARM; })
                                       : cell();
        Item item(i % GRID_W, i / GRID_W, E, static_cast<CargoType>(rng.below(4)));
        item.armAnimating = rng.chance(20);
        item.hiddenUntilBelt = rng.chance(5);
        item.layer = rng.chance(10) ? 1 : 0;
        item.visualX += static_cast<float>(rng.below(3) - 1) * 0.1f;
        if (rng.chance(60))
            item.id = CargoId{static_cast<uint64_t>(rng.below(3)), static_cast<uint64_t>(rng.below(3)), ""};
        g.items.push_back(item);
    }

    int size;
    bool damaged; // tiles and wires are also written directly
    std::vector<int> candidates;
};

// Two of the five steps are 0, which must leave timers and clocks where they are, and 1.3 s is
// longer than a whole one-second period.
constexpr float STEPS[] = {0.0f, 1.0f / 60.0f, 0.5882353f, 1.3f, 0.0f};

// ---------------------------------------------------------------------------------------------------------------

struct Density {
    const char* name;
    // Side of the square window in cells; worlds and passes below set how many seeds are run and
    // how often each world is changed and compared.
    int size;
    int worlds;
    int passes;
};

class SignalPassAgainstModel : public ::testing::TestWithParam<Density> {};

// Runs the model on a copy and the real pass on the world itself, then compares tiles, report and
// power queries. The next round starts from the real result, so errors that build up over several
// passes show as well.
TEST_P(SignalPassAgainstModel, EveryPassLeavesTheTilesAsTheRulesSay) {
    const Density d = GetParam();
    for (int w = 0; w < d.worlds; ++w) {
        // The seed also decides whether a world is damaged. For size 6 the seeds are 1006, 8925,
        // 16844 and so on, and every third of them is divisible by 3.
        World world(1000u + static_cast<uint64_t>(w) * 7919u + static_cast<uint64_t>(d.size), d.size);
        for (int p = 0; p < d.passes; ++p) {
            if (p > 0) world.churn();
            const float dt = STEPS[world.rng.below(5)];
            // The copy must be taken before applySensorSignals runs, so that both start from the
            // same tiles.
            Game expected = world.g;
            model::signalPass(expected, dt);
            world.g.applySensorSignals(dt);
            const std::string diff = firstDifference(world.g, expected);
            ASSERT_EQ(diff, "") << d.name << " world " << w << " pass " << p << " dt " << dt;
            // Both reports are built from the world after the pass, because they read the flags it
            // has just written.
            ASSERT_EQ(overviewDifference(world.g.powerOverview(), model::overview(world.g)), "")
                << d.name << " world " << w << " pass " << p;
            for (int k = 0; k < 6; ++k) {
                const int x = world.rng.below(GRID_W);
                const int y = world.rng.below(GRID_H);
                ASSERT_EQ(world.g.hasPower(x, y), model::hasPower(world.g, x, y)) << x << ", " << y;
            }
            if (world.rng.chance(30)) {
                // The power distribution alone, as the tick runs it before the molders.
                Game alone = world.g;
                // Runs right after a full pass, so the precedence comes from the flags that pass
                // left behind.
                model::distributePower(alone);
                world.g.distributePower();
                ASSERT_EQ(firstDifference(world.g, alone), "") << d.name << " world " << w << " pass " << p;
            }
        }
    }
}

// Tile writes grow with the area, but wires with the side: size 6 gets 24 wire attempts for 36
// cells and size 30 gets 120 for 900. Small windows therefore test crowded networks and large ones
// scattered ones.
INSTANTIATE_TEST_SUITE_P(Densities, SignalPassAgainstModel,
                         ::testing::Values(Density{"tight", 6, 12, 20}, Density{"small", 10, 12, 20},
                                           Density{"medium", 16, 8, 20}, Density{"wide", 30, 6, 20}),
                         [](const ::testing::TestParamInfo<Density>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A world with one fuelled generator feeding a 5 V supply at (5, 5).
class Review : public ::testing::Test {
protected:
    void SetUp() override {
        for (Tile& t : g.tiles) t = Tile();
        g.items.clear();
        Tile& gen = put(7, 7, COAL_GENERATOR);
        gen.generatorEnabled = true;
        gen.generatorCoal = 5;
        put(5, 5, POWER_SUPPLY);
        // The cable comes last because both tiles have to be in place before it can be laid.
        ASSERT_TRUE(g.togglePowerLink(7, 7, 5, 5));
    }
    // Replaces the whole tile, so settings from an earlier put at that cell are gone. The
    // reference points into the map of g.
    Tile& put(int x, int y, TileType type) {
        Tile& t = g.at(x, y);
        t = Tile();
        t.type = type;
        return t;
    }
    // Advances g by one real pass, so repeated calls compare successive passes. An empty string
    // means agreement.
    std::string againstModel(float dt = 0.0f) {
        Game expected = g;
        model::signalPass(expected, dt);
        g.applySensorSignals(dt);
        return firstDifference(g, expected);
    }
    Game g;
};

} // namespace

TEST_F(Review, PowerWalkOfThePassAloneLeavesNothingBehind) {
    put(9, 5, SENSOR);
    put(11, 5, LOGIC_NOT);
    g.dcConnections.push_back({5, 5, 9, 5, 0, 0});
    g.dcConnections.push_back({9, 5, 11, 5, 0, 0});
    ASSERT_EQ(againstModel(), "");
    g.distributeSignalPassPower(); // without the 5 V half that normally follows
    // Cuts the logic tile off between a lone mains walk and the next full pass, which has to see
    // the shorter cable list.
    g.dcConnections.pop_back();
    ASSERT_EQ(againstModel(), "");
    g.distributeDcPower();
    EXPECT_FALSE(g.at(11, 5).dcPowered);
    // Without a cable the tile is its own root, so its network number is its own cell index and
    // the capacity there is 0.
    EXPECT_EQ(g.at(11, 5).dcNetwork, 11 + 5 * GRID_W);
}

// The wire checks, on lists made of valid wires, repeats, taken pins, pins out of range and loops alike: the
// answer and the evaluation order agree with the rules written out.
TEST(SignalReviewOrder, LogicOrderAgreesWithTheRulesOnAnyList) {
    Rng rng{77};
    constexpr TileType NODES[] = {SENSOR,         LOGIC_AND,     LOGIC_OR,    LOGIC_XOR,    LOGIC_NOT,
                                  SIGNAL_LAMP,    LOGIC_COUNTER, LOGIC_TIMER, LOGIC_CLOCK,  LOGIC_SWITCH,
                                  LOGIC_BUTTON,   LOGIC_STEPPER, LOGIC_RS,    SOURCE,       ARM,
                                  DISTRIBUTOR_IN, EJECTOR,       BELT,        POWER_SUPPLY, EMPTY};
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<Tile> tiles(GRID_CELLS);
        // 4 to 13 cells, placed at every third index.
        const int cells = 4 + rng.below(10);
        for (int k = 0; k < cells; ++k)
            tiles[static_cast<std::size_t>(k * 3)].type =
                NODES[rng.below(static_cast<int>(sizeof(NODES) / sizeof(NODES[0])))];
        std::vector<PowerConnection> links;
        for (int n = rng.below(10); n > 0; --n) {
            const int a = 3 * rng.below(cells);
            const int b = 3 * rng.below(cells);
            // In a few wires the target column is GRID_W, one past the edge. Inputs range from -1
            // to 2 and outputs from 0 to 4, so both valid and refused pins occur.
            links.push_back({a % GRID_W, a / GRID_W, rng.chance(3) ? GRID_W : b % GRID_W, b / GRID_W,
                             rng.chance(80) ? 0 : rng.below(3) - (rng.chance(10) ? 1 : 0),
                             rng.chance(80) ? 0 : rng.below(5)});
        }
        std::vector<int> actual;
        std::vector<int> expected;
        const bool ok = Game::logicOrder(tiles, links, actual);
        ASSERT_EQ(ok, model::logicOrder(tiles, links, expected)) << "round " << round;
        // The orders are compared only for accepted lists, because a refused one may leave its
        // order partly filled.
        if (ok) {
            EXPECT_EQ(actual, expected) << "round " << round;
            ++accepted;
        }
    }
    // Keeps the comparison from resting on refusals alone. About one round in ten has no wires and
    // passes trivially, some 40 of 400, so the bound also calls for accepted lists with wires.
    EXPECT_GT(accepted, 50);
}
