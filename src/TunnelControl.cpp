/*
 * Handles cargo entry and removal for both tunnel ends, which find each other through the partner
 * coordinates in their tiles.
 */
#include "TunnelControl.h"

namespace {

bool isTunnelEnd(TileType type) {
    return type == TUNNEL_IN || type == TUNNEL_OUT;
}

} // namespace

bool TunnelControl::accepts(const Tile& tile, Dir, CargoType) const {
    return tile.type == TUNNEL_IN;
}

bool TunnelControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y)) return false;
    const Tile& tile = grid.at(x, y);
    if (!isTunnelEnd(tile.type)) return false;
    const int px = tile.tunnelPartnerX;
    const int py = tile.tunnelPartnerY;
    grid.removeItemsAt(x, y);
    // A partner that belongs to another tunnel (or to none) is left standing.
    if (grid.inGrid(px, py)) {
        const Tile& partner = grid.at(px, py);
        // If the end at (2, 3) names (7, 3), removing it clears (7, 3) too only when that tile is
        // a tunnel end naming (2, 3).
        if (isTunnelEnd(partner.type) && partner.tunnelPartnerX == x && partner.tunnelPartnerY == y) {
            grid.removeItemsAt(px, py);
            grid.at(px, py) = Tile();
        }
    }
    grid.at(x, y) = Tile();
    return true;
}
