#pragma once

// Sound engine of the game: positional one-shot sounds for machine events and looping motor hums, mixed in
// software into one stereo float stream at 48 kHz on SDL's audio thread.
//
// The simulation reaches it through a non-owning pointer and calls the event functions below; every call
// returns at once and reports nothing. A sound is heard only while its tile lies in the visible part of the map,
// louder near the middle of the view and panned by its horizontal place on the screen.
//
// Besides playing, the engine records what it was asked for (see `log`, `moving`, `molderRunning`), whether or not
// a device is open, so that the simulation's sound calls can be checked without one.

#include <array>
#include <cstddef>
#include <cstdint>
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
    static constexpr const char* ARM_MOTOR_FILE = "arm_motor.wav";
    static constexpr const char* MOLDER_MOTOR_FILE = "press_motor.wav";

    static constexpr int SAMPLE_RATE = 48000;
    static constexpr int BUFFER_FRAMES = 512;
    static constexpr int VOICE_COUNT = 24;
    static constexpr int MAX_PLAYING = 12; // one-shots heard at once; the other slots only ease the search
    static constexpr int MOTOR_COUNT = 64; // per kind (arms, molders)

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

    // One playing one-shot; `remaining` 0 marks a free slot.
    struct Voice {
        int remaining = 0; // output frames still to play
        int length = 0;    // frames the voice plays in all
        double position = 0.0;
        Sound sound = GRAB;
        float pitch = 1.0f;
        float gain = 1.0f;
        float left = 0.7071f;
        float right = 0.7071f;
        float x = 0.0f;
        float y = 0.0f;
    };

    // One looping hum; `id` -1 marks a free motor.
    struct Motor {
        int id = -1;
        float x = 0.0f;
        float y = 0.0f;
        float target = 0.0f; // loudness the hum glides to
        float gain = 0.0f;   // current loudness
        float pitch = 1.0f;  // read step (arm loops only)
        float left = 0.7071f;
        float right = 0.7071f;
        double phase = 0.0; // read position in the loop, in samples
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

    // Loads the 15 sound files from the directory and starts the default output device; true at once when a
    // device is already open. On false the caller logs SDL's error and the game runs silent.
    bool open(const std::string& soundDirectory);
    void close();
    bool isOpen() const { return device != 0; }

    // Makes the engine play without an SDL device: the caller drives `mixFrames` itself and no lock is taken.
    // Used by tests and offline rendering; `close` ends it.
    void openWithoutDevice() { deviceless = device == 0; }
    // True while sounds are started: a device is open, or the engine runs without one.
    bool isPlaying() const { return device != 0 || deviceless; }

    void setMuted(bool value);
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

    // The device callback (SDL's audio thread, device lock held): `bytes` / 8 stereo float frames.
    static void mix(void* userdata, std::uint8_t* stream, int bytes);
    // Writes `frames` interleaved (left, right) float frames; never allocates, blocks or logs.
    void mixFrames(float* out, int frames);

    static int priority(Sound sound);
    static float pitchFor(int id, bool longArm);

    // Position tests against the current view, positions in tile units (x stands for the column's centre x + 0.5).
    bool isVisible(float x, float y) const;
    float focusGain(float x, float y) const;
    void balance(float x, float& left, float& right) const;

    // Loads all 15 files; only when every one loaded are the held sounds replaced. Refused while a device is open.
    bool loadSounds(const std::string& directory);
    // Puts samples (mono, 48 kHz) in place of a loaded sound; refused while a device is open.
    bool setSoundSamples(Sound sound, std::vector<float> samples);
    bool setMotorSamples(std::vector<float> armLoop, std::vector<float> molderLoop);

    const std::vector<float>& soundSamples(Sound sound) const { return sounds[static_cast<std::size_t>(sound)]; }
    const std::vector<float>& armMotorSamples() const { return motorSound; }
    const std::vector<float>& molderMotorSamples() const { return molderMotorSound; }
    const std::array<Voice, VOICE_COUNT>& voiceSlots() const { return voices; }
    const std::array<Motor, MOTOR_COUNT>& armMotors() const { return motors; }
    const std::array<Motor, MOTOR_COUNT>& molderMotorSlots() const { return molderMotors; }
    int viewPixelsWide() const { return viewWidth; }
    int viewPixelsHigh() const { return viewHeight; }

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
    void updateMotors(std::array<Motor, MOTOR_COUNT>& list, const std::vector<MotorSource>& sources, float level,
                      bool armPitch);

    std::uint32_t device = 0; // SDL audio device id; 0 while closed
    bool deviceless = false;
    bool audioSubsystem = false; // this engine holds one reference on SDL's audio subsystem
    std::array<Voice, VOICE_COUNT> voices{};
    std::array<std::vector<float>, SOUND_COUNT> sounds{};
    std::vector<float> motorSound;
    std::vector<float> molderMotorSound;
    std::array<Motor, MOTOR_COUNT> motors{};
    std::array<Motor, MOTOR_COUNT> molderMotors{};
    int cameraX = 0;
    int cameraY = 0;
    int tilePixels = 32;
    int viewWidth = 1024;
    int viewHeight = 768;
    bool muted = false;
};
