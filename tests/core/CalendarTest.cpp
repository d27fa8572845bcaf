/*
 * Checks the calendar that turns a clock in game seconds into dates, texts and month numbers, the
 * month-end booking of cash results, and the delivery rate taken over a sliding window. The date
 * tests call free functions on clock values, many of them built by a shared helper from year,
 * month and day. The booking tests set a game's clock and cash directly, then advance it and read
 * back the stored result and opening cash. The statistics tests feed time steps to a sampler
 * beside a game whose delivered count they raise themselves, so their order of calls decides which
 * samples exist.
 */
#include "game/Calendar.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Clock at 00:00 of the given date (days counted by hand from 01.01.2000).
double clockAt(int year, int month, int day) {
    // Whole days are summed from years, months and day, so 29 February 2000 gives 31 + 28 = 59.
    // The year must be 2000 or later and the month 1 to 12. The leap year and month length
    // functions used here are checked against fixed values in the first test.
    int64_t days = 0;
    for (int y = 2000; y < year; ++y) days += isLeapYear(y) ? 366 : 365;
    for (int m = 1; m < month; ++m) days += daysInMonth(year, m);
    days += day - 1;
    return static_cast<double>(days) * GAME_DAY_SECONDS;
}

} // namespace

TEST(Calendar, LeapYearsAndMonthLengths) {
    struct Case {
        int year;
        bool leap;
    };
    // Century years need a division by 400 to be leap years, hence 2000 and 2400 but not 1900 or
    // 2100.
    const Case cases[] = {{2000, true}, {2001, false}, {2004, true}, {2100, false}, {2400, true}, {1900, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(isLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(daysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(daysInMonth(2001, m), lengths[m - 1]) << m;
}

TEST(Calendar, DatesAndTexts) {
    struct Case {
        double clock;
        CalendarDate date;
        const char* dateText;
        const char* timeText;
    };
    // Negative and NaN clocks read as the first moment of the calendar. Times are cut to the
    // minute, not rounded: 45296 s is 12:34:56 and shows 12:34, and 86399.9 s stays at 23:59 of
    // the same day. The rows at 146097 days sit on either side of a full 400-year leap cycle.
    const Case cases[] = {
        {28800.0, {2000, 1, 1}, "01.01.2000", "08:00"},
        {-5.0, {2000, 1, 1}, "01.01.2000", "00:00"},
        {-1e30, {2000, 1, 1}, "01.01.2000", "00:00"},
        {std::nan(""), {2000, 1, 1}, "01.01.2000", "00:00"},
        {86399.9, {2000, 1, 1}, "01.01.2000", "23:59"},
        {59 * GAME_DAY_SECONDS + 3599.0, {2000, 2, 29}, "29.02.2000", "00:59"},
        {60 * GAME_DAY_SECONDS, {2000, 3, 1}, "01.03.2000", "00:00"},
        {365 * GAME_DAY_SECONDS, {2000, 12, 31}, "31.12.2000", "00:00"},
        {366 * GAME_DAY_SECONDS, {2001, 1, 1}, "01.01.2001", "00:00"},
        {clockAt(2100, 3, 1) + 45296.0, {2100, 3, 1}, "01.03.2100", "12:34"},
        {clockAt(2400, 2, 29), {2400, 2, 29}, "29.02.2400", "00:00"},
        {146097 * GAME_DAY_SECONDS, {2400, 1, 1}, "01.01.2400", "00:00"},
        {146097 * GAME_DAY_SECONDS - 1.0, {2399, 12, 31}, "31.12.2399", "23:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dateText);
        const CalendarDate d = calendarDate(c.clock);
        EXPECT_EQ(d.year, c.date.year);
        EXPECT_EQ(d.month, c.date.month);
        EXPECT_EQ(d.day, c.date.day);
        const auto [dateText, timeText] = gameDateAndTime(c.clock);
        EXPECT_EQ(dateText, c.dateText);
        EXPECT_EQ(timeText, c.timeText);
    }
    // 2100 has no 29 February: the day after 28.02.2100 is 01.03.2100.
    EXPECT_EQ(calendarDate(clockAt(2100, 2, 28) + GAME_DAY_SECONDS), (CalendarDate{2100, 3, 1}));
}

TEST(Calendar, HugeClocksStayValidDates) {
    // Even an infinite clock must give a real month and day, and a month key above that of an
    // ordinary clock, so an overflow that wraps around would show.
    for (double clock : {1e15, 1e19, 1e300, HUGE_VAL}) {
        const CalendarDate d = calendarDate(clock);
        EXPECT_GT(d.year, 2000) << clock;
        EXPECT_GE(d.month, 1);
        EXPECT_LE(d.month, 12);
        EXPECT_GE(d.day, 1);
        EXPECT_LE(d.day, daysInMonth(d.year, d.month));
        EXPECT_GT(calendarMonthKey(clock), calendarMonthKey(1e9)) << clock;
    }
}

TEST(Calendar, MonthKeys) {
    // A key is year * 12 + month - 1: January 2000 gives 24000, December 2000 gives 24011 and
    // January 2001 gives 24012.
    EXPECT_EQ(calendarMonthKey(0.0), 2000 * 12);
    EXPECT_EQ(calendarMonthKey(31 * GAME_DAY_SECONDS - 1.0), 2000 * 12);
    EXPECT_EQ(calendarMonthKey(31 * GAME_DAY_SECONDS), 2000 * 12 + 1);
    EXPECT_EQ(calendarMonthKey(clockAt(2000, 12, 31)), 2000 * 12 + 11);
    EXPECT_EQ(calendarMonthKey(clockAt(2001, 1, 1)), 2000 * 12 + 12);
    // Consecutive months have consecutive keys across many years.
    int64_t previous = calendarMonthKey(0.0);
    for (int year = 2000; year < 2030; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // January 2000 already supplied the starting key, and no month comes before it to
            // compare with.
            if (year == 2000 && month == 1) continue;
            const int64_t key = calendarMonthKey(clockAt(year, month, 1));
            EXPECT_EQ(key, previous + 1) << year << "-" << month;
            EXPECT_EQ(calendarMonthKey(clockAt(year, month, 1) - 1.0), previous);
            previous = key;
        }
    }
}

TEST(Calendar, SecondsToNextMonth) {
    struct Case {
        int year, month, day;
        int days;
    };
    // The target is the same day in the next month, not its first day, and is pulled back to that
    // month's last day when it is shorter. From 31 May the wait is therefore 30 days, to 30 June.
    const Case cases[] = {
        {2000, 1, 31, 29}, // to 29 February 2000
        {2001, 1, 31, 28}, // to 28 February 2001
        {2000, 3, 15, 31}, {2000, 12, 15, 31}, {2000, 12, 31, 31}, {2000, 2, 29, 29},
        {2001, 2, 28, 28}, {2000, 4, 30, 30},  {2000, 5, 31, 30},  {2000, 1, 1, 31},
    };
    for (const Case& c : cases) {
        // The time of day does not matter.
        for (double ofDay : {0.0, 28800.0, 86399.0}) {
            EXPECT_DOUBLE_EQ(secondsToNextMonth(clockAt(c.year, c.month, c.day) + ofDay), c.days * GAME_DAY_SECONDS)
                << c.year << "-" << c.month << "-" << c.day;
        }
    }
}

TEST(Calendar, AdvanceBooksMonthResults) {
    Game g;
    const double start = g.gameClockSeconds;
    g.cash = 1234;
    // Zero and negative steps must leave the clock untouched.
    g.advanceCalendar(0.0f);
    g.advanceCalendar(-3.0f);
    EXPECT_EQ(g.gameClockSeconds, start);
    EXPECT_FALSE(g.hasPreviousMonthResult);

    g.advanceCalendar(1.0f);
    EXPECT_DOUBLE_EQ(g.gameClockSeconds, start + 1440.0);
    EXPECT_FALSE(g.hasPreviousMonthResult);
    EXPECT_EQ(g.monthOpeningCash, STARTING_CASH_EURO);

    // To 23:59 on 31 January: still January.
    g.gameClockSeconds = 31 * GAME_DAY_SECONDS - 60.0;
    g.cash = STARTING_CASH_EURO + 500;
    // A sixtieth of a second adds 24 game seconds, reaching 23:59:24, so the month must not close
    // yet.
    g.advanceCalendar(1.0f / 60.0f);
    EXPECT_FALSE(g.hasPreviousMonthResult);
    // One more simulated second crosses into February.
    g.advanceCalendar(1.0f);
    EXPECT_TRUE(g.hasPreviousMonthResult);
    // The result is the cash at the crossing minus the month's opening cash, and that cash then
    // opens the next month.
    EXPECT_EQ(g.previousMonthResult, 500);
    EXPECT_EQ(g.monthOpeningCash, STARTING_CASH_EURO + 500);
    EXPECT_EQ(calendarDate(g.gameClockSeconds).month, 2);

    // A loss in February.
    g.cash -= 700;
    // The clock stands at 23:53:20, so the 1440 game seconds of the next step cross into March.
    g.gameClockSeconds = clockAt(2000, 2, 29) + 86000.0;
    g.advanceCalendar(1.0f);
    EXPECT_EQ(g.previousMonthResult, -700);
    EXPECT_EQ(g.monthOpeningCash, STARTING_CASH_EURO - 200);
}

TEST(Calendar, AdvanceAcrossTwoMonthsBooksAnEmptyMonth) {
    Game g;
    g.gameClockSeconds = clockAt(2000, 1, 31) + 3600.0;
    g.cash = STARTING_CASH_EURO + 42;
    // 31 days in one call: from 31 January into March.
    g.advanceCalendar(static_cast<float>(31 * GAME_DAY_SECONDS / GAME_SECONDS_PER_REAL_SECOND));
    EXPECT_EQ(calendarDate(g.gameClockSeconds).month, 3);
    EXPECT_TRUE(g.hasPreviousMonthResult);
    // The call ends on 2 March, crossing two month ends. January's gain of 42 is replaced by
    // February's result of 0, while the opening cash keeps the gain.
    EXPECT_EQ(g.previousMonthResult, 0);
    EXPECT_EQ(g.monthOpeningCash, STARTING_CASH_EURO + 42);
}

TEST(ProductionStatistics, SamplesOncePerSecond) {
    Game g;
    ProductionStatistics stats;
    EXPECT_EQ(stats.deliveredPerMinute(g), 0.0f);
    stats.observe(g, 0.0f);
    stats.observe(g, -1.0f);
    EXPECT_TRUE(stats.samples.empty());
    EXPECT_EQ(stats.elapsed, 0.0f);

    stats.observe(g, 0.016f);
    ASSERT_EQ(stats.samples.size(), 1u);
    // The first positive step records a sample at time 0 rather than at 0.016, giving later rates
    // a starting point.
    EXPECT_EQ(stats.samples.front().time, 0.0f);
    EXPECT_EQ(stats.samples.front().delivered, 0);

    // Small steps add the next sample only once a full second has passed since the last one.
    float lastTime = 0.0f;
    for (int i = 0; i < 200; ++i) {
        stats.observe(g, 0.016f);
        if (stats.samples.size() == 2) {
            lastTime = stats.samples.back().time;
            break;
        }
    }
    ASSERT_EQ(stats.samples.size(), 2u);
    EXPECT_GE(lastTime, 1.0f);
    // The sample may come late by at most one step of 0.016 s; the rest is room for float
    // rounding.
    EXPECT_LT(lastTime, 1.0f + 0.017f);
}

TEST(ProductionStatistics, RateUsesLiveCountOverTheWindow) {
    Game g;
    ProductionStatistics stats;
    stats.observe(g, 0.005f);
    EXPECT_EQ(stats.deliveredPerMinute(g), 0.0f); // span not above 0.01 s

    // 120 s in 1 s steps, one delivery every 2 s.
    for (int i = 1; i <= 120; ++i) {
        if (i % 2 == 0) ++g.delivered;
        stats.observe(g, 1.0f);
    }
    // Samples one second apart in a 60 s window number about 61; the bounds allow one either way
    // for rounding at the edge.
    EXPECT_GE(stats.samples.size(), 60u);
    EXPECT_LE(stats.samples.size(), 62u);
    EXPECT_LE(stats.elapsed - stats.samples.front().time, 60.0f);
    EXPECT_GE(stats.elapsed - stats.samples.front().time, 59.0f);
    for (std::size_t i = 1; i < stats.samples.size(); ++i) {
        EXPECT_GE(stats.samples[i].time - stats.samples[i - 1].time, 1.0f - 1e-4f);
    }
    // The window edge can shift the count by a delivery: 30 in 59 s gives about 30.5 per minute
    // and 29 gives about 29.5, both within the tolerance.
    EXPECT_NEAR(stats.deliveredPerMinute(g), 30.0f, 0.6f);

    // The live count counts at once, before the next sample is taken.
    g.delivered += 60;
    // The span runs from the oldest kept sample to the current time, and the count uses the same
    // two ends.
    const float span = stats.elapsed - stats.samples.front().time;
    const float expected = 60.0f * static_cast<float>(g.delivered - stats.samples.front().delivered) / span;
    EXPECT_FLOAT_EQ(stats.deliveredPerMinute(g), expected);

    // A long pause in one call keeps only the newest sample (at least one is kept).
    stats.observe(g, 500.0f);
    ASSERT_EQ(stats.samples.size(), 1u);
    EXPECT_EQ(stats.samples.front().time, stats.elapsed);
    // The remaining sample lies at the current time, so the span is zero and the rate must be 0
    // instead of a division by zero.
    EXPECT_EQ(stats.deliveredPerMinute(g), 0.0f);
}
