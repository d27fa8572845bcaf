/*
 * Draws the shared menu boxes and wrapped panel text. Each text function gets its string from
 * shownText and passes it to walkPanelLines, which does the line breaking in one place, so
 * counting and drawing agree on the lines. The translated text and the current line live in two
 * file-wide buffers that the next call overwrites, so the views handed around are short-lived and
 * the code is meant for one thread at a time.
 */
#include "ui/Menu.h"

#include "Localization.h"
#include "render/Font.h"

#include <cstdio>
#include <string_view>

namespace {

struct OptionLook {
    SDL_Color fill;
    SDL_Color border;
};

// Indexed by the value of MenuOptionState, so the rows must stay in the order Normal, Selected,
// Disabled.
constexpr OptionLook OPTION_LOOKS[3] = {
    {{40, 47, 53, 255}, {102, 113, 120, 255}},
    {{53, 89, 70, 255}, {111, 215, 115, 255}},
    {{75, 45, 47, 255}, {220, 85, 85, 255}},
};

// Reused by drawPanelText so that wrapping a text every frame allocates nothing after warm-up.
std::string translatedText;
std::string lineText;

} // namespace

void drawMenuFrame(SDL_Renderer* renderer, SDL_Rect menu, const char* title) {
    SDL_SetRenderDrawColor(renderer, 21, 25, 29, 255);
    SDL_RenderFillRect(renderer, &menu);
    SDL_SetRenderDrawColor(renderer, 184, 198, 205, 255);
    SDL_RenderDrawLine(renderer, menu.x + 10, menu.y + 22, menu.x + menu.w - 10, menu.y + 22);
    SDL_SetRenderDrawColor(renderer, 235, 239, 241, 255);
    drawLabel(renderer, title, menu.x + 10, menu.y + 8, 1);
}

void drawMenuOption(SDL_Renderer* renderer, SDL_Rect option, MenuOptionState state) {
    const int index = static_cast<int>(state);
    // A state outside 0 to 2 gets the Normal look instead of reading past the table.
    const OptionLook& look = OPTION_LOOKS[index >= 0 && index < 3 ? index : 0];
    SDL_SetRenderDrawColor(renderer, look.fill.r, look.fill.g, look.fill.b, 255);
    SDL_RenderFillRect(renderer, &option);
    SDL_SetRenderDrawColor(renderer, look.border.r, look.border.g, look.border.b, 255);
    SDL_RenderDrawRect(renderer, &option);
}

namespace {

// Walks the lines drawPanelText makes of `text`: calls line(start, count) for each, returns the number of lines.
template <typename LineFn> int walkPanelLines(std::string_view text, int width, LineFn line) {
    // A character takes 6 pixels. At least one column is kept even for a tiny or negative width,
    // since with zero columns the loop below would never advance.
    const std::size_t columns = static_cast<std::size_t>(std::max(1, width / 6));
    const std::size_t length = text.size();
    std::size_t start = 0;
    int lines = 0;
    while (start < length) {
        std::size_t count = std::min(columns, length - start);
        // With 10 columns "ALLE DREHEN BITTE" gives three lines: the last blank up to index 10 is
        // at 4, so "ALLE" ends there, then "DREHEN" ends at the blank at 11, and "BITTE" is the
        // rest and fits whole.
        if (start + count < length) {
            // The last blank at or before start + count; the line ends before it when it lies after start.
            const std::size_t blank = text.rfind(' ', start + count);
            // Without a usable blank, count stays at the full column number and a long word is cut
            // in the middle.
            if (blank != std::string_view::npos && blank > start) count = blank - start;
        }
        line(start, count, lines);
        ++lines;
        start += count;
        while (start < length && text[start] == ' ') ++start;
    }
    return lines;
}

// The result points into `source` or into translatedText. In the second case the next translating
// call invalidates it, and `source` must not itself point into translatedText, which is cleared
// first.
std::string_view shownText(std::string_view source, bool translate) {
    if (!translate) return source;
    translatedText.clear();
    I18n::appendText(source, translatedText);
    return translatedText;
}

// Calls draw(line, index) with each line of the shown text, upper-cased.
template <typename Draw> void forEachPanelLine(std::string_view source, int width, bool translate, Draw&& draw) {
    const std::string_view text = shownText(source, translate);
    walkPanelLines(text, width, [&](std::size_t start, std::size_t count, int index) {
        lineText.assign(text.substr(start, count));
        for (char& c : lineText) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        // The view is good only during this call, because the next line reuses the buffer.
        draw(std::string_view(lineText), index);
    });
}

} // namespace

void drawPanelText(SDL_Renderer* renderer, std::string_view source, int x, int y, int width, bool translate) {
    forEachPanelLine(source, width, translate,
                     [&](std::string_view line, int index) { drawRawLabel(renderer, line, x, y + 14 * index, 1); });
}

void drawFixedPanelText(SDL_Renderer* renderer, std::string_view source, int x, int y, int width, bool translate) {
    forEachPanelLine(source, width, translate,
                     [&](std::string_view line, int index) { drawKeptRawLabel(renderer, line, x, y + 14 * index); });
}

int drawPanelText(SDL_Renderer* renderer, std::string_view source, int x, int y, int width, bool translate,
                  int bottom) {
    const std::string_view text = shownText(source, translate);
    int drawn = 0;
    walkPanelLines(text, width, [&](std::size_t start, std::size_t count, int index) {
        const int row = y + 14 * index;
        // Rows only grow, so once one is too low the later ones are skipped too and `drawn` keeps
        // the count of lines that fitted.
        if (row > bottom - GLYPH_H) return;
        lineText.assign(text.substr(start, count));
        for (char& c : lineText) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        drawRawLabel(renderer, std::string_view(lineText), x, row, 1);
        drawn = index + 1;
    });
    // Three lines drawn from y = 100 give 142; if none fitted, y comes back unchanged.
    return y + 14 * drawn;
}

int panelTextLines(std::string_view source, int width, bool translate) {
    return walkPanelLines(shownText(source, translate), width, [](std::size_t, std::size_t, int) {});
}

void drawMenuCount(SDL_Renderer* renderer, SDL_Rect option, long long count, int y) {
    // The longest long long has 20 characters with its sign, so 24 bytes also hold the terminator.
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", count);
    SDL_SetRenderDrawColor(renderer, 243, 245, 246, 255);
    drawRawLabel(renderer, std::string_view(digits, static_cast<std::size_t>(n)), option.x + (option.w - 6 * n) / 2, y,
                 1);
}
