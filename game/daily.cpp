// Days and dates without the C library's time zone or its time_t range: the civil calendar
// counted by hand, the same on every platform.
#include "game/daily.h"

#include "game/shared_values.h"

namespace {

// Floor division for a positive divisor.
long long floorDiv(long long a, long long b) { return a / b - (a % b < 0 ? 1 : 0); }

// The day number of a proleptic Gregorian date, counting from 1970-01-01. Years are shifted to
// start in March so that the leap day falls last; an era is the 400-year cycle of 146097 days.
long long daysFromCivil(long long year, int month, int dayOfMonth) {
    year -= month <= 2 ? 1 : 0;
    const long long era = floorDiv(year, 400);
    const long long yearOfEra = year - era * 400;
    const int shiftedMonth = month > 2 ? month - 3 : month + 9;
    const long long dayOfYear = (153 * shiftedMonth + 2) / 5 + dayOfMonth - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct Civil {
    long long year;
    int month;
    int day;
};

Civil civilFromDays(long long days) {
    days += 719468;
    const long long era = floorDiv(days, 146097);
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int shiftedMonth = static_cast<int>((5 * dayOfYear + 2) / 153);
    const int dayOfMonth = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, dayOfMonth};
}

// `value` in at least `width` digits, zeros in front.
std::string padded(long long value, std::size_t width) {
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

// Exactly `count` decimal digits starting at `from`.
bool digitsAt(std::string_view text, std::size_t from, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

long long dayOf(long long unixSeconds) { return floorDiv(unixSeconds, kSecondsPerDay); }

unsigned dailySeed(long long day) {
    // Unsigned arithmetic wraps where a signed product could overflow, and keeps the low 32 bits
    // as the cast of a time_t to unsigned does.
    return static_cast<unsigned>(static_cast<unsigned long long>(day) * static_cast<unsigned long long>(kSecondsPerDay));
}

std::string dayText(long long day) {
    const Civil c = civilFromDays(day);
    return padded(c.year, 4) + "-" + padded(c.month, 2) + "-" + padded(c.day, 2);
}

bool readDayText(std::string_view text, long long& day) {
    int year, month, dayOfMonth;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digitsAt(text, 0, 4, year) ||
        !digitsAt(text, 5, 2, month) || !digitsAt(text, 8, 2, dayOfMonth)) {
        return false;
    }
    if (month < 1 || month > 12 || dayOfMonth < 1) return false;
    const long long read = daysFromCivil(year, month, dayOfMonth);
    // A day past its month's end comes back as another date.
    const Civil back = civilFromDays(read);
    if (back.month != month || back.day != dayOfMonth) return false;
    day = read;
    return true;
}
