#include "render/ScaledPictures.h"

#include "render/DrawnArea.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct ScaledCopy {
    int w = 0;
    int h = 0;
    // Null at the picture's own size (the picture itself is copied), and where a scaled pixel is translucent.
    SDL_Texture* texture = nullptr;
    SDL_Rect box{0, 0, 0, 0}; // the pixels that are not transparent, at this size
};

// The scaled copies of one picture. A picture finds its record through its texture's user data, which holds the
// record's index and the cache generation: a texture made later at a freed picture's address starts with none,
// and a record dropped by destroyScaledPictures is never looked up again.
struct PictureRecord {
    SDL_Texture* picture = nullptr;
    std::vector<ScaledCopy> copies;
};

std::vector<PictureRecord> records;
SDL_Renderer* recordsRenderer = nullptr;
bool recordsSoftware = false;
std::uintptr_t generation = 1;

constexpr int INDEX_BITS = 24;

void* recordTag(std::size_t index) {
    return reinterpret_cast<void*>((generation << INDEX_BITS) | (index + 1));
}

void followRenderer(SDL_Renderer* r) {
    if (r == recordsRenderer) return;
    destroyScaledPictures();
    recordsRenderer = r;
    SDL_RendererInfo info{};
    recordsSoftware =
        SDL_GetRendererInfo(r, &info) == 0 && info.name != nullptr && std::strcmp(info.name, "software") == 0;
}

PictureRecord* recordOf(SDL_Texture* picture) {
    const auto tag = reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(picture));
    const std::uintptr_t index = tag & ((std::uintptr_t{1} << INDEX_BITS) - 1);
    if (tag >> INDEX_BITS == generation && index >= 1 && index <= records.size() &&
        records[index - 1].picture == picture) {
        return &records[index - 1];
    }
    if (records.size() + 1 >= (std::size_t{1} << INDEX_BITS)) return nullptr;
    records.push_back({picture, {}});
    SDL_SetTextureUserData(picture, recordTag(records.size() - 1));
    return &records.back();
}

// The picture at w x h, scaled by the sampling of SDL's scaled blended blit: the whole picture, unblended and
// unmodulated, copied into a target texture of that size from its corner (nothing clips it), in another pixel
// format than the picture's so that SDL takes its general scaled blit, whose sampling all its scaled blits share.
// Kept only at another size than the picture's own and when each pixel is transparent or opaque (see copyPicture).
ScaledCopy makeCopy(SDL_Renderer* r, SDL_Texture* picture, int w, int h) {
    ScaledCopy made{w, h, nullptr, {0, 0, 0, 0}};
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    int ownW = 0, ownH = 0;
    SDL_QueryTexture(picture, &format, nullptr, &ownW, &ownH);
    const Uint32 copyFormat = format == SDL_PIXELFORMAT_ARGB8888 ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* copy = SDL_CreateTexture(r, copyFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (copy == nullptr) return made;
    SDL_Texture* target = SDL_GetRenderTarget(r);
    const bool clipped = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
    SDL_Rect clip{};
    SDL_RenderGetClipRect(r, &clip);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(r, &viewport);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 red = 255, green = 255, blue = 255, alpha = 255;
    SDL_GetTextureBlendMode(picture, &blend);
    SDL_GetTextureColorMod(picture, &red, &green, &blue);
    SDL_GetTextureAlphaMod(picture, &alpha);
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(picture, &scaleMode);

    bool binaryAlpha = false;
    if (SDL_SetRenderTarget(r, copy) == 0) {
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(picture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture, 255);
        const SDL_Rect whole{0, 0, w, h};
        if (SDL_RenderCopy(r, picture, nullptr, &whole) == 0) {
            std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0) {
                binaryAlpha = true;
                int left = w, top = h, right = -1, bottom = -1;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const Uint32 a = pixels[static_cast<std::size_t>(y * w + x)] >> 24;
                        binaryAlpha = binaryAlpha && (a == 0 || a == 255);
                        if (a == 0) continue;
                        left = std::min(left, x);
                        top = std::min(top, y);
                        right = std::max(right, x);
                        bottom = std::max(bottom, y);
                    }
                }
                if (right >= 0) made.box = {left, top, right - left + 1, bottom - top + 1};
            }
        }
        // The queued copy keeps the modes it was given; the picture gets its own back at once.
        SDL_SetTextureBlendMode(picture, blend);
        SDL_SetTextureColorMod(picture, red, green, blue);
        SDL_SetTextureAlphaMod(picture, alpha);
        SDL_SetRenderTarget(r, target);
        SDL_RenderSetViewport(r, &viewport);
        SDL_RenderSetClipRect(r, clipped ? &clip : nullptr);
    }
    if (!binaryAlpha || (w == ownW && h == ownH)) {
        SDL_DestroyTexture(copy);
        return made;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    // A turned copy smooths as the picture would.
    SDL_SetTextureScaleMode(copy, scaleMode);
    made.texture = copy;
    return made;
}

const ScaledCopy* scaledPicture(SDL_Renderer* r, SDL_Texture* picture, int w, int h) {
    PictureRecord* record = recordOf(picture);
    if (record == nullptr) return nullptr;
    for (const ScaledCopy& copy : record->copies) {
        if (copy.w == w && copy.h == h) return &copy;
    }
    // Remembered also without a texture, so that each size is looked at once.
    record->copies.push_back(makeCopy(r, picture, w, h));
    return &record->copies.back();
}

// Copies the part of `source` in `box` (of a picture drawn whole at dest) to where it lies in dest.
void copyBox(SDL_Renderer* r, SDL_Texture* source, const SDL_Rect& box, const SDL_Rect& dest) {
    if (box.w <= 0 || box.h <= 0) return;
    const SDL_Rect to{dest.x + box.x, dest.y + box.y, box.w, box.h};
    SDL_RenderCopy(r, source, &box, &to);
}

} // namespace

void copyPicture(SDL_Renderer* r, SDL_Texture* picture, const SDL_Rect& dest, double angle, const SDL_Point* center) {
    if (r == nullptr || picture == nullptr) return;
    followRenderer(r);
    SDL_Rect area{};
    if (recordsSoftware && dest.w > 0 && dest.h > 0 && drawnArea(r, area)) {
        int w = 0, h = 0;
        Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
        SDL_QueryTexture(picture, &format, nullptr, &w, &h);
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        Uint8 red = 0, green = 0, blue = 0, alpha = 0;
        SDL_GetTextureBlendMode(picture, &blend);
        SDL_GetTextureColorMod(picture, &red, &green, &blue);
        SDL_GetTextureAlphaMod(picture, &alpha);
        const bool plainBlend = blend == SDL_BLENDMODE_BLEND && (red & green & blue & alpha) == 255;
        if (angle != 0.0 && plainBlend) {
            // The turned picture stays within its farthest corner's distance from the pivot: wholly outside what
            // can be drawn it changes no pixel.
            const int px = center != nullptr ? center->x : dest.w / 2;
            const int py = center != nullptr ? center->y : dest.h / 2;
            const int reach =
                static_cast<int>(std::ceil(std::hypot(std::max(px, dest.w - px), std::max(py, dest.h - py)))) + 2;
            const int x = dest.x + px;
            const int y = dest.y + py;
            if (outsideArea(area, x - reach, y - reach, x + reach, y + reach)) return;
        }
        if (angle == 0.0 && blend == SDL_BLENDMODE_BLEND) {
            // A transparent pixel blended changes nothing, with any modulation and any blit: a copy at the
            // picture's own size (SDL copies it straight) may leave out all but its box of visible pixels.
            if (dest.w == w && dest.h == h) {
                if (const ScaledCopy* own = scaledPicture(r, picture, w, h)) {
                    copyBox(r, picture, own->box, dest);
                    return;
                }
            } else if (plainBlend && insideArea(area, dest)) {
                // At another size SDL takes the general scaled blended blit, sampled from the clipped rectangles.
                // When the whole of dest can be drawn nothing is clipped, so that blit samples the pixels of the
                // scaled copy. Each of them is transparent or opaque, so a straight blended copy of it, with
                // whichever blit SDL picks for that, leaves the transparent pixels as they are and puts the opaque
                // ones exactly as the general blit does.
                const ScaledCopy* scaled = scaledPicture(r, picture, dest.w, dest.h);
                if (scaled != nullptr && scaled->texture != nullptr) {
                    copyBox(r, scaled->texture, scaled->box, dest);
                    return;
                }
            }
        } else if (angle != 0.0 && plainBlend && format != SDL_PIXELFORMAT_ARGB8888 && (dest.w != w || dest.h != h)) {
            // Turned, SDL first scales the whole picture into an ARGB8888 surface of dest's size with that
            // sampling, then turns that. A picture already of dest's size in that format is turned as it is.
            const ScaledCopy* scaled = scaledPicture(r, picture, dest.w, dest.h);
            if (scaled != nullptr && scaled->texture != nullptr) {
                SDL_RenderCopyEx(r, scaled->texture, nullptr, &dest, angle, center, SDL_FLIP_NONE);
                return;
            }
        }
    }
    SDL_RenderCopyEx(r, picture, nullptr, &dest, angle, center, SDL_FLIP_NONE);
}

int scaledPictureCount() {
    int count = 0;
    for (const PictureRecord& record : records) {
        for (const ScaledCopy& copy : record.copies) count += copy.texture != nullptr ? 1 : 0;
    }
    return count;
}

void destroyScaledPictures() {
    for (PictureRecord& record : records) {
        for (const ScaledCopy& copy : record.copies) {
            if (copy.texture != nullptr) SDL_DestroyTexture(copy.texture);
        }
    }
    records.clear();
    recordsRenderer = nullptr;
    recordsSoftware = false;
    ++generation;
}
