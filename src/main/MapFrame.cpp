#include "main/MapFrame.h"

namespace {

// Reused by every frame.
MapLayerScratch frameScratch;

} // namespace

MapLayerInputs mapLayerInputs(const AppState& s) {
    MapLayerInputs in;
    in.game = &s.game;
    in.cameraX = s.cameraX;
    in.cameraY = s.cameraY;
    in.tileSize = s.tileSize();
    in.viewportW = s.viewportW;
    in.viewportH = s.viewportH;
    in.animationTime = s.animationTime;
    in.activeTool = s.activeTool;
    s.demoRunner.mousePosition(in.pointerX, in.pointerY);
    in.powerLineStartX = s.powerLineStartX;
    in.powerLineStartY = s.powerLineStartY;
    in.tunnelInputX = s.tunnelInputX;
    in.tunnelInputY = s.tunnelInputY;
    in.controlInfoOpen = s.controlInfoOpen;
    in.selectedControlX = s.selectedControlX;
    in.selectedControlY = s.selectedControlY;
    in.selectedControlType = s.selectedControlType;
    in.powerOverviewOpen = s.powerOverviewOpen;
    in.multiSelecting = s.multiSelecting;
    in.multiStartX = s.multiStartX;
    in.multiStartY = s.multiStartY;
    in.multiEndX = s.multiEndX;
    in.multiEndY = s.multiEndY;
    in.cargoInfoOpen = s.cargoInfoOpen;
    in.infoId.source = s.infoId.source;
    in.infoId.serial = s.infoId.serial; // the label is never compared, and copying it would allocate
    in.cargoTextures = &s.cargoTextures;
    in.armSprites = s.armSprites;
    return in;
}

void drawMapFrame(AppState& state) {
    if (state.renderer == nullptr) return;
    drawMapLayers(state.renderer, mapLayerInputs(state), frameScratch);
}
