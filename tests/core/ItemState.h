#pragma once

// The full state of a world's items as text, for comparing two runs that must come out the same.

#include "game/Game.h"

#include <cstdio>
#include <string>

inline void appendId(std::string& out, const CargoId& id) {
    out += std::to_string(id.source) + ":" + std::to_string(id.serial) + ":" + id.label + " ";
}

// Every field of every item, floats in hexadecimal so that the last bit counts.
inline std::string itemState(const Game& g) {
    std::string out;
    char buffer[96];
    const auto real = [&](float v) {
        std::snprintf(buffer, sizeof buffer, "%a ", static_cast<double>(v));
        out += buffer;
    };
    const auto whole = [&](long long v) { out += std::to_string(v) + " "; };
    for (const Item& item : g.items) {
        whole(item.layer), whole(item.x), whole(item.y), whole(item.facing), whole(item.visualFacing);
        whole(item.cargo);
        appendId(out, item.id);
        out += "[";
        for (const CargoId& ingredient : item.ingredients) appendId(out, ingredient);
        out += "] ";
        whole(item.fromX), whole(item.fromY);
        real(item.visualDelay), real(item.visualX), real(item.visualY);
        out += "(";
        for (const CargoWaypoint& w : item.visualPath) {
            whole(w.x), whole(w.y), real(w.speed), whole(w.facing), whole(w.waitForClear);
        }
        out += ") ";
        whole(item.hiddenUntilBelt), whole(item.firstBeltX), whole(item.firstBeltY), whole(item.beltCredit);
        whole(item.tunnelSteps), whole(item.armAnimating), whole(item.armPhase);
        real(item.armTurn), real(item.armPause);
        whole(item.releasedByArm), whole(item.ejectorOwner), whole(item.ejectorPhase), whole(item.ejectorCheckedTile);
        out += "\n";
    }
    return out;
}
