/*
 * Draws two scrolling lists in the side panel, one of power networks and one of machines, and
 * finds the machine behind a press. The power list clamps its scroll position and hands it back,
 * while the machine list takes the position as given. No machine order is stored: drawing and
 * press lookup both walk the grid row by row and count the kinds that have a name here, so entry
 * numbers agree only while both loops keep the same order and filter. Two strings are shared
 * between frames, so drawing must stay on one thread.
 */
#include "ui/Overviews.h"

#include "Localization.h"
#include "render/Font.h"
#include "ui/Menu.h"
#include "ui/SidebarLayout.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Formats into a fixed buffer, so that drawing a line every frame allocates nothing.
template <class... Args> std::string_view format(char (&buffer)[160], const char* pattern, Args... args) {
    // snprintf returns the length the full text would have had, or a negative value on error. The
    // clamp turns a 200-character result into the 159 characters that are really in the buffer,
    // and an error into an empty view. The view points into the caller's buffer and changes with
    // the next format into it.
    const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return {buffer, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1))};
}

void line(SDL_Renderer* r, SDL_Rect content, std::string_view text, int y) {
    drawLabel(r, text, content.x + 10, y, 1);
}

// The stock text of a listed machine, into `out`.
void appendStock(const Tile& t, std::string& out) {
    // Text is only appended, so the status already in `out` stays in front of it.
    char buffer[160];
    switch (t.type) {
    case OVEN:
        out += format(buffer, "HOLZ %d KOHLE %d", t.ovenLoad, t.ovenReady);
        break;
    case SMELTER:
        out += format(buffer, "ERZ/EISEN %d KOHLE %d", t.smelterLoad, t.smelterCoalCount);
        break;
    case FILLER:
        out += format(buffer, "FLASCHEN %d FERTIG %d", t.fillerLoad, t.fillerReady);
        break;
    case STORAGE:
        out += format(buffer, "BESTAND %zu", t.storageCargo.size());
        break;
    case INJECTION_MOLDER:
        out += format(buffer, "GRANULAT %d WASSER %d ZAHNRAEDER %d", t.injectionGranulate, t.injectionWater,
                      t.injectionReady);
        break;
    case COAL_GENERATOR:
        out += format(buffer, "KOHLE %d LAST %d KW", t.generatorCoal, t.generatorLoadKW);
        break;
    // The listed kinds without a stock line (arms, mixer, distributor) show whether they have
    // power instead.
    default:
        out += t.electricPowered ? "STROM OK" : "KEIN STROM";
        break;
    }
}

// Reused every frame an overview is open.
std::string statusLine;
// Keeps its capacity between frames; it has to be cleared before each sum, since the text is built
// by appending.
std::string sumLine;

} // namespace

// The first row starts 178 pixels down and each takes 86, the same numbers the drawing loop uses.
// A height of 600 gives 422 / 86 = 4 rows; a panel too low for one still reports 1.
int powerOverviewRows(SDL_Rect content) {
    return std::max(1, (content.h - 178) / 86);
}

int clampPowerOverviewScroll(int scroll, int networks, SDL_Rect content) {
    // With 7 networks and 4 rows the last position is 3. The inner max keeps the upper bound at 0
    // when all networks fit, because std::clamp needs a lower bound that is not above the upper
    // one.
    return std::clamp(scroll, 0, std::max(0, networks - powerOverviewRows(content)));
}

void drawPowerOverview(SDL_Renderer* r, SDL_Rect content, const Game::PowerOverview& view, int& scroll) {
    drawMenuFrame(r, content, "STROMUEBERSICHT");
    // The missing sum starts with the uncovered power, so the fourth figure is part of the third:
    // networks lacking 5 and 10 KW with 20 KW uncovered show 35 and 20.
    long long capacity = 0, used = 0, missing = view.uncoveredKW;
    for (const Game::PowerNetworkInfo& n : view.networks) {
        capacity += n.capacityKW;
        used += n.usedKW;
        missing += n.missingKW;
    }
    char buffer[160];
    SDL_SetRenderDrawColor(r, 230, 235, 239, 255);
    // The four sums with their numbers in one column, padded after translation so that they line up in either
    // language (in German: "VERFUEGBAR ", "ZUGETEILT  ", "FEHLEND    ", "OHNE MAST  ").
    static constexpr const char* SUM_LABELS[4] = {"VERFUEGBAR", "ZUGETEILT", "FEHLEND", "OHNE MAST"};
    const long long sums[4] = {capacity, used, missing, view.uncoveredKW};
    int column = 0;
    for (const char* label : SUM_LABELS) column = std::max(column, labelLength(label) + 1);
    for (int i = 0; i < 4; ++i) {
        sumLine.clear();
        I18n::appendText(SUM_LABELS[i], sumLine);
        // At least one space is added, which also keeps a negative difference from becoming a huge
        // unsigned count.
        sumLine.append(static_cast<std::size_t>(std::max(1, column - static_cast<int>(sumLine.size()))), ' ');
        sumLine += format(buffer, "%lld KW", sums[i]);
        drawRawLabel(r, sumLine, content.x + 10, content.y + 48 + 18 * i, 1);
    }
    line(r, content, "NETZE GETRENNT - NUMMERN AUF DER KARTE", content.y + 128);
    line(r, content, "MAUSRAD HIER BLAETTERT - P ODER X SCHLIESST", content.y + 146);

    const int networks = static_cast<int>(view.networks.size());
    const int rows = powerOverviewRows(content);
    // Must come before the loop, which uses `scroll + row` as an index without a check for
    // negative values. The stored result also stops a caller's position from running on past the
    // end.
    scroll = clampPowerOverviewScroll(scroll, networks, content);
    if (networks == 0) line(r, content, "NOCH KEINE GENERATOREN ODER MASTEN", content.y + 180);
    for (int row = 0; row < rows && scroll + row < networks; ++row) {
        const int n = scroll + row;
        const Game::PowerNetworkInfo& info = view.networks[static_cast<std::size_t>(n)];
        // The colour follows the network's index and not its row, so a network keeps its colour
        // while the list scrolls.
        const SDL_Color colour = powerNetworkColor(n);
        SDL_SetRenderDrawColor(r, colour.r, colour.g, colour.b, 255);
        const int y = content.y + 178 + row * 86;
        line(r, content, format(buffer, "NETZ %d - %d VERBRAUCHER", n + 1, info.consumers), y);
        line(r, content, format(buffer, "VERFUEGBAR %d KW", info.capacityKW), y + 18);
        line(r, content, format(buffer, "ZUGETEILT %d KW", info.usedKW), y + 36);
        line(r, content, format(buffer, "FEHLEND %d KW", info.missingKW), y + 54);
    }
}

// The name table doubles as the filter, so giving a kind a name there also lists it and makes it
// clickable. The test reads the first character, which is why unlisted kinds must return "" and
// never null.
bool machinesOverviewListed(TileType type) {
    return *machinesOverviewName(type) != '\0';
}

const char* machinesOverviewName(TileType type) {
    switch (type) {
    case OVEN:
        return "VERKOHLUNGSOFEN";
    case SMELTER:
        return "SCHMELZE";
    case FILLER:
        return "ABFUELLANLAGE";
    case STORAGE:
        return "LAGER";
    case INJECTION_MOLDER:
        return "SPRITZGUSS";
    case COAL_GENERATOR:
        return "GENERATOR";
    case ARM:
        return "GREIFARM";
    case LONG_ARM:
        return "LANGARM";
    case MIXER_MAIN:
        return "MISCHER";
    case DISTRIBUTOR_IN:
        return "VERTEILER";
    default:
        return "";
    }
}

void drawMachinesOverview(SDL_Renderer* r, SDL_Rect content, const Game& game, int scroll) {
    drawMenuFrame(r, content, "MASCHINENUEBERSICHT");
    drawLabel(r, "KLICK SPRINGT ZUR MASCHINE - MAUSRAD BLAETTERT", content.x + 10, content.y + 28, 1);
    const int slots = machinesOverviewSlots(content);
    int index = 0;
    char buffer[160];
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            const Tile& t = game.at(x, y);
            if (!machinesOverviewListed(t.type)) continue;
            // `index` counts listed machines from the top left of the grid, so with scroll 5 the
            // sixth one gets slot 0. Earlier ones come out negative and are skipped, and the first
            // slot that no longer fits ends the whole walk.
            const int slot = index++ - scroll;
            if (slot < 0) continue;
            if (slot >= slots) return;
            const SDL_Rect entry = machinesOverviewRowRect(content, slot);
            drawMenuOption(r, entry, MenuOptionState::Normal);
            drawLabel(r, format(buffer, "%s %d,%d", machinesOverviewName(t.type), x, y), entry.x + 6, entry.y + 5, 1);
            game.machineStatus(x, y, statusLine);
            statusLine += " - ";
            appendStock(t, statusLine);
            drawLabel(r, statusLine, entry.x + 6, entry.y + 20, 1);
        }
    }
}

// Repeats the count of drawMachinesOverview to turn a height into a cell. Only the vertical
// position matters, and x and y stay untouched when the result is false.
bool machinesOverviewEntryAt(const Game& game, SDL_Rect content, int scroll, int /*px*/, int py, int& x, int& y) {
    // Needed before the division, which rounds towards zero: a press one pixel above the list
    // would give -1 / 42 = 0 and hit the first entry. From there, offsets 42 to 83 are slot 0 and
    // 84 starts slot 1.
    if (py <= content.y + 41) return false;
    const int slot = (py - content.y - 42) / 42;
    // Only drawn entries take presses: the strip below the last one that fits shows nothing.
    if (slot >= machinesOverviewSlots(content)) return false;
    const int wanted = slot + scroll;
    if (wanted < 0) return false;
    int index = 0;
    for (int ty = 0; ty < GRID_H; ++ty) {
        for (int tx = 0; tx < GRID_W; ++tx) {
            if (!machinesOverviewListed(game.at(tx, ty).type)) continue;
            if (index++ == wanted) {
                x = tx;
                y = ty;
                return true;
            }
        }
    }
    // The press fell on a slot beyond the last listed machine.
    return false;
}
