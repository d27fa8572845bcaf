/*
 * Paints the menus of machines, cargo and paint tools from the state handed in, changing no tile.
 * A panel generally starts with its frame, takes each box from a layout function, paints the box
 * in a state that shows its setting, and then puts pictures and labels on top. Labels use the
 * renderer's current colour, so the colour is set after each box and before the text. Titles and
 * numbers are assembled in one shared buffer, so each text has to be drawn before the next is
 * built, and drawing has to stay on one thread. The last functions place text that depends on the
 * room left in a menu.
 */
#include "ui/MachinePanels.h"

#include "Economy.h"
#include "SmelterControl.h"
#include "render/Font.h"
#include "render/TransportPainters.h"
#include "ui/Menu.h"
#include "ui/SidebarLayout.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

constexpr SDL_Color WHITE{235, 239, 241, 255};
constexpr SDL_Color BRIGHT{243, 245, 246, 255};
constexpr SDL_Color CAPTION{151, 170, 179, 255};
constexpr SDL_Color ON_GREEN{111, 215, 115, 255};
constexpr SDL_Color OFF_RED{220, 85, 85, 255};

// Kept in one constant because the text is both measured and drawn; the two must agree for the
// test of whether it fits.
constexpr const char* ARM_HELP = "OHNE SCHALTLEITUNG: AUTOMATISCH. AUS STOPPT KEINE GETRAGENE FRACHT.";

// Texts built per frame reuse this buffer, so drawing a panel allocates nothing after warm-up.
std::string scratch;

// Alpha is fixed at 255, whatever the colour passed in holds.
void setColor(SDL_Renderer* r, SDL_Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
}

// x of a translated text centred in a box.
int centredX(SDL_Rect box, std::string_view text) {
    // Counts 6 pixels per character: 5 characters in a box 88 wide start at (88 - 30) / 2 = 29. A
    // text wider than its box gives a negative offset and sticks out on both sides.
    return box.x + (box.w - 6 * labelLength(text)) / 2;
}

void drawCentred(SDL_Renderer* r, SDL_Rect box, std::string_view text, int y) {
    drawLabel(r, text, centredX(box, text), y, 1);
}

// The longest 64-bit value, with its sign, has 20 characters, so 24 bytes hold it and the
// terminator, and snprintf's result is exactly the number of characters to append.
void appendNumber(std::string& out, long long value) {
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", value);
    out.append(digits, static_cast<std::size_t>(n));
}

void appendUnsigned(std::string& out, unsigned long long value) {
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%llu", value);
    out.append(digits, static_cast<std::size_t>(n));
}

// The picture is scaled to a square of the given size, whatever the texture's shape; a missing
// texture leaves the box without one.
void drawPicture(SDL_Renderer* r, SDL_Texture* texture, int x, int y, int size) {
    if (texture == nullptr) return;
    const SDL_Rect dst{x, y, size, size};
    SDL_RenderCopy(r, texture, nullptr, &dst);
}

// An index outside the cargo range gives null, which drawPicture skips, so callers needn't check
// either.
SDL_Texture* cargoPicture(const CargoTextures& textures, int cargo) {
    return cargo >= 0 && cargo < CARGO_COUNT ? textures[static_cast<std::size_t>(cargo)] : nullptr;
}

// For switches, where off looks disabled. Choices out of a set use Selected and Normal instead, so
// an option not chosen doesn't look switched off.
MenuOptionState onOff(bool on) {
    return on ? MenuOptionState::Selected : MenuOptionState::Disabled;
}

// The frame with a title made of a word and the tile's producer number.
void drawNumberedFrame(SDL_Renderer* r, SDL_Rect menu, const char* word, uint64_t number) {
    // Assigning drops the previous text but normally keeps the buffer's memory. "SCHMELZE" with
    // number 3 becomes "SCHMELZE 3".
    scratch.assign(word);
    scratch.push_back(' ');
    appendUnsigned(scratch, number);
    drawMenuFrame(r, menu, scratch.c_str());
}

// The "AN"/"AUS" word of a processor input, centred by its German length.
void drawProcessorState(SDL_Renderer* r, SDL_Rect box, bool on, int y) {
    setColor(r, on ? ON_GREEN : OFF_RED);
    // The width is 12 pixels for "AN" and 18 for "AUS", so in a box 80 wide they start at 34 and
    // 31. A translation of another length doesn't move the start.
    drawLabel(r, on ? "AN" : "AUS", box.x + (box.w - 12 - 6 * (on ? 0 : 1)) / 2, y, 1);
}

// One input box of the kiln or the smelter.
void drawProcessorInput(SDL_Renderer* r, SDL_Rect box, SDL_Texture* picture, const char* label, bool on, int count) {
    drawMenuOption(r, box, onOff(on));
    drawPicture(r, picture, box.x + 26, box.y + 3, 28);
    setColor(r, BRIGHT);
    drawCentred(r, box, label, box.y + 39);
    drawProcessorState(r, box, on, box.y + 54);
    drawMenuCount(r, box, count, box.y + 74);
}

// Eight dots form a ring about the centre, and a short stroke comes in from above through its top
// dot. The colour is whatever the caller has set.
void drawPowerSymbol(SDL_Renderer* r, SDL_Rect toggle) {
    const int cx = toggle.x + 9;
    const int cy = toggle.y + 9;
    static constexpr SDL_Point RING[8] = {{0, -4}, {3, -3}, {4, 0}, {3, 3}, {0, 4}, {-3, 3}, {-4, 0}, {-3, -3}};
    for (const SDL_Point& p : RING) SDL_RenderDrawPoint(r, cx + p.x, cy + p.y);
    SDL_RenderDrawLine(r, cx, cy - 6, cx, cy - 1);
}

// Items of one cargo kind in a queue of cargo types.
template <typename Queue> int countOf(const Queue& queue, CargoType cargo) {
    // Walks the whole queue on each call, so a menu that shows several kinds walks it once per
    // kind; an empty queue gives 0.
    return static_cast<int>(std::count(queue.begin(), queue.end(), cargo));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

void drawProducerTextField(SDL_Renderer* r, SDL_Rect menu, const Tile& tile, bool editing, const std::string& draft,
                           int offsetY) {
    // Field and button get the same offset, so they move together: 50 in the source menu, 145 in
    // the oven, smelter and filler menus.
    const SDL_Rect field = producerTextRect(menu, offsetY);
    const SDL_Rect confirm = producerTextConfirmRect(menu, offsetY);
    drawMenuOption(r, field, editing ? MenuOptionState::Selected : MenuOptionState::Normal);
    setColor(r, CAPTION);
    drawLabel(r, "ID TEXT", menu.x + 64, field.y - 19, 1);

    // A long label shows its end, where the caret is.
    const std::string& text = editing ? draft : tile.producerLabel;
    // A field 150 wide has room for (150 - 8) / 6 = 23 characters. Of a 30-character label the
    // last 23 are shown, from index 7 on. The max keeps a very narrow field from producing a
    // negative number that would turn huge as a size.
    const std::size_t room = static_cast<std::size_t>(std::max(0, (field.w - 8) / 6));
    // Never more than the text holds, so the subtraction in the substr call below can't wrap
    // around.
    const std::size_t shown = std::min(room, text.size());
    setColor(r, BRIGHT);
    // Drawn raw because this is the player's own text, which must not go through translation.
    drawRawLabel(r, std::string_view(text).substr(text.size() - shown), field.x + 4, field.y + 6, 1);
    if (editing) {
        // The caret stands right after the last character shown, so once the field is full it
        // stays put while the text moves left.
        const int caretX = field.x + 4 + 6 * static_cast<int>(shown);
        SDL_RenderDrawLine(r, caretX, field.y + 4, caretX, field.y + 15);
    }

    drawMenuOption(r, confirm, editing ? MenuOptionState::Selected : MenuOptionState::Normal);
    setColor(r, BRIGHT);
    drawLabel(r, "OK", confirm.x + 19, confirm.y + 6, 1);
}

void drawCargoMenu(SDL_Renderer* r, const CargoTextures& textures, SDL_Rect menu, const Tile& tile, bool editing,
                   const std::string& draft) {
    // Any tile that isn't a source is drawn as a sink, so callers must pass only those two types.
    const bool source = tile.type == SOURCE;
    if (source) {
        scratch.assign("QUELLE ");
        appendUnsigned(scratch, tile.producerNumber);
        scratch.append(" - ERZEUGT");
        drawMenuFrame(r, menu, scratch.c_str());
    } else {
        drawMenuFrame(r, menu, "ZIEL - GELIEFERT");
    }

    const SDL_Rect toggle = sourceToggleRect(menu);
    // Source and sink keep separate switches, and the box, the word and the counts below have to
    // follow the same one of the two.
    const bool active = source ? tile.sourceActive : tile.sinkActive;
    drawMenuOption(r, toggle, onOff(active));
    setColor(r, BRIGHT);
    drawPowerSymbol(r, toggle);
    drawLabel(r, active ? "ON" : "OFF", toggle.x + 19, toggle.y + 6, 1);

    if (source) {
        drawProducerTextField(r, menu, tile, editing, draft, 50);
        scratch.assign("EINKAUF ");
        appendNumber(scratch, sourceCost(tile.cargo));
        scratch.append(" EUR PRO GUT");
        SDL_SetRenderDrawColor(r, 243, 220, 151, 255);
        drawLabel(r, scratch, menu.x + 10, menu.y + 73, 1);
    }

    for (int i = 0; i < CARGO_COUNT; ++i) {
        const SDL_Rect box = source ? sourceCargoOptionRect(menu, i) : sourceOptionRect(menu, i);
        // Only a source has a chosen kind, the one it produces. A sink's boxes stay normal and
        // just show what has arrived.
        const bool chosen = source && static_cast<int>(tile.cargo) == i;
        drawMenuOption(r, box, chosen ? MenuOptionState::Selected : MenuOptionState::Normal);
        drawPicture(r, cargoPicture(textures, i), box.x + 31, box.y + 2, 28);
        setColor(r, BRIGHT);
        drawCentred(r, box, cargoLabel(i), box.y + 32);
        const auto index = static_cast<std::size_t>(i);
        drawMenuCount(r, box, source ? tile.sourceCounts[index] : tile.sinkCounts[index], box.y + 47);
    }
}

void drawBeltMenu(SDL_Renderer* r, SDL_Rect menu, const Tile& belt) {
    drawMenuFrame(r, menu, "BAND");
    static constexpr const char* DIGITS[6] = {"0", "1", "2", "3", "4", "5"};
    for (int s = 0; s < 6; ++s) {
        const SDL_Rect box = beltSpeedOptionRect(menu, s);
        // Index and speed are the same number here, so a speed outside 0 to 5 would highlight
        // nothing.
        drawMenuOption(r, box, belt.beltSpeed == s ? MenuOptionState::Selected : MenuOptionState::Normal);
        setColor(r, BRIGHT);
        drawRawLabel(r, DIGITS[s], box.x + 13, box.y + 12, 1);
    }
    setColor(r, BRIGHT);
    drawLabel(r, "0 STOP  3 NORMAL", menu.x + 10, menu.y + 72, 1);
    drawLabel(r, "VORFAHRT VON", menu.x + 10, menu.y + 96, 1);
    // The words must stay in the order in which beltPriorityDirection maps indices to directions;
    // reordering one alone would label a box with the wrong side. O is the German letter for east.
    static constexpr const char* SIDES[5] = {"AUTO", "N", "O", "S", "W"};
    for (int i = 0; i < 5; ++i) {
        const SDL_Rect box = beltPriorityOptionRect(menu, i);
        const bool chosen = belt.mergePriority == beltPriorityDirection(i);
        drawMenuOption(r, box, chosen ? MenuOptionState::Selected : MenuOptionState::Normal);
        setColor(r, BRIGHT);
        drawCentred(r, box, SIDES[i], box.y + 12);
    }
}

void drawOvenMenu(SDL_Renderer* r, SDL_Texture* logTexture, SDL_Texture* planksTexture, SDL_Rect menu, const Tile& oven,
                  bool editing, const std::string& draft) {
    drawNumberedFrame(r, menu, "VERKOHLUNGSOFEN", oven.producerNumber);
    // The three arrays run in parallel: entry i gives the cargo, picture and word of box i, so a
    // change to one needs the same change in the others.
    const CargoType inputs[2] = {LOG, PLANKS};
    SDL_Texture* const pictures[2] = {logTexture, planksTexture};
    const char* const labels[2] = {"STAMM", "BRETTER"};
    for (int i = 0; i < 2; ++i) {
        const CargoType cargo = inputs[i];
        // The switch comes from the accept mask and the number from the waiting queue, so a kind
        // that is switched off still shows the items already waiting.
        drawProcessorInput(r, processorOptionRect(menu, i), pictures[i], labels[i],
                           (oven.ovenAcceptMask & cargoBit(cargo)) != 0, countOf(oven.ovenWaiting, cargo));
    }
    drawProducerTextField(r, menu, oven, editing, draft, 145);
}

void drawSmelterMenu(SDL_Renderer* r, const CargoTextures& textures, SDL_Rect menu, const Tile& smelter, bool editing,
                     const std::string& draft) {
    drawNumberedFrame(r, menu, "SCHMELZE", smelter.producerNumber);
    const char* const labels[3] = {"ERZ", "EISEN", "KOHLE"};
    // Created only to ask for the counts, so that the number shown follows the smelter's own rules
    // rather than a second way of counting here.
    const SmelterControl rules;
    for (int i = 0; i < 3; ++i) {
        // The cargo of each box comes from smelterInput, and the labels above have to follow its
        // order.
        const CargoType cargo = smelterInput(i);
        drawProcessorInput(r, processorOptionRect(menu, i), cargoPicture(textures, cargo), labels[i],
                           (smelter.smelterAcceptMask & cargoBit(cargo)) != 0, rules.cargoCount(smelter, cargo));
    }
    drawProducerTextField(r, menu, smelter, editing, draft, 145);
}

void drawFillerMenu(SDL_Renderer* r, SDL_Texture* emptyBottle, SDL_Rect menu, const Tile& filler, bool editing,
                    const std::string& draft) {
    drawNumberedFrame(r, menu, "ABFUELLANLAGE", filler.producerNumber);
    const SDL_Rect box = fillerOptionRect(menu);
    // One box carries two facts: its state and the upper words show whether empty bottles are
    // accepted, while the lower word and number show how many filled ones are ready.
    drawMenuOption(r, box, onOff(filler.fillerAccept));
    drawPicture(r, emptyBottle, box.x + 8, box.y + 8, 28);
    setColor(r, BRIGHT);
    drawLabel(r, "LEERFLASCHE", box.x + 42, box.y + 8, 1);
    setColor(r, filler.fillerAccept ? ON_GREEN : OFF_RED);
    drawLabel(r, filler.fillerAccept ? "AN" : "AUS", box.x + 42, box.y + 24, 1);
    setColor(r, BRIGHT);
    drawLabel(r, "VOLL", box.x + 42, box.y + 44, 1);
    drawMenuCount(r, box, filler.fillerReady, box.y + 68);
    drawProducerTextField(r, menu, filler, editing, draft, 145);
}

void drawStorageMenu(SDL_Renderer* r, const CargoTextures& textures, SDL_Rect menu, const Tile& storage) {
    drawMenuFrame(r, menu, "LAGER - ANNAHME");
    for (int i = 0; i < CARGO_COUNT; ++i) {
        const SDL_Rect box = sourceOptionRect(menu, i);
        // Bit i of the mask belongs to cargo index i: index 3 tests the value 8. The unsigned 1
        // keeps the shift out of signed arithmetic.
        drawMenuOption(r, box, onOff((storage.storageAcceptMask & (1u << i)) != 0));
        drawPicture(r, cargoPicture(textures, i), box.x + 31, box.y + 3, 28);
        setColor(r, WHITE);
        drawLabel(r, cargoLabel(i), box.x + 6, box.y + 33, 1);
        // Counts what is in stock whether or not the kind is still accepted, so a disabled box can
        // show a number above 0.
        drawMenuCount(r, box, countOf(storage.storageCargo, static_cast<CargoType>(i)), box.y + 47);
    }
    const SDL_Rect output = storageOutputRect(menu);
    drawMenuOption(r, output, onOff(storage.storageOutput));
    setColor(r, WHITE);
    drawLabel(r, storage.storageOutput ? "AUSGABE AN" : "AUSGABE AUS", output.x + 8, output.y + 8, 1);
    scratch.assign("BESTAND ");
    appendNumber(scratch, static_cast<long long>(storage.storageCargo.size()));
    // The 100 is plain text and isn't derived from anything, so it has to be kept in step with the
    // storage's limit by hand.
    scratch.append(" VON 100");
    const SDL_Point stock = storageStockLinePos(menu);
    drawLabel(r, scratch, stock.x, stock.y, 1);
}

void drawShopMenu(SDL_Renderer* r, const CargoTextures& textures, SDL_Rect menu, const Tile& shop) {
    drawMenuFrame(r, menu, "KAUFHAUS - ANNAHME");
    // Indexed by the numeric value of the direction, with place 0 for none, so the order must
    // match the Dir values.
    static constexpr const char* SIDE_WORDS[5] = {"-", "N", "O", "S", "W"};
    // The entrance lies opposite the direction the shop faces. A value outside the table falls
    // back to the dash instead of reading past its end.
    const int entrance = static_cast<int>(oppositeDir(shop.dir));
    scratch.assign("EINGANG ");
    scratch.append(SIDE_WORDS[entrance >= 0 && entrance < 5 ? entrance : 0]);
    scratch.append("  |  DREHEN ZUM AENDERN");
    setColor(r, WHITE);
    drawLabel(r, scratch, menu.x + 10, menu.y + 31, 1);
    for (int i = 0; i < CARGO_COUNT; ++i) {
        const SDL_Rect box = sourceOptionRect(menu, i);
        drawMenuOption(r, box, onOff((shop.shopAcceptMask & (1u << i)) != 0));
        drawPicture(r, cargoPicture(textures, i), box.x + 31, box.y + 2, 26);
        setColor(r, WHITE);
        drawLabel(r, cargoLabel(i), box.x + 5, box.y + 30, 1);
        scratch.clear();
        // The buffer that held the entrance line is free again by now, as that line was drawn
        // before the loop began.
        appendNumber(scratch, shopPrice(static_cast<CargoType>(i)));
        scratch.append(" EUR");
        drawLabel(r, scratch, box.x + 5, box.y + 43, 1);
    }
}

void drawArmMenu(SDL_Renderer* r, const CargoTextures& textures, SDL_Rect menu, const Tile& tile) {
    drawMenuFrame(r, menu, tile.type == LONG_ARM ? "LANGARM" : "GREIFARM");
    // Bits beyond the known cargo kinds are cut off; left in, they would make the comparisons for
    // ALL and NONE below fail.
    const uint32_t mask = tile.armCargoMask & ALL_CARGO_MASK;
    // Boxes below CARGO_COUNT are cargo switches, box 13 is ALL and the rest are NONE. The cargo
    // test comes first, so with more than 13 kinds box 13 would turn into a cargo box and ALL
    // would vanish; 13 and 15 must move along with the count.
    for (int i = 0; i < 15; ++i) {
        const SDL_Rect box = armOptionRect(menu, i);
        const int ix = box.x + 33;
        const int iy = box.y + 2;
        if (i < CARGO_COUNT) {
            drawMenuOption(r, box, onOff((mask & (1u << i)) != 0));
            drawPicture(r, cargoPicture(textures, i), ix, iy, 24);
        } else if (i == 13) {
            // ALL and NONE reflect the mask rather than a setting of their own: with just some
            // kinds allowed, neither is highlighted.
            drawMenuOption(r, box, mask == ALL_CARGO_MASK ? MenuOptionState::Selected : MenuOptionState::Normal);
            SDL_SetRenderDrawColor(r, 91, 199, 135, 255);
            SDL_RenderDrawLine(r, ix + 4, iy + 12, ix + 10, iy + 18);
            SDL_RenderDrawLine(r, ix + 10, iy + 18, ix + 21, iy + 4);
        } else {
            drawMenuOption(r, box, mask == 0 ? MenuOptionState::Selected : MenuOptionState::Normal);
            SDL_SetRenderDrawColor(r, 220, 103, 105, 255);
            SDL_RenderDrawLine(r, ix + 4, iy + 4, ix + 20, iy + 20);
            SDL_RenderDrawLine(r, ix + 20, iy + 4, ix + 4, iy + 20);
        }
        setColor(r, BRIGHT);
        drawCentred(r, box, i < CARGO_COUNT ? cargoLabel(i) : i == 13 ? "ALL" : "NONE", box.y + 33);
    }

    const SDL_Rect firstGrab = armGrabOptionRect(menu, 0);
    setColor(r, WHITE);
    drawLabel(r, "GREIFT VON", menu.x + 10, firstGrab.y - 14, 1);
    // The counter takes the third place in the row of grab boxes, which is why the loop below
    // stops at two.
    drawOpenOrders(r, armGrabOptionRect(menu, 2), tile.armSignalPulses);
    for (int k = 0; k < 2; ++k) {
        const SDL_Rect box = armGrabOptionRect(menu, k);
        // The two boxes are the ends of the arm's axis, first the side it faces and then the
        // opposite one. Each has its own bit in the grab mask, so both can be on at once, and the
        // labels change when the arm is turned.
        const Dir side = k == 0 ? tile.dir : oppositeDir(tile.dir);
        drawMenuOption(r, box, onOff((tile.armGrabMask & dirBit(side)) != 0));
        SDL_SetRenderDrawColor(r, 219, 232, 235, 255);
        drawArrow(r, {box.x + box.w / 2 - 15, box.y + 1, 30, 24}, side);
        setColor(r, BRIGHT);
        drawCentred(r, box, compassLabel(side), box.y + 33);
    }

    const SDL_Rect firstReturn = armReturnOptionRect(menu, 0);
    setColor(r, WHITE);
    drawLabel(r, "RUECKKEHRPOSITION", menu.x + 10, firstReturn.y - 14, 1);
    // The position in this list is the stored mode: 0 automatic, 1 the side the arm faces, 2 the
    // opposite side. The order can't change without changing what saved modes mean.
    const char* const returns[3] = {"AUTOMATISCH", compassLabel(tile.dir), compassLabel(oppositeDir(tile.dir))};
    for (int m = 0; m < 3; ++m) {
        const SDL_Rect box = armReturnOptionRect(menu, m);
        drawMenuOption(r, box, tile.armReturnMode == m ? MenuOptionState::Selected : MenuOptionState::Normal);
        setColor(r, WHITE);
        drawCentred(r, box, returns[m], box.y + 9);
    }

    const SDL_Rect signal = armSignalModeRect(menu);
    drawMenuOption(r, signal, tile.armSignalContinuous ? MenuOptionState::Selected : MenuOptionState::Normal);
    setColor(r, WHITE);
    drawLabel(r, tile.armSignalContinuous ? "SIGNAL: DAUERFREIGABE" : "SIGNAL: EINZELAUFTRAG", signal.x + 8,
              signal.y + 11, 1);
    // Uses the same text, width and start row as the measurement in armHelpBottom; if they drifted
    // apart, help could run over the menu's edge.
    if (armHelpShown(menu)) drawPanelText(r, ARM_HELP, menu.x + 10, armHelpY(menu), menu.w - 20, true);
}

// Replaces whatever out held. Source 4, label "AB" and serial 17 give "ID 4-AB-17", and without a
// label "ID 4-17". A zero source or serial means there is no identity, and the result is "ID -".
void cargoIdentityText(const CargoId& id, std::string& out) {
    out.assign("ID ");
    if (id.source == 0 || id.serial == 0) {
        out.push_back('-');
        return;
    }
    appendUnsigned(out, id.source);
    out.push_back('-');
    if (!id.label.empty()) {
        out.append(id.label);
        out.push_back('-');
    }
    appendUnsigned(out, id.serial);
}

void drawCargoInfo(SDL_Renderer* r, const CargoTextures& textures, SDL_Rect menu, CargoType cargo, const CargoId& id) {
    drawMenuFrame(r, menu, "FOERDERGUT");
    drawMenuOption(r, {menu.x + 12, menu.y + 30, 64, 64}, MenuOptionState::Normal);
    drawPicture(r, cargoPicture(textures, static_cast<int>(cargo)), menu.x + 16, menu.y + 34, 56);
    setColor(r, CAPTION);
    drawLabel(r, "TYP", menu.x + 90, menu.y + 40, 1);
    setColor(r, BRIGHT);
    drawLabel(r, cargoName(cargo), menu.x + 90, menu.y + 60, 1);

    // The identity in lines of the panel's width: the first holds what fits, the second the rest.
    cargoIdentityText(id, scratch);
    // A menu 200 wide gives (200 - 20) / 6 = 30 columns, so 45 characters split into 30 and 15.
    // The minimum of 1 matters for the loop: with 0 columns, start would never advance.
    const std::size_t columns = static_cast<std::size_t>(std::max(1, (menu.w - 20) / 6));
    // This view points into the shared buffer, so nothing in the loop may write to that buffer.
    const std::string_view text = scratch;
    // The loop makes as many lines as the text needs, 16 pixels apart. A very long label could
    // therefore reach further down than two lines.
    for (std::size_t start = 0, line = 0; start < text.size(); start += columns, ++line) {
        drawRawLabel(r, text.substr(start, columns), menu.x + 10, menu.y + 110 + 16 * static_cast<int>(line), 1);
    }

    const SDL_Rect remove = cargoDeleteRect(menu);
    drawMenuOption(r, remove, MenuOptionState::Disabled);
    setColor(r, BRIGHT);
    drawLabel(r, "GUT LOESCHEN", remove.x + 10, remove.y + 11, 1);
}

// Also used inside the arm menu, as the third box of its grab row. The box is filled first, so an
// old number never shows through.
void drawOpenOrders(SDL_Renderer* r, SDL_Rect box, int count) {
    SDL_SetRenderDrawColor(r, 25, 34, 41, 255);
    SDL_RenderFillRect(r, &box);
    SDL_SetRenderDrawColor(r, 177, 194, 203, 255);
    drawLabel(r, "OFFENE", centredX(box, "OFFENE"), box.y + 5, 1);
    drawLabel(r, "AUFTRAEGE", centredX(box, "AUFTRAEGE"), box.y + 16, 1);
    char digits[16];
    // An int needs at most 11 characters, so 16 bytes are enough, and the returned length serves
    // both the view and the centring.
    const int n = std::snprintf(digits, sizeof digits, "%d", count);
    // The number turns green only while orders are open; at 0 it keeps the grey of the caption.
    if (count > 0) SDL_SetRenderDrawColor(r, 111, 235, 158, 255);
    // At scale 2 a digit takes 12 pixels, so a two-digit number in a box 88 wide starts at (88 -
    // 24) / 2 = 32.
    drawRawLabel(r, std::string_view(digits, static_cast<std::size_t>(n)), box.x + (box.w - 12 * n) / 2, box.y + 30, 2);
}

void drawDirectionMenu(SDL_Renderer* r, SDL_Rect menu, Dir paintDirection) {
    drawMenuFrame(r, menu, "RICHTUNG EINSTELLEN");
    setColor(r, WHITE);
    drawPanelText(r, "RICHTUNG WAEHLEN. KLICKEN ODER ZIEHEN RICHTET BAENDER UND DREHBARE CONTROLS AUS.", menu.x + 10,
                  menu.y + 40, menu.w - 20, true);
    for (int i = 0; i < 4; ++i) {
        // The direction is taken from the shared option list, so highlight, arrow and label of a
        // box can't disagree.
        const Dir d = DIRECTION_OPTIONS[static_cast<std::size_t>(i)];
        const SDL_Rect box = directionOptionRect(menu, i);
        drawMenuOption(r, box, paintDirection == d ? MenuOptionState::Selected : MenuOptionState::Normal);
        setColor(r, WHITE);
        drawArrow(r, {box.x + 18, box.y + 2, 32, 28}, d);
        drawCentred(r, box, compassLabel(d), box.y + 36);
    }
    drawPanelText(r,
                  "BEI ARMEN WIRD DIE ACHSE GEWAEHLT. BLOCKIERTE DREHUNGEN BLEIBEN UNVERAENDERT. STRG-Z MACHT DEN "
                  "MALZUG RUECKGAENGIG.",
                  menu.x + 10, menu.y + 160, menu.w - 20, true);
}

void drawBeltPaintMenu(SDL_Renderer* r, SDL_Rect menu, int paintSpeed) {
    drawMenuFrame(r, menu, "BANDTEMPO MALEN");
    setColor(r, WHITE);
    drawPanelText(r, "STUFE WAEHLEN UND MIT GEDRUECKTER LINKER MAUSTASTE UEBER BAENDER MALEN.", menu.x + 10,
                  menu.y + 40, menu.w - 20, true);
    static constexpr const char* DIGITS[6] = {"0", "1", "2", "3", "4", "5"};
    for (int s = 0; s < 6; ++s) {
        const SDL_Rect box = beltPaintSpeedOptionRect(menu, s);
        // Compares with the speed of the paint tool, not of a belt, so the highlight shows what
        // the next stroke will apply.
        drawMenuOption(r, box, paintSpeed == s ? MenuOptionState::Selected : MenuOptionState::Normal);
        setColor(r, WHITE);
        drawRawLabel(r, DIGITS[s], box.x + 13, box.y + 12, 1);
    }
    drawPanelText(r, "STUFE 0 STOPPT. STUFE 3 IST NORMAL UND HAT KEINEN MARKER.", menu.x + 10, menu.y + 135,
                  menu.w - 20, true);
}

void drawRotateButton(SDL_Renderer* r, SDL_Rect box) {
    drawMenuOption(r, box, MenuOptionState::Normal);
    setColor(r, WHITE);
    // Vertically centred: row 11 in the full button, row 6 in the title band's smaller one.
    drawLabel(r, "DREHEN", box.x + 10, box.y + (box.h - 7) / 2, 1);
}

// ---------------------------------------------------------------------------------------------------------------

int armHelpY(SDL_Rect menu) {
    // The single source of the help's first row, measured from the top of the signal box, for both
    // the drawing and the fit test.
    return armSignalModeRect(menu).y + 42;
}

int armHelpBottom(SDL_Rect menu) {
    // Lines are 14 pixels apart and the last adds only its glyph height: three lines end 28 +
    // GLYPH_H below the first row. Counting at least one line keeps the result from landing above
    // the start.
    const int lines = std::max(1, panelTextLines(ARM_HELP, menu.w - 20, true));
    return armHelpY(menu) + 14 * (lines - 1) + GLYPH_H;
}

// All or nothing: if the last line would cross the menu's bottom edge, the help is left out
// entirely rather than cut. Ending exactly on the edge still counts as fitting.
bool armHelpShown(SDL_Rect menu) {
    return armHelpBottom(menu) <= menu.y + menu.h;
}

// The stock line normally goes 38 pixels below the top of the output button. If its glyphs would
// pass the menu's bottom edge, it moves to the right of the button instead, level with the
// button's own label.
SDL_Point storageStockLinePos(SDL_Rect menu) {
    const SDL_Rect output = storageOutputRect(menu);
    if (output.y + 38 + GLYPH_H <= menu.y + menu.h) return {menu.x + 10, output.y + 38};
    return {output.x + output.w + 10, output.y + 8};
}
