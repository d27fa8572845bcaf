#pragma once

// Conversions that bring map texts of older format versions up to the current world model while they are read.

#include "Control.h"

#include <cstdint>
#include <vector>

namespace MapMigration {

// The only version the writer produces; the reader takes 1 to this.
inline constexpr int CURRENT_VERSION = 43;
inline constexpr int OLDEST_VERSION = 1;

// Per-cargo counts in a tile state line: 13 above version 15, else 10.
int cargoCountForVersion(int version);
// The highest tile type a file of the version may hold.
TileType highestTileType(int version);
// A cargo mask as the version's reader sees it after expansion: through version 15 the old all-cargo mask 1023
// stands for all 13 kinds.
uint32_t expandedCargoMask(uint32_t mask, int version);

// Expands armCargoMask.
void upgradeHeaderTile(Tile& tile, int version);
// Expands distributorBranchMask, storageAcceptMask and shopAcceptMask.
void upgradeStateTile(Tile& tile, int version);
// Through version 21 cables could end on an injection molder; those are dropped, the others keep their order.
// Tiles are indexed y * width + x; the cable ends must lie in the grid.
void upgradePowerLinks(std::vector<PowerConnection>& links, const std::vector<Tile>& tiles, int width, int version);

// Version 20 joined water sources to molders by links; those must be within 10 tiles, run from a WATER_SOURCE to
// an INJECTION_MOLDER and reach each molder only once.
bool validWaterLinks(const std::vector<PowerConnection>& links, const std::vector<Tile>& tiles);
// Lays WATER_PIPE tiles along the shortest free route of every link (tiles of GRID_W x GRID_H). A link without a
// route is dropped with a logged warning.
void convertWaterLinks(const std::vector<PowerConnection>& links, std::vector<Tile>& tiles);
// Versions up to 5: producers still without a number get the next ones, in tile order.
void numberProducers(std::vector<Tile>& tiles, uint64_t& nextProducerNumber);

} // namespace MapMigration
