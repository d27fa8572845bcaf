/*
 * Draws the statistics panel from the current game state and the recorded samples, keeping nothing
 * between calls. The text lines come from a scan of the whole grid, the game's counters and the
 * statistics. The chart below them turns running delivery totals into bars, one for each pair of
 * neighbouring samples. The rectangle functions used for drawing are public, so other code can
 * compute the same geometry.
 */
#include "ui/StatisticsPanel.h"

#include "render/Font.h"
#include "ui/Menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Overwrites the buffer from its start. The rate is held in whole tenths: -12.34 becomes -123,
// printed as the sign, 12 and 3.
void appendThroughput(float perMinute, char* buffer, std::size_t size) {
    const long rate10 = std::lround(perMinute * 10.0f);
    // Integer division truncates toward zero, so a rate above -1 would lose its sign without the explicit one.
    const char* sign = rate10 < 0 ? "-" : "";
    std::snprintf(buffer, size, "DURCHSATZ %s%ld.%ld PRO MIN", sign, std::labs(rate10 / 10), std::labs(rate10 % 10));
}

} // namespace

std::string throughputText(float deliveredPerMinute) {
    char buffer[64];
    appendThroughput(deliveredPerMinute, buffer, sizeof buffer);
    return buffer;
}

SDL_Rect statisticsChartRect(SDL_Rect content) {
    return {content.x + 10, content.y + 325, content.w - 20, 90};
}

// In a 300 x 90 chart the inner area is 296 x 86, so value 3 of maximum 5 gives 86 * 3 / 5 = 51
// pixels. Multiplying by the slot before dividing by 60 spreads the remainder: slot 59 starts at
// 291, not at 59 * 4 = 236.
SDL_Rect statisticsBarRect(SDL_Rect chart, int slot, int value, int maximum) {
    const int height = std::max(0, (chart.h - 4) * value / std::max(1, maximum));
    return {chart.x + 2 + (chart.w - 4) * slot / 60, chart.y + chart.h - 2 - height, std::max(1, (chart.w - 4) / 60),
            height};
}

void drawProductionStatistics(SDL_Renderer* r, SDL_Rect content, const Game& game,
                              const ProductionStatistics& statistics) {
    drawMenuFrame(r, content, "PRODUKTIONSSTATISTIK");
    long long produced = 0;
    int warnings = 0;
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            const Tile& t = game.at(x, y);
            if (t.type == SOURCE) {
                for (int count : t.sourceCounts) produced += count;
            }
            // A tile with several warnings still counts once.
            if (game.controlWarnings(x, y) != 0) ++warnings;
        }
    }
    const int whole = static_cast<int>(statistics.elapsed);
    char lines[6][64];
    // Minutes do not roll over into hours: 3700 seconds print as 61.40.
    std::snprintf(lines[0], sizeof lines[0], "LAUFZEIT %d.%02d", whole / 60, whole % 60);
    std::snprintf(lines[1], sizeof lines[1], "QUELLWARE %lld", produced);
    std::snprintf(lines[2], sizeof lines[2], "GELIEFERT %d", game.delivered);
    std::snprintf(lines[3], sizeof lines[3], "IM TRANSPORT %zu", game.items.size());
    appendThroughput(statistics.deliveredPerMinute(game), lines[4], sizeof lines[4]);
    std::snprintf(lines[5], sizeof lines[5], "ENGPAESSE %d", warnings);
    SDL_SetRenderDrawColor(r, 235, 239, 241, 255);
    for (int i = 0; i < 6; ++i) drawLabel(r, lines[i], content.x + 10, content.y + 42 + 28 * i, 1);
    drawPanelText(r,
                  "ENGPAESSE ZAEHLEN CONTROLS MIT VOLLEM VORRAT, FEHLENDEM BRENNSTOFF, GESPERRTEM AUSGANG ODER "
                  "AUSGESCHALTETER ANNAHME.",
                  content.x + 10, content.y + 225, content.w - 20, true);
    drawLabel(r, "VERLAUF LETZTE 60 SEKUNDEN", content.x + 10, content.y + 300, 1);

    const SDL_Rect chart = statisticsChartRect(content);
    SDL_SetRenderDrawColor(r, 76, 98, 109, 255);
    SDL_RenderDrawRect(r, &chart);
    const auto& samples = statistics.samples;
    const int n = static_cast<int>(samples.size());
    int maximum = 1;
    for (int i = 1; i < n; ++i) maximum = std::max(maximum, samples[i].delivered - samples[i - 1].delivered);
    // A bar needs a predecessor, so n samples give at most n - 1 bars and the index below starts
    // at 1 or later. With 10 samples, slots 0 to 8 are filled from the left.
    const int count = n > 0 ? std::min(60, n - 1) : 0;
    SDL_SetRenderDrawColor(r, 111, 215, 185, 255);
    for (int i = 0; i < count; ++i) {
        const int index = n - count + i;
        const SDL_Rect bar =
            statisticsBarRect(chart, i, samples[index].delivered - samples[index - 1].delivered, maximum);
        if (bar.h > 0) SDL_RenderFillRect(r, &bar);
    }
}
