// The simulation tick: one call advances the whole factory in a fixed order of passes; later passes read what
// earlier ones set within the same tick.

#include "game/Game.h"

#include "ArmAudio.h"
#include "ArmControl.h"
#include "InjectionMolderControl.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

constexpr float SPAWN_INTERVAL = 1.6f;
constexpr float WATER_PERIOD = 4.0f;
// A source's water timer never exceeds this, so at most 11 units leave it in one tick.
constexpr float WATER_TIMER_CAP = 44.0f;
// A molder takes water while it holds this many units or fewer.
constexpr int MOLDER_WATER_ROOM = 9;
constexpr float GENERATOR_RATING_KW = 120.0f;
// Molder cycle progress at which the inject sound plays.
constexpr float INJECT_POINT = 0.6f;
// Belt credit a newly born storage item gives up when it has more than 2.
constexpr int STORAGE_BELT_CREDIT = 3;

constexpr char TITLE_PREFIX[] = "Quorvanta  -  Geliefert: ";
constexpr char TITLE_HELP[] = "   (Leertaste: Pause, Strg+Z: Undo, F5: Speichern, F9: Laden, Werkzeug links waehlen, "
                              "Links: anwenden, Shift+Links: Werkzeug, Mitte: verschieben, Rad: Zoom)";

constexpr std::array<std::array<int, 2>, 4> WATER_STEPS{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

} // namespace

void Game::update(float dt, bool fastForward) {
    // A negative or non-finite step would run the timers backwards, poison them with NaN, or never let the
    // transport catch up; such a tick runs its passes with no time instead.
    if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    TickScratch& scratch = tickScratch;
    const float stepPeriod = 1.0f / ITEM_SPEED;
    transportScratch.layoutCurrent = false; // the tiles may have been edited since the last tick
    // No pass below changes a tile's kind or a wire: the first signal pass collects the cell lists for the rest.
    heldCells.hold = true;
    heldCells.valid = false;

    // 1. Signal pass and the ejectors that can act on it.
    applySensorSignals(dt);
    processVisibleEjectors();

    // 2. Tile scan, over the cells it acts on (all others it passes over).
    scratch.availableGenerators.clear();
    scratch.injectionMachines.clear();
    scratch.waterSources.clear();
    scratch.waitingMachines.clear();
    bool storageOutputActive = false;
    const auto scanTile = [&](int index) {
        Tile& tile = tiles[static_cast<std::size_t>(index)];
        if (tile.sensorCameraFlash > 0.0f) tile.sensorCameraFlash = std::max(0.0f, tile.sensorCameraFlash - dt);
        if (tile.type == LOGIC_COUNTER && tile.counterPulse > 0.0f && signalPowered(index % GRID_W, index / GRID_W)) {
            tile.counterPulse = std::max(0.0f, tile.counterPulse - dt);
            if (tile.counterPulse == 0.0f) tile.signalState = false;
        }
        if (tile.type == STORAGE && tile.storageOutput && !tile.storageCargo.empty()) storageOutputActive = true;
        switch (tile.type) {
        case COAL_GENERATOR:
            tile.generatorSupplying = false;
            if (tile.generatorEnabled && (tile.generatorBurn > 0.0f || tile.generatorCoal > 0)) {
                scratch.availableGenerators.push_back(index);
            }
            break;
        case OVEN:
        case SMELTER:
        case FILLER:
            if (tile.producerNumber == 0) tile.producerNumber = nextProducerNumber++;
            controlFor(tile.type).advance(tile, dt);
            break;
        case INJECTION_MOLDER:
            tile.injectionPowered = false;
            scratch.injectionMachines.push_back(index);
            break;
        case WATER_SOURCE:
            scratch.waterSources.push_back(index);
            break;
        default:
            break;
        }
    };
    if (heldCells.usable()) {
        for (const int index : heldCells.tickScan) scanTile(index);
    } else {
        for (int index = 0; index < GRID_CELLS; ++index) scanTile(index);
    }

    // 3. Water supply: each source feeds the molders its pipes reach, in turn.
    if (scratch.visited.size() != static_cast<std::size_t>(GRID_CELLS)) scratch.visited.assign(GRID_CELLS, 0);
    for (const int sourceIndex : scratch.waterSources) {
        if (++scratch.search == 0) {
            std::fill(scratch.visited.begin(), scratch.visited.end(), 0u);
            scratch.search = 1;
        }
        const uint32_t search = scratch.search;
        scratch.waterQueue.clear();
        scratch.waterMolders.clear();
        scratch.visited[static_cast<std::size_t>(sourceIndex)] = search;
        scratch.waterQueue.push_back(sourceIndex);
        for (std::size_t head = 0; head < scratch.waterQueue.size(); ++head) {
            const int cell = scratch.waterQueue[head];
            const int cx = cell % GRID_W;
            const int cy = cell / GRID_W;
            for (const auto& step : WATER_STEPS) {
                const int nx = cx + step[0];
                const int ny = cy + step[1];
                if (!inGrid(nx, ny)) continue;
                const int next = ny * GRID_W + nx;
                if (scratch.visited[static_cast<std::size_t>(next)] == search) continue;
                const TileType type = at(nx, ny).type;
                if (type == WATER_PIPE) {
                    scratch.visited[static_cast<std::size_t>(next)] = search;
                    scratch.waterQueue.push_back(next);
                } else if (type == INJECTION_MOLDER && cell != sourceIndex) {
                    // A molder touching the source itself needs a pipe as well.
                    scratch.visited[static_cast<std::size_t>(next)] = search;
                    scratch.waterMolders.push_back(next);
                }
            }
        }
        if (scratch.waterMolders.empty()) continue;

        Tile& source = tiles[static_cast<std::size_t>(sourceIndex)];
        if (source.producerNumber == 0) source.producerNumber = nextProducerNumber++;
        source.waterTimer = std::min(WATER_TIMER_CAP, source.waterTimer + dt);
        const std::size_t count = scratch.waterMolders.size();
        while (source.waterTimer >= WATER_PERIOD) {
            const std::size_t start = static_cast<std::size_t>(source.producerSerial % count);
            Tile* receiver = nullptr;
            for (std::size_t k = 0; k < count; ++k) {
                Tile& molder = tiles[static_cast<std::size_t>(scratch.waterMolders[(start + k) % count])];
                if (molder.injectionWater <= MOLDER_WATER_ROOM) {
                    receiver = &molder;
                    break;
                }
            }
            if (receiver == nullptr) {
                // Every molder is full: the next one that makes room gets water on the next tick.
                source.waterTimer = WATER_PERIOD;
                break;
            }
            injectionRules().receiveWater(*receiver, newProductId(source));
            source.waterTimer -= WATER_PERIOD;
        }
    }

    // 4. Molders that have work.
    for (const int index : scratch.injectionMachines) {
        const Tile& molder = tiles[static_cast<std::size_t>(index)];
        if (molder.injectionEnabled && molder.injectionGranulate > 1 && molder.injectionWater > 0 &&
            molder.injectionReady <= 9) {
            scratch.waitingMachines.push_back(index);
        }
    }

    // 5. and 6. AC power, then the generators burn their share of the load.
    distributePower();
    for (const int index : scratch.availableGenerators) {
        Tile& generator = tiles[static_cast<std::size_t>(index)];
        if (!generator.generatorSupplying) continue;
        controlFor(COAL_GENERATOR)
            .advance(generator, static_cast<float>(generator.generatorLoadKW) * dt / GENERATOR_RATING_KW);
    }

    // 7. Signal pass again, so that commands see the new power state.
    applySensorSignals(0.0f);

    // 8. Powered molders work.
    for (const int index : scratch.waitingMachines) {
        Tile& molder = tiles[static_cast<std::size_t>(index)];
        if (!molder.injectionPowered) continue;
        if (molder.producerNumber == 0) molder.producerNumber = nextProducerNumber++;
        const float oldProgress = molder.injectionProgress;
        const int oldReady = molder.injectionReady;
        injectionRules().advance(molder, dt);
        if (audio != nullptr) {
            const float x = static_cast<float>(index % GRID_W);
            const float y = static_cast<float>(index / GRID_W);
            const float progress = molder.injectionProgress;
            const bool completed = molder.injectionReady > oldReady;
            if ((oldProgress <= 0.0f || completed) && progress > 0.0f) audio->molderClamp(index, x, y);
            if ((oldProgress < INJECT_POINT && progress >= INJECT_POINT) || (completed && progress >= INJECT_POINT)) {
                audio->molderInject(index, x, y);
            }
            if (completed) audio->molderOpen(index, x, y);
        }
    }

    // 9. Machine outputs, except storages.
    releaseProcessorOutputs(true, false);

    // 10. Transport: whole steps, so item motion does not depend on the frame rate. Nothing here changes the
    // tiles' kinds, directions, speeds, bridges or power, so the moves share one packed cell table.
    moveTimer += dt;
    transportScratch.holdCells = true;
    bool snapped = false;
    while (moveTimer >= stepPeriod) {
        moveTimer -= stepPeriod;
        moveItemsOneTile(false, true, -1);
        moveItemsOneTile(true, true, -1);
        moveItemsOneTile(true, true, -1);
        if (fastForward) {
            snapCargoVisuals();
            snapped = true;
        }
    }
    transportScratch.holdCells = false;
    transportScratch.cellsValid = false;

    // 11. Visuals. The last transport period ended with the same snap and nothing has changed since; a second
    // one would change nothing: an item the first snapped stands drawn on its own powered cell with no path, and
    // an item it left alone is left alone again.
    if (fastForward) {
        if (!snapped || transportScratch.plainStep) snapCargoVisuals();
        applySensorSignals(0.0f);
        processVisibleEjectors();
    } else {
        advanceItemVisuals(dt);
    }

    // 12. Ejector strokes, then intake of arrived cargo.
    advanceEjectorPushers(dt);
    finishCoveredInputs();

    // 13. Storage births, moved once in the same tick.
    const std::size_t storageBirthIndex = items.size();
    if (storageOutputActive) releaseProcessorOutputs(true, true);
    if (items.size() > storageBirthIndex) {
        moveItemsOneTile(true, true, static_cast<int>(storageBirthIndex));
        if (fastForward) snapCargoVisuals();
        for (std::size_t i = storageBirthIndex; i < items.size(); ++i) {
            if (items[i].beltCredit > 2) items[i].beltCredit -= STORAGE_BELT_CREDIT;
        }
    }

    // 14. Arms.
    advanceArms(dt);
    grabPassingCargo(true);

    // 15. Motor sounds; empty lists silence the motors.
    if (audio != nullptr) {
        scratch.armMotors.clear();
        for (const Item& item : items) {
            if (!item.armAnimating || item.armPhase != 2 || !transportPowered(item.x, item.y)) continue;
            const int index = item.y * GRID_W + item.x;
            scratch.armMotors.push_back({index, item.x, item.y, at(item.x, item.y).type == LONG_ARM});
        }
        scratch.molderMotors.clear();
        for (const int index : scratch.injectionMachines) {
            const Tile& molder = tiles[static_cast<std::size_t>(index)];
            if (molder.injectionPowered && molder.injectionProgress > 0.0f) {
                scratch.molderMotors.push_back({index, index % GRID_W, index / GRID_W, false});
            }
        }
        audio->setMoving(scratch.armMotors);
        audio->setMolderRunning(scratch.molderMotors);
    }

    // 16. Sources.
    spawnTimer += dt;
    while (spawnTimer >= SPAWN_INTERVAL) {
        spawnTimer -= SPAWN_INTERVAL;
        spawnAtSources();
    }

    // Sink records stay within what the map reader accepts, so the world remains saveable.
    limitRecordedIds();
    transportScratch.layoutCurrent = false;

    heldCells.hold = false;
    heldCells.valid = false;
    heldCells.ejectorHandsFresh = false;

    // 17. Window title, composed into the same buffer each time.
    if (titleDirty) {
        std::array<char, 16> digits{};
        const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), delivered);
        (void)ec;
        // Room for any count, so that a longer number never makes the buffer grow.
        lastTitle.reserve(sizeof(TITLE_PREFIX) + digits.size() + sizeof(TITLE_HELP));
        lastTitle.assign(TITLE_PREFIX);
        lastTitle.append(digits.data(), end);
        lastTitle.append(TITLE_HELP);
        titleDirty = false;
        titlePending = true;
    }
}

void advanceSimulation(Game& game, float dt, bool paused, int timeScale) {
    if (paused) return;
    for (int i = 0; i < timeScale; ++i) {
        game.update(dt, false);
        game.advanceCalendar(dt);
    }
}
