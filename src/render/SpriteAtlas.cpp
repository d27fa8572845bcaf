#include "render/SpriteAtlas.h"

#include "render/BridgeDrawing.h"
#include "render/DrawnArea.h"
#include "render/RenderTarget.h"
#include "render/StagedFile.h"
#include "render/TilePainter.h"
#include "render/WaterPipes.h"

#include <SDL_image.h>
#include <SDL_log.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace {

struct TileSpriteKeyHash {
    std::size_t operator()(const TileSpriteKey& key) const {
        std::size_t h = 1469598103934665603ull;
        for (const int k : key) h = (h ^ static_cast<std::size_t>(static_cast<unsigned>(k))) * 1099511628211ull;
        return h;
    }
};

// A painted appearance, and its pixels converted to the format of what the renderer draws to. The software renderer
// copies a picture of another format to its target pixel by pixel through a format conversion; copied unblended and
// unmodulated at its own size, the converted picture goes to a target of its format as a straight copy of its rows.
// The conversion is the renderer's own unblended copy into a texture of the target's format, the same conversion
// it applies when it copies the painted picture to the target, and a copy between equal formats leaves every pixel
// as it is: the same pixels.
//
// Where a row of the cell does not fill whole 64-byte cache lines (24, 28, 40 and 56 pixels), the converted
// picture is one column wider than the cell, and only its first `size` columns are copied. SDL's straight copy
// writes rows with non-temporal stores wherever both rows and both row steps are 16-byte aligned, as they are for a
// tile at a camera position that is a multiple of 4 pixels; a 96-byte row of a 24-pixel tile then mixes streamed
// and cached writes within one cache line, which stalls (it measured twice as slow as the conversion). A source
// row step of (size + 1) * 4 bytes, a multiple of 4 but not of 8, makes SDL copy each row with a plain memcpy.
// Rows of whole cache lines keep the streamed copy, which measured faster there than the plain memcpy.
struct CachedAppearance {
    SDL_Texture* painted = nullptr;
    SDL_Texture* converted = nullptr; // in convertedFormat; null until first drawn to a target of another format
};

// Painted appearances of one renderer (looked up for every tile of every frame, hence hashed).
std::unordered_map<TileSpriteKey, CachedAppearance, TileSpriteKeyHash> tileSpriteCache;
SDL_Renderer* tileSpriteRenderer = nullptr;
bool tileSpriteSupported = false;
bool tileSpriteSoftware = false;
// The format the converted appearances are in; a target of another format drops them all.
Uint32 convertedFormat = SDL_PIXELFORMAT_UNKNOWN;
// The index's frames and the atlases they name, of one renderer.
std::map<TileSpriteKey, ControlSpriteFrame> controlSpriteFrames;
std::map<std::string, SDL_Texture*, std::less<>> controlSpriteAtlases;
SDL_Renderer* controlSpriteRenderer = nullptr;
// Atlases whose failed load has been logged for this renderer; the load is still tried on every draw.
std::set<std::string, std::less<>> reportedAtlasFailures;
// The path of an atlas being loaded, kept so that retrying a missing atlas every frame allocates nothing.
std::string atlasPath;

bool alwaysDirect(TileType type) {
    switch (type) {
    case POWER_SUPPLY:
    case LOGIC_COUNTER:
    case LOGIC_TIMER:
    case LOGIC_CLOCK:
    case LOGIC_SWITCH:
    case LOGIC_BUTTON:
    case LOGIC_STEPPER:
        return true;
    default:
        return false;
    }
}

int phase(float factor, float time, int count) {
    return static_cast<int>(factor * time) % count;
}

void followControlRenderer(SDL_Renderer* renderer) {
    if (renderer == controlSpriteRenderer) return;
    destroyControlSpriteAtlases();
    controlSpriteRenderer = renderer;
    loadControlSpriteIndex();
}

// A texture of the tile painted once by the direct painter; null when the renderer cannot make or target one.
SDL_Texture* paintAppearance(SDL_Renderer* r, const Tile& tile, int size, float time, bool powered) {
    const TargetState saved(r);
    SDL_Texture* texture = beginTargetTexture(r, size, size, saved);
    if (texture == nullptr) return nullptr;
    // Not cleared: the direct painter begins with an opaque fill of the whole cell.
    SDL_RenderSetClipRect(r, nullptr);
    drawTileDirect(r, tile, 0, 0, 0, 0, size, time, powered);
    saved.restore(r);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

// The painted appearance in `format`, copied by the renderer unblended into the first `size` columns of a texture
// that may be a column wider (see CachedAppearance); null when it cannot be made.
SDL_Texture* convertAppearance(SDL_Renderer* r, SDL_Texture* painted, Uint32 format, int size) {
    const TargetState saved(r);
    const int width = (size * 4) % 64 == 0 ? size : size + 1;
    SDL_Texture* texture = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, width, size);
    if (texture == nullptr) return nullptr;
    if (SDL_SetRenderTarget(r, texture) != 0) {
        saved.restore(r);
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_RenderSetClipRect(r, nullptr);
    const SDL_Rect whole{0, 0, size, size};
    const bool copied = SDL_RenderCopy(r, painted, nullptr, &whole) == 0;
    saved.restore(r);
    if (!copied) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

void dropConvertedAppearances() {
    for (auto& [key, appearance] : tileSpriteCache) {
        if (appearance.converted != nullptr) SDL_DestroyTexture(appearance.converted);
        appearance.converted = nullptr;
    }
}

// The texture to copy the appearance from: the converted one where the target is of another format than the
// painted picture and nothing scales the copy, else the painted one.
SDL_Texture* appearanceToCopy(SDL_Renderer* r, CachedAppearance& appearance, const SDL_Rect& cell, bool plain) {
    if (plain || !tileSpriteSoftware) return appearance.painted;
    float scaleX = 1.0f, scaleY = 1.0f;
    SDL_RenderGetScale(r, &scaleX, &scaleY);
    if (scaleX != 1.0f || scaleY != 1.0f) return appearance.painted;
    const int size = cell.w;
    const Uint32 format = drawnFormat(r);
    Uint32 paintedFormat = SDL_PIXELFORMAT_UNKNOWN;
    SDL_QueryTexture(appearance.painted, &paintedFormat, nullptr, nullptr, nullptr);
    if (format == SDL_PIXELFORMAT_UNKNOWN || format == paintedFormat) return appearance.painted;
    if (format != convertedFormat) {
        dropConvertedAppearances();
        convertedFormat = format;
    }
    if (appearance.converted == nullptr) {
        appearance.converted = convertAppearance(r, appearance.painted, format, size);
    }
    return appearance.converted != nullptr ? appearance.converted : appearance.painted;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A token for a log line: at most 40 characters, anything but printable ASCII shown as '?'.
std::string shown(std::string_view token) {
    std::string text(token.substr(0, 40));
    for (char& c : text) {
        if (c < 0x20 || c > 0x7e) c = '?';
    }
    return token.size() > 40 ? text + "..." : text;
}

bool readInt(std::string_view token, int& value) {
    const char* end = token.data() + token.size();
    const auto [last, ec] = std::from_chars(token.data(), end, value);
    return ec == std::errc{} && last == end;
}

// A plain file name inside the atlas directory: no directory part, nothing hidden or relative.
bool plainFileName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\:") == std::string_view::npos;
}

// Export tiles: the state fields of the loop's state number.
void setExportState(Tile& tile, int state) {
    const bool on = state != 0;
    switch (tile.type) {
    case SOURCE:
        tile.sourceActive = on;
        break;
    case SINK:
        tile.sinkActive = on;
        break;
    case STORAGE:
        tile.storageOutput = on;
        break;
    case EJECTOR:
        tile.ejectorEnabled = on;
        break;
    case COAL_GENERATOR:
        tile.generatorEnabled = (state & 1) != 0;
        tile.generatorBurn = (state & 2) != 0 ? 1.0f : 0.0f;
        break;
    case INJECTION_MOLDER:
        tile.injectionProgress = state >= 1 && state <= 8 ? 4.0f * (static_cast<float>(state) - 0.5f) / 8.0f : 0.0f;
        tile.injectionReady = state == 9 ? 1 : 0;
        break;
    case OVEN:
        tile.ovenProgress = on ? 1.0f : 0.0f;
        break;
    case SMELTER:
        tile.smelterProgress = on ? 1.0f : 0.0f;
        break;
    case FILLER:
        tile.fillerProgress = on ? 1.0f : 0.0f;
        break;
    default:
        break;
    }
}

// Paints every variant of a type into one atlas, 16 frames to a row, appends their index lines to `indexText`
// and saves the atlas; true when there is nothing to write or everything was written.
bool drawAtlas(SDL_Renderer* r, int type, int size, const std::map<TileSpriteKey, ControlSpriteVariant>& variants,
               std::string& indexText) {
    if (variants.empty()) return true;
    const std::string file = "tile_" + std::to_string(type) + "_" + std::to_string(size) + ".png";
    const std::filesystem::path picture = std::filesystem::path(CONTROL_SPRITE_DIR) / file;
    const auto failed = [&picture](const char* reason) {
        SDL_Log("Control-Atlas %s konnte nicht gespeichert werden: %s", picture.string().c_str(), reason);
        return false;
    };
    const int n = static_cast<int>(variants.size());
    const int rows = (n + CONTROL_ATLAS_COLUMNS - 1) / CONTROL_ATLAS_COLUMNS;
    const int atlasW = CONTROL_ATLAS_COLUMNS * size;
    const int atlasH = rows * size;

    const TargetState saved(r);
    SDL_Texture* atlas = beginTargetTexture(r, atlasW, atlasH, saved);
    if (atlas == nullptr) return failed(SDL_GetError());
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);

    int f = 0;
    for (const auto& [key, variant] : variants) {
        const int column = f % CONTROL_ATLAS_COLUMNS;
        const int row = f / CONTROL_ATLAS_COLUMNS;
        drawTileDirect(r, variant.tile, column, row, 0, 0, size, variant.time, variant.powered);
        for (const int k : key) indexText.append(std::to_string(k)).push_back(' ');
        indexText.append(file);
        for (const int v : {size * column, size * row, size, size}) indexText.append(" ").append(std::to_string(v));
        indexText.push_back('\n');
        ++f;
    }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, atlasW, atlasH, 32, SDL_PIXELFORMAT_ABGR8888);
    if (surface == nullptr) {
        const std::string reason = SDL_GetError();
        saved.restore(r);
        SDL_DestroyTexture(atlas);
        return failed(reason.c_str());
    }
    const bool read = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, surface->pixels, surface->pitch) == 0;
    const std::string readError = read ? std::string() : std::string(SDL_GetError());
    saved.restore(r);
    SDL_DestroyTexture(atlas);
    if (!read) {
        SDL_FreeSurface(surface);
        return failed(readError.c_str());
    }

    const bool written = savePngFile(surface, picture);
    SDL_FreeSurface(surface);
    if (!written) return failed(SDL_GetError());
    return true;
}

} // namespace

TileSpriteKey tileSpriteKey(const Tile& t, int size, float time, bool powered) {
    TileSpriteKey key{};
    const TileType type = t.type;
    key[0] = static_cast<int>(type);
    key[1] = size;
    const bool unturned = type == EMPTY || type == WALL || type == WATER_SOURCE || type == WATER_PIPE;
    key[2] = unturned ? 0 : static_cast<int>(t.dir);
    key[3] = type == BELT ? t.beltSpeed : 0;
    if (type == ARM || type == LONG_ARM) {
        const uint32_t mask = t.armCargoMask;
        key[4] = mask == 0 || mask == ALL_CARGO_MASK || mask == 1 ? static_cast<int>(mask) : 2;
    }

    int flags = 0;
    switch (type) {
    case SOURCE:
        flags = t.sourceActive ? 1 : 0;
        break;
    case SINK:
        flags = t.sinkActive ? 1 : 0;
        break;
    case OVEN:
        flags = t.ovenProgress > 0.0f ? 1 : 0;
        break;
    case SMELTER:
        flags = t.smelterProgress > 0.0f ? 1 : 0;
        break;
    case FILLER:
        flags = t.fillerProgress > 0.0f ? 1 : 0;
        break;
    case STORAGE:
        flags = t.storageOutput ? 1 : 0;
        break;
    case COAL_GENERATOR:
        flags = (t.generatorEnabled ? 1 : 0) + (t.generatorBurn > 0.0f ? 2 : 0);
        break;
    case POWER_POLE:
        flags = powered ? 1 : 0;
        break;
    case INJECTION_MOLDER:
        flags = t.injectionProgress > 0.0f ? 1 : t.injectionReady > 0 ? 2 : 0;
        break;
    case EJECTOR:
        flags = t.ejectorEnabled ? 1 : 0;
        break;
    default:
        if (isLogicControl(type)) {
            flags = (t.signalState ? 1 : 0) + (t.logicInputs[0] ? 2 : 0) + (t.logicInputs[1] ? 4 : 0);
        }
        break;
    }
    key[5] = flags;

    switch (type) {
    case BELT:
        if (t.dir != NONE) {
            const float s = static_cast<float>(size);
            const int shift = static_cast<int>(1.7f * (s * (static_cast<float>(t.beltSpeed) * time / 3.0f)));
            key[6] = shift % std::max(1, size / 4);
        }
        break;
    case DISTRIBUTOR_IN:
    case DISTRIBUTOR_BRANCH:
        key[6] = phase(14.0f, time, 6);
        key[7] = phase(3.0f, time, 2);
        break;
    case MIXER_MAIN:
    case MIXER_BRANCH:
        key[6] = phase(14.0f, time, 6);
        key[7] = phase(5.0f, time, 2);
        break;
    case OVEN:
    case SMELTER:
        key[6] = phase(6.0f, time, 4);
        break;
    case FILLER:
        if (t.fillerProgress > 0.0f) key[6] = phase(5.0f, time, 3);
        break;
    case COAL_GENERATOR:
        if (t.generatorEnabled && t.generatorBurn > 0.0f) key[6] = phase(5.0f, time, 4);
        break;
    case POWER_POLE:
        if (powered) key[6] = phase(6.0f, time, 3);
        break;
    case INJECTION_MOLDER:
        if (t.injectionProgress > 0.0f) {
            key[6] = std::clamp(static_cast<int>(8.0f * (t.injectionProgress / 4.0f)), 0, 7);
        } else if (t.injectionReady > 0) {
            key[6] = 8;
        }
        break;
    default:
        break;
    }
    return key;
}

void drawTile(SDL_Renderer* r, const Tile& tile, int gx, int gy, int cameraX, int cameraY, int tileSize,
              float animationTime, bool powered, bool plain) {
    if (r == nullptr) return;
    if (alwaysDirect(tile.type) || tileSize <= 0) {
        drawTileDirect(r, tile, gx, gy, cameraX, cameraY, tileSize, animationTime, powered);
        return;
    }
    if (r != tileSpriteRenderer) {
        destroyTileSpriteCache();
        tileSpriteRenderer = r;
        tileSpriteSupported = SDL_RenderTargetSupported(r) == SDL_TRUE;
        SDL_RendererInfo info{};
        tileSpriteSoftware =
            SDL_GetRendererInfo(r, &info) == 0 && info.name != nullptr && std::strcmp(info.name, "software") == 0;
    }
    const SDL_Rect cell{gx * tileSize - cameraX, gy * tileSize - cameraY, tileSize, tileSize};
    TileSpriteKey key = tileSpriteKey(tile, tileSize, animationTime, powered);

    if (tile.type != BELT && ensureControlSpriteCatalog(r)) {
        key[1] = CONTROL_SPRITE_SIZE;
        const auto frame = controlSpriteFrames.find(key);
        key[1] = tileSize;
        if (frame != controlSpriteFrames.end()) {
            // Copied first: a refused atlas drops its frames from the index.
            const SDL_Rect source = frame->second.source;
            if (SDL_Texture* atlas = controlSpriteAtlas(r, frame->second.file)) {
                SDL_RenderCopy(r, atlas, &source, &cell);
                return;
            }
        }
    }

    if (tileSpriteSupported) {
        auto cached = tileSpriteCache.find(key);
        if (cached == tileSpriteCache.end()) {
            if (SDL_Texture* painted = paintAppearance(r, tile, tileSize, animationTime, powered)) {
                cached = tileSpriteCache.emplace(key, CachedAppearance{painted, nullptr}).first;
            }
        }
        if (cached != tileSpriteCache.end()) {
            // The cell's square of the picture: a converted one may have a spare column.
            const SDL_Rect square{0, 0, tileSize, tileSize};
            SDL_RenderCopy(r, appearanceToCopy(r, cached->second, cell, plain), &square, &cell);
            return;
        }
    }

    drawTileDirect(r, tile, gx, gy, cameraX, cameraY, tileSize, animationTime, powered);
}

bool ensureControlSpriteCatalog(SDL_Renderer* renderer) {
    if (renderer == nullptr) return false;
    followControlRenderer(renderer);
    return !controlSpriteFrames.empty();
}

bool readControlSpriteIndex(std::istream& in, std::string& problem) {
    problem.clear();
    std::string header;
    if (!std::getline(in, header) || header != CONTROL_SPRITE_INDEX_HEADER) {
        problem = std::string("die erste Zeile ist nicht \"") + CONTROL_SPRITE_INDEX_HEADER + "\"";
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        problem = "die Datei kann nicht gelesen werden";
        return false;
    }

    std::size_t pos = 0;
    const auto nextToken = [&text, &pos](std::string_view& token) {
        while (pos < text.size() && isBlank(text[pos])) ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !isBlank(text[pos])) ++pos;
        token = std::string_view(text).substr(start, pos - start);
        return !token.empty();
    };
    const auto refuse = [&problem](int record, const std::string& why) {
        problem = "Eintrag " + std::to_string(record) + ": " + why;
        return false;
    };

    // Collected apart and taken over only when the whole text is sound.
    std::map<TileSpriteKey, ControlSpriteFrame> records;
    for (int record = 1;; ++record) {
        std::string_view token;
        if (!nextToken(token)) break;
        TileSpriteKey key{};
        ControlSpriteFrame frame;
        int rect[4] = {0, 0, 0, 0};
        for (int field = 0; field < 13; ++field) {
            if (field > 0 && !nextToken(token)) return refuse(record, "unvollstaendig, die Datei endet vorher");
            if (field == 8) {
                if (!plainFileName(token)) {
                    return refuse(record,
                                  "der Dateiname \"" + shown(token) + "\" liegt nicht in " + CONTROL_SPRITE_DIR);
                }
                frame.file.assign(token);
                continue;
            }
            int& value = field < 8 ? key[static_cast<std::size_t>(field)] : rect[field - 9];
            if (!readInt(token, value)) return refuse(record, "\"" + shown(token) + "\" ist keine ganze Zahl");
        }
        frame.source = {rect[0], rect[1], rect[2], rect[3]};
        const SDL_Rect& s = frame.source;
        if (s.x < 0 || s.y < 0 || s.w <= 0 || s.h <= 0 || s.w > INT_MAX - s.x || s.h > INT_MAX - s.y) {
            return refuse(record, "der Ausschnitt " + std::to_string(s.x) + " " + std::to_string(s.y) + " " +
                                      std::to_string(s.w) + " " + std::to_string(s.h) + " liegt nicht im Bild");
        }
        records.emplace(key, std::move(frame));
    }
    // Every line ends with a line break; a text that stops without one may have lost the end of its last line.
    if (!text.empty() && !isBlank(text.back())) {
        problem = "die letzte Zeile endet ohne Zeilenumbruch, die Datei ist wohl abgeschnitten";
        return false;
    }
    if (records.empty()) {
        problem = "kein Eintrag";
        return false;
    }
    controlSpriteFrames.merge(records);
    return !controlSpriteFrames.empty();
}

bool loadControlSpriteIndex() {
    std::ifstream in(CONTROL_SPRITE_INDEX_PATH, std::ios::binary);
    if (!in) return false; // no atlases installed
    std::string problem;
    if (!readControlSpriteIndex(in, problem)) {
        SDL_Log("Control-Grafikindex %s wird nicht verwendet (%s); Maschinen werden ohne Atlas gezeichnet",
                CONTROL_SPRITE_INDEX_PATH, problem.c_str());
        return false;
    }
    return true;
}

SDL_Texture* controlSpriteAtlas(SDL_Renderer* renderer, const std::string& file) {
    if (renderer == nullptr) return nullptr;
    followControlRenderer(renderer);
    const auto found = controlSpriteAtlases.find(file);
    if (found != controlSpriteAtlases.end()) return found->second;

    atlasPath.assign(CONTROL_SPRITE_DIR).append("/").append(file);
    SDL_Texture* texture = IMG_LoadTexture(renderer, atlasPath.c_str());
    if (texture == nullptr) {
        if (reportedAtlasFailures.find(file) == reportedAtlasFailures.end()) {
            SDL_Log("Control-Atlas %s konnte nicht geladen werden: %s; diese Maschinen werden ohne Atlas gezeichnet",
                    atlasPath.c_str(), SDL_GetError());
            reportedAtlasFailures.emplace(file);
        }
        return nullptr;
    }

    // Every frame the index places in this picture must lie inside it, or the machine would be cut off.
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    const auto outside = std::find_if(controlSpriteFrames.begin(), controlSpriteFrames.end(), [&](const auto& entry) {
        const SDL_Rect& s = entry.second.source;
        return entry.second.file == file && (s.x + s.w > w || s.y + s.h > h);
    });
    if (outside != controlSpriteFrames.end()) {
        const SDL_Rect s = outside->second.source;
        const std::string name = file; // `file` may live in a frame that is dropped below
        SDL_Log("Control-Atlas %s ist %d x %d Pixel gross, der Index legt den Ausschnitt %d %d %d %d hinein; "
                "diese Maschinen werden ohne Atlas gezeichnet",
                atlasPath.c_str(), w, h, s.x, s.y, s.w, s.h);
        SDL_DestroyTexture(texture);
        std::erase_if(controlSpriteFrames, [&name](const auto& entry) { return entry.second.file == name; });
        return nullptr;
    }
    // An atlas frame replaces the cell's pixels as a cached appearance does, so that a painter's translucent
    // touch (the generator's smoke) looks the same from the atlas as painted.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    controlSpriteAtlases.emplace(file, texture);
    return texture;
}

const ControlSpriteFrame* findControlSpriteFrame(const TileSpriteKey& key) {
    const auto found = controlSpriteFrames.find(key);
    return found == controlSpriteFrames.end() ? nullptr : &found->second;
}

int controlSpriteFrameCount() {
    return static_cast<int>(controlSpriteFrames.size());
}

int controlSpriteAtlasCount() {
    return static_cast<int>(controlSpriteAtlases.size());
}

int tileSpriteCacheCount() {
    return static_cast<int>(tileSpriteCache.size());
}

int convertedTileSpriteCount() {
    int count = 0;
    for (const auto& [key, appearance] : tileSpriteCache) count += appearance.converted != nullptr ? 1 : 0;
    return count;
}

void destroyControlSpriteAtlases() {
    for (auto& [file, texture] : controlSpriteAtlases) SDL_DestroyTexture(texture);
    controlSpriteAtlases.clear();
    controlSpriteFrames.clear();
    reportedAtlasFailures.clear();
    controlSpriteRenderer = nullptr;
}

void destroyTileSpriteCache() {
    dropConvertedAppearances();
    for (auto& [key, appearance] : tileSpriteCache) SDL_DestroyTexture(appearance.painted);
    tileSpriteCache.clear();
    tileSpriteRenderer = nullptr;
    tileSpriteSupported = false;
    tileSpriteSoftware = false;
    convertedFormat = SDL_PIXELFORMAT_UNKNOWN;
}

std::map<TileSpriteKey, ControlSpriteVariant> controlSpriteVariants(TileType type) {
    std::map<TileSpriteKey, ControlSpriteVariant> variants;
    const bool belt = type == BELT;
    const bool arm = type == ARM || type == LONG_ARM;
    const int stateCount = type == COAL_GENERATOR ? 4 : type == INJECTION_MOLDER ? 10 : 2;
    for (const Dir direction : {NONE, N, E, S, W}) {
        for (int speed = belt ? 0 : 3; speed <= (belt ? 5 : 3); ++speed) {
            // Only arms tell their filters apart; any other type takes one pass.
            for (const uint32_t mask :
                 arm ? std::array<uint32_t, 4>{0, 1, 2, ALL_CARGO_MASK} : std::array<uint32_t, 4>{0, 0, 0, 0}) {
                for (int state = 0; state < stateCount; ++state) {
                    Tile tile;
                    tile.type = type;
                    tile.dir = direction;
                    tile.beltSpeed = speed;
                    tile.armCargoMask = mask;
                    setExportState(tile, state);
                    for (int sample = 0; sample <= 1000; ++sample) {
                        const float time = 0.01f * static_cast<float>(sample);
                        for (const bool powered : {false, true}) {
                            if (powered && type != POWER_POLE) continue;
                            const TileSpriteKey key = tileSpriteKey(tile, CONTROL_SPRITE_SIZE, time, powered);
                            if (variants.find(key) == variants.end()) {
                                variants.emplace(key, ControlSpriteVariant{tile, time, powered});
                            }
                        }
                    }
                }
            }
        }
    }
    return variants;
}

bool exportControlSpriteAtlases(SDL_Renderer* renderer) {
    if (renderer == nullptr) return false;
    std::error_code ec;
    std::filesystem::create_directories(CONTROL_SPRITE_DIR, ec);
    if (ec) {
        SDL_Log("Control-Grafikordner konnte nicht angelegt werden: %s", ec.message().c_str());
        return false;
    }
    // Opened first so that an index that cannot be written stops the export before any atlas; its text is
    // written once every atlas it names is on disk.
    StagedFile index{std::filesystem::path(CONTROL_SPRITE_INDEX_PATH)};
    const auto indexFailed = []() {
        SDL_Log("Control-Index %s konnte nicht geschrieben werden: %s", CONTROL_SPRITE_INDEX_PATH, SDL_GetError());
        return false;
    };
    if (!index.open()) return indexFailed();
    std::string indexText = std::string(CONTROL_SPRITE_INDEX_HEADER) + "\n";

    int frames = 0;
    int atlases = 0;
    for (int type = EMPTY; type <= CONTROL_ATLAS_LAST_TYPE; ++type) {
        const auto variants = controlSpriteVariants(static_cast<TileType>(type));
        if (!drawAtlas(renderer, type, CONTROL_SPRITE_SIZE, variants, indexText)) return false;
        frames += static_cast<int>(variants.size());
        if (!variants.empty()) ++atlases;
    }
    if (!index.write(indexText) || !index.commit()) return indexFailed();

    if (!exportBridgeBitmaps(renderer, CONTROL_SPRITE_DIR)) return false;

    for (unsigned mask = 0; mask < 16; ++mask) {
        const std::string path = WATER_PIPE_PICTURE_PREFIX + std::to_string(mask) + ".png";
        SDL_Texture* picture = createWaterPipeTexture(renderer, mask, path);
        if (picture == nullptr) return false;
        SDL_DestroyTexture(picture);
    }

    SDL_Log("Control-Grafiken exportiert: %d Bilder in %d Atlanten, Brueckenatlas und 16 Wasserrohr-Bilder in %s",
            frames, atlases, CONTROL_SPRITE_DIR);
    return true;
}
