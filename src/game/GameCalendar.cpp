/*
 * Turns the running game clock, counted in seconds from the start of 2000, into Gregorian dates,
 * and derives the monthly cash result and the delivery rate. Dates, month keys and display texts
 * go through one conversion that limits the clock first, so they agree with each other. Advancing
 * the clock compares the month key before and after, and a higher key closes the books. The
 * production statistics run on their own elapsed time and need regular observation before they can
 * give a rate.
 */
#include "game/Calendar.h"
#include "game/Game.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>

namespace {

constexpr int64_t DAY_SECONDS = 86400;
constexpr int64_t DAYS_PER_400_YEARS = 146097;
// Clocks beyond this many 400-year cycles are held at the last one, so that the year stays an int.
constexpr int64_t MAX_CYCLES = (INT_MAX - 2000 - 800) / 400;
// The last second of the last allowed cycle. One second more would start another cycle in
// calendarDate.
constexpr int64_t MAX_CLOCK_SECONDS = MAX_CYCLES * DAYS_PER_400_YEARS * DAY_SECONDS - 1;

// Whole seconds since 01.01.2000 00:00, truncated toward zero; negative and NaN clocks give 0.
int64_t wholeSeconds(double clockSeconds) {
    // The negated comparison also catches NaN, for which every ordering comparison is false.
    if (!(clockSeconds > 0.0)) return 0;
    // Must come before the cast, because converting a double outside the int64_t range is
    // undefined; infinity ends here too.
    if (clockSeconds >= static_cast<double>(MAX_CLOCK_SECONDS)) return MAX_CLOCK_SECONDS;
    return static_cast<int64_t>(clockSeconds);
}

int yearLength(int year) {
    return isLeapYear(year) ? 366 : 365;
}

// Fills with zeros on the left up to width, so 7 becomes 07 at width 2. Longer values are written
// in full, never cut.
void appendPadded(std::string& out, int64_t value, int width) {
    std::array<char, 24> digits{};
    auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    (void)ec;
    const auto length = static_cast<int>(end - digits.data());
    for (int i = length; i < width; ++i) out.push_back('0');
    out.append(digits.data(), end);
}

} // namespace

bool isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The month must be 1 to 12, as it indexes the table directly.
int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> LENGTHS{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year)) return 29;
    return LENGTHS[static_cast<std::size_t>(month - 1)];
}

CalendarDate calendarDate(double clockSeconds) {
    int64_t days = wholeSeconds(clockSeconds) / DAY_SECONDS;
    // The leap year pattern repeats every 400 years, so whole cycles are skipped at once and the
    // year loop runs at most 399 times, however late the clock.
    int year = 2000 + static_cast<int>(400 * (days / DAYS_PER_400_YEARS));
    days %= DAYS_PER_400_YEARS;
    while (days >= yearLength(year)) {
        days -= yearLength(year);
        ++year;
    }
    int month = 1;
    // Takes off whole months until the rest lies within one. Day 60 of 2000 loses 31 and then 29,
    // leaving 0, which is 1 March.
    while (month <= 11 && days >= daysInMonth(year, month)) {
        days -= daysInMonth(year, month);
        ++month;
    }
    return {year, month, static_cast<int>(days) + 1};
}

// Numbers months without gaps, so a difference of 1 means the next month even over New Year:
// December 2000 is 24011 and January 2001 is 24012.
int64_t calendarMonthKey(double clockSeconds) {
    const CalendarDate date = calendarDate(clockSeconds);
    return static_cast<int64_t>(date.year) * 12 + date.month - 1;
}

std::pair<std::string, std::string> gameDateAndTime(double clockSeconds) {
    const int64_t t = wholeSeconds(clockSeconds);
    const CalendarDate date = calendarDate(clockSeconds);
    std::pair<std::string, std::string> result;
    appendPadded(result.first, date.day, 2);
    result.first.push_back('.');
    appendPadded(result.first, date.month, 2);
    result.first.push_back('.');
    appendPadded(result.first, date.year, 4);
    const int64_t ofDay = t % DAY_SECONDS;
    appendPadded(result.second, ofDay / 3600, 2);
    result.second.push_back(':');
    appendPadded(result.second, (ofDay / 60) % 60, 2);
    return result;
}

// Aims at the same day of the next month, or its last day if that month is shorter. From 31
// January 2000 the target is 29 February: 31 + 29 - 31 = 29 days.
double secondsToNextMonth(double clockSeconds) {
    const CalendarDate date = calendarDate(clockSeconds);
    const int nextYear = date.month == 12 ? date.year + 1 : date.year;
    const int nextMonth = date.month == 12 ? 1 : date.month + 1;
    const int targetDay = std::min(date.day, daysInMonth(nextYear, nextMonth));
    return GAME_DAY_SECONDS * (daysInMonth(date.year, date.month) + targetDay - date.day);
}

void Game::advanceCalendar(float realSeconds) {
    if (!(realSeconds > 0.0f)) return;
    const int64_t oldKey = calendarMonthKey(gameClockSeconds);
    gameClockSeconds += GAME_SECONDS_PER_REAL_SECOND * static_cast<double>(realSeconds);
    const int64_t newKey = calendarMonthKey(gameClockSeconds);
    if (newKey <= oldKey) return;
    // The first crossing books the month's result; any further crossing in the same call books an empty month.
    int64_t result = 0;
    // Only a step of exactly one month books the cash difference, for example 1300 - 1000 = 300. A
    // difference too large for the type is held at its limit, with the sign taken from the
    // comparison.
    if (newKey - oldKey == 1 && __builtin_sub_overflow(cash, monthOpeningCash, &result)) {
        result = cash < monthOpeningCash ? INT64_MIN : INT64_MAX;
    }
    previousMonthResult = result;
    // The next month opens with the cash of this moment, so each result starts where the previous
    // one ended.
    monthOpeningCash = cash;
    hasPreviousMonthResult = true;
}

void ProductionStatistics::observe(const Game& game, float simulatedSeconds) {
    if (!(simulatedSeconds > 0.0f)) return;
    // The first call stores a baseline before time is added, so deliveries made before observation
    // began do not count towards the rate.
    if (samples.empty()) samples.push_back({elapsed, game.delivered});
    elapsed += simulatedSeconds;
    // Samples are at least one second apart, which keeps the 60-second window to about 61 entries
    // however short the steps are.
    if (elapsed - samples.back().time >= 1.0f) samples.push_back({elapsed, game.delivered});
    while (samples.size() > 1 && elapsed - samples.front().time > 60.0f) samples.pop_front();
}

// Compares the live delivery count with the oldest sample kept. With 5 delivered at time 10 and 20
// at time 40, the rate is 60 * 15 / 30 = 30. Without samples, or with almost no time span, it is
// 0, which avoids a division by zero.
float ProductionStatistics::deliveredPerMinute(const Game& game) const {
    if (samples.empty()) return 0.0f;
    const float span = elapsed - samples.front().time;
    if (!(span > 0.01f)) return 0.0f;
    return 60.0f * static_cast<float>(game.delivered - samples.front().delivered) / span;
}
