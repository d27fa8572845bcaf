/*
 * Turns the interface state into the input structs that the drawing layers read, then calls those
 * layers with the state's renderer. Builders take the state as const and fill a fresh struct per
 * call; the draw functions return at once without a renderer. Larger data such as the game, the
 * blueprint and the messages is lent by pointer, so a struct must not outlive the state it was
 * built from. The map layers have to be drawn before the previews and minimap, because the minimap
 * reuses the warning table left in the shared scratch.
 */
#include "main/MapFrame.h"

#include "editing/CableGeometry.h"
#include "editing/WireEditing.h"
#include "main/MapPress.h"

namespace {

// Reused by every frame.
MapLayerScratch frameScratch;
// Kept between frames for the status line alone. As with the map scratch, file-level storage means
// two frames must not be drawn at the same time.
FrameOverlayScratch overlayScratch;

// The dragged wire and the grabbed wire end, with the dry runs of dropping them where the pointer is.
void fillWirePreviews(const AppState& s, FrameOverlayInputs& in) {
    const int size = s.tileSize();
    const SignalDrag& drag = s.signalDrag;
    // A press on an endpoint already sets x, but the preview waits for `dragging`, so a plain
    // click shows no wire.
    in.signalDragShown = drag.x >= 0 && drag.dragging;
    if (in.signalDragShown) {
        in.signalDragX = drag.x;
        in.signalDragY = drag.y;
        in.signalDragMouseX = drag.mouseX;
        in.signalDragMouseY = drag.mouseY;
        in.signalDragDc = drag.dc;
        const auto [tx, ty] = s.screenTile(drag.mouseX, drag.mouseY);
        // The view test comes first: over the toolbar or minimap the drop does not fit and the
        // connection check is skipped. The pins follow the pointer's height within the tile: with
        // mouseY 100, cameraY 16 and 32-pixel tiles it is 116 % 32 = 20 pixels down, giving input
        // 1 (20 >= 16) and output 20 * 4 / 32 = 2.
        in.signalDragFits = inMapView(s, drag.mouseX, drag.mouseY) &&
                            connectSignalDrag(s.game, drag, tx, ty, inputPinAt(drag.mouseY, s.cameraY, size),
                                              outputPinAt(drag.mouseY, s.cameraY, size), false, &in.signalDragProposed);
    }
    const CableHit& hit = s.movingCable;
    const std::vector<PowerConnection>& links = cableLinks(s.game, hit.kind);
    // The index test guards `links[hit.index]` below, should the list have become shorter than the
    // index remembered at the grab.
    in.movingCableShown = hit.kind != RemovedCable::NoCable && hit.index < links.size();
    if (in.movingCableShown) {
        in.movingCableX = s.movingCableX;
        in.movingCableY = s.movingCableY;
        const auto [tx, ty] = s.screenTile(s.movingCableX, s.movingCableY);
        in.movingCableFits = inMapView(s, s.movingCableX, s.movingCableY) &&
                             retargetCable(s.game, hit, tx, ty, inputPinAt(s.movingCableY, s.cameraY, size),
                                           outputPinAt(s.movingCableY, s.cameraY, size), false);
        // The end that stays is B while the A end is carried.
        const PowerConnection& link = links[hit.index];
        // Power cables look up just the staying end. The other kinds get both ends at once, A at
        // element 0 and B at element 1, so a carried A end (`hit.source` true) picks element 1.
        if (hit.kind == RemovedCable::Power) {
            in.movingCableStay = hit.source ? powerCableEndpoint(s.game, link.bx, link.by, s.cameraX, s.cameraY, size)
                                            : powerCableEndpoint(s.game, link.ax, link.ay, s.cameraX, s.cameraY, size);
        } else {
            in.movingCableStay = signalCableEndpoints(s.game, link, s.cameraX, s.cameraY, size)[hit.source ? 1 : 0];
        }
    }
}

} // namespace

// Leaves `powerView` unset, since refreshing that view needs a mutable state; drawMapFrame adds
// it.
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
    // Writes both coordinates by reference. The overlays ask the same source, so hover effects in
    // both layers follow one pointer.
    s.demoRunner.mousePosition(in.pointerX, in.pointerY);
    in.toolbarX = s.toolbarX;
    in.toolbarY = s.toolbarY;
    in.openToolGroup = s.openToolGroup;
    in.powerLineStartX = s.powerLineStartX;
    in.powerLineStartY = s.powerLineStartY;
    in.tunnelInputX = s.tunnelInputX;
    in.tunnelInputY = s.tunnelInputY;
    in.controlInfoOpen = s.controlInfoOpen;
    in.selectedControlX = s.selectedControlX;
    in.selectedControlY = s.selectedControlY;
    in.selectedControlType = s.selectedControlType;
    in.powerOverviewOpen = s.powerOverviewOpen;
    in.multiSelection = &s.multiSelection;
    in.multiSelecting = s.multiSelecting;
    in.multiStartX = s.multiStartX;
    in.multiStartY = s.multiStartY;
    in.multiEndX = s.multiEndX;
    in.multiEndY = s.multiEndY;
    in.cargoInfoOpen = s.cargoInfoOpen;
    in.infoId.source = s.infoId.source;
    in.infoId.serial = s.infoId.serial; // the label is never compared, and copying it would allocate
    // A 5 V cable dragged out of an endpoint, and a grabbed 5 V cable, emphasise the 5 V cables.
    in.drawingDc = s.signalDrag.dc && s.signalDrag.dragging;
    // Index 0 is a valid cable, so -1 stands for no grabbed 5 V cable, also when a cable of
    // another kind is held.
    in.movingDcCable = s.movingCable.kind == RemovedCable::Dc ? static_cast<int>(s.movingCable.index) : -1;
    in.cargoTextures = &s.cargoTextures;
    in.armSprites = s.armSprites;
    in.incomePopups = &s.shopIncomePopups;
    in.waterView = &s.waterView;
    return in;
}

// Needs a mutable state because the power overview is refilled in place. Also fills the scratch
// that drawPreviewsAndMinimap reads later in the frame.
void drawMapFrame(AppState& state) {
    if (state.renderer == nullptr) return;
    MapLayerInputs in = mapLayerInputs(state);
    if (state.powerOverviewOpen) {
        // Refreshed in its buffers once here; the map tags and pole areas read it.
        state.game.powerOverview(state.powerView);
        in.powerView = &state.powerView;
    }
    drawMapLayers(state.renderer, in, frameScratch);
}

// Each of the three overlay draws calls this anew, so the dry runs below repeat within a frame and
// must stay free of side effects.
FrameOverlayInputs frameOverlayInputs(const AppState& s) {
    FrameOverlayInputs in;
    in.game = &s.game;
    in.cameraX = s.cameraX;
    in.cameraY = s.cameraY;
    in.tileSize = s.tileSize();
    in.viewportW = s.viewportW;
    in.viewportH = s.viewportH;
    s.demoRunner.mousePosition(in.pointerX, in.pointerY);
    in.activeTool = s.activeTool;
    in.paused = s.paused;
    in.diagnostics = s.diagnostics;
    in.minimapVisible = s.minimapVisible;
    in.toolbarX = s.toolbarX;
    in.toolbarY = s.toolbarY;
    in.openToolGroup = s.openToolGroup;
    in.toolbarDragging = s.toolbarDragging;
    in.blueprintSelecting = s.blueprintSelecting;
    in.blueprintDragging = s.blueprintDragging;
    in.blueprintPasting = s.blueprintPasting;
    in.blueprintStartX = s.blueprintStartX;
    in.blueprintStartY = s.blueprintStartY;
    in.blueprintEndX = s.blueprintEndX;
    in.blueprintEndY = s.blueprintEndY;
    in.blueprint = &s.blueprint;
    in.blueprintMessage = &s.blueprintMessage;
    // The dry runs of the gestures in progress: the same checks their release makes, so the colour predicts it.
    if (s.blueprintPasting && !s.blueprint.empty()) {
        // Relies on the pointer fetched above; the paste is tested at the tile under it.
        const auto [pasteX, pasteY] = s.screenTile(in.pointerX, in.pointerY);
        in.pasteFits = s.game.canPasteArea(s.blueprint, pasteX, pasteY);
    } else {
        in.pasteFits = false;
    }
    in.movingControlActive = s.movingControlActive;
    in.movingControl = &s.movingControl;
    in.movingControlTargetX = s.movingControlTargetX;
    in.movingControlTargetY = s.movingControlTargetY;
    in.moveFits =
        s.movingControlActive && s.game.canMoveControl(s.movingControl, s.movingControlTargetX, s.movingControlTargetY);
    // Works from the positions stored with each gesture, not from `in.pointerX` and `in.pointerY`.
    fillWirePreviews(s, in);
    in.selectedControlX = s.selectedControlX;
    in.selectedControlY = s.selectedControlY;
    // Tiles are passed for closed menus too, so an entry's coordinates count only while its flag
    // is set.
    in.menuTiles = {OpenMenuTile{s.sourceMenuOpen, s.menuSourceX, s.menuSourceY},
                    {s.sinkMenuOpen, s.menuSinkX, s.menuSinkY},
                    {s.beltMenuOpen, s.menuBeltX, s.menuBeltY},
                    {s.ovenMenuOpen, s.menuOvenX, s.menuOvenY},
                    {s.smelterMenuOpen, s.menuSmelterX, s.menuSmelterY},
                    {s.storageMenuOpen, s.menuStorageX, s.menuStorageY},
                    {s.shopMenuOpen, s.menuShopX, s.menuShopY},
                    {s.fillerMenuOpen, s.menuFillerX, s.menuFillerY},
                    {s.armMenuOpen, s.menuArmX, s.menuArmY}};
    in.panel = s.panel;
    in.powerOverviewOpen = s.powerOverviewOpen;
    in.closeButtonShown = s.sidebarCloseShown();
    in.controlMessage = &s.controlMessage;
    in.languageMenuOpen = s.languageMenuOpen;
    in.mapMenuOpen = s.mapPanel.active();
    in.buildingLeft = s.buildingLeft;
    in.deletingLeft = s.deletingLeft;
    in.panning = s.panning;
    in.globalSettingsOpen = s.globalSettingsOpen;
    in.globalSettingsPanel = globalSettingsPanelRect(s.viewportH);
    return in;
}

// The struct stays mutable because the warning table is attached between the two draws, for the
// minimap alone.
void drawPreviewsAndMinimap(AppState& state) {
    if (state.renderer == nullptr) return;
    FrameOverlayInputs in = frameOverlayInputs(state);
    drawMarkersAndPreviews(state.renderer, in);
    // The map layers just drew this world: their warning table is this moment's.
    if (frameScratch.warningsMade) in.controlWarnings = &frameScratch.warnings.warnings;
    drawFrameMinimap(state.renderer, in);
    // The table is good for one use. Left set, the flag would let a later call without fresh map
    // layers show warnings from an earlier moment.
    frameScratch.warningsMade = false;
}

void drawSidePanelHeadFrame(AppState& state) {
    if (state.renderer == nullptr) return;
    drawSidePanelHead(state.renderer, frameOverlayInputs(state));
}

void drawStatusLineFrame(AppState& state) {
    if (state.renderer == nullptr) return;
    drawStatusLine(state.renderer, frameOverlayInputs(state), overlayScratch);
}

// The time is a parameter, so the result depends only on the arguments.
BottomBarInputs bottomBarInputs(const AppState& s, AppState::Clock::time_point now) {
    BottomBarInputs in;
    in.game = &s.game;
    in.viewportW = s.viewportW;
    in.viewportH = s.viewportH;
    in.pendingFastForwardSeconds = s.pendingFastForwardSeconds;
    in.mapMenuOpen = s.mapPanel.active();
    in.globalSettingsOpen = s.globalSettingsOpen;
    in.languageMenuOpen = s.languageMenuOpen;
    in.languageSaveFailed = s.languageSaveFailed;
    in.statisticsOpen = s.statisticsOpen;
    in.soundEnabled = s.soundEnabled;
    // The deadline itself is excluded: a save at 10.0 s sets it to 12.0 s, so feedback shows at
    // 11.9 s and is gone at 12.0 s.
    in.quickSaveFeedback = now < s.quickSaveFeedbackUntil;
    in.quickSaveSucceeded = s.quickSaveSucceeded;
    return in;
}

void drawBottomBarFrame(AppState& state) {
    if (state.renderer == nullptr) return;
    // Must be the clock quickSave sets its deadline with, or the two times could not be compared.
    drawBottomBarLayer(state.renderer, bottomBarInputs(state, AppState::Clock::now()));
}
