#include "render/Font.h"

#include "Localization.h"
#include "render/BlendedFill.h"
#include "render/DrawnArea.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

namespace {

constexpr const char* BLANK_GLYPH = "00000000000000000000000000000000000";

struct GlyphRow {
    char c;
    const char* bits;
};

constexpr GlyphRow GLYPHS[] = {
    {'!', "00100001000010000100001000000000100"}, {'(', "00010001000100001000010000010000010"},
    {')', "01000001000001000010000100010001000"}, {'*', "00000101010111011111011101010100000"},
    {'+', "00000001000010011111001000010000000"}, {',', "00000000000000000000001100010001000"},
    {'-', "00000000000000011111000000000000000"}, {'.', "00000000000000000000000000110001100"},
    {'/', "00001000100001000100010000100010000"}, {'0', "01110100011001110101110011000101110"},
    {'1', "00100011000010000100001000010001110"}, {'2', "01110100010000100010001000100011111"},
    {'3', "11110000010000101110000010000111110"}, {'4', "00010001100101010010111110001000010"},
    {'5', "11111100001111000001000010000111110"}, {'6', "00110010001000011110100011000101110"},
    {'7', "11111000010001000100010000100001000"}, {'8', "01110100011000101110100011000101110"},
    {'9', "01110100011000101111000010001001100"}, {':', "00000001000010000000001000010000000"},
    {';', "00000001000010000000001100010001000"}, {'=', "00000000001111100000111110000000000"},
    {'?', "01110100010000100010001000000000100"}, {'A', "01110100011000111111100011000110001"},
    {'B', "11110100011000111110100011000111110"}, {'C', "01111100001000010000100001000001111"},
    {'D', "11110100011000110001100011000111110"}, {'E', "11111100001000011110100001000011111"},
    {'F', "11111100001000011110100001000010000"}, {'G', "01111100001000010111100011000101111"},
    {'H', "10001100011000111111100011000110001"}, {'I', "11111001000010000100001000010011111"},
    {'J', "00111000100001000010100101001001100"}, {'K', "10001100101010011000101001001010001"},
    {'L', "10000100001000010000100001000011111"}, {'M', "10001110111010110101100011000110001"},
    {'N', "10001110011010110011100011000110001"}, {'O', "01110100011000110001100011000101110"},
    {'P', "11110100011000111110100001000010000"}, {'Q', "01110100011000110001101010111000100"},
    {'R', "11110100011000111110101001001010001"}, {'S', "01111100001000001110000010000111110"},
    {'T', "11111001000010000100001000010000100"}, {'U', "10001100011000110001100011000101110"},
    {'V', "10001100011000110001010100101000100"}, {'W', "10001100011000110101101011010101010"},
    {'X', "10001100010101000100010101000110001"}, {'Y', "10001100010101000100001000010000100"},
    {'Z', "11111000010001000100010001000011111"}, {'\\', "10000010000100000100000100001000001"},
    {'_', "00000000000000000000000000000011111"},
};

static_assert(std::size(GLYPHS) == 51);

constexpr std::array<const char*, 256> makeGlyphTable() {
    std::array<const char*, 256> table{};
    for (auto& bits : table) bits = BLANK_GLYPH;
    for (const GlyphRow& row : GLYPHS) table[static_cast<unsigned char>(row.c)] = row.bits;
    return table;
}

constexpr std::array<const char*, 256> GLYPH_TABLE = makeGlyphTable();

std::map<unsigned char, SDL_Texture*> glyphTextures;
SDL_Renderer* glyphTextureRenderer = nullptr;

// Glyphs already in an opaque colour, by letter and colour, for the software renderer. There a colour-modulated
// copy takes SDL's general blit, many times slower than its blended copy of an unmodulated picture. Each glyph
// pixel is clear or opaque white: modulated to an opaque colour, a lit pixel becomes that colour at full opacity
// and a clear one stays clear, so that either blit puts the colour where the glyph is lit and leaves the rest.
std::unordered_map<Uint32, SDL_Texture*> colouredGlyphs;
bool glyphSoftware = false;
bool colouredGlyphsOn = true;
bool enlargedTextOn = true;

// Whole labels kept in an opaque colour, by their bytes and colour (the key's last three bytes).
std::unordered_map<std::string, SDL_Texture*> keptLabels;
bool keptLabelsOn = true;
std::string keptLabelKey;
// A program keeps a few hundred fixed texts; past this the kept labels are let go and made again as they come.
constexpr std::size_t MAX_KEPT_LABELS = 512;

// Reused by drawLabel so that translating a label every frame allocates nothing after warm-up.
std::string translatedLabel;

// The texture of a filled locked surface, blended and sampled nearest; the surface is freed.
SDL_Texture* blendedTextureFrom(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

SDL_Texture* makeGlyphTexture(SDL_Renderer* renderer, unsigned char letter, Uint8 red = 255, Uint8 green = 255,
                              Uint8 blue = 255) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, GLYPH_W, GLYPH_H, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return nullptr;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    const char* bits = glyph(static_cast<char>(letter));
    const Uint32 lit = SDL_MapRGBA(surface->format, red, green, blue, 255);
    const Uint32 clear = SDL_MapRGBA(surface->format, red, green, blue, 0);
    for (int row = 0; row < GLYPH_H; ++row) {
        auto* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + row * surface->pitch);
        for (int col = 0; col < GLYPH_W; ++col) line[col] = bits[row * GLYPH_W + col] == '1' ? lit : clear;
    }
    return blendedTextureFrom(renderer, surface);
}

// The picture of a label in an opaque colour: each glyph's pixels as its coloured glyph has them, GLYPH_ADVANCE
// apart, the columns between them clear.
SDL_Texture* makeLabelTexture(SDL_Renderer* renderer, const char* bytes, std::size_t count, Uint8 red, Uint8 green,
                              Uint8 blue) {
    const int width = GLYPH_ADVANCE * static_cast<int>(count) - (GLYPH_ADVANCE - GLYPH_W);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, GLYPH_H, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return nullptr;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    const Uint32 lit = SDL_MapRGBA(surface->format, red, green, blue, 255);
    const Uint32 clear = SDL_MapRGBA(surface->format, red, green, blue, 0);
    for (int row = 0; row < GLYPH_H; ++row) {
        auto* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + row * surface->pitch);
        for (int col = 0; col < width; ++col) {
            const int cell = col % GLYPH_ADVANCE;
            const char* bits = glyph(bytes[col / GLYPH_ADVANCE]);
            line[col] = cell < GLYPH_W && bits[row * GLYPH_W + cell] == '1' ? lit : clear;
        }
    }
    return blendedTextureFrom(renderer, surface);
}

// Targets in which SDL's blended copy of a clear pixel leaves the pixel as it was, unused byte included: there the
// columns between glyphs come out as untouched as when each glyph is copied alone.
bool clearPixelsKept(Uint32 format) {
    switch (format) {
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_BGRA8888:
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_BGR888:
        return true;
    default:
        return false;
    }
}

void destroyKeptLabels() {
    for (auto& [key, texture] : keptLabels) SDL_DestroyTexture(texture);
    keptLabels.clear();
}

LabelObserver labelObserver = nullptr;
void* labelObserverContext = nullptr;

// Text at a scale of 2 or more in an opaque colour written straight into the target's pixels, as SDL's scaled
// blended copy of each glyph leaves them: in each glyph's cell a lit pixel takes the value an unblended fill of the
// colour writes, a clear one keeps its channels and loses its unused byte, if any (SDL's scaled copy writes every
// pixel of the cell from the channels alone); the columns between cells stay as they were. Only on the software
// renderer, into a target whose clear glyph pixels the 1:1 copy leaves alone (the formats checked against SDL), for
// a label wholly inside what can be drawn (SDL cuts a scaled copy at the edge by its own rounding). False, with
// nothing drawn, where it cannot be done.
bool paintEnlargedText(SDL_Renderer* renderer, const char* bytes, std::size_t count, int x, int y, int scale, Uint8 r,
                       Uint8 g, Uint8 b, Uint8 a) {
    SDL_Rect area{};
    if (!enlargedTextOn || !colouredGlyphsOn || scale < 2 || count == 0 || a != 255 ||
        glyphTexture(renderer, ' ') == nullptr || !glyphSoftware || !drawnArea(renderer, area) ||
        !clearPixelsKept(drawnFormat(renderer))) {
        return false;
    }
    const int cellW = GLYPH_W * scale;
    const int cellH = GLYPH_H * scale;
    const SDL_Rect label{x, y, GLYPH_ADVANCE * scale * (static_cast<int>(count) - 1) + cellW, cellH};
    if (count > 1024 || !insideArea(area, label)) return false;
    const auto paint = [&](const TargetPixels& target) {
        Uint32 add = 0, keep = 0;
        blendLayout(target.format, 0, 0, 0, 255, add, keep);
        const Uint32 lit = opaquePixel(target.format, r, g, b);
        // The label lies inside the drawn area, so that the target hands over its pixels exactly; the bounds are
        // kept all the same.
        const int left = label.x - target.area.x;
        const int top = label.y - target.area.y;
        for (std::size_t i = 0; i < count; ++i) {
            const char* bits = glyph(bytes[i]);
            const int cellX = left + GLYPH_ADVANCE * scale * static_cast<int>(i);
            for (int row = std::max(0, -top); row < std::min(cellH, target.area.h - top); ++row) {
                const char* bitRow = bits + row / scale * GLYPH_W;
                Uint32* line = target.pixels + static_cast<std::ptrdiff_t>(top + row) * target.pitch;
                for (int col = std::max(0, -cellX); col < std::min(cellW, target.area.w - cellX); ++col) {
                    Uint32& p = line[cellX + col];
                    p = bitRow[col / scale] == '1' ? lit : p & keep;
                }
            }
        }
    };
    return paintTargetPixels(renderer, label, paint);
}

// The glyph already in that opaque colour, or null.
SDL_Texture* colouredGlyph(SDL_Renderer* renderer, unsigned char letter, Uint8 r, Uint8 g, Uint8 b) {
    const Uint32 key = static_cast<Uint32>(letter) << 24 | static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 |
                       static_cast<Uint32>(b);
    if (auto found = colouredGlyphs.find(key); found != colouredGlyphs.end()) return found->second;
    SDL_Texture* texture = makeGlyphTexture(renderer, letter, r, g, b);
    if (texture != nullptr) colouredGlyphs.emplace(key, texture);
    return texture;
}

void drawBytes(SDL_Renderer* renderer, const char* bytes, std::size_t count, int x, int y, int scale) {
    if (labelObserver != nullptr) labelObserver(labelObserverContext, std::string_view(bytes, count), x, y);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    if (paintEnlargedText(renderer, bytes, count, x, y, scale, r, g, b, a)) return;
    for (std::size_t i = 0; i < count; ++i) {
        const auto letter = static_cast<unsigned char>(bytes[i]);
        const int cellX = x + GLYPH_ADVANCE * scale * static_cast<int>(i);
        SDL_Texture* white = glyphTexture(renderer, letter);
        if (white != nullptr && glyphSoftware && colouredGlyphsOn && a == 255 && (r & g & b) != 255) {
            if (SDL_Texture* texture = colouredGlyph(renderer, letter, r, g, b)) {
                const SDL_Rect target{cellX, y, GLYPH_W * scale, GLYPH_H * scale};
                SDL_RenderCopy(renderer, texture, nullptr, &target);
                continue;
            }
        }
        if (SDL_Texture* texture = white) {
            SDL_SetTextureColorMod(texture, r, g, b);
            SDL_SetTextureAlphaMod(texture, a);
            const SDL_Rect target{cellX, y, GLYPH_W * scale, GLYPH_H * scale};
            SDL_RenderCopy(renderer, texture, nullptr, &target);
            continue;
        }
        // Without textures the glyph is still drawn, one filled square per lit pixel.
        const char* bits = glyph(static_cast<char>(letter));
        for (int row = 0; row < GLYPH_H; ++row) {
            for (int col = 0; col < GLYPH_W; ++col) {
                if (bits[row * GLYPH_W + col] != '1') continue;
                const SDL_Rect square{cellX + scale * col, y + scale * row, scale, scale};
                SDL_RenderFillRect(renderer, &square);
            }
        }
    }
}

} // namespace

const char* glyph(char c) {
    return GLYPH_TABLE[static_cast<unsigned char>(c)];
}

SDL_Texture* glyphTexture(SDL_Renderer* renderer, unsigned char letter) {
    if (renderer != glyphTextureRenderer) {
        destroyGlyphTextures();
        glyphTextureRenderer = renderer;
        SDL_RendererInfo info{};
        glyphSoftware = SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr &&
                        std::strcmp(info.name, "software") == 0;
    }
    if (auto found = glyphTextures.find(letter); found != glyphTextures.end()) return found->second;
    SDL_Texture* texture = makeGlyphTexture(renderer, letter);
    if (texture != nullptr) glyphTextures.emplace(letter, texture);
    return texture;
}

void destroyGlyphTextures() {
    for (auto& [letter, texture] : glyphTextures) SDL_DestroyTexture(texture);
    glyphTextures.clear();
    for (auto& [key, texture] : colouredGlyphs) SDL_DestroyTexture(texture);
    colouredGlyphs.clear();
    destroyKeptLabels();
    glyphTextureRenderer = nullptr;
    glyphSoftware = false;
}

void drawRawLabel(SDL_Renderer* renderer, const char* label, int x, int y, int scale) {
    if (label == nullptr) return;
    drawBytes(renderer, label, std::strlen(label), x, y, scale);
}

void drawRawLabel(SDL_Renderer* renderer, std::string_view label, int x, int y, int scale) {
    drawBytes(renderer, label.data(), label.size(), x, y, scale);
}

void drawLabel(SDL_Renderer* renderer, std::string_view label, int x, int y, int scale) {
    if (I18n::language() == I18n::German) {
        drawBytes(renderer, label.data(), label.size(), x, y, scale);
        return;
    }
    translatedLabel.clear();
    I18n::appendText(label, translatedLabel);
    drawBytes(renderer, translatedLabel.data(), translatedLabel.size(), x, y, scale);
}

void drawLabel(SDL_Renderer* renderer, const char* label, int x, int y, int scale) {
    if (label == nullptr) return;
    drawLabel(renderer, std::string_view(label), x, y, scale);
}

void drawKeptLabel(SDL_Renderer* renderer, const char* label, int x, int y) {
    if (label == nullptr) return;
    std::string_view text(label);
    if (I18n::language() != I18n::German) {
        translatedLabel.clear();
        I18n::appendText(text, translatedLabel);
        text = translatedLabel;
    }
    drawKeptRawLabel(renderer, text, x, y);
}

void drawKeptRawLabel(SDL_Renderer* renderer, std::string_view text, int x, int y) {
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    // glyphTexture first: it tells whether the renderer is the software one.
    if (!keptLabelsOn || text.size() < 2 || glyphTexture(renderer, ' ') == nullptr || !glyphSoftware || a != 255 ||
        !clearPixelsKept(drawnFormat(renderer))) {
        drawBytes(renderer, text.data(), text.size(), x, y, 1);
        return;
    }
    keptLabelKey.assign(text);
    keptLabelKey.push_back(static_cast<char>(r));
    keptLabelKey.push_back(static_cast<char>(g));
    keptLabelKey.push_back(static_cast<char>(b));
    auto found = keptLabels.find(keptLabelKey);
    if (found == keptLabels.end()) {
        if (keptLabels.size() >= MAX_KEPT_LABELS) destroyKeptLabels();
        SDL_Texture* made = makeLabelTexture(renderer, text.data(), text.size(), r, g, b);
        if (made == nullptr) {
            drawBytes(renderer, text.data(), text.size(), x, y, 1);
            return;
        }
        found = keptLabels.emplace(keptLabelKey, made).first;
    }
    if (labelObserver != nullptr) labelObserver(labelObserverContext, text, x, y);
    const int width = GLYPH_ADVANCE * static_cast<int>(text.size()) - (GLYPH_ADVANCE - GLYPH_W);
    const SDL_Rect target{x, y, width, GLYPH_H};
    SDL_RenderCopy(renderer, found->second, nullptr, &target);
}

void setKeptLabels(bool on) {
    keptLabelsOn = on;
}

int keptLabelCount() {
    return static_cast<int>(keptLabels.size());
}

void setColouredGlyphs(bool on) {
    colouredGlyphsOn = on;
}

int colouredGlyphCount() {
    return static_cast<int>(colouredGlyphs.size());
}

void setEnlargedText(bool on) {
    enlargedTextOn = on;
}

void setLabelObserver(LabelObserver observer, void* context) {
    labelObserver = observer;
    labelObserverContext = context;
}

int labelLength(std::string_view text) {
    return static_cast<int>(I18n::textLength(text));
}
