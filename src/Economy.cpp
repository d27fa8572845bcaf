/*
 * Checks the cargo kind against both ends of the price tables before indexing them.
 */
#include "Economy.h"

namespace {
bool validCargo(CargoType cargo) {
    return cargo >= 0 && cargo < CARGO_COUNT;
}
} // namespace

int64_t sourceCost(CargoType cargo) {
    return validCargo(cargo) ? SOURCE_COST_EURO[cargo] : 0;
}

int64_t shopPrice(CargoType cargo) {
    return validCargo(cargo) ? SHOP_PRICE_EURO[cargo] : 0;
}
