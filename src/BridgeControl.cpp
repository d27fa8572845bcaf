/*
 * Admits any cargo kind, judging only its direction of travel.
 */
#include "BridgeControl.h"

bool BridgeControl::accepts(const Tile& tile, Dir approach, CargoType) const {
    return approach == tile.bridgeDir;
}
