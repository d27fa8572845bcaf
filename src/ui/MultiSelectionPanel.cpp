/*
 * Handles clicks on, and draws, the panel for several selected machines at once. It has a summary
 * view with three actions and a settings view, and settingsOpen decides which one takes the click
 * and which one is drawn. In the settings view the common kind picks a handler, which works out
 * the new value from the option pressed or from the first selected machine and hands
 * selection.apply a function that writes it to a tile and tells whether the tile changed. Drawing
 * shows the first machine's values, so what the player sees is what a toggle starts from.
 */
#include "ui/MultiSelectionPanel.h"

#include "ArmControl.h"
#include "game/Game.h"
#include "render/Font.h"
#include "render/Geometry.h"
#include "ui/MachinePanels.h"
#include "ui/Menu.h"
#include "ui/SidebarLayout.h"

#include <cstdio>
#include <string_view>

namespace {

using Kind = MultiSelection::Kind;

// The index is the action number of multiSelectionActionRect, so the order must match the tests in
// clickMultiSelectionPanel: 0 rotates, 1 opens the settings, 2 deletes.
constexpr std::array<const char*, 3> ACTION_LABELS{"ALLE DREHEN", "EINSTELLUNGEN", "AUSWAHL LOESCHEN"};
constexpr const char* HELP_TEXT =
    "STRG-KLICK: AUSWAHL. STRG-ZIEHEN AUF FREIER FLAECHE: AUSWAHLRAHMEN. VON 5V-ANSCHLUSS: LEITUNG.";
// The index is the oven's option number in clickProcessor, so option 0 stands for logs and option
// 1 for planks.
constexpr std::array<CargoType, 2> OVEN_INPUTS{LOG, PLANKS};

bool hit(SDL_Rect rect, int x, int y) {
    return containsPoint(rect, x, y);
}

// Sets or clears `bit` in `mask`; true when the mask changed.
bool setBit(uint32_t& mask, uint32_t bit, bool on) {
    // With mask 5, setting bit 2 gives 7 and returns true; setting it again leaves 7 and returns
    // false.
    const uint32_t next = on ? (mask | bit) : (mask & ~bit);
    if (next == mask) return false;
    mask = next;
    return true;
}

// T is deduced from both arguments, so the value must have exactly the field's type; an int for a
// Dir field does not compile.
template <typename T> bool setValue(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

// The side an arm's grab option g names: the side it faces for 0, the opposite one for 1.
Dir armGrabSide(const Tile& arm, int g) {
    return g == 0 ? arm.dir : oppositeDir(arm.dir);
}

// Speed and priority are picked outright rather than toggled, so the first belt's own values play
// no part here.
bool clickBelt(Game& game, MultiSelection& selection, const Tile& first, SDL_Rect c, int x, int y) {
    (void)first;
    bool changed = false;
    for (int s = 0; s <= 5; ++s) {
        if (!hit(beltSpeedOptionRect(c, s), x, y)) continue;
        // apply stands to the left of || on purpose: with `changed` first, an earlier true would
        // skip the call and leave the tiles unwritten. The other handlers keep the same order.
        changed = selection.apply(game, [s](Tile& t) { return setValue(t.beltSpeed, s); }) || changed;
        // Cargo on the selected belts starts its new pace from rest, whether or not the speed changed.
        for (Item& item : game.items) {
            // Items outside the grid have no tile to look up, so they are passed over before
            // game.at is called.
            if (!game.inGrid(item.x, item.y)) continue;
            const Tile* ground = &game.at(item.x, item.y);
            // This apply writes nothing. It serves as a membership test: the function answers true
            // only for the tile under the item, found by comparing addresses, so cargo on belts
            // outside the selection keeps its credit.
            if (selection.apply(game, [ground](Tile& t) { return &t == ground; })) item.beltCredit = 0;
        }
    }
    for (int p = 0; p <= 4; ++p) {
        if (!hit(beltPriorityOptionRect(c, p), x, y)) continue;
        const Dir priority = beltPriorityDirection(p);
        changed = selection.apply(game, [priority](Tile& t) { return setValue(t.mergePriority, priority); }) || changed;
    }
    return changed;
}

bool clickSourceOrSink(Game& game, MultiSelection& selection, Kind kind, const Tile& first, SDL_Rect c, int x, int y) {
    bool changed = false;
    if (hit(sourceToggleRect(c), x, y)) {
        if (kind == Kind::Source) {
            // The new state is the opposite of the first machine's, and the others are set to it
            // rather than flipped one by one. If the first is on and two others are off, a press
            // turns the first off, leaves the others off, and all three then agree.
            const bool on = !first.sourceActive;
            changed = selection.apply(game, [on](Tile& t) { return setValue(t.sourceActive, on); });
        } else {
            const bool on = !first.sinkActive;
            changed = selection.apply(game, [on](Tile& t) { return setValue(t.sinkActive, on); });
        }
    }
    // A sink has only the on/off switch; the cargo choice below belongs to sources.
    if (kind != Kind::Source) return changed;
    for (int cargo = 0; cargo < CARGO_COUNT; ++cargo) {
        if (!hit(sourceCargoOptionRect(c, cargo), x, y)) continue;
        const auto value = static_cast<CargoType>(cargo);
        changed = selection.apply(game, [value](Tile& t) { return setValue(t.cargo, value); }) || changed;
    }
    return changed;
}

// Ovens offer two inputs and smelters three; apart from that and the mask they write to, both go
// through the same steps.
bool clickProcessor(Game& game, MultiSelection& selection, Kind kind, const Tile& first, SDL_Rect c, int x, int y) {
    const bool oven = kind == Kind::Oven;
    bool changed = false;
    for (int i = 0; i < (oven ? 2 : 3); ++i) {
        if (!hit(processorOptionRect(c, i), x, y)) continue;
        const uint32_t bit = cargoBit(oven ? OVEN_INPUTS[static_cast<std::size_t>(i)] : smelterInput(i));
        // True when the first machine does not accept the cargo yet, so the press adds it
        // everywhere; otherwise it is removed everywhere.
        const bool on = ((oven ? first.ovenAcceptMask : first.smelterAcceptMask) & bit) == 0;
        changed = selection.apply(game, [=](Tile& t) {
            // The conditional yields one of the two fields itself, not a copy, so setBit changes
            // the tile.
            return setBit(oven ? t.ovenAcceptMask : t.smelterAcceptMask, bit, on);
        }) || changed;
    }
    return changed;
}

// The filler has a single switch, so a click beside it changes nothing.
bool clickFiller(Game& game, MultiSelection& selection, const Tile& first, SDL_Rect c, int x, int y) {
    if (!hit(fillerOptionRect(c), x, y)) return false;
    const bool on = !first.fillerAccept;
    return selection.apply(game, [on](Tile& t) { return setValue(t.fillerAccept, on); });
}

bool clickStorage(Game& game, MultiSelection& selection, const Tile& first, SDL_Rect c, int x, int y) {
    bool changed = false;
    if (hit(storageOutputRect(c), x, y)) {
        const bool on = !first.storageOutput;
        changed = selection.apply(game, [on](Tile& t) { return setValue(t.storageOutput, on); });
    }
    for (int cargo = 0; cargo < CARGO_COUNT; ++cargo) {
        if (!hit(sourceOptionRect(c, cargo), x, y)) continue;
        // The cargo's number is its bit position: cargo 3 has the mask bit 8. The mask has 32
        // bits, so numbers from 32 on would not fit.
        const uint32_t bit = 1u << cargo;
        const bool on = (first.storageAcceptMask & bit) == 0;
        changed = selection.apply(game, [=](Tile& t) { return setBit(t.storageAcceptMask, bit, on); }) || changed;
    }
    return changed;
}

bool clickArm(Game& game, MultiSelection& selection, const Tile& first, SDL_Rect c, int x, int y) {
    bool changed = false;
    // Options 0 to 12 each toggle the cargo with that number; 13 and 14 replace the whole mask.
    for (int i = 0; i <= 14; ++i) {
        if (!hit(armOptionRect(c, i), x, y)) continue;
        if (i >= 13) {
            // Option 13 lets the arms take all cargo and option 14 none, whatever was set before.
            const uint32_t mask = i == 13 ? ALL_CARGO_MASK : 0u;
            changed = selection.apply(game, [mask](Tile& t) { return setValue(t.armCargoMask, mask); }) || changed;
        } else {
            const uint32_t bit = 1u << i;
            const bool on = (first.armCargoMask & bit) == 0;
            changed = selection.apply(game, [=](Tile& t) { return setBit(t.armCargoMask, bit, on); }) || changed;
        }
    }
    for (int g = 0; g <= 1; ++g) {
        if (!hit(armGrabOptionRect(c, g), x, y)) continue;
        // Whether the side is switched on or off comes from the first arm alone. Which bit that
        // touches is worked out for each arm below, because arms facing different ways have
        // different bits for the same option.
        const bool on = (first.armGrabMask & dirBit(armGrabSide(first, g))) == 0;
        // Each arm works out its own side from its own direction.
        changed =
            selection.apply(game, [=](Tile& t) { return setBit(t.armGrabMask, dirBit(armGrabSide(t, g)), on); }) ||
            changed;
    }
    for (int m = 0; m <= 2; ++m) {
        if (!hit(armReturnOptionRect(c, m), x, y)) continue;
        changed = selection.apply(game, [m](Tile& t) {
            // An arm already in this mode is left alone, so setReturnMode runs only on a real
            // change.
            if (t.armReturnMode == m) return false;
            ArmControl::setReturnMode(t, m);
            return true;
        }) || changed;
    }
    if (hit(armSignalModeRect(c), x, y)) {
        const bool continuous = !first.armSignalContinuous;
        changed = selection.apply(game, [continuous](Tile& t) {
            // The pulse count is cleared even on an arm that already had the new mode; that arm
            // still reports no change.
            t.armSignalPulses = 0;
            return setValue(t.armSignalContinuous, continuous);
        }) || changed;
        // Comes after the mode has been written, so the signals are applied with the new setting
        // within the same click. It runs whatever apply returned.
        game.applySensorSignals(0.0f);
    }
    return changed;
}

// Weights are picked outright from 1 to 5, for the main input first and then for the branch, so
// the first mixer's values are not needed.
bool clickMixer(Game& game, MultiSelection& selection, SDL_Rect c, int x, int y) {
    bool changed = false;
    for (const bool branch : {false, true}) {
        for (int w = 1; w <= 5; ++w) {
            if (!hit(mixerWeightRect(c, branch, w), x, y)) continue;
            changed = selection.apply(game, [=](Tile& t) {
                // Kept in a variable because the schedule still has to be brought into range
                // before returning; that adjustment alone does not count as a change.
                const bool differed = setValue(branch ? t.mixerBranchWeight : t.mixerMainWeight, w);
                // The schedule never points past the new weight sum.
                const int sum = t.mixerMainWeight + t.mixerBranchWeight;
                // With weights 5 and 5 the schedule may stand at 7. Lowering the main weight to 1
                // makes the sum 6, and 7 % 6 puts the schedule at 1. The test for a positive sum
                // avoids a division by zero.
                if (sum > 0) t.mixerSchedule %= sum;
                return differed;
            }) || changed;
        }
    }
    return changed;
}

bool clickDistributor(Game& game, MultiSelection& selection, const Tile& first, SDL_Rect c, int x, int y) {
    bool changed = false;
    if (hit(distributorModeRect(c), x, y)) {
        // Steps through the modes 0, 1, 2 and back to 0, starting from the first distributor's
        // mode.
        const int mode = (distributorMode(first) + 1) % 3;
        changed = selection.apply(game, [mode](Tile& t) { return setDistributorMode(t, mode); });
    }
    for (int cargo = 0; cargo < CARGO_COUNT; ++cargo) {
        if (!hit(distributorCargoRect(c, cargo), x, y)) continue;
        const uint32_t bit = cargoBit(static_cast<CargoType>(cargo));
        const bool on = (first.distributorBranchMask & bit) == 0;
        changed = selection.apply(game, [=](Tile& t) {
            // Choosing a cargo also puts the distributor in mode 1. The result is stored first so
            // that both calls run, and a tile whose bit was already right still counts as changed
            // when its mode was not.
            const bool mode = setDistributorMode(t, 1);
            return setBit(t.distributorBranchMask, bit, on) || mode;
        }) || changed;
    }
    return changed;
}

// One press on the settings view; true when a setting changed.
bool clickSettings(Game& game, MultiSelection& selection, SDL_Rect c, int x, int y) {
    // front() below needs at least one entry.
    if (selection.empty()) return false;
    const Tile* firstTile = selection.tile(game, selection.entries.front());
    if (firstTile == nullptr) return false;
    // The values are chosen from the first machine before any tile changes.
    const Tile first = *firstTile;
    const Kind kind = selection.commonKind();
    switch (kind) {
    case Kind::Belt:
        return clickBelt(game, selection, first, c, x, y);
    case Kind::Source:
    case Kind::Sink:
        return clickSourceOrSink(game, selection, kind, first, c, x, y);
    case Kind::Oven:
    case Kind::Smelter:
        return clickProcessor(game, selection, kind, first, c, x, y);
    case Kind::Filler:
        return clickFiller(game, selection, first, c, x, y);
    case Kind::Storage:
        return clickStorage(game, selection, first, c, x, y);
    case Kind::Arm:
        return clickArm(game, selection, first, c, x, y);
    case Kind::Mixer:
        return clickMixer(game, selection, c, x, y);
    case Kind::Distributor:
        return clickDistributor(game, selection, first, c, x, y);
    // Different kinds share no settings, so the click changes nothing.
    case Kind::Mixed:
    default:
        return false;
    }
}

void drawNumber(SDL_Renderer* r, int value, int x, int y) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    drawRawLabel(r, digits, x, y, 1);
}

// No colour is set for the label, so the draw colour is still the outline colour that
// drawMenuOption left behind.
void drawOption(SDL_Renderer* r, SDL_Rect rect, MenuOptionState state, const char* label) {
    drawMenuOption(r, rect, state);
    drawLabel(r, label, rect.x + 10, rect.y + 11, 1);
}

void drawMixerSettings(SDL_Renderer* r, SDL_Rect c, const Tile& first) {
    drawMenuFrame(r, c, "MISCHER GEMEINSAM");
    drawLabel(r, "MISCHVERHAELTNIS", c.x + 10, c.y + 62, 1);
    for (const bool branch : {false, true}) {
        const int weight = branch ? first.mixerBranchWeight : first.mixerMainWeight;
        for (int w = 1; w <= 5; ++w) {
            // The same rectangles are tested in clickMixer, so each box drawn is the box that
            // reacts.
            const SDL_Rect rect = mixerWeightRect(c, branch, w);
            drawMenuOption(r, rect, weight == w ? MenuOptionState::Selected : MenuOptionState::Normal);
            drawNumber(r, w, rect.x + 14, rect.y + 11);
        }
    }
}

void drawDistributorSettings(SDL_Renderer* r, SDL_Rect c, const Tile& first) {
    drawMenuFrame(r, c, "VERTEILER GEMEINSAM");
    const SDL_Rect mode = distributorModeRect(c);
    drawMenuOption(r, mode, distributorMode(first) != 0 ? MenuOptionState::Selected : MenuOptionState::Normal);
    drawLabel(r, distributorModeLabel(first), mode.x + 8, mode.y + 11, 1);
    // Rules are greyed out when the first distributor does not sort by cargo or is controlled by a
    // signal. This affects only the look: clickDistributor still takes a press on such a box and
    // switches to mode 1.
    const bool rulesOff = !first.distributorSmart || first.distributorSignalControlled;
    for (int cargo = 0; cargo < CARGO_COUNT; ++cargo) {
        const SDL_Rect rect = distributorCargoRect(c, cargo);
        const bool branch = (first.distributorBranchMask & cargoBit(static_cast<CargoType>(cargo))) != 0;
        // Disabled wins over Selected, but the text below still tells from the mask whether the
        // cargo goes to the branch or the main output.
        drawMenuOption(r, rect,
                       rulesOff ? MenuOptionState::Disabled
                       : branch ? MenuOptionState::Selected
                                : MenuOptionState::Normal);
        drawLabel(r, cargoLabel(cargo), rect.x + 5, rect.y + 5, 1);
        drawLabel(r, branch ? "NEBEN" : "HAUPT", rect.x + 5, rect.y + 22, 1);
    }
}

// The first machine's settings in its own panel's layout; never in label-editing state.
void drawSettingsView(SDL_Renderer* r, SDL_Rect c, Kind kind, const Tile& first, const CargoTextures& textures) {
    // Static, so no string is built per frame; it fills the draft parameter of the menus that can
    // also edit a label.
    static const std::string noDraft;
    switch (kind) {
    case Kind::Belt:
        drawBeltMenu(r, c, first);
        break;
    case Kind::Source:
    case Kind::Sink:
        drawCargoMenu(r, textures, c, first, false, noDraft);
        break;
    case Kind::Oven:
        drawOvenMenu(r, textures[LOG], textures[PLANKS], c, first, false, noDraft);
        break;
    case Kind::Smelter:
        drawSmelterMenu(r, textures, c, first, false, noDraft);
        break;
    case Kind::Filler:
        drawFillerMenu(r, textures[EMPTY_BOTTLE], c, first, false, noDraft);
        break;
    case Kind::Storage:
        drawStorageMenu(r, textures, c, first);
        break;
    case Kind::Arm:
        drawArmMenu(r, textures, c, first);
        break;
    case Kind::Mixer:
        drawMixerSettings(r, c, first);
        break;
    case Kind::Distributor:
    case Kind::Mixed:
    default:
        drawDistributorSettings(r, c, first);
        break;
    }
    // Drawn last, so it lies on top of the machine's own menu. It takes the place that holds the
    // delete button in the summary view; settingsOpen tells the two apart when a click comes in.
    drawOption(r, multiSelectionActionRect(c, 2), MenuOptionState::Normal, "ZURUECK");
}

void drawSummaryView(SDL_Renderer* r, SDL_Rect c, std::size_t count, const std::string& message) {
    drawMenuFrame(r, c, "MEHRFACHAUSWAHL");
    SDL_SetRenderDrawColor(r, 235, 239, 241, 255);
    // A 64-bit count has at most 20 digits and the text adds 21 characters, so the line fits with
    // room to spare.
    char line[64];
    std::snprintf(line, sizeof line, "%zu CONTROLS AUSGEWAEHLT", count);
    drawLabel(r, line, c.x + 10, c.y + 45, 1);
    drawPanelText(r, HELP_TEXT, c.x + 10, c.y + 75, c.w - 20, true);
    // The message has a fixed row 80 pixels below the help text. At 14 pixels a line, five lines
    // of help take 70 of them, so a longer help text or a much narrower panel would run into the
    // message.
    if (!message.empty()) drawPanelText(r, message, c.x + 10, c.y + 155, c.w - 20, true);
    for (int i = 0; i < 3; ++i) {
        drawOption(r, multiSelectionActionRect(c, i), MenuOptionState::Normal,
                   ACTION_LABELS[static_cast<std::size_t>(i)]);
    }
}

} // namespace

// Passed is returned only from the summary view, for a click that misses the three buttons. While
// the settings are open each click is Taken, even one that hits no option.
MultiPanelClick clickMultiSelectionPanel(Game& game, MultiSelection& selection, SDL_Rect content, int x, int y,
                                         MultiSelectionPanelState panel) {
    if (!panel.settingsOpen) {
        if (hit(multiSelectionActionRect(content, 0), x, y)) {
            // A successful rotation also clears an older message.
            panel.message = selection.rotate(game) ? "" : "DREHEN NICHT MOEGLICH";
            return MultiPanelClick::Taken;
        }
        if (hit(multiSelectionActionRect(content, 1), x, y)) {
            // Settings open only for machines of one kind, because clickSettings chooses its
            // handler by that kind.
            if (selection.commonKind() != Kind::Mixed) {
                panel.settingsOpen = true;
                panel.message.clear();
            } else {
                panel.message = "NUR GLEICHE CONTROL-TYPEN";
            }
            return MultiPanelClick::Taken;
        }
        if (hit(multiSelectionActionRect(content, 2), x, y)) {
            selection.erase(game);
            panel.settingsOpen = false;
            return MultiPanelClick::Deleted;
        }
        return MultiPanelClick::Passed;
    }
    // The back button is tested before the settings, so a press on it cannot also change an option
    // lying underneath.
    if (hit(multiSelectionActionRect(content, 2), x, y)) {
        panel.settingsOpen = false;
    } else {
        // The result is not needed: the click counts as taken whether or not a setting changed.
        clickSettings(game, selection, content, x, y);
    }
    return MultiPanelClick::Taken;
}

void drawMultiSelectionPanel(SDL_Renderer* renderer, SDL_Rect content, const Game& game,
                             const MultiSelection& selection, bool settingsOpen, const std::string& message,
                             const std::array<SDL_Texture*, CARGO_COUNT>* cargoTextures) {
    // Besides the missing renderer this catches the empty selection, for which front() below would
    // be undefined.
    if (renderer == nullptr || selection.empty()) return;
    const Tile* first = selection.tile(game, selection.entries.front());
    // If the first entry has no tile, the summary is drawn even though the settings are open, as
    // there are no values to show.
    if (settingsOpen && first != nullptr) {
        // A set of null textures, used when the caller passes none, so that the menus always get a
        // valid reference.
        static const CargoTextures noTextures{};
        drawSettingsView(renderer, content, selection.commonKind(), *first,
                         cargoTextures != nullptr ? *cargoTextures : noTextures);
    } else {
        drawSummaryView(renderer, content, selection.size(), message);
    }
}
