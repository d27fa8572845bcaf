#pragma once
// The production statistics panel: six key figures of the running game and the deliveries of the last 60
// simulated seconds as a bar chart.

#include "game/Calendar.h"
#include "game/Game.h"

#include <SDL_rect.h>
#include <SDL_render.h>

#include <string>

// "DURCHSATZ 12.3 PRO MIN" for a rate of 12.25 a minute: one decimal, rounded half away from zero, with the sign
// of a negative rate ("-0.5"), since the statistics survive loads, new maps and undo.
std::string throughputText(float deliveredPerMinute);

// The chart of the panel drawn into `content`, and one bar of it: bar `slot` (0 to 59, oldest left) for a
// second with `value` deliveries when the busiest second had `maximum` (at least 1). A negative value (the
// count went back) gives an empty bar.
SDL_Rect statisticsChartRect(SDL_Rect content);
SDL_Rect statisticsBarRect(SDL_Rect chart, int slot, int value, int maximum);

void drawProductionStatistics(SDL_Renderer* renderer, SDL_Rect content, const Game& game,
                              const ProductionStatistics& statistics);
