// Map text: the writer, the all-or-nothing reader with its consistency checks and picture repair, and the
// verified atomic save.

#include "MapMigration.h"
#include "SaveState.h"
#include "game/Game.h"
#include "game/PictureRepair.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <istream>
#include <limits>
#include <new>
#include <ostream>
#include <utility>

using SaveState::TextReader;
using SaveState::TextWriter;

namespace {

// Turns the whole world into map text and back, and keeps the number of recorded cargo identities
// within what a map may hold. Reading goes through a LocalWorld: parseMap fills it, checkWorld
// refuses contradictions and upgrades older versions, repairPictures mends item pictures, and only
// then does Game::readMap swap it into the game, so a refused text leaves the world as it was.
// writeMap emits the sections in the order parseMap expects them. saveMap proves its output by
// reading it back before replacing the target. limitRecordedIds trims sink records during play so
// the identity check on reading can still pass.
constexpr std::string_view MAP_MAGIC = "VIDOZIDEREV_MAP";
// Reserved as the mark for exhausted numbers: a header may not name it as the next number, and
// numbering older maps must stop short of it.
constexpr uint64_t NO_PRODUCER_NUMBER_LEFT = std::numeric_limits<uint64_t>::max();

// These caps are handed to readCount before anything is sized, so a damaged count cannot ask for
// an enormous list.
constexpr uint64_t MAX_POWER_LINKS = 14'400;
constexpr uint64_t MAX_WATER_LINKS = 4800;
constexpr uint64_t MAX_WIRES = 19'200;
constexpr uint64_t MAX_ITEMS = 9600;

bool inGrid(int x, int y) {
    return x >= 0 && x < GRID_W && y >= 0 && y < GRID_H;
}

int cellIndex(int x, int y) {
    return y * GRID_W + x;
}

std::size_t at(int x, int y) {
    return static_cast<std::size_t>(y * GRID_W + x);
}

int stepX(Dir d) {
    return static_cast<int>(dirVec(d).x);
}

int stepY(Dir d) {
    return static_cast<int>(dirVec(d).y);
}

bool horizontal(Dir d) {
    return d == E || d == W;
}

// Both directions of a link give the same key: cells 7 and 3 become 3 in the high half and 7 in
// the low half either way round. This is how a cable listed twice in opposite directions is found.
uint64_t unorderedPair(int a, int b) {
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | static_cast<uint64_t>(std::max(a, b));
}

// Keeps the direction, so 3 to 7 and 7 to 3 are different keys.
uint64_t orderedPair(int a, int b) {
    return (static_cast<uint64_t>(a) << 32) | static_cast<uint64_t>(b);
}

// Sorts the caller's vector in place, so its original order is lost. Equal values then stand next
// to each other.
template <typename T> bool hasDuplicate(std::vector<T>& values) {
    std::sort(values.begin(), values.end());
    return std::adjacent_find(values.begin(), values.end()) != values.end();
}

// Everything one read builds before it may replace the world.
struct LocalWorld {
    int version = 0;
    std::vector<Tile> tiles;
    // Must end up above every producer number in use, since new producers are numbered from here.
    uint64_t nextProducerNumber = 1;
    SaveState::MapState state;
    std::vector<PowerConnection> power;
    // Filled only by version 20 maps; checkWorld converts these links and the game itself never
    // receives them.
    std::vector<PowerConnection> water;
    std::vector<PowerConnection> signal;
    std::vector<PowerConnection> measure;
    std::vector<PowerConnection> dc;
    std::vector<Item> items;
};

// ===============================================================================================================
// Parsing

// A tag, a count of at most limit and that many wires; pins: 0 none, 1 the input, 2 input and output.
bool readLinks(TextReader& in, std::string_view tag, uint64_t limit, int pins, std::vector<PowerConnection>& links) {
    std::string_view token;
    uint64_t count = 0;
    if (!in.word(token) || token != tag || !SaveState::readCount(in, count, limit)) return false;
    // Sized only after the count has passed its limit; the loop then fills the entries in place.
    links.resize(static_cast<std::size_t>(count));
    for (PowerConnection& link : links) {
        if (!in.read(link.ax) || !in.read(link.ay) || !in.read(link.bx) || !in.read(link.by)) return false;
        if (pins >= 1 && !in.read(link.input)) return false;
        if (pins >= 2 && !in.read(link.output)) return false;
    }
    return true;
}

// Reads strictly from front to back, with the version deciding which sections exist. It checks
// single values and producer numbers; relations between cells are left to checkWorld. On false the
// world may be half filled and must be dropped.
bool parseMap(std::string_view text, LocalWorld& world) {
    TextReader in(text);
    std::string_view magic;
    int version = 0;
    int width = 0;
    int height = 0;
    if (!in.word(magic) || magic != MAP_MAGIC) return false;
    if (!in.read(version) || version < MapMigration::OLDEST_VERSION || version > MapMigration::CURRENT_VERSION)
        return false;
    if (!in.read(width) || !in.read(height)) return false;
    // Apart from the current grid size only the 40 by 30 map is accepted. Its cells are placed by
    // x and y, so the remaining cells keep the default tile.
    if (!((width == GRID_W && height == GRID_H) || (width == 40 && height == 30))) return false;
    world.version = version;
    if (version >= 4) {
        uint64_t next = 0;
        // Zero would mean "no number" on a tile, and the largest value is reserved, so neither can
        // be the next number.
        if (!in.read(next) || next == 0 || next == NO_PRODUCER_NUMBER_LEFT) return false;
        world.nextProducerNumber = next;
    }

    // Tile header lines; a 40 x 30 map fills the top-left corner.
    if (world.tiles.size() != static_cast<std::size_t>(GRID_CELLS)) {
        world.tiles.assign(GRID_CELLS, Tile());
    } else {
        for (Tile& tile : world.tiles) tile = Tile();
    }
    std::vector<uint64_t> numbers;
    // Runs of equal lines (empty ground, belts) are parsed once: a line whose tokens repeat the previous line's
    // gives the same tile.
    const Tile* previous = nullptr;
    std::string_view previousLine;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Tile& tile = world.tiles[at(x, y)];
            // A repeated line copies the whole previous tile, including a producer number. For
            // numbered tiles the copy is still entered in numbers below, so a repeated producer
            // line is refused as a duplicate.
            if (previous && in.skipExactly(previousLine)) {
                tile = *previous;
            } else {
                const char* start = in.position();
                if (!SaveState::readTileHeader(in, tile, version)) return false;
                previousLine = std::string_view(start, static_cast<std::size_t>(in.position() - start));
                // The reader may have stopped behind the line end. Trailing white space is cut so
                // that the comparison covers only the tokens.
                while (!previousLine.empty() && std::isspace(static_cast<unsigned char>(previousLine.back())))
                    previousLine.remove_suffix(1);
            }
            previous = &tile;
            if (version >= 4) {
                // Versions 4 and 5 number sources only, and other producers get theirs in
                // checkWorld. From version 6 every cargo producer must carry a number below the
                // header's next number.
                const bool numbered = tile.type == SOURCE || (version >= 6 && isCargoProducer(tile.type));
                if (numbered) {
                    if (tile.producerNumber == 0 || tile.producerNumber >= world.nextProducerNumber) return false;
                    numbers.push_back(tile.producerNumber);
                } else if (tile.producerNumber != 0 || tile.producerSerial != 0) {
                    // A number or serial on a tile that may not have one is a contradiction, not
                    // something to ignore.
                    return false;
                }
            } else if (tile.type == SOURCE) {
                // Before version 4 sources had no numbers, so they are given 1, 2, 3 and so on in
                // reading order, row by row.
                tile.producerNumber = world.nextProducerNumber++;
            }
            // The arm starts at its home angle; in versions with a state section the state line
            // then replaces this.
            tile.armAngle = tile.armHomeAngle;
        }
    }
    if (hasDuplicate(numbers)) return false;
    // Older maps end with the tile headers, so anything left over makes them invalid.
    if (version < 5) return in.atEnd();

    std::string_view tag;
    if (!in.word(tag) || tag != "STATE") return false;
    if (!SaveState::readFields(SaveState::mapStateFields(), in, world.state, version)) return false;
    // The state line of an untouched cell, the most common one, is compared rather than parsed. It sets the two
    // fields that a header line may have changed, armAngle and ejectorEnabled, and its rules depend on type and dir.
    static const std::string emptyState = [] {
        std::string line = SaveState::tileStateLine(Tile());
        // The last character, the line end, is dropped so the comparison ends with the last token.
        line.pop_back();
        return line;
    }();
    for (Tile& tile : world.tiles) {
        // The shortcut is valid only for the current version, because the comparison line is
        // written in that layout.
        if (version == MapMigration::CURRENT_VERSION && in.skipExactly(emptyState)) {
            tile.armAngle = 0.0f;
            tile.ejectorEnabled = true;
            // The same demand the full state reader makes: a storage or shop without a direction
            // is refused, even if its state line is otherwise untouched.
            if ((tile.type == STORAGE || tile.type == SHOP) && tile.dir == NONE) return false;
            continue;
        }
        if (!SaveState::readTile(in, tile, version)) return false;
    }

    if (version >= 17 && !readLinks(in, "POWER_LINKS", MAX_POWER_LINKS, 0, world.power)) return false;
    if (version == 20 && !readLinks(in, "WATER_LINKS", MAX_WATER_LINKS, 0, world.water)) return false;
    if (version == 23) {
        if (!readLinks(in, "SIGNAL_LINKS", MAX_WIRES, 0, world.signal)) return false;
        // Version 23 had a single signal list that served both purposes, so it is used for control
        // and for measuring.
        world.measure = world.signal;
    }
    if (version >= 24) {
        // Control wires gained an input pin in version 33 and an output pin in version 38. Wires
        // from before keep the default pins of PowerConnection.
        const int pins = version >= 38 ? 2 : version >= 33 ? 1 : 0;
        if (!readLinks(in, "SIGNAL_CONTROL_LINKS", MAX_WIRES, pins, world.signal)) return false;
        if (!readLinks(in, "SIGNAL_MEASURE_LINKS", MAX_WIRES, 0, world.measure)) return false;
    }
    if (version >= 39 && !readLinks(in, "DC_LINKS", MAX_WIRES, 0, world.dc)) return false;

    uint64_t count = 0;
    if (!in.word(tag) || tag != "ITEMS" || !SaveState::readCount(in, count, MAX_ITEMS)) return false;
    world.items.reserve(static_cast<std::size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        // The constructor arguments are placeholders that readItem replaces.
        Item& item = world.items.emplace_back(0, 0, E, LOG);
        if (!SaveState::readItem(in, item, version)) return false;
    }
    // Text after the last item refuses the map, which also catches an item count that is too
    // small.
    return in.atEnd();
}

// ===============================================================================================================
// Consistency checks

bool checkStructure(const std::vector<Tile>& tiles) {
    // Checks each cell against its partners. As every cell is visited, a broken tunnel, bridge or
    // pair is caught from whichever part is present.
    for (int index = 0; index < GRID_CELLS; ++index) {
        const int x = index % GRID_W;
        const int y = index / GRID_W;
        const Tile& tile = tiles[static_cast<std::size_t>(index)];

        if (tile.type == TUNNEL_IN || tile.type == TUNNEL_OUT) {
            const int px = tile.tunnelPartnerX;
            const int py = tile.tunnelPartnerY;
            if (!inGrid(px, py) || (px == x && py == y)) return false;
            const Tile& partner = tiles[at(px, py)];
            if (partner.type != (tile.type == TUNNEL_IN ? TUNNEL_OUT : TUNNEL_IN)) return false;
            // The partner must point back here, so two entrances cannot share one exit.
            if (partner.tunnelPartnerX != x || partner.tunnelPartnerY != y) return false;
        } else if (tile.tunnelPartnerX != -1 || tile.tunnelPartnerY != -1) {
            return false;
        }

        const bool bridgeEnd = tile.bridgePart == 0 || tile.bridgePart == 2;
        // Parts 0 and 2 are the ends and must be BRIDGE tiles; every other tile must not be one.
        // Part 1 is the middle, whose ground stays free for a crossing belt.
        if ((tile.type == BRIDGE) != bridgeEnd) return false;
        if (tile.bridgePart == 1) {
            if (tile.type != EMPTY && tile.type != BELT) return false;
            // A belt under the deck must run across the bridge; one parallel to it is refused.
            if (tile.type == BELT && tile.dir != NONE && horizontal(tile.dir) == horizontal(tile.bridgeDir))
                return false;
        }
        if (bridgeEnd && tile.dir != tile.bridgeDir) return false;
        if (tile.bridgePart >= 0) {
            const int bx = stepX(tile.bridgeDir);
            const int by = stepY(tile.bridgeDir);
            // Steps from any part to the middle. For an eastward bridge, part 0 at x = 4 gives 4 -
            // (0 - 1) = 5, and part 2 at x = 6 gives 6 - (2 - 1) = 5. All three parts are then
            // checked from there.
            const int cx = x - bx * (tile.bridgePart - 1);
            const int cy = y - by * (tile.bridgePart - 1);
            for (int n = -1; n <= 1; ++n) {
                const int nx = cx + bx * n;
                const int ny = cy + by * n;
                if (!inGrid(nx, ny)) return false;
                const Tile& part = tiles[at(nx, ny)];
                if (part.bridgeDir != tile.bridgeDir || part.bridgePart != n + 1) return false;
            }
        }

        const bool main = tile.type == DISTRIBUTOR_IN || tile.type == MIXER_MAIN;
        const bool branch = tile.type == DISTRIBUTOR_BRANCH || tile.type == MIXER_BRANCH;
        if (main || branch) {
            if (tile.dir == NONE) return false;
            // The branch lies on the sideDir side of the main half, so the branch looks the
            // opposite way to find its main half. Both must have the same direction.
            const int sign = main ? 1 : -1;
            const int px = x + sign * stepX(sideDir(tile.dir));
            const int py = y + sign * stepY(sideDir(tile.dir));
            if (!inGrid(px, py)) return false;
            const Tile& partner = tiles[at(px, py)];
            TileType other = EMPTY;
            switch (tile.type) {
            case DISTRIBUTOR_IN:
                other = DISTRIBUTOR_BRANCH;
                break;
            case DISTRIBUTOR_BRANCH:
                other = DISTRIBUTOR_IN;
                break;
            case MIXER_MAIN:
                other = MIXER_BRANCH;
                break;
            default:
                other = MIXER_MAIN;
                break;
            }
            if (partner.type != other || partner.dir != tile.dir) return false;
        }
    }
    return true;
}

// Both ends must be DC endpoints on different cells, and a pair may be listed once in either
// direction.
bool checkDcLinks(const LocalWorld& world) {
    std::vector<uint64_t> pairs;
    pairs.reserve(world.dc.size());
    for (const PowerConnection& link : world.dc) {
        if (!inGrid(link.ax, link.ay) || !inGrid(link.bx, link.by)) return false;
        if (!Game::isDcEndpoint(world.tiles[at(link.ax, link.ay)].type) ||
            !Game::isDcEndpoint(world.tiles[at(link.bx, link.by)].type))
            return false;
        const int a = cellIndex(link.ax, link.ay);
        const int b = cellIndex(link.bx, link.by);
        if (a == b) return false;
        pairs.push_back(unorderedPair(a, b));
    }
    return !hasDuplicate(pairs);
}

// Length is compared as a square, which avoids a root: a link 3 across and 4 down counts as 25.
// The cable counts are collected per cell while the links are walked, so the first link over a
// limit refuses the map.
bool checkPowerLinks(const LocalWorld& world) {
    std::vector<uint64_t> pairs;
    pairs.reserve(world.power.size());
    std::vector<int> cables(GRID_CELLS, 0);
    for (const PowerConnection& link : world.power) {
        if (!inGrid(link.ax, link.ay) || !inGrid(link.bx, link.by)) return false;
        const int a = cellIndex(link.ax, link.ay);
        const int b = cellIndex(link.bx, link.by);
        if (a == b) return false;
        pairs.push_back(unorderedPair(a, b));
        const int dx = link.ax - link.bx;
        const int dy = link.ay - link.by;
        if (dx * dx + dy * dy > POWER_LINK_MAX_SQUARED) return false;
        for (const int end : {a, b}) {
            const TileType type = world.tiles[static_cast<std::size_t>(end)].type;
            // Maps up to version 21 could still have an injection molder on the power net. They
            // pass here, and upgradePowerLinks runs on the list afterwards.
            if (!Game::isPowerEndpoint(type) && !(world.version <= 21 && type == INJECTION_MOLDER)) return false;
            const int count = ++cables[static_cast<std::size_t>(end)];
            // A pole takes three cables, a coal generator has no limit, and each other endpoint
            // takes one.
            if (type == POWER_POLE ? count > 3 : type != COAL_GENERATOR && count > 1) return false;
        }
    }
    return !hasDuplicate(pairs);
}

// Measuring wires run from a sensor to a signal target. Direction matters, so the keys are ordered
// pairs.
bool checkMeasureLinks(const LocalWorld& world) {
    std::vector<uint64_t> pairs;
    pairs.reserve(world.measure.size());
    for (const PowerConnection& link : world.measure) {
        if (!inGrid(link.ax, link.ay) || !inGrid(link.bx, link.by)) return false;
        if (world.tiles[at(link.ax, link.ay)].type != SENSOR) return false;
        if (!Game::isSignalTarget(world.tiles[at(link.bx, link.by)].type)) return false;
        pairs.push_back(orderedPair(cellIndex(link.ax, link.ay), cellIndex(link.bx, link.by)));
    }
    return !hasDuplicate(pairs);
}

// Every produced identity may exist once in the world.
class IdentityRegister {
public:
    // Takes the tiles after producers have been numbered; numbers assigned later would be missing
    // from the sorted list that add searches.
    IdentityRegister(const std::vector<Tile>& tiles, uint64_t nextProducerNumber) : next_(nextProducerNumber) {
        for (const Tile& tile : tiles) {
            if (isCargoProducer(tile.type)) producers_.emplace_back(tile.producerNumber, tile.producerSerial);
        }
        std::sort(producers_.begin(), producers_.end());
    }

    bool add(const CargoId& id) {
        // Both parts zero means "no identity" and is accepted without being recorded. If only one
        // part is zero the identity is broken.
        if (id.source == 0 && id.serial == 0) return true;
        if (id.source == 0 || id.serial == 0 || id.source >= next_) return false;
        const auto producer =
            std::lower_bound(producers_.begin(), producers_.end(), std::make_pair(id.source, uint64_t{0}));
        // A producer cannot have made more than its own serial says: if producer 3 stands at 10,
        // identity 3/11 is refused. If that producer is no longer on the map, there is no serial
        // to compare with and any nonzero serial passes.
        if (producer != producers_.end() && producer->first == id.source && id.serial > producer->second) return false;
        // This limit is why limitRecordedIds trims during play: a world holding more identities
        // could be written but not read again.
        if (recorded_.size() >= Game::MAX_RECORDED_IDS) return false;
        recorded_.emplace_back(id.source, id.serial);
        return true;
    }

    // Ingredients count as identities of their own, so a piece cannot be inside a product and also
    // lie on a belt.
    bool add(const CargoId& id, const std::vector<CargoId>& ingredients) {
        if (!add(id)) return false;
        for (const CargoId& ingredient : ingredients) {
            if (!add(ingredient)) return false;
        }
        return true;
    }

    // A trace held by a machine must name a product.
    bool addProduct(const CargoTrace& trace) { return trace.id.source != 0 && add(trace.id, trace.ingredients); }

    // Duplicates are found at the end, all at once.
    bool unique() { return !hasDuplicate(recorded_); }

private:
    uint64_t next_;
    std::vector<std::pair<uint64_t, uint64_t>> producers_;
    std::vector<std::pair<uint64_t, uint64_t>> recorded_;
};

// The queues named here must match those in recordedIdCount. If one were left out here, a
// duplicate in it would go unnoticed; if left out there, the count would be too low.
bool registerTileIdentities(const std::vector<Tile>& tiles, IdentityRegister& ids) {
    for (const Tile& tile : tiles) {
        for (const CargoId& id : tile.deliveredIds) {
            if (!ids.add(id)) return false;
        }
        for (const SmallQueue<CargoTrace>* queue :
             {&tile.ovenWaitingIds, &tile.ovenReadyIds, &tile.smelterWaitingIds, &tile.smelterReadyIds,
              &tile.smelterCoalIds, &tile.fillerWaitingIds, &tile.fillerReadyIds, &tile.storageIds}) {
            for (const CargoTrace& trace : *queue) {
                if (!ids.addProduct(trace)) return false;
            }
        }
        // The first ingot may be absent, so it goes through add, which accepts an empty identity,
        // and not through addProduct.
        if (!ids.add(tile.smelterFirstIngotId.id, tile.smelterFirstIngotId.ingredients)) return false;
    }
    return true;
}

// An item without a path passes. Otherwise the next waypoint must be its own cell, reached at less
// than the hidden transfer speed.
bool waypointOnOwnCell(const Item& item) {
    if (item.visualPath.empty()) return true;
    const Item::VisualWaypoint& point = item.visualPath.front();
    return point.x == item.x && point.y == item.y && point.speed < Game::HIDDEN_TRANSFER_SPEED;
}

// Checks that a held or pushed item fits the ejector it names, since the commit later rebuilds the
// rod from exactly this item.
bool checkEjectorPush(const Item& item, const std::vector<Tile>& tiles, const Tile& tile) {
    const Tile& owner = tiles[static_cast<std::size_t>(item.ejectorOwner)];
    if (owner.type != EJECTOR || owner.dir == NONE) return false;
    if (item.layer != 0 || item.armAnimating || item.hiddenUntilBelt) return false;
    const int dx = stepX(owner.dir);
    const int dy = stepY(owner.dir);
    // The phase is also the distance from the ejector in cells. For an ejector at (10,5) facing
    // east, phase 1 must be at (11,5) and phase 2 at (12,5).
    if (item.x != item.ejectorOwner % GRID_W + dx * item.ejectorPhase ||
        item.y != item.ejectorOwner / GRID_W + dy * item.ejectorPhase)
        return false;
    if (item.visualPath.size() > 1 || !waypointOnOwnCell(item)) return false;
    // Held cargo must stand on a belt with its picture near the centre; the small excess over 0.16
    // allows for rounding in the text.
    if (item.ejectorPhase == 1) {
        return tile.type == BELT && std::fabs(item.visualX - static_cast<float>(item.x)) <= 0.1601f &&
               std::fabs(item.visualY - static_cast<float>(item.y)) <= 0.1601f;
    }
    if (item.ejectorCheckedTile != -1) return false;
    if (tile.type != BELT && tile.type != STORAGE && tile.type != EMPTY) return false;
    const float rx = static_cast<float>(item.x) - item.visualX;
    const float ry = static_cast<float>(item.y) - item.visualY;
    // How far the picture still has to slide. For an item on cell 12 drawn at 11.25 this gives
    // 0.75. Values from 0 to 1 are allowed, and the sideways part must be practically zero.
    const float along = static_cast<float>(dx) * rx + static_cast<float>(dy) * ry;
    const float across = std::fabs(static_cast<float>(dy) * rx - static_cast<float>(dx) * ry);
    return along >= -0.0001f && along <= 1.0001f && across <= 0.0001f;
}

bool itemMayStandOn(TileType type) {
    switch (type) {
    case BELT:
    case BRIDGE:
    case SOURCE:
    case ARM:
    case LONG_ARM:
    case SINK:
    case STORAGE:
    case SHOP:
    case OVEN:
    case SMELTER:
    case FILLER:
    case COAL_GENERATOR:
    case INJECTION_MOLDER:
    case MIXER_MAIN:
    case MIXER_BRANCH:
    case DISTRIBUTOR_IN:
    case DISTRIBUTOR_BRANCH:
    case TUNNEL_IN:
    case TUNNEL_OUT:
        return true;
    default:
        return false;
    }
}

bool checkItems(const LocalWorld& world, IdentityRegister& ids) {
    const std::vector<Tile>& tiles = world.tiles;
    // One slot for each cell and layer, with the upper layer in the second half, so cargo on a
    // bridge deck does not collide with cargo on the ground below.
    std::vector<uint8_t> slotTaken(2 * GRID_CELLS, 0);
    std::vector<uint8_t> ejectorTaken(GRID_CELLS, 0);
    std::vector<uint64_t> tunnelPlaces;
    for (const Item& item : world.items) {
        const int index = cellIndex(item.x, item.y);
        const Tile& tile = tiles[static_cast<std::size_t>(index)];
        if (item.ejectorCheckedTile >= 0 && (item.ejectorCheckedTile != index || tile.type != BELT)) return false;
        if (item.ejectorPhase != 0) {
            if (!checkEjectorPush(item, tiles, tile)) return false;
            uint8_t& taken = ejectorTaken[static_cast<std::size_t>(item.ejectorOwner)];
            // An ejector may have only one item at a time, whether held or on its way.
            if (taken) return false;
            taken = 1;
        }
        const bool inTunnel = tile.type == TUNNEL_IN && item.tunnelSteps > 0;
        // Every item needs an identity of its own, and it is entered together with its
        // ingredients.
        if (item.id.source == 0 || !ids.add(item.id, item.ingredients)) return false;
        // Several items may share a tunnel entrance as long as they are at different steps, so
        // they are keyed by cell and step. A shop may hold several items in one cell and is left
        // out of the slot test.
        if (inTunnel) {
            tunnelPlaces.push_back(orderedPair(index, item.tunnelSteps));
        } else if (tile.type != SHOP) {
            uint8_t& taken = slotTaken[static_cast<std::size_t>(item.layer * GRID_CELLS + index)];
            if (taken) return false;
            taken = 1;
        }
        // The upper layer exists only over the middle part of a bridge, and its cargo can only
        // face along the bridge.
        if (item.layer == 1 && (tile.bridgePart != 1 || item.facing != tile.bridgeDir)) return false;
        if (item.armAnimating && (!isArmTile(tile.type) || item.layer != 0)) return false;
        // On the ground layer, bare ground is allowed only for cargo that an ejector is pushing
        // out.
        if (item.layer == 0 && !itemMayStandOn(tile.type) && !(tile.type == EMPTY && item.ejectorPhase == 2))
            return false;
        if ((item.tunnelSteps > 0) != (tile.type == TUNNEL_IN)) return false;
        // Steps run at most to the distance between the two ends plus one: an entrance at (3,4)
        // with its exit at (7,4) allows 4 + 1 = 5.
        if (inTunnel &&
            item.tunnelSteps > std::abs(item.x - tile.tunnelPartnerX) + std::abs(item.y - tile.tunnelPartnerY) + 1)
            return false;
    }
    return !hasDuplicate(tunnelPlaces);
}

// The order matters. Structure comes first, power links are checked before they are upgraded, and
// producers must have their numbers before the identity register is built. Despite its name it
// also changes the world by migrating it.
bool checkWorld(LocalWorld& world) {
    if (!checkStructure(world.tiles)) return false;
    if (!checkDcLinks(world)) return false;
    if (!checkPowerLinks(world)) return false;
    MapMigration::upgradePowerLinks(world.power, world.tiles, GRID_W, world.version);
    std::vector<int> order;
    // Only the verdict is used here; the order it produces is thrown away.
    if (!Game::logicOrder(world.tiles, world.signal, order)) return false;
    if (!checkMeasureLinks(world)) return false;
    if (world.version == 20) {
        if (!MapMigration::validWaterLinks(world.water, world.tiles)) return false;
        MapMigration::convertWaterLinks(world.water, world.tiles);
    }
    if (world.version <= 5) {
        const auto unnumbered =
            static_cast<uint64_t>(std::count_if(world.tiles.begin(), world.tiles.end(), [](const Tile& tile) {
                return isCargoProducer(tile.type) && tile.producerNumber == 0;
            }));
        // The saved next number must stay below the largest value.
        if (unnumbered > NO_PRODUCER_NUMBER_LEFT - 1 - world.nextProducerNumber) return false;
        MapMigration::numberProducers(world.tiles, world.nextProducerNumber);
    }
    IdentityRegister ids(world.tiles, world.nextProducerNumber);
    if (!registerTileIdentities(world.tiles, ids)) return false;
    if (!checkItems(world, ids)) return false;
    // Duplicates are tested last, once tiles and items have both been entered, so a clash between
    // a machine's queue and a belt is found as well.
    return ids.unique();
}

// ===============================================================================================================
// Item picture repair

std::pair<int, int> pictureCell(const Item& item) {
    // Rounds to the nearest cell: 4.4 gives 4 and 4.5 gives 5. The floor matters below zero, where
    // a plain cast of -0.1 would give cell 0 instead of -1.
    return {static_cast<int>(std::floor(item.visualX + 0.5f)), static_cast<int>(std::floor(item.visualY + 0.5f))};
}

// Marks cells with contradictory pictures, lets spreadPictureConflicts choose the affected items,
// and puts those at rest on their own cells. Only the drawn state changes; cell, facing and
// identity stay as read.
void repairPictures(LocalWorld& world) {
    const std::vector<Tile>& tiles = world.tiles;
    std::vector<Item>& items = world.items;
    std::vector<uint8_t> conflict(GRID_CELLS, 0);
    bool anyConflict = false;
    auto markCell = [&](int x, int y) {
        conflict[at(x, y)] = 1;
        anyConflict = true;
    };

    // Items leaving a tunnel exit that run into each other's pictures.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.visualPath.empty()) continue;
        const auto [px, py] = pictureCell(item);
        if (!inGrid(px, py) || tiles[at(px, py)].type != TUNNEL_OUT) continue;
        const Item::VisualWaypoint& target = item.visualPath.front();
        const float dx = static_cast<float>(target.x) - item.visualX;
        const float dy = static_cast<float>(target.y) - item.visualY;
        for (std::size_t j = 0; j < items.size(); ++j) {
            const Item& other = items[j];
            if (j == i || other.visualPath.empty()) continue;
            const Item::VisualWaypoint& otherTarget = other.visualPath.front();
            if (otherTarget.x != target.x || otherTarget.y != target.y) continue;
            const bool sameSpot = !item.hiddenUntilBelt && !other.hiddenUntilBelt &&
                                  std::hypot(item.visualX - other.visualX, item.visualY - other.visualY) < 0.0001f;
            // True when the other picture lies beyond the shared target. With the target at 6,
            // this item at 5 and the other at 6.5, the product is 1 * -0.5, which is negative, so
            // the two would run into each other.
            const bool ahead = dx * (static_cast<float>(target.x) - other.visualX) +
                                   dy * (static_cast<float>(target.y) - other.visualY) <
                               -0.0001f;
            if (sameSpot || ahead) {
                markCell(target.x, target.y);
                break;
            }
        }
    }

    // Once there is a conflict, belts where one item rests while another's path passes through are
    // marked too. A map without a tunnel conflict skips this, so its pictures are not disturbed.
    if (anyConflict) {
        std::vector<uint8_t> resting(GRID_CELLS, 0);
        for (const Item& item : items) {
            if (item.layer == 0 && item.visualPath.empty() && !item.hiddenUntilBelt) resting[at(item.x, item.y)] = 1;
        }
        for (const Item& item : items) {
            if (item.layer != 0 || item.armAnimating) continue;
            for (const Item::VisualWaypoint& point : item.visualPath) {
                if (tiles[at(point.x, point.y)].type == BELT && resting[at(point.x, point.y)])
                    markCell(point.x, point.y);
            }
        }
    }

    // Files from before the ejector fields left pushed pictures in front of ejectors.
    if (world.version <= 27) {
        for (int index = 0; index < GRID_CELLS; ++index) {
            const Tile& tile = tiles[static_cast<std::size_t>(index)];
            if (tile.type != EJECTOR || !tile.ejectorEnabled) continue;
            const int fx = index % GRID_W + stepX(tile.dir);
            const int fy = index / GRID_W + stepY(tile.dir);
            if (inGrid(fx, fy) && tiles[at(fx, fy)].type == BELT) markCell(fx, fy);
        }
    }

    if (anyConflict) {
        // Returns one flag per item, in the order of items, so the list must not be reordered
        // before the loop below.
        const std::vector<uint8_t> marked = spreadPictureConflicts(items, conflict);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!marked[i]) continue;
            Item& item = items[i];
            // The picture jumps to the item's real cell. The path has to go as well, or the item
            // would slide off again along the waypoints that caused the conflict.
            item.visualX = static_cast<float>(item.x);
            item.visualY = static_cast<float>(item.y);
            item.visualFacing = item.facing;
            item.visualPath.clear();
            item.hiddenUntilBelt = false;
        }
    }

    // Paths through the belt in front of an ejector continue at the pushed-to cell.
    std::vector<int> ejectors;
    // The ejectors are collected once, because the loop below goes through them for every item.
    for (int index = 0; index < GRID_CELLS; ++index) {
        const Tile& tile = tiles[static_cast<std::size_t>(index)];
        if (tile.type == EJECTOR && tile.dir != NONE) ejectors.push_back(index);
    }
    if (ejectors.empty()) return;
    // Shortens a path that first leads backwards off the belt, then over it again and on to the
    // pushed-to cell. For an eastward belt at (5,5) under an ejector facing south, the path (4,5),
    // (5,5), (5,6) becomes just (5,6).
    for (Item& item : items) {
        for (const int index : ejectors) {
            if (item.visualPath.empty()) break;
            const Dir d = tiles[static_cast<std::size_t>(index)].dir;
            const int bx = index % GRID_W + stepX(d);
            const int by = index / GRID_W + stepY(d);
            if (!inGrid(bx, by)) continue;
            const Tile& belt = tiles[at(bx, by)];
            if (belt.type != BELT) continue;
            if (std::fabs(item.visualX - static_cast<float>(bx)) > 0.0001f ||
                std::fabs(item.visualY - static_cast<float>(by)) > 0.0001f)
                continue;
            const Item::VisualWaypoint& first = item.visualPath.front();
            // Negative means the first waypoint lies behind the picture against the belt's
            // direction. Paths that go forward or sideways are left alone.
            if ((first.x - bx) * stepX(belt.dir) + (first.y - by) * stepY(belt.dir) >= 0) continue;
            auto onBelt = std::find_if(item.visualPath.begin(), item.visualPath.end(),
                                       [&](const Item::VisualWaypoint& p) { return p.x == bx && p.y == by; });
            if (onBelt == item.visualPath.end() || onBelt + 1 == item.visualPath.end()) continue;
            const auto after = onBelt + 1;
            if (after->x != bx + stepX(d) || after->y != by + stepY(d)) continue;
            // Counted before the first removal, because pop_front would make the iterators
            // useless.
            const auto drop = after - item.visualPath.begin();
            for (std::ptrdiff_t k = 0; k < drop; ++k) item.visualPath.pop_front();
        }
    }
}

// ===============================================================================================================
// Writing

void writeLinks(TextWriter& out, std::string_view tag, const std::vector<PowerConnection>& links, bool pins) {
    out.word(tag);
    out.put(static_cast<uint64_t>(links.size()));
    out.endLine();
    for (const PowerConnection& link : links) {
        out.put(link.ax);
        out.put(link.ay);
        out.put(link.bx);
        out.put(link.by);
        if (pins) {
            out.put(link.input);
            out.put(link.output);
        }
        out.endLine();
    }
}

} // namespace

// ===============================================================================================================
// Game

void Game::writeMap(std::string& text) const {
    // Producers still without a number are numbered in the text only, after every number in use.
    uint64_t next = nextProducerNumber;
    // Counted in advance because the header states the next number before any tile is written.
    uint64_t unnumbered = 0;
    for (const Tile& tile : tiles) {
        if (!isCargoProducer(tile.type)) continue;
        if (tile.producerNumber == 0) ++unnumbered;
        // A producer of number 0 raises the count to 1 too, so no producer is written with number 0.
        if (tile.producerNumber != NO_PRODUCER_NUMBER_LEFT && tile.producerNumber + 1 > next) {
            next = tile.producerNumber + 1;
        }
    }
    // With the next number at 5 and two unnumbered producers, the tiles get 5 and 6 and the header
    // says 7.
    uint64_t given = next;

    // About 110 bytes per header line and 170 per state line for an empty map.
    TextWriter out(text, static_cast<std::size_t>(GRID_CELLS) * 300);
    out.word(MAP_MAGIC);
    out.put(static_cast<int32_t>(MapMigration::CURRENT_VERSION));
    out.put(static_cast<int32_t>(GRID_W));
    out.put(static_cast<int32_t>(GRID_H));
    out.put(next + unnumbered);
    out.endLine();
    for (const Tile& tile : tiles) {
        if (isCargoProducer(tile.type) && tile.producerNumber == 0) {
            // The number goes into a copy, as writing must leave the game itself unchanged.
            Tile numbered = tile;
            numbered.producerNumber = given++;
            SaveState::writeTileHeader(out, numbered);
        } else {
            SaveState::writeTileHeader(out, tile);
        }
    }

    SaveState::MapState state;
    state.delivered = delivered;
    state.cash = cash;
    state.sourcesEnabled = sourcesEnabled;
    state.gameClockSeconds = gameClockSeconds;
    state.monthOpeningCash = monthOpeningCash;
    state.hasPreviousMonthResult = hasPreviousMonthResult;
    state.previousMonthResult = previousMonthResult;
    state.spawnTimer = spawnTimer;
    state.moveTimer = moveTimer;
    state.moveStep = moveStep;
    out.word("STATE");
    // Reader and writer share the same field table, so a field added there is handled on both
    // sides.
    SaveState::writeFields(SaveState::mapStateFields(), out, state, MapMigration::CURRENT_VERSION);
    for (const Tile& tile : tiles) SaveState::writeTile(out, tile);

    // Tags and order must match parseMap. There is no water section, because that is read for
    // version 20 only.
    writeLinks(out, "POWER_LINKS", powerConnections, false);
    writeLinks(out, "SIGNAL_CONTROL_LINKS", signalConnections, true);
    writeLinks(out, "SIGNAL_MEASURE_LINKS", signalMeasureConnections, false);
    writeLinks(out, "DC_LINKS", dcConnections, false);
    out.word("ITEMS");
    out.put(static_cast<uint64_t>(items.size()));
    out.endLine();
    for (const Item& item : items) SaveState::writeItem(out, item);
}

bool Game::writeMap(std::ostream& out) const {
    std::string text;
    writeMap(text);
    // The text is already formatted, so this does not alter the map; it stays set on the caller's
    // stream.
    out.precision(SaveState::FLOAT_DIGITS);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return out.good();
}

bool Game::readMap(std::istream& in) {
    // A stream that cannot be read gives no text, as its first formatted read would fail.
    if (!in.good()) return false;
    std::string text;
    bool within = true;
    try {
        // Takes the bytes straight from the buffer in blocks, up to the end of the stream and not
        // just to the end of the map. Reading stops as soon as the size limit would be passed.
        if (std::streambuf* buffer = in.rdbuf()) {
            char chunk[1 << 16];
            std::streamsize got = 0;
            while (within && (got = buffer->sgetn(chunk, sizeof chunk)) > 0) {
                // Tested before appending, so the string never grows beyond the limit.
                within = text.size() + static_cast<std::size_t>(got) <= MAX_MAP_FILE_BYTES;
                if (within) text.append(chunk, static_cast<std::size_t>(got));
            }
        }
    } catch (const std::bad_alloc&) {
        within = false;
    }
    // Reading from the buffer directly does not update the stream's state, so the end is marked
    // here by hand.
    in.setstate(std::ios::eofbit);
    return within && readMap(std::string_view(text));
}

bool Game::readMap(std::string_view text) {
    // The ground layer of the last read is kept for the next one: every undo reads a whole map, and fresh pages
    // for 4800 tiles cost more than the parse.
    static thread_local std::vector<Tile> spareTiles;
    LocalWorld world;
    // The spare is empty while this read runs, and world holds its storage until keep is
    // destroyed.
    world.tiles.swap(spareTiles);
    struct KeepSpare {
        std::vector<Tile>& spare;
        std::vector<Tile>& tiles;
        // Runs on every way out. keep is declared after world and so destroyed before it, while
        // the tiles still exist. After a successful read it is the game's former tiles that become
        // the spare.
        ~KeepSpare() { spare.swap(tiles); }
    } keep{spareTiles, world.tiles};
    // Counts in the text size the local world; running out of memory there refuses the text like any other fault.
    try {
        // Parsing, checking and repair touch only the local world, so returning false here leaves
        // the running game as it was.
        if (!parseMap(text, world) || !checkWorld(world)) return false;
        repairPictures(world);
    } catch (const std::bad_alloc&) {
        return false;
    }

    // Commit: nothing below can fail.
    tiles.swap(world.tiles);
    nextProducerNumber = world.nextProducerNumber;
    // The upper layer is not stored in the text. It is derived anew: a belt in the bridge's
    // direction over each middle part and an empty tile elsewhere, which also clears decks of the
    // former world.
    for (std::size_t i = 0; i < upperTiles.size(); ++i) {
        Tile deck;
        if (tiles[i].bridgePart == 1) {
            deck.type = BELT;
            deck.dir = tiles[i].bridgeDir;
        }
        upperTiles[i] = std::move(deck);
    }
    items.swap(world.items);

    // What each camera has in view is worked out from the new tiles and items, so this must come
    // after both swaps.
    for (int index = 0; index < GRID_CELLS; ++index) {
        Tile& tile = tiles[static_cast<std::size_t>(index)];
        if (tile.type != SENSOR || !tile.sensorCameraEnabled) continue;
        const int x = index % GRID_W;
        const int y = index / GRID_W;
        const Item* observed = sensorCameraItem(x, y, tile);
        tile.sensorCameraHasObservedCargo = observed != nullptr;
        if (observed) {
            tile.sensorCameraObservedCargo = observed->cargo;
            tile.sensorCameraObservedSource = observed->id.source;
            tile.sensorCameraObservedSerial = observed->id.serial;
        }
        // For older versions the flash record keeps whatever the tile reader left in it.
        if (world.version >= 28) {
            const Item* flashed = visibleCameraItem(x, y, tile);
            tile.sensorCameraHasFlashedCargo = flashed != nullptr;
            if (flashed) {
                tile.sensorCameraFlashedCargo = flashed->cargo;
                tile.sensorCameraFlashedSource = flashed->id.source;
                tile.sensorCameraFlashedSerial = flashed->id.serial;
            }
        }
    }
    // The stroke is not restored from the text but rebuilt from the cargo on its way. The rod is
    // placed one contact offset behind the picture, the same distance advanceEjectorPushers keeps:
    // an eastward ejector at x = 10, a picture at 11.25 and an offset of 0.26 give 0.99.
    for (const Item& item : items) {
        if (item.ejectorPhase != 2) continue;
        Tile& owner = tiles[static_cast<std::size_t>(item.ejectorOwner)];
        const float dx = dirVec(owner.dir).x;
        const float dy = dirVec(owner.dir).y;
        owner.ejectorStrokeElapsed = 0.0f;
        owner.ejectorStrokeTravel = 0.04f;
        owner.ejectorHasPushedCargo = true;
        owner.ejectorPushedCargo = item.id;
        owner.ejectorPusherPosition = (item.visualX - static_cast<float>(item.ejectorOwner % GRID_W)) * dx +
                                      (item.visualY - static_cast<float>(item.ejectorOwner / GRID_W)) * dy -
                                      ejectorCargoContactOffset(item.cargo, owner.dir);
    }

    powerConnections.swap(world.power);
    signalConnections.swap(world.signal);
    signalMeasureConnections.swap(world.measure);
    dcConnections.swap(world.dc);
    // Sales still listed from the former world do not belong to the new one.
    shopSales.clear();
    delivered = world.state.delivered;
    cash = world.state.cash;
    sourcesEnabled = world.state.sourcesEnabled;
    gameClockSeconds = world.state.gameClockSeconds;
    monthOpeningCash = world.state.monthOpeningCash;
    previousMonthResult = world.state.previousMonthResult;
    hasPreviousMonthResult = world.state.hasPreviousMonthResult;
    spawnTimer = world.state.spawnTimer;
    moveTimer = world.state.moveTimer;
    moveStep = static_cast<std::size_t>(world.state.moveStep);
    // Runs last, when tiles, items and wires are all in place, and with zero elapsed time.
    applySensorSignals(0.0f);
    titleDirty = true;
    return true;
}

bool Game::loadMap(const std::filesystem::path& path) {
    std::string text;
    if (!readRegularFile(path, MAX_MAP_FILE_BYTES, text)) return false;
    return readMap(std::string_view(text));
}

// The target is replaced only after a complete temporary file has been written, read back and
// accepted by the full reader. Failure at any earlier step returns false with the target
// unchanged.
bool Game::saveMap(const std::filesystem::path& path) const {
    // An empty path would save into ".tmp" in the current directory.
    if (path.empty() || !path.has_filename()) return false;
    std::filesystem::path temporary = path;
    // Placed next to the target, so the final replacement stays within one directory. A file left
    // there by an earlier attempt is overwritten.
    temporary += ".tmp";
    std::string text;
    writeMap(text);

    FILE* file = openFile(temporary, "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing comes first in the condition so the file is closed even after a short write. Its
    // result counts because buffered bytes may only reach the disk at that point.
    if (std::fclose(file) != 0 || !written) return false;

    // Read back what reached the file, not the text in memory.
    std::string stored;
    if (!readRegularFile(temporary, MAX_MAP_FILE_BYTES, stored)) return false;
    // A separate game takes the trial read, so the running one is not affected.
    Game check;
    if (!check.readMap(std::string_view(stored))) return false;
    // A read-only target stays; the rename alone would replace it.
    if (withoutWritePermission(path)) return false;
    return replaceFileAtomically(temporary, path);
}

// ===============================================================================================================
// Identity budget

namespace {

// A trace costs one identity for the product, if it has one, plus one for each ingredient, in step
// with what IdentityRegister records.
std::size_t traceIds(const CargoTrace& trace) {
    return (trace.id.source != 0 ? 1u : 0u) + trace.ingredients.size();
}

} // namespace

// Full count over every tile, whatever its type, as the map check does it.
std::size_t Game::recordedIdCount() const {
    std::size_t count = 0;
    for (const Tile& tile : tiles) {
        count += tile.deliveredIds.size();
        for (const SmallQueue<CargoTrace>* queue :
             {&tile.ovenWaitingIds, &tile.ovenReadyIds, &tile.smelterWaitingIds, &tile.smelterReadyIds,
              &tile.smelterCoalIds, &tile.fillerWaitingIds, &tile.fillerReadyIds, &tile.storageIds}) {
            for (const CargoTrace& trace : *queue) count += traceIds(trace);
        }
        count += traceIds(tile.smelterFirstIngotId);
    }
    for (const Item& item : items) count += (item.id.source != 0 ? 1u : 0u) + item.ingredients.size();
    return count;
}

void Game::limitRecordedIds() {
    // Runs every tick, so it first counts only where play keeps identities: sink records, the trace queues of the
    // machine kinds that own them, and the items. Only past the limit is the world counted in full.
    std::size_t held = 0;
    for (const Item& item : items) held += (item.id.source != 0 ? 1u : 0u) + item.ingredients.size();
    // Looks only at the queues that fit the tile's type, which is cheaper than the full count but
    // may miss leftovers in other queues.
    const auto heldBy = [](const Tile& tile) {
        std::size_t count = 0;
        switch (tile.type) {
        case SINK:
            count += tile.deliveredIds.size();
            break;
        case OVEN:
            for (const CargoTrace& trace : tile.ovenWaitingIds) count += traceIds(trace);
            for (const CargoTrace& trace : tile.ovenReadyIds) count += traceIds(trace);
            break;
        case SMELTER:
            for (const auto* queue : {&tile.smelterWaitingIds, &tile.smelterReadyIds, &tile.smelterCoalIds}) {
                for (const CargoTrace& trace : *queue) count += traceIds(trace);
            }
            count += traceIds(tile.smelterFirstIngotId);
            break;
        case FILLER:
            for (const CargoTrace& trace : tile.fillerWaitingIds) count += traceIds(trace);
            for (const CargoTrace& trace : tile.fillerReadyIds) count += traceIds(trace);
            break;
        case STORAGE:
            for (const CargoTrace& trace : tile.storageIds) count += traceIds(trace);
            break;
        default:
            break;
        }
        return count;
    };
    // Within a tick its cell lists, or the packed cells its transport steps built, pick the tiles to look at.
    const TransportScratch& layout = transportScratch;
    // Both shortcuts only narrow down which tiles are visited; without either, all of them are
    // counted.
    if (heldCells.usable()) {
        for (const int cell : heldCells.sinks) held += heldBy(tiles[static_cast<std::size_t>(cell)]);
        for (const int cell : heldCells.producers) held += heldBy(tiles[static_cast<std::size_t>(cell)]);
    } else if (layout.layoutCurrent && !layout.plainStep) {
        for (std::size_t cell = 0; cell < tiles.size(); ++cell) {
            const auto type = static_cast<TileType>(layout.cells[cell].type);
            if (type == SINK || type == OVEN || type == SMELTER || type == FILLER || type == STORAGE)
                held += heldBy(tiles[cell]);
        }
    } else {
        for (const Tile& tile : tiles) held += heldBy(tile);
    }
    if (held <= MAX_RECORDED_IDS) return;
    // The quick count was over the limit, so the exact total is taken before anything is cut.
    const std::size_t total = recordedIdCount();
    if (total <= MAX_RECORDED_IDS) return;
    std::size_t kept = 0;
    std::vector<std::size_t> lengths;
    for (const Tile& tile : tiles) {
        if (tile.deliveredIds.empty()) continue;
        kept += tile.deliveredIds.size();
        lengths.push_back(tile.deliveredIds.size());
    }
    // Room left for sink records once everything else is counted, with slack so that trimming is rare.
    const std::size_t others = total - kept;
    // Aims 5 percent below the limit, so the next few deliveries do not trigger another trim at
    // once.
    const std::size_t target = MAX_RECORDED_IDS - MAX_RECORDED_IDS / 20;
    // If everything else already fills the target, the room is zero, the cap becomes 0 and all
    // sink records are emptied.
    const std::size_t room = others < target ? target - others : 0;

    // The largest per-sink length cap whose records fit the room: the longest records are cut first.
    std::sort(lengths.begin(), lengths.end());
    std::size_t cap = 0;
    std::size_t below = 0; // sum of the lengths already under the cap
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const std::size_t remaining = lengths.size() - i;
        // Shares what is left evenly among the sinks not yet settled. With lengths 10, 50 and 100
        // and room for 120, the shares are 40, 55 and 60: the first two fit, the third does not,
        // so the cap is 60 and 10 + 50 + 60 fills the room exactly. A length is added to below
        // only if it fits its share, so the subtraction cannot go under zero.
        const std::size_t fair = (room - below) / remaining;
        if (lengths[i] > fair) {
            cap = fair;
            break;
        }
        below += lengths[i];
        cap = lengths[i];
    }
    for (Tile& tile : tiles) {
        std::vector<CargoId>& ids = tile.deliveredIds;
        // Cuts from the front, so the last entries of each record remain.
        if (ids.size() > cap) ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(ids.size() - cap));
    }
}
