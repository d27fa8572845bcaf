#include "ui/MapSidebar.h"

#include "Settings.h"
#include "game/Game.h"
#include "platform/Platform.h"

#include <SDL_log.h>

void MapSidebar::openMain() {
    stage = Stage::Main;
    failed = false;
    selectedSlot = 0;
    path.clear();
    message.clear();
    nameDraft.clear();
}

void MapSidebar::open(bool save, bool fromMain) {
    stage = Stage::Slots;
    saving = save;
    returnToMain = fromMain;
    failed = false;
    selectedSlot = 0;
    path.clear();
    message.clear();
    nameDraft.clear();
}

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
    default:
        stage = Stage::Slots;
        failed = false;
        nameDraft.clear();
        return;
    }
}

std::filesystem::path MapSidebar::autosavePath(const std::filesystem::path& directory) {
    return directory / "autosave.map";
}

void MapSidebar::scheduleAutosave() {
    if (autosaveMinutes <= 0) {
        nextAutosave = std::chrono::steady_clock::time_point{};
    } else {
        nextAutosave = std::chrono::steady_clock::now() + std::chrono::minutes(autosaveMinutes);
    }
}

void MapSidebar::loadAutosaveConfig(const std::filesystem::path& directory) {
    autosaveMinutes = loadGameSettings(directory).autosaveMinutes;
    scheduleAutosave();
}

void MapSidebar::updateAutosave(const Game& game, const std::filesystem::path& directory) {
    if (autosaveMinutes <= 0 || std::chrono::steady_clock::now() < nextAutosave) return;
    if (!performAutosave(game, directory)) {
        SDL_Log("Automatisches Speichern fehlgeschlagen: %s", pathToUtf8(autosavePath(directory)).c_str());
    }
}

bool MapSidebar::performAutosave(const Game& game, const std::filesystem::path& directory) {
    if (readOnly) return false;
    const bool saved = game.saveMap(autosavePath(directory));
    scheduleAutosave();
    return saved;
}
