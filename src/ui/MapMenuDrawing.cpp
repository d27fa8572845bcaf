/*
 * Draws the menu for saving, loading, renaming and deleting maps from the state held in a
 * MapSidebar, which it reads without changing. drawMapMenuLayer checks that the menu is active,
 * dims the window and calls drawMapMenu, which draws the frame, then the body for the current
 * stage, then the bottom row that the stages other than Main share. Button and row rectangles come
 * from the same functions MapSidebar::click tests, so picture and click area agree as long as both
 * get the same content rectangle. The slot list asks the file system again on each draw, so it
 * follows files that appear or vanish while the menu is open.
 */
#include "Localization.h"
#include "platform/Platform.h"
#include "render/BlendedFill.h"
#include "render/Font.h"
#include "ui/MapSidebar.h"
#include "ui/Menu.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr SDL_Color STAGE_TEXT{220, 230, 235, 255};
constexpr SDL_Color LABEL{235, 239, 241, 255};
constexpr SDL_Color DISABLED_LABEL{115, 125, 132, 255};
constexpr SDL_Color HINT{150, 168, 178, 255};
constexpr SDL_Color ROW{48, 58, 65, 255};
constexpr SDL_Color SUCCESS{120, 220, 140, 255};
constexpr SDL_Color FAILURE{240, 130, 140, 255};
constexpr SDL_Color PATH{180, 195, 204, 255};

// The index is the option number MapSidebar::click switches on, so reordering these labels means
// reordering its cases too.
constexpr const char* MAIN_OPTIONS[5] = {"FORTSETZEN", "SPEICHERN", "LADEN", "NEUE KARTE", "BEENDEN"};
// The index is the action number in MapSidebar::click: 0 saves, 1 loads, 2 renames and 3 deletes.
constexpr const char* SLOT_ACTIONS[4] = {"SPEICHERN", "LADEN", "UMBENENNEN", "LOESCHEN"};
// The first four entries pair with AUTOSAVE_MINUTES by index; the fifth is no interval but the
// button that loads the autosave file.
constexpr const char* AUTOSAVE_OPTIONS[5] = {"AUS", "1 MIN", "5 MIN", "10 MIN", "LADEN"};
// Must hold the same values in the same order as AUTOSAVE_CHOICES in MapSidebar.cpp, or the
// highlighted interval would differ from the one a click stores.
constexpr int AUTOSAVE_MINUTES[4] = {0, 1, 5, 10};
// Counted in bytes over the whole row text, number and gap included: "3  " uses three, which
// leaves 22 for the name.
constexpr std::size_t ROW_TEXT_LIMIT = 25;

// Reused while the menu is open so that drawing its texts allocates as little as possible.
std::string rowText;
std::string fieldText;
std::string pathText;

// The label functions take no colour and draw in the renderer's current one, so this has to run
// before the text it is meant for. The alpha of `color` is ignored; 255 is passed instead.
void setColor(SDL_Renderer* renderer, SDL_Color color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, 255);
}

// The stages without a case of their own (the slot list, the save or load question, the result)
// share two titles, picked by `saving`.
const char* titleOf(const MapSidebar& sidebar) {
    switch (sidebar.stage) {
    case MapSidebar::Stage::Main:
        return "HAUPTMENUE";
    case MapSidebar::Stage::ConfirmNew:
        return "NEUE KARTE";
    case MapSidebar::Stage::ConfirmQuit:
        return "SPIEL BEENDEN";
    case MapSidebar::Stage::Rename:
        return "SPIELSTAND UMBENENNEN";
    case MapSidebar::Stage::ConfirmDelete:
        return "SPIELSTAND LOESCHEN";
    default:
        return sidebar.saving ? "SPIELSTAND SPEICHERN" : "SPIELSTAND LADEN";
    }
}

// A file path, untranslated; wrapped like panel text so that long paths stay inside the menu and
// lower-case letters are not lost to the upper-case font.
void drawPath(SDL_Renderer* renderer, const fs::path& file, int x, int y, int width) {
    pathText = pathToUtf8(file);
    drawPanelText(renderer, pathText, x, y, width, false);
}

// Uses the rectangle that click() tests as its confirm button. `state` changes the look alone:
// click() does not consult it, so an action that must be refused has to be refused where it is
// carried out.
void drawConfirmButton(SDL_Renderer* renderer, SDL_Rect content, const char* label, MenuOptionState state) {
    const SDL_Rect button = mapActionRect(content, true);
    drawMenuOption(renderer, button, state);
    setColor(renderer, LABEL);
    drawLabel(renderer, label, button.x + 10, button.y + 12, 1);
}

void drawMainStage(SDL_Renderer* renderer, SDL_Rect content) {
    for (int i = 0; i < 5; ++i) {
        const SDL_Rect option = mainMenuOptionRect(content, i);
        drawMenuOption(renderer, option, MenuOptionState::Normal);
        setColor(renderer, LABEL);
        drawLabel(renderer, MAIN_OPTIONS[i], option.x + 14, option.y + 16, 1);
    }
    setColor(renderer, HINT);
    drawLabel(renderer, "ESC SCHLIESST DAS MENUE", content.x + 30, content.y + content.h - 30, 1);
}

void drawSlotsStage(SDL_Renderer* renderer, SDL_Rect content, const MapSidebar& sidebar) {
    // Drawn in the colour drawMapMenu set before its switch.
    drawLabel(renderer, sidebar.saving ? "PLATZ ZUM SPEICHERN WAEHLEN" : "PLATZ ZUM LADEN WAEHLEN", content.x + 10,
              content.y + 28, 1);
    std::error_code ec;
    const fs::path directory = fs::current_path(ec);
    // Without a known directory each slot is shown as free and the autosave as missing, instead of
    // probing paths built on an empty directory.
    const bool directoryKnown = !ec;
    for (int slot = 1; slot <= MapSidebar::SLOT_COUNT; ++slot) {
        const bool exists = directoryKnown && sidebar.slotExists(directory, slot);
        const SDL_Rect row = mapSlotRect(content, slot);
        setColor(renderer, ROW);
        SDL_RenderFillRect(renderer, &row);
        rowText = std::to_string(slot);
        rowText += "  ";
        rowText += exists ? MapSidebar::slotName(directory, slot) : I18n::text("LEER");
        // Cut after number and name are joined, so that a long name cannot run on under the
        // buttons of the row.
        if (rowText.size() > ROW_TEXT_LIMIT) rowText.resize(ROW_TEXT_LIMIT);
        setColor(renderer, LABEL);
        // Labels sit in the middle of the row: 13 pixels down in a full-height row, higher in a packed one.
        const int labelY = row.y + (row.h - 7) / 2;
        drawRawLabel(renderer, std::string_view(rowText), row.x + 8, labelY, 1);
        for (int action = 0; action < 4; ++action) {
            // Saving works on a free slot as well; loading, renaming and deleting need an existing
            // map file.
            const bool enabled = action == 0 || exists;
            // Highlights the action that a press on the row itself would carry out, since click()
            // hands such a press to choose() in the current mode.
            const bool current = (action == 0 && sidebar.saving) || (action == 1 && !sidebar.saving);
            // Disabled is tested first: in load mode the load button of a free slot is greyed out,
            // not highlighted.
            const MenuOptionState state = !enabled  ? MenuOptionState::Disabled
                                          : current ? MenuOptionState::Selected
                                                    : MenuOptionState::Normal;
            const SDL_Rect button = mapSlotActionRect(content, slot, action);
            drawMenuOption(renderer, button, state);
            setColor(renderer, enabled ? LABEL : DISABLED_LABEL);
            // Takes the row's label height rather than one of its own, so that button texts line
            // up with the slot name in packed rows too.
            drawLabel(renderer, SLOT_ACTIONS[action], button.x + 7, labelY, 1);
        }
    }
    // In the colour of the label drawn just before.
    drawLabel(renderer, "AUTOSAVE", content.x + 10, mapAutosaveOptionRect(content, 0).y + 13, 1);
    // The lambda runs only when the directory is known. An error while checking counts as no
    // autosave, which greys out the load button.
    const bool autosaveExists = directoryKnown && [&] {
        std::error_code existsError;
        const bool found = fs::exists(MapSidebar::autosavePath(directory), existsError);
        return found && !existsError;
    }();
    for (int option = 0; option < 5; ++option) {
        const bool enabled = option < 4 || autosaveExists;
        // The bound keeps the load button, index 4, from reading past the four intervals. If the
        // stored minutes match none of them, nothing is highlighted.
        const bool selected = option < 4 && sidebar.autosaveMinutes == AUTOSAVE_MINUTES[option];
        const MenuOptionState state = !enabled   ? MenuOptionState::Disabled
                                      : selected ? MenuOptionState::Selected
                                                 : MenuOptionState::Normal;
        const SDL_Rect button = mapAutosaveOptionRect(content, option);
        drawMenuOption(renderer, button, state);
        setColor(renderer, enabled ? LABEL : DISABLED_LABEL);
        drawLabel(renderer, AUTOSAVE_OPTIONS[option], button.x + 10, button.y + 12, 1);
    }
}

// `y` is an offset from the top of `content`, not a window coordinate. The colour set here also
// stays in force for a path drawn right after the question.
void drawQuestion(SDL_Renderer* renderer, SDL_Rect content, const char* question, int y) {
    setColor(renderer, STAGE_TEXT);
    drawPanelText(renderer, question, content.x + 10, content.y + y, content.w - 20, true);
}

} // namespace

void drawMapMenu(SDL_Renderer* renderer, SDL_Rect content, const MapSidebar& sidebar) {
    using Stage = MapSidebar::Stage;
    const int x = content.x;
    const int y = content.y;
    const int w = content.w;
    const int h = content.h;
    drawMenuFrame(renderer, content, titleOf(sidebar));
    // Set after the frame and before the switch because the first label of the slot list relies on
    // it.
    setColor(renderer, STAGE_TEXT);

    switch (sidebar.stage) {
    case Stage::Main:
        drawMainStage(renderer, content);
        // Leaves before the bottom row: the main stage has no cancel button, and click() likewise
        // handles this stage before it tests that button.
        return;
    case Stage::Slots:
        drawSlotsStage(renderer, content, sidebar);
        break;
    // One stage serves both questions. `saving` picks between overwriting the chosen file and
    // replacing the running map with it.
    case Stage::Confirm:
        drawQuestion(renderer, content,
                     sidebar.saving ? "GESPEICHERTEN SPIELSTAND UEBERSCHREIBEN?"
                                    : "AKTUELLEN SPIELSTAND DURCH DIESE KARTE ERSETZEN?",
                     40);
        drawPath(renderer, sidebar.path, x + 10, y + 100, w - 20);
        drawConfirmButton(renderer, content, sidebar.saving ? "UEBERSCHREIBEN" : "LADEN", MenuOptionState::Selected);
        break;
    case Stage::ConfirmNew:
        drawQuestion(renderer, content, "AKTUELLEN SPIELSTAND VERWERFEN UND EINE NEUE KARTE STARTEN?", 50);
        drawConfirmButton(renderer, content, "NEUE KARTE", MenuOptionState::Selected);
        break;
    case Stage::ConfirmQuit:
        drawQuestion(renderer, content, "SPIEL WIRKLICH BEENDEN?", 50);
        drawConfirmButton(renderer, content, "BEENDEN", MenuOptionState::Selected);
        break;
    case Stage::Rename: {
        drawQuestion(renderer, content, "NEUEN NAMEN EINGEBEN", 45);
        const SDL_Rect field{x + 10, y + 90, w - 20, 38};
        drawMenuOption(renderer, field, MenuOptionState::Selected);
        fieldText = sidebar.nameDraft;
        // The dash marks the typing position. It goes into the drawn copy, so the draft that gets
        // saved stays without it.
        fieldText += '-';
        setColor(renderer, LABEL);
        drawRawLabel(renderer, std::string_view(fieldText), field.x + 10, field.y + 14, 1);
        drawConfirmButton(renderer, content, "UEBERNEHMEN",
                          sidebar.nameDraft.empty() ? MenuOptionState::Disabled : MenuOptionState::Selected);
        break;
    }
    case Stage::ConfirmDelete:
        drawQuestion(renderer, content, "DIESEN SPIELSTAND ENDGUELTIG LOESCHEN?", 50);
        drawPath(renderer, sidebar.path, x + 10, y + 105, w - 20);
        drawConfirmButton(renderer, content, "LOESCHEN", MenuOptionState::Selected);
        break;
    // Reached for the result of an action: `failed` picks the colour, and the path is that of the
    // map last chosen, also after a rename, which writes a different file.
    default:
        setColor(renderer, sidebar.failed ? FAILURE : SUCCESS);
        drawPanelText(renderer, sidebar.message, x + 10, y + 40, w - 20, true);
        setColor(renderer, PATH);
        drawPath(renderer, sidebar.path, x + 10, y + 125, w - 20);
        break;
    }

    const SDL_Rect back = mapActionRect(content, false);
    drawMenuOption(renderer, back, MenuOptionState::Normal);
    setColor(renderer, LABEL);
    // After a result there is nothing left to cancel, so the same button reads as a way back.
    drawLabel(renderer, sidebar.stage == Stage::Result ? "ZURUECK" : "ABBRECHEN", back.x + 10, back.y + 12, 1);
    drawLabel(renderer, "PRODUKTION PAUSIERT", x + 10, y + h - 70, 1);
}

// `panel` must touch the right edge of the window, start at its top and have its full height,
// since the window size is derived from it: a panel at x 960, 320 wide and 720 high gives 1280 by
// 720.
void drawMapMenuLayer(SDL_Renderer* renderer, SDL_Rect panel, const MapSidebar& sidebar) {
    if (!sidebar.active()) return;
    const SDL_Rect window{0, 0, panel.x + panel.w, panel.h};
    // Lifts any clip left by earlier drawing so that the dimming reaches the whole window. The
    // clip is not put back afterwards.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // An alpha of 175 out of 255 covers about 69 percent, so the paused world still shows through.
    SDL_SetRenderDrawColor(renderer, 6, 8, 11, 175);
    fillRectBlendAware(renderer, window);
    // Back to opaque drawing before the menu itself, which would otherwise inherit the blending.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    drawMapMenu(renderer, mainMenuRect(window.w, window.h), sidebar);
}
