#pragma once
// Dates and times in the user's regional conventions, and date texts back into file times.
// The conventions are pictures as the rest of the program writes them: "dd.MM.yyyy" (d, dd
// day; ddd, dddd day name; M, MM month; MMM, MMMM month name; yy, yyyy year) and "HH:mm:ss"
// (H, HH 24-hour; h, hh 12-hour; m, mm; s, ss; t, tt AM/PM); text in single quotes is kept.

#include <string>
#include <string_view>

#include "platform/win_types.h"

struct LocaleDateConventions {
    std::string dateSeparator = "/";
    std::string shortDate = "MM/dd/yy";
    std::string timeSeparator = ":";
    std::string timeFormat = "HH:mm:ss";
};

// The conventions of the user's locale (LC_TIME of the environment), read on first use.
const LocaleDateConventions& GetLocaleDateConventions();
// Replaces them for the rest of the run (tests, or after the locale changed).
void SetLocaleDateConventions(const LocaleDateConventions& conventions);
// The conventions that the C library's date and time formats ("%d.%m.%Y", "%H:%M:%S")
// stand for; each separator is the text between the first two fields, "/" and ":" when
// there is none.
LocaleDateConventions ConventionsFromStrftimeFormats(std::string_view dateFormat,
                                                     std::string_view timeFormat);

// The date text read in the order of the short-date picture: three numbers split at the date
// separator; a year part without "yyyy" reads numbers below 30 as 20xx and others as 19xx.
// Midnight of that day, without time-zone conversion, into `out`. 1 on success; 0 when the
// text does not hold three numbers or the date does not exist.
int ParseLocaleDate(std::string_view date, FILETIME* out);
// The date as ParseLocaleDate reads it, plus hours, minutes and seconds split at the time
// separator (all three required, 24-hour), taken as local time and converted to UTC.
// 1 on success, 0 otherwise.
int ParseLocaleDateTime(std::string_view date, std::string_view time, FILETIME* out);
// From a stamp "month/day/year hours:minutes": the date in the short-date picture, one
// space, the time in the time picture without its seconds. 1 on success; 0 when a part is
// missing or the date or time does not exist, and `out` is then undefined.
int FormatFileDateTime(std::string_view stamp, std::string& out);
// Today's date as two-digit month, day and year, in the order of the short-date picture
// (month day year, day month year or year month day, as its first field says) and joined by
// the first character of the date separator: "24-05-31" for "yy-MM-dd" on 31 May 2024.
std::string GetProfileDateString();
