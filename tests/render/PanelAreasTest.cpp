// The click areas of every side panel in every window height the program allows: no two areas of one panel meet,
// each lies inside the content rectangle, the rotate button is there exactly for the kinds a turn can change, and
// the panels' texts stay inside the content rectangle.

#include "ui/PanelAreas.h"
#include "ui/MachinePanels.h"
#include "ui/Menu.h"
#include "ui/SidebarLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool intersects(SDL_Rect a, SDL_Rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(SDL_Rect r, SDL_Rect outer) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w && r.y + r.h <= outer.y + outer.h;
}

std::string describe(SDL_Rect r) {
    std::string text = "{";
    for (int v : {r.x, r.y, r.w, r.h}) {
        if (text.size() > 1) text += ", ";
        text += std::to_string(v);
    }
    text += "}";
    return text;
}

// Every panel a player can open, with the kind its selection holds.
std::vector<PanelShown> everyPanel() {
    std::vector<PanelShown> panels;
    const struct {
        PanelView view;
        TileType type;
    } dedicated[] = {{PanelView::Source, SOURCE},   {PanelView::Sink, SINK},       {PanelView::Belt, BELT},
                     {PanelView::Oven, OVEN},       {PanelView::Smelter, SMELTER}, {PanelView::Filler, FILLER},
                     {PanelView::Storage, STORAGE}, {PanelView::Shop, SHOP},       {PanelView::Arm, ARM},
                     {PanelView::Arm, LONG_ARM}};
    for (const auto& d : dedicated) panels.push_back({d.view, d.type, false, true});
    panels.push_back({PanelView::CargoInfo, EMPTY, false, false});
    panels.push_back({PanelView::DirectionTool, EMPTY, false, false});
    panels.push_back({PanelView::BeltSpeedTool, EMPTY, false, false});
    // The machine information panel of every other kind; bridges over a belt and over other ground.
    for (int t = BELT; t <= LOGIC_RS; ++t) {
        const auto type = static_cast<TileType>(t);
        if (type == DISTRIBUTOR_BRANCH || type == MIXER_BRANCH || type == TUNNEL_IN) continue;
        panels.push_back({PanelView::ControlInfo, type, false, true});
        if (type == BRIDGE) panels.push_back({PanelView::ControlInfo, type, true, true});
    }
    return panels;
}

void expectDisjointInside(std::span<const PanelArea> areas, SDL_Rect content, const std::string& what) {
    for (std::size_t i = 0; i < areas.size(); ++i) {
        EXPECT_TRUE(inside(areas[i].rect, content)) << what << " area " << i << " " << describe(areas[i].rect);
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
            EXPECT_FALSE(intersects(areas[i].rect, areas[j].rect))
                << what << " areas " << i << " " << describe(areas[i].rect) << " and " << j << " "
                << describe(areas[j].rect);
        }
    }
}

int rotateAreas(std::span<const PanelArea> areas) {
    int n = 0;
    for (const PanelArea& a : areas) n += a.action == PanelAction::Rotate ? 1 : 0;
    return n;
}

TEST(PanelAreas, NoTwoAreasOfAPanelMeetAtAnyWindowHeight) {
    const std::vector<PanelShown> panels = everyPanel();
    // Every pixel of height up to a little over full HD, then in steps to the largest window.
    for (int windowH = 480; windowH <= 8192; windowH += windowH < 1300 ? 1 : 97) {
        for (int windowW : {980, 1920}) {
            const SDL_Rect content = sidebarContentRect(sidebarRect(windowW, windowH));
            for (const PanelShown& shown : panels) {
                const PanelAreas areas = panelAreas(content, shown);
                std::string what = "window ";
                what += std::to_string(windowW);
                what += "x";
                what += std::to_string(windowH);
                what += " view ";
                what += std::to_string(static_cast<int>(shown.view));
                what += " type ";
                what += std::to_string(shown.type);
                expectDisjointInside(areas.list(), content, what);
                EXPECT_EQ(rotateAreas(areas.list()), rotateButtonOn(shown) ? 1 : 0) << what;
                if (HasFailure()) return; // one window is enough to read
            }
            expectDisjointInside(sensorPickerAreas(content).list(), content, "sensor picker");
        }
    }
}

// The two sizes the panels are drawn at in the pixel tests: where the rotate button sits for each kind.
TEST(PanelAreas, RotateButtonLeavesTheBottomOnlyWhereThePanelNeedsIt) {
    const SDL_Rect low = sidebarContentRect(sidebarRect(980, 480));
    const SDL_Rect high = sidebarContentRect(sidebarRect(1920, 1080));
    for (TileType type : {SOURCE, BELT, ARM, LONG_ARM, OVEN, SMELTER, FILLER, STORAGE, SHOP, DISTRIBUTOR_IN, MIXER_MAIN,
                          EJECTOR, INJECTION_MOLDER, TUNNEL_OUT, BRIDGE}) {
        const SDL_Rect r = selectedRotateRect(high, type, false);
        EXPECT_EQ(r.y, controlActionRect(high, false).y) << type;
    }
    // In the lowest window the storage toggle, the arm's lower rows, the source's last cargo row and the
    // distributor's last cargo row reach the bottom row of the button.
    for (TileType type : {SOURCE, STORAGE, ARM, DISTRIBUTOR_IN}) {
        const SDL_Rect r = selectedRotateRect(low, type, false);
        EXPECT_EQ(r.y, titleBandActionRect(low).y) << type;
    }
    for (TileType type : {BELT, OVEN, SHOP, MIXER_MAIN, EJECTOR, INJECTION_MOLDER}) {
        EXPECT_EQ(selectedRotateRect(low, type, false).y, controlActionRect(low, false).y) << type;
    }
}

TEST(PanelAreas, PanelTextsStayInsideTheContent) {
    for (int windowH = 480; windowH <= 1200; ++windowH) {
        const SDL_Rect c = sidebarContentRect(sidebarRect(980, windowH));
        const int bottom = c.y + c.h;
        const SDL_Point stock = storageStockLinePos(c);
        EXPECT_LE(stock.y + 7, bottom) << windowH;
        EXPECT_LE(stock.x + 6 * 19, c.x + c.w - 10) << windowH; // "BESTAND 100 VON 100"
        if (armHelpShown(c)) {
            EXPECT_LE(armHelpBottom(c), bottom) << windowH;
        }
        // Wherever the bottom holds the rotate button, the panel's lowest element ends above it.
        for (TileType type : {SOURCE, STORAGE, ARM, DISTRIBUTOR_IN}) {
            const SDL_Rect r = selectedRotateRect(c, type, false);
            if (r.y == controlActionRect(c, false).y) {
                EXPECT_LE(panelContentBottom(c, type, false), r.y) << windowH;
            }
        }
    }
    // The arm help is there in a full window and left out in the lowest, where it cannot fit.
    EXPECT_TRUE(armHelpShown(sidebarContentRect(sidebarRect(1920, 1080))));
    EXPECT_FALSE(armHelpShown(sidebarContentRect(sidebarRect(980, 480))));
    // Below the toggle where there is room, beside it where not.
    const SDL_Rect high = sidebarContentRect(sidebarRect(1920, 1080));
    EXPECT_EQ(storageStockLinePos(high).y, storageOutputRect(high).y + 38);
    const SDL_Rect low = sidebarContentRect(sidebarRect(980, 480));
    EXPECT_EQ(storageStockLinePos(low).y, storageOutputRect(low).y + 8);
}

TEST(PanelAreas, TheSensorPickerCoversThePanelWithItsOwnAreas) {
    const SDL_Rect c = sidebarContentRect(sidebarRect(980, 480));
    const PanelAreas picker = sensorPickerAreas(c);
    ASSERT_EQ(picker.list().size(), 14u);
    EXPECT_EQ(picker.list()[0].action, PanelAction::PickerBack);
    // The back box lies in the head that closes the picker (rows up to y + 57).
    EXPECT_LE(picker.list()[0].rect.y + picker.list()[0].rect.h, c.y + 58);
    const PanelArea* coal = picker.find(sensorCargoOptionRect(c, COAL).x + 3, sensorCargoOptionRect(c, COAL).y + 3);
    ASSERT_NE(coal, nullptr);
    EXPECT_EQ(coal->index, COAL);
}

} // namespace
