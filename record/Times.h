// The record's times: ISO 8601 local time with its offset from UTC, so that
// rows from computers in different time zones (a lab's shared folder) merge
// in the order they were made, and a date is the reader's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace densimo::history {

// True for a date written YYYY-MM-DD that is on the calendar.
bool IsDate(std::string_view text);

// Seconds since 1970 (UTC) of an ISO 8601 time with its offset, or nullopt.
std::optional<long long> InstantOf(std::string_view time);

// The date of an ISO 8601 time with offset in the reader's time zone; the
// time's own date when it cannot be read.
std::string LocalDate(std::string_view time);

// Now as local time with its offset from UTC, ISO 8601, to the second.
std::string NowIso8601();

// Now as local time for a file name: YYYYMMDD-HHMMSS.
std::string NowStamp();

}  // namespace densimo::history
