#pragma once

#include <SDL_render.h>

#include <string_view>

// The built-in 5 x 7 bitmap font: glyphs on a 6-pixel advance, scaled by a whole factor, drawn in
// the renderer's current draw colour (its alpha is the text's opacity).

inline constexpr int GLYPH_W = 5;
inline constexpr int GLYPH_H = 7;
inline constexpr int GLYPH_ADVANCE = 6;

// 35 characters '0' or '1': 7 rows of 5 pixels, top row first, each row left to right.
// Every byte without a glyph (blank, lower case, UTF-8 sequence bytes) gives the blank glyph.
const char* glyph(char c);

// The white glyph texture of a byte for this renderer, or null. The cache belongs to one renderer
// and empties itself when called with another.
SDL_Texture* glyphTexture(SDL_Renderer* renderer, unsigned char letter);
// Frees every glyph texture; call before the renderer is destroyed.
void destroyGlyphTextures();

// On the software renderer, text in an opaque colour is copied from glyphs kept in that colour (the same pixels
// as the white glyph modulated by it). Off, every glyph is the white one modulated: the reference for tests.
void setColouredGlyphs(bool on);
// Glyphs kept in a colour.
int colouredGlyphCount();

// On the software renderer, text at a scale of 2 or more in an opaque colour is written straight into the target's
// pixels, the same bytes as SDL's scaled copies of the glyphs. Off, or with coloured glyphs off, SDL scales every
// glyph: the reference for tests.
void setEnlargedText(bool on);

// Draws the bytes untranslated; byte i starts at x + 6 * scale * i, each cell 5 * scale by 7 * scale.
void drawRawLabel(SDL_Renderer* renderer, const char* label, int x, int y, int scale);
void drawRawLabel(SDL_Renderer* renderer, std::string_view label, int x, int y, int scale);

// Draws I18n::text(label).
void drawLabel(SDL_Renderer* renderer, const char* label, int x, int y, int scale);
void drawLabel(SDL_Renderer* renderer, std::string_view label, int x, int y, int scale);

// Draws I18n::text(label) at scale 1 as drawLabel does, for text that stays the same from frame to frame (the
// toolbar's and the side panel's fixed texts): on the software renderer, in an opaque colour, into a target whose
// clear glyph pixels are left as they were, the whole label is one copy of a picture of it kept in that colour
// (the same glyph pixels side by side, clear between them), instead of a copy per glyph.
void drawKeptLabel(SDL_Renderer* renderer, const char* label, int x, int y);
// As drawKeptLabel for bytes drawn untranslated, as drawRawLabel draws them at scale 1 (fixed texts already
// translated, such as the lines of a fixed panel text).
void drawKeptRawLabel(SDL_Renderer* renderer, std::string_view text, int x, int y);
// Off, drawKeptLabel is drawLabel and drawKeptRawLabel is drawRawLabel (the reference for tests); on by default.
void setKeptLabels(bool on);
// Labels kept.
int keptLabelCount();

// Tests read what a screen wrote: while set, the observer receives the bytes of every label as they are drawn
// (translated), with the label's position. Null stops it.
using LabelObserver = void (*)(void* context, std::string_view text, int x, int y);
void setLabelObserver(LabelObserver observer, void* context);

// Width in glyph cells of what drawLabel draws: the byte length of I18n::text(text).
int labelLength(std::string_view text);
