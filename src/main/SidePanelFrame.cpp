/*
 * Draws the open side panels from the interface state, layer by layer inside the content
 * rectangle. The machine panels read their tile from the game each frame, so a changed setting
 * shows without any copy to refresh, and a panel whose cell is off the grid is skipped. The rotate
 * button takes its state from panelShown, which the press handling uses too, so that both judge
 * the same panel.
 */
#include "main/SidePanelFrame.h"

#include "main/PanelPress.h"
#include "ui/MachinePanels.h"
#include "ui/PanelAreas.h"

#include <string>

void drawSidePanels(AppState& state) {
    SDL_Renderer* renderer = state.renderer;
    if (renderer == nullptr) return;
    // The clip holds for all layers below and is lifted at the end, since it would otherwise cut
    // off whatever is drawn next. Later layers cover earlier ones, so the rotate button has to
    // come last.
    SDL_RenderSetClipRect(renderer, &state.content);
    drawPowerOverviewFrame(state);
    drawMultiSelectionFrame(state);
    drawMachinePanelsFrame(state);
    drawStatisticsFrame(state);
    drawMachinesOverviewFrame(state);
    drawControlInfoFrame(state);
    drawRotateButtonFrame(state);
    SDL_RenderSetClipRect(renderer, nullptr);
}

namespace {

// Lives as long as the program, so the draft lambda can return a reference to it; a temporary
// string would be gone before the panel reads it.
const std::string NO_DRAFT;

// The tile a dedicated panel shows; null when its cell has left the grid.
const Tile* panelTile(const AppState& s, int x, int y) {
    return s.game.inGrid(x, y) ? &s.game.at(x, y) : nullptr;
}

// The label of this very cell is being typed.
bool editingAt(const AppState& s, int x, int y) {
    return s.producerTextEditing && s.producerTextX == x && s.producerTextY == y;
}

} // namespace

// The cargo information panel, the machine panels and the two tool panels; at most one of them is open.
void drawMachinePanelsFrame(AppState& s) {
    SDL_Renderer* r = s.renderer;
    if (r == nullptr) return;
    const CargoTextures& pictures = s.cargoTextures;
    // The explicit return type makes this a reference; without it each call would copy the string.
    auto draft = [&](int x, int y) -> const std::string& {
        return editingAt(s, x, y) ? s.producerTextDraft : NO_DRAFT;
    };
    if (s.cargoInfoOpen) drawCargoInfo(r, pictures, s.cargoInfo, s.infoCargo, s.infoId);
    if (s.sourceMenuOpen) {
        if (const Tile* t = panelTile(s, s.menuSourceX, s.menuSourceY)) {
            drawCargoMenu(r, pictures, s.sourceMenu, *t, editingAt(s, s.menuSourceX, s.menuSourceY),
                          draft(s.menuSourceX, s.menuSourceY));
        }
    }
    if (s.sinkMenuOpen) {
        if (const Tile* t = panelTile(s, s.menuSinkX, s.menuSinkY)) {
            // The sink shares the source's drawing but has no label to type, hence the fixed false
            // and the empty draft.
            drawCargoMenu(r, pictures, s.sinkMenu, *t, false, NO_DRAFT);
        }
    }
    if (s.beltMenuOpen) {
        if (const Tile* t = panelTile(s, s.menuBeltX, s.menuBeltY)) drawBeltMenu(r, s.beltMenu, *t);
    }
    // The tool panels belong to no cell: they take the content rectangle and the tool's present
    // setting instead of a tile.
    if (s.directionMenuOpen) drawDirectionMenu(r, s.content, s.paintDirection);
    if (s.beltPaintMenuOpen) drawBeltPaintMenu(r, s.content, s.beltPaintSpeed);
    if (s.ovenMenuOpen) {
        if (const Tile* t = panelTile(s, s.menuOvenX, s.menuOvenY)) {
            drawOvenMenu(r, pictures[LOG], pictures[PLANKS], s.ovenMenu, *t, editingAt(s, s.menuOvenX, s.menuOvenY),
                         draft(s.menuOvenX, s.menuOvenY));
        }
    }
    if (s.smelterMenuOpen) {
        if (const Tile* t = panelTile(s, s.menuSmelterX, s.menuSmelterY)) {
            drawSmelterMenu(r, pictures, s.smelterMenu, *t, editingAt(s, s.menuSmelterX, s.menuSmelterY),
                            draft(s.menuSmelterX, s.menuSmelterY));
        }
    }
    if (s.storageMenuOpen) {
        if (const Tile* t = panelTile(s, s.menuStorageX, s.menuStorageY)) {
            drawStorageMenu(r, pictures, s.storageMenu, *t);
        }
    }
    if (s.shopMenuOpen) {
        if (const Tile* t = panelTile(s, s.menuShopX, s.menuShopY)) drawShopMenu(r, pictures, s.shopMenu, *t);
    }
    if (s.fillerMenuOpen) {
        if (const Tile* t = panelTile(s, s.menuFillerX, s.menuFillerY)) {
            drawFillerMenu(r, pictures[EMPTY_BOTTLE], s.fillerMenu, *t, editingAt(s, s.menuFillerX, s.menuFillerY),
                           draft(s.menuFillerX, s.menuFillerY));
        }
    }
    if (s.armMenuOpen) {
        if (const Tile* t = panelTile(s, s.menuArmX, s.menuArmY)) drawArmMenu(r, pictures, s.armMenu, *t);
    }
}

// The selected machine's rotate button, where its panel leaves room for it; none for kinds a turn cannot change.
void drawRotateButtonFrame(AppState& s) {
    if (s.renderer == nullptr) return;
    const PanelShown shown = panelShown(s);
    if (!rotateButtonOn(shown)) return;
    drawRotateButton(s.renderer, selectedRotateRect(s.content, shown.type, shown.bridgeOverBelt));
}
