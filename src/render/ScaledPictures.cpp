#include "render/ScaledPictures.h"

#include "render/DrawnArea.h"
#include "render/RenderTarget.h"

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
    bool measured = false;    // box was read back (else nothing may be left out)
    bool binary = false;      // measured, and every pixel at this size is transparent or opaque
    // The pixels copied (texture, or the picture at its own size) in a format of the target's layout with alpha,
    // for a target of another layout; made on first use, again when the target's format changes.
    SDL_Texture* matched = nullptr;
    Uint32 matchedFormat = SDL_PIXELFORMAT_UNKNOWN;
    // A scaled copy of part of the picture that samples, for every pixel it covers, the same picture pixel as the
    // scaled copy of the whole, and covers the box: `part` of the picture onto `partDest`, placed relative to the
    // whole's corner. Empty when there is none.
    SDL_Rect part{0, 0, 0, 0};
    SDL_Rect partDest{0, 0, 0, 0};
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
    const TargetState saved(r);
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
                made.measured = true;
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
                made.binary = binaryAlpha;
            }
        }
        // The queued copy keeps the modes it was given; the picture gets its own back at once.
        SDL_SetTextureBlendMode(picture, blend);
        SDL_SetTextureColorMod(picture, red, green, blue);
        SDL_SetTextureAlphaMod(picture, alpha);
        saved.restore(r);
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

// The picture column (or row) that SDL's scaled blit samples for column k of a copy of `from` pixels onto `to`:
// it steps through the picture in 16.16 fixed point by (from << 16) / to, starting half a step in.
int sampled(int k, int from, int to) {
    const long long step = (static_cast<long long>(from) << 16) / to;
    return static_cast<int>((k * step + step / 2) >> 16);
}

// Along one axis: a span [start, end) of the whole copy's `to` pixels that holds [first, last) and a span of the
// picture whose scaled copy onto it samples what the whole copy samples there. False when none is found near.
bool matchingSpan(int from, int to, int first, int last, int& start, int& end, int& source, int& sourceLength) {
    constexpr int REACH = 4;
    for (int extra = 0; extra <= 2 * REACH; ++extra) {
        for (int before = 0; before <= std::min(extra, REACH); ++before) {
            const int a = first - before;
            const int b = last + (extra - before);
            if (extra - before > REACH || a < 0 || b > to || b <= a) continue;
            const int j = sampled(a, from, to);
            for (int length = 1; j + length <= from; ++length) {
                bool same = true;
                for (int k = 0; k < b - a && same; ++k)
                    same = j + sampled(k, length, b - a) == sampled(a + k, from, to);
                if (!same) continue;
                start = a;
                end = b;
                source = j;
                sourceLength = length;
                return true;
            }
        }
    }
    return false;
}

// Finds the part copy of a scaled picture (see ScaledCopy), left empty when there is none or it would not scale
// (a copy of equal sizes is SDL's unscaled blit, with other arithmetic).
void findPart(ScaledCopy& copy, int ownW, int ownH) {
    if (!copy.measured || copy.box.w <= 0 || copy.box.h <= 0) return;
    int x0 = 0, x1 = 0, sx = 0, sw = 0, y0 = 0, y1 = 0, sy = 0, sh = 0;
    if (!matchingSpan(ownW, copy.w, copy.box.x, copy.box.x + copy.box.w, x0, x1, sx, sw)) return;
    if (!matchingSpan(ownH, copy.h, copy.box.y, copy.box.y + copy.box.h, y0, y1, sy, sh)) return;
    if (sw == x1 - x0 && sh == y1 - y0) return;
    copy.part = {sx, sy, sw, sh};
    copy.partDest = {x0, y0, x1 - x0, y1 - y0};
}

ScaledCopy* scaledPicture(SDL_Renderer* r, SDL_Texture* picture, int w, int h) {
    PictureRecord* record = recordOf(picture);
    if (record == nullptr) return nullptr;
    for (ScaledCopy& copy : record->copies) {
        if (copy.w == w && copy.h == h) return &copy;
    }
    // Remembered also without a texture, so that each size is looked at once.
    ScaledCopy made = makeCopy(r, picture, w, h);
    int ownW = 0, ownH = 0;
    SDL_QueryTexture(picture, nullptr, nullptr, &ownW, &ownH);
    if (made.texture == nullptr && (w != ownW || h != ownH)) findPart(made, ownW, ownH);
    record->copies.push_back(made);
    return &record->copies.back();
}

// The format with alpha whose colour channels lie as the target's do, or UNKNOWN.
Uint32 blendFormatFor(Uint32 target) {
    switch (target) {
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_BGRA8888:
        return target;
    case SDL_PIXELFORMAT_RGB888:
        return SDL_PIXELFORMAT_ARGB8888;
    case SDL_PIXELFORMAT_BGR888:
        return SDL_PIXELFORMAT_ABGR8888;
    default:
        return SDL_PIXELFORMAT_UNKNOWN;
    }
}

// What to blend of a transparent-or-opaque `source` (the scaled copy, or the picture at its own size) of w x h:
// its pixels in the target's layout, where the target has another. SDL blends between pictures and targets of
// the same layout with its fastest blit; the copy is SDL's own unblended copy into that format, which keeps every
// channel, and each blend blit puts an opaque pixel as it is and leaves the target under a clear one.
SDL_Texture* inTargetLayout(SDL_Renderer* r, ScaledCopy& copy, SDL_Texture* source, int w, int h) {
    const Uint32 wanted = blendFormatFor(drawnFormat(r));
    Uint32 own = SDL_PIXELFORMAT_UNKNOWN;
    SDL_QueryTexture(source, &own, nullptr, nullptr, nullptr);
    if (!copy.binary || wanted == SDL_PIXELFORMAT_UNKNOWN || wanted == own) return source;
    if (copy.matched != nullptr && copy.matchedFormat == wanted) return copy.matched;
    if (copy.matched != nullptr) SDL_DestroyTexture(copy.matched);
    copy.matched = nullptr;
    copy.matchedFormat = SDL_PIXELFORMAT_UNKNOWN;
    SDL_Texture* matched = SDL_CreateTexture(r, wanted, SDL_TEXTUREACCESS_TARGET, w, h);
    if (matched == nullptr) return source;
    const TargetState saved(r);
    bool copied = false;
    if (SDL_SetRenderTarget(r, matched) == 0) {
        SDL_RenderSetClipRect(r, nullptr);
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(source, &blend);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        const SDL_Rect whole{0, 0, w, h};
        copied = SDL_RenderCopy(r, source, nullptr, &whole) == 0;
        SDL_SetTextureBlendMode(source, blend);
        saved.restore(r);
    }
    if (!copied) {
        SDL_DestroyTexture(matched);
        return source;
    }
    SDL_SetTextureBlendMode(matched, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(matched, SDL_ScaleModeNearest);
    copy.matched = matched;
    copy.matchedFormat = wanted;
    return matched;
}

// Copies the part of `source` in `box` (of a picture drawn whole at dest) to where it lies in dest.
void copyBox(SDL_Renderer* r, SDL_Texture* source, const SDL_Rect& box, const SDL_Rect& dest) {
    if (box.w <= 0 || box.h <= 0) return;
    const SDL_Rect to{dest.x + box.x, dest.y + box.y, box.w, box.h};
    SDL_RenderCopy(r, source, &box, &to);
}

} // namespace

void copyPicture(SDL_Renderer* r, SDL_Texture* picture, const SDL_Rect& dest, double angle, const SDL_Point* center) {
    SDL_Rect area{};
    const bool known = r != nullptr && picture != nullptr && dest.w > 0 && dest.h > 0 && drawnArea(r, area);
    copyPictureWithin(r, picture, dest, angle, center, known ? &area : nullptr);
}

void copyPictureWithin(SDL_Renderer* r, SDL_Texture* picture, const SDL_Rect& dest, double angle,
                       const SDL_Point* center, const SDL_Rect* drawn) {
    if (r == nullptr || picture == nullptr) return;
    followRenderer(r);
    if (recordsSoftware && dest.w > 0 && dest.h > 0 && drawn != nullptr) {
        const SDL_Rect& area = *drawn;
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
                ScaledCopy* own = scaledPicture(r, picture, w, h);
                if (own != nullptr && own->measured) {
                    copyBox(r, plainBlend ? inTargetLayout(r, *own, picture, w, h) : picture, own->box, dest);
                    return;
                }
            } else if (plainBlend && insideArea(area, dest)) {
                // At another size SDL takes the general scaled blended blit, sampled from the clipped rectangles.
                // When the whole of dest can be drawn nothing is clipped, so that blit samples the pixels of the
                // scaled copy. Each of them is transparent or opaque, so a straight blended copy of it, with
                // whichever blit SDL picks for that, leaves the transparent pixels as they are and puts the opaque
                // ones exactly as the general blit does.
                ScaledCopy* scaled = scaledPicture(r, picture, dest.w, dest.h);
                if (scaled != nullptr && scaled->texture != nullptr) {
                    copyBox(r, inTargetLayout(r, *scaled, scaled->texture, dest.w, dest.h), scaled->box, dest);
                    return;
                }
            }
            SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
            SDL_GetTextureScaleMode(picture, &scaleMode);
            if ((dest.w != w || dest.h != h) && scaleMode == SDL_ScaleModeNearest) {
                if (insideArea(area, dest)) {
                    // A picture with translucent pixels keeps SDL's nearest scaled blend, over only the part that holds
                    // its visible pixels: that part samples the same picture pixel for each of its pixels as the
                    // whole would, and the whole leaves every pixel outside it as it was (a clear pixel blended
                    // changes nothing, with any modulation).
                    const ScaledCopy* scaled = scaledPicture(r, picture, dest.w, dest.h);
                    if (scaled != nullptr && scaled->texture == nullptr && scaled->measured) {
                        if (scaled->box.w <= 0) return;
                        if (scaled->part.w > 0) {
                            const SDL_Rect to{dest.x + scaled->partDest.x, dest.y + scaled->partDest.y,
                                              scaled->partDest.w, scaled->partDest.h};
                            SDL_RenderCopy(r, picture, &scaled->part, &to);
                            return;
                        }
                    }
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

int matchedPictureCount() {
    int count = 0;
    for (const PictureRecord& record : records) {
        for (const ScaledCopy& copy : record.copies) count += copy.matched != nullptr ? 1 : 0;
    }
    return count;
}

int scaledPartCount() {
    int count = 0;
    for (const PictureRecord& record : records) {
        for (const ScaledCopy& copy : record.copies) count += copy.part.w > 0 ? 1 : 0;
    }
    return count;
}

void destroyScaledPictures() {
    for (PictureRecord& record : records) {
        for (const ScaledCopy& copy : record.copies) {
            if (copy.texture != nullptr) SDL_DestroyTexture(copy.texture);
            if (copy.matched != nullptr) SDL_DestroyTexture(copy.matched);
        }
    }
    records.clear();
    recordsRenderer = nullptr;
    recordsSoftware = false;
    ++generation;
}
