/*
 * Turns machine events and lists of running motors into a stereo stream. The game's calls are
 * recorded first, then fill voice slots or set motor targets; the mixing callback advances these,
 * adds them up and frees the finished ones. Voices, motors, view and mute state are shared with
 * the audio thread, so they are changed under the device lock, or after the device is closed.
 * Sample buffers can be replaced only while no device is open, so loading comes before opening.
 */
#include "ArmAudio.h"

#include <SDL_audio.h>
#include <SDL_error.h>
#include <SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

// The subsystem calls live in SDL.h, which also pulls in the video and renderer headers the core keeps out;
// these are SDL's own C declarations.
extern "C" {
int SDL_InitSubSystem(Uint32 flags);
void SDL_QuitSubSystem(Uint32 flags);
}

namespace {

constexpr Uint32 INIT_AUDIO = 0x00000010u; // SDL_INIT_AUDIO
constexpr float HALF_PI = 1.57079632679489662f;
constexpr int DUPLICATE_FRAMES = 4799; // a repeat within just under 0.1 s merges with the playing sound
constexpr float ARM_MOTOR_LEVEL = 0.044f;
constexpr float MOLDER_MOTOR_LEVEL = 0.018f;
// Share of the remaining gap to the target that a hum's gain closes in each frame. At 48 kHz,
// 0.0015 gives a time constant of about 667 frames or 14 ms, which hides the step when a motor
// starts or stops.
constexpr float ARM_GLIDE = 0.0015f;
constexpr float MOLDER_GLIDE = 0.0012f;
// The glide only approaches zero, so a stopping hum needs a threshold at which its slot is freed.
// From 0.044 an arm hum gets there in roughly 0.12 s.
constexpr float SILENT_GAIN = 0.00001f;

// Holds SDL's device lock for a scope when a device is open, so the audio thread never sees half a change.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID id) : id(id) {
        if (id != 0) SDL_LockAudioDevice(id);
    }
    ~DeviceLock() {
        if (id != 0) SDL_UnlockAudioDevice(id);
    }
    // A copy would unlock the device a second time when destroyed.
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID id;
};

// One WAV file as mono float samples at 48 kHz.
bool loadWav(const std::string& path, std::vector<float>& samples) {
    SDL_AudioSpec wavFormat{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close the file, on failure too. From here on the WAV data must be
    // released with SDL_FreeWAV on every path.
    if (SDL_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1, &wavFormat, &data, &length) == nullptr) {
        SDL_Log("WAV-Datei %s konnte nicht geladen werden: %s", path.c_str(), SDL_GetError());
        return false;
    }
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32LSB, 1,
                          ArmAudio::SAMPLE_RATE) < 0) {
        SDL_Log("WAV-Datei %s hat ein nicht unterstütztes Format: %s", path.c_str(), SDL_GetError());
        SDL_FreeWAV(data);
        return false;
    }
    // SDL converts in place and the data may grow on the way, so the buffer needs len_mult times
    // the source length: 1000 bytes with a factor of 4 need 4000.
    std::vector<Uint8> buffer(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    if (length > 0) std::memcpy(buffer.data(), data, length);
    SDL_FreeWAV(data);
    long long bytes = length;
    if (cvt.needed) {
        cvt.buf = buffer.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            SDL_Log("WAV-Datei %s konnte nicht umgewandelt werden: %s", path.c_str(), SDL_GetError());
            return false;
        }
        bytes = cvt.len_cvt;
    }
    // One mono float sample takes 4 bytes, so an empty result or a partial sample is refused
    // before the caller's vector is touched.
    if (bytes <= 0 || bytes % 4 != 0) {
        SDL_Log("WAV-Datei %s enthält keine gültigen Audiodaten", path.c_str());
        return false;
    }
    samples.resize(static_cast<std::size_t>(bytes / 4));
    std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
    return true;
}

// Linear interpolation; the last sample leads back to the first, so loops join without a click.
float sampleAt(const std::vector<float>& samples, double position) {
    // Guards the modulo below against a length of zero. With 4 samples, position 3.25 mixes three
    // quarters of the last sample with one quarter of the first. Positions must not be negative,
    // because the whole part is cast to an unsigned index.
    if (samples.empty()) return 0.0f;
    const std::size_t n = samples.size();
    const double whole = std::floor(position);
    const std::size_t i = static_cast<std::size_t>(whole) % n;
    const std::size_t j = (i + 1) % n;
    return samples[i] + (samples[j] - samples[i]) * static_cast<float>(position - whole);
}

// Resets gain and phase along with the id, so the next machine to take the slot fades in from
// silence at the start of the loop.
void freeMotor(ArmAudio::Motor& motor) {
    motor = ArmAudio::Motor{};
}

} // namespace

// The order must follow the Sound enum, because loadSounds stores file i under sound i.
const std::array<const char*, ArmAudio::SOUND_COUNT> ArmAudio::SOUND_FILES = {
    "grab.wav",          "release.wav",     "mixer.wav",          "distributor.wav",  "oven_input.wav",
    "smelter_input.wav", "oven_output.wav", "smelter_output.wav", "molder_clamp.wav", "molder_inject.wav",
    "molder_open.wav",   "shop_sale.wav",   "ejector_hit.wav",
};

ArmAudio::ArmAudio() {
    log.reserve(LOG_LIMIT);
    moving.reserve(MOTOR_COUNT);
    molderRunning.reserve(MOTOR_COUNT);
}

ArmAudio::~ArmAudio() {
    close();
}

bool ArmAudio::loadSounds(const std::string& directory) {
    // The callback reads these buffers on the audio thread, so they must not be swapped while it
    // may run.
    if (device != 0) return false;
    // Everything is loaded into locals and moved over at the end; a failure halfway leaves the
    // held sounds as they were.
    std::array<std::vector<float>, SOUND_COUNT> loaded;
    for (int i = 0; i < SOUND_COUNT; ++i) {
        if (!loadWav(directory + "/" + SOUND_FILES[static_cast<std::size_t>(i)], loaded[static_cast<std::size_t>(i)]))
            return false;
    }
    std::vector<float> armLoop;
    std::vector<float> molderLoop;
    if (!loadWav(directory + "/" + ARM_MOTOR_FILE, armLoop)) return false;
    if (!loadWav(directory + "/" + MOLDER_MOTOR_FILE, molderLoop)) return false;
    sounds = std::move(loaded);
    motorSound = std::move(armLoop);
    molderMotorSound = std::move(molderLoop);
    return true;
}

bool ArmAudio::setSoundSamples(Sound sound, std::vector<float> samples) {
    if (device != 0 || sound < 0 || sound >= SOUND_COUNT) return false;
    sounds[static_cast<std::size_t>(sound)] = std::move(samples);
    return true;
}

bool ArmAudio::setMotorSamples(std::vector<float> armLoop, std::vector<float> molderLoop) {
    if (device != 0) return false;
    motorSound = std::move(armLoop);
    molderMotorSound = std::move(molderLoop);
    return true;
}

bool ArmAudio::open(const std::string& soundDirectory) {
    if (device != 0) return true;
    // Must come before the device is opened, since loadSounds refuses to run afterwards.
    if (!loadSounds(soundDirectory)) return false;
    if (!audioSubsystem) {
        if (SDL_InitSubSystem(INIT_AUDIO) != 0) return false;
        audioSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_F32LSB;
    want.channels = 2;
    want.samples = BUFFER_FRAMES;
    want.callback = &ArmAudio::mix;
    want.userdata = this;
    // No changes allowed: SDL converts our stream to whatever the real device plays.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        // Copied because shutting down the subsystem may overwrite SDL's error text.
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(INIT_AUDIO);
        audioSubsystem = false;
        SDL_SetError("%s", error.c_str()); // the caller logs the device's error, not the shutdown's
        return false;
    }
    deviceless = false;
    // SDL opens devices paused; the callback starts running only after this call, when the device
    // id is already stored.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

// Can be called repeatedly, and the destructor relies on that. The device goes first, so the slots
// below can be reset without a lock. Loaded samples are kept.
void ArmAudio::close() {
    if (device != 0) {
        SDL_CloseAudioDevice(device); // waits for a running callback to end
        device = 0;
    }
    if (audioSubsystem) {
        SDL_QuitSubSystem(INIT_AUDIO);
        audioSubsystem = false;
    }
    deviceless = false;
    // A reopened engine starts silent instead of resuming old hums.
    voices.fill(Voice{});
    motors.fill(Motor{});
    molderMotors.fill(Motor{});
}

void ArmAudio::setMuted(bool value) {
    DeviceLock lock(device);
    if (value == muted) return;
    muted = value;
    // Unmuting restores nothing by itself: hums come back with the next motor list, while
    // one-shots cut off by muting are gone.
    if (!muted) return;
    for (Voice& voice : voices) voice.remaining = 0;
    for (Motor& motor : motors) freeMotor(motor);
    for (Motor& motor : molderMotors) freeMotor(motor);
}

// Tests the whole tile square against the viewport, so a partly visible tile counts, but one that
// merely touches the edge does not. With 32-pixel tiles and the camera at 0, column -1 has its
// centre at -16, its right edge at 0, and is hidden.
bool ArmAudio::isVisible(float x, float y) const {
    const float s = static_cast<float>(tilePixels);
    if (!(s > 0.0f)) return false; // a zero zoom shows no tile
    const float cx = s * (x + 0.5f) - static_cast<float>(cameraX);
    const float cy = s * (y + 0.5f) - static_cast<float>(cameraY);
    const float half = s / 2.0f;
    return cx + half > 0.0f && cx - half < static_cast<float>(viewWidth) && cy + half > 0.0f &&
           cy - half < static_cast<float>(viewHeight);
}

float ArmAudio::focusGain(float x, float y) const {
    if (!isVisible(x, y)) return 0.0f;
    const float s = static_cast<float>(tilePixels);
    const float cx = s * (x + 0.5f) - static_cast<float>(cameraX);
    const float cy = s * (y + 0.5f) - static_cast<float>(cameraY);
    // Distance from the view's middle measured in tiles, so zooming does not change the falloff
    // for a given number of tiles. At 5 tiles the gain is 1 / 1.6 = 0.625. The division by s is
    // covered by the visibility check above, which fails for a zero zoom.
    const float d =
        std::hypot((cx - static_cast<float>(viewWidth) / 2.0f) / s, (cy - static_cast<float>(viewHeight) / 2.0f) / s);
    return 1.0f / (1.0f + 0.12f * d);
}

void ArmAudio::balance(float x, float& left, float& right) const {
    const float cx = static_cast<float>(tilePixels) * (x + 0.5f) - static_cast<float>(cameraX);
    // Clamped because a tile at the border can be visible while its centre lies outside the view.
    const float p = std::clamp(cx / static_cast<float>(viewWidth), 0.0f, 1.0f);
    // Equal-power panning: the squares of both factors add up to 1, so loudness stays even across
    // the screen. The middle gives 0.7071 on both sides, the left edge 1 and 0.
    left = std::cos(p * HALF_PI);
    right = std::sin(p * HALF_PI);
}

void ArmAudio::setView(int x, int y, int tileSize, int viewportWidth, int viewportHeight) {
    DeviceLock lock(device);
    cameraX = x;
    cameraY = y;
    tilePixels = tileSize;
    // At least 1, because balance divides by the width.
    viewWidth = std::max(1, viewportWidth);
    viewHeight = std::max(1, viewportHeight);
    for (Voice& voice : voices) {
        if (voice.remaining == 0) continue;
        if (!isVisible(voice.x, voice.y)) {
            // A one-shot that leaves the view ends for good; scrolling back does not resume it.
            voice.remaining = 0;
            continue;
        }
        voice.gain = focusGain(voice.x, voice.y);
        balance(voice.x, voice.left, voice.right);
    }
    for (auto* list : {&motors, &molderMotors}) {
        for (Motor& motor : *list) {
            // Visible hums keep their old loudness and panning here until the next motor list
            // refreshes them.
            if (motor.id != -1 && !isVisible(motor.x, motor.y)) freeMotor(motor);
        }
    }
}

void ArmAudio::trigger(Sound sound, int id, float x, float y, bool longArm) {
    // Counting and logging come before any check for playback, muting or visibility, so the record
    // is the same with or without sound.
    if (sound >= 0 && sound < SOUND_COUNT) ++eventCounts[static_cast<std::size_t>(sound)];
    // Drop the oldest entry when full; the buffer was reserved once, so this never allocates.
    if (log.size() >= LOG_LIMIT) log.erase(log.begin());
    log.push_back(Event{sound, id, x, y, longArm});

    if (!isPlaying() || sound < 0 || sound >= SOUND_COUNT) return;
    DeviceLock lock(device);
    if (muted) return;
    const float gain = focusGain(x, y);
    if (!(gain > 0.0f)) return;

    int playing = 0;
    for (const Voice& voice : voices) {
        if (voice.remaining <= 0) continue;
        ++playing;
        // length - remaining is the number of frames already played. The same sound, started at
        // most 4799 frames ago and less than one tile away, swallows the new one.
        if (voice.sound == sound && voice.length - voice.remaining <= DUPLICATE_FRAMES &&
            std::hypot(voice.x - x, voice.y - y) < 1.0f)
            return;
    }

    Voice* slot = nullptr;
    // With fewer than 12 of the 24 slots busy, the search below is sure to find a free one.
    if (playing < MAX_PLAYING) {
        for (Voice& voice : voices) {
            if (voice.remaining == 0) {
                slot = &voice;
                break;
            }
        }
    } else {
        Voice* weakest = nullptr;
        for (Voice& voice : voices) {
            if (voice.remaining <= 0) continue;
            if (weakest == nullptr || priority(voice.sound) < priority(weakest->sound)) weakest = &voice;
        }
        // The newcomer must strictly outrank the weakest voice, so equal ranks do not cut each
        // other off: a shop sale (3) replaces an oven input (1), but a grab cannot replace a
        // release. Among equally weak voices the first slot is taken.
        if (weakest != nullptr && priority(sound) > priority(weakest->sound)) slot = weakest;
    }
    if (slot == nullptr) return;

    const std::vector<float>& samples = sounds[static_cast<std::size_t>(sound)];
    // Checked before the slot is written, so a missing sound does not cut off the voice it would
    // have replaced.
    if (samples.empty()) return;
    const float pitch = pitchFor(id, longArm);
    slot->pitch = pitch;
    // Output frames, not samples: a higher pitch reads faster and ends sooner. 4800 samples at
    // pitch 0.8 last 6000 frames.
    slot->length = static_cast<int>(std::ceil(static_cast<float>(samples.size()) / pitch));
    slot->remaining = slot->length;
    slot->position = 0.0;
    slot->sound = sound;
    slot->gain = gain;
    slot->x = x;
    slot->y = y;
    balance(x, slot->left, slot->right);
}

void ArmAudio::grab(int id, int x, int y, bool longArm) {
    trigger(GRAB, id, static_cast<float>(x), static_cast<float>(y), longArm);
}
void ArmAudio::release(int id, int x, int y, bool longArm) {
    trigger(RELEASE, id, static_cast<float>(x), static_cast<float>(y), longArm);
}
// Only grab and release pass on an arm length; this and the following events take their pitch from
// the id alone.
void ArmAudio::mixer(int id, float x, float y) {
    trigger(MIXER, id, x, y, false);
}
void ArmAudio::distributor(int id, float x, float y) {
    trigger(DISTRIBUTOR, id, x, y, false);
}
void ArmAudio::ovenInput(int id, float x, float y) {
    trigger(OVEN_INPUT, id, x, y, false);
}
void ArmAudio::smelterInput(int id, float x, float y) {
    trigger(SMELTER_INPUT, id, x, y, false);
}
void ArmAudio::ovenOutput(int id, float x, float y) {
    trigger(OVEN_OUTPUT, id, x, y, false);
}
void ArmAudio::smelterOutput(int id, float x, float y) {
    trigger(SMELTER_OUTPUT, id, x, y, false);
}
void ArmAudio::shopSale(int id, float x, float y) {
    trigger(SHOP_SALE, id, x, y, false);
}
void ArmAudio::ejectorHit(int id, float x, float y) {
    trigger(EJECTOR_HIT, id, x, y, false);
}
void ArmAudio::molderClamp(int id, float x, float y) {
    trigger(MOLDER_CLAMP, id, x, y, false);
}
void ArmAudio::molderInject(int id, float x, float y) {
    trigger(MOLDER_INJECT, id, x, y, false);
}
void ArmAudio::molderOpen(int id, float x, float y) {
    trigger(MOLDER_OPEN, id, x, y, false);
}

void ArmAudio::updateMotors(std::array<Motor, MOTOR_COUNT>& list, const std::vector<MotorSource>& sources,
                            float baseLevel, bool armPitch) {
    if (!isPlaying()) return;
    DeviceLock lock(device);
    if (muted) return;
    // Every hum is first set to fade out, and the sources below raise their own target again. A
    // motor missing from the list thus glides to silence and is freed in mixFrames.
    for (Motor& motor : list) motor.target = 0.0f;
    const int n = static_cast<int>(std::min<std::size_t>(sources.size(), MOTOR_COUNT));
    // The summed loudness of many hums stays near that of one.
    const float level = baseLevel / std::sqrt(static_cast<float>(std::max(1, n)));
    for (const MotorSource& source : sources) {
        Motor* motor = nullptr;
        for (Motor& candidate : list) {
            // Matching by id lets a running motor keep its gain and phase from tick to tick,
            // without a restart click.
            if (candidate.id == source.id) {
                motor = &candidate;
                break;
            }
        }
        if (motor == nullptr) {
            for (Motor& candidate : list) {
                if (candidate.id == -1) {
                    motor = &candidate;
                    break;
                }
            }
            // All 64 motors are taken; the source stays silent and gets another chance with the
            // next list.
            if (motor == nullptr) continue;
            motor->id = source.id;
        }
        const float x = static_cast<float>(source.x);
        const float y = static_cast<float>(source.y);
        if (!isVisible(x, y)) {
            // Also returns a slot claimed just above, so hidden machines do not use up motors.
            freeMotor(*motor);
            continue;
        }
        motor->x = x;
        motor->y = y;
        motor->target = focusGain(x, y) * level;
        balance(x, motor->left, motor->right);
        if (armPitch) motor->pitch = pitchFor(source.id, source.longArm);
    }
}

void ArmAudio::setMoving(const std::vector<MotorSource>& sources) {
    ++setMovingCalls;
    // Stored before updateMotors, which returns early when nothing is playing or the engine is
    // muted.
    moving.assign(sources.begin(), sources.end()); // reuses the buffer once it is large enough
    updateMotors(motors, sources, ARM_MOTOR_LEVEL, true);
}

void ArmAudio::setMolderRunning(const std::vector<MotorSource>& sources) {
    ++setMolderRunningCalls;
    molderRunning.assign(sources.begin(), sources.end());
    updateMotors(molderMotors, sources, MOLDER_MOTOR_LEVEL, false);
}

void ArmAudio::mix(void* userdata, std::uint8_t* stream, int bytes) {
    auto* engine = static_cast<ArmAudio*>(userdata);
    // SDL hands out its own aligned buffer, sized in whole float frames for our 2-channel float output format.
    engine->mixFrames(reinterpret_cast<float*>(stream), bytes / 8);
}

void ArmAudio::mixFrames(float* out, int frames) {
    const double armLoopLength = static_cast<double>(motorSound.size());
    const double molderLoopLength = static_cast<double>(molderMotorSound.size());
    for (int frame = 0; frame < frames; ++frame) {
        float left = 0.0f;
        float right = 0.0f;
        for (Motor& motor : motors) {
            if (motor.id == -1) continue;
            motor.gain += ARM_GLIDE * (motor.target - motor.gain);
            // Both conditions are needed: a new hum also starts near zero gain, but its target is
            // above zero and it must not be freed.
            if (motor.target == 0.0f && motor.gain < SILENT_GAIN) {
                freeMotor(motor);
                continue;
            }
            const float s = sampleAt(motorSound, motor.phase) * motor.gain;
            motor.phase += motor.pitch;
            // An empty loop keeps the phase at 0 instead of taking fmod by zero.
            if (motor.phase >= armLoopLength)
                motor.phase = armLoopLength > 0.0 ? std::fmod(motor.phase, armLoopLength) : 0.0;
            left += motor.left * s;
            right += motor.right * s;
        }
        for (Motor& motor : molderMotors) {
            if (motor.id == -1) continue;
            motor.gain += MOLDER_GLIDE * (motor.target - motor.gain);
            if (motor.target == 0.0f && motor.gain < SILENT_GAIN) {
                freeMotor(motor);
                continue;
            }
            const float s = sampleAt(molderMotorSound, motor.phase) * motor.gain;
            motor.phase += 1.0;
            // The phase starts at 0 and moves in whole steps, so it meets the loop's end exactly
            // and can restart at 0. An empty loop resets it too.
            if (motor.phase >= molderLoopLength) motor.phase = 0.0;
            left += motor.left * s;
            right += motor.right * s;
        }
        for (Voice& voice : voices) {
            if (voice.remaining == 0) continue;
            const float s = sampleAt(sounds[static_cast<std::size_t>(voice.sound)], voice.position);
            left += voice.left * voice.gain * s;
            right += voice.right * voice.gain * s;
            voice.position += voice.pitch;
            // Reaching 0 frees the slot for trigger.
            --voice.remaining;
        }
        // Soft limiter: keeps the output below 1 in magnitude without clipping.
        const float peak = std::max(std::fabs(left), std::fabs(right));
        // Both channels are divided by the same value, which preserves the panning: 1.0 and 0.5
        // become 0.5 and 0.25.
        out[2 * frame] = left / (1.0f + peak);
        out[2 * frame + 1] = right / (1.0f + peak);
    }
}

int ArmAudio::priority(Sound sound) {
    // Listed in the order of the Sound enum; higher numbers win a slot in trigger. Invalid sounds
    // rank at 0, below all of these.
    static constexpr std::array<int, SOUND_COUNT> PRIORITIES = {3, 3, 2, 2, 1, 1, 2, 2, 2, 3, 2, 3, 3};
    if (sound < 0 || sound >= SOUND_COUNT) return 0;
    return PRIORITIES[static_cast<std::size_t>(sound)];
}

float ArmAudio::pitchFor(int id, bool longArm) {
    // Multiplying by 5 modulo 13 reorders the 13 steps without repeats, so neighbouring ids end up
    // clearly apart: ids 0, 1 and 2 give 0, 5 and 10.
    const uint32_t v = ((static_cast<uint32_t>(id) % 13u) * 5u) % 13u;
    // Each step is a quarter semitone, from -1.5 to +1.5 semitones around the recorded pitch. Id 9
    // gives step 6 and exactly 1. The result depends only on the arguments, so a machine keeps its
    // own voice.
    float pitch = std::pow(2.0f, 0.25f * (static_cast<float>(v) - 6.0f) / 12.0f);
    if (longArm) pitch *= 0.8f;
    return pitch;
}

void ArmAudio::clearRecord() {
    // Only the record is cleared; voices and hums that are playing go on.
    log.clear();
    eventCounts.fill(0);
    moving.clear();
    molderRunning.clear();
    setMovingCalls = 0;
    setMolderRunningCalls = 0;
}
