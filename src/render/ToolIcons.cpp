#include "render/ToolIcons.h"

#include "Control.h"
#include "render/BlendedFill.h"
#include "render/BridgeDrawing.h"
#include "render/CableDrawing.h"
#include "render/DrawnArea.h"
#include "render/Font.h"
#include "render/LogicArtwork.h"
#include "render/ProcessorPainters.h"
#include "render/RenderTarget.h"
#include "render/SpriteAtlas.h"
#include "render/TilePainter.h"
#include "render/TransportPainters.h"
#include "render/WaterPipes.h"
#include "ui/Tool.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using design::fill;
using design::setColor;

constexpr int tv(Tool tool) {
    return static_cast<int>(tool);
}

// Indexed by tool value.
constexpr std::array<Rgb, TOOL_COUNT> ICON_COLORS{{
    {75, 127, 225},  {232, 177, 65}, {142, 154, 149}, {120, 195, 185}, {96, 167, 206},  {0, 0, 0},
    {215, 102, 107}, {0, 0, 0},      {77, 62, 55},    {65, 72, 82},    {75, 174, 202},  {159, 176, 188},
    {193, 156, 98},  {86, 150, 184}, {226, 168, 68},  {224, 145, 67},  {202, 112, 58},  {211, 195, 145},
    {232, 199, 76},  {80, 193, 202}, {56, 173, 213},  {66, 189, 226},  {91, 160, 187},  {42, 193, 177},
    {62, 174, 222},  {92, 210, 193}, {214, 151, 63},  {239, 192, 66},  {85, 179, 166},  {85, 179, 166},
    {85, 179, 166},  {85, 179, 166}, {85, 179, 166},  {90, 205, 132},  {100, 185, 220}, {220, 175, 85},
    {164, 179, 188}, {228, 177, 78}, {105, 181, 212}, {85, 179, 166},  {120, 174, 218}, {242, 66, 66},
    {135, 194, 231},
}};

// A tile with every default but its type and facing.
Tile iconTile(TileType type, Dir dir) {
    Tile tile;
    tile.type = type;
    tile.dir = dir;
    return tile;
}

// Tile (0, 0) of a map whose camera puts it onto the icon, at size 24, time 0, unpowered: an atlas frame or the
// cached appearance when there is one, else the direct painter.
void drawTileIcon(SDL_Renderer* r, const SDL_Rect& icon, TileType type, Dir dir) {
    drawTile(r, iconTile(type, dir), 0, 0, -icon.x, -icon.y, TOOL_ICON_SIZE, 0.0f, false);
}

// The middle part of an east-going deck; it rises a little above the icon, as decks do over their cells.
void drawBridgeIcon(SDL_Renderer* r, const SDL_Rect& icon) {
    drawBridge(r, icon, E, 1, 0.0f);
}
void drawPowerCableIcon(SDL_Renderer* r, const SDL_Rect& icon) {
    drawPowerCable(r, icon.x + 3, icon.y + 7, icon.x + 21, icon.y + 15);
}
// A straight east-west pipe without glint.
void drawWaterPipeIcon(SDL_Renderer* r, const SDL_Rect& icon) {
    drawWaterPipeTile(r, icon, PIPE_E | PIPE_W, 0, 0, 0.0f, 0);
}

void line(SDL_Renderer* r, const SDL_Rect& icon, int x1, int y1, int x2, int y2) {
    drawLineOpaqueAware(r, icon.x + x1, icon.y + y1, icon.x + x2, icon.y + y2);
}

void beltLines(SDL_Renderer* r, const SDL_Rect& icon, Rgb colour) {
    setColor(r, colour);
    for (const int x : {5, 12, 19}) line(r, icon, x, 3, x, 20);
}

void selectArrow(SDL_Renderer* r, const SDL_Rect& icon) {
    static constexpr std::array<SDL_Point, 8> OUTLINE{
        {{5, 2}, {19, 12}, {13, 13}, {17, 21}, {14, 22}, {10, 15}, {6, 19}, {5, 2}}};
    std::array<SDL_Point, OUTLINE.size()> points{};
    for (const auto& [offset, colour] : {std::pair{1, Rgb{20, 29, 36}}, std::pair{0, Rgb{247, 250, 252}}}) {
        for (std::size_t i = 0; i < OUTLINE.size(); ++i) {
            points[i] = {icon.x + OUTLINE[i].x + offset, icon.y + OUTLINE[i].y + offset};
        }
        setColor(r, colour);
        SDL_RenderDrawLines(r, points.data(), static_cast<int>(points.size()));
    }
}

// The two signal line tools carry a faint double stroke under their translucent background.
void signalLineMark(SDL_Renderer* r, int tool, const SDL_Rect& b) {
    if (tool == tv(Tool::SIGNAL_MEASURE_LINE)) {
        setColor(r, {62, 174, 193});
    } else {
        setColor(r, {63, 205, 193});
    }
    drawLineOpaqueAware(r, b.x + 5, b.y + 17, b.x + 22, b.y + 7);
    drawLineOpaqueAware(r, b.x + 5, b.y + 18, b.x + 22, b.y + 8);
}

TileType logicTileType(int tool) {
    // LOGIC_AND .. LOGIC_STEPPER lie two above their tile types; LOGIC_RS follows the 5 V supply.
    return tool == tv(Tool::LOGIC_RS) ? LOGIC_RS : static_cast<TileType>(tool - 2);
}

void drawPicture(SDL_Renderer* r, int tool, const SDL_Rect& button, const SDL_Rect& icon) {
    if (tool >= tv(Tool::LOGIC_AND) && tool <= tv(Tool::LOGIC_RS)) {
        drawLogic(r, icon, iconTile(logicTileType(tool), NONE));
        return;
    }
    switch (tool) {
    case tv(Tool::BELT):
        beltLines(r, icon, {42, 47, 47});
        break;
    case tv(Tool::ARM):
        fill(r, {icon.x + 10, icon.y + 3, 4, 18}, {38, 54, 59});
        line(r, icon, 4, 5, 20, 5);
        break;
    case tv(Tool::LONG_ARM):
        fill(r, {icon.x + 10, icon.y + 1, 4, 22}, {30, 62, 78});
        line(r, icon, 2, 3, 22, 3);
        line(r, icon, 2, 20, 22, 20);
        break;
    case tv(Tool::DISTRIBUTOR):
    case tv(Tool::MIXER):
        // Both halves side by side, reaching beyond the icon square.
        drawJunction(r, {button.x + (button.w - 2 * TOOL_ICON_SIZE) / 2, icon.y, 2 * TOOL_ICON_SIZE, TOOL_ICON_SIZE}, N,
                     tool == tv(Tool::MIXER), 0.0f);
        break;
    case tv(Tool::DELETE):
        setColor(r, {255, 241, 241});
        line(r, icon, 5, 5, 18, 18);
        line(r, icon, 18, 5, 5, 18);
        break;
    case tv(Tool::OVEN):
        drawProcessor(r, icon, iconTile(OVEN, E), 0.0f);
        break;
    case tv(Tool::SMELTER):
        drawProcessor(r, icon, iconTile(SMELTER, E), 0.0f);
        break;
    case tv(Tool::FILLER):
        drawFiller(r, icon, iconTile(FILLER, E), 0.0f);
        break;
    case tv(Tool::BRIDGE):
        drawBridgeIcon(r, icon);
        break;
    case tv(Tool::STORAGE):
        drawStorage(r, icon, iconTile(STORAGE, E));
        break;
    case tv(Tool::TUNNEL):
        fill(r, {icon.x + 5, icon.y + 5, 14, 14}, {18, 25, 32});
        break;
    case tv(Tool::BELT_SPEED):
        beltLines(r, icon, {43, 48, 48});
        setColor(r, {255, 232, 143});
        drawRawLabel(r, "3", icon.x + 10, icon.y + 8, 1);
        break;
    case tv(Tool::SHOP):
        drawShop(r, icon, iconTile(SHOP, E));
        break;
    case tv(Tool::COAL_GENERATOR):
        drawTileIcon(r, icon, COAL_GENERATOR, E);
        break;
    case tv(Tool::POWER_POLE):
        drawTileIcon(r, icon, POWER_POLE, E);
        break;
    case tv(Tool::POWER_LINE):
        drawPowerCableIcon(r, icon);
        break;
    case tv(Tool::INJECTION_MOLDER):
        drawTileIcon(r, icon, INJECTION_MOLDER, E);
        break;
    case tv(Tool::WATER_SOURCE):
        drawTileIcon(r, icon, WATER_SOURCE, E);
        break;
    case tv(Tool::WATER_PIPE):
        drawWaterPipeIcon(r, icon);
        break;
    case tv(Tool::SENSOR):
        drawSensor(r, icon);
        break;
    case tv(Tool::EJECTOR):
        drawTileIcon(r, icon, EJECTOR, N);
        break;
    case tv(Tool::POWER_SUPPLY):
        drawPowerSupply(r, icon, iconTile(POWER_SUPPLY, NONE));
        break;
    case tv(Tool::DC_LINE):
        // The dark square covers the colour square; the red survives only in the line.
        fill(r, icon, {30, 25, 39});
        setColor(r, {242, 66, 66});
        line(r, icon, 2, 19, 21, 4);
        setColor(r, {235, 239, 241});
        drawRawLabel(r, "5V", icon.x + 2, icon.y + 1, 1);
        break;
    case tv(Tool::SELECT):
        selectArrow(r, icon);
        break;
    default:
        // SOURCE, SINK, DIRECTION, the signal lines and the reserved value: the colour square only.
        break;
    }
}

// ---- Kept icon squares ----------------------------------------------------------------------------------------

struct KeptIcon {
    int tool = 0;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    SDL_Texture* square = nullptr; // null: the picture reaches outside its square, or it could not be kept
};

std::vector<KeptIcon> keptIcons;
SDL_Renderer* keptIconsRenderer = nullptr;
bool keptIconsSoftware = false;
bool keptIconsOn = true;

constexpr int PROBE_MARGIN = 12; // room around the square for what a picture might draw outside it

// The opaque square and the picture over it. The button places only the junction pictures, which have no square.
void paintSquare(SDL_Renderer* r, int tool, const SDL_Rect& button, const SDL_Rect& icon) {
    fill(r, icon, toolIconColor(tool));
    drawPicture(r, tool, button, icon);
}

// The square painted twice into a texture of the format, over a clear and over a white ground, with blending on:
// kept when no pixel outside it changed and it came out the same over both grounds.
SDL_Texture* makeKeptSquare(SDL_Renderer* r, int tool, Uint32 format) {
    constexpr int SIDE = TOOL_ICON_SIZE + 2 * PROBE_MARGIN;
    const TargetState saved(r);
    SDL_Texture* probe = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, SIDE, SIDE);
    if (probe == nullptr) return nullptr;
    std::vector<Uint32> ground(SIDE * SIDE), painted[2];
    bool alone = SDL_SetRenderTarget(r, probe) == 0;
    const SDL_Rect icon{PROBE_MARGIN, PROBE_MARGIN, TOOL_ICON_SIZE, TOOL_ICON_SIZE};
    for (int pass = 0; pass < 2 && alone; ++pass) {
        SDL_RenderSetViewport(r, nullptr);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        const Uint8 level = pass == 0 ? 0 : 255;
        SDL_SetRenderDrawColor(r, level, level, level, level);
        SDL_RenderClear(r);
        painted[pass].resize(SIDE * SIDE);
        alone = SDL_RenderReadPixels(r, nullptr, format, ground.data(), SIDE * 4) == 0;
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        paintSquare(r, tool, icon, icon);
        alone = alone && SDL_RenderReadPixels(r, nullptr, format, painted[pass].data(), SIDE * 4) == 0;
        for (int y = 0; y < SIDE && alone; ++y) {
            for (int x = 0; x < SIDE && alone; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * SIDE + x);
                const bool inside = insideArea(icon, {x, y, 1, 1});
                alone = inside ? pass == 0 || painted[0][i] == painted[1][i] : painted[pass][i] == ground[i];
            }
        }
    }
    saved.restore(r);
    SDL_DestroyTexture(probe);
    if (!alone) return nullptr;
    std::vector<Uint32> square(TOOL_ICON_SIZE * TOOL_ICON_SIZE);
    for (int y = 0; y < TOOL_ICON_SIZE; ++y) {
        for (int x = 0; x < TOOL_ICON_SIZE; ++x) {
            square[static_cast<std::size_t>(y * TOOL_ICON_SIZE + x)] =
                painted[0][static_cast<std::size_t>((y + PROBE_MARGIN) * SIDE + x + PROBE_MARGIN)];
        }
    }
    SDL_Texture* kept = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, TOOL_ICON_SIZE, TOOL_ICON_SIZE);
    if (kept == nullptr) return nullptr;
    if (SDL_UpdateTexture(kept, nullptr, square.data(), TOOL_ICON_SIZE * 4) != 0 ||
        SDL_SetTextureBlendMode(kept, SDL_BLENDMODE_NONE) != 0) {
        SDL_DestroyTexture(kept);
        return nullptr;
    }
    return kept;
}

// Copies the kept square of the tool's icon; false where the icon must be painted.
bool copyKeptSquare(SDL_Renderer* r, int tool, const SDL_Rect& icon) {
    if (!keptIconsOn) return false;
    if (r != keptIconsRenderer) {
        destroyKeptToolIcons();
        keptIconsRenderer = r;
        SDL_RendererInfo info{};
        keptIconsSoftware =
            SDL_GetRendererInfo(r, &info) == 0 && info.name != nullptr && std::strcmp(info.name, "software") == 0;
    }
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_Rect area{};
    // Only a square wholly inside what can be drawn: SDL cuts a slanted line at the edge of the drawn area and draws
    // the cut line, which need not take the pixels the whole line takes.
    if (!keptIconsSoftware || SDL_GetRenderDrawBlendMode(r, &blend) != 0 || blend != SDL_BLENDMODE_BLEND ||
        !drawnArea(r, area) || !insideArea(area, icon)) {
        return false;
    }
    const Uint32 format = drawnFormat(r);
    if (format == SDL_PIXELFORMAT_UNKNOWN) return false;
    const KeptIcon* found = nullptr;
    for (const KeptIcon& k : keptIcons) {
        if (k.tool == tool && k.format == format) found = &k;
    }
    if (found == nullptr) {
        keptIcons.push_back({tool, format, makeKeptSquare(r, tool, format)});
        found = &keptIcons.back();
    }
    return found->square != nullptr && SDL_RenderCopy(r, found->square, nullptr, &icon) == 0;
}

} // namespace

void setKeptToolIcons(bool on) {
    keptIconsOn = on;
}

int keptToolIconCount() {
    return static_cast<int>(keptIcons.size());
}

void destroyKeptToolIcons() {
    for (const KeptIcon& k : keptIcons) {
        if (k.square != nullptr) SDL_DestroyTexture(k.square);
    }
    keptIcons.clear();
    keptIconsRenderer = nullptr;
}

Rgb toolIconColor(int tool) {
    return tool >= 0 && tool < TOOL_COUNT ? ICON_COLORS[static_cast<std::size_t>(tool)] : Rgb{};
}

SDL_Rect toolIconRect(SDL_Rect button) {
    return {button.x + (button.w - TOOL_ICON_SIZE) / 2, button.y + 3, TOOL_ICON_SIZE, TOOL_ICON_SIZE};
}

const char* toolButtonLabel(int tool, const char* overrideLabel) {
    if (overrideLabel != nullptr) return overrideLabel;
    switch (tool) {
    case tv(Tool::OVEN):
        return "OFEN";
    case tv(Tool::SMELTER):
        return "SCHMELZE";
    case tv(Tool::FILLER):
        return "FUELLER";
    case tv(Tool::BELT_SPEED):
        return "BANDTEMPO";
    default:
        return toolLabel(tool);
    }
}

void drawToolButton(SDL_Renderer* renderer, int tool, SDL_Rect button, bool selected, const char* overrideLabel) {
    if (tool == tv(Tool::SIGNAL_MEASURE_LINE) || tool == tv(Tool::SIGNAL_CONTROL_LINE)) {
        signalLineMark(renderer, tool, button);
    }
    if (button.w > 0 && button.h > 0) {
        setColor(renderer, selected ? Rgb{53, 89, 70, 238} : Rgb{43, 48, 54, 205});
        fillRectBlendAware(renderer, button);
    }
    setColor(renderer, selected ? Rgb{111, 215, 115} : Rgb{105, 112, 120});
    drawRectOpaqueAware(renderer, button);

    const SDL_Rect icon = toolIconRect(button);
    if (tool == tv(Tool::DISTRIBUTOR) || tool == tv(Tool::MIXER)) {
        drawPicture(renderer, tool, button, icon);
    } else if (!copyKeptSquare(renderer, tool, icon)) {
        paintSquare(renderer, tool, button, icon);
    }

    const char* label = toolButtonLabel(tool, overrideLabel);
    setColor(renderer, {244, 246, 247});
    drawKeptLabel(renderer, label, button.x + (button.w - labelLength(label) * GLYPH_ADVANCE) / 2, button.y + 30);
}
