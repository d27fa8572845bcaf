#include "game/Game.h"

#include <algorithm>

Game::Game() {
    tiles.assign(GRID_CELLS, Tile());
    upperTiles.assign(GRID_CELLS, Tile());
    resetMap();
}

Game::~Game() = default;

Game& Game::resetMap() {
    for (Tile& tile : tiles) tile = Tile();
    for (Tile& tile : upperTiles) tile = Tile();

    nextProducerNumber = 1;
    Tile& source = at(SRC_X, SRC_Y);
    source.type = SOURCE;
    source.dir = E;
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
