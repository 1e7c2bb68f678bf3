/*
 * Converts between calendar dates, ISO 8601 times with a UTC offset, and seconds since 1970, and
 * formats the current time. DaysFromCivil holds the calendar arithmetic. InstantOf uses it to
 * parse a time, and SecondsOf uses it so NowIso8601 can find the local offset by subtracting the
 * UTC reading of one instant from its local reading. LocalDate parses first and then converts with
 * the platform's local-time call; if either step fails it falls back to the text's own first ten
 * characters. No state is shared between calls.
 */
#include "Times.h"

#include <charconv>
#include <ctime>
#include <system_error>

namespace densimo::history {

namespace {

// Pads a value below 10 to two digits, so 7 gives "07"; larger values are returned unchanged.
std::string Two(int value)
{
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Counting the year from March puts February's leap day at the year's end, so January and
    // February belong to the year before. For example, 1970-01-01 gives y 1969, era 4, yoe 369,
    // month 10, doy 306 and doe 135080, and 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Subtracting 399 before dividing makes negative years round down to their 400-year era
    // instead of toward zero.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned month = m > 2 ? m - 3 : m + 9;  // March is 0
    // (153 * month + 2) / 5 is the number of days before the month when counting from March 1,
    // following the 31/30 month pattern.
    const unsigned doy = (153 * month + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Reads the tm fields as if they were UTC, so the difference between two such readings of the same
// instant is their zone offset.
long long SecondsOf(const std::tm& t)
{
    return DaysFromCivil(t.tm_year + 1900LL, static_cast<unsigned>(t.tm_mon + 1),
                         static_cast<unsigned>(t.tm_mday)) *
               86400 +
           t.tm_hour * 3600LL + t.tm_min * 60LL + t.tm_sec;
}

// Returns whether the conversion worked. The Windows call reports this with an error code, and the
// POSIX call with a null pointer.
bool Local(std::time_t seconds, std::tm& local)
{
#ifdef _WIN32
    return localtime_s(&local, &seconds) == 0;
#else
    return localtime_r(&seconds, &local) != nullptr;
#endif
}

}  // namespace

bool IsDate(std::string_view text)
{
    // The length and separator check comes first so that the digit indexes below are always in
    // range.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    for (const std::size_t i : {0U, 1U, 2U, 3U, 5U, 6U, 8U, 9U}) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    const int year =
        (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    // This is the Gregorian leap rule: 2000 is a leap year and 1900 is not. February 29 is
    // accepted only in a leap year.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<long long> InstantOf(std::string_view time)
{
    // YYYY-MM-DDTHH:MM:SS+HH:MM (or Z)
    if (time.size() < 20 || !IsDate(time.substr(0, 10)) || time[10] != 'T' || time[13] != ':' ||
        time[16] != ':') {
        return std::nullopt;
    }
    // Parses exactly `length` characters as an int and fails if any character is left unread.
    auto number = [time](std::size_t at, std::size_t length, int* value) {
        const char* first = time.data() + at;
        const auto [end, ec] = std::from_chars(first, first + length, *value);
        return ec == std::errc() && end == first + length;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!number(0, 4, &year) || !number(5, 2, &month) || !number(8, 2, &day) ||
        !number(11, 2, &hour) || !number(14, 2, &minute) || !number(17, 2, &second)) {
        return std::nullopt;
    }
    long long offset = 0;
    // The zone is everything after the seconds: either "Z" or a six-character "+HH:MM" or
    // "-HH:MM".
    const std::string_view zone = time.substr(19);
    if (zone != "Z") {
        int oh = 0, om = 0;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' ||
            !number(20, 2, &oh) || !number(23, 2, &om)) {
            return std::nullopt;
        }
        // For example, "+09:00" gives 32400 seconds. It is subtracted below, so
        // 1970-01-01T09:00:00+09:00 gives 32400 - 32400 = 0.
        offset = (oh * 60LL + om) * 60 * (zone[0] == '-' ? -1 : 1);
    }
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           hour * 3600LL + minute * 60LL + second - offset;
}

std::string LocalDate(std::string_view time)
{
    const std::optional<long long> instant = InstantOf(time);
    std::tm local{};
    if (!instant || !Local(static_cast<std::time_t>(*instant), local)) {
        // Without a readable instant, the date written in the text stands as the date.
        return std::string(time.substr(0, 10));
    }
    return std::to_string(local.tm_year + 1900) + "-" + Two(local.tm_mon + 1) + "-" +
           Two(local.tm_mday);
}

std::string NowIso8601()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::tm utc{};
#ifdef _WIN32
    localtime_s(&local, &now);
    gmtime_s(&utc, &now);
#else
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
#endif
    // Both readings are taken from the same `now`, so their difference is the zone's offset at
    // this moment, daylight saving included. For example, local 18:00 against UTC 09:00 gives
    // 32400 seconds, which is 540 minutes and prints as "+09:00".
    const long long offset = (SecondsOf(local) - SecondsOf(utc)) / 60;  // minutes
    // The sign is printed separately and the magnitude is split into hours and minutes, so -330
    // minutes prints as "-05:30".
    const long long magnitude = offset < 0 ? -offset : offset;
    return std::to_string(local.tm_year + 1900) + "-" + Two(local.tm_mon + 1) + "-" +
           Two(local.tm_mday) + "T" + Two(local.tm_hour) + ":" + Two(local.tm_min) + ":" +
           Two(local.tm_sec) + (offset < 0 ? "-" : "+") + Two(static_cast<int>(magnitude / 60)) +
           ":" + Two(static_cast<int>(magnitude % 60));
}

std::string NowStamp()
{
    std::tm local{};
    Local(std::time(nullptr), local);
    return std::to_string(local.tm_year + 1900) + Two(local.tm_mon + 1) + Two(local.tm_mday) + "-" +
           Two(local.tm_hour) + Two(local.tm_min) + Two(local.tm_sec);
}

}  // namespace densimo::history
