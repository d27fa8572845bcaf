#pragma once
// The small grid shared by the machine tests: tiles plus the logical cells of the cargo lying on them, with a
// record of removeItemsAt calls and a text snapshot to show that a refusal wrote nothing.

#include "Control.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class TestGrid : public ControlGrid {
public:
    TestGrid(int w, int h) : w_(w), h_(h), tiles_(static_cast<size_t>(w * h)) {}
    bool inGrid(int x, int y) const override { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Tile& at(int x, int y) override { return tiles_[static_cast<size_t>(y * w_ + x)]; }
    const Tile& at(int x, int y) const override { return tiles_[static_cast<size_t>(y * w_ + x)]; }
    bool hasItem(int x, int y) const override {
        return std::find(items.begin(), items.end(), std::pair{x, y}) != items.end();
    }
    void removeItemsAt(int x, int y) override {
        removedAt.push_back({x, y});
        std::erase(items, std::pair{x, y});
    }
    int itemsAt(int x, int y) const {
        return static_cast<int>(std::count(items.begin(), items.end(), std::pair{x, y}));
    }

    // A text of every cell's fields that these machines touch, to show that a refusal wrote nothing.
    std::string snapshot() const {
        std::ostringstream out;
        for (const Tile& t : tiles_) {
            out << t.type << ' ' << t.dir << ' ' << t.bridgeDir << ' ' << t.bridgePart << ' ' << t.tunnelPartnerX << ' '
                << t.tunnelPartnerY << ' ' << t.cargo << ' ' << t.sourceActive << t.sinkActive << ' '
                << t.producerNumber << ' ' << t.producerSerial << ' ' << t.producerLabel << ' ' << t.shopAcceptMask
                << ' ' << t.sensorThreshold << ' ' << t.sensorBelowCommand << ' ' << t.sensorAboveCommand << ' '
                << t.logicSeconds << ' ' << t.stepperOutput << ' ' << t.deliveredIds.size() << ' ' << t.beltSpeed;
            for (int c : t.sourceCounts) out << ' ' << c;
            for (int c : t.sinkCounts) out << ' ' << c;
            out << '\n';
        }
        for (auto [x, y] : items) out << x << ',' << y << ';';
        out << '|' << removedAt.size();
        return out.str();
    }

    std::vector<std::pair<int, int>> items;
    std::vector<std::pair<int, int>> removedAt;

private:
    int w_;
    int h_;
    std::vector<Tile> tiles_;
};
