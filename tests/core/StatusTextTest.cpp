/*
 * Checks the status text and the warning bits that a Game reports for a cell, and the reason it
 * gives for an item that cannot move on. Small helpers write tiles and items straight into a Game,
 * and a shared table pairs such scenes with the expected text and warnings. Three tests walk this
 * table: one compares the results, one checks that asking changes nothing, and one looks the texts
 * up among the translatable phrases. Two further tests lead a single Game through successive
 * states, so the order of their steps matters.
 */
#include "Localization.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace {

// The scenes reach from two cells above this one to five cells right of and below it, and all of
// those have to lie on the map. Cases about the edge use GRID_W instead.
constexpr int X = 20;
constexpr int Y = 20;

// Starts from a default tile, so whatever was set on the cell before is lost. Call it first and
// set further fields through the returned reference.
Tile& put(Game& g, int x, int y, TileType type, Dir dir = NONE) {
    Tile& t = g.at(x, y);
    t = Tile();
    t.type = type;
    t.dir = dir;
    return t;
}

// A consumer on a network that covers it.
Tile& putPowered(Game& g, int x, int y, TileType type, Dir dir = NONE) {
    Tile& t = put(g, x, y, type, dir);
    // The two flags give different texts when missing: without a connection a machine reports KEIN
    // STROM, while one that is connected but not powered reports NETZ UEBERLASTET.
    t.electricConnected = true;
    t.electricPowered = true;
    return t;
}

// The item has no visual path and so counts as lying still. The reference points into g.items;
// callers finish with it before they add another item.
Item& restingItem(Game& g, int x, int y, Dir facing, CargoType cargo = LOG) {
    g.items.emplace_back(x, y, facing, cargo);
    return g.items.back();
}

// Exactly enough for the molder to report that it is producing: with one granulate fewer, or
// without the water, it names the missing material. Cases start here and spoil one thing at a
// time.
Tile& readyMolder(Game& g) {
    Tile& m = putPowered(g, X, Y, INJECTION_MOLDER, E);
    m.injectionEnabled = true;
    m.injectionGranulate = 2;
    m.injectionWater = 1;
    return m;
}

// One piece of coal is enough to get past KOHLE FEHLT, so that the cases can reach the later
// checks on ore, ingots and the product store.
Tile& smelterWithCoal(Game& g, Dir dir = E) {
    Tile& s = put(g, X, Y, SMELTER, dir);
    s.smelterCoalCount = 1;
    return s;
}

// Because put resets the tile, count is the whole content of the store. A count of 0 gives an
// empty storage.
void storageWith(Game& g, int count) {
    Tile& s = put(g, X, Y, STORAGE, E);
    for (int i = 0; i < count; ++i) s.storageCargo.push_back(LOG);
}

// Compares the whole text with the German column, so a status with a number in it is not found;
// the caller has to look up its phrase part alone.
bool isPhraseKey(std::string_view text) {
    for (const I18n::Entry& e : I18n::entries()) {
        if (e.german == text) return true;
    }
    return false;
}

// One scene with its expected answers. The scene is built by a function, not stored as a Game, so
// each test can set it up afresh.
struct Case {
    const char* name;
    // Returns void, which GoogleTest needs for the ASSERT_ macros that some setups use. A failed
    // one leaves only the setup, and the calling test goes on.
    std::function<void(Game&)> setup;
    const char* status;
    // The full set of expected warning bits. It is compared for equality, so an additional warning
    // fails the case as well as a missing one.
    unsigned warnings;
    // The cell that is asked about. Cases name it only when it is not the usual one, such as the
    // map edge or the second half of a machine.
    int x = X;
    int y = Y;
};

// Built on the first call and then shared by the tests. It holds no game state, since each setup
// works on the Game it is handed.
const std::vector<Case>& statusCases() {
    static const std::vector<Case> cases = {
        {"empty", [](Game&) {}, "", 0},
        {"wall", [](Game& g) { put(g, X, Y, WALL); }, "", 0},
        {"off grid", [](Game&) {}, "", 0, -1, 0},
        {"off grid right", [](Game&) {}, "", 0, GRID_W, 0},

        {"generator off", [](Game& g) { put(g, X, Y, COAL_GENERATOR).generatorCoal = 3; }, "GENERATOR AUSGESCHALTET",
         0},
        {"generator no coal", [](Game& g) { put(g, X, Y, COAL_GENERATOR).generatorEnabled = true; }, "KOHLE FEHLT", 0},
        {"generator idle",
         [](Game& g) {
             // There is no coal in this generator, only a remaining burn. That already counts as
             // fuel, so the text is not KOHLE FEHLT, and without load it reports that it is ready.
             Tile& t = put(g, X, Y, COAL_GENERATOR);
             t.generatorEnabled = true;
             t.generatorBurn = 0.5f;
         },
         "GENERATOR BEREIT - KEINE LAST", 0},
        {"generator supplying",
         [](Game& g) {
             // The reverse of the case before: coal in store and no burn. The load of 37 is what
             // appears as the number in the text.
             Tile& t = put(g, X, Y, COAL_GENERATOR);
             t.generatorEnabled = true;
             t.generatorCoal = 1;
             t.generatorLoadKW = 37;
         },
         "GENERATOR LIEFERT 37 KW", 0},

        {"pole without power", [](Game& g) { put(g, X, Y, POWER_POLE); }, "STROMMAST - KEIN STROM", 0},
        {"pole with power",
         [](Game& g) {
             // The pole has no supply of its own and depends on the generator three cells away. No
             // game step runs after the link is made, so linking alone has to bring the new
             // status.
             put(g, X, Y, POWER_POLE);
             Tile& gen = put(g, X + 3, Y, COAL_GENERATOR);
             gen.generatorEnabled = true;
             gen.generatorCoal = 2;
             ASSERT_TRUE(g.togglePowerLink(X, Y, X + 3, Y));
         },
         "STROMMAST VERSORGT", 0},

        {"logic on", [](Game& g) { put(g, X, Y, LOGIC_AND).signalState = true; }, "ERGEBNIS EIN", 0},
        {"logic off", [](Game& g) { put(g, X, Y, LOGIC_RS); }, "ERGEBNIS AUS", 0},
        {"lamp on", [](Game& g) { put(g, X, Y, SIGNAL_LAMP).signalState = true; }, "ERGEBNIS EIN", 0},
        {"sensor", [](Game& g) { put(g, X, Y, SENSOR); }, "SENSOR - REGEL AKTIV", 0},
        {"ejector on", [](Game& g) { put(g, X, Y, EJECTOR, E); }, "AUSWERFER AKTIV", 0},
        {"ejector off", [](Game& g) { put(g, X, Y, EJECTOR, E).ejectorEnabled = false; }, "AUSWERFER AUSGESCHALTET", 0},

        {"molder off", [](Game& g) { put(g, X, Y, INJECTION_MOLDER, E); }, "MASCHINE AUSGESCHALTET", 0},
        {"molder unconnected",
         [](Game& g) {
             readyMolder(g).electricConnected = false;
             g.at(X, Y).electricPowered = false;
         },
         "KEIN STROM", 0},
        {"molder overloaded", [](Game& g) { readyMolder(g).electricPowered = false; }, "NETZ UEBERLASTET", 0},
        {"molder without demand is not overloaded",
         [](Game& g) {
             // Without water the molder could not work anyway, so it asks for no current. The
             // missing power is then not an overload, and the missing water is reported.
             readyMolder(g).electricPowered = false;
             g.at(X, Y).injectionWater = 0;
         },
         "WASSER FEHLT", 0},
        {"molder store full", [](Game& g) { readyMolder(g).injectionReady = 10; }, "PRODUKTLAGER VOLL",
         Game::WARNING_OUTPUT_BLOCKED},
        {"molder gear blocked", [](Game& g) { readyMolder(g).injectionReady = 1; }, "AUSGANG BLOCKIERT",
         Game::WARNING_OUTPUT_BLOCKED},
        {"molder gear onto belt",
         [](Game& g) {
             // Nine gears are one short of the full store at 10. The belt to the east can take
             // them, so neither a full store nor a blocked output is reported.
             readyMolder(g).injectionReady = 9;
             put(g, X + 1, Y, BELT, E);
         },
         "PRODUZIERT ZAHNRAEDER", 0},
        {"molder no granulate", [](Game& g) { readyMolder(g).injectionGranulate = 1; }, "PLASTIKGRANULAT FEHLT", 0},
        {"molder no water", [](Game& g) { readyMolder(g).injectionWater = 0; }, "WASSER FEHLT", 0},
        {"molder running", [](Game& g) { readyMolder(g); }, "PRODUZIERT ZAHNRAEDER", 0},

        {"storage 99", [](Game& g) { storageWith(g, 99); }, "BEREIT", 0},
        {"storage 100", [](Game& g) { storageWith(g, 100); }, "LAGER VOLL", Game::WARNING_FULL},
        {"storage output blocked",
         [](Game& g) {
             // A single log is enough: output is switched on and there is nothing to the east to
             // take it.
             storageWith(g, 1);
             g.at(X, Y).storageOutput = true;
         },
         "AUSGANG BLOCKIERT", Game::WARNING_OUTPUT_BLOCKED},
        {"storage output onto belt",
         [](Game& g) {
             // The belt can take the cargo, so the output warning is gone, but 100 logs still
             // count as a full store.
             storageWith(g, 100);
             g.at(X, Y).storageOutput = true;
             put(g, X + 1, Y, BELT, E);
         },
         "LAGER VOLL", Game::WARNING_FULL},
        {"storage narrowed",
         [](Game& g) {
             // The storage still takes coal. Any narrowing of the filter is enough for the
             // warning, not just a closed intake.
             storageWith(g, 0);
             g.at(X, Y).storageAcceptMask = cargoBit(COAL);
         },
         "ANNAHME EINGESCHRAENKT", Game::WARNING_ACCEPTANCE_OFF},
        {"shop narrowed", [](Game& g) { put(g, X, Y, SHOP, E).shopAcceptMask = 0; }, "ANNAHME EINGESCHRAENKT",
         Game::WARNING_ACCEPTANCE_OFF},
        {"shop", [](Game& g) { put(g, X, Y, SHOP, E); }, "BEREIT", 0},

        {"smelter ore without coal", [](Game& g) { put(g, X, Y, SMELTER, E).smelterWaiting.push_back(IRON_ORE); },
         "KOHLE FEHLT", Game::WARNING_MISSING_COAL},
        {"smelter ingot count without coal", [](Game& g) { put(g, X, Y, SMELTER, E).smelterIngotCount = 1; },
         "KOHLE FEHLT", Game::WARNING_MISSING_COAL},
        {"smelter idle without coal", [](Game& g) { put(g, X, Y, SMELTER, E); }, "WARTET AUF ERZ ODER EISEN", 0},
        {"smelter working", [](Game& g) { smelterWithCoal(g).smelterWaiting.push_back(IRON_ORE); }, "SCHMILZT", 0},
        {"smelter ingot store full",
         [](Game& g) {
             // Ten finished ingots fill the product store, so the waiting ore cannot be smelted
             // although there is coal. The belt gives the products a way out, and no warning is
             // expected.
             Tile& s = smelterWithCoal(g);
             s.smelterWaiting.push_back(IRON_ORE);
             for (int i = 0; i < 10; ++i) s.smelterReady.push_back(IRON_INGOT);
             put(g, X + 1, Y, BELT, E);
         },
         "PRODUKTLAGER VOLL", 0},
        {"smelter ingot waits with room for steel",
         [](Game& g) {
             // Nine products leave one free place, which is enough for the next steel ingot, so
             // the smelter still counts as working. The case after this adds the tenth and expects
             // a full store.
             Tile& s = smelterWithCoal(g);
             s.smelterWaiting.push_back(IRON_INGOT);
             s.smelterIngotCount = 2;
             for (int i = 0; i < 9; ++i) s.smelterReady.push_back(STEEL_INGOT);
             put(g, X + 1, Y, BELT, E);
         },
         "SCHMILZT", 0},
        {"smelter steel store full",
         [](Game& g) {
             Tile& s = smelterWithCoal(g);
             s.smelterWaiting.push_back(IRON_INGOT);
             s.smelterIngotCount = 2;
             for (int i = 0; i < 10; ++i) s.smelterReady.push_back(STEEL_INGOT);
             put(g, X + 1, Y, BELT, E);
         },
         "PRODUKTLAGER VOLL", 0},
        {"smelter intake off", [](Game& g) { smelterWithCoal(g).smelterAcceptMask = 0; }, "ANNAHME AUSGESCHALTET",
         Game::WARNING_ACCEPTANCE_OFF},

        {"oven idle", [](Game& g) { put(g, X, Y, OVEN, E); }, "WARTET AUF HOLZ", 0},
        {"oven working", [](Game& g) { put(g, X, Y, OVEN, E).ovenWaiting.push_back(LOG); }, "VERARBEITET HOLZ", 0},
        {"oven narrowed to logs", [](Game& g) { put(g, X, Y, OVEN, E).ovenAcceptMask = cargoBit(LOG); },
         "WARTET AUF HOLZ", Game::WARNING_ACCEPTANCE_OFF},
        {"oven intake off", [](Game& g) { put(g, X, Y, OVEN, E).ovenAcceptMask = 0; }, "ANNAHME AUSGESCHALTET",
         Game::WARNING_ACCEPTANCE_OFF},
        {"oven intake off but still working",
         [](Game& g) {
             // Status and warning are separate answers: the planks already inside are still
             // processed and set the text, while the closed intake shows in the warning alone.
             Tile& t = put(g, X, Y, OVEN, E);
             t.ovenAcceptMask = 0;
             t.ovenWaiting.push_back(PLANKS);
         },
         "VERARBEITET HOLZ", Game::WARNING_ACCEPTANCE_OFF},
        {"oven coal into nothing", [](Game& g) { put(g, X, Y, OVEN, E).ovenReady = 1; }, "AUSGANG BLOCKIERT",
         Game::WARNING_OUTPUT_BLOCKED},
        {"oven store full", [](Game& g) { put(g, X, Y, OVEN, E).ovenReady = 10; }, "PRODUKTLAGER VOLL",
         Game::WARNING_OUTPUT_BLOCKED},
        {"oven coal onto belt",
         [](Game& g) {
             // Coal that can leave is no reason for a blocked output, so the text falls back to
             // what the oven is waiting for.
             put(g, X, Y, OVEN, E).ovenReady = 1;
             put(g, X + 1, Y, BELT, E);
         },
         "WARTET AUF HOLZ", 0},
        {"oven coal onto occupied belt",
         [](Game& g) {
             // The same belt as before, now with an item at rest on it. An occupied belt counts as
             // a blocked output, just like an empty cell.
             put(g, X, Y, OVEN, E).ovenReady = 1;
             put(g, X + 1, Y, BELT, E);
             restingItem(g, X + 1, Y, E);
         },
         "AUSGANG BLOCKIERT", Game::WARNING_OUTPUT_BLOCKED},
        {"oven coal into sink",
         [](Game& g) {
             put(g, X, Y, OVEN, E).ovenReady = 1;
             put(g, X + 1, Y, SINK);
         },
         "WARTET AUF HOLZ", 0},
        {"oven coal into a shop facing away",
         [](Game& g) {
             // A shop facing E is fed from its east side, by cargo travelling W. The oven stands
             // to its west and pushes coal E, so the shop cannot take it.
             put(g, X, Y, OVEN, E).ovenReady = 1;
             put(g, X + 1, Y, SHOP, E);
         },
         "AUSGANG BLOCKIERT", Game::WARNING_OUTPUT_BLOCKED},
        {"oven coal to a long arm over an empty cell",
         [](Game& g) {
             // The long arm reaches two cells each way: from X + 2 it takes the coal at X and puts
             // it down at X + 4. The empty cell between oven and arm does not matter.
             put(g, X, Y, OVEN, E).ovenReady = 1;
             putPowered(g, X + 2, Y, LONG_ARM, E);
             put(g, X + 4, Y, BELT, E);
         },
         "WARTET AUF HOLZ", 0},
        {"oven coal to a short arm over an empty cell",
         [](Game& g) {
             // The short arm at X + 2 reaches only X + 1, so the oven at X is out of its range
             // although the belt behind the arm is free.
             put(g, X, Y, OVEN, E).ovenReady = 1;
             putPowered(g, X + 2, Y, ARM, E);
             put(g, X + 3, Y, BELT, E);
         },
         "AUSGANG BLOCKIERT", Game::WARNING_OUTPUT_BLOCKED},
        {"oven coal to a long arm on the wrong axis",
         [](Game& g) {
             // The distance would fit, but an arm facing N works along the vertical axis and the
             // oven lies to its west.
             put(g, X, Y, OVEN, E).ovenReady = 1;
             putPowered(g, X + 2, Y, LONG_ARM, N);
             put(g, X + 4, Y, BELT, E);
         },
         "AUSGANG BLOCKIERT", Game::WARNING_OUTPUT_BLOCKED},
        {"oven coal to an adjacent arm",
         [](Game& g) {
             // Here the short arm stands next to the oven and takes from X to X + 2, so the coal
             // has a way out.
             put(g, X, Y, OVEN, E).ovenReady = 1;
             putPowered(g, X + 1, Y, ARM, E);
             put(g, X + 2, Y, BELT, E);
         },
         "WARTET AUF HOLZ", 0},
        {"oven coal to an arm that refuses coal",
         [](Game& g) {
             // Position, power and target are the same as in the case before; the cargo filter
             // alone makes the arm useless as an outlet for coal.
             put(g, X, Y, OVEN, E).ovenReady = 1;
             putPowered(g, X + 1, Y, ARM, E).armCargoMask = cargoBit(LOG);
             put(g, X + 2, Y, BELT, E);
         },
         "AUSGANG BLOCKIERT", Game::WARNING_OUTPUT_BLOCKED},

        {"filler waiting", [](Game& g) { put(g, X, Y, FILLER, E); }, "WARTET AUF LEERE FLASCHEN", 0},
        {"filler filling", [](Game& g) { put(g, X, Y, FILLER, E).fillerWaiting = 2; }, "FUELLT FLASCHEN", 0},
        {"filler intake off", [](Game& g) { put(g, X, Y, FILLER, E).fillerAccept = false; }, "ANNAHME AUSGESCHALTET",
         Game::WARNING_ACCEPTANCE_OFF},
        {"filler store full", [](Game& g) { put(g, X, Y, FILLER, E).fillerReady = 10; }, "PRODUKTLAGER VOLL",
         Game::WARNING_OUTPUT_BLOCKED},

        {"source on", [](Game& g) { put(g, X, Y, SOURCE, E).sourceActive = true; }, "QUELLE AKTIV", 0},
        {"source off", [](Game& g) { put(g, X, Y, SOURCE, E); }, "QUELLE AUSGESCHALTET", 0},
        {"sources all off",
         [](Game& g) {
             // The source itself is on. The switch for all sources overrides it and gives the same
             // text as a source that was turned off by itself.
             put(g, X, Y, SOURCE, E).sourceActive = true;
             g.sourcesEnabled = false;
         },
         "QUELLE AUSGESCHALTET", 0},
        {"sink on", [](Game& g) { put(g, X, Y, SINK); }, "ZIEL NIMMT AN", 0},
        {"sink off", [](Game& g) { put(g, X, Y, SINK).sinkActive = false; }, "ZIEL AUSGESCHALTET",
         Game::WARNING_ACCEPTANCE_OFF},

        {"arm idle", [](Game& g) { putPowered(g, X, Y, ARM, E); }, "WARTET AUF FRACHT", 0},
        {"arm unconnected", [](Game& g) { put(g, X, Y, ARM, E); }, "KEIN STROM", 0},
        {"arm unconnected holding cargo",
         [](Game& g) {
             // Missing power is reported before anything the arm holds: on a network, phase 2
             // would read as carrying.
             put(g, X, Y, ARM, E);
             Item& item = restingItem(g, X, Y, E);
             item.armAnimating = true;
             item.armPhase = 2;
         },
         "KEIN STROM", 0},
        {"arm overloaded", [](Game& g) { putPowered(g, X, Y, LONG_ARM, N).electricPowered = false; },
         "NETZ UEBERLASTET", 0},
        {"arm filter empty", [](Game& g) { putPowered(g, X, Y, ARM, E).armCargoMask = 0; }, "GREIFEN DEAKTIVIERT", 0},
        {"arm sides empty", [](Game& g) { putPowered(g, X, Y, ARM, E).armGrabMask = 0; }, "GREIFEN DEAKTIVIERT", 0},
        {"arm carrying",
         [](Game& g) {
             // An item that is animating in phase 1 counts as carried, even though no cell east of
             // the arm could take it.
             putPowered(g, X, Y, ARM, E);
             Item& item = restingItem(g, X, Y, E);
             item.armAnimating = true;
             item.armPhase = 1;
         },
         "ARM TRAEGT FRACHT", 0},
        {"arm waiting to put down",
         [](Game& g) {
             // The same scene as before except for phase 3, where the arm wants to put its cargo
             // down and reports the output instead.
             putPowered(g, X, Y, ARM, E);
             Item& item = restingItem(g, X, Y, E);
             item.armAnimating = true;
             item.armPhase = 3;
         },
         "AUSGANG BELEGT", 0},

        {"belt idle", [](Game& g) { put(g, X, Y, BELT, E); }, "WARTET AUF FRACHT", 0},
        {"belt stopped", [](Game& g) { put(g, X, Y, BELT, E).beltSpeed = 0; }, "BAND GESTOPPT", 0},
        {"belt item sliding",
         [](Game& g) {
             // The path is not empty, so the item is still moving and counts as transported. At
             // rest it would report ANSCHLUSS FEHLT, as nothing follows to the east.
             put(g, X, Y, BELT, E);
             restingItem(g, X, Y, E).visualPath.push_back({X, Y, 1.7f, E, false});
         },
         "TRANSPORTIERT", 0},
        {"belt item moves on",
         [](Game& g) {
             // This item has no path, but the next belt is free. An item that is about to move on
             // counts as transported too.
             put(g, X, Y, BELT, E);
             put(g, X + 1, Y, BELT, E);
             restingItem(g, X, Y, E);
         },
         "TRANSPORTIERT", 0},
        {"belt item at the map edge",
         [](Game& g) {
             // The cell to the east would be at x = GRID_W, which is off the map. The edge gets
             // its own text and is not treated as a missing connection.
             put(g, GRID_W - 1, Y, BELT, E);
             restingItem(g, GRID_W - 1, Y, E);
         },
         "KARTENRAND", 0, GRID_W - 1, Y},
        {"belt item without a direction",
         [](Game& g) {
             // The item faces E, yet the belt without a direction decides: on a belt the tile and
             // not the item gives the way.
             put(g, X, Y, BELT, NONE);
             restingItem(g, X, Y, E);
         },
         "KEINE RICHTUNG", 0},
        {"belt item into nothing",
         [](Game& g) {
             put(g, X, Y, BELT, S);
             restingItem(g, X, Y, S);
         },
         "ANSCHLUSS FEHLT", 0},
        {"belt item into a wall",
         [](Game& g) {
             // A wall cannot take cargo and reads the same as an empty cell.
             put(g, X, Y, BELT, S);
             put(g, X, Y + 1, WALL);
             restingItem(g, X, Y, S);
         },
         "ANSCHLUSS FEHLT", 0},
        {"belt item behind another",
         [](Game& g) {
             // Both items lie still. The second one occupies the target cell, which is a different
             // reason from a missing connection.
             put(g, X, Y, BELT, E);
             put(g, X + 1, Y, BELT, E);
             restingItem(g, X, Y, E);
             restingItem(g, X + 1, Y, E);
         },
         "ZIEL BELEGT", 0},
        {"belt item before a switched-off sink",
         [](Game& g) {
             // A sink that is switched off has its own text, so the player sees that the
             // connection exists and only the switch is missing.
             put(g, X, Y, BELT, E);
             put(g, X + 1, Y, SINK).sinkActive = false;
             restingItem(g, X, Y, E);
         },
         "ZIEL AUS", 0},
        {"belt item before a refusing shop",
         [](Game& g) {
             // Facing W, the shop is open to cargo travelling E, so the side fits. The log is
             // refused by the filter, which lets in coal alone.
             put(g, X, Y, BELT, E);
             put(g, X + 1, Y, SHOP, W).shopAcceptMask = cargoBit(COAL);
             restingItem(g, X, Y, E, LOG);
         },
         "KAUFHAUS LEHNT AB", 0},
        {"belt item on a stopped belt",
         [](Game& g) {
             // The stopped belt is named first, although the item would also have no connection to
             // the east.
             put(g, X, Y, BELT, E).beltSpeed = 0;
             restingItem(g, X, Y, E);
         },
         "BAND GESTOPPT", 0},
        {"belt item on the deck is not on the ground cell",
         [](Game& g) {
             // Layer 1 is the bridge deck. The ground cell must ignore that item and report itself
             // as empty.
             put(g, X, Y, BELT, E);
             restingItem(g, X, Y, E).layer = 1;
         },
         "WARTET AUF FRACHT", 0},
        {"tunnel entrance with cargo inside",
         [](Game& g) {
             // Two steps are left inside the tunnel, so the cargo counts as moving and the absent
             // exit is not yet reported.
             put(g, X, Y, TUNNEL_IN, E);
             restingItem(g, X, Y, E).tunnelSteps = 2;
         },
         "TRANSPORTIERT", 0},

        {"mixer main", [](Game& g) { ASSERT_TRUE(controlFor(MIXER_MAIN).place(g, X, Y)); }, "KEIN STROM", 0},
        {"mixer branch reports its main half",
         [](Game& g) {
             // Placing the main half also creates the branch one cell below. Only the main half
             // gets power here, while the case asks the branch: reading the branch's own flags
             // would give KEIN STROM.
             ASSERT_TRUE(controlFor(MIXER_MAIN).place(g, X, Y));
             g.at(X, Y).electricConnected = true;
             g.at(X, Y).electricPowered = true;
             ASSERT_EQ(g.at(X, Y + 1).type, MIXER_BRANCH);
         },
         "WARTET AUF FRACHT", 0, X, Y + 1},
        {"distributor branch reports its main half",
         [](Game& g) {
             // Nothing is connected after placing, so the branch reports the lack of power that
             // its main half has.
             ASSERT_TRUE(controlFor(DISTRIBUTOR_IN).place(g, X, Y));
             ASSERT_EQ(g.at(X, Y + 1).type, DISTRIBUTOR_BRANCH);
         },
         "KEIN STROM", 0, X, Y + 1},

        {"water source", [](Game& g) { put(g, X, Y, WATER_SOURCE); }, "WASSERQUELLE BEREIT", 0},
        {"water pipe", [](Game& g) { put(g, X, Y, WATER_PIPE); }, "WASSERLEITUNG", 0},
        {"tunnel exit", [](Game& g) { put(g, X, Y, TUNNEL_OUT, E); }, "BEREIT", 0},
        {"power supply connected", [](Game& g) { putPowered(g, X, Y, POWER_SUPPLY); }, "BEREIT", 0},
        {"power supply unconnected", [](Game& g) { put(g, X, Y, POWER_SUPPLY); }, "KEIN STROM", 0},
    };
    return cases;
}

} // namespace

TEST(StatusText, TableOfStatusesAndWarnings) {
    for (const Case& c : statusCases()) {
        SCOPED_TRACE(c.name);
        // A new Game for each case, so tiles, links and switches from one scene cannot leak into
        // the next.
        Game g;
        c.setup(g);
        EXPECT_EQ(g.machineStatus(c.x, c.y), c.status);
        EXPECT_EQ(g.controlWarnings(c.x, c.y), c.warnings);
    }
}

TEST(StatusText, QueriesChangeNothing) {
    for (const Case& c : statusCases()) {
        SCOPED_TRACE(c.name);
        Game g;
        c.setup(g);
        // A full copy made after the setup and before the first query, so that differences can
        // only come from the queries.
        const Game before = g;
        (void)g.machineStatus(c.x, c.y);
        (void)g.controlWarnings(c.x, c.y);
        // Block reasons are asked for every item in the scene, which also covers items whose cell
        // is not the one the case asks about.
        for (const Item& item : g.items) (void)g.blockReason(item);
        EXPECT_EQ(g.items.size(), before.items.size());
        // Besides the item count, type and power are compared for each cell; power would reveal a
        // query that recalculates the network. ASSERT stops at the first difference instead of
        // repeating it for the rest of the map.
        for (int i = 0; i < GRID_CELLS; ++i) {
            ASSERT_EQ(g.tiles[i].type, before.tiles[i].type);
            ASSERT_EQ(g.tiles[i].electricPowered, before.tiles[i].electricPowered);
        }
    }
}

// Every status line is a key of the phrase table, so it shows translated.
TEST(StatusText, EveryTextIsAPhraseKey) {
    // Many cases share a text, and the set checks each one once.
    std::set<std::string> seen;
    for (const Case& c : statusCases()) seen.insert(c.status);
    // This status does not occur in the table; it comes from the arm test below and is added by
    // hand.
    seen.insert("WARTET AUF SIGNAL");
    for (const std::string& text : seen) {
        if (text.empty()) continue;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The load makes the full text variable, hence only the phrase in front of the
        // number has to be a key.
        if (text.rfind("GENERATOR LIEFERT ", 0) == 0) {
            EXPECT_TRUE(isPhraseKey("GENERATOR LIEFERT"));
            continue;
        }
        EXPECT_TRUE(isPhraseKey(text)) << text;
    }
    // The number sits between the translated phrase and the unit, with nothing else added.
    const I18n::Language saved = I18n::language();
    // The language is shared by the whole process. The checks use EXPECT, so a failure still
    // reaches the line that restores the saved one for later tests.
    I18n::setLanguage(I18n::English);
    EXPECT_EQ(I18n::text("GENERATOR LIEFERT 37 KW"), "GENERATOR SUPPLYING 37 KW");
    EXPECT_EQ(I18n::text("KEIN STROM"), "NO POWER");
    I18n::setLanguage(saved);
}

TEST(StatusText, ArmWaitingForItsSignal) {
    Game g;
    putPowered(g, X, Y, ARM, E);
    // The connection below makes the arm depend on a signal; an arm without one would report
    // WARTET AUF FRACHT from the start.
    put(g, X, Y - 2, LOGIC_SWITCH);
    g.signalConnections.push_back({X, Y - 2, X, Y, 0, 0});
    // In continuous mode the level decides: the arm waits while it is low and is released while it
    // is high.
    g.at(X, Y).armSignalContinuous = true;
    EXPECT_EQ(g.machineStatus(X, Y), "WARTET AUF SIGNAL");
    g.at(X, Y).armSignalHigh = true;
    EXPECT_EQ(g.machineStatus(X, Y), "WARTET AUF FRACHT");

    // In pulse mode a pending pulse releases it.
    g.at(X, Y).armSignalHigh = false;
    // The level is low again and no pulse is stored, so the change of mode must bring the arm back
    // to waiting.
    g.at(X, Y).armSignalContinuous = false;
    EXPECT_EQ(g.machineStatus(X, Y), "WARTET AUF SIGNAL");
    g.at(X, Y).armSignalPulses = 1;
    EXPECT_EQ(g.machineStatus(X, Y), "WARTET AUF FRACHT");

    // Holding cargo, the arm does not wait for its signal.
    g.at(X, Y).armSignalPulses = 0;
    // The last pulse was cleared just before, so the signal would hold back an empty arm. Cargo
    // already in its grip is still carried on.
    Item& item = restingItem(g, X, Y, E);
    item.armAnimating = true;
    item.armPhase = 2;
    EXPECT_EQ(g.machineStatus(X, Y), "ARM TRAEGT FRACHT");
}

TEST(StatusText, BlockReasons) {
    Game g;
    put(g, X, Y, BELT, E);
    put(g, X + 1, Y, BELT, E);
    // This item is never added to g.items: blockReason works on the item it is given, and the
    // occupied cells are read from the game.
    Item item(X, Y, E, LOG);
    EXPECT_EQ(g.blockReason(item), "");
    item.visualPath.push_back({X + 1, Y, 1.7f, E, false});
    EXPECT_EQ(g.blockReason(item), ""); // moving
    // At rest again, though the checks on the belt end here; the following ones use other items.
    item.visualPath.clear();

    // On an arm the item's own facing and the reach decide the target.
    put(g, X + 5, Y, LONG_ARM, E);
    // The arm faces E but the item faces W, so the target is two cells to the left: X + 5 - 2 = X
    // + 3.
    Item held(X + 5, Y, W, COAL);
    held.armAnimating = true;
    held.armPhase = 2;
    EXPECT_EQ(g.blockReason(held), "ANSCHLUSS FEHLT"); // (X + 3, Y) is empty
    // Each of these steps removes one reason and adds the next: a belt makes the connection, then
    // an item on it occupies the target.
    put(g, X + 3, Y, BELT, W);
    EXPECT_EQ(g.blockReason(held), "");
    g.items.emplace_back(X + 3, Y, W, LOG);
    EXPECT_EQ(g.blockReason(held), "ZIEL BELEGT");
    // The target is still occupied. Phase 3 changes only the wording, from the target being busy
    // to the output being busy.
    held.armPhase = 3;
    EXPECT_EQ(g.blockReason(held), "AUSGANG BELEGT");

    // A tunnel entrance: inside it the item has no block reason; on its last step it does.
    put(g, X, Y + 5, TUNNEL_IN, S);
    Item inTunnel(X, Y + 5, S, LOG);
    inTunnel.tunnelSteps = 2;
    EXPECT_EQ(g.blockReason(inTunnel), "");
    // On the last step the item has to come out, and the cell below, at Y + 6, is empty, so the
    // missing connection now shows.
    inTunnel.tunnelSteps = 1;
    EXPECT_EQ(g.blockReason(inTunnel), "ANSCHLUSS FEHLT");

    // An item off the map has no reason (and no tile to read).
    Item lost(-3, 500, E, LOG);
    // Both coordinates are out of range, so the check for the map has to come before any tile is
    // looked up.
    EXPECT_EQ(g.blockReason(lost), "");
}
