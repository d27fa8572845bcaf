/*
 * Loads the six arm pictures and draws an arm from them: the turned shaft, then the hand at its
 * end, then the unturned base over the pivot. The pictures are designed for 32 pixels per tile and
 * are scaled to the tile size asked for. `cull` selects both the visibility test and copyPicture;
 * without it the plain SDL copies are used.
 */
#include "render/ArmSprites.h"

#include "ArmControl.h"
#include "render/DrawnArea.h"
#include "render/ScaledPictures.h"

#include <SDL_image.h>
#include <SDL_log.h>

#include <cmath>
#include <string>

namespace {

// The order has to match ARM_SPRITE_FILES, because loading pairs the two by index. The index must
// lie between 0 and 5.
SDL_Texture** spriteField(ArmSprites& sprites, int index) {
    SDL_Texture** fields[6] = {&sprites.shaft,      &sprites.longShaft,      &sprites.handOpen,
                               &sprites.handClosed, &sprites.baseHorizontal, &sprites.baseVertical};
    return fields[index];
}

int roundHalfAway(double value) {
    return static_cast<int>(std::lround(value));
}

// Copies the texture so that its design pivot (px, py) lands on (x, y), turned by `angle` degrees.
void drawRotated(SDL_Renderer* renderer, SDL_Texture* texture, int w, int h, int px, int py, int x, int y, double scale,
                 double angle, bool plain) {
    if (texture == nullptr) return;
    // At size 16 the scale is 0.5: the shaft's pivot (8, 9) becomes (4, 5), as 4.5 rounds up, and
    // with the pivot at (100, 100) the picture starts at (96, 95). SDL takes the pivot relative to
    // that corner, so it stays in place at any angle.
    const int pivotX = roundHalfAway(px * scale);
    const int pivotY = roundHalfAway(py * scale);
    const SDL_Rect dest{x - pivotX, y - pivotY, roundHalfAway(w * scale), roundHalfAway(h * scale)};
    const SDL_Point pivot{pivotX, pivotY};
    if (plain) {
        SDL_RenderCopyEx(renderer, texture, nullptr, &dest, angle, &pivot, SDL_FLIP_NONE);
    } else {
        copyPicture(renderer, texture, dest, angle, &pivot);
    }
}

} // namespace

bool loadArmSprites(SDL_Renderer* renderer, ArmSprites& sprites) {
    for (int i = 0; i < 6; ++i) {
        const std::string path = std::string("assets/") + ARM_SPRITE_FILES[i];
        SDL_Texture* texture = IMG_LoadTexture(renderer, path.c_str());
        if (texture == nullptr) {
            SDL_Log("Greifarm-Grafik %s konnte nicht geladen werden: %s", path.c_str(), SDL_GetError());
            // This goes through all six fields, including those not yet loaded, so each must be
            // null or a valid texture before loading starts.
            destroyArmSprites(sprites);
            return false;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        *spriteField(sprites, i) = texture;
    }
    return true;
}

void destroyArmSprites(ArmSprites& sprites) {
    for (int i = 0; i < 6; ++i) {
        SDL_Texture** field = spriteField(sprites, i);
        if (*field != nullptr) SDL_DestroyTexture(*field);
        *field = nullptr;
    }
}

void drawRotatingArm(SDL_Renderer* renderer, const ArmSprites& sprites, int cx, int cy, int size, const Tile& tile,
                     bool carrying, bool cull) {
    // Every picture, turned, stays within 2.7 tiles of the pivot (the long shaft reaches 2.3 tiles, the hand at
    // two tiles 0.7 more): an arm whose 3-tile square around the pivot lies outside what can be drawn is left out.
    SDL_Rect shown{};
    // At size 32 this is 98 pixels: three tiles and a margin of two pixels.
    const int extent = 3 * size + 2;
    if (cull && drawnArea(renderer, shown) && outsideArea(shown, cx - extent, cy - extent, cx + extent, cy + extent)) {
        return;
    }
    // armAngle is in radians, SDL wants degrees.
    const double angle = 180.0 * tile.armAngle / 3.141592654;
    const double scale = size / 32.0;
    const bool longArm = tile.type == LONG_ARM;
    // From its pivot at 8, the long shaft reaches 72 of 32 design pixels, 2.25 tiles, and the
    // short one 40, 1.25 tiles.
    drawRotated(renderer, longArm ? sprites.longShaft : sprites.shaft, longArm ? 80 : 48, 18, 8, 9, cx, cy, scale,
                angle, !cull);
    const float reach = static_cast<float>(size * armRules(tile.type).reach());
    // Screen y grows downwards and SDL turns clockwise, so cosine and sine place the hand on the
    // turned shaft without a sign change. A reach of 2 tiles at size 32 and angle 0 puts it 64
    // pixels to the right.
    const int handX = cx + static_cast<int>(std::lround(std::cos(tile.armAngle) * reach));
    const int handY = cy + static_cast<int>(std::lround(std::sin(tile.armAngle) * reach));
    drawRotated(renderer, carrying ? sprites.handClosed : sprites.handOpen, 28, 32, 14, 16, handX, handY, scale, angle,
                !cull);
    SDL_Texture* base = tile.dir == E ? sprites.baseHorizontal : sprites.baseVertical;
    if (base != nullptr) {
        const SDL_Rect dest{cx - size / 2, cy - size / 2, size, size};
        // Unturned, SDL_RenderCopyEx copies as SDL_RenderCopy does.
        if (cull) {
            copyPicture(renderer, base, dest, 0.0, nullptr);
        } else {
            SDL_RenderCopy(renderer, base, nullptr, &dest);
        }
    }
}
