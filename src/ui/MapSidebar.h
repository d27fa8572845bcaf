#pragma once
// The map menu (save slots, autosave, quick save) as far as the program shell drives it: its
// stages, the read-only switch of demo runs and the autosave timer. Slot clicks, renaming and
// drawing follow with the map menu itself.

#include <chrono>
#include <filesystem>
#include <string>

class Game;

class MapSidebar {
public:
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
    bool saving = false;
    bool returnToMain = false;
    bool failed = false;
    int selectedSlot = 0;
    bool readOnly = false;
    int autosaveMinutes = 0;
    std::chrono::steady_clock::time_point nextAutosave{};
    std::filesystem::path path;
    std::filesystem::path activeGamePath;
    std::string message;
    std::string nameDraft;

    MapSidebar() = default;

    bool active() const { return stage != Stage::Closed; }
    bool renaming() const { return stage == Stage::Rename; }
    void openMain();
    void open(bool save, bool fromMain);
    void back();

    static std::filesystem::path autosavePath(const std::filesystem::path& directory);

    void scheduleAutosave();
    void loadAutosaveConfig(const std::filesystem::path& directory);
    // Once per frame: saves "autosave.map" when the interval has come round.
    void updateAutosave(const Game& game, const std::filesystem::path& directory);
    bool performAutosave(const Game& game, const std::filesystem::path& directory);
};
