#include "render/BlendedFill.h"

#include "render/DrawnArea.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

bool ownBlendedFills = true;

// The rows of a target texture's rectangle, read, blended and written back; reused so that fills allocate nothing
// after the largest one.
std::vector<Uint32> textureRows;

// x / 255 for 0 <= x <= 65534, without a division: exact over every product of two bytes.
constexpr unsigned divide255(unsigned x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// Where the channels of a 32-bit pixel format with 8-bit channels lie: the shift of each, alpha's -1 when the
// format has none.
struct ChannelShifts {
    int r = 0, g = 0, b = 0, a = -1;
};

// A channel mask of 8 bits on a byte boundary: its shift, else -1.
int byteShift(Uint32 mask) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (mask == 0xFFu << shift) return shift;
    }
    return -1;
}

bool channelShifts(Uint32 format, ChannelShifts& shifts) {
    if (SDL_ISPIXELFORMAT_FOURCC(format) || SDL_BYTESPERPIXEL(format) != 4) return false;
    int bpp = 0;
    Uint32 rm = 0, gm = 0, bm = 0, am = 0;
    if (SDL_PixelFormatEnumToMasks(format, &bpp, &rm, &gm, &bm, &am) != SDL_TRUE || bpp != 32) return false;
    shifts.r = byteShift(rm);
    shifts.g = byteShift(gm);
    shifts.b = byteShift(bm);
    shifts.a = am == 0 ? -1 : byteShift(am);
    return shifts.r >= 0 && shifts.g >= 0 && shifts.b >= 0 && (am == 0 || shifts.a >= 0);
}

// The pixels a fill of rect changes, in the target's coordinates: the rectangle moved by the viewport and cut by
// the viewport, the clip rectangle (relative to the viewport) and the target's bounds, as the software renderer
// cuts it.
SDL_Rect filledArea(SDL_Renderer* r, const SDL_Rect& rect, const SDL_Rect& viewport, int targetW, int targetH) {
    SDL_Rect bound{0, 0, targetW, targetH};
    SDL_Rect cut{};
    if (SDL_IntersectRect(&bound, &viewport, &cut) != SDL_TRUE) return {0, 0, 0, 0};
    bound = cut;
    if (SDL_RenderIsClipEnabled(r) == SDL_TRUE) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(r, &clip);
        clip.x += viewport.x;
        clip.y += viewport.y;
        if (SDL_IntersectRect(&bound, &clip, &cut) != SDL_TRUE) return {0, 0, 0, 0};
        bound = cut;
    }
    // The software renderer fills at least one pixel across, even for an empty or negative size.
    const SDL_Rect moved{rect.x + viewport.x, rect.y + viewport.y, std::max(rect.w, 1), std::max(rect.h, 1)};
    if (SDL_IntersectRect(&bound, &moved, &cut) != SDL_TRUE) return {0, 0, 0, 0};
    return cut;
}

// A format the renderer draws in itself. SDL stands in for a texture of any other with one of a format it has and
// hands that over as the target, so this only guards against a renderer that would not.
bool nativeFormat(const SDL_RendererInfo& info, Uint32 format) {
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        if (info.texture_formats[i] == format) return true;
    }
    return false;
}

// A target texture's rectangle is read out, painted and written back.
bool paintTexture(SDL_Renderer* r, const SDL_RendererInfo& info, SDL_Texture* texture, const SDL_Rect& rect,
                  TargetPainter paint, void* context) {
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    int w = 0, h = 0;
    ChannelShifts shifts;
    if (SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0 || !nativeFormat(info, format) ||
        !channelShifts(format, shifts)) {
        return false;
    }
    SDL_Rect viewport{};
    SDL_RenderGetViewport(r, &viewport);
    const SDL_Rect area = filledArea(r, rect, viewport, w, h);
    if (area.w <= 0 || area.h <= 0) return true;
    const std::size_t count = static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h);
    if (textureRows.size() < count) textureRows.resize(count);
    // Reading runs the queued drawing first, so that the painter sees every pixel drawn before it.
    const int pitch = area.w * 4;
    if (SDL_RenderReadPixels(r, &area, format, textureRows.data(), pitch) != 0) return false;
    paint(context, {textureRows.data(), area.w, {area.x - viewport.x, area.y - viewport.y, area.w, area.h}, format});
    return SDL_UpdateTexture(texture, &area, textureRows.data(), pitch) == 0;
}

// The window's surface, which the software renderer draws into, is painted in place.
bool paintWindow(SDL_Renderer* r, const SDL_Rect& rect, TargetPainter paint, void* context) {
    SDL_Window* window = SDL_RenderGetWindow(r);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    ChannelShifts shifts;
    if (surface == nullptr || surface->format == nullptr || surface->pitch % 4 != 0 ||
        !channelShifts(surface->format->format, shifts)) {
        return false;
    }
    SDL_Rect viewport{};
    SDL_RenderGetViewport(r, &viewport);
    const SDL_Rect area = filledArea(r, rect, viewport, surface->w, surface->h);
    if (area.w <= 0 || area.h <= 0) return true;
    if (SDL_RenderFlush(r) != 0) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const int pitch = surface->pitch / 4;
    Uint32* first = static_cast<Uint32*>(surface->pixels) + static_cast<std::ptrdiff_t>(area.y) * pitch + area.x;
    paint(context, {first, pitch, {area.x - viewport.x, area.y - viewport.y, area.w, area.h}, surface->format->format});
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define QV_BLEND_AVX2 1
// Eight pixels at a time on processors that have AVX2, as the four-pixel steps of blendPixelRun do it: the byte
// unpacking and packing stay within each 128-bit half, so that every byte returns to its place. Returns the number
// of pixels blended (a multiple of eight).
__attribute__((target("avx2"))) int blendEights(Uint32* pixels, int count, Uint32 add, unsigned inverseAlpha,
                                                Uint32 keep) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i factor = _mm256_set1_epi16(static_cast<short>(inverseAlpha));
    const __m256i reciprocal = _mm256_set1_epi16(static_cast<short>(32897));
    const __m256i added = _mm256_set1_epi32(static_cast<int>(add));
    const __m256i kept = _mm256_set1_epi32(static_cast<int>(keep));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
        __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), factor);
        __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), factor);
        lo = _mm256_srli_epi16(_mm256_mulhi_epu16(lo, reciprocal), 7);
        hi = _mm256_srli_epi16(_mm256_mulhi_epu16(hi, reciprocal), 7);
        const __m256i blended = _mm256_and_si256(_mm256_add_epi8(_mm256_packus_epi16(lo, hi), added), kept);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i), blended);
    }
    return i;
}

const bool hasAvx2 = __builtin_cpu_supports("avx2");
#endif

} // namespace

void blendPixelRun(Uint32* pixels, int count, Uint32 add, unsigned inverseAlpha, Uint32 keep) {
    int i = 0;
#ifdef QV_BLEND_AVX2
    if (hasAvx2 && count >= 8) i = blendEights(pixels, count, add, inverseAlpha, keep);
#endif
#ifdef __SSE2__
    // Four pixels at a time, each byte widened to 16 bits, multiplied and divided by 255 as x * 32897 >> 23, which
    // is x / 255 for every product of two bytes (and equals divide255 up to 65534): the high half of the 16-bit
    // product with 32897, shifted by 7.
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(static_cast<short>(inverseAlpha));
    const __m128i reciprocal = _mm_set1_epi16(static_cast<short>(32897));
    const __m128i added = _mm_set1_epi32(static_cast<int>(add));
    const __m128i kept = _mm_set1_epi32(static_cast<int>(keep));
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), factor);
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), factor);
        lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, reciprocal), 7);
        hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, reciprocal), 7);
        const __m128i blended = _mm_and_si128(_mm_add_epi8(_mm_packus_epi16(lo, hi), added), kept);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), blended);
    }
#endif
    for (; i < count; ++i) {
        const Uint32 p = pixels[i];
        Uint32 blended = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            blended |= (divide255((p >> shift & 0xFFu) * inverseAlpha) + (add >> shift & 0xFFu)) << shift;
        }
        pixels[i] = blended & keep;
    }
}

bool paintTargetPixels(SDL_Renderer* r, const SDL_Rect& rect, TargetPainter paint, void* context) {
    if (!ownBlendedFills || r == nullptr) return false;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(r, &scaleX, &scaleY);
    SDL_RendererInfo info{};
    if (scaleX != 1.0f || scaleY != 1.0f || SDL_GetRendererInfo(r, &info) != 0 || info.name == nullptr ||
        std::strcmp(info.name, "software") != 0) {
        return false;
    }
    SDL_Texture* target = SDL_GetRenderTarget(r);
    return target != nullptr ? paintTexture(r, info, target, rect, paint, context)
                             : paintWindow(r, rect, paint, context);
}

bool blendLayout(Uint32 format, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha, Uint32& add, Uint32& keep) {
    ChannelShifts shifts;
    if (!channelShifts(format, shifts)) return false;
    const auto premultiplied = [alpha](Uint8 c) { return static_cast<Uint32>(c) * alpha / 255; };
    add = premultiplied(red) << shifts.r | premultiplied(green) << shifts.g | premultiplied(blue) << shifts.b;
    keep = 0xFFu << shifts.r | 0xFFu << shifts.g | 0xFFu << shifts.b;
    if (shifts.a >= 0) {
        add |= static_cast<Uint32>(alpha) << shifts.a;
        keep |= 0xFFu << shifts.a;
    }
    return true;
}

Uint32 opaquePixel(Uint32 format, Uint8 red, Uint8 green, Uint8 blue) {
    ChannelShifts shifts;
    if (!channelShifts(format, shifts)) return 0;
    Uint32 pixel = static_cast<Uint32>(red) << shifts.r | static_cast<Uint32>(green) << shifts.g |
                   static_cast<Uint32>(blue) << shifts.b;
    if (shifts.a >= 0) pixel |= 0xFFu << shifts.a;
    return pixel;
}

void fillRectBlendAware(SDL_Renderer* r, const SDL_Rect& rect) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 red = 0, green = 0, blue = 0, alpha = 0;
    if (SDL_GetRenderDrawBlendMode(r, &blend) != 0 || SDL_GetRenderDrawColor(r, &red, &green, &blue, &alpha) != 0 ||
        blend != SDL_BLENDMODE_BLEND || alpha == 0 || alpha == 255) {
        fillRectOpaqueAware(r, rect);
        return;
    }
    const auto blendArea = [&](const TargetPixels& target) {
        Uint32 add = 0, keep = 0;
        blendLayout(target.format, red, green, blue, alpha, add, keep);
        Uint32* row = target.pixels;
        for (int y = 0; y < target.area.h; ++y, row += target.pitch) {
            blendPixelRun(row, target.area.w, add, 255u - alpha, keep);
        }
    };
    if (!paintTargetPixels(r, rect, blendArea)) SDL_RenderFillRect(r, &rect);
}

void setOwnBlendedFills(bool on) {
    ownBlendedFills = on;
}

void drawLineBlendAware(SDL_Renderer* r, int x1, int y1, int x2, int y2) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 red = 0, green = 0, blue = 0, alpha = 0;
    if (!ownBlendedFills || (x1 != x2 && y1 != y2) || (x1 == x2 && y1 == y2) ||
        SDL_GetRenderDrawBlendMode(r, &blend) != 0 || SDL_GetRenderDrawColor(r, &red, &green, &blue, &alpha) != 0 ||
        blend != SDL_BLENDMODE_BLEND || alpha == 0 || alpha == 255) {
        drawLineOpaqueAware(r, x1, y1, x2, y2);
        return;
    }
    fillRectBlendAware(r, {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1});
}
