#pragma once
// The map menu: a small state machine through which the player saves the world into ten numbered
// slots, loads, names, renames and deletes them, sets the autosave interval, loads the autosave,
// starts a new map or quits. The same object runs the autosave timer and the quick save. Slot files
// live in the directory the caller passes (the program directory, which is the current directory).
// Every message is a German upper-case text, translated when drawn.

#include <SDL_rect.h>
#include <SDL_render.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

class Game;

class MapSidebar {
public:
    using Clock = std::chrono::steady_clock;

    enum class Stage : int {
        Closed = 0,
        Main = 1,
        Slots = 2,
        Confirm = 3,
        Rename = 4,
        ConfirmDelete = 5,
        Result = 6,
        ConfirmNew = 7,
        ConfirmQuit = 8,
    };
    static constexpr int SLOT_COUNT = 10;
    static constexpr int NAME_LIMIT = 24;

    Stage stage = Stage::Closed;
    bool saving = false;       // the slot list saves (true) or loads; also what Confirm executes
    bool returnToMain = false; // the slot list was opened from the main menu
    bool failed = false;       // the last result message reports a failure
    int selectedSlot = 0;      // 0 for the autosave or none
    bool readOnly = false;     // demo runs and export: no writing, clicks ignored
    int autosaveMinutes = 0;   // 0 (off), 1, 5 or 10
    Clock::time_point nextAutosave{};
    std::filesystem::path path;           // file of the pending or last action
    std::filesystem::path activeGamePath; // map file last loaded or saved: the quick-save target
    std::string message;
    std::string nameDraft;
    // The autosave timer's clock; tests put a fake one here.
    Clock::time_point (*clock)() = &Clock::now;

    MapSidebar() = default;

    bool active() const { return stage != Stage::Closed; }
    bool renaming() const { return stage == Stage::Rename; }
    void openMain();
    void open(bool save, bool fromMain);
    void back();

    static std::filesystem::path slotPath(const std::filesystem::path& directory, int slot);
    static std::filesystem::path namePath(const std::filesystem::path& directory, int slot);
    static std::filesystem::path autosavePath(const std::filesystem::path& directory);
    // The slot's ".map" file exists (and the test raised no error).
    bool slotExists(const std::filesystem::path& directory, int slot) const;

    // Blank, '-', '.', '0' to '9' and 'A' to 'Z'.
    static bool validNameCharacter(unsigned char c);
    // Non-empty, at most NAME_LIMIT characters, all valid.
    static bool validName(std::string_view name);
    // The first line of the ".name" file when it is a valid name, else the default name.
    static std::string slotName(const std::filesystem::path& directory, int slot);
    // Translated "KARTE " and the slot number.
    static std::string defaultName(int slot);

    void beginRename(const std::filesystem::path& directory, int slot);
    // Appends typed text to nameDraft as the rename field takes it: letters upper-cased, only valid
    // characters, at most NAME_LIMIT of them.
    void appendNameText(std::string_view text);
    void finishRename(const std::filesystem::path& directory);
    void deleteSelected(const std::filesystem::path& directory);

    // Save or load slot `slot` (1 to 10) as `saving` says, asking first where something would be lost.
    void choose(Game& game, int slot, const std::filesystem::path& directory);
    // Runs the pending save or load of `path`.
    void execute(Game& game);
    // A left click at window point (x, y) on the menu laid out in `content`; true only when quitting
    // was confirmed.
    bool click(Game& game, SDL_Rect content, int x, int y);

    void scheduleAutosave();
    // Writes the interval to the settings file; only when that worked does it take effect.
    bool configureAutosave(const std::filesystem::path& directory, int minutes);
    void loadAutosaveConfig(const std::filesystem::path& directory);
    // Once per frame: saves "autosave.map" when the interval has come round; logs a failure.
    void updateAutosave(const Game& game, const std::filesystem::path& directory);
    bool performAutosave(const Game& game, const std::filesystem::path& directory);
    // Saves to activeGamePath, or to "autosave.map" while no map file is in use.
    bool performQuickSave(const Game& game, const std::filesystem::path& directory);

private:
    void showResult(bool failure, const char* text);
};

// Paints the map menu of the sidebar's stage into `content`; reads the slot files, changes nothing.
void drawMapMenu(SDL_Renderer* renderer, SDL_Rect content, const MapSidebar& sidebar);

// The map menu over the window: the shade over everything left of and including the side panel
// (`panel` is the side panel rectangle), then the menu in mainMenuRect. Nothing while it is closed.
void drawMapMenuLayer(SDL_Renderer* renderer, SDL_Rect panel, const MapSidebar& sidebar);
