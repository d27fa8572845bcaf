#pragma once

// The game calendar (proleptic Gregorian, counted from 01.01.2000 00:00) and the rolling delivery statistics.

#include "Control.h"

#include <cstdint>
#include <string>
#include <utility>

class Game;

inline constexpr double GAME_DAY_SECONDS = 86400.0;
// One game day passes in 60 simulated seconds.
inline constexpr double GAME_SECONDS_PER_REAL_SECOND = 1440.0;

struct CalendarDate {
    int year = 2000;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31

    friend bool operator==(const CalendarDate& a, const CalendarDate& b) {
        return a.year == b.year && a.month == b.month && a.day == b.day;
    }
};

bool isLeapYear(int year);
// month in 1 to 12.
int daysInMonth(int year, int month);
// Negative clocks count as 0.
CalendarDate calendarDate(double clockSeconds);
// year * 12 + month - 1: consecutive months have consecutive keys.
int64_t calendarMonthKey(double clockSeconds);
// ("DD.MM.YYYY", "HH:MM").
std::pair<std::string, std::string> gameDateAndTime(double clockSeconds);
// Whole days from the start of today to the same day next month (clamped to that month's end), in game seconds.
double secondsToNextMonth(double clockSeconds);

// Deliveries per minute over the last 60 simulated seconds.
struct ProductionStatistics {
    struct Sample {
        float time = 0.0f; // elapsed when taken
        int delivered = 0; // Game::delivered at that moment
    };

    float elapsed = 0.0f;       // simulated seconds observed so far
    SmallQueue<Sample> samples; // oldest first, at most one per simulated second

    // Called once per frame with the simulated seconds of that frame.
    void observe(const Game& game, float simulatedSeconds);
    float deliveredPerMinute(const Game& game) const;
};
