#include "ArmAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

const std::array<const char*, ArmAudio::SOUND_COUNT> ArmAudio::SOUND_FILES = {
    "grab.wav",          "release.wav",     "mixer.wav",          "distributor.wav",  "oven_input.wav",
    "smelter_input.wav", "oven_output.wav", "smelter_output.wav", "molder_clamp.wav", "molder_inject.wav",
    "molder_open.wav",   "shop_sale.wav",   "ejector_hit.wav",
};

ArmAudio::ArmAudio() {
    log.reserve(LOG_LIMIT);
    moving.reserve(64);
    molderRunning.reserve(64);
}

ArmAudio::~ArmAudio() {
    close();
}

bool ArmAudio::open(const std::string& soundDirectory) {
    (void)soundDirectory;
    return device != 0;
}

void ArmAudio::close() {
    device = 0;
}

void ArmAudio::setView(int x, int y, int tileSize, int viewportWidth, int viewportHeight) {
    cameraX = x;
    cameraY = y;
    tilePixels = tileSize;
    viewWidth = std::max(1, viewportWidth);
    viewHeight = std::max(1, viewportHeight);
}

void ArmAudio::trigger(Sound sound, int id, float x, float y, bool longArm) {
    if (sound >= 0 && sound < SOUND_COUNT) ++eventCounts[static_cast<std::size_t>(sound)];
    // Drop the oldest entry when full; the buffer was reserved once, so this never allocates.
    if (log.size() >= LOG_LIMIT) log.erase(log.begin());
    log.push_back(Event{sound, id, x, y, longArm});
}

void ArmAudio::grab(int id, int x, int y, bool longArm) {
    trigger(GRAB, id, static_cast<float>(x), static_cast<float>(y), longArm);
}
void ArmAudio::release(int id, int x, int y, bool longArm) {
    trigger(RELEASE, id, static_cast<float>(x), static_cast<float>(y), longArm);
}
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

void ArmAudio::setMoving(const std::vector<MotorSource>& sources) {
    ++setMovingCalls;
    moving.assign(sources.begin(), sources.end()); // reuses the buffer once it is large enough
}

void ArmAudio::setMolderRunning(const std::vector<MotorSource>& sources) {
    ++setMolderRunningCalls;
    molderRunning.assign(sources.begin(), sources.end());
}

int ArmAudio::priority(Sound sound) {
    static constexpr std::array<int, SOUND_COUNT> PRIORITIES = {3, 3, 2, 2, 1, 1, 2, 2, 2, 3, 2, 3, 3};
    if (sound < 0 || sound >= SOUND_COUNT) return 0;
    return PRIORITIES[static_cast<std::size_t>(sound)];
}

float ArmAudio::pitchFor(int id, bool longArm) {
    const uint32_t v = ((static_cast<uint32_t>(id) % 13u) * 5u) % 13u;
    float pitch = std::pow(2.0f, 0.25f * (static_cast<float>(v) - 6.0f) / 12.0f);
    if (longArm) pitch *= 0.8f;
    return pitch;
}

void ArmAudio::clearRecord() {
    log.clear();
    eventCounts.fill(0);
    moving.clear();
    molderRunning.clear();
    setMovingCalls = 0;
    setMolderRunningCalls = 0;
}
