// The signal pass: power and 5 V, sensor readings and cameras, logic, and the arbitration of on/off commands.

#include "game/Game.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float DIAGONAL_SCALE = 0.70710677f;

// Must hold before y * GRID_W + x is used as an index. An x equal to GRID_W would otherwise land
// on the first cell of the next row instead of being rejected.
bool cellInGrid(int x, int y) {
    return x >= 0 && x < GRID_W && y >= 0 && y < GRID_H;
}

bool isArmType(TileType type) {
    return type == ARM || type == LONG_ARM;
}

int countOf(const SmallQueue<CargoType>& queue, CargoType cargo) {
    return static_cast<int>(std::count(queue.begin(), queue.end(), cargo));
}

// Whether a camera watching cell (wx, wy) sees the item: on the ground, not in an arm, not hidden, and drawn
// close to the cell's centre.
bool cameraSees(const Item& item, int wx, int wy) {
    // Uses the drawn position, so an item moving between cells is seen only while it is within
    // reach of the centre on both axes. A NaN position fails the comparisons and is not seen.
    return item.layer == 0 && !item.armAnimating && !item.hiddenUntilBelt &&
           std::fabs(item.visualX - static_cast<float>(wx)) <= SENSOR_CAMERA_REACH &&
           std::fabs(item.visualY - static_cast<float>(wy)) <= SENSOR_CAMERA_REACH;
}

// The ground BELT cell the sensor's camera watches, as a tile index, or -1.
int watchedCell(const Game& game, int x, int y, const Tile& sensor) {
    // Power is not checked here. The signal pass skips unpowered sensors before it calls this,
    // while visibleCameraItem reports what the camera would see either way.
    if (sensor.type != SENSOR || !sensor.sensorCameraEnabled) return -1;
    const auto [dx, dy] = sensorCameraOffset(sensor);
    const int wx = x + dx;
    const int wy = y + dy;
    if (!game.inGrid(wx, wy) || game.at(wx, wy).type != BELT) return -1;
    return wy * GRID_W + wx;
}

// Whether a sighting of item is the remembered one: by producer and serial, or by cargo for items without
// identity (which then never match a remembered item that had one).
bool sameSighting(const Item& item, CargoType cargo, uint64_t source, uint64_t serial) {
    // Two items without identity and with equal cargo count as one sighting, so one directly
    // following the other is not noticed as new unless the view was empty in between.
    if (item.id.source != 0 || item.id.serial != 0) return item.id.source == source && item.id.serial == serial;
    return source == 0 && serial == 0 && item.cargo == cargo;
}

} // namespace

// An explicit camera direction from 0 to 7 wins; any other value falls back to the tile's own
// facing. The result stays within 0 to 7, which sensorCameraOffset relies on when it indexes its
// table.
int sensorCameraDirectionIndex(const Tile& sensor) {
    if (sensor.sensorCameraDirection >= 0 && sensor.sensorCameraDirection <= 7) return sensor.sensorCameraDirection;
    switch (sensor.dir) {
    case N:
        return 0;
    case S:
        return 4;
    case W:
        return 6;
    default:
        return 2;
    }
}

std::pair<int, int> sensorCameraOffset(const Tile& sensor) {
    const auto& step = SENSOR_CAMERA_OFFSETS[static_cast<std::size_t>(sensorCameraDirectionIndex(sensor))];
    return {step[0], step[1]};
}

// Gives straight and diagonal directions the same length: an offset of (1, -1) becomes about
// (0.707, -0.707), while (0, -1) stays as it is.
std::pair<float, float> sensorCameraVector(const Tile& sensor) {
    const auto [dx, dy] = sensorCameraOffset(sensor);
    const float scale = (dx != 0 && dy != 0) ? DIAGONAL_SCALE : 1.0f;
    return {static_cast<float>(dx) * scale, static_cast<float>(dy) * scale};
}

int Game::sensorStock(const Tile& target, CargoType cargo) const {
    // Protects the sourceCounts index below; a cargo value outside the valid range simply counts
    // as no stock.
    if (cargo < 0 || cargo >= CARGO_COUNT) return 0;
    switch (target.type) {
    case SOURCE:
        return target.sourceCounts[static_cast<std::size_t>(cargo)];
    case STORAGE:
        return countOf(target.storageCargo, cargo);
    case OVEN:
        // COAL is answered from the oven's ready count alone; every other cargo is counted in the
        // waiting queue.
        return cargo == COAL ? target.ovenReady : countOf(target.ovenWaiting, cargo);
    case SMELTER:
        // Waiting and finished cargo are added together, so a cargo present in both queues counts
        // in both.
        return countOf(target.smelterWaiting, cargo) + countOf(target.smelterReady, cargo);
    case COAL_GENERATOR:
        return cargo == COAL ? target.generatorCoal : 0;
    case INJECTION_MOLDER:
        if (cargo == PLASTIC_GRANULATE) return target.injectionGranulate;
        if (cargo == WATER) return target.injectionWater;
        if (cargo == PLASTIC_GEAR) return target.injectionReady;
        return 0;
    case FILLER:
        if (cargo == EMPTY_BOTTLE) return target.fillerLoad;
        if (cargo == FULL_BOTTLE) return target.fillerReady;
        return 0;
    default:
        return 0;
    }
}

// The first match in list order wins when several items share the cell. The signal pass finds its
// items with a single walk instead, and must keep the same order to agree with this result.
const Item* Game::visibleCameraItem(int x, int y, const Tile& sensor) const {
    const int cell = watchedCell(*this, x, y, sensor);
    if (cell < 0) return nullptr;
    const int wx = cell % GRID_W;
    const int wy = cell / GRID_W;
    for (const Item& item : items)
        if (cameraSees(item, wx, wy)) return &item;
    return nullptr;
}

const Item* Game::sensorCameraItem(int x, int y, const Tile& sensor) const {
    return visibleCameraItem(x, y, sensor);
}

// A camera contributes at most 1, however many items lie on the watched cell.
int Game::sensorCameraStock(int x, int y, const Tile& sensor) const {
    const Item* item = sensorCameraItem(x, y, sensor);
    return item != nullptr && item->cargo == sensor.sensorCargo ? 1 : 0;
}

// Sensors and logic controls do not switch machines directly: they propose commands (1 on, 2 off,
// 0 none), and one winner per machine is applied at the end. A machine nobody proposes to keeps
// its state. Signal pulses for ejectors and arms are the exception, as they are partly counted
// during the sensor loop.
void Game::applySensorSignals(float logicDt) {
    // Has to come first, because everything below reads dcPowered and the sensor list gathered by
    // the power walk.
    distributeSignalPassPower();

    SignalScratch& s = signalScratch;
    // Decisions stay at their defaults between passes; only the touched ones are applied and reset.
    if (s.decisions.size() != static_cast<std::size_t>(GRID_CELLS))
        s.decisions.assign(GRID_CELLS, SignalScratch::Decision{});
    // Maps a cell to its position in s.sensors. Entries go back to -1 after use, which spares
    // clearing the whole grid on each pass.
    if (s.sensorSlot.size() != static_cast<std::size_t>(GRID_CELLS)) s.sensorSlot.assign(GRID_CELLS, -1);
    // Per cell: -1 is not watched, -2 is watched but empty, and 0 or more is an index into items.
    if (s.cameraItem.size() != static_cast<std::size_t>(GRID_CELLS)) s.cameraItem.assign(GRID_CELLS, -1);
    s.touched.clear();
    s.typesCurrent = true;
    const auto propose = [&s](int target, int priority, int source, int command) {
        SignalScratch::Decision& d = s.decisions[static_cast<std::size_t>(target)];
        // A decision still at its defaults has had no proposal, so the target is listed now and
        // not again by later ones.
        if (d.priority < 0 && d.sensor == SignalScratch::Decision{}.sensor) s.touched.push_back(target);
        // Higher priority wins, and a tie goes to the lower tile index. With priority 5 from cells
        // 70 and 40, cell 40 wins; priority 6 from cell 70 beats both. This makes the result
        // independent of wire order between different sources.
        if (priority > d.priority || (priority == d.priority && source < d.sensor)) d = {priority, source, command};
    };

    // Sources without 5 V power switch their machines off and drop their pending pulses.
    for (const PowerConnection& c : signalConnections) {
        if (!inGrid(c.ax, c.ay) || !inGrid(c.bx, c.by)) continue;
        Tile& target = at(c.bx, c.by);
        if (isLogicControl(target.type) || at(c.ax, c.ay).dcPowered) continue;
        // The off command carries the source's own priority, so a powered source with a higher one
        // can still keep the machine on.
        propose(c.by * GRID_W + c.bx, at(c.ax, c.ay).sensorPriority, c.ay * GRID_W + c.ax, 2);
        // Pulses are dropped whether or not the off command wins. This happens before the sensor
        // loop, so pulses that powered sensors add in this pass survive.
        target.ejectorSignalPulses = 0;
        target.armSignalPulses = 0;
    }

    // Sensors, row-major, from the list the power walk collected; their wires grouped by sensor in list order.
    const int sensorCount = static_cast<int>(s.sensors.size());
    // Within a tick the sensors and the wires stay as they are: the grouping of the tick's first pass holds.
    HeldCells& held = heldCells;
    if (sensorCount > 0 && !(held.usable() && held.sensorWiresGrouped)) {
        held.sensorWiresGrouped = held.usable();
        for (int k = 0; k < sensorCount; ++k) s.sensorSlot[static_cast<std::size_t>(s.sensors[k])] = k;
        const auto group = [&](const std::vector<PowerConnection>& links, std::vector<int>& start,
                               std::vector<int>& wires) {
            // A counting sort: sensor k's wires end up in wires[start[k]] up to, but not
            // including, wires[start[k + 1]]. With 2, 0 and 1 wires for three sensors, the counts
            // 0, 2, 0, 1 add up to the starts 0, 2, 2, 3.
            start.assign(static_cast<std::size_t>(sensorCount) + 1, 0);
            int count = 0;
            for (const PowerConnection& c : links) {
                if (!cellInGrid(c.ax, c.ay)) continue;
                const int slot = s.sensorSlot[static_cast<std::size_t>(c.ay * GRID_W + c.ax)];
                if (slot < 0) continue;
                // Counted one place further on, so that the running sum below turns counts into
                // start positions.
                ++start[static_cast<std::size_t>(slot) + 1];
                ++count;
            }
            for (int k = 0; k < sensorCount; ++k) start[k + 1] += start[k];
            s.cursor.assign(start.begin(), start.end() - 1);
            wires.resize(static_cast<std::size_t>(count));
            // Must skip exactly the wires the counting loop skipped, or a cursor would run into
            // the next sensor's range.
            for (int w = 0; w < static_cast<int>(links.size()); ++w) {
                const PowerConnection& c = links[static_cast<std::size_t>(w)];
                if (!cellInGrid(c.ax, c.ay)) continue;
                const int slot = s.sensorSlot[static_cast<std::size_t>(c.ay * GRID_W + c.ax)];
                if (slot >= 0) wires[static_cast<std::size_t>(s.cursor[static_cast<std::size_t>(slot)]++)] = w;
            }
        };
        group(signalConnections, s.fromStart, s.fromWire);
        group(signalMeasureConnections, s.measureStart, s.measureWire);
        // The map is only needed while grouping; a leftover slot would give a wrong position once
        // the sensor list changes.
        for (int k = 0; k < sensorCount; ++k) s.sensorSlot[static_cast<std::size_t>(s.sensors[k])] = -1;
    }
    if (sensorCount > 0) {
        // The cells the powered cameras watch, and the first item each of them sees: one walk of the items.
        s.watched.assign(static_cast<std::size_t>(sensorCount), -1);
        bool anyWatched = false;
        for (int k = 0; k < sensorCount; ++k) {
            const int i = s.sensors[k];
            const Tile& sensor = tiles[static_cast<std::size_t>(i)];
            if (!sensor.dcPowered) continue;
            const int cell = watchedCell(*this, i % GRID_W, i / GRID_W, sensor);
            if (cell < 0) continue;
            s.watched[static_cast<std::size_t>(k)] = cell;
            // Cameras that watch the same cell share this entry and so see the same item.
            s.cameraItem[static_cast<std::size_t>(cell)] = -2; // watched, nothing seen yet
            anyWatched = true;
        }
        if (anyWatched) {
            for (int n = 0; n < static_cast<int>(items.size()); ++n) {
                const Item& it = items[static_cast<std::size_t>(n)];
                // Rounding a non-finite or huge value to an integer has no dependable result, so
                // such items are dropped before the conversion.
                if (!std::isfinite(it.visualX) || !std::isfinite(it.visualY)) continue;
                if (std::fabs(it.visualX) > GRID_W + 1 || std::fabs(it.visualY) > GRID_H + 1) continue;
                // Each item is tested only against its nearest cell, for example x = 3.4 against
                // column 3. That equals the test in visibleCameraItem as long as
                // SENSOR_CAMERA_REACH stays below half a cell.
                const int cx = static_cast<int>(std::lround(it.visualX));
                const int cy = static_cast<int>(std::lround(it.visualY));
                if (!cellInGrid(cx, cy)) continue;
                int& first = s.cameraItem[static_cast<std::size_t>(cy * GRID_W + cx)];
                // Replacing only -2 keeps the first item in list order.
                if (first == -2 && cameraSees(it, cx, cy)) first = n;
            }
        }
    }

    for (int k = 0; k < sensorCount; ++k) {
        const int i = s.sensors[static_cast<std::size_t>(k)];
        Tile& sensor = tiles[static_cast<std::size_t>(i)];
        // The remembered sightings are kept through a power cut, so an item still in view
        // afterwards is not taken for a new one. The off commands for the wired machines were
        // already proposed above.
        if (!sensor.dcPowered) {
            sensor.signalState = false;
            sensor.sensorCameraFlash = 0.0f;
            continue;
        }

        long long measured = 0;
        for (int m = s.measureStart[static_cast<std::size_t>(k)]; m < s.measureStart[static_cast<std::size_t>(k) + 1];
             ++m) {
            const PowerConnection& c = signalMeasureConnections[static_cast<std::size_t>(s.measureWire[m])];
            if (inGrid(c.bx, c.by)) measured += sensorStock(at(c.bx, c.by), sensor.sensorCargo);
        }

        const Item* item = nullptr;
        const int cell = s.watched[static_cast<std::size_t>(k)];
        if (cell >= 0) {
            const int n = s.cameraItem[static_cast<std::size_t>(cell)];
            if (n >= 0) item = &items[static_cast<std::size_t>(n)];
        }
        const int cameraStock = item != nullptr && item->cargo == sensor.sensorCargo ? 1 : 0;
        const bool restoring = sensor.dcRestoring;
        // While power is being restored nothing counts as new, yet the item is still remembered
        // below, so it does not become an arrival on the next pass either.
        const bool newArrival = item != nullptr && !restoring &&
                                !(sensor.sensorCameraHasObservedCargo &&
                                  sameSighting(*item, sensor.sensorCameraObservedCargo,
                                               sensor.sensorCameraObservedSource, sensor.sensorCameraObservedSerial));

        const int firstWire = s.fromStart[static_cast<std::size_t>(k)];
        const int lastWire = s.fromStart[static_cast<std::size_t>(k) + 1];
        if (item != nullptr) {
            const bool flashedBefore = sensor.sensorCameraHasFlashedCargo &&
                                       sameSighting(*item, sensor.sensorCameraFlashedCargo,
                                                    sensor.sensorCameraFlashedSource, sensor.sensorCameraFlashedSerial);
            // Entered once per sighting. During restoring the item is marked as flashed without a
            // flash or a pulse, so it cannot trigger them later while it stays in view.
            if (!flashedBefore) {
                sensor.sensorCameraFlash = restoring ? 0.0f : SENSOR_CAMERA_FLASH_SECONDS;
                sensor.sensorCameraFlashMatched = item->cargo == sensor.sensorCargo;
                sensor.sensorCameraHasFlashedCargo = true;
                sensor.sensorCameraFlashedCargo = item->cargo;
                sensor.sensorCameraFlashedSource = item->id.source;
                sensor.sensorCameraFlashedSerial = item->id.serial;
                // A matching item gives one pulse per wire, added directly to the target without
                // regard to priority. Pulses beyond MAX_SIGNAL_PULSES are lost.
                if (!restoring && item->cargo == sensor.sensorCargo) {
                    for (int w = firstWire; w < lastWire; ++w) {
                        const PowerConnection& c = signalConnections[static_cast<std::size_t>(s.fromWire[w])];
                        if (!inGrid(c.bx, c.by)) continue;
                        Tile& target = at(c.bx, c.by);
                        if (target.type == EJECTOR)
                            target.ejectorSignalPulses = std::min(MAX_SIGNAL_PULSES, target.ejectorSignalPulses + 1);
                        else if (isArmType(target.type) && !target.armSignalContinuous)
                            target.armSignalPulses = std::min(MAX_SIGNAL_PULSES, target.armSignalPulses + 1);
                    }
                }
            }
        } else {
            // An empty view forgets the item, so the same one coming back flashes and pulses
            // again.
            sensor.sensorCameraHasFlashedCargo = false;
        }

        sensor.sensorCameraHasObservedCargo = item != nullptr;
        if (item != nullptr) {
            sensor.sensorCameraObservedCargo = item->cargo;
            sensor.sensorCameraObservedSource = item->id.source;
            sensor.sensorCameraObservedSerial = item->id.serial;
        }

        const long long total = measured + cameraStock;
        // Both comparisons are strict: with threshold 5, a total of exactly 5 gives false in
        // either mode.
        sensor.signalState =
            sensor.sensorCompare == 0 ? total < sensor.sensorThreshold : total > sensor.sensorThreshold;
        // sensorBelowCommand is sent whenever the condition holds, also when the sensor compares
        // for more than the threshold.
        const int levelCommand = sensor.signalState ? sensor.sensorBelowCommand : sensor.sensorAboveCommand;
        int command = levelCommand;
        if (sensor.sensorCameraEnabled && sensor.sensorCameraPulse)
            command = newArrival && item->cargo == sensor.sensorCargo ? sensor.sensorBelowCommand : 0;

        // In pulse mode the command is 0 except on the pass where a matching item arrives, and 0
        // proposes nothing, so the machine keeps its last state in between.
        for (int w = firstWire; w < lastWire; ++w) {
            const PowerConnection& c = signalConnections[static_cast<std::size_t>(s.fromWire[w])];
            if (!inGrid(c.bx, c.by)) continue;
            Tile& target = at(c.bx, c.by);
            if (isLogicControl(target.type)) continue;
            int proposed = command;
            if (sensor.sensorCameraEnabled) {
                const bool arm = isArmType(target.type);
                // Ejectors and pulse-mode arms only count the pulses given above.
                if (target.type == EJECTOR || (arm && !target.armSignalContinuous)) continue;
                // Continuous arms and distributors need a lasting level, so they follow the
                // threshold result even when the camera is in pulse mode.
                if (arm || target.type == DISTRIBUTOR_IN) proposed = levelCommand;
            }
            if (proposed == 0) continue;
            // A level that returns with the power is not a new pulse for the arm.
            if (proposed == 1 && restoring && isArmType(target.type)) target.armSignalHigh = true;
            propose(c.by * GRID_W + c.bx, sensor.sensorPriority, i, proposed);
        }
    }
    // Resets just the watched cells, which the next pass expects to find at -1.
    for (int k = 0; k < sensorCount; ++k) {
        const int cell = s.watched[static_cast<std::size_t>(k)];
        if (cell >= 0) s.cameraItem[static_cast<std::size_t>(cell)] = -1;
    }

    // Runs after the sensor loop, so every signalState is up to date, and before the wires below
    // read the output pins.
    evaluateLogic(logicDt);

    // Logic controls drive their machines by the level on the wire's pin.
    for (const PowerConnection& c : signalConnections) {
        if (!inGrid(c.ax, c.ay) || !inGrid(c.bx, c.by)) continue;
        const Tile& source = at(c.ax, c.ay);
        Tile& target = at(c.bx, c.by);
        if (!isLogicControl(source.type) || isLogicControl(target.type)) continue;
        // Off is the default, so a logic control without power switches its machines off.
        int command = 2;
        if (source.dcPowered)
            command = signalValue(source, c.output) ? source.sensorBelowCommand : source.sensorAboveCommand;
        if (command == 0) continue;
        // Marking the signal as already high hides the rise from the apply step, so returning
        // power adds no arm pulse.
        if (command == 1 && source.dcRestoring && isArmType(target.type)) target.armSignalHigh = true;
        propose(c.by * GRID_W + c.bx, source.sensorPriority, c.ay * GRID_W + c.ax, command);
    }

    s.typesCurrent = false;

    // Apply the winners. Each acts on its own tile only, so the order does not matter.
    static const Tile fresh; // the masks a new kiln and smelter start with
    for (const int i : s.touched) {
        const int command = s.decisions[static_cast<std::size_t>(i)].command;
        // Reset before the early exit, so that a command of 0 leaves no old decision behind for
        // the next pass.
        s.decisions[static_cast<std::size_t>(i)] = SignalScratch::Decision{};
        if (command == 0) continue;
        const bool on = command == 1;
        Tile& tile = tiles[i];
        switch (tile.type) {
        case SOURCE:
            tile.sourceActive = on;
            break;
        case SINK:
            tile.sinkActive = on;
            break;
        case COAL_GENERATOR:
            tile.generatorEnabled = on;
            break;
        case INJECTION_MOLDER:
            tile.injectionEnabled = on;
            break;
        case STORAGE:
            tile.storageOutput = on;
            break;
        case FILLER:
            tile.fillerAccept = on;
            break;
        case EJECTOR:
            tile.ejectorEnabled = on;
            break;
        case DISTRIBUTOR_IN:
            tile.distributorSignalHigh = on;
            break;
        case ARM:
        case LONG_ARM:
            // A pulse-mode arm gains a pulse only when the signal rises: off, on, on, off, on adds
            // two. A continuous arm works by level, so leftover pulses are cleared.
            if (tile.armSignalContinuous) {
                tile.armSignalPulses = 0;
            } else if (on && !tile.armSignalHigh) {
                tile.armSignalPulses = std::min(MAX_SIGNAL_PULSES, tile.armSignalPulses + 1);
            }
            // Stored after the comparison above. A pass without a winning command does not get
            // here, so on, nothing, on counts as one rise.
            tile.armSignalHigh = on;
            break;
        case OVEN:
            // Off accepts nothing. On sets the starting mask, whatever the mask was before.
            tile.ovenAcceptMask = on ? fresh.ovenAcceptMask : 0u;
            break;
        case SMELTER:
            tile.smelterAcceptMask = on ? fresh.smelterAcceptMask : 0u;
            break;
        default:
            break;
        }
    }
}
