/*
 * Runs the map menu as a set of stages and does the file work behind it. click() turns a press
 * into a stage change or an action: choose() records the slot and either calls execute() at once
 * or asks first, while renaming and deleting go through stages of their own. `path`,
 * `selectedSlot` and `saving` carry the choice from one press to the next, so they must be set
 * before a confirming stage is entered. `activeGamePath` names the file the running map belongs to
 * and decides where a quick save goes. Autosave and quick save use the same paths but do not
 * depend on the stage.
 */
#include "ui/MapSidebar.h"

#include "Localization.h"
#include "Settings.h"
#include "game/Game.h"
#include "platform/Platform.h"
#include "render/Geometry.h"
#include "ui/Menu.h"

#include <SDL_log.h>

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* DIRECTORY_UNAVAILABLE = "DAS AKTUELLE VERZEICHNIS IST NICHT VERFUEGBAR";
// Indexed by the option number of the autosave row. Each value must also pass the check in
// configureAutosave, or its button would just report a failure.
constexpr int AUTOSAVE_CHOICES[4] = {0, 1, 5, 10};

// Slots count from 1. The value 0 in `selectedSlot` stands for no slot, as after opening the menu
// or picking the autosave, and is refused here.
bool validSlot(int slot) {
    return slot >= 1 && slot <= MapSidebar::SLOT_COUNT;
}

// An error while checking counts as a missing file, and the error_code overload keeps file system
// errors from being thrown into the menu.
bool existsWithoutError(const fs::path& file) {
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    return exists && !ec;
}

// Two spellings of one file (relative or absolute, with "." parts) compare equal.
bool samePath(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // With /maps as the current directory, "karte-2.map" and "/maps/./karte-2.map" both become
    // "/maps/karte-2.map". Where no absolute path can be formed, the spelling is compared as
    // given. Symbolic links are not resolved.
    fs::path left = fs::absolute(a, ec);
    if (ec) left = a;
    fs::path right = fs::absolute(b, ec);
    if (ec) right = b;
    return left.lexically_normal() == right.lexically_normal();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Stages

void MapSidebar::openMain() {
    // Also the way back from the new-map and quit questions. It drops the last choice and its
    // texts but leaves `saving`, `returnToMain` and `activeGamePath` alone.
    stage = Stage::Main;
    failed = false;
    selectedSlot = 0;
    path.clear();
    message.clear();
    nameDraft.clear();
}

void MapSidebar::open(bool save, bool fromMain) {
    // `fromMain` is remembered for back(): it decides whether leaving the slot list leads to the
    // main stage or closes the menu.
    stage = Stage::Slots;
    saving = save;
    returnToMain = fromMain;
    failed = false;
    selectedSlot = 0;
    path.clear();
    message.clear();
    nameDraft.clear();
}

// Goes up one level: a question or result returns to the list it came from, the list to the main
// stage or out of the menu, and the main stage closes it.
void MapSidebar::back() {
    switch (stage) {
    case Stage::Closed:
        return;
    case Stage::Main:
        stage = Stage::Closed;
        return;
    case Stage::Slots:
        if (returnToMain) {
            openMain();
        } else {
            stage = Stage::Closed;
        }
        return;
    case Stage::ConfirmNew:
    case Stage::ConfirmQuit:
        openMain();
        return;
    // Covers the save or load question, renaming, deleting and the result. The list reappears in
    // the mode `saving` now holds, which a save or load button may have changed since it was
    // opened.
    default:
        // The message and the path stay.
        stage = Stage::Slots;
        failed = false;
        nameDraft.clear();
        return;
    }
}

// Leaves `path` as it is, so the result is shown with the file chosen last. execute() sets these
// fields itself because a successful load must close the menu instead.
void MapSidebar::showResult(bool failure, const char* text) {
    failed = failure;
    message = text;
    stage = Stage::Result;
}

// ---------------------------------------------------------------------------------------------------------------
// Slot files and names

fs::path MapSidebar::slotPath(const fs::path& directory, int slot) {
    return directory / ("karte-" + std::to_string(slot) + ".map");
}

// The display name sits in a small file next to the map. If it is missing or unusable, slotName
// falls back to the default name.
fs::path MapSidebar::namePath(const fs::path& directory, int slot) {
    return directory / ("karte-" + std::to_string(slot) + ".name");
}

fs::path MapSidebar::autosavePath(const fs::path& directory) {
    return directory / "autosave.map";
}

bool MapSidebar::slotExists(const fs::path& directory, int slot) const {
    return existsWithoutError(slotPath(directory, slot));
}

// Lower-case letters and bytes above 127 are refused, so each character of a valid name is one
// byte and NAME_LIMIT counts both alike.
bool MapSidebar::validNameCharacter(unsigned char c) {
    return c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// Applied when a name is written and again when it is read, so a name file changed by hand cannot
// put other characters into the slot list.
bool MapSidebar::validName(std::string_view name) {
    if (name.empty() || name.size() > static_cast<std::size_t>(NAME_LIMIT)) return false;
    for (char c : name) {
        if (!validNameCharacter(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string MapSidebar::defaultName(int slot) {
    return I18n::text("KARTE ") + std::to_string(slot);
}

std::string MapSidebar::slotName(const fs::path& directory, int slot) {
    // Binary mode keeps a carriage return in the line; validName then rejects it and the default
    // name is shown.
    std::ifstream in(namePath(directory, slot), std::ios::binary);
    std::string line;
    if (in && std::getline(in, line) && validName(line)) return line;
    return defaultName(slot);
}

// ---------------------------------------------------------------------------------------------------------------
// Rename and delete

void MapSidebar::beginRename(const fs::path& directory, int slot) {
    selectedSlot = slot;
    path = slotPath(directory, slot);
    // The draft starts with the name shown in the list, so confirming an unnamed slot unchanged
    // stores its default name.
    nameDraft = slotName(directory, slot);
    stage = Stage::Rename;
}

// Filters typed text byte by byte: letters are raised to upper case first, then whatever is still
// not allowed is dropped, so "Map_1" adds "MAP1". Once the draft is full, the rest of the text is
// ignored.
void MapSidebar::appendNameText(std::string_view text) {
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (nameDraft.size() >= static_cast<std::size_t>(NAME_LIMIT)) return;
        if (validNameCharacter(static_cast<unsigned char>(c))) nameDraft.push_back(c);
    }
}

void MapSidebar::finishRename(const fs::path& directory) {
    // Returns without a result, so the rename stage stays open with its draft.
    if (readOnly) return;
    // A name the slot list would not show, or a slot that is none, is refused rather than written.
    bool written = false;
    if (validName(nameDraft) && validSlot(selectedSlot)) {
        std::ofstream out(namePath(directory, selectedSlot), std::ios::binary | std::ios::trunc);
        out << nameDraft << '\n';
        // Closed before the check because buffered text may reach the disk only now; a full disk
        // would otherwise go unnoticed.
        out.close();
        written = !out.fail();
    }
    showResult(!written, written ? "SPIELSTAND UMBENANNT" : "UMBENENNEN FEHLGESCHLAGEN");
}

void MapSidebar::deleteSelected(const fs::path& directory) {
    if (readOnly) return;
    bool removed = false;
    if (validSlot(selectedSlot)) {
        const fs::path map = slotPath(directory, selectedSlot);
        std::error_code ec;
        // remove() returns false without an error when there was no file. That is still reported
        // as a failed deletion, because no map was removed.
        removed = fs::remove(map, ec) && !ec;
        // The name goes once the map is gone, or was not there to begin with. If removing the map
        // failed, the name stays with it. A failure to remove the name does not change the result.
        if (!ec) {
            std::error_code nameError;
            fs::remove(namePath(directory, selectedSlot), nameError);
        }
        // Forgets the deleted file, or the next quick save would bring the slot back. With the
        // path cleared, quick saves go to the autosave file.
        if (removed && !activeGamePath.empty() && samePath(activeGamePath, map)) activeGamePath.clear();
    }
    showResult(!removed, removed ? "SPIELSTAND GELOESCHT" : "LOESCHEN FEHLGESCHLAGEN");
}

// ---------------------------------------------------------------------------------------------------------------
// Save and load

void MapSidebar::choose(Game& game, int slot, const fs::path& directory) {
    // An invalid slot is ignored without a message and leaves the earlier choice untouched.
    if (!validSlot(slot)) return;
    selectedSlot = slot;
    path = slotPath(directory, slot);
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    // A failed check must not pass for a free slot, since saving would then overwrite a map
    // without asking.
    if (ec) {
        showResult(true, "SPEICHERPLATZ KONNTE NICHT GEPRUEFT WERDEN");
        return;
    }
    if (saving) {
        // Overwriting needs a confirmation; a free slot is written at once.
        if (exists) {
            stage = Stage::Confirm;
        } else {
            execute(game);
        }
        return;
    }
    // Loading replaces the running map, so the question is skipped only when that map is empty and
    // there is a file to load.
    if (exists && game.isMapEmpty()) {
        execute(game);
    } else {
        stage = Stage::Confirm;
    }
}

// Acts on `path` and `saving` as choose() or the autosave button left them. Read-only runs may
// still load; a save is dropped without changing the stage.
void MapSidebar::execute(Game& game) {
    if (readOnly && saving) return;
    // An empty path names no file; saving it would write a stray ".tmp".
    const bool done = !path.empty() && (saving ? game.saveMap(path) : game.loadMap(path));
    failed = !done;
    // From here on quick saves go to this file. That includes a loaded autosave, whose file then
    // becomes the quick save target. After a failure the earlier target stays.
    if (done) activeGamePath = path;
    if (saving) {
        message = done ? "SPIELSTAND GESPEICHERT" : "SPEICHERN FEHLGESCHLAGEN";
    } else {
        message = done ? "SPIELSTAND GELADEN"
                       : "LADEN FEHLGESCHLAGEN. DATEI FEHLT ODER IST UNGUELTIG. DER AKTUELLE STAND BLEIBT ERHALTEN.";
    }
    // After a successful load the player sees the loaded map at once.
    stage = (!saving && done) ? Stage::Closed : Stage::Result;
}

// ---------------------------------------------------------------------------------------------------------------
// Clicks

// Read-only runs still move between the stages and may start a new map, which writes no file; every action that would
// write a file (saving, the autosave interval, renaming, deleting) refuses itself.
bool MapSidebar::click(Game& game, SDL_Rect content, int x, int y) {

    // Handled before the bottom buttons are tested, because this stage does not draw them and a
    // press at their place must not count.
    if (stage == Stage::Main) {
        for (int option = 0; option < 5; ++option) {
            if (!containsPoint(mainMenuOptionRect(content, option), x, y)) continue;
            switch (option) {
            case 0:
                stage = Stage::Closed;
                break;
            case 1:
                // The second argument makes back() return to the main stage rather than close the
                // menu.
                open(true, true);
                break;
            case 2:
                open(false, true);
                break;
            case 3:
                stage = Stage::ConfirmNew;
                break;
            default:
                stage = Stage::ConfirmQuit;
                break;
            }
            return false;
        }
        return false;
    }

    if (stage == Stage::Closed) return false;
    // The bottom buttons come first, so that no row or option of a stage can take a press meant for them.
    if (containsPoint(mapActionRect(content, false), x, y)) {
        back();
        return false;
    }
    // Tested before the slot list so that a press at the confirm button's place cannot hit a row
    // beneath it. In the slot list such a press does nothing.
    const bool onConfirm = containsPoint(mapActionRect(content, true), x, y);

    if (stage == Stage::Slots && !onConfirm) {
        std::error_code ec;
        // Looked up again for the press rather than kept, so the files touched are those of the
        // directory that is current now.
        const fs::path directory = fs::current_path(ec);
        if (ec) {
            showResult(true, DIRECTORY_UNAVAILABLE);
            return false;
        }
        for (int option = 0; option < 5; ++option) {
            if (!containsPoint(mapAutosaveOptionRect(content, option), x, y)) continue;
            if (option < 4) {
                // The read-only test comes first: configureAutosave would return false there too,
                // and the press would be reported as a failed write.
                if (!readOnly && !configureAutosave(directory, AUTOSAVE_CHOICES[option])) {
                    showResult(true, "AUTOSAVE-EINSTELLUNG KONNTE NICHT GESPEICHERT WERDEN");
                }
            } else {
                path = autosavePath(directory);
                if (existsWithoutError(path)) {
                    // The autosave belongs to no slot, so 0 keeps a later rename or delete from
                    // acting on a slot chosen earlier.
                    selectedSlot = 0;
                    saving = false;
                    // Goes straight to the question, even with an empty map, where choose() would
                    // load at once.
                    stage = Stage::Confirm;
                }
            }
            return false;
        }
        for (int slot = 1; slot <= SLOT_COUNT; ++slot) {
            // The buttons are tested before their row, so that a press on one is not taken for a
            // press on the row.
            for (int action = 0; action < 4; ++action) {
                if (!containsPoint(mapSlotActionRect(content, slot, action), x, y)) continue;
                // A disabled button of a free slot still takes the click.
                if (action == 0) {
                    // Set before choose(), which reads it to tell saving from loading. The buttons
                    // thus work in either mode of the list and also switch it.
                    saving = true;
                    choose(game, slot, directory);
                } else if (slotExists(directory, slot)) {
                    if (action == 1) {
                        saving = false;
                        choose(game, slot, directory);
                    } else if (action == 2) {
                        beginRename(directory, slot);
                    } else {
                        selectedSlot = slot;
                        path = slotPath(directory, slot);
                        // Nothing is deleted yet; deleteSelected acts on `selectedSlot` after the
                        // confirmation.
                        stage = Stage::ConfirmDelete;
                    }
                }
                return false;
            }
            if (containsPoint(mapSlotRect(content, slot), x, y)) {
                // The row follows the current mode. In load mode a free slot is passed over, but
                // the press is still used up.
                if (saving || slotExists(directory, slot)) choose(game, slot, directory);
                return false;
            }
        }
        return false;
    }

    // The stages that are left react to nothing but their confirm button.
    if (!onConfirm) return false;
    switch (stage) {
    case Stage::Confirm:
        execute(game);
        return false;
    case Stage::ConfirmNew:
        game.resetMap();
        // The new map belongs to no file yet; keeping the old path would let a quick save
        // overwrite the map just abandoned.
        activeGamePath.clear();
        stage = Stage::Closed;
        return false;
    case Stage::ConfirmQuit:
        // The one place where click() returns true: the player has confirmed quitting, and ending
        // the program is left to the caller.
        return true;
    case Stage::Rename:
    case Stage::ConfirmDelete: {
        std::error_code ec;
        const fs::path directory = fs::current_path(ec);
        if (ec) {
            showResult(true, DIRECTORY_UNAVAILABLE);
        } else if (stage == Stage::Rename) {
            finishRename(directory);
        } else {
            deleteSelected(directory);
        }
        return false;
    }
    // The slot list and the result have no confirm action.
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Autosave and quick save

void MapSidebar::scheduleAutosave() {
    if (autosaveMinutes <= 0) {
        // A cleared time means nothing is planned. It lies in the past, so updateAutosave has to
        // test the interval before it compares times.
        nextAutosave = Clock::time_point{};
    } else {
        nextAutosave = clock() + std::chrono::minutes(autosaveMinutes);
    }
}

bool MapSidebar::configureAutosave(const fs::path& directory, int minutes) {
    if (readOnly) return false;
    if (minutes != 0 && minutes != 1 && minutes != 5 && minutes != 10) return false;
    // The settings are read in full and written back with one field changed, so that the other
    // settings survive.
    GameSettings settings = loadGameSettings(directory);
    settings.autosaveMinutes = minutes;
    // The running interval changes only after the file is written, so a failed write leaves the
    // old interval and its schedule in force.
    if (!saveGameSettings(directory, settings)) return false;
    autosaveMinutes = minutes;
    scheduleAutosave();
    return true;
}

void MapSidebar::loadAutosaveConfig(const fs::path& directory) {
    autosaveMinutes = loadGameSettings(directory).autosaveMinutes;
    // Counts the first interval from now, so with 5 minutes set the first autosave is due five
    // minutes after this call.
    scheduleAutosave();
}

void MapSidebar::updateAutosave(const Game& game, const fs::path& directory) {
    // Read-only runs never save; without this a due autosave would be refused and logged every frame.
    if (readOnly || autosaveMinutes <= 0 || clock() < nextAutosave) return;
    if (!performAutosave(game, directory)) {
        SDL_Log("Automatisches Speichern fehlgeschlagen: %s", pathToUtf8(autosavePath(directory)).c_str());
    }
}

bool MapSidebar::performAutosave(const Game& game, const fs::path& directory) {
    if (readOnly) return false;
    const bool saved = game.saveMap(autosavePath(directory));
    // Rescheduled after a failure too. Otherwise the autosave would stay due, and updateAutosave
    // would try and log again on each call instead of once per interval.
    scheduleAutosave();
    return saved;
}

bool MapSidebar::performQuickSave(const Game& game, const fs::path& directory) {
    if (readOnly) return false;
    // Writes to the file the running map was loaded from or saved to, or to the autosave file
    // while there is none.
    const fs::path target = activeGamePath.empty() ? autosavePath(directory) : activeGamePath;
    if (!game.saveMap(target)) return false;
    // Makes a difference when there was no active file: the autosave file then becomes the active
    // one. A failed save returns earlier and changes neither target nor schedule.
    activeGamePath = target;
    // The map has just been saved, so the next autosave waits a full interval again.
    scheduleAutosave();
    return true;
}
