/*
 * Builds the start world, resets it in place, and takes over another world without giving up
 * warmed buffers. The constructor sizes both tile layers and leaves the contents to resetMap.
 * adoptWorld parks this world's buffers in the other object, so one member-wise move brings them
 * back along with the new state.
 */
#include "game/Game.h"

#include <algorithm>
#include <iterator>
#include <utility>

Game::Game() {
    tiles.assign(GRID_CELLS, Tile());
    upperTiles.assign(GRID_CELLS, Tile());
    // Needs both layers sized first: resetMap overwrites existing tiles, and at() tests no bounds.
    resetMap();
}

Game::~Game() = default;

void Game::adoptWorld(Game&& other) {
    // With itself as the source, moving items out below would empty the very list that is then
    // copied back.
    if (&other == this) return;
    // Every scratch block of the Scratch buffers section, so that the move below brings this world's back.
    std::swap(networkScratch, other.networkScratch);
    std::swap(transportScratch, other.transportScratch);
    std::swap(motionScratch, other.motionScratch);
    std::swap(signalScratch, other.signalScratch);
    std::swap(heldCells, other.heldCells);
    std::swap(tickScratch, other.tickScratch);
    // The lists the ticks append to keep this world's room: the copy's were sized to their contents.
    std::vector<Item> keptItems = std::move(items);
    keptItems.assign(std::make_move_iterator(other.items.begin()), std::make_move_iterator(other.items.end()));
    std::vector<ShopSale> keptSales = std::move(shopSales);
    keptSales.assign(other.shopSales.begin(), other.shopSales.end());
    std::string keptTitle = std::move(lastTitle);
    keptTitle.assign(other.lastTitle);
    *this = std::move(other);
    // Must follow the move, which overwrites these members; other.items holds only moved-from
    // elements by then.
    items = std::move(keptItems);
    shopSales = std::move(keptSales);
    lastTitle = std::move(keptTitle);
}

Game& Game::resetMap() {
    for (Tile& tile : tiles) tile = Tile();
    for (Tile& tile : upperTiles) tile = Tile();

    nextProducerNumber = 1;
    Tile& source = at(SRC_X, SRC_Y);
    source.type = SOURCE;
    source.dir = E;
    // The start source takes number 1, leaving 2 for the next producer.
    source.producerNumber = nextProducerNumber++;
    at(SNK_X, SNK_Y).type = SINK;

    items.clear();
    dcConnections.clear();
    powerConnections.clear();
    signalConnections.clear();
    signalMeasureConnections.clear();
    shopSales.clear();

    delivered = 0;
    spawnTimer = 0.0f;
    moveTimer = 0.0f;
    moveStep = 0;
    titleDirty = true;
    cash = STARTING_CASH_EURO;
    sourcesEnabled = true;
    gameClockSeconds = INITIAL_GAME_CLOCK_SECONDS;
    monthOpeningCash = STARTING_CASH_EURO;
    previousMonthResult = 0;
    hasPreviousMonthResult = false;
    return *this;
}

void Game::NetworkScratch::prepare() {
    // parent stands for all the tables, since they are sized together. Its zeros are not yet the
    // identity that clean promises; makeClean establishes that.
    if (parent.size() == static_cast<std::size_t>(GRID_CELLS)) return;
    parent.assign(GRID_CELLS, 0);
    root.assign(GRID_CELLS, 0);
    precedence.assign(GRID_CELLS, 0);
    remainingKW.assign(GRID_CELLS, 0);
    usedKW.assign(GRID_CELLS, 0);
    generatorCount.assign(GRID_CELLS, 0);
    dcCapacity.assign(GRID_CELLS, 0);
    dcDemand.assign(GRID_CELLS, 0);
    mark.assign(GRID_CELLS, 0);
    poleBits.assign(static_cast<std::size_t>(GRID_H * POLE_WORDS), 0);
    onCable.assign(GRID_CELLS, 0);
    endpoints.reserve(GRID_CELLS);
    consumers.reserve(GRID_CELLS);
    ordered.reserve(GRID_CELLS);
    generators.reserve(GRID_CELLS);
}
