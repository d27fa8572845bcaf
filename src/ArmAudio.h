#pragma once

// Sound engine of the game: positional one-shot sounds for machine events and looping motor hums.
// The simulation reaches it through a non-owning pointer and calls the event functions below; every call
// returns at once and reports nothing.
//
// For now the engine only records what it was asked to play (see `log`, `moving`, `molderRunning`), so that the
// simulation's sound calls can be checked without a device. The mixer, the device and the sound files come later
// behind the same calls.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class ArmAudio {
public:
    enum Sound : int {
        GRAB = 0,
        RELEASE = 1,
        MIXER = 2,
        DISTRIBUTOR = 3,
        OVEN_INPUT = 4,
        SMELTER_INPUT = 5,
        OVEN_OUTPUT = 6,
        SMELTER_OUTPUT = 7,
        MOLDER_CLAMP = 8,
        MOLDER_INJECT = 9,
        MOLDER_OPEN = 10,
        SHOP_SALE = 11,
        EJECTOR_HIT = 12,
    };
    static constexpr int SOUND_COUNT = 13;
    static const std::array<const char*, SOUND_COUNT> SOUND_FILES;

    // One running motor handed to the engine each tick.
    struct MotorSource {
        int id = -1; // tile index y * 80 + x; identifies the hum from tick to tick
        int x = 0;
        int y = 0;
        bool longArm = false;

        friend bool operator==(const MotorSource& a, const MotorSource& b) {
            return a.id == b.id && a.x == b.x && a.y == b.y && a.longArm == b.longArm;
        }
    };

    // One recorded event call.
    struct Event {
        Sound sound = GRAB;
        int id = -1;
        float x = 0.0f;
        float y = 0.0f;
        bool longArm = false;

        friend bool operator==(const Event& a, const Event& b) {
            return a.sound == b.sound && a.id == b.id && a.x == b.x && a.y == b.y && a.longArm == b.longArm;
        }
    };

    // The log keeps the most recent events only, so a long game never grows it past this.
    static constexpr std::size_t LOG_LIMIT = 1024;

    ArmAudio();
    ~ArmAudio();
    ArmAudio(const ArmAudio&) = delete;
    ArmAudio& operator=(const ArmAudio&) = delete;

    // Opening the device is not built yet: the engine stays closed and silent.
    bool open(const std::string& soundDirectory);
    void close();
    bool isOpen() const { return device != 0; }

    void setMuted(bool value) { muted = value; }
    bool isMuted() const { return muted; }
    void setView(int x, int y, int tileSize, int viewportWidth, int viewportHeight);

    // Event sounds; id is the machine's tile index (for mixers and distributors their main cell).
    void grab(int id, int x, int y, bool longArm);
    void release(int id, int x, int y, bool longArm);
    void mixer(int id, float x, float y);
    void distributor(int id, float x, float y);
    void ovenInput(int id, float x, float y);
    void smelterInput(int id, float x, float y);
    void ovenOutput(int id, float x, float y);
    void smelterOutput(int id, float x, float y);
    void shopSale(int id, float x, float y);
    void ejectorHit(int id, float x, float y);
    void molderClamp(int id, float x, float y);
    void molderInject(int id, float x, float y);
    void molderOpen(int id, float x, float y);

    // The arms swinging this tick and the molders running this tick; an empty list silences them all.
    void setMoving(const std::vector<MotorSource>& sources);
    void setMolderRunning(const std::vector<MotorSource>& sources);

    static int priority(Sound sound);
    static float pitchFor(int id, bool longArm);

    // Forgets everything recorded (log, counts and motor lists); keeps the buffers.
    void clearRecord();

    // What the engine was asked for, oldest event first.
    std::vector<Event> log;
    std::array<int, SOUND_COUNT> eventCounts{}; // every event ever asked for, by sound
    std::vector<MotorSource> moving;            // the last list given to setMoving
    std::vector<MotorSource> molderRunning;     // the last list given to setMolderRunning
    int setMovingCalls = 0;
    int setMolderRunningCalls = 0;

private:
    void trigger(Sound sound, int id, float x, float y, bool longArm);

    unsigned int device = 0; // audio device id; 0 while closed
    bool muted = false;
    int cameraX = 0;
    int cameraY = 0;
    int tilePixels = 32;
    int viewWidth = 1024;
    int viewHeight = 768;
};
