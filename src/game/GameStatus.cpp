// Machine warnings, status lines and the block reason of resting cargo. All three only read the world; the texts
// are German keys of the phrase table, translated when drawn.

#include "game/Game.h"

#include "ArmControl.h"
#include "SmelterControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr uint32_t DEFAULT_OVEN_ACCEPT = cargoBit(LOG) | cargoBit(PLANKS);
constexpr uint32_t DEFAULT_SMELTER_ACCEPT = cargoBit(COAL) | cargoBit(IRON_ORE) | cargoBit(IRON_INGOT);

struct Step {
    int dx = 0;
    int dy = 0;
};

Step stepOf(Dir d) {
    const DirVec v = dirVec(d);
    return {static_cast<int>(v.x), static_cast<int>(v.y)};
}

// The product a machine has ready to put out, if any.
bool readyProduct(const Tile& t, CargoType& product) {
    if (t.type == OVEN && t.ovenReady > 0) {
        product = COAL;
    } else if (t.type == SMELTER && !t.smelterReady.empty()) {
        product = t.smelterReady.front();
    } else if (t.type == FILLER && t.fillerReady > 0) {
        product = FULL_BOTTLE;
    } else if (t.type == STORAGE && t.storageOutput && !t.storageCargo.empty()) {
        product = t.storageCargo.front();
    } else if (t.type == INJECTION_MOLDER && t.injectionReady > 0) {
        product = PLASTIC_GEAR;
    } else {
        return false;
    }
    return true;
}

bool acceptanceOff(const Tile& t) {
    switch (t.type) {
    case SINK:
        return !t.sinkActive;
    case OVEN:
        return t.ovenAcceptMask != DEFAULT_OVEN_ACCEPT;
    case SMELTER:
        return t.smelterAcceptMask != DEFAULT_SMELTER_ACCEPT;
    case FILLER:
        return !t.fillerAccept;
    case STORAGE:
        return t.storageAcceptMask != ALL_CARGO_MASK;
    case SHOP:
        return t.shopAcceptMask != ALL_CARGO_MASK;
    default:
        return false;
    }
}

// Whether some waiting cargo of a smelter can still be worked without overfilling its product store.
bool recipeAvailable(const Tile& t) {
    const SmelterControl& smelter = smelterRules();
    for (CargoType cargo : t.smelterWaiting) {
        if (cargo == IRON_ORE) {
            if (smelter.cargoCount(t, IRON_INGOT) <= 9) return true;
        } else if (t.smelterIngotCount <= 1 || smelter.cargoCount(t, STEEL_INGOT) <= 9) {
            return true;
        }
    }
    return false;
}

// What controlWarnings asks of the items, item by item.
struct ScannedItems {
    const Game& game;
    bool hasItem(int x, int y) const { return game.hasItem(x, y); }
    bool landingClear(int x, int y) const { return game.armLandingClear(x, y, nullptr); }
};

// Per-cell marks of a warning table.
constexpr std::uint8_t ITEM_HERE = 1;         // an item's cell
constexpr std::uint8_t BLOCKS_LANDING = 2;    // an item lies within a cell of it or has a waypoint on it
constexpr std::uint8_t BLOCKS_UNDER_DECK = 4; // the same by an item that is neither on a deck nor on layer 1

// The same answers from marks made in one pass over the items (in-grid cells only, as the warnings ask).
struct MarkedItems {
    const Game& game;
    const std::vector<std::uint8_t>& marks;
    std::uint8_t at(int x, int y) const { return marks[static_cast<std::size_t>(y * GRID_W + x)]; }
    bool hasItem(int x, int y) const { return (at(x, y) & ITEM_HERE) != 0; }
    // As armLandingClear without a carried item: under a bridge middle, deck cargo does not block.
    bool landingClear(int x, int y) const {
        return (at(x, y) & (game.at(x, y).bridgePart == 1 ? BLOCKS_UNDER_DECK : BLOCKS_LANDING)) == 0;
    }
};

// Whether a product of a machine facing d can be put on cell (px, py) now.
template <class Items> bool outputClear(const Game& game, const Items& items, int px, int py, Dir d, CargoType cargo) {
    if (!game.inGrid(px, py) || items.hasItem(px, py)) return false;
    const Tile& p = game.at(px, py);
    if (isArmTile(p.type)) {
        const ArmControl& arm = armRules(p.type);
        if (!arm.allows(p, cargo) || !arm.matchesAxis(p, d) || !arm.allowsGrabFrom(p, d)) return false;
        const Step s = stepOf(d);
        const int bx = px + s.dx * arm.reach();
        const int by = py + s.dy * arm.reach();
        return game.inGrid(bx, by) && !items.hasItem(bx, by) && game.cargoInputAccepts(bx, by, d, cargo);
    }
    return (p.type == SINK || items.landingClear(px, py)) && game.cargoInputAccepts(px, py, d, cargo);
}

template <class Items> unsigned warningsOf(const Game& game, const Items& items, int x, int y) {
    if (!game.inGrid(x, y)) return Game::WARNING_NONE;
    const Tile& t = game.at(x, y);
    unsigned warnings = Game::WARNING_NONE;
    if (acceptanceOff(t)) warnings |= Game::WARNING_ACCEPTANCE_OFF;
    if (t.type == STORAGE && t.storageCargo.size() > 99) warnings |= Game::WARNING_FULL;
    if (t.type == SMELTER && t.smelterCoalCount == 0 && (!t.smelterWaiting.empty() || t.smelterIngotCount >= 1)) {
        warnings |= Game::WARNING_MISSING_COAL;
    }
    CargoType product = LOG;
    if (readyProduct(t, product)) {
        const Step s = stepOf(t.dir);
        const int ox = x + s.dx;
        const int oy = y + s.dy;
        bool clear = outputClear(game, items, ox, oy, t.dir, product);
        if (!clear && game.inGrid(ox, oy) && game.at(ox, oy).type == EMPTY) {
            // A long arm across an empty cell can take the product.
            const int lx = x + 2 * s.dx;
            const int ly = y + 2 * s.dy;
            clear = game.inGrid(lx, ly) && game.at(lx, ly).type == LONG_ARM &&
                    outputClear(game, items, lx, ly, t.dir, product);
        }
        if (!clear) warnings |= Game::WARNING_OUTPUT_BLOCKED;
    }
    return warnings;
}

// The cells, from `from` to `to` across one axis, whose coordinate c has |v - c| < 1, tested as armLandingClear
// tests it; none when v lies outside (-1, cells) (NaN included), where no in-grid cell is that near.
template <class Mark> void nearCells(float v, int cells, Mark mark) {
    if (!(v > -1.0f && v < static_cast<float>(cells))) return;
    const int base = static_cast<int>(std::floor(v));
    for (int c = std::max(0, base - 1); c <= std::min(cells - 1, base + 1); ++c) {
        if (std::fabs(v - static_cast<float>(c)) < 1.0f) mark(c);
    }
}

} // namespace

unsigned Game::controlWarnings(int x, int y) const {
    return warningsOf(*this, ScannedItems{*this}, x, y);
}

void Game::controlWarningTable(ControlWarningTable& table) const {
    std::vector<std::uint8_t>& marks = table.marks;
    marks.assign(static_cast<std::size_t>(GRID_CELLS), 0);
    for (const Item& item : items) {
        if (inGrid(item.x, item.y)) marks[static_cast<std::size_t>(item.y * GRID_W + item.x)] |= ITEM_HERE;
        // Whether the item blocks a landing under a bridge middle is asked only where one lies.
        int exempt = -1;
        const auto block = [&](int x, int y) {
            std::uint8_t& m = marks[static_cast<std::size_t>(y * GRID_W + x)];
            m |= BLOCKS_LANDING;
            if (at(x, y).bridgePart != 1) return;
            if (exempt < 0) exempt = item.layer == 1 || onBridgeDeck(item) ? 1 : 0;
            if (exempt == 0) m |= BLOCKS_UNDER_DECK;
        };
        nearCells(item.visualY, GRID_H, [&](int y) { nearCells(item.visualX, GRID_W, [&](int x) { block(x, y); }); });
        for (const Item::VisualWaypoint& w : item.visualPath) {
            if (inGrid(w.x, w.y)) block(w.x, w.y);
        }
    }
    table.warnings.resize(static_cast<std::size_t>(GRID_CELLS));
    const MarkedItems marked{*this, marks};
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            table.warnings[static_cast<std::size_t>(y * GRID_W + x)] = warningsOf(*this, marked, x, y);
        }
    }
}

std::string Game::machineStatus(int x, int y) const {
    std::string text;
    machineStatus(x, y, text);
    return text;
}

void Game::machineStatus(int x, int y, std::string& out) const {
    // Assigned into the caller's buffer, so a status shown every frame allocates nothing once it has grown.
    const auto say = [&out](std::string_view text) { out.assign(text); };
    if (!inGrid(x, y)) return say({});
    if (at(x, y).type == MIXER_BRANCH || at(x, y).type == DISTRIBUTOR_BRANCH) {
        // A branch half reports for its main half.
        const Step s = stepOf(sideDir(at(x, y).dir));
        x -= s.dx;
        y -= s.dy;
        if (!inGrid(x, y)) return say({});
    }
    const Tile& t = at(x, y);
    const TileType type = t.type;

    switch (type) {
    case EMPTY:
    case WALL:
        return say({});
    case COAL_GENERATOR:
        if (!t.generatorEnabled) return say("GENERATOR AUSGESCHALTET");
        if (t.generatorCoal == 0 && t.generatorBurn <= 0.0f) return say("KOHLE FEHLT");
        if (t.generatorLoadKW <= 0) return say("GENERATOR BEREIT - KEINE LAST");
        {
            char kw[24];
            std::snprintf(kw, sizeof kw, "%d", static_cast<int>(t.generatorLoadKW));
            out.assign("GENERATOR LIEFERT ");
            out.append(kw);
            out.append(" KW");
            return;
        }
    case POWER_POLE:
        return say(hasPower(x, y) ? "STROMMAST VERSORGT" : "STROMMAST - KEIN STROM");
    case SENSOR:
        return say("SENSOR - REGEL AKTIV");
    case EJECTOR:
        return say(t.ejectorEnabled ? "AUSWERFER AKTIV" : "AUSWERFER AUSGESCHALTET");
    default:
        break;
    }
    if (isLogicControl(type)) return say(t.signalState ? "ERGEBNIS EIN" : "ERGEBNIS AUS");
    if (type == INJECTION_MOLDER && !t.injectionEnabled) return say("MASCHINE AUSGESCHALTET");
    if (consumerPowerKW(type) > 0) {
        if (!t.electricConnected) return say("KEIN STROM");
        if (powerDemand(t) > 0 && !t.electricPowered) return say("NETZ UEBERLASTET");
    }
    if (type == INJECTION_MOLDER && t.injectionReady > 9) return say("PRODUKTLAGER VOLL");

    const unsigned warnings = controlWarnings(x, y);
    if (warnings & WARNING_FULL) return say("LAGER VOLL");
    if (warnings & WARNING_MISSING_COAL) return say("KOHLE FEHLT");
    if ((type == OVEN && t.ovenReady > 9) || (type == FILLER && t.fillerReady > 9)) return say("PRODUKTLAGER VOLL");
    if (warnings & WARNING_OUTPUT_BLOCKED) return say("AUSGANG BLOCKIERT");
    if (type == SMELTER && !t.smelterWaiting.empty() && !recipeAvailable(t)) return say("PRODUKTLAGER VOLL");
    if ((type == OVEN && t.ovenAcceptMask == 0 && t.ovenWaiting.empty()) ||
        (type == SMELTER && t.smelterAcceptMask == 0 && t.smelterWaiting.empty()) ||
        (type == FILLER && !t.fillerAccept && t.fillerWaiting == 0)) {
        return say("ANNAHME AUSGESCHALTET");
    }

    switch (type) {
    case INJECTION_MOLDER:
        if (t.injectionGranulate <= 1) return say("PLASTIKGRANULAT FEHLT");
        if (t.injectionWater <= 0) return say("WASSER FEHLT");
        return say("PRODUZIERT ZAHNRAEDER");
    case OVEN:
        return say(t.ovenWaiting.empty() ? "WARTET AUF HOLZ" : "VERARBEITET HOLZ");
    case SMELTER:
        return say(t.smelterWaiting.empty() ? "WARTET AUF ERZ ODER EISEN" : "SCHMILZT");
    case FILLER:
        return say(t.fillerWaiting != 0 ? "FUELLT FLASCHEN" : "WARTET AUF LEERE FLASCHEN");
    case SOURCE:
        return say(t.sourceActive && sourcesEnabled ? "QUELLE AKTIV" : "QUELLE AUSGESCHALTET");
    case SINK:
        return say(t.sinkActive ? "ZIEL NIMMT AN" : "ZIEL AUSGESCHALTET");
    default:
        break;
    }
    if (isArmTile(type)) {
        if (t.armCargoMask == 0 || t.armGrabMask == 0) return say("GREIFEN DEAKTIVIERT");
        if (!hasItem(x, y) && !armSignalReady(x, y)) return say("WARTET AUF SIGNAL");
    }
    if (isBeltTransport(type) && t.beltSpeed == 0) return say("BAND GESTOPPT");

    for (const Item& item : items) {
        if (item.layer != 0 || item.x != x || item.y != y) continue;
        if (item.armAnimating && item.armPhase >= 0 && item.armPhase <= 2) return say("ARM TRAEGT FRACHT");
        const std::string_view reason = blockReason(item);
        return say(reason.empty() ? std::string_view("TRANSPORTIERT") : reason);
    }
    if (warnings & WARNING_ACCEPTANCE_OFF) return say("ANNAHME EINGESCHRAENKT");
    if (isPoweredTransport(type) || isBeltTransport(type)) return say("WARTET AUF FRACHT");
    if (type == WATER_SOURCE) return say("WASSERQUELLE BEREIT");
    if (type == WATER_PIPE) return say("WASSERLEITUNG");
    return say("BEREIT");
}

std::string_view Game::blockReason(const Item& item) const {
    if (!item.visualPath.empty()) return {};
    if (!inGrid(item.x, item.y)) return {};
    const Tile& t = itemTile(item);
    if (t.type == TUNNEL_IN && item.tunnelSteps > 1) return {};
    if (isBeltTransport(t.type) && t.beltSpeed == 0) return "BAND GESTOPPT";
    if (item.armAnimating && item.armPhase == 3) return "AUSGANG BELEGT";

    const bool onArm = isArmTile(t.type);
    const Dir movement = onArm ? item.facing : t.dir;
    const Step s = stepOf(movement);
    if (s.dx == 0 && s.dy == 0) return "KEINE RICHTUNG";
    const int reach = onArm ? armRules(t.type).reach() : 1;
    const int tx = item.x + s.dx * reach;
    const int ty = item.y + s.dy * reach;
    if (!inGrid(tx, ty)) return "KARTENRAND";
    if (hasItem(tx, ty)) return "ZIEL BELEGT";

    const Tile& target = at(tx, ty);
    if (target.type == EMPTY || target.type == WALL) return "ANSCHLUSS FEHLT";
    if (target.type == SINK && !target.sinkActive) return "ZIEL AUS";
    if (target.type == SHOP && !controlFor(SHOP).accepts(target, movement, item.cargo)) return "KAUFHAUS LEHNT AB";
    return {};
}
