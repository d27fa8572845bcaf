#pragma once
// Pictures (cargo, arm parts) copied at a size other than their own. SDL's software renderer draws such a copy
// unturned with its general scaled blended blit, many times slower than its straight blended blit, and turned by
// scaling the picture into a fresh surface first. A picture whose scaled pixels are each transparent or opaque is
// scaled here once per size, by the same sampling, and kept: an unturned copy that lies wholly inside what can be
// drawn blends it straight, a turned copy turns it, with the same pixels as the plain call. A turned copy wholly
// outside what can be drawn is left out. A picture with translucent pixels copied unturned at another size, wholly
// inside what can be drawn, keeps SDL's scaled blend but only over a part that holds its visible pixels and samples
// the picture as the whole copy does there. An unturned, unmodulated blended copy of transparent-or-opaque pixels
// into a target of another layout than theirs blends a kept copy of them in the target's layout. Every other copy
// is the plain SDL_RenderCopyEx call.
//
// A picture's pixels must not change after its first copy through here (the pictures are loaded once).

#include <SDL_rect.h>
#include <SDL_render.h>

// Draws as SDL_RenderCopyEx(renderer, picture, nullptr, &dest, angle, center, SDL_FLIP_NONE) does.
void copyPicture(SDL_Renderer* renderer, SDL_Texture* picture, const SDL_Rect& dest, double angle,
                 const SDL_Point* center);
// As copyPicture, given what drawnArea(renderer, ...) gives for the renderer as it is now (null where it gives
// false): a caller that draws many pictures under clip rectangles it knows asks SDL for the area once.
void copyPictureWithin(SDL_Renderer* renderer, SDL_Texture* picture, const SDL_Rect& dest, double angle,
                       const SDL_Point* center, const SDL_Rect* drawn);

// Scaled copies currently kept.
int scaledPictureCount();
// Copies kept in a target's layout.
int matchedPictureCount();
// Sizes of pictures with translucent pixels that are copied through a part.
int scaledPartCount();
// Frees every scaled copy; called on a renderer change and at shutdown before the renderer goes.
void destroyScaledPictures();
