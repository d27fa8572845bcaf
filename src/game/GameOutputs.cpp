// Cargo crossing the boundary between machines and the transport: products leaving machines, arrived cargo
// taken in, sources buying and emitting, and shop sales.

#include "ArmAudio.h"
#include "ArmControl.h"
#include "FillerControl.h"
#include "InjectionMolderControl.h"
#include "OvenControl.h"
#include "SmelterControl.h"
#include "SourceControl.h"
#include "StorageControl.h"
#include "game/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr float INTAKE_DISTANCE = 0.15f;
constexpr float LINE_TOLERANCE = 0.001f;
constexpr float STORAGE_CLEARANCE = 0.9999f;

bool hasOutput(const Tile& tile) {
    switch (tile.type) {
    case OVEN:
        return tile.ovenReady > 0;
    case SMELTER:
        return !tile.smelterReady.empty();
    case FILLER:
        return tile.fillerReady > 0;
    case INJECTION_MOLDER:
        return tile.injectionReady > 0;
    case STORAGE:
        return tile.storageOutput && !tile.storageCargo.empty();
    default:
        return false;
    }
}

CargoType productOf(const Tile& tile) {
    switch (tile.type) {
    case OVEN:
        return COAL;
    case SMELTER:
        return tile.smelterReady.front();
    case FILLER:
        return FULL_BOTTLE;
    case INJECTION_MOLDER:
        return PLASTIC_GEAR;
    default:
        return tile.storageCargo.front();
    }
}

const SmallQueue<CargoTrace>& readyIds(const Tile& tile) {
    switch (tile.type) {
    case OVEN:
        return tile.ovenReadyIds;
    case SMELTER:
        return tile.smelterReadyIds;
    case FILLER:
        return tile.fillerReadyIds;
    case INJECTION_MOLDER:
        return tile.injectionReadyIds;
    default:
        return tile.storageIds;
    }
}

void releaseProduct(Tile& tile) {
    switch (tile.type) {
    case OVEN:
        ovenRules().release(tile);
        break;
    case SMELTER:
        smelterRules().release(tile);
        break;
    case FILLER:
        fillerRules().release(tile);
        break;
    case INJECTION_MOLDER:
        injectionRules().release(tile);
        break;
    default:
        static_cast<const StorageControl&>(controlFor(STORAGE)).release(tile);
        break;
    }
}

// Machines that take a product in through Control::enter instead of as an item.
bool isTakingMachine(TileType type) {
    switch (type) {
    case SINK:
    case OVEN:
    case SMELTER:
    case FILLER:
    case STORAGE:
    case COAL_GENERATOR:
    case INJECTION_MOLDER:
        return true;
    default:
        return false;
    }
}

// Machines that take arrived cargo in during the intake pass.
bool isCoveredInput(TileType type) {
    return isTakingMachine(type) || type == SHOP;
}

bool heldByMovingArm(const Item& item) {
    return item.armAnimating && item.armPhase >= 1;
}

int manhattan(int ax, int ay, int bx, int by) {
    return std::abs(ax - bx) + std::abs(ay - by);
}

// Where a storage's next item may start (see Game::storageOutputStart). With indexed > 0 the items [0, indexed)
// are taken from motionScratch's drawn-cell index, built by the calling pass, and later items one by one.
bool storageStartSearch(const Game& g, int x, int y, float& startX, float& startY, int& credit, std::size_t indexed) {
    if (!g.inGrid(x, y)) return false;
    const Dir dir = g.at(x, y).dir;
    const DirVec d = dirVec(dir);
    const int outX = x + static_cast<int>(d.x);
    const int outY = y + static_cast<int>(d.y);
    if (!g.inGrid(outX, outY)) return false;
    const Tile& out = g.at(outX, outY);
    const DirVec nd = dirVec(out.dir);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float ox = static_cast<float>(outX);
    const float oy = static_cast<float>(outY);
    const std::vector<Item>& items = g.items;
    const Game::MotionScratch& s = g.motionScratch;

    // Every item that matters is drawn within a cell of the storage or of its output cell.
    const auto forEachCandidate = [&](auto visit) {
        if (indexed == 0) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (!visit(i)) return false;
            }
            return true;
        }
        for (int cy = std::max(std::min(y, outY) - 1, 0); cy <= std::min(std::max(y, outY) + 1, GRID_H - 1); ++cy) {
            for (int cx = std::max(std::min(x, outX) - 1, 0); cx <= std::min(std::max(x, outX) + 1, GRID_W - 1); ++cx) {
                const int c = cy * GRID_W + cx;
                for (int k = s.drawnHead[static_cast<std::size_t>(c)]; k >= 0;
                     k = s.drawnNext[static_cast<std::size_t>(k)]) {
                    if (!visit(static_cast<std::size_t>(k))) return false;
                }
            }
        }
        for (std::size_t i = indexed; i < items.size(); ++i) {
            if (!visit(i)) return false;
        }
        return true;
    };

    // The nearest item on the output line; of equal ones the first in list order gives the credit.
    float nearest = 2.0f;
    std::size_t nearestIndex = items.size();
    int startCredit = static_cast<int>((g.moveStep % 3) * static_cast<std::size_t>(std::max(out.beltSpeed, 0)) % 3);
    const auto offer = [&](float value, std::size_t i) {
        if (value < nearest || (value == nearest && i < nearestIndex)) {
            nearest = value;
            nearestIndex = i;
            startCredit = items[i].beltCredit % 3;
        }
    };
    forEachCandidate([&](std::size_t i) {
        const Item& item = items[i];
        if (item.layer != 0 || heldByMovingArm(item)) return true;
        const float ax = item.visualX - fx;
        const float ay = item.visualY - fy;
        const float along = d.x * ax + d.y * ay;
        if (std::fabs(d.y * ax - d.x * ay) < LINE_TOLERANCE && along >= 0.0f && along <= 1.0f) offer(along, i);
        const float bx = item.visualX - ox;
        const float by = item.visualY - oy;
        const float next = nd.x * bx + nd.y * by;
        if (std::fabs(nd.y * bx - nd.x * by) < LINE_TOLERANCE && next >= 0.0f && next < 1.0f) offer(next + 1.0f, i);
        return true;
    });
    if (nearest < STORAGE_CLEARANCE) return false;

    const float offset = nearest < 2.0f ? std::max(0.0f, nearest - 1.0f) : 0.0f;
    const float sx = fx + d.x * offset;
    const float sy = fy + d.y * offset;

    // Reused probe: only the fields the route query reads are set, and its waypoint buffer is kept.
    Item& probe = g.motionScratch.storageProbe;
    probe.layer = 0;
    probe.x = outX;
    probe.y = outY;
    probe.facing = dir;
    probe.visualFacing = dir;
    probe.visualX = sx;
    probe.visualY = sy;
    probe.visualPath.clear();
    probe.visualPath.push_back({outX, outY, Game::ITEM_SPEED, out.dir, false});
    const bool clear = forEachCandidate([&](std::size_t i) {
        const Item& item = items[i];
        if (item.layer != 0 || heldByMovingArm(item)) return true;
        // Written as "not near" so that cargo without a finite drawn position (never indexed) is passed over too.
        if (!(std::fabs(item.visualX - sx) < STORAGE_CLEARANCE && std::fabs(item.visualY - sy) < STORAGE_CLEARANCE)) {
            return true;
        }
        return g.followsOnRoute(probe, item);
    });
    if (!clear) return false;
    startX = sx;
    startY = sy;
    credit = startCredit;
    return true;
}

} // namespace

void Game::releaseProcessorOutputs(bool animateArms, bool storageOnly) {
    (void)animateArms; // every caller animates arm hand-overs
    MotionScratch& s = motionScratch;

    // Which machines have a product is decided once, before any hand-over feeds another machine.
    s.producers.clear();
    // With the tick's kind table the machines of the other half are passed over without a look at their tiles.
    const uint8_t* const types = heldTileTypes();
    const auto offerProducer = [&](int cell) {
        if (types != nullptr && (types[cell] == STORAGE) != storageOnly) return;
        const Tile& tile = tiles[static_cast<std::size_t>(cell)];
        if ((tile.type == STORAGE) != storageOnly) return;
        if (hasOutput(tile) && tile.dir != NONE) s.producers.push_back(cell);
    };
    // Only the kinds of heldCells.producers ever have an output.
    if (heldCells.usable()) {
        for (const int cell : heldCells.producers) offerProducer(cell);
    } else {
        for (int cell = 0; cell < GRID_CELLS; ++cell) offerProducer(cell);
    }
    // The marks below serve the hand-overs alone.
    if (s.producers.empty() && !s.plainArmPasses) return;

    s.occupied.assign(GRID_CELLS, 0);
    const auto mark = [&](int x, int y) {
        if (inGrid(x, y)) s.occupied[static_cast<std::size_t>(y * GRID_W + x)] = 1;
    };
    const auto isOccupied = [&](int x, int y) { return s.occupied[static_cast<std::size_t>(y * GRID_W + x)] != 0; };

    // Every item's own cell and the landing cell of every held item, in one walk (marks only ever set).
    // The tile is looked at only for cargo that may be in a tunnel or held by an arm.
    const auto markItem = [&](const Item& item, std::size_t cell) {
        if (item.layer == 0) {
            // Cargo inside a tunnel marks nothing: past the entrance position it is under ground.
            bool underGround = false;
            if (item.tunnelSteps >= 1) {
                const Tile& tile = tiles[cell];
                underGround = (tile.type == TUNNEL_OUT || tile.type == TUNNEL_IN) &&
                              item.tunnelSteps <= manhattan(item.x, item.y, tile.tunnelPartnerX, tile.tunnelPartnerY);
            }
            if (!underGround) s.occupied[cell] = 1;
        }
        if (!item.armAnimating) return;
        const Tile& tile = tiles[cell];
        if (!isArmTile(tile.type) || !transportPowered(item.x, item.y)) return;
        const int reach = armRules(tile.type).reach();
        const DirVec f = dirVec(item.facing);
        mark(item.x + static_cast<int>(f.x) * reach, item.y + static_cast<int>(f.y) * reach);
    };
    // With the tick's kind table an item's far fields are read only where its cell's kind lets them matter: it is
    // under ground only on a tunnel cell, and it lands a hand-over only from an arm's cell. Anywhere else it marks
    // its cell when on the ground.
    if (types != nullptr) {
        constexpr uint64_t FAR_KINDS =
            uint64_t{1} << ARM | uint64_t{1} << LONG_ARM | uint64_t{1} << TUNNEL_IN | uint64_t{1} << TUNNEL_OUT;
        uint8_t* const occupied = s.occupied.data();
        const Item* const end = items.data() + items.size();
        for (const Item* item = items.data(); item != end; ++item) {
            if (!inGrid(item->x, item->y)) continue;
            const std::size_t cell = static_cast<std::size_t>(item->y * GRID_W + item->x);
            const unsigned type = types[cell];
            if (type < 64 && ((FAR_KINDS >> type) & 1) != 0) {
                markItem(*item, cell);
            } else {
                occupied[cell] |= static_cast<uint8_t>(item->layer == 0);
            }
        }
    } else {
        for (const Item& item : items) {
            if (inGrid(item.x, item.y)) markItem(item, static_cast<std::size_t>(item.y * GRID_W + item.x));
        }
    }

    // The landing index is built when a hand-over first asks for it; most passes never do. It is exact whenever it
    // is built: the pass changes no item, it only appends products, and the queries take the items appended after
    // the index one by one.
    std::size_t indexed = 0;
    bool indexBuilt = false;
    const auto landingIndex = [&]() {
        if (!indexBuilt) {
            s.indexLanding(items, &tiles);
            indexed = items.size();
            indexBuilt = true;
        }
        return indexed;
    };
    if (s.plainArmPasses && !s.producers.empty()) landingIndex();

    for (const int cell : s.producers) {
        const int x = cell % GRID_W;
        const int y = cell / GRID_W;
        Tile& machine = at(x, y);
        if (!hasOutput(machine)) continue;
        const TileType machineType = machine.type;
        const Dir dir = machine.dir;
        const CargoType product = productOf(machine);
        const DirVec step = dirVec(dir);
        const int sx = static_cast<int>(step.x);
        const int sy = static_cast<int>(step.y);
        float startX = static_cast<float>(x);
        float startY = static_cast<float>(y);
        int storageCredit = 0;

        const auto connectionAt = [&](int tx, int ty) {
            if (!inGrid(tx, ty) || isOccupied(tx, ty) || !transportPowered(tx, ty)) return false;
            const Tile& target = at(tx, ty);
            if (machineType == STORAGE && isBeltTransport(target.type)) {
                if (target.beltSpeed == 0) return false;
                if (!storageStartSearch(*this, x, y, startX, startY, storageCredit, landingIndex())) return false;
            }
            if (isArmTile(target.type)) {
                const ArmControl& arm = armRules(target.type);
                const int reach = arm.reach();
                const int bx = tx + sx * reach;
                const int by = ty + sy * reach;
                return armSignalReady(tx, ty) && !target.armReturningHome && inGrid(bx, by) && !isOccupied(bx, by) &&
                       arm.allows(target, product) && arm.matchesAxis(target, dir) && arm.allowsGrabFrom(target, dir) &&
                       manhattan(x, y, tx, ty) == reach && cargoInputAccepts(bx, by, dir, product) &&
                       armLandingClearIndexed(bx, by, nullptr, landingIndex());
            }
            if (machineType != STORAGE && target.type != SINK && target.type != SHOP &&
                !armLandingClearIndexed(tx, ty, nullptr, landingIndex())) {
                return false;
            }
            if (target.type == MIXER_MAIN || target.type == MIXER_BRANCH) {
                const DirVec side = dirVec(sideDir(target.dir));
                const int sign = target.type == MIXER_MAIN ? 1 : -1;
                const int px = tx + sign * static_cast<int>(side.x);
                const int py = ty + sign * static_cast<int>(side.y);
                const int mainX = target.type == MIXER_MAIN ? tx : px;
                const int mainY = target.type == MIXER_MAIN ? ty : py;
                const DirVec flow = dirVec(target.dir);
                const int ex = mainX + static_cast<int>(flow.x);
                const int ey = mainY + static_cast<int>(flow.y);
                if (!inGrid(px, py) || !inGrid(ex, ey) || isOccupied(px, py) || isOccupied(ex, ey)) return false;
                if (!cargoInputAccepts(ex, ey, target.dir, product)) return false;
            }
            return cargoInputAccepts(tx, ty, dir, product);
        };

        int outX = x + sx;
        int outY = y + sy;
        if (!connectionAt(outX, outY)) {
            if (inGrid(outX, outY)) {
                const Tile& front = at(outX, outY);
                if (isCargoInputControl(front.type) ||
                    (isArmTile(front.type) && armRules(front.type).matchesAxis(front, dir))) {
                    continue;
                }
            }
            // A long arm may take the product over a free cell.
            const int farX = x + 2 * sx;
            const int farY = y + 2 * sy;
            if (!inGrid(farX, farY) || at(farX, farY).type != LONG_ARM || !connectionAt(farX, farY)) continue;
            outX = farX;
            outY = farY;
        }

        const SmallQueue<CargoTrace>& ids = readyIds(machine);
        CargoTrace trace = ids.empty() ? CargoTrace() : ids.front();
        releaseProduct(machine);
        if (audio != nullptr) {
            if (machineType == OVEN) audio->ovenOutput(cell, static_cast<float>(x), static_cast<float>(y));
            if (machineType == SMELTER) audio->smelterOutput(cell, static_cast<float>(x), static_cast<float>(y));
        }

        Tile& target = at(outX, outY);
        const TileType targetType = target.type;
        if (targetType == SHOP) {
            recordShopSale(outX, outY, product);
            continue;
        }
        if (isTakingMachine(targetType)) {
            if (targetType == SINK) {
                ++delivered;
                titleDirty = true;
            }
            controlFor(targetType).enter(target, product, std::move(trace));
            continue;
        }

        Item item(outX, outY, dir, product);
        item.id = std::move(trace.id);
        item.ingredients = std::move(trace.ingredients);
        item.layer = transportSlot(outX, outY, dir) >= GRID_CELLS ? 1 : 0;
        if (targetType == TUNNEL_OUT) {
            item.tunnelSteps = manhattan(outX, outY, target.tunnelPartnerX, target.tunnelPartnerY) + 1;
        } else if (targetType == TUNNEL_IN) {
            // Enters the tunnel as cargo arriving by belt does, so the tunnel carries it on.
            item.tunnelSteps = tunnelEntrySteps(outX, outY);
        }
        const bool intoArm = isArmTile(targetType);
        if (machineType == STORAGE) {
            item.visualX = startX;
            item.visualY = startY;
            item.fromX = x;
            item.fromY = y;
            const float speed = ITEM_SPEED * static_cast<float>(target.beltSpeed) / 3.0f;
            item.visualPath.push_back({outX, outY, speed, target.dir, false});
            if (targetType == BELT && target.bridgePart < 0) {
                const DirVec next = dirVec(target.dir);
                const int nx = outX + static_cast<int>(next.x);
                const int ny = outY + static_cast<int>(next.y);
                if (inGrid(nx, ny) && at(nx, ny).type == BELT && at(nx, ny).bridgePart < 0) {
                    item.visualPath.push_back({nx, ny, speed, at(nx, ny).dir, false});
                }
            }
            item.beltCredit = storageCredit + 3;
        } else if (!intoArm) {
            item.visualX = static_cast<float>(x);
            item.visualY = static_cast<float>(y);
            item.fromX = x;
            item.fromY = y;
            const float speed =
                isBeltTransport(targetType) ? ITEM_SPEED * static_cast<float>(target.beltSpeed) / 3.0f : ITEM_SPEED;
            item.visualPath.push_back({outX, outY, speed, target.dir, false});
        }
        if (intoArm) {
            consumeArmSignal(outX, outY);
            item.armAnimating = true;
            item.visualX = static_cast<float>(x);
            item.visualY = static_cast<float>(y);
            item.fromX = x;
            item.fromY = y;
            const int reach = armRules(targetType).reach();
            mark(outX + sx * reach, outY + sy * reach);
        }
        if (targetType == MIXER_MAIN || targetType == MIXER_BRANCH) {
            Tile* main = &target;
            if (targetType == MIXER_MAIN) {
                target.nextBranch = true;
            } else {
                const DirVec side = dirVec(sideDir(target.dir));
                main = &at(outX - static_cast<int>(side.x), outY - static_cast<int>(side.y));
                main->nextBranch = false;
            }
            const int cycle = std::max(1, main->mixerMainWeight + main->mixerBranchWeight);
            main->mixerSchedule = (main->mixerSchedule + 1) % cycle;
        }
        items.push_back(std::move(item));
        mark(outX, outY);
    }
}

bool Game::storageOutputStart(int x, int y, float& startX, float& startY, int& credit) const {
    return storageStartSearch(*this, x, y, startX, startY, credit, 0);
}

void Game::finishCoveredInputs() {
    // With the tick's kind table only the items on a covered input look at their path and their tile: the tests
    // below only read, so their order does not change which items are taken in.
    const uint8_t* const types = heldTileTypes();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        bool takenIn = false;
        if (item.layer == 0 && inGrid(item.x, item.y) &&
            (types == nullptr || isCoveredInput(static_cast<TileType>(types[item.y * GRID_W + item.x]))) &&
            item.visualPath.size() <= 1) {
            Tile& tile = at(item.x, item.y);
            const float dx = item.visualX - static_cast<float>(item.x);
            const float dy = item.visualY - static_cast<float>(item.y);
            if (isCoveredInput(tile.type) && std::sqrt(dx * dx + dy * dy) <= INTAKE_DISTANCE) {
                takenIn = true;
                const TileType type = tile.type;
                const CargoType cargo = item.cargo;
                controlFor(type).enter(tile, cargo, CargoTrace(std::move(item.id), std::move(item.ingredients)));
                const int cell = item.y * GRID_W + item.x;
                if (audio != nullptr && type == OVEN) {
                    audio->ovenInput(cell, static_cast<float>(item.x), static_cast<float>(item.y));
                }
                if (audio != nullptr && type == SMELTER) {
                    audio->smelterInput(cell, static_cast<float>(item.x), static_cast<float>(item.y));
                }
                if (type == SINK) {
                    ++delivered;
                    titleDirty = true;
                }
                if (type == SHOP) recordShopSale(item.x, item.y, cargo);
            }
        }
        if (takenIn) continue;
        if (kept != i) items[kept] = std::move(item);
        ++kept;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
}

void Game::spawnAtSources() {
    if (!sourcesEnabled) return;
    MotionScratch& s = motionScratch;
    const std::size_t before = items.size();
    // The marks and the drawn-cell index stand for the items before the scan: items spawned in this pass do not
    // hold back later sources. They are built when the first source that can spawn asks, before any spawn, so a
    // pass in which none can builds nothing.
    bool indexed = false;
    const auto indexItems = [&]() {
        indexed = true;
        s.occupied.assign(GRID_CELLS, 0);
        for (const Item& item : items) {
            if (item.layer == 0 && inGrid(item.x, item.y))
                s.occupied[static_cast<std::size_t>(item.y * GRID_W + item.x)] = 1;
        }
        s.indexItemsByDrawnCell(items);
    };
    // The plain pass builds them first.
    const uint8_t* const types = heldTileTypes();
    if (types == nullptr) indexItems();

    // The cells in row-major order; with the tick's kind table only the sources' cells, found in the table.
    const auto nextCell = [&](int from) {
        if (types == nullptr || from >= GRID_CELLS) return from;
        const void* next = std::memchr(types + from, SOURCE, static_cast<std::size_t>(GRID_CELLS - from));
        return next == nullptr ? GRID_CELLS : static_cast<int>(static_cast<const uint8_t*>(next) - types);
    };
    for (int cell = nextCell(0); cell < GRID_CELLS; cell = nextCell(cell + 1)) {
        const int x = cell % GRID_W;
        const int y = cell / GRID_W;
        Tile& tile = at(x, y);
        if (tile.type != SOURCE || !sourceRules().canSpawn(tile)) continue;
        if (!indexed) indexItems();
        if (s.occupied[static_cast<std::size_t>(y * GRID_W + x)] != 0) continue;
        bool drawnOnCell = false;
        for (int cy = std::max(y - 1, 0); cy <= std::min(y + 1, GRID_H - 1) && !drawnOnCell; ++cy) {
            for (int cx = std::max(x - 1, 0); cx <= std::min(x + 1, GRID_W - 1) && !drawnOnCell; ++cx) {
                const int c = cy * GRID_W + cx;
                for (int k = s.drawnHead[static_cast<std::size_t>(c)]; k >= 0;
                     k = s.drawnNext[static_cast<std::size_t>(k)]) {
                    const std::size_t j = static_cast<std::size_t>(k);
                    if (j >= before) continue;
                    const Item& other = items[j];
                    if (other.armAnimating && other.armPhase > 0) continue;
                    if (std::fabs(other.visualX - static_cast<float>(x)) < 1.0f &&
                        std::fabs(other.visualY - static_cast<float>(y)) < 1.0f) {
                        drawnOnCell = true;
                        break;
                    }
                }
            }
        }
        if (drawnOnCell) continue;
        if (tile.producerSerial == std::numeric_limits<uint64_t>::max()) continue;
        const int64_t cost = sourceCost(tile.cargo);
        if (cash < cost) continue;

        if (tile.producerNumber == 0) tile.producerNumber = nextProducerNumber++;
        items.emplace_back(x, y, tile.dir == NONE ? E : tile.dir, tile.cargo);
        cash -= cost;
        titleDirty = true;
        sourceRules().recordSpawn(tile);
        items.back().id = CargoId{tile.producerNumber, tile.producerSerial, tile.producerLabel};
    }
}

void Game::recordShopSale(int x, int y, CargoType cargo) {
    const int64_t price = shopPrice(cargo);
    constexpr int64_t MAX_CASH = std::numeric_limits<int64_t>::max();
    const int64_t credited = cash > MAX_CASH - price ? MAX_CASH - cash : price;
    cash += credited;
    titleDirty = true;
    if (credited <= 0) return;
    if (audio != nullptr) audio->shopSale(y * GRID_W + x, static_cast<float>(x), static_cast<float>(y));
    if (shopSales.size() >= MAX_SHOP_SALES) shopSales.erase(shopSales.begin());
    shopSales.push_back(ShopSale{x, y, credited});
}
