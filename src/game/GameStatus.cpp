// Machine warnings, status lines and the block reason of resting cargo. All three only read the world; the texts
// are German keys of the phrase table, translated when drawn.

#include "game/Game.h"

#include "ArmControl.h"
#include "SmelterControl.h"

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

// Whether a product of a machine facing d can be put on cell (px, py) now.
bool outputClear(const Game& game, int px, int py, Dir d, CargoType cargo) {
    if (!game.inGrid(px, py) || game.hasItem(px, py)) return false;
    const Tile& p = game.at(px, py);
    if (isArmTile(p.type)) {
        const ArmControl& arm = armRules(p.type);
        if (!arm.allows(p, cargo) || !arm.matchesAxis(p, d) || !arm.allowsGrabFrom(p, d)) return false;
        const Step s = stepOf(d);
        const int bx = px + s.dx * arm.reach();
        const int by = py + s.dy * arm.reach();
        return game.inGrid(bx, by) && !game.hasItem(bx, by) && game.cargoInputAccepts(bx, by, d, cargo);
    }
    return (p.type == SINK || game.armLandingClear(px, py, nullptr)) && game.cargoInputAccepts(px, py, d, cargo);
}

} // namespace

unsigned Game::controlWarnings(int x, int y) const {
    if (!inGrid(x, y)) return WARNING_NONE;
    const Tile& t = at(x, y);
    unsigned warnings = WARNING_NONE;
    if (acceptanceOff(t)) warnings |= WARNING_ACCEPTANCE_OFF;
    if (t.type == STORAGE && t.storageCargo.size() > 99) warnings |= WARNING_FULL;
    if (t.type == SMELTER && t.smelterCoalCount == 0 && (!t.smelterWaiting.empty() || t.smelterIngotCount >= 1)) {
        warnings |= WARNING_MISSING_COAL;
    }
    CargoType product = LOG;
    if (readyProduct(t, product)) {
        const Step s = stepOf(t.dir);
        const int ox = x + s.dx;
        const int oy = y + s.dy;
        bool clear = outputClear(*this, ox, oy, t.dir, product);
        if (!clear && inGrid(ox, oy) && at(ox, oy).type == EMPTY) {
            // A long arm across an empty cell can take the product.
            const int lx = x + 2 * s.dx;
            const int ly = y + 2 * s.dy;
            clear = inGrid(lx, ly) && at(lx, ly).type == LONG_ARM && outputClear(*this, lx, ly, t.dir, product);
        }
        if (!clear) warnings |= WARNING_OUTPUT_BLOCKED;
    }
    return warnings;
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
